#pragma once

#include "ResultSet.h"

class Database;

// The visitor search's statements: visits whose visitor name or mobile number begins with the
// typed text, newest first: by visit date, then the day's counter. Throw DbError with the server's text.
class VisitorSearchQueries
{
public:
    // The search runs on every keystroke: it fetches a screenful, and the list fetches the next one
    // when the operator scrolls to its end, so every visit stays within reach.
    static constexpr int PageRows = 50;

    explicit VisitorSearchQueries(Database &db) : m_db(db) {}

    // The visits from the first-th (0 the newest) on, at most PageRows of them.
    ResultSet byVisitorName(const QString &typed, int first = 0);
    ResultSet byMobileNo(const QString &typed, int first = 0);

    // The statement a search by the column ("vname" or "phoneno") runs for the typed text, and the
    // values it binds, for a look at the server's plan.
    QString statement(const QString &column, const QString &typed, int first, QVariantList &values) const;

private:
    ResultSet found(const QString &column, const QString &typed, int first);

    Database &m_db;
};
