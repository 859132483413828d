#include "VisitorTypeQueries.h"

#include "Database.h"

QStringList VisitorTypeQueries::all()
{
    QStringList types;
    for (ResultSet rows = m_db.query(QStringLiteral("Select * from tblVisitorType")); !rows.eof(); rows.moveNext())
        types << rows.text(QStringLiteral("VisitorType"));
    return types;
}

void VisitorTypeQueries::add(const QString &type)
{
    m_db.execute(QStringLiteral("insert into tblVisitorType values(?)"), {type});
}

void VisitorTypeQueries::remove(const QString &type)
{
    m_db.execute(QStringLiteral("Delete from tblVisitorType where VisitorType = ?"), {type});
}
