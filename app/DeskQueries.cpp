/*
 * Runs the fixed reads that the login and main windows make through the Database given to
 * DeskQueries, turning each result into a row, a text or a yes-or-no answer.
 */
#include "DeskQueries.h"

#include "Database.h"

ResultSet DeskQueries::user(const QString &name)
{
    return m_db.query(QStringLiteral("Select * from tblUser where User_R = ?"), {name});
}

QString DeskQueries::organisationName()
{
    ResultSet rs = m_db.query(QStringLiteral("Select * from tblCompany"));
    // Column 1 of the first row; with no rows the text is empty.
    return rs.eof() ? QString() : rs.text(1);
}

// Whether a row exists: the first row answers, the rest is never fetched.
bool DeskQueries::anyEmployee()
{
    return !m_db.query(QStringLiteral("select * from tblemployee"), {}, 1).eof();
}

bool DeskQueries::anyDepartment()
{
    return !m_db.query(QStringLiteral("select * from tbldepartment"), {}, 1).eof();
}

bool DeskQueries::anyVisit()
{
    return !m_db.query(QStringLiteral("select * from tblvisitormaster"), {}, 1).eof();
}
