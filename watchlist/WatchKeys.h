#pragma once

#include <QDate>
#include <QString>
#include <optional>

class Database;

// What a visit on the watch list is recognised by when the visitor comes again under another spelling,
// another address or as a "new" visitor: the name, the mobile number and the ID number, each made
// comparable. The keys of the visits flagged "Y" live in tblWatchKey, changed in the same transaction
// as the watch list or the visit they come from.
namespace WatchKeys {

enum class Kind { Name, Mobile, IdNumber };

// Lower case, without accents, blanks or punctuation: "Ravi  Kumar" and "ravi kumár" are one name.
QString nameKey(const QString &name);
// The last ten digits, so that "+91 98200 00002" and "9820000002" are one number; empty for fewer than
// seven digits or a number of one repeated digit, which tell nobody apart.
QString mobileKey(const QString &phone);
// Letters and digits in capitals; empty for fewer than four of them.
QString idKey(const QString &idNumber);

// Puts the keys the visit has now in place of those it had: none unless it is flagged "Y".
void refresh(Database &db, const QString &vid);

// Makes the keys anew from the watch list when they are missing (a database from before them);
// true when it did.
bool fillWhenMissing(Database &db);

struct Match
{
    Kind kind;
    QString vid;
    QDate day; // the listed visit's date
};

// The first listed visit that shares a key with what was typed, by one statement; a match by name
// before one by mobile number before one by ID number.
std::optional<Match> firstMatch(Database &db, const QString &name, const QString &phone, const QString &idNumber);

// The line that says why a visitor matched, for the operator.
QString reason(const Match &match);

} // namespace WatchKeys
