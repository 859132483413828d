#pragma once

#include "ResultSet.h"

#include <optional>

class Database;

// An employee as the master stores it.
struct Employee
{
    QString active; // "Y" or "N"
    QString paycode;
    QString name;
    QString departmentCode;
    QString designation = {};
    QString floor = {};
    QString telephone = {};
    QString extension = {};
    QString email = {};
};

// The employee master's statements, the department look-ups among them. Throw DbError with the
// server's text.
class EmployeeQueries
{
public:
    explicit EmployeeQueries(Database &db) : m_db(db) {}

    // Employees whose name (or paycode) begins with the text.
    ResultSet list(bool byName, const QString &prefix);
    ResultSet find(const QString &paycode);
    // Employees that hold the paycode or the name already.
    ResultSet withPaycodeOrName(const QString &paycode, const QString &name);
    bool hasVisits(const QString &paycode);
    void insert(const Employee &employee);
    void update(const Employee &employee);
    void remove(const QString &paycode);

    // Departments whose name begins with the text, for the suggestions under the box.
    ResultSet departmentsStartingWith(const QString &prefix);
    std::optional<QString> departmentName(const QString &code);
    std::optional<QString> departmentCode(const QString &name);

private:
    Database &m_db;
};
