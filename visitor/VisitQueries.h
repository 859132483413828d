#pragma once

#include "ResultSet.h"
#include "VisitPhotos.h"

#include <QDate>
#include <QDateTime>
#include <functional>
#include <optional>

class Database;

// A visit as a save stores it in tblvisitormaster.
struct VisitRow
{
    QString vid;
    QDate date;
    int counter = 0;
    QString departmentCode;
    QString paycode;
    QString name;
    QString address;
    QString phone;
    QString extension;
    QString floor;
    QDateTime inTime;
    QDateTime outTime; // null: still inside
    QString purpose;
    QString remarks;
    QString companyName;
    QString material;
    QString visitorType;
    QString accessCard;
    QDateTime expiry;
    QString employeeName;
    QString idType;
    QString idNo;

    // Where the shared image folder keeps the visitor's photo, as the visit row records it.
    QString path() const { return VisitPhotos::storedPath(vid); }
};

// The row of visitortemp that the visitor pass shows.
struct PassRow
{
    QString vid;
    QDate date;
    int counter = 0;
    QString department; // the department's name
    QString employee;   // trimmed, for empname
    QString employeeCode;
    QString name;
    QString address;
    QString phone;
    QString extension;
    QString floor;
    QDateTime inTime;
    QDateTime outTime;
    QString purpose;
    QString remarks;
    QString path;
    QString visitorType;
    QString accessCard;
    QString material;
    QDateTime expiry;
    QString employeeName; // as typed
    QString companyName;
    QString idType;
    QString idNo;
};

// The statements of the visitor entry window. Throw DbError with the server's text.
class VisitQueries
{
public:
    // Lists that follow the operator's typing show this many rows at most (a few screens of the list);
    // typing more narrows them. Every row more is time on every keystroke.
    static constexpr int LookupRows = 50;

    explicit VisitQueries(Database &db) : m_db(db) {}
    Database &database() { return m_db; }

    // The highest counter stored for a visit date; nothing when no visit has that date.
    std::optional<int> highestCounter(const QDate &date);
    bool idTaken(const QString &vid);
    // Whether the visit stored under the visit's ID is this very visit: the same day, counter, in
    // time and typed values. A save whose commit went unanswered finds its own row this way.
    bool holds(const VisitRow &visit);

    ResultSet departmentsStartingWith(const QString &prefix);
    ResultSet returningVisitorsStartingWith(const QString &prefix);
    // The visits of the day still inside (no out time): vid, intime, phoneno, IDNO and the desk that stored
    // them (column Desk, from the photo's row; null where unknown), earliest first.
    ResultSet insideOn(const QDate &day);
    // Employees of the master whose names begin with the prefix, in a department whose name begins
    // with the department typed (every department when none is): columns EmpName, departmentname.
    ResultSet employeesStartingWith(const QString &prefix, const QString &department);
    // What a returning visitor's latest visit, by name, address and mobile number as the name look-up
    // lists them, brings along: columns CompanyName, EmployeeName and departmentname (null when its
    // department is gone from the master). Empty when there is no such visit.
    ResultSet latestVisitOf(const QVariant &name, const QVariant &address, const QVariant &phone);
    QStringList visitorTypes();
    // The hours a pass of the visitor type is valid from the in time; 0 when the type sets none.
    int validHoursOf(const QString &visitorType);

    // The stored visit with its department's name (column "department"); empty when the visit or
    // its department is gone.
    ResultSet visit(const QString &vid);

    bool departmentExists(const QString &name);
    std::optional<QString> departmentCode(const QString &name);
    // The department's code and the paycode of an employee of that name, in any department.
    std::optional<std::pair<QString, QString>> departmentAndEmployee(const QString &department,
                                                                     const QString &employee);

    // Stores a new visit and its pass row, both or neither. whileHeld runs once both are written and
    // before they are committed, while no other desk can store the same ID; what it throws undoes both.
    void storeNewVisit(const VisitRow &visit, const PassRow &pass, const std::function<void()> &whileHeld = {});
    // Updates a stored visit (never its ID, date or counter), and its pass row when given, all or
    // nothing. Without a department code the visit keeps its department and employee code. whileHeld
    // runs before the commit; what it throws undoes the update.
    void updateVisit(const VisitRow &visit, const std::optional<PassRow> &pass,
                     const std::function<void()> &whileHeld = {});

    enum class OutTime { Stored, OnWatchList };
    // Records (or replaces) the out time of a visit, never of one on the watch list; the check and
    // the update are one transaction, since another desk may list the visit meanwhile.
    OutTime recordOutTime(const QString &vid, const QDateTime &outTime);

    // Replaces the pass of the visitor pass: its row and its photo, both or neither.
    void writePass(const PassRow &pass, const QByteArray &photo);

private:
    void replacePassRow(const PassRow &pass);

    Database &m_db;
};
