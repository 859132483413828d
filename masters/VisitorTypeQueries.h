#pragma once

#include <QHash>
#include <QStringList>

class Database;

// The visitor type list's statements. Throw DbError with the server's text.
class VisitorTypeQueries
{
public:
    explicit VisitorTypeQueries(Database &db) : m_db(db) {}

    QStringList all();
    // The types that carry a validity of their own: hours from the in time.
    QHash<QString, int> validHours();
    // hours 0: a pass of the type is valid to the end of the visit's day.
    void add(const QString &type, int hours = 0);
    void remove(const QString &type);

private:
    Database &m_db;
};
