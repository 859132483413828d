#include "AuditQueries.h"

#include "Database.h"

#include <QStringList>

namespace {
// A spreadsheet takes a cell that starts with one of these for a formula, which can run commands
// or send data away: such a value starts with an apostrophe, which shows it as the text it is.
bool looksLikeFormula(const QString &value)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    return !value.isEmpty() && starters.contains(value.front());
}

QString csvField(QString value)
{
    if (looksLikeFormula(value))
        value.prepend(QLatin1Char('\''));
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n'))
        || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char(';'))) {
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + value + QLatin1Char('"');
    }
    return value;
}
} // namespace

ResultSet AuditQueries::rows(const AuditFilter &filter)
{
    // Fixed pieces of statement, chosen by which filters are given; the values are bound.
    QString sql = QStringLiteral(
        "select AuditTime, UserName, Desk, Action, Subject from tblAudit where AuditTime >= ? and AuditTime < ?");
    QVariantList values = {QDateTime(filter.from, QTime(0, 0)), QDateTime(filter.to.addDays(1), QTime(0, 0))};
    if (!filter.user.trimmed().isEmpty()) {
        sql += QStringLiteral(" and UserName = ?");
        values << filter.user.trimmed();
    }
    if (!filter.text.trimmed().isEmpty()) {
        sql += QStringLiteral(" and (Action like ? escape '\\' or Subject like ? escape '\\' or Desk like ? escape '\\')");
        const QString contains = QLatin1Char('%') + likePrefix(filter.text.trimmed());
        values << contains << contains << contains;
    }
    sql += QStringLiteral(" order by AuditTime desc");
    return m_db.query(sql, values);
}

QStringList AuditQueries::users()
{
    QStringList names;
    for (ResultSet rows = m_db.query(QStringLiteral(
             "select distinct UserName from tblAudit where UserName is not null and UserName <> '' order by UserName"));
         !rows.eof(); rows.moveNext())
        names << rows.text(0);
    return names;
}

QByteArray AuditQueries::csv(const ResultSet &rows)
{
    QString text = QStringLiteral("Time,User,Desk,Action,Subject\r\n");
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QVector<QVariant> row = rows.row(i);
        QStringList fields;
        fields << ResultSet::toDateTime(row.value(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        for (int c = 1; c < 5; ++c)
            fields << csvField(ResultSet::toText(row.value(c)));
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // The mark tells a spreadsheet program that the file is UTF-8, so that names keep their letters.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
