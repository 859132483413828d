#pragma once

#include <QObject>

class QWidget;

// Drops the apostrophe key from every text box of a window, so that it can never be typed there.
class ApostropheFilter : public QObject
{
    Q_OBJECT

public:
    // Watches every text box that the window holds when this is called.
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};

// Width in pixels of a length given in twips (1/1440 inch) on the widget's screen.
int twipsToPixels(const QWidget *widget, int twips);

class QLineEdit;

// Makes a box hide what is typed, showing "*" for each character on every platform style.
void showStarsFor(QLineEdit *box);
