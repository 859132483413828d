#pragma once

#include "ResultSet.h"

class Database;

// The company master's statements. Throw DbError with the server's text.
class CompanyQueries
{
public:
    explicit CompanyQueries(Database &db) : m_db(db) {}

    // Companies whose code (or name) begins with the text.
    ResultSet list(bool byCode, const QString &prefix);
    ResultSet find(const QString &code);
    bool exists(const QString &code);
    void insert(const QString &code, const QString &name);
    void rename(const QString &code, const QString &name);

private:
    Database &m_db;
};
