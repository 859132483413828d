#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

QString programFolder()
{
    const QString home = qEnvironmentVariable("FRONTGATE_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

QString programPath(const QString &relative)
{
    return QDir(programFolder()).filePath(relative);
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
