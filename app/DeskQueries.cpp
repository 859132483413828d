#include "DeskQueries.h"

#include "Database.h"

bool DeskQueries::userWithPassword(const QString &name, const QString &password)
{
    return m_db.query(QStringLiteral("Select * from tblUser where User_R = ? and Pass = ?"), {name, password})
               .recordCount()
           > 0;
}

ResultSet DeskQueries::user(const QString &name)
{
    return m_db.query(QStringLiteral("Select * from tblUser where User_R = ?"), {name});
}

QString DeskQueries::organisationName()
{
    ResultSet rs = m_db.query(QStringLiteral("Select * from tblCompany"));
    return rs.eof() ? QString() : rs.text(1);
}

bool DeskQueries::anyEmployee()
{
    return !m_db.query(QStringLiteral("select * from tblemployee")).eof();
}

bool DeskQueries::anyDepartment()
{
    return !m_db.query(QStringLiteral("select * from tbldepartment")).eof();
}

bool DeskQueries::anyVisit()
{
    return !m_db.query(QStringLiteral("select * from tblvisitormaster")).eof();
}
