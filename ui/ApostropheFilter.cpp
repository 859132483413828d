/*
 * Consumes key presses whose text is a single apostrophe in a window's line, text and plain-text
 * edits. install() attaches one shared filter to those children, and eventFilter() eats the
 * matching presses before the box gets them.
 */
#include "ApostropheFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void ApostropheFilter::install(QWidget *window)
{
    // The window becomes the filter's parent, so the filter is deleted with the window.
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
