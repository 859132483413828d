#pragma once

#include <QString>
#include <QStringList>

// What is not portable between the servers the desk can work on.
class Dialect
{
public:
    enum Kind { SQLite, PostgreSQL, SqlServer };

    explicit Dialect(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString name() const;

    // Statements that create the nine base tables with their keys and look-up indexes.
    QStringList createBaseTables() const;

    // Empties a scratch table.
    QString emptyTable(const QString &table) const;

    // Schema upgrade run at each login: the statements, in order, and the fragments of the
    // server's messages that mean a step was already done.
    QStringList upgradeStatements() const;
    QStringList alreadyDoneFragments() const;

    // A statement taking one bound value, the database name, that returns a row when the
    // database exists on the server. Empty for the embedded database (a file check instead).
    QString databaseExistsQuery() const;

private:
    Kind m_kind;
};
