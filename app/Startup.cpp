#include "Startup.h"

#include "AppState.h"
#include "LoginDialog.h"
#include "Operator.h"
#include "ProgramSetup.h"
#include "SplashDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
const QString kAlreadyOpen = QStringLiteral("Sorry Application is already open");
}

RunningDesk Main()
{
    RunningDesk desk;
    desk.lock = claimSingleInstance();
    if (!desk.lock) {
        op().inform(nullptr, kAlreadyOpen, Operator::Icon::Information);
        op().endProgram(0);
        return desk;
    }
    // Under the lock, so that two starts never lay out the same folder at once.
    const QString failure = prepareInstalledFolder();
    if (!failure.isEmpty()) {
        op().inform(nullptr, failure, Operator::Icon::Critical);
        op().endProgram(1);
        return desk;
    }
    // The benchmark times the way to the login window: the splash goes at once, as at a key press,
    // and the program ends as soon as the login window shows.
    const bool startupProbe = qEnvironmentVariableIsSet("FRONTGATE_STARTUP_PROBE");
    {
        SplashDialog splash;
        if (startupProbe)
            QTimer::singleShot(0, &splash, &QDialog::accept);
        op().runModal(&splash);
    }
    {
        LoginDialog login;
        if (startupProbe)
            QTimer::singleShot(0, &login, [&login] {
                std::fputs("login window shown\n", stdout);
                std::fflush(stdout);
                login.reject();
            });
        op().runModal(&login);
    }
    if (appState().LoginOk != QLatin1String("Y")) {
        op().endProgram(0);
        return desk;
    }
    desk.mainWindow = std::make_unique<MainWindow>();
    if (!desk.mainWindow->load()) {
        desk.mainWindow.reset();
        return desk;
    }
    // Fill the screen even where no window manager honours the maximised state.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        desk.mainWindow->setGeometry(screen->availableGeometry());
    desk.mainWindow->showMaximized();
    // Without a window manager nothing else gives the new window the keyboard.
    desk.mainWindow->activateWindow();
    // From the event loop, once the window shows behind its progress.
    QTimer::singleShot(0, desk.mainWindow.get(), &MainWindow::runRetentionCheck);
    return desk;
}
