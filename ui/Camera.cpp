/*
 * Provides two Camera implementations that share one blank label view and one not-connected
 * message. NoCamera refuses every switch-on and capture. ScriptedCamera follows its public fields:
 * it turns on only when connected, and it writes its frame, or a plain picture, as a JPEG.
 */
#include "Camera.h"

#include <QLabel>

const QString &Camera::notConnected()
{
    // A function-local static is built once on first call, so every caller gets the same string
    // object.
    static const QString text = QStringLiteral("No camera is connected.");
    return text;
}

namespace {
QWidget *blankView(QWidget *parent)
{
    auto *view = new QLabel(parent);
    view->setAlignment(Qt::AlignCenter);
    view->setStyleSheet(QStringLiteral("background: #20242a; color: #c8d0da;"));
    return view;
}
} // namespace

QWidget *NoCamera::createView(QWidget *parent)
{
    return blankView(parent);
}

bool NoCamera::switchOn(QWidget *, QString &why)
{
    why = notConnected();
    return false;
}

bool NoCamera::capture(const QString &, QString &why)
{
    why = notConnected();
    return false;
}

QWidget *ScriptedCamera::createView(QWidget *parent)
{
    return blankView(parent);
}

bool ScriptedCamera::switchOn(QWidget *, QString &why)
{
    if (!connected) {
        why = notConnected();
        return false;
    }
    m_on = true;
    return true;
}

bool ScriptedCamera::capture(const QString &path, QString &why)
{
    // The hook runs before the connection check, so it fires even for a capture that then fails.
    if (whileWaiting)
        whileWaiting();
    if (!connected) {
        why = notConnected();
        return false;
    }
    QImage picture = frame;
    if (picture.isNull()) {
        picture = QImage(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
    }
    if (!picture.save(path, "JPG")) {
        why = QStringLiteral("The picture could not be written to %1.").arg(path);
        return false;
    }
    ++captures;
    return true;
}
