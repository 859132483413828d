#pragma once

#include <QString>

class QCheckBox;
class QDateEdit;
class QGridLayout;
class QDialog;
class QKeySequence;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces every window builds the same way.

// Width in pixels of a length given in twips (1/1440 inch) on the widget's screen.
int twipsToPixels(const QWidget *widget, int twips);

// Fixed border with a title and a close button, no minimise or maximise button.
void setFixedDialogFlags(QDialog *dialog);

// Puts the window, frame included, in the middle of its screen.
void centreOnScreen(QWidget *window);

// A push button with its objectName; Enter in a box never presses it.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption);

// A text box with its objectName and, when maxLength is above 0, its length limit; it never keeps
// half of a character.
QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength = 0);

// A text box that hides what is typed, showing "*" for each character on every platform style.
QLineEdit *makeStarBox(QWidget *parent, const char *name, int maxLength = 0);
void showStarsFor(QLineEdit *box);

QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &caption);

// Adds a row to a form: a label with its objectName, the buddy of the box beside it.
QLabel *addLabelledRow(QFormLayout *form, const char *labelName, const QString &text, QWidget *box);

// Puts a label and its box side by side into a grid, the box spanning span columns.
QLabel *addGridRow(QGridLayout *grid, int row, int column, const char *labelName, const QString &text, QWidget *box,
                   int span = 1);

// A date picker showing dd/MM/yyyy with a calendar, set to today.
QDateEdit *makeDatePicker(QWidget *parent, const char *name);

// A key that presses the button while the window is open, when the button is enabled and shown; the
// caption stays as it is and the key is added to the tooltip. Gives "<key> <caption>" for the
// window's line of keys.
QString addCommandKey(QWidget *window, QPushButton *button, const QKeySequence &keys);

// The line at the foot of a window that lists its command keys.
QLabel *makeKeysLine(QWidget *parent, const QStringList &keys);
