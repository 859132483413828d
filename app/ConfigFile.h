#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Config.ini beside the program: six lines ended by CR LF in a single-byte code page
// (Latin-1): DSN name, server name, user ID, password, database name and the chosen
// position of the login-type list ("0", "1" or "-1").
namespace ConfigFile {

QString path();

struct Contents
{
    // The first lines, in order, as far as they could be read (at most five).
    QStringList texts;
    // The login-type position when line 6 was read as -1, 0 or 1, or 0 when the file ended
    // just before line 6. Empty when reading stopped earlier or line 6 was not acceptable.
    std::optional<int> position;
};

// Reads as far as the file allows; a missing or malformed file gives what was read before
// the point where it failed.
Contents read(const QString &filePath);

// Replaces the file with the five texts and the position. False when the new file could not
// be written whole; the previous file is then left as it was.
bool write(const QString &filePath, const QStringList &fiveTexts, int position);

} // namespace ConfigFile
