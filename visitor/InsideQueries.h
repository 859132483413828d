#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class Database;

// A visit without an out time, as the inside list and the roll-call show it.
struct InsideVisit
{
    QString vid;
    QDate date;
    QString name;
    QString company;
    QString employee;   // whom the visitor meets
    QString department; // that person's department; empty when the department is gone
    QDateTime inTime;
    QDateTime validUntil; // null: no limit
    QString visitorType;
    QString accessCard;

    bool overstaying(const QDateTime &now) const { return validUntil.isValid() && validUntil < now; }
};

// The figures the main window shows.
struct DeskCounts
{
    int visitsToday = 0;
    int insideNow = 0;
    int overstaying = 0;
    int expected = 0; // today's expected visitors not arrived yet
};

// The statements of the inside list. Throw DbError with the server's text.
class InsideQueries
{
public:
    // The earlier days' visits left without an out time are listed up to this many, latest first.
    static constexpr int NotCheckedOutRows = 1000;

    explicit InsideQueries(Database &db) : m_db(db) {}

    // Visits of today (and of any later date a desk's clock gave) without an out time, by in time.
    QList<InsideVisit> insideSince(const QDate &today);
    // Visits of earlier days still without an out time, latest first.
    QList<InsideVisit> notCheckedOutBefore(const QDate &today);
    int notCheckedOutCountBefore(const QDate &today);

    int visitsOn(const QDate &day);
    DeskCounts counts(const QDate &today, const QDateTime &now);

    // What a visitor ID names: nothing, a visit inside, or a visit checked out at outTime.
    struct Found
    {
        bool exists = false;
        QString vid; // as stored
        QDateTime outTime;
    };
    Found find(const QString &vid);

    enum class CheckOut { Stored, Gone, AlreadyOut, BeforeIn, OnWatchList };
    struct CheckOutResult
    {
        CheckOut outcome;
        QDateTime inTime; // as stored when the out time was checked against it
    };
    // Records the out time of a visit still inside, in one transaction: never over an out time
    // another desk stored meanwhile, never before the in time, never for a visit on the watch list.
    CheckOutResult checkOut(const QString &vid, const QDateTime &outTime);

private:
    QList<InsideVisit> visits(const QString &conditionAndOrder, const QVariantList &values, int maxRows = 0);

    Database &m_db;
};
