#pragma once

#include <QMetaType>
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

    // The type a column of the schema reads back as when it holds a date (QDate) or a date and time
    // (QDateTime); UnknownType for every other name. The embedded database stores both as text.
    static QMetaType::Type dateTypeOfColumn(const QString &column);

    // What a statement copies into the counter of visitortemp where it has none: an empty text
    // where the server turns it into a number, null where it refuses it.
    QString emptyCounter() const;

    // The select statement limited to its first rows, so that the server sends no more than a list
    // shows ("limit", or "top" on SQL Server).
    QString firstRows(const QString &select, int rows) const;
    // The rows of an ordered select from the given one (0 the first) on, no more than rows of them.
    QString rowsFrom(const QString &select, int first, int rows) const;

    // The condition that a column begins with the value bound to its one parameter (likePrefix()),
    // in the form the server's look-up index serves: PostgreSQL has no index for "like" on citext,
    // so it compares lower-case texts there.
    QString startsWith(const QString &column) const;

    // How many first letters of a column the prefix indexes keep (PrefixColumns), each index followed by
    // the visit's date and counter, so that the visits beginning with a few letters come newest first
    // straight from an index, without reading and sorting every match.
    static constexpr int PrefixLetters = 4;
    static const QStringList PrefixColumns;
    // The condition that the column's first letters (at most PrefixLetters, as many as the typed text
    // has) equal those of the text bound to its one parameter (the typed text itself, not likePrefix()):
    // what lets a prefix index serve a search. Empty where the server has no such index.
    QString samePrefixLetters(const QString &column, int letters) const;
    // startsWith() as a mere filter beside samePrefixLetters(): written so that no index of the column
    // can serve it, since a planner that knows how many rows a first letter has would otherwise read
    // every match through the column's own index and sort them.
    QString startsWithFilter(const QString &column) const;
    // The number of letters to give samePrefixLetters() for a typed text.
    static int prefixLettersOf(const QString &typed);

    // The look-up indexes, each created only where it is missing: run at each login, so that an
    // older database gains them too.
    QStringList indexStatements() const;
    // Removes the look-up indexes (those indexStatements() makes), for a bulk load that builds
    // them again afterwards.
    QStringList dropIndexStatements() const;

    // Empties a scratch table.
    QString emptyTable(const QString &table) const;

    // Schema upgrade run at each login: the statements, in order, and the fragments of the
    // server's messages that mean a step was already done.
    QStringList upgradeStatements() const;
    QStringList alreadyDoneFragments() const;
    // Whether the server's refusal of an upgrade step means the step was done before.
    bool alreadyDone(const QString &serverText) const;

    // The tables for fingerprint and card devices that an attached database gets, run on that
    // database itself so that its name is never part of a statement; and whether a refusal means
    // the table or column is there already.
    QStringList deviceTableStatements() const;
    bool deviceTableAlreadyDone(const QString &serverText) const;

    // Attaches a database file on SQL Server; binds the database name, then the file's path.
    static QString attachDatabaseStatement();

    // Connection texts of SQL Server's own driver, without a data source: the server's master
    // database for the database check, and a named database (braced, so any name is safe).
    static QString sqlServerMasterConnection(const QString &server, const QString &userId, const QString &password);
    static QString sqlServerDatabaseConnection(const QString &server, const QString &userId, const QString &password,
                                               const QString &database);

    // A statement taking one bound value, the database name, that returns a row when the
    // database exists on the server. Empty for the embedded database (a file check instead).
    QString databaseExistsQuery() const;

private:
    Kind m_kind;
};
