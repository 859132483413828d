/*
 * Reads and writes named site settings, one row per name in tblSetting. value returns fallback
 * when no row is found. store updates first and inserts when no row changed.
 */
#include "SiteSettings.h"

#include "Database.h"

namespace SiteSettings {

QString value(Database &db, const QString &name, const QString &fallback)
{
    const ResultSet rows =
        db.query(QStringLiteral("select SettingValue from tblSetting where SettingName = ?"), {name}, 1);
    if (rows.eof())
        return fallback;
    return rows.text(0);
}

void store(Database &db, const QString &name, const QString &value)
{
    // A count of zero means no row holds this name yet.
    if (db.execute(QStringLiteral("update tblSetting set SettingValue = ? where SettingName = ?"), {value, name}) == 0)
        db.execute(QStringLiteral("insert into tblSetting (SettingName, SettingValue) values (?, ?)"), {name, value});
}

} // namespace SiteSettings
