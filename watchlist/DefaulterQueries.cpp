#include "DefaulterQueries.h"

#include "Database.h"

ResultSet DefaulterQueries::recordsNamed(const QString &name)
{
    // Visits saved at the desk often name no employee of the master (no paycode, or one since
    // removed), so the employee is joined only where there is one: the defaulter is listed all the same.
    return m_db.query(QStringLiteral("select a.*,b.vname,b.vaddress,b.phoneno,b.ddate,c.empname,b.EmployeeName "
                                     "from tbldefaultermaster a inner join tblvisitormaster b on (a.vid=b.vid) "
                                     "left join tblemployee c on c.paycode=b.paycode "
                                     "where a.defaulter= 'Y' and b.vname= ?"),
                      {name});
}

bool DefaulterQueries::hasDefaulterNamed(const QString &name)
{
    return m_db.query(QStringLiteral("select a.*,b.vname,b.vaddress,b.phoneno from tbldefaultermaster a,"
                                     "tblvisitormaster b where a.defaulter= 'Y' and (a.vid=b.vid) and b.vname= ?"),
                      {name}, 1)
               .recordCount()
           > 0;
}

bool DefaulterQueries::isListed(const QString &vid)
{
    return !m_db.query(QStringLiteral("select Vid from tbldefaultermaster where vid=?"), {vid}, 1).eof();
}
