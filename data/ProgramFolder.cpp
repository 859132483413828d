/*
 * Works out the folder that holds the desk's files by trying places in a fixed order: an
 * environment variable, the executable's own folder, a folder named in a site file, and finally
 * the per-user XDG data folder. programFolderPlaces() gathers the inputs from the running process,
 * and chooseProgramFolder() decides from those inputs alone, so it can be given any set of places.
 * The path helpers build on programFolder(), and nothing is cached: each call reads the
 * environment and the site file again. embeddedDatabaseNameUsable() checks that a configured name
 * can only resolve to a file inside DataBase/.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

QString siteProgramFolderFile()
{
    return QStringLiteral("/etc/frontgate/frontgate.conf");
}

// Only the first line that is neither blank nor a comment counts. If that line is relative, the
// result is empty and later lines are not tried. For example, a file holding "# note", an empty
// line and "/srv/desk/" gives "/srv/desk".
QString siteProgramFolder(const QString &siteFile)
{
    QFile file(siteFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A relative path would mean a different folder for every working directory.
        return QDir::isAbsolutePath(line) ? QDir::cleanPath(line) : QString();
    }
    return {};
}

bool executableFolderUsable(const QString &folder, const QString &installedBinFolder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isWritable())
        return false;
    // canonicalFilePath() is empty when the installed folder does not exist, and then any writable
    // folder passes. Comparing canonical paths means a symbolic link to the installed folder is
    // still refused.
    const QString installed = QFileInfo(installedBinFolder).canonicalFilePath();
    return installed.isEmpty() || info.canonicalFilePath() != installed;
}

ProgramFolderPlaces programFolderPlaces()
{
    ProgramFolderPlaces places;
    places.homeVariable = qEnvironmentVariable("FRONTGATE_HOME");
    places.executableFolder = QCoreApplication::applicationDirPath();
    places.executableFolderUsable =
        executableFolderUsable(places.executableFolder, QStringLiteral(FRONTGATE_INSTALLED_BIN_FOLDER));
    places.siteFile = siteProgramFolderFile();
    places.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    places.userHome = QDir::homePath();
    return places;
}

// The first source with a value wins. A relative FRONTGATE_HOME is made absolute against the
// current working directory. A relative XDG_DATA_HOME such as "data" is ignored, giving
// userHome/.local/share plus the program's folder name.
ProgramFolderChoice chooseProgramFolder(const ProgramFolderPlaces &places)
{
    if (!places.homeVariable.isEmpty())
        return {QDir(places.homeVariable).absolutePath(), ProgramFolderSource::Environment};
    if (places.executableFolderUsable)
        return {places.executableFolder, ProgramFolderSource::Executable};
    const QString site = siteProgramFolder(places.siteFile);
    if (!site.isEmpty())
        return {site, ProgramFolderSource::Site};
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    const QString dataHome = QDir::isAbsolutePath(places.xdgDataHome)
                                 ? places.xdgDataHome
                                 : QDir(places.userHome).filePath(QStringLiteral(".local/share"));
    return {QDir::cleanPath(QDir(dataHome).filePath(QStringLiteral("frontgate"))), ProgramFolderSource::User};
}

ProgramFolderChoice programFolderChoice()
{
    return chooseProgramFolder(programFolderPlaces());
}

// Each call runs the whole choice again, so a change to the environment or the site file takes
// effect on the next call.
QString programFolder()
{
    return programFolderChoice().path;
}

QString programPath(const QString &relative)
{
    return QDir(programFolder()).filePath(relative);
}

QString sharedDataFile(const QString &name)
{
    // The installed copy is looked for in ../share beside the executable's folder; the fallback is
    // a resource path starting with ":/".
    const QString installed =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/frontgate/") + name);
    return QFileInfo::exists(installed) ? QDir::cleanPath(installed) : QStringLiteral(":/frontgate/") + name;
}

QString sharedImageFolder()
{
    const QString shared = qEnvironmentVariable("FRONTGATE_SHARED_IMAGES");
    return shared.isEmpty() ? programPath(QStringLiteral("VisitorsImage")) : QDir(shared).absolutePath();
}

QString embeddedDatabasePath(const QString &dataBaseName)
{
    return programPath(QStringLiteral("DataBase/") + dataBaseName.trimmed() + QStringLiteral(".sqlite"));
}

QString deskName()
{
    const QString named = qEnvironmentVariable("FRONTGATE_DESK").trimmed();
    // The name is cut to 64 characters whether it comes from the variable or from the host name.
    return (named.isEmpty() ? QSysInfo::machineHostName() : named).left(64);
}

bool embeddedDatabaseNameUsable(const QString &dataBaseName)
{
    const QString name = dataBaseName.trimmed();
    // An empty name is the file ".sqlite" in DataBase/: odd, but it leads nowhere else.
    if (name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        // ':' names a drive or a stream on Windows.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            return false;
    }
    // This last guard compares the resolved file's folder with DataBase/ itself, independent of
    // the character checks above.
    const QFileInfo file(embeddedDatabasePath(name));
    return file.absoluteDir() == QDir(programPath(QStringLiteral("DataBase")));
}
