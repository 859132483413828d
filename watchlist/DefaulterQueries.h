#pragma once

#include "ResultSet.h"

class Database;

// The watch-list statements of the visitor desk. Throw DbError with the server's text.
class DefaulterQueries
{
public:
    explicit DefaulterQueries(Database &db) : m_db(db) {}

    // Every visit flagged "Y" on the watch list under this visitor name, with the visit's name,
    // address, phone, date and the name of the employee visited: `empname` from the employee
    // master, `EmployeeName` as typed at the desk.
    ResultSet recordsNamed(const QString &name);

    // Whether the visit is on the watch list, whatever its flag.
    bool isListed(const QString &vid);

    // The visits flagged "Y" that carry this visitor name or share a key with the name, mobile number or
    // ID number typed (WatchKeys), with the columns of recordsNamed().
    ResultSet recordsMatching(const QString &name, const QString &phone, const QString &idNumber);

private:
    Database &m_db;
};
