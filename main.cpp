#include "CommandLine.h"
#include "DeskIcons.h"
#include "ProgramSetup.h"
#include "QtCamera.h"
#include "Startup.h"
#include "WidgetOperator.h"

#include <QApplication>
#include <QTextStream>
#include <cstring>

namespace {

// Lays out the program folder; needs no display.
int prepareDemo(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString failure = prepareDemoFolder();
    if (!failure.isEmpty()) {
        QTextStream(stderr) << failure << Qt::endl;
        return 1;
    }
    return 0;
}

// Prints a text and ends; needs no display.
int print(int argc, char *argv[], QString (*text)())
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << text();
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--prepare-demo") == 0)
            return prepareDemo(argc, argv);
        if (std::strcmp(argv[i], "--version") == 0)
            return print(argc, argv, versionText);
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return print(argc, argv, helpText);
    }
    QApplication app(argc, argv);
    QApplication::setWindowIcon(programIcon());
    // The desktop entry's name: the window manager pairs the windows with its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("frontgate"));
    WidgetOperator atTheDesk;
    atTheDesk.setCamera(std::make_unique<QtCamera>());
    setOperator(&atTheDesk);
    const RunningDesk desk = Main();
    if (!desk.mainWindow)
        return 0;
    return app.exec();
}
