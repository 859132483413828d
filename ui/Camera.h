#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

// The camera at the desk: a live picture in a view of the window, and the current picture
// written to a file. The real one runs on Qt Multimedia; tests use ScriptedCamera.
class Camera
{
public:
    static const QString &notConnected(); // "No camera is connected."

    virtual ~Camera() = default;

    // A widget that shows the live picture, owned by parent; the window places and shows it.
    virtual QWidget *createView(QWidget *parent) = 0;
    // Starts the live picture in a view made by createView. False with the reason when it cannot.
    virtual bool switchOn(QWidget *view, QString &why) = 0;
    virtual void switchOff() = 0;
    // Writes the current picture to path as JPEG, replacing the file. False with the reason.
    virtual bool capture(const QString &path, QString &why) = 0;
};

// A desk without a camera.
class NoCamera : public Camera
{
public:
    QWidget *createView(QWidget *parent) override;
    bool switchOn(QWidget *, QString &why) override;
    void switchOff() override {}
    bool capture(const QString &, QString &why) override;
};

// The camera of the tests: connected or not, with a picture it hands out.
class ScriptedCamera : public Camera
{
public:
    bool connected = true;
    QImage frame; // a plain picture when left null
    int captures = 0;
    // Runs while a capture waits for the picture, as a late camera lets the operator act meanwhile.
    std::function<void()> whileWaiting;

    QWidget *createView(QWidget *parent) override;
    bool switchOn(QWidget *, QString &why) override;
    void switchOff() override { m_on = false; }
    bool capture(const QString &path, QString &why) override;
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
};
