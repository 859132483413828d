#pragma once

#include "DbError.h"
#include "Dialect.h"
#include "ResultSet.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <functional>
#include <memory>

// A value as an ODBC connection text holds it: unchanged when nothing in it is ODBC syntax, otherwise
// in braces with each closing brace doubled, so that no value ends early or adds a keyword of its own.
// (The PostgreSQL driver keeps braces around a user name, so values are braced only when they must be.)
QString odbcValue(const QString &value);

// Where a connection goes: the pieces of "dsn=…;uid=…;password=…" (or "dsn=…;Uid=…;pwd=…;") plus
// the database name that selects the embedded file when the data source and extra are empty.
struct ConnectionTarget
{
    QString dsn;
    QString userId;
    QString password;
    QString dataBaseName;
    // Keywords of the program's own making, their values quoted with odbcValue: after the data source
    // ("Server=…;Port=…"), or, without one, the whole text that names a driver and server.
    QString extra = {};

    bool isEmbedded() const { return dsn.isEmpty() && extra.isEmpty(); }

    // Splits a connection string of the form "dsn=D;uid=U;password=P" or "dsn=D;Uid=U;pwd=P;", keys
    // in any capitals. A value in braces is read as odbcValue writes it; an unbraced password runs to
    // the end, or to a final ';', so it may itself hold ';'.
    static ConnectionTarget fromConnectionString(const QString &connectionString, const QString &dataBaseName);

    // The text the ODBC driver manager receives, every value quoted with odbcValue.
    QString odbcText() const;
};

// One open connection. Every statement takes its values as bound parameters; SQL text is
// always fixed text of the program.
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens the embedded database file when target.dsn is empty, otherwise the ODBC data
    // source. Throws DbError with the driver's description.
    static std::unique_ptr<Database> open(const ConnectionTarget &target);

    // Opens (creating when missing) an embedded database file.
    static std::unique_ptr<Database> openEmbeddedFile(const QString &path, bool create);

    const Dialect &dialect() const { return m_dialect; }
    QString connectionName() const { return m_name; }
    QSqlDatabase handle() const;

    // Runs a query and fetches every row, or the first maxRows rows when maxRows is above 0 (a list
    // that shows what the operator's typing finds needs no more); the statement is then limited to
    // those rows, so it must be a select that can take a limit at its end. Throws DbError.
    ResultSet query(const QString &sql, const QVariantList &values = {}, int maxRows = 0);

    // Runs a query and hands its rows over a batch at a time, each a ResultSet of at most batchRows
    // rows, so that a long result is never held whole; gives the number of rows read. Throws DbError.
    int queryInBatches(const QString &sql, const QVariantList &values, int batchRows,
                       const std::function<void(const ResultSet &)> &eachBatch);

    // Runs a statement that returns no rows; gives the number of rows it touched. Throws DbError.
    int execute(const QString &sql, const QVariantList &values = {});

    // Empties a scratch table in the dialect's way.
    void emptyTable(const QString &table);

    void beginTransaction();
    void commit();
    void rollback();

    // How many statements this connection has had the server prepare: a statement the desk runs
    // again is kept prepared and only bound and run, one round trip to a server instead of four.
    int statementsPrepared() const { return m_statementsPrepared; }

private:
    Database(const QString &name, Dialect dialect);
    static Dialect detectDialect(QSqlDatabase &db);
    // A server that went away: the failure says so, and the next statement connects again first.
    bool connectionLost(const QSqlError &error) const;
    DbError failure(const QSqlError &error);
    void reconnectIfLost();

    // Prepares (or takes the kept statement), binds and runs a statement; tells whether the
    // statement was a kept one. The caller finishes the query once its rows are read. Throws DbError.
    std::shared_ptr<QSqlQuery> run(const QString &sql, const QVariantList &values, bool *kept = nullptr);
    void forgetPrepared();
    // The next rows of a query that has run, at most maxRows of them when above 0.
    ResultSet readRows(QSqlQuery &q, int maxRows) const;
    bool schemaChanged();

    QString m_name;
    Dialect m_dialect;
    bool m_lost = false;
    bool m_inTransaction = false;
    // Statements of the program kept prepared on this connection, by their text; a new connection
    // starts without them.
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    int m_statementsPrepared = 0;
    std::unique_ptr<QSqlQuery> m_schemaProbe;
    int m_schemaVersion = -1;
};

// Rolls the transaction back unless commit() was reached, so a failing step leaves nothing
// half-written.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// The value to bind to "like ? escape '\'" for the texts that begin with what was typed: a typed
// %, _ or \ stands for itself, never for a wildcard.
QString likePrefix(const QString &typed);

// Text of a QSqlError as the operator should see it: the server's or driver's message.
QString describe(const class QSqlError &error);
