#include "VisitorSearchQueries.h"

#include "Database.h"

ResultSet VisitorSearchQueries::byVisitorName(const QString &typed)
{
    return m_db.query(
        QStringLiteral(
            "select vid,vname,DDate,vaddress,phoneno,intime,outtime,EmployeeName,b.departmentname as dept "
            "from tblvisitormaster a,tbldepartment b where b.departmentcode=a.dept and %1 order by a.ddate desc, a.cvid desc")
            .arg(m_db.dialect().startsWith(QStringLiteral("a.vname"))),
        {likePrefix(typed)}, MaxRows);
}

ResultSet VisitorSearchQueries::byMobileNo(const QString &typed)
{
    return m_db.query(
        QStringLiteral(
            "select vid,vname,DDate,vaddress,phoneno,intime,outtime,EmployeeName,b.departmentname "
            "from tblvisitormaster a,tbldepartment b where  b.departmentcode=a.dept and %1 order by a.ddate desc, a.cvid desc")
            .arg(m_db.dialect().startsWith(QStringLiteral("phoneno"))),
        {likePrefix(typed)}, MaxRows);
}
