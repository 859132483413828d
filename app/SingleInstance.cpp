#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

QString singleInstanceLockPath()
{
    QString folder = qEnvironmentVariable("FRONTGATE_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("frontgate.lock"));
}

std::unique_ptr<QLockFile> claimSingleInstance()
{
    auto lock = std::make_unique<QLockFile>(singleInstanceLockPath());
    // The desk runs for days: only a dead owner makes the lock stale, never its age.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}
