#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>

namespace {

// Path of the lock this process holds. A plain buffer: it must outlive every static object,
// since the program may end with exit() from inside a window, without unwinding main().
char heldLockPath[4096];

// Removes the lock at exit when it is still this process's own.
void releaseHeldLock()
{
    const QString path = QString::fromLocal8Bit(heldLockPath);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const bool ours = file.readLine().trimmed().toLongLong() == QCoreApplication::applicationPid();
    file.close();
    if (ours)
        QFile::remove(path);
}

} // namespace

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
    static const bool registered = std::atexit(releaseHeldLock) == 0;
    Q_UNUSED(registered);
    const QByteArray path = lock->fileName().toLocal8Bit();
    std::strncpy(heldLockPath, path.constData(), sizeof heldLockPath - 1);
    return lock;
}
