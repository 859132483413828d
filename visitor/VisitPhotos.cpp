#include "VisitPhotos.h"

#include "ProgramFolder.h"
#include "VisitId.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace VisitPhotos {

namespace {
// The ID comes from the database, where any desk or tool may have written anything: only a visit
// ID becomes part of a file name, so that "../" never leads out of the photo folder.
bool usableAsFileName(const QString &vid)
{
    return VisitId::parse(vid).has_value();
}
} // namespace

QString localPath(const QString &vid)
{
    const QString id = vid.trimmed();
    if (!usableAsFileName(id))
        return {};
    return programPath(QStringLiteral("Photo/") + id + QStringLiteral(".jpg"));
}

QString sharedPath(const QString &vid)
{
    if (!usableAsFileName(vid))
        return {};
    return sharedImageFolder() + QLatin1Char('/') + vid + QStringLiteral(".jpg");
}

QString storedPath(const QString &vid)
{
    return QStringLiteral("s:\\VisitorsImage\\") + vid;
}

QByteArray jpeg(const QImage &photo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !photo.save(&buffer, "JPG"))
        return {};
    return bytes;
}

bool write(const QImage &photo, const QString &vid)
{
    const QByteArray bytes = jpeg(photo);
    if (bytes.isEmpty())
        return false;
    // QImage::save to a file does not notice a write that the disk refuses at the end.
    QSaveFile file(localPath(vid));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray read(const QString &vid)
{
    QFile file(localPath(vid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace VisitPhotos
