#pragma once

#include "ResultSet.h"

class Database;

// What the defaulter list is searched by.
enum class DefaulterSearch { DepartmentName, VisitorName, VisitorId, EmployeeName };

// The defaulter master's statements on the watch list. Throw DbError with the server's text.
//
// Visits saved at the desk carry no paycode of the employee master, so the employee is joined
// only where there is one; `empname` and `ename` then give the name typed at the desk.
class DefaulterMasterQueries
{
public:
    explicit DefaulterMasterQueries(Database &db) : m_db(db) {}

    // Listed visits, flagged or not, whose searched column begins with the text; newest first, by
    // visit date and the day's counter.
    ResultSet list(DefaulterSearch by, const QString &prefix);

    // The visit with its department name (`department`) and employee name (`empname`).
    ResultSet visit(const QString &vid);

    // A listed visit with its department name (`department`), the flag (`defaulter`), the
    // defaulter remark (`remar`) and the employee name (`ename`).
    ResultSet listedVisit(const QString &vid);

    void insert(const QString &vid, const QString &flag, const QString &remarks);
    void update(const QString &vid, const QString &flag, const QString &remarks);
    void remove(const QString &vid);

private:
    Database &m_db;
};
