#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Clearing visitors' personal details: after the site's retention period, or for one visitor on
// request. A cleared visit keeps its ID, date, times, department, employee, visitor type, company and
// purpose, so that reports still count it; its name, address, phone, ID number, remarks, material
// declared and photos are gone. Visits flagged on the watch list are kept whole while they are listed.
// Every visit is either whole or cleared: a visit's rows change in one transaction.
namespace Retention {

// Site settings: the days a visit keeps its details (empty or 0: for ever), and the day the daily run
// last started.
inline const QString KeepDaysSetting = QStringLiteral("KeepVisitorDetailsDays");
inline const QString LastRunSetting = QStringLiteral("RetentionLastRun");

// Visits cleared in one transaction: few enough to keep a desk that waits for the lock waiting briefly.
constexpr int BatchVisits = 500;
// The longest period the setting takes: a hundred years.
constexpr int MaximumDays = 36500;

// "1 visit", "2 visits": how messages and the audit trail count visits.
QString visitCount(int visits);

// The days set for the site; 0 when retention is off. Throws DbError.
int keepDays(Database &db);
// Stores the days (0: off), with its audit row. Throws DbError.
void setKeepDays(Database &db, int days, const QString &user);

// The first visit date whose visits keep their details; visits of earlier dates are due.
QDate firstKeptDay(int days, const QDate &today);

// What a run would clear: visits due that still hold personal details or a photo, and how many of
// them have a photo (a stored copy or a file of this desk).
struct Scope
{
    int visits = 0;
    int photos = 0;
};
Scope scope(Database &db, const QDate &firstKept);

// Clears the visits due, a batch a transaction; after each batch goOn hears how many visits are
// cleared so far and answers whether to go on. The last batch's transaction holds the one audit row
// of the run ("retention run", with the count) and removes the expected visits of the days due.
// Gives the number of visits cleared. Throws DbError:
// the batches committed before it stay cleared, and a row of their count is still added when it can be.
int run(Database &db, const QDate &firstKept, const QString &user, const std::function<bool(int cleared)> &goOn,
        int batchVisits = BatchVisits);

// Removes this desk's photo files (Photo/<visit ID>.jpg) of visits before the first kept day that a run
// on another desk cleared; files of visits kept whole stay. Gives the files removed. Throws DbError.
int removeClearedPhotoFiles(Database &db, const QDate &firstKept);

// Claims today's run for this desk: true for the one desk of the site that moves the last-run day to
// today, false when a desk did so already today. Throws DbError.
bool claimDailyRun(Database &db, const QDate &today);

// One visitor: the visits with the same name, address and mobile number as the visit chosen.
struct Visitor
{
    QStringList visits;  // every visit of the visitor, the chosen one included
    int listed = 0;      // of them, visits flagged on the watch list
    bool cleared = false; // the chosen visit holds no name any more: nothing identifies its visitor
    QString name;
    QString phone;
};
// Empty (no visits) when the chosen visit is gone. Throws DbError.
Visitor visitorOf(Database &db, const QString &vid);

enum class Forget { Cleared, OnWatchList, NothingToClear };
// Clears the personal details of every visit of the chosen visit's visitor, and removes the visitor's
// expected visits (those that arrived as these visits, and those of the same name and mobile number
// still expected), with one audit row naming
// the chosen visit and the count; refuses while any of them is on the watch list. cleared gets the
// number of visits cleared. Throws DbError.
Forget forget(Database &db, const QString &vid, const QString &user, int *cleared = nullptr);

} // namespace Retention
