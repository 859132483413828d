/*
 * Reads visits without an out time from tblvisitormaster as InsideVisit rows, split into today's
 * list and earlier days' list, counts them for the desk, looks up one visitor ID and stores a
 * check-out. Every list goes through visits(), which puts the shared select and the "out time is
 * null" condition in front of each caller's fixed condition and order. checkOut reads, checks and
 * updates within one transaction.
 */
#include "InsideQueries.h"

#include "AppState.h"
#include "AuditTrail.h"
#include "Database.h"
#include "DefaulterQueries.h"
#include "ExpectedVisits.h"

// conditionAndOrder is appended right after "and", so it must be a condition followed by any order
// by, e.g. "a.ddate >= ? order by a.intime, a.vid"; values fill its placeholders in order.
QList<InsideVisit> InsideQueries::visits(const QString &conditionAndOrder, const QVariantList &values, int maxRows)
{
    // The condition is fixed text of this class; only the bound values come from outside.
    ResultSet rs = m_db.query(
        QStringLiteral("select a.vid, a.ddate, a.vname, a.CompanyName, a.EmployeeName, b.departmentname as department, "
                       "a.intime, a.ExpiryDate, a.VisitorType, a.AccessCarNo from tblvisitormaster a left join "
                       "tbldepartment b on b.departmentcode = a.Dept where a.outtime is null and ")
            + conditionAndOrder,
        values, maxRows);
    QList<InsideVisit> result;
    result.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        InsideVisit v;
        v.vid = rs.text(QStringLiteral("vid"));
        v.date = rs.date(QStringLiteral("ddate"));
        v.name = rs.text(QStringLiteral("vname"));
        v.company = rs.text(QStringLiteral("CompanyName"));
        v.employee = rs.text(QStringLiteral("EmployeeName")).trimmed();
        v.department = rs.text(QStringLiteral("department"));
        v.inTime = rs.dateTime(QStringLiteral("intime"));
        // A null ExpiryDate leaves validUntil invalid, which overstaying() reads as no limit.
        if (!rs.isNull(QStringLiteral("ExpiryDate")))
            v.validUntil = rs.dateTime(QStringLiteral("ExpiryDate"));
        v.visitorType = rs.text(QStringLiteral("VisitorType"));
        v.accessCard = rs.text(QStringLiteral("AccessCarNo"));
        result << v;
    }
    return result;
}

QList<InsideVisit> InsideQueries::insideSince(const QDate &today)
{
    // The vid breaks ties between equal in times, so such visits keep the same order from one
    // refresh to the next.
    return visits(QStringLiteral("a.ddate >= ? order by a.intime, a.vid"), {today});
}

QList<InsideVisit> InsideQueries::notCheckedOutBefore(const QDate &today)
{
    // Past NotCheckedOutRows the oldest are dropped; notCheckedOutCountBefore gives the full
    // number.
    return visits(QStringLiteral("a.ddate < ? order by a.ddate desc, a.intime desc"), {today}, NotCheckedOutRows);
}

int InsideQueries::notCheckedOutCountBefore(const QDate &today)
{
    ResultSet rs = m_db.query(
        QStringLiteral("select count(*) as n from tblvisitormaster where outtime is null and ddate < ?"), {today});
    return rs.value(QStringLiteral("n")).toInt();
}

int InsideQueries::visitsOn(const QDate &day)
{
    ResultSet rs = m_db.query(QStringLiteral("select count(*) as n from tblvisitormaster where ddate = ?"), {day});
    return rs.value(QStringLiteral("n")).toInt();
}

DeskCounts InsideQueries::counts(const QDate &today, const QDateTime &now)
{
    DeskCounts c;
    c.visitsToday = visitsOn(today);
    const QList<InsideVisit> inside = insideSince(today);
    c.insideNow = int(inside.size());
    // Only today's list is counted, not earlier days' visits without an out time. Example: three
    // inside, one valid until 14:00, now 15:00, gives insideNow 3 and overstaying 1.
    for (const InsideVisit &v : inside)
        c.overstaying += v.overstaying(now) ? 1 : 0;
    c.expected = ExpectedQueries(m_db).notArrivedCountOn(today);
    return c;
}

InsideQueries::Found InsideQueries::find(const QString &vid)
{
    ResultSet rs = m_db.query(QStringLiteral("select vid, outtime from tblvisitormaster where vid = ?"), {vid});
    Found f;
    // An unknown ID gives exists false, an empty vid and an invalid outTime.
    if (rs.eof())
        return f;
    f.exists = true;
    f.vid = rs.text(QStringLiteral("vid"));
    if (!rs.isNull(QStringLiteral("outtime")))
        f.outTime = rs.dateTime(QStringLiteral("outtime"));
    return f;
}

InsideQueries::CheckOutResult InsideQueries::checkOut(const QString &vid, const QDateTime &outTime)
{
    // What is checked and what is stored belong together: another desk may act on the same visit.
    Transaction tx(m_db);
    ResultSet rs = m_db.query(QStringLiteral("select intime, outtime from tblvisitormaster where vid = ?"), {vid});
    // The checks run in this order, so a visit both out and listed reports AlreadyOut; every early
    // return leaves before commit.
    if (rs.eof())
        return {CheckOut::Gone, {}};
    const QDateTime inTime = rs.dateTime(QStringLiteral("intime"));
    if (!rs.isNull(QStringLiteral("outtime")))
        return {CheckOut::AlreadyOut, inTime};
    // An invalid stored in time skips this check.
    if (inTime.isValid() && outTime < inTime)
        return {CheckOut::BeforeIn, inTime};
    if (DefaulterQueries(m_db).isListed(vid))
        return {CheckOut::OnWatchList, inTime};
    // The "outtime is null" guard changes no row when another desk stored an out time after the
    // select above; that case reports AlreadyOut.
    if (m_db.execute(QStringLiteral("update tblvisitormaster set outtime = ? where vid = ? and outtime is null"),
                     {outTime, vid})
        == 0)
        return {CheckOut::AlreadyOut, inTime};
    // The trail entry is committed together with the out time.
    AuditTrail::record(m_db, appState().LoginUser, AuditTrail::VisitCheckedOut, vid);
    tx.commit();
    return {CheckOut::Stored, inTime};
}
