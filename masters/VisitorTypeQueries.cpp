/*
 * Runs the visitor type statements on the Database it was given. add and remove each change the
 * table and write an audit entry inside one Transaction, committing only after both steps succeed.
 */
#include "VisitorTypeQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"

QStringList VisitorTypeQueries::all()
{
    QStringList types;
    for (ResultSet rows = m_db.query(QStringLiteral("Select * from tblVisitorType")); !rows.eof(); rows.moveNext())
        types << rows.text(QStringLiteral("VisitorType"));
    return types;
}

QHash<QString, int> VisitorTypeQueries::validHours()
{
    QHash<QString, int> hours;
    ResultSet rows =
        m_db.query(QStringLiteral("select VisitorType, ValidHours from tblVisitorType where ValidHours > 0"));
    for (; !rows.eof(); rows.moveNext())
        hours.insert(rows.text(QStringLiteral("VisitorType")), rows.value(QStringLiteral("ValidHours")).toInt());
    return hours;
}

void VisitorTypeQueries::add(const QString &type, int hours)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("insert into tblVisitorType (VisitorType, ValidHours) values(?, ?)"),
                 {type, hours > 0 ? QVariant(hours) : QVariant(QMetaType(QMetaType::Int))});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::VisitorTypeAdded, type);
    tx.commit();
}

void VisitorTypeQueries::remove(const QString &type)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("Delete from tblVisitorType where VisitorType = ?"), {type});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::VisitorTypeRemoved, type);
    tx.commit();
}
