#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class Database;

// A visitor a host announced: who comes, when, to meet whom. vid is the visit stored when the
// visitor arrived; empty while the visitor is still expected.
struct ExpectedVisit
{
    // The longest text of each field: what tblExpectedVisit and the visit it becomes both keep.
    static constexpr int NameLength = 25;
    static constexpr int CompanyLength = 100;
    static constexpr int MobileLength = 15;
    static constexpr int EmployeeLength = 25;
    static constexpr int DepartmentLength = 30;
    static constexpr int NoteLength = 150;

    QString code; // printed as the invitation's barcode
    QDate date;
    QString time; // "HH:mm", or empty when no time was given
    QString name;
    QString company;
    QString mobile;
    QString employee;
    QString department; // the department's name
    QString purpose;    // one of the entry window's purposes
    QString note;
    QString vid;

    bool arrived() const { return !vid.isEmpty(); }
    // Expected at a time of day that has passed, and not here yet.
    bool late(const QDateTime &now) const;
};

// Thrown while a visit is being stored for an expected visitor whom another desk has checked in first:
// the visit's transaction is undone. vid is the visit the other desk stored.
struct ExpectedAlreadyArrived
{
    QString vid;
};

// The statements of the expected visitors. Throw DbError with the server's text.
class ExpectedQueries
{
public:
    explicit ExpectedQueries(Database &db) : m_db(db) {}

    // An invitation's code: "EV" and eight letters or digits that cannot be mistaken for one another.
    static QString newCode();
    // Whether a typed or scanned text has the form of a code (capitals or not).
    static bool looksLikeCode(const QString &text);

    // The day's expected visitors, arrived or not, by time (those without a time last), then name.
    QList<ExpectedVisit> onDate(const QDate &day);
    // The day's visitors not arrived yet, by time.
    QList<ExpectedVisit> notArrivedOn(const QDate &day);
    int notArrivedCountOn(const QDate &day);
    // The day's visitors not arrived yet whose name or mobile number begins with the typed text.
    QList<ExpectedVisit> arrivingStartingWith(const QDate &day, const QString &typed, int maxRows);
    std::optional<ExpectedVisit> byCode(const QString &code);

    // Stores a new expected visit under a new code, which it is given.
    void add(ExpectedVisit &visit);
    enum class Change { Done, Arrived, Gone };
    // Changes or deletes an expected visit, never one that has arrived meanwhile.
    Change update(const ExpectedVisit &visit);
    Change remove(const QString &code);
    // Stores them all, each under a new code, in one transaction: all of them or none.
    void addAll(QList<ExpectedVisit> &visits);

    // Links the expected visit to the visit stored for it, inside the visit's transaction. Throws
    // ExpectedAlreadyArrived when another desk linked it first: one expected visit, one arrival.
    void linkArrival(const QString &code, const QString &vid);

    // What an import checks its rows against. Keys are lower-case names.
    QMap<QString, QString> departmentNames();
    QMultiMap<QString, QString> employeeDepartments(); // employee -> department name
    // The day's visitors as "name|mobile" keys (lower case), to find one announced twice.
    QStringList keysOn(const QDate &day);
    static QString keyOf(const QString &name, const QString &mobile);

private:
    QList<ExpectedVisit> read(const QString &conditionAndOrder, const QVariantList &values, int maxRows = 0);

    Database &m_db;
};
