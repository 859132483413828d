#pragma once

#include <QStringList>

class Database;

// The visitor type list's statements. Throw DbError with the server's text.
class VisitorTypeQueries
{
public:
    explicit VisitorTypeQueries(Database &db) : m_db(db) {}

    QStringList all();
    void add(const QString &type);
    void remove(const QString &type);

private:
    Database &m_db;
};
