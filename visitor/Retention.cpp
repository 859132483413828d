#include "Retention.h"

#include "AuditTrail.h"
#include "Database.h"
#include "ProgramFolder.h"
#include "SiteSettings.h"
#include "VisitId.h"
#include "VisitPhotos.h"

#include <QDir>
#include <QFile>

namespace Retention {

namespace {

// A visit on the watch list is kept whole while it is flagged there.
const QString kNotListed = QStringLiteral(
    "not exists (select d.vid from tblDefaulterMaster d where d.vid = a.vid and d.defaulter = 'Y')");

// Visits before the first kept day that still hold something to clear. Blanked details are empty
// texts, as the desk stores an empty box, so a cleared visit is never picked again.
const QString kDue =
    QStringLiteral("a.ddate < ? and ") + kNotListed
    + QStringLiteral(" and (coalesce(a.vname, '') <> '' or coalesce(a.vaddress, '') <> '' or "
                     "coalesce(a.phoneno, '') <> '' or coalesce(a.IDNO, '') <> '' or coalesce(a.remarks, '') <> '' or "
                     "coalesce(a.MaterialDeclared, '') <> '' or "
                     "exists (select p.vid from tblVisitPhoto p where p.vid = a.vid) or "
                     "exists (select i.Vid from visitorimg i where i.Vid = a.vid) or "
                     "exists (select t.vid from visitortemp t where t.vid = a.vid))");

QStringList texts(const ResultSet &rows)
{
    QStringList values;
    for (int i = 0; i < rows.recordCount(); ++i)
        values << ResultSet::toText(rows.row(i).value(0));
    return values;
}

// Blanks the visits' details and deletes their stored photos, pass rows and mails to their hosts
// (which name the visitor); part of the caller's transaction.
void clearVisits(Database &db, const QStringList &vids)
{
    for (const QString &vid : vids) {
        db.execute(QStringLiteral("update tblvisitormaster set vname = '', vaddress = '', phoneno = '', IDNO = '', "
                                  "remarks = '', MaterialDeclared = '' where vid = ?"),
                   {vid});
        db.execute(QStringLiteral("delete from tblVisitPhoto where vid = ?"), {vid});
        db.execute(QStringLiteral("delete from visitorimg where Vid = ?"), {vid});
        db.execute(QStringLiteral("delete from visitortemp where vid = ?"), {vid});
        db.execute(QStringLiteral("delete from tblMailOutbox where vid = ?"), {vid});
    }
}

// After the commit: a file removed before it would be lost with a visit that stayed whole.
// localPath gives nothing for an ID that is not of the visit-ID form, so no other file is touched.
void removePhotoFiles(const QStringList &vids)
{
    for (const QString &vid : vids) {
        const QString path = VisitPhotos::localPath(vid);
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

// The batches of a run; cleared counts the visits of the batches committed.
int runBatches(Database &db, const QDate &firstKept, const QString &user, const std::function<bool(int)> &goOn,
               int batchVisits, int &cleared)
{
    for (;;) {
        // The batch is chosen inside its transaction: a visit listed meanwhile is not in it.
        Transaction tx(db);
        QStringList vids = texts(db.query(
            QStringLiteral("select a.vid from tblvisitormaster a where ") + kDue + QStringLiteral(" order by a.ddate, a.vid"),
            {firstKept}, batchVisits + 1));
        const bool more = vids.size() > batchVisits;
        if (more)
            vids.removeLast();
        clearVisits(db, vids);
        const int done = cleared + int(vids.size());
        const bool last = !more || (goOn && !goOn(done));
        if (last) {
            // Expected visitors of the days due are of no more use and hold names and mobile numbers.
            db.execute(QStringLiteral("delete from tblExpectedVisit where ExpectedDate < ?"), {firstKept});
            AuditTrail::record(db, user, AuditTrail::RetentionRun, visitCount(done));
        }
        tx.commit();
        cleared = done;
        removePhotoFiles(vids);
        if (last)
            return cleared;
    }
}

} // namespace

QString visitCount(int visits)
{
    return visits == 1 ? QStringLiteral("1 visit") : QStringLiteral("%1 visits").arg(visits);
}

int keepDays(Database &db)
{
    bool ok = false;
    const int days = SiteSettings::value(db, KeepDaysSetting).trimmed().toInt(&ok);
    return ok && days > 0 ? qMin(days, MaximumDays) : 0;
}

void setKeepDays(Database &db, int days, const QString &user)
{
    days = qBound(0, days, MaximumDays);
    Transaction tx(db);
    SiteSettings::store(db, KeepDaysSetting, days > 0 ? QString::number(days) : QString());
    AuditTrail::record(db, user, AuditTrail::RetentionChanged,
                       days > 0 ? QStringLiteral("%1 days").arg(days) : QStringLiteral("off"));
    tx.commit();
}

QDate firstKeptDay(int days, const QDate &today)
{
    return today.addDays(-qint64(days));
}

Scope scope(Database &db, const QDate &firstKept)
{
    const ResultSet rows = db.query(QStringLiteral("select a.vid, (select count(*) from tblVisitPhoto p where p.vid = "
                                                   "a.vid) as stored from tblvisitormaster a where ")
                                        + kDue,
                                    {firstKept});
    Scope found;
    found.visits = rows.recordCount();
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QVector<QVariant> row = rows.row(i);
        const QString file = VisitPhotos::localPath(ResultSet::toText(row.value(0)));
        if (row.value(1).toInt() > 0 || (!file.isEmpty() && QFile::exists(file)))
            ++found.photos;
    }
    return found;
}

int run(Database &db, const QDate &firstKept, const QString &user, const std::function<bool(int)> &goOn,
        int batchVisits)
{
    batchVisits = qMax(1, batchVisits);
    int cleared = 0;
    try {
        return runBatches(db, firstKept, user, goOn, batchVisits, cleared);
    } catch (const DbError &) {
        // The batches committed before the failure stay cleared: the trail says how many.
        if (cleared > 0) {
            try {
                AuditTrail::record(db, user, AuditTrail::RetentionRun, visitCount(cleared));
            } catch (const DbError &) {
                // The failure that stopped the run is the one to report.
            }
        }
        throw;
    }
}

int removeClearedPhotoFiles(Database &db, const QDate &firstKept)
{
    const QDir folder(programPath(QStringLiteral("Photo")));
    int removed = 0;
    for (const QString &file : folder.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        const QString vid = file.chopped(4);
        const std::optional<VisitId> id = VisitId::parse(vid);
        if (!id || id->day() >= firstKept)
            continue;
        const bool cleared =
            !db.query(QStringLiteral("select a.vid from tblvisitormaster a where a.vid = ? and a.vname = '' and "
                                     "a.vaddress = '' and a.phoneno = '' and a.IDNO = '' and ")
                          + kNotListed,
                      {vid}, 1)
                 .eof();
        if (cleared && QFile::remove(VisitPhotos::localPath(vid)))
            ++removed;
    }
    return removed;
}

bool claimDailyRun(Database &db, const QDate &today)
{
    const QString day = today.toString(Qt::ISODate);
    const ResultSet rows =
        db.query(QStringLiteral("select SettingValue from tblSetting where SettingName = ?"), {LastRunSetting}, 1);
    if (rows.eof()) {
        // The key lets one desk's insert through; the other's is refused and it leaves the run.
        try {
            db.execute(QStringLiteral("insert into tblSetting (SettingName, SettingValue) values (?, ?)"),
                       {LastRunSetting, day});
        } catch (const DbError &) {
            return false;
        }
        return true;
    }
    if (ResultSet::isNullValue(rows.value(0)))
        return db.execute(QStringLiteral("update tblSetting set SettingValue = ? where SettingName = ? and "
                                         "SettingValue is null"),
                          {day, LastRunSetting})
               == 1;
    const QString last = rows.text(0);
    if (last == day)
        return false;
    // Only the desk whose update still finds the day it read moves it on.
    return db.execute(QStringLiteral("update tblSetting set SettingValue = ? where SettingName = ? and SettingValue = ?"),
                      {day, LastRunSetting, last})
           == 1;
}

Visitor visitorOf(Database &db, const QString &vid)
{
    Visitor visitor;
    const ResultSet chosen =
        db.query(QStringLiteral("select vname, vaddress, phoneno from tblvisitormaster where vid = ?"), {vid}, 1);
    if (chosen.eof())
        return visitor;
    const QString name = chosen.text(QStringLiteral("vname"));
    if (name.trimmed().isEmpty()) {
        visitor.cleared = true;
        visitor.visits << vid;
        return visitor;
    }
    visitor.name = name;
    visitor.phone = chosen.text(QStringLiteral("phoneno"));
    const QVariantList same = {name, chosen.text(QStringLiteral("vaddress")), visitor.phone};
    visitor.visits = texts(db.query(QStringLiteral("select a.vid from tblvisitormaster a where a.vname = ? and "
                                                   "coalesce(a.vaddress, '') = ? and coalesce(a.phoneno, '') = ? "
                                                   "order by a.ddate, a.vid"),
                                    same));
    visitor.listed = db.query(QStringLiteral("select a.vid from tblvisitormaster a where a.vname = ? and "
                                             "coalesce(a.vaddress, '') = ? and coalesce(a.phoneno, '') = ? and not ")
                                  + kNotListed,
                              same)
                         .recordCount();
    return visitor;
}

Forget forget(Database &db, const QString &vid, const QString &user, int *cleared)
{
    if (cleared)
        *cleared = 0;
    // Chosen, checked and cleared in one transaction: another desk may list one of the visits meanwhile.
    Transaction tx(db);
    const Visitor visitor = visitorOf(db, vid);
    if (visitor.visits.isEmpty() || visitor.cleared)
        return Forget::NothingToClear;
    if (visitor.listed > 0)
        return Forget::OnWatchList;
    clearVisits(db, visitor.visits);
    // The visitor as a host announced them: arrived as one of these visits, or still expected.
    for (const QString &visit : visitor.visits)
        db.execute(QStringLiteral("delete from tblExpectedVisit where vid = ?"), {visit});
    db.execute(QStringLiteral("delete from tblExpectedVisit where VisitorName = ? and coalesce(Mobile, '') = ?"),
               {visitor.name, visitor.phone});
    AuditTrail::record(db, user, AuditTrail::VisitorForgotten,
                       vid.trimmed() + QStringLiteral(", ") + visitCount(visitor.visits.size()));
    tx.commit();
    removePhotoFiles(visitor.visits);
    if (cleared)
        *cleared = visitor.visits.size();
    return Forget::Cleared;
}

} // namespace Retention
