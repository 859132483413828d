/*
 * Runs the SQL of the visitor entry window over one Database held by reference, with every value
 * bound as a ? parameter. Look-ups return a ResultSet for the window to walk, checks return a bool
 * or an optional, and four writes (storeNewVisit, updateVisit, recordOutTime, writePass) each open
 * a Transaction, write their rows, add an audit entry under the logged-in user and commit last, so
 * a throw before the commit undoes everything they wrote. replacePassRow serves three of the
 * writes and only inserts: each caller first empties visitortemp, so that table holds the latest
 * pass alone.
 */
#include "VisitQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"
#include "DefaulterQueries.h"

// An aggregate over no rows still returns one row with a null max, so an empty day shows up as
// isNull, not eof; the eof test only covers a result with no row at all.
std::optional<int> VisitQueries::highestCounter(const QDate &date)
{
    ResultSet rs = m_db.query(QStringLiteral("select max(cvid) as cvid from TBLVISITORMASTER where ddate=? "), {date});
    if (rs.eof() || rs.isNull(QStringLiteral("cvid")))
        return std::nullopt;
    return rs.value(QStringLiteral("cvid")).toInt();
}

// Any row under the ID counts, whatever its date or contents.
bool VisitQueries::idTaken(const QString &vid)
{
    return !m_db.query(QStringLiteral("select vid from tblvisitormaster where vid=?"), {vid}).eof();
}

// Compares the stored row with what a save would write: day, counter, in time and the typed text
// columns. A row under the same ID whose in time or name differs gives false, and the caller then
// treats it as another desk's visit.
bool VisitQueries::holds(const VisitRow &v)
{
    ResultSet rs = m_db.query(QStringLiteral("select * from tblvisitormaster where vid=?"), {v.vid});
    if (rs.eof())
        return false;
    const auto same = [&rs](const char *column, const QString &value) {
        return rs.text(QString::fromLatin1(column)) == value;
    };
    // path() is derived from the ID alone, so that test only checks the row's path column against
    // that ID's stored path.
    return rs.date(QStringLiteral("ddate")) == v.date && rs.value(QStringLiteral("cvid")).toInt() == v.counter
           && rs.dateTime(QStringLiteral("intime")) == v.inTime && same("vname", v.name) && same("vaddress", v.address)
           && same("phoneno", v.phone) && same("CompanyName", v.companyName) && same("EmployeeName", v.employeeName)
           && same("purpose", v.purpose) && same("remarks", v.remarks) && same("AccessCarNo", v.accessCard)
           && same("path", v.path());
}

// The pattern from likePrefix is read with backslash as the LIKE escape character; this look-up
// passes no row limit, unlike the visitor and employee look-ups.
ResultSet VisitQueries::departmentsStartingWith(const QString &prefix)
{
    return m_db.query(
        QStringLiteral(
            "select departmentname,departmentcode from tbldepartment where departmentname like ? escape '\\'"),
        {likePrefix(prefix)});
}

ResultSet VisitQueries::returningVisitorsStartingWith(const QString &prefix)
{
    // The prefix test on vname comes from the dialect, so each server gets the form its index can
    // serve.
    const Dialect &d = m_db.dialect();
    const QString matching = QStringLiteral(" from tblvisitormaster where ") + d.startsWith(QStringLiteral("vname"));
    // Distinct visitors in the order of the name's index, so that the first ones come out of the index
    // without reading every match: on PostgreSQL the prefix index orders the lower-case name by
    // ~<~, which the order must name to be served by it.
    const QString sql =
        d.kind() == Dialect::PostgreSQL
            ? QStringLiteral("select vname,vaddress,phoneno from (select distinct lower(vname) as k,vname,vaddress,"
                             "phoneno%1 order by lower(vname) using ~<~,vname,vaddress,phoneno) a")
                  .arg(matching)
            : QStringLiteral("select distinct vname,vaddress,phoneno") + matching;
    // Both forms return only vname, vaddress and phoneno (the PostgreSQL one drops k outside), and
    // both stop at LookupRows rows.
    return m_db.query(sql, {likePrefix(prefix)}, LookupRows);
}

ResultSet VisitQueries::insideOn(const QDate &day)
{
    // The left join keeps visits with no photo row; their Desk comes back null.
    return m_db.query(QStringLiteral("select a.vid,a.intime,a.phoneno,a.IDNO,p.Desk from tblvisitormaster a "
                                     "left join tblVisitPhoto p on p.vid=a.vid "
                                     "where a.ddate=? and a.outtime is null order by a.intime"),
                      {day});
}

ResultSet VisitQueries::employeesStartingWith(const QString &prefix, const QString &department)
{
    // The inner join drops employees whose department code has no row in tbldepartment; an empty
    // department prefix matches every department.
    return m_db.query(QStringLiteral("select e.EmpName,d.departmentname from tblemployee e "
                                     "inner join tbldepartment d on d.departmentcode=e.Departmentcode "
                                     "where e.EmpName like ? escape '\\' and d.departmentname like ? escape '\\' "
                                     "order by e.EmpName,d.departmentname"),
                      {likePrefix(prefix), likePrefix(department)}, LookupRows);
}

ResultSet VisitQueries::latestVisitOf(const QVariant &name, const QVariant &address, const QVariant &phone)
{
    // The look-up lists a visitor without an address or number as null; "" stands for it here.
    const auto text = [](const QVariant &v) { return QVariant(ResultSet::toText(v)); };
    // Newest day first, then highest counter within it, and the limit of 1 keeps only that visit;
    // coalesce lets a stored null match the "" passed for a missing address or number.
    return m_db.query(QStringLiteral("select a.CompanyName,a.EmployeeName,b.departmentname from tblvisitormaster a "
                                     "left join tbldepartment b on b.departmentcode=a.dept "
                                     "where a.vname=? and coalesce(a.vaddress,'')=? and coalesce(a.phoneno,'')=? "
                                     "order by a.ddate desc, a.cvid desc"),
                      {text(name), text(address), text(phone)}, 1);
}

QStringList VisitQueries::visitorTypes()
{
    // Takes the first column of each row, in whatever order the server returns them, since the
    // query names no order.
    QStringList types;
    for (ResultSet rs = m_db.query(QStringLiteral("Select * from tblVisitorType")); !rs.eof(); rs.moveNext())
        types << rs.text(0);
    return types;
}

int VisitQueries::validHoursOf(const QString &visitorType)
{
    // Rows with ValidHours of zero, negative or null fail "> 0", so such a type gives 0 exactly as
    // an unknown type does.
    ResultSet rs =
        m_db.query(QStringLiteral("select ValidHours from tblVisitorType where VisitorType = ? and ValidHours > 0"),
                   {visitorType}, 1);
    return rs.eof() ? 0 : rs.value(QStringLiteral("ValidHours")).toInt();
}

ResultSet VisitQueries::visit(const QString &vid)
{
    // The comma join is an inner join: a visit whose dept code is missing from tbldepartment
    // yields no row.
    return m_db.query(QStringLiteral("SELECT a.* , b.departmentname as department from tblvisitormaster a,"
                                     "tbldepartment b where  b.departmentcode=a.dept  and a.vid =?"),
                      {vid});
}

bool VisitQueries::departmentExists(const QString &name)
{
    // Exact match on the name as passed; callers trim it first.
    return !m_db.query(QStringLiteral("select  b.departmentcode,b.departmentname from tbldepartment b where "
                                      "b.departmentname=?"),
                       {name})
                .eof();
}

// When two departments share the name, whichever row the server returns first gives the code.
std::optional<QString> VisitQueries::departmentCode(const QString &name)
{
    ResultSet rs = m_db.query(QStringLiteral("select tbldepartment.departmentcode from tbldepartment where "
                                             "tbldepartment.departmentname=?"),
                              {name});
    if (rs.eof())
        return std::nullopt;
    return rs.text(QStringLiteral("departmentcode"));
}

std::optional<std::pair<QString, QString>> VisitQueries::departmentAndEmployee(const QString &department,
                                                                               const QString &employee)
{
    // A cross join of the department found by name with the employee found by name: the employee
    // need not belong to that department, and either one missing gives no row.
    ResultSet rs = m_db.query(QStringLiteral("select tbldepartment.departmentcode as department,tblemployee.paycode as "
                                             "paycode from tbldepartment,tblemployee where "
                                             "tbldepartment.departmentname=? and  tblemployee.empname=?"),
                              {department, employee});
    if (rs.eof())
        return std::nullopt;
    return std::make_pair(rs.text(QStringLiteral("department")), rs.text(QStringLiteral("paycode")));
}

// Order inside the transaction: visit row, then the pass table emptied and refilled, then the
// audit entry, then whileHeld, then the commit; anything that throws on the way leaves none of it
// stored.
void VisitQueries::storeNewVisit(const VisitRow &v, const PassRow &pass, const std::function<void()> &whileHeld)
{
    // A visit is never stored without its pass row, nor a pass row without its visit.
    Transaction tx(m_db);
    // A new visit always stores company as a single space and paycode as empty, whatever the
    // VisitRow holds.
    m_db.execute(QStringLiteral("Insert into tblvisitormaster (vid,ddate,cvid,company,Dept,paycode,vname,vaddress,"
                                "phoneno,extno,floor,intime,purpose,remarks,path,CompanyName,MaterialDeclared,"
                                "VisitorType,AccessCarNo,ExpiryDate,EmployeeName,IDType,IDNo) "
                                "values(?,?,? ,' ',?,'',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {v.vid,       v.date,        v.counter,    v.departmentCode, v.name,         v.address, v.phone,
                  v.extension, v.floor,       v.inTime,     v.purpose,        v.remarks,      v.path(),  v.companyName,
                  v.material,  v.visitorType, v.accessCard, v.expiry,         v.employeeName, v.idType,  v.idNo});
    // visitortemp is emptied here because replacePassRow only inserts.
    m_db.execute(QStringLiteral("delete from  visitortemp"));
    replacePassRow(pass);
    // Recorded inside the transaction, so the audit entry exists exactly when the visit does.
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::VisitStored, v.vid);
    // The key of the visit now holds the ID against every other desk until the commit.
    if (whileHeld)
        whileHeld();
    tx.commit();
}

void VisitQueries::updateVisit(const VisitRow &v, const std::optional<PassRow> &pass,
                               const std::function<void()> &whileHeld)
{
    Transaction tx(m_db);
    // An invalid out time is bound as a typed null, so an edit without an out time clears any
    // stored one.
    const QVariant outTime = v.outTime.isValid() ? QVariant(v.outTime) : QVariant(QMetaType(QMetaType::QDateTime));
    QVariantList values;
    QString sql = QStringLiteral("update tblvisitormaster set  company = ' ',");
    // Dept and paycode are set only when a code was found; their two values go first in the list,
    // matching the order of the ? marks they add before the rest.
    if (!v.departmentCode.isEmpty()) {
        sql += QStringLiteral("Dept = ?,paycode = ?,");
        values << v.departmentCode << v.paycode;
    }
    sql += QStringLiteral(" vname = ?, vaddress= ?,phoneno=?,extno=?, floor=?, intime = ?,outtime = ?,purpose = ?,"
                          "CompanyName = ?,MaterialDeclared = ?,VisitorType = ?,AccessCarNo = ?,ExpiryDate = ?,"
                          "EmployeeName = ?, IDType = ?, IDNO = ?,Remarks = ?  where vid=?");
    // The values follow the ? marks of the SQL above one for one, ending with vid for the where
    // clause; a new column must be added at the same place in both.
    values << v.name << v.address << v.phone << v.extension << v.floor << v.inTime << outTime << v.purpose
           << v.companyName << v.material << v.visitorType << v.accessCard << v.expiry << v.employeeName << v.idType
           << v.idNo << v.remarks << v.vid;
    m_db.execute(sql, values);
    if (pass) {
        // Only a given pass row is rewritten; without one, visitortemp keeps whatever pass it had.
        m_db.emptyTable(QStringLiteral("visitortemp"));
        replacePassRow(*pass);
    }
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::VisitEdited, v.vid);
    if (whileHeld)
        whileHeld();
    tx.commit();
}

VisitQueries::OutTime VisitQueries::recordOutTime(const QString &vid, const QDateTime &outTime)
{
    Transaction tx(m_db);
    // The watch list is read inside the transaction that also writes the out time; returning here
    // leaves it uncommitted, so nothing is stored for a listed visit.
    if (DefaulterQueries(m_db).isListed(vid))
        return OutTime::OnWatchList;
    m_db.execute(QStringLiteral("update tblvisitormaster set outtime =  ?   where vid=?"), {outTime, vid});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::VisitCheckedOut, vid);
    tx.commit();
    return OutTime::Stored;
}

// visitortemp and visitorimg each end up with this pass's single row, so they always describe the
// same visit.
void VisitQueries::writePass(const PassRow &pass, const QByteArray &photo)
{
    Transaction tx(m_db);
    m_db.execute(QStringLiteral("delete from  visitortemp"));
    replacePassRow(pass);
    m_db.execute(QStringLiteral("delete from visitorimg"));
    // The photo bytes go in as given; an empty array is stored as it is.
    m_db.execute(QStringLiteral("insert into visitorimg (Vid, Image) values (?, ?)"), {pass.vid, photo});
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::PassPrinted, pass.vid);
    tx.commit();
}

void VisitQueries::replacePassRow(const PassRow &p)
{
    // Same rule as updateVisit: an invalid out time becomes a typed null.
    const QVariant outTime = p.outTime.isValid() ? QVariant(p.outTime) : QVariant(QMetaType(QMetaType::QDateTime));
    // Appends one row and deletes nothing; the caller must empty visitortemp first or the table
    // gains a second pass. company is always stored as a single space.
    m_db.execute(QStringLiteral("Insert into visitortemp (vid,ddate,cvid,company,Dept,empname,empcode,vname,vaddress,"
                                "phoneno,extno,floor,intime,outtime,purpose,remarks,path,VisitorType,AccessCarNo,"
                                "MaterialDeclared,ExpiryDate,EmployeeName,CompanyName,IDType,IDNo) "
                                "values(?,?,? ,' ',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,? )"),
                 {p.vid,      p.date,    p.counter,      p.department,  p.employee,    p.employeeCode,
                  p.name,     p.address, p.phone,        p.extension,   p.floor,       p.inTime,
                  outTime,    p.purpose, p.remarks,      p.path,        p.visitorType, p.accessCard,
                  p.material, p.expiry,  p.employeeName, p.companyName, p.idType,      p.idNo});
}
