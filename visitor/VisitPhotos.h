#pragma once

#include <QByteArray>
#include <QString>

class QImage;

// Where a visit's photo lives. Each desk keeps the photos it took as Photo/<ID>.jpg in the program
// folder; the watch list reads the photos a site shares from the shared image folder; the visit row
// keeps the shared folder's path as the desk that stored it named it.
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

} // namespace VisitPhotos
