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

QString embeddedDatabasePath(const QString &dataBaseName)
{
    return programPath(QStringLiteral("DataBase/") + dataBaseName.trimmed() + QStringLiteral(".sqlite"));
}
