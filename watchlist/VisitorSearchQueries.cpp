#include "VisitorSearchQueries.h"

#include "Database.h"

ResultSet VisitorSearchQueries::byVisitorName(const QString &typed)
{
    return m_db.query(
        QStringLiteral(
            "select vid,vname,DDate,vaddress,phoneno,intime,outtime,EmployeeName,b.departmentname as dept "
            "from tblvisitormaster a,tbldepartment b where b.departmentcode=a.dept and a.vname like ? escape '\\' "
            "order by vid desc"),
        {likePrefix(typed)}, MaxRows);
}

ResultSet VisitorSearchQueries::byMobileNo(const QString &typed)
{
    return m_db.query(
        QStringLiteral(
            "select vid,vname,DDate,vaddress,phoneno,intime,outtime,EmployeeName,b.departmentname "
            "from tblvisitormaster a,tbldepartment b where  b.departmentcode=a.dept and phoneno like ? escape '\\' "
            "order by vid desc"),
        {likePrefix(typed)}, MaxRows);
}
