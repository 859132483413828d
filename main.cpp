#include "CommandLine.h"
#include "ConfigFile.h"
#include "Database.h"
#include "DeskIcons.h"
#include "ProgramFolder.h"
#include "ProgramSetup.h"
#include "QtCamera.h"
#include "Startup.h"
#include "VisitPhotos.h"
#include "WidgetOperator.h"

#include <QApplication>
#include <QDir>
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

// Stores the desk's photo files in the database it works on, for the desks that have no file; needs
// no display.
int storePhotos(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList config = ConfigFile::read(ConfigFile::path()).texts;
    if (config.size() < 5) {
        QTextStream(stderr) << "Config.ini could not be read: " << ConfigFile::path() << Qt::endl;
        return 1;
    }
    const QString folder = programPath(QStringLiteral("Photo"));
    try {
        const std::unique_ptr<Database> db =
            Database::open(ConnectionTarget{config.at(0), config.at(2), config.at(3), config.at(4)});
        const int stored = VisitPhotos::storeFolder(*db, folder);
        QTextStream(stdout) << "Stored " << stored << " photos from " << QDir::toNativeSeparators(folder) << Qt::endl;
    } catch (const DbError &e) {
        QTextStream(stderr) << e.description() << Qt::endl;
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
        if (std::strcmp(argv[i], "--store-photos") == 0)
            return storePhotos(argc, argv);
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
