#include "ProgramSetup.h"

#include "DbError.h"
#include "ProgramFolder.h"
#include "ReportEngine.h"

#include <QDir>
#include <QFile>

QString defaultDataBaseName()
{
    return QStringLiteral("Frontgate");
}

QString prepareProgramFolder(Schema::Seed seed)
{
    QDir home(programFolder());
    for (const char *folder : {"Photo", "Report", "DataBase"}) {
        if (!home.mkpath(QString::fromLatin1(folder)))
            return QStringLiteral("Cannot create the folder %1.").arg(home.filePath(QString::fromLatin1(folder)));
    }
    QString failure;
    if (!installPassLayout(home.filePath(QStringLiteral("Report/visitorpass.rpt")), failure))
        return failure;
    const QString database = embeddedDatabasePath(defaultDataBaseName());
    if (!QFile::exists(database)) {
        try {
            Schema::createEmbeddedDatabase(database, seed);
        } catch (const DbError &e) {
            return e.description();
        }
    }
    // Last: an installed program takes a folder with Config.ini as laid out.
    const QString config = home.filePath(QStringLiteral("Config.ini"));
    if (!QFile::exists(config)) {
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QStringLiteral("Cannot write %1.").arg(config);
        // Empty data source: the embedded database; login type 0: Server.
        file.write(QStringLiteral("\r\n\r\n\r\n\r\n%1\r\n0\r\n").arg(defaultDataBaseName()).toLatin1());
    }
    return {};
}

QString prepareDemoFolder()
{
    return prepareProgramFolder(Schema::Seed::Demo);
}

QString prepareInstalledFolder()
{
    const ProgramFolderChoice folder = programFolderChoice();
    if (folder.source != ProgramFolderSource::Site && folder.source != ProgramFolderSource::User)
        return {};
    // Laid out once: afterwards the folder is the site's own, even where it has moved its database.
    if (QFile::exists(QDir(folder.path).filePath(QStringLiteral("Config.ini"))))
        return {};
    return prepareProgramFolder(Schema::Seed::FirstAdmin);
}
