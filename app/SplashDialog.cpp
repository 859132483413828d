/*
 * Builds a frameless splash holding a heading and a picture, sizes it once to its layout, and
 * closes it by accepting the dialog. It closes either when a single-shot timer fires three seconds
 * after the window shows, or at the first key press anywhere in it. The timer is started in
 * showEvent rather than in the constructor, so the three seconds count from the moment the window
 * appears. Every way of closing goes through closeSplash, which stops the timer before accepting.
 */
#include "SplashDialog.h"

#include "DeskIcons.h"
#include "WidgetHelpers.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kHeading = QStringLiteral("Kevanta Visitor Managment System");
constexpr int kShowMilliseconds = 3000;
} // namespace

SplashDialog::SplashDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Timer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    // Frameless, so no title: without this a screen reader announces a dialog with no name.
    setAccessibleName(kHeading);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(QStringLiteral("#frmSplash { background: white; border: 1px solid #8a9bb0; }"));

    auto *heading = new QLabel(kHeading, this);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont font = heading->font();
    font.setPointSize(20);
    font.setBold(true);
    heading->setFont(font);
    heading->setStyleSheet(QStringLiteral("color: #c00000;"));
    heading->setAlignment(Qt::AlignCenter);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picSplash"));
    picture->setPixmap(splashPicture(QSize(420, 200)));
    picture->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addWidget(picture);
    // Fixed at the size hint only after both labels are in the layout; fixing it earlier would
    // size the frameless window without them.
    setFixedSize(sizeHint());

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kShowMilliseconds);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &SplashDialog::closeSplash);

    // The window sees every key before any of its parts does.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void SplashDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    activateWindow();
    setFocus();
    Timer1->start();
}

void SplashDialog::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    closeSplash();
}

// Key presses reach here from every child, through the filters installed in the constructor.
// Returning true keeps the child from also handling the key, so one key press closes the splash
// whichever part has it.
bool SplashDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        closeSplash();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SplashDialog::closeSplash()
{
    // Stopped first so that the timeout cannot fire again after a key press has already closed the
    // dialog.
    Timer1->stop();
    accept();
}
