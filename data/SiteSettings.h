#pragma once

#include <QString>

class Database;

// Settings of the whole site (the mail server, how long visitors' details are kept, …), one row a
// setting in tblSetting, so that every desk sharing the database works to the same ones.
namespace SiteSettings {

// The stored value of a setting, or fallback when it was never set. Throws DbError.
QString value(Database &db, const QString &name, const QString &fallback = {});

// Stores a setting, replacing its earlier value; part of the caller's transaction when one is open.
// Throws DbError.
void store(Database &db, const QString &name, const QString &value);

} // namespace SiteSettings
