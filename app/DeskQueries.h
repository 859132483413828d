#pragma once

#include "ResultSet.h"

class Database;

// The reads of the login and the main window. Throw DbError with the server's text.
class DeskQueries
{
public:
    explicit DeskQueries(Database &db) : m_db(db) {}

    // The user's row with the rights; empty when the user is gone.
    ResultSet user(const QString &name);
    // The organisation's name: the first company's, or an empty text without companies.
    QString organisationName();

    // What a window needs before it opens.
    bool anyEmployee();
    bool anyDepartment();
    bool anyVisit();

private:
    Database &m_db;
};
