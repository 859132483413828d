/*
 * Holds small input and display helpers for windows. They are the apostrophe filter that eats that
 * key in a window's text boxes, a twips-to-pixels conversion, and the setup that masks a line
 * edit's input.
 */
#include "KeyFilters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void ApostropheFilter::install(QWidget *window)
{
    auto *filter = new ApostropheFilter(window);
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
            w->installEventFilter(filter);
    }
}

bool ApostropheFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->text() == QLatin1String("'"))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

int twipsToPixels(const QWidget *widget, int twips)
{
    // Multiplying before dividing truncates only once. Example: 1440 twips at 96 logical dpi gives
    // 96 pixels, and 100 twips gives 9600 / 1440, truncated to 6.
    return twips * widget->logicalDpiX() / 1440;
}

void showStarsFor(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
