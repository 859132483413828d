#pragma once

#include "ResultSet.h"

class Database;

// A department as the master stores it.
struct Department
{
    QString code;
    QString name;
    QString email;
    QString sendMail; // "Y" or "N"
};

// The department master's statements. Throw DbError with the server's text.
class DepartmentQueries
{
public:
    explicit DepartmentQueries(Database &db) : m_db(db) {}

    // Departments whose code (or name) begins with the text.
    ResultSet list(bool byCode, const QString &prefix);
    ResultSet find(const QString &code);
    bool exists(const QString &code);
    bool hasEmployees(const QString &code);
    void insert(const Department &department);
    void update(const Department &department);
    void remove(const QString &code);

private:
    Database &m_db;
};
