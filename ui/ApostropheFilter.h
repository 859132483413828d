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
