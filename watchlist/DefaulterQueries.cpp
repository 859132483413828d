#include "DefaulterQueries.h"

#include "Database.h"
#include "WatchKeys.h"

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

ResultSet DefaulterQueries::recordsMatching(const QString &name, const QString &phone, const QString &idNumber)
{
    return m_db.query(QStringLiteral("select a.*,b.vname,b.vaddress,b.phoneno,b.ddate,c.empname,b.EmployeeName "
                                     "from tbldefaultermaster a inner join tblvisitormaster b on (a.vid=b.vid) "
                                     "left join tblemployee c on c.paycode=b.paycode "
                                     "where a.defaulter= 'Y' and (b.vname= ? or a.vid in (select k.vid from "
                                     "tblWatchKey k where (k.KeyKind='N' and k.KeyValue=?) or (k.KeyKind='M' and "
                                     "k.KeyValue=?) or (k.KeyKind='I' and k.KeyValue=?))) order by b.ddate desc, b.cvid desc"),
                      {name, WatchKeys::nameKey(name).left(100), WatchKeys::mobileKey(phone),
                       WatchKeys::idKey(idNumber).left(100)});
}

bool DefaulterQueries::isListed(const QString &vid)
{
    return !m_db.query(QStringLiteral("select Vid from tbldefaultermaster where vid=?"), {vid}, 1).eof();
}
