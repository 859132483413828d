#include "VisitPhotos.h"

#include "Database.h"
#include "ProgramFolder.h"
#include "VisitId.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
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

QByteArray storedJpeg(const QImage &photo)
{
    const QImage sized = photo.width() > StoredSide || photo.height() > StoredSide
                             ? photo.scaled(StoredSide, StoredSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : photo;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !sized.save(&buffer, "JPG", 80))
        return {};
    return bytes;
}

void store(Database &db, const QString &vid, const QImage &photo)
{
    const QByteArray bytes = storedJpeg(photo);
    if (bytes.isEmpty())
        throw DbError(QStringLiteral("The photo of %1 could not be encoded.").arg(vid));
    db.execute(QStringLiteral("delete from tblVisitPhoto where vid=?"), {vid});
    db.execute(QStringLiteral("insert into tblVisitPhoto (vid, Photo, TakenAt, Desk) values (?, ?, ?, ?)"),
               {vid, bytes, QDateTime::currentDateTime(), deskName()});
}

QByteArray loadBytes(Database &db, const QString &vid)
{
    QByteArray bytes = read(vid);
    if (!bytes.isEmpty())
        return bytes;
    try {
        const ResultSet stored = db.query(QStringLiteral("select Photo from tblVisitPhoto where vid=?"), {vid}, 1);
        if (!stored.eof())
            bytes = stored.bytes(QStringLiteral("Photo"));
    } catch (const DbError &) {
        // A photo is shown where there is one; a database that cannot be read now leaves the box empty.
    }
    return bytes;
}

QImage load(Database &db, const QString &vid)
{
    return QImage::fromData(loadBytes(db, vid));
}

int storeFolder(Database &db, const QString &folder)
{
    int stored = 0;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Only files named for a visit: nothing else in the folder is a visit's photo.
        const std::optional<VisitId> id = VisitId::parse(file.chopped(4));
        if (!id || id->text() != file.chopped(4))
            continue;
        const QString vid = id->text();
        if (db.query(QStringLiteral("select vid from tblvisitormaster where vid=?"), {vid}, 1).eof()
            || !db.query(QStringLiteral("select vid from tblVisitPhoto where vid=?"), {vid}, 1).eof())
            continue;
        const QImage photo(QDir(folder).filePath(file));
        if (photo.isNull())
            continue;
        Transaction tx(db);
        store(db, vid, photo);
        tx.commit();
        ++stored;
    }
    return stored;
}

} // namespace VisitPhotos
