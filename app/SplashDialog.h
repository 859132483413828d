#pragma once

#include <QDialog>

class QTimer;

// The window shown before the login: it closes itself after three seconds or at a key press.
class SplashDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SplashDialog(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void closeSplash();

    QTimer *Timer1;
};
