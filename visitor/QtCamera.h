#pragma once

#include "Camera.h"

#include <QImageCapture>
#include <QMediaCaptureSession>
#include <memory>

class QCamera;

// The desk's camera on Qt Multimedia: the system's default video input.
class QtCamera : public Camera
{
public:
    QtCamera();
    ~QtCamera() override;

    QWidget *createView(QWidget *parent) override;
    bool switchOn(QWidget *view, QString &why) override;
    void switchOff() override;
    bool capture(const QString &path, QString &why) override;

private:
    bool start(QString &why);
    // Qt Multimedia starts only when the camera is first used, not with the program.
    void ensureSession();

    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QImageCapture> m_capture;
};
