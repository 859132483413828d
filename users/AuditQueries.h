#pragma once

#include "ResultSet.h"

#include <QDate>

class Database;

// What the audit window lists: the rows of a period, newest first, of one user or all, and those whose
// action, subject or desk hold a text.
struct AuditFilter
{
    QDate from;
    QDate to;
    QString user; // empty: every user
    QString text; // empty: every row
};

// The audit window's statements and its CSV file. Throw DbError with the server's text.
class AuditQueries
{
public:
    explicit AuditQueries(Database &db) : m_db(db) {}

    // Columns AuditTime, UserName, Desk, Action, Subject.
    ResultSet rows(const AuditFilter &filter);
    // The users named in the audit trail, in order.
    QStringList users();

    // The rows as a CSV file: UTF-8, a header row, each value in quotes where it holds a comma, quote
    // or line break, and a value that a spreadsheet would take for a formula made plain text.
    static QByteArray csv(const ResultSet &rows);

private:
    Database &m_db;
};
