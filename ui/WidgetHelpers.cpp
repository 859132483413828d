/*
 * Builds widgets the same way across windows. Each maker sets the objectName and parents the
 * widget. Buttons are never auto-default. Text boxes get a validator that drops half characters.
 * Labels become buddies of their boxes, so a label's & mnemonic moves focus to the box.
 * addCommandKey ties a window shortcut to a button and returns the text that makeKeysLine joins
 * into the window's key line.
 */
#include "WidgetHelpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QValidator>

namespace {

// A box's length limit counts UTF-16 units, so it can keep the first half of a character (an emoji)
// that a paste or a stored value brings; the database would then store another character. The half
// is dropped, as the whole character would have been.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;

    // A high surrogate followed by a low one is one whole character, and both are skipped. Any
    // other surrogate is removed, and i steps back so the same index is checked again. Example:
    // "ab" plus a lone high surrogate with pos 3 gives "ab" with pos 2.
    State validate(QString &input, int &pos) const override
    {
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (input.at(i).isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                ++i;
            } else if (input.at(i).isSurrogate()) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
                --i;
            }
        }
        // The text is always accepted because it has been repaired rather than refused.
        return Acceptable;
    }
};

} // namespace

int twipsToPixels(const QWidget *widget, int twips)
{
    // Multiplying before dividing keeps precision. Example: 720 twips at 96 dpi is 720*96/1440 =
    // 48 pixels; fractions are truncated.
    return twips * widget->logicalDpiX() / 1440;
}

void setFixedDialogFlags(QDialog *dialog)
{
    // CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
    // buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    // Without a screen the window stays where it is.
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Before the window is first shown, the frame can be no larger than the client area, so the
    // larger of each dimension is used. Example: a 400x300 window on a 1920x1080 screen at 0,0
    // moves to 760,390.
    const QSize outer = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.x() + area.width() / 2 - outer.width() / 2, area.y() + area.height() / 2 - outer.height() / 2);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLineEdit *makeBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // A limit of 0 or below leaves the line edit's default limit.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // The validator is parented to the box and is deleted with it.
    box->setValidator(new WholeCharacters(box));
    return box;
}

QLineEdit *makeStarBox(QWidget *parent, const char *name, int maxLength)
{
    QLineEdit *box = makeBox(parent, name, maxLength);
    showStarsFor(box);
    return box;
}

void showStarsFor(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QCheckBox *makeCheck(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel *addLabelledRow(QFormLayout *form, const char *labelName, const QString &text, QWidget *box)
{
    auto *label = new QLabel(text, box->parentWidget());
    // labelName may be null here, in which case the label keeps no objectName.
    if (labelName)
        label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(box);
    form->addRow(label, box);
    return label;
}

QLabel *addGridRow(QGridLayout *grid, int row, int column, const char *labelName, const QString &text, QWidget *box,
                   int span)
{
    auto *label = new QLabel(text, box->parentWidget());
    label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(box);
    grid->addWidget(label, row, column);
    // The box goes in the next column on the same row and spans span columns.
    grid->addWidget(box, row, column + 1, 1, span);
    return label;
}

QDateEdit *makeDatePicker(QWidget *parent, const char *name)
{
    // The date is taken once, when the picker is created.
    auto *picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QString addCommandKey(QWidget *window, QPushButton *button, const QKeySequence &keys)
{
    // The shortcut belongs to the window, so it lives and works only with that window.
    auto *shortcut = new QShortcut(keys, window);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // The state is checked at each press, so a button disabled or hidden later ignores the
        // key.
        if (button->isEnabled() && button->isVisible())
            button->click();
    });
    const QString key = keys.toString(QKeySequence::NativeText);
    // A copy of the caption with the mnemonic markers removed. Example: "Save as &CSV" with F5
    // gives the tooltip "Save as CSV (F5)" and returns "F5 Save as CSV".
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    button->setToolTip((button->toolTip().isEmpty() ? caption : button->toolTip()) + QStringLiteral(" (") + key
                       + QLatin1Char(')'));
    return key + QLatin1Char(' ') + caption;
}

QLabel *makeKeysLine(QWidget *parent, const QStringList &keys)
{
    // Entries are separated by three spaces.
    auto *line = new QLabel(keys.join(QStringLiteral("   ")), parent);
    line->setObjectName(QStringLiteral("lblKeys"));
    line->setAccessibleName(QStringLiteral("Keys"));
    line->setFrameShape(QFrame::StyledPanel);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
