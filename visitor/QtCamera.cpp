/*
 * Drives the system's default video input through Qt Multimedia: a live view, switching on and
 * off, and saving one still picture. The capture session and image capture are made lazily, and
 * start() serves both switchOn and capture, keeping a running camera and replacing one whose
 * device is no longer the default. Each wait runs a local event loop through waitFor, so signals
 * arrive while the caller blocks for at most five seconds.
 */
#include "QtCamera.h"

#include <QCamera>
#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>
#include <QVideoWidget>

namespace {
constexpr int kWaitMilliseconds = 5000;

// Runs the event loop until done() holds or the time is up.
template<class Done>
bool waitFor(Done done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    timeout.start(kWaitMilliseconds);
    poll.start(20);
    loop.exec();
    return done();
}
} // namespace

QtCamera::QtCamera() = default;

void QtCamera::ensureSession()
{
    if (m_session)
        return;
    m_session = std::make_unique<QMediaCaptureSession>();
    m_capture = std::make_unique<QImageCapture>();
    m_session->setImageCapture(m_capture.get());
}

QtCamera::~QtCamera()
{
    if (m_camera)
        m_camera->stop();
}

QWidget *QtCamera::createView(QWidget *parent)
{
    return new QVideoWidget(parent);
}

bool QtCamera::start(QString &why)
{
    ensureSession();
    // A running camera is kept even if the default input has changed since.
    if (m_camera && m_camera->isActive())
        return true;
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        why = notConnected();
        return false;
    }
    if (!m_camera || m_camera->cameraDevice() != device) {
        m_camera = std::make_unique<QCamera>(device);
        m_session->setCamera(m_camera.get());
    }
    m_camera->start();
    // Waits until the camera is active or reports an error. An error and a timeout both return
    // false.
    if (!waitFor([this] { return m_camera->isActive() || m_camera->error() != QCamera::NoError; })
        || !m_camera->isActive()) {
        why = m_camera->errorString().isEmpty() ? QStringLiteral("The camera did not start.") : m_camera->errorString();
        return false;
    }
    return true;
}

bool QtCamera::switchOn(QWidget *view, QString &why)
{
    ensureSession();
    // Only a view from createView is a QVideoWidget; any other widget gives a null output.
    m_session->setVideoOutput(qobject_cast<QVideoWidget *>(view));
    return start(why);
}

void QtCamera::switchOff()
{
    if (m_camera)
        m_camera->stop();
}

bool QtCamera::capture(const QString &path, QString &why)
{
    if (!start(why))
        return false;
    QImage picture;
    QString failure;
    bool answered = false;
    // Both handlers are connected before capture() so the answer cannot be missed. They write to
    // locals by reference, so both are disconnected before returning.
    const auto captured = QObject::connect(m_capture.get(), &QImageCapture::imageCaptured, m_capture.get(),
                                           [&](int, const QImage &image) {
                                               picture = image;
                                               answered = true;
                                           });
    const auto failed = QObject::connect(m_capture.get(), &QImageCapture::errorOccurred, m_capture.get(),
                                         [&](int, QImageCapture::Error, const QString &text) {
                                             failure = text;
                                             answered = true;
                                         });
    // The result of this wait is ignored: capture() is tried anyway, and a failure shows as an
    // error text or as no picture.
    waitFor([this] { return m_capture->isReadyForCapture(); });
    m_capture->capture();
    waitFor([&answered] { return answered; });
    QObject::disconnect(captured);
    QObject::disconnect(failed);
    if (picture.isNull()) {
        why = failure.isEmpty() ? QStringLiteral("The camera gave no picture.") : failure;
        return false;
    }
    // Saved as JPEG whatever the path's extension.
    if (!picture.save(path, "JPG")) {
        why = QStringLiteral("The picture could not be written to %1.").arg(path);
        return false;
    }
    return true;
}
