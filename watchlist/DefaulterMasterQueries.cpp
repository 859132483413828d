/*
 * Runs the defaulter master's reads and writes on one Database reference. The list and the two
 * visit reads join the visitor, department and employee tables. Each write changes
 * tbldefaultermaster, refreshes the visit's watch keys and records an audit line, all inside one
 * transaction.
 */
#include "DefaulterMasterQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"
#include "WatchKeys.h"

namespace {
// The column each search compares, fixed text chosen by the option, never typed.
QString searchedColumn(DefaulterSearch by)
{
    // Each enumerator maps to a fixed column; the empty return is reached only by a value outside
    // the four.
    switch (by) {
    case DefaulterSearch::DepartmentName: return QStringLiteral("c.departmentname");
    case DefaulterSearch::VisitorName: return QStringLiteral("b.vname");
    case DefaulterSearch::VisitorId: return QStringLiteral("b.vid");
    // The employee master's name where the paycode matches, otherwise the name typed at the desk,
    // so an employee-name search finds both kinds of visit.
    case DefaulterSearch::EmployeeName: return QStringLiteral("coalesce(d.empname,b.EmployeeName)");
    }
    return {};
}
} // namespace

ResultSet DefaulterMasterQueries::list(DefaulterSearch by, const QString &prefix)
{
    // Only the column is spliced in with arg; the typed text goes solely as the bound parameter,
    // after likePrefix. The escape clause makes a backslash in it the LIKE escape character. The
    // inner joins drop a listed ID whose visit or department row is missing.
    return m_db.query(
        QStringLiteral("select a.Defaulter,b.vid,b.vname,a.remarks D_REmarks,b.DDate,b.vaddress,b.phoneno,b.intime,"
                       "b.outtime,coalesce(d.empname,b.EmployeeName) empname,c.DepartmentName "
                       "from tblDefaulterMaster a inner join tblvisitormaster b on a.vid=b.vid "
                       "inner join tbldepartment c on c.departmentcode=b.dept "
                       "left join tblemployee d on d.paycode=b.paycode "
                       "where %1 like ? escape '\\' order by b.ddate desc, b.cvid desc")
            .arg(searchedColumn(by)),
        {likePrefix(prefix)});
}

ResultSet DefaulterMasterQueries::visit(const QString &vid)
{
    // Because the department join is inner, a visit with an unknown department code returns no
    // row.
    return m_db.query(QStringLiteral("select a.*,b.departmentname department,coalesce(c.empname,a.EmployeeName) as "
                                     "empname from tblvisitormaster a "
                                     "inner join tbldepartment b on b.departmentcode=a.dept "
                                     "left join tblemployee c on c.paycode=a.paycode where a.vid=?"),
                      {vid});
}

ResultSet DefaulterMasterQueries::listedVisit(const QString &vid)
{
    // remarks comes twice, the visit's own inside a.* and the watch list's as remar, so callers
    // can tell them apart.
    return m_db.query(QStringLiteral("select a.*,tbldepartment.departmentname department,c.defaulter defaulter,"
                                     "c.remarks remar,coalesce(d.empname,a.EmployeeName) ename "
                                     "from tblvisitormaster a "
                                     "inner join tbldepartment on tbldepartment.departmentcode=a.dept "
                                     "inner join tbldefaultermaster c on c.vid=a.vid "
                                     "left join tblemployee d on a.paycode=d.paycode where a.vid=?"),
                      {vid});
}

// The watch list's keys change with it, in the same transaction: a check at Save never sees one
// without the other.
void DefaulterMasterQueries::insert(const QString &vid, const QString &flag, const QString &remarks)
{
    Transaction tx(m_db);
    // saveNew checks isListed before this, so a repeated ID is reported before the statement runs.
    m_db.execute(QStringLiteral("Insert into tbldefaultermaster (vid,defaulter,Remarks)values(?,?,?)"),
                 {vid, flag, remarks});
    // Called after the statement and inside the same transaction, so it runs against the changed
    // row.
    WatchKeys::refresh(m_db, vid);
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::WatchListAdded, vid);
    // A DbError from any of the three steps propagates before commit is reached.
    tx.commit();
}

void DefaulterMasterQueries::update(const QString &vid, const QString &flag, const QString &remarks)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("update tblDefaulterMaster set defaulter = ?,remarks=? where vid=?"),
                 {flag, remarks, vid});
    WatchKeys::refresh(m_db, vid);
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::WatchListChanged, vid);
    tx.commit();
}

void DefaulterMasterQueries::remove(const QString &vid)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("Delete from tblDefaultermaster where vid=?"), {vid});
    WatchKeys::refresh(m_db, vid);
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::WatchListRemoved, vid);
    tx.commit();
}
