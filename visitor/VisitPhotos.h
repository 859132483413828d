#pragma once

#include <QByteArray>
#include <QString>

class Database;
class QImage;

// Where a visit's photo lives. The database keeps every visit's photo (tblVisitPhoto), at the size a
// pass needs, so that every desk has it; each desk also keeps the photos it took as Photo/<ID>.jpg in
// the program folder, for the sites and tools that read them there; the watch list reads the photos a
// site shares from the shared image folder; the visit row keeps the shared folder's path as the desk
// that stored it named it.
namespace VisitPhotos {

// Empty for an ID that is not of the visit-ID form: such a visit has no photo file.
QString localPath(const QString &vid);
QString sharedPath(const QString &vid);
// The text of the visit row's path column.
QString storedPath(const QString &vid);

// The photo as the JPEG bytes a photo file holds; empty when it cannot be encoded.
QByteArray jpeg(const QImage &photo);
// Writes the visit's photo file whole or not at all: a full disk leaves no cut-off picture behind
// and answers false, as a path that cannot be written does.
bool write(const QImage &photo, const QString &vid);
// The bytes of the visit's photo file; empty when there is none.
QByteArray read(const QString &vid);

// The longest side of a stored photo, in pixels: a face stays readable on a pass printed at 300 dpi
// (its photo is about 30 x 40 mm), and a million photos of 20 to 50 KB stay within a database a site
// can back up.
constexpr int StoredSide = 480;
// The photo as the database keeps it: no longer than StoredSide on either side, as JPEG.
QByteArray storedJpeg(const QImage &photo);
// Stores the visit's photo in the database in place of the one it had, with the desk that took it.
// Run inside the transaction that stores the visit. Throws DbError.
void store(Database &db, const QString &vid, const QImage &photo);
// The visit's photo as a desk shows it: the desk's own file, else the database's copy; null when
// neither holds one (or the database cannot be read now).
QImage load(Database &db, const QString &vid);
// The JPEG bytes of load(), for a pass.
QByteArray loadBytes(Database &db, const QString &vid);

// Stores the photos of the folder's files named <visit ID>.jpg whose visit exists and has none stored
// yet; gives how many it stored. Throws DbError.
int storeFolder(Database &db, const QString &folder);

} // namespace VisitPhotos
