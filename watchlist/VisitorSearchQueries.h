#pragma once

#include "ResultSet.h"

class Database;

// The visitor search's statements: visits whose visitor name or mobile number begins with the
// typed text, newest first: by visit date, then the day's counter. Throw DbError with the server's text.
class VisitorSearchQueries
{
public:
    // The search runs on every keystroke and lists what the typing finds so far; the operator
    // narrows a long list by typing more, so no more rows than this are fetched.
    static constexpr int MaxRows = 500;

    explicit VisitorSearchQueries(Database &db) : m_db(db) {}

    ResultSet byVisitorName(const QString &typed);
    ResultSet byMobileNo(const QString &typed);

private:
    Database &m_db;
};
