#include "VisitStore.h"

#include "Database.h"
#include "HostMail.h"
#include "ProgramFolder.h"
#include "VisitId.h"
#include "VisitPhotos.h"
#include "WatchKeys.h"

namespace {

// How often a save moves on to another ID when other desks keep taking the one it chose.
constexpr int kStoreAttempts = 5;

// Thrown while the visit is held, so that the transaction undoes the rows of a visit without photo.
struct PhotoNotWritten
{
};

// The database's copy goes with the visit's rows; the desk's own file is written while the ID is held,
// so that a photo the file refuses undoes the visit too.
void writeWhileHeld(Database &db, const QImage &photo, const QString &vid)
{
    VisitPhotos::store(db, vid, photo);
    if (!VisitPhotos::write(photo, vid))
        throw PhotoNotWritten{};
}

// The host hears of the arrival through the outbox, queued in the visit's own transaction: a mail
// exists exactly when its visit does.
void queueHostMail(Database &db, const VisitRow &visit, const PassRow &pass)
{
    HostMail::queueArrival(db, {.vid = visit.vid,
                                .visitorName = visit.name,
                                .companyName = visit.companyName,
                                .employeeName = visit.employeeName,
                                .departmentCode = visit.departmentCode,
                                .departmentName = pass.department,
                                .purpose = visit.purpose,
                                .inTime = visit.inTime.isValid() ? visit.inTime : QDateTime::currentDateTime(),
                                .desk = deskName()});
}

// A pass is valid from the in time for the hours of its visitor type, or to the end of the visit's
// day: never before the visitor came in.
void setValidity(VisitQueries &visits, VisitRow &visit, PassRow &pass)
{
    const int hours = visits.validHoursOf(visit.visitorType.trimmed());
    const QDate day = visit.inTime.isValid() ? visit.inTime.date() : visit.date;
    visit.expiry = hours > 0 && visit.inTime.isValid() ? visit.inTime.addSecs(qint64(hours) * 3600)
                                                       : QDateTime(day, QTime(23, 59, 59));
    pass.expiry = visit.expiry;
}

void takeId(VisitRow &visit, PassRow &pass, const VisitId &id)
{
    visit.vid = pass.vid = id.text();
    visit.counter = pass.counter = id.counter();
    pass.path = visit.path();
}

// The next ID of the visit's day that no visit holds; false when the day has none left.
bool moveToFreeId(VisitQueries &visits, VisitRow &visit, PassRow &pass)
{
    std::optional<VisitId> id = VisitId::next(visit.date, visits.highestCounter(visit.date));
    while (id && visits.idTaken(id->text()))
        id = VisitId::next(id->day(), id->counter());
    if (!id)
        return false;
    takeId(visit, pass, *id);
    return true;
}

} // namespace

namespace NewVisit {

StoreOutcome store(VisitQueries &visits, VisitRow &visit, PassRow &pass, const QString &department, const QImage &photo,
                   const std::function<void(const QString &vid)> &alsoWhileHeld)
{
    bool moved = false;
    try {
        const std::optional<QString> code = visits.departmentCode(department);
        if (!code)
            return {StoreOutcome::NoDepartment, {}};
        visit.departmentCode = *code;
        setValidity(visits, visit, pass);
        // Another desk stored this ID first: the visit keeps everything typed and takes the next one;
        // unless the row is this visit, which an earlier Save stored without hearing back.
        if (visits.idTaken(visit.vid)) {
            if (visits.holds(visit))
                return {StoreOutcome::Stored, {}};
            if (!moveToFreeId(visits, visit, pass))
                return {StoreOutcome::DayFull, {}};
            moved = true;
        }
        for (int attempt = 1;; ++attempt) {
            try {
                visits.storeNewVisit(visit, pass, [&photo, &visit, &pass, &visits, &alsoWhileHeld] {
                    if (alsoWhileHeld)
                        alsoWhileHeld(visit.vid);
                    // Before the photo file: a failure here must leave no file behind.
                    queueHostMail(visits.database(), visit, pass);
                    writeWhileHeld(visits.database(), photo, visit.vid);
                });
                break;
            } catch (const PhotoNotWritten &) {
                return {StoreOutcome::PhotoNotWritten, VisitPhotos::localPath(visit.vid)};
            } catch (const CommitOutcomeUnknown &lost) {
                // The server may have taken the commit before the connection went: look for the
                // visit before anything else, and never take this visit's own row for another desk's.
                bool stored = false;
                try {
                    stored = visits.holds(visit);
                } catch (const DbError &) {
                    return {StoreOutcome::Unknown, lost.description()};
                }
                if (!stored)
                    return {StoreOutcome::Refused, lost.description()};
                break;
            } catch (const DbError &) {
                // The key refused an ID that another desk stored between the test and the insert.
                if (attempt == kStoreAttempts || !visits.idTaken(visit.vid))
                    throw;
                if (!moveToFreeId(visits, visit, pass))
                    return {StoreOutcome::DayFull, {}};
                moved = true;
            }
        }
    } catch (const DbError &e) {
        return {StoreOutcome::Refused, e.description()};
    }
    return {moved ? StoreOutcome::StoredUnderAnotherId : StoreOutcome::Stored, {}};
}

} // namespace NewVisit

namespace EditedVisit {

StoreOutcome store(VisitQueries &visits, VisitRow &visit, PassRow &pass, const QString &department,
                   const QString &employee, const QImage &newPhoto)
{
    try {
        if (!visits.departmentExists(department.trimmed()))
            return {StoreOutcome::NoDepartment, {}};
        setValidity(visits, visit, pass);
        std::optional<PassRow> storedPass;
        if (const auto found = visits.departmentAndEmployee(department.trimmed(), employee)) {
            visit.departmentCode = found->first;
            visit.paycode = pass.employeeCode = found->second;
            storedPass = pass;
        }
        // A listed visit's keys follow its name and numbers in the same transaction.
        const auto whileHeld = [&newPhoto, &visit, &visits] {
            if (!newPhoto.isNull())
                writeWhileHeld(visits.database(), newPhoto, visit.vid);
            WatchKeys::refresh(visits.database(), visit.vid);
        };
        try {
            visits.updateVisit(visit, storedPass, whileHeld);
        } catch (const PhotoNotWritten &) {
            return {StoreOutcome::PhotoNotWritten, VisitPhotos::localPath(visit.vid)};
        } catch (const CommitOutcomeUnknown &lost) {
            // The server may have taken the update: "nothing was stored" would not be true. Saving
            // the same edit again does no harm.
            return {StoreOutcome::Unknown, lost.description()};
        }
    } catch (const DbError &e) {
        return {StoreOutcome::Refused, e.description()};
    }
    return {StoreOutcome::Stored, {}};
}

} // namespace EditedVisit
