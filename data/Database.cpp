#include "Database.h"

#include "ProgramFolder.h"
#include <QAtomicInt>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QAtomicInt connectionCounter;

const QString kConnectionLost = QStringLiteral("The connection to the database was lost; nothing was stored. "
                                               "The desk connects again at the next command.\n(%1)");
const QString kStillUnreachable = QStringLiteral("The database cannot be reached yet; nothing was stored. "
                                                 "Try again in a moment.\n(%1)");
const QString kFileNotWritable = QStringLiteral("The database file could not be written: the disk may be full or the "
                                                "file read-only. Nothing was stored.\n(%1)");

const QString kNotAFileName = QStringLiteral("The database name \"%1\" is not a file name in the DataBase folder.");

// SQLite's primary result codes for a file that cannot be written (read-only, I/O error, disk full),
// or its own words for them where the driver gives no code (a failed commit).
bool fileNotWritable(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (ok && (code == 8 || code == 10 || code == 13))
        return true;
    const QString text = error.databaseText();
    return text.contains(QLatin1String("disk I/O error")) || text.contains(QLatin1String("database or disk is full"))
           || text.contains(QLatin1String("readonly database"));
}

// Enough for every statement the desk runs; a text that is not among them (a first-rows limit of
// another size) empties the store rather than letting it grow.
constexpr int kMostKeptStatements = 200;

// Reads and writes of rows are kept prepared; a statement that changes the schema or a setting of
// the connection is run once, and makes the kept ones be prepared again.
bool keptPrepared(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed().left(7);
    for (const char *verb : {"select", "insert", "update", "delete", "with"}) {
        if (head.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Moving a cursor changes no table: the kept statements stay.
bool cursorStatement(const QString &sql)
{
    const QStringView head = QStringView(sql).trimmed();
    for (const char *verb : {"declare ", "fetch ", "close "}) {
        if (head.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A statement whose columns are its table's ("select *"): once the table changes, a server refuses
// to run it prepared as it was, and Qt's SQLite driver would read it as the columns it had.
bool columnsFollowTable(const QString &sql)
{
    static const QRegularExpression everyColumn(QStringLiteral("(?<!\\()\\*"));
    return sql.contains(everyColumn);
}

// The embedded database keeps dates as ISO text, so that they sort and compare with
// between on every platform.
QVariant bindable(const QVariant &value, Dialect::Kind kind)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // A null QString would reach the server as NULL; an empty box is an empty text.
        return value.toString().isNull() ? QVariant(QStringLiteral("")) : value;
    case QMetaType::QDate:
        if (kind == Dialect::SQLite && !value.isNull())
            return value.toDate().toString(Qt::ISODate);
        return value;
    case QMetaType::QDateTime:
        if (kind == Dialect::SQLite && !value.isNull())
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value;
    default: return value;
    }
}

// A value of a date column of the embedded database, turned from its ISO text into a date.
QVariant asRead(const QVariant &value, QMetaType::Type dateType)
{
    if (dateType == QMetaType::UnknownType || value.isNull() || value.typeId() != QMetaType::QString)
        return value;
    if (dateType == QMetaType::QDate) {
        const QDate date = ResultSet::toDate(value);
        return date.isValid() ? QVariant(date) : value;
    }
    const QDateTime time = ResultSet::toDateTime(value);
    return time.isValid() ? QVariant(time) : value;
}

} // namespace

QString likePrefix(const QString &typed)
{
    QString escaped;
    escaped.reserve(typed.size() + 1);
    for (const QChar c : typed) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped + QLatin1Char('%');
}

QString describe(const QSqlError &error)
{
    const QString server = error.databaseText().trimmed();
    return server.isEmpty() ? error.driverText().trimmed() : server;
}

QString odbcValue(const QString &value)
{
    const bool plain =
        !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}'));
    if (plain)
        return value;
    QString braced = value;
    braced.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

namespace {

// Takes the value at the start of rest when odbcValue braced it: the value goes to value, rest keeps
// what follows the closing brace. False, and nothing taken, for an unbraced or unclosed value.
bool takeBraced(QString &rest, QString &value)
{
    if (!rest.startsWith(QLatin1Char('{')))
        return false;
    QString taken;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        if (rest.at(i) != QLatin1Char('}')) {
            taken += rest.at(i);
        } else if (i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char('}')) {
            taken += QLatin1Char('}');
            ++i;
        } else {
            value = taken;
            rest = rest.mid(i + 1);
            return true;
        }
    }
    return false;
}

} // namespace

ConnectionTarget ConnectionTarget::fromConnectionString(const QString &connectionString, const QString &dataBaseName)
{
    ConnectionTarget t;
    t.dataBaseName = dataBaseName;
    static const QString dsnKey = QStringLiteral("dsn=");
    static const QString uidKey = QStringLiteral(";uid=");
    static const QString pwdKeys[] = {QStringLiteral(";pwd="), QStringLiteral(";password=")};
    // An unbraced last piece runs to the end, less the ';' that closes the report's form.
    const auto takeLast = [](QString &rest, QString &value) {
        if (takeBraced(rest, value))
            return;
        if (rest.endsWith(QLatin1Char(';')))
            rest.chop(1);
        value = rest;
    };
    QString rest = connectionString;
    if (rest.startsWith(dsnKey, Qt::CaseInsensitive))
        rest = rest.mid(dsnKey.size());
    if (takeBraced(rest, t.dsn)) {
        if (!rest.startsWith(uidKey, Qt::CaseInsensitive))
            return t;
        rest = rest.mid(uidKey.size());
    } else {
        const qsizetype uid = rest.indexOf(uidKey, 0, Qt::CaseInsensitive);
        if (uid < 0) {
            takeLast(rest, t.dsn);
            return t;
        }
        t.dsn = rest.left(uid);
        rest = rest.mid(uid + uidKey.size());
    }
    if (takeBraced(rest, t.userId)) {
        for (const QString &key : pwdKeys) {
            if (rest.startsWith(key, Qt::CaseInsensitive)) {
                rest = rest.mid(key.size());
                takeLast(rest, t.password);
                break;
            }
        }
        return t;
    }
    // The first key found starts the password, whatever the password holds after it.
    qsizetype pwd = -1;
    qsizetype pwdKeySize = 0;
    for (const QString &key : pwdKeys) {
        const qsizetype at = rest.indexOf(key, 0, Qt::CaseInsensitive);
        if (at >= 0 && (pwd < 0 || at < pwd)) {
            pwd = at;
            pwdKeySize = key.size();
        }
    }
    if (pwd < 0) {
        takeLast(rest, t.userId);
        return t;
    }
    t.userId = rest.left(pwd);
    rest = rest.mid(pwd + pwdKeySize);
    takeLast(rest, t.password);
    return t;
}

QString ConnectionTarget::odbcText() const
{
    QString text;
    if (!dsn.isEmpty())
        text = QStringLiteral("DSN=") + odbcValue(dsn);
    if (!extra.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(";")) + extra;
    if (!userId.isEmpty())
        text += QStringLiteral(";UID=") + odbcValue(userId);
    if (!password.isEmpty())
        text += QStringLiteral(";PWD=") + odbcValue(password);
    return text;
}

Database::Database(const QString &name, Dialect dialect) : m_name(name), m_dialect(dialect)
{
}

Database::~Database()
{
    m_prepared.clear();
    m_schemaProbe.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Database::handle() const
{
    return QSqlDatabase::database(m_name, false);
}

std::unique_ptr<Database> Database::openEmbeddedFile(const QString &path, bool create)
{
    if (!create && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("The database file %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    const QString name = QStringLiteral("frontgate-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString text = describe(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(text);
        }
    }
    std::unique_ptr<Database> result(new Database(name, Dialect(Dialect::SQLite)));
    // Several desks may share the file; wait for a writer instead of failing at once.
    result->execute(QStringLiteral("pragma busy_timeout = 5000"));
    return result;
}

std::unique_ptr<Database> Database::open(const ConnectionTarget &target)
{
    if (target.isEmbedded()) {
        if (!embeddedDatabaseNameUsable(target.dataBaseName))
            throw DbError(kNotAFileName.arg(target.dataBaseName));
        auto db = openEmbeddedFile(embeddedDatabasePath(target.dataBaseName), false);
        // Readers never wait for a writer, and a desk killed in the middle of a save leaves the
        // file whole; the mode stays with the file.
        db->query(QStringLiteral("pragma journal_mode = wal"));
        return db;
    }

    const QString name = QStringLiteral("frontgate-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    Dialect dialect(Dialect::SqlServer);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // Qt puts "DSN=" in front of a text unless it names a driver or server itself, and adds user
        // and password unquoted: it gets the whole text, quoted here, and neither of those.
        const QString text = target.odbcText();
        const bool whole = text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive)
                           || text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
        db.setDatabaseName(whole ? text : text.mid(QStringLiteral("DSN=").size()));
        if (!db.open()) {
            const QString text = describe(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(text);
        }
        dialect = detectDialect(db);
    }
    return std::unique_ptr<Database>(new Database(name, dialect));
}

Dialect Database::detectDialect(QSqlDatabase &db)
{
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("select version()")) && probe.next()
        && probe.value(0).toString().contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return Dialect(Dialect::PostgreSQL);
    return Dialect(Dialect::SqlServer);
}

bool Database::connectionLost(const QSqlError &error) const
{
    if (m_dialect.kind() == Dialect::SQLite)
        return false;
    // SQLSTATE class 08 is a connection exception; 57P0x a server shutting down or restarting.
    const QString state = error.nativeErrorCode();
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P0")))
        return true;
    const QString text = error.text();
    for (const char *sign : {"no connection to the server", "server closed the connection", "could not send data",
                             "could not receive data", "terminating connection", "Communication link failure"}) {
        if (text.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return !handle().isOpen();
}

DbError Database::failure(const QSqlError &error)
{
    if (m_dialect.kind() == Dialect::SQLite && fileNotWritable(error))
        return DbError(kFileNotWritable.arg(describe(error)));
    if (!connectionLost(error))
        return DbError(describe(error));
    m_lost = true;
    return DbError(kConnectionLost.arg(describe(error)));
}

void Database::reconnectIfLost()
{
    if (!m_lost)
        return;
    // One attempt per command: the operator decides when to try again.
    forgetPrepared();
    m_schemaProbe.reset();
    QSqlDatabase db = handle();
    db.close();
    if (!db.open())
        throw DbError(kStillUnreachable.arg(describe(db.lastError())));
    m_lost = false;
}

bool Database::schemaChanged()
{
    // Another desk's change of the embedded file's schema makes SQLite prepare a statement again as
    // it runs, but Qt's driver would still read it as the columns it had: its version is read first.
    if (m_dialect.kind() != Dialect::SQLite)
        return false;
    if (!m_schemaProbe) {
        m_schemaProbe = std::make_unique<QSqlQuery>(handle());
        m_schemaProbe->setForwardOnly(true);
        m_schemaProbe->prepare(QStringLiteral("pragma schema_version"));
    }
    const int version = m_schemaProbe->exec() && m_schemaProbe->next() ? m_schemaProbe->value(0).toInt() : -1;
    m_schemaProbe->finish();
    const bool changed = version != m_schemaVersion || version < 0;
    m_schemaVersion = version;
    return changed;
}

void Database::forgetPrepared()
{
    for (const auto &q : std::as_const(m_prepared))
        q->finish();
    m_prepared.clear();
}

std::shared_ptr<QSqlQuery> Database::run(const QString &sql, const QVariantList &values, bool *kept)
{
    reconnectIfLost();
    // The embedded file's schema version is read before a kept statement runs outside a
    // transaction, so that another desk's change of it is noticed; inside one, that read would
    // begin the transaction as a reader, which SQLite may then refuse to let write. There, and on a
    // server, a statement whose columns are its table's is prepared each time.
    const bool keep = keptPrepared(sql)
                      && !(columnsFollowTable(sql) && (m_dialect.kind() != Dialect::SQLite || m_inTransaction));
    std::shared_ptr<QSqlQuery> q = keep ? m_prepared.value(sql) : nullptr;
    if (q && !m_inTransaction && schemaChanged()) {
        forgetPrepared();
        q = nullptr;
    }
    if (kept)
        *kept = q != nullptr;
    if (!q) {
        if (!keptPrepared(sql) && !cursorStatement(sql))
            forgetPrepared();
        q = std::make_shared<QSqlQuery>(handle());
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            throw failure(q->lastError());
        ++m_statementsPrepared;
        if (keep) {
            if (m_prepared.size() >= kMostKeptStatements)
                forgetPrepared();
            if (m_prepared.isEmpty() && !m_inTransaction)
                schemaChanged(); // the version the kept statements are prepared for
            m_prepared.insert(sql, q);
        }
    }
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, bindable(values.at(i), m_dialect.kind()));
    if (!q->exec()) {
        // Prepared anew next time: the failure may be the kept statement's own (a table changed).
        const QSqlError error = q->lastError();
        q->finish();
        m_prepared.remove(sql);
        throw failure(error);
    }
    return q;
}

ResultSet Database::query(const QString &sql, const QVariantList &values, int maxRows)
{
    // The server sends only the rows asked for: an ODBC driver otherwise reads the whole result.
    const QString statement = maxRows > 0 ? m_dialect.firstRows(sql, maxRows) : sql;
    std::shared_ptr<QSqlQuery> q;
    bool kept = false;
    try {
        q = run(statement, values, &kept);
    } catch (const DbError &lost) {
        // A desk left idle while the server restarted finds its connection gone at the first
        // command; a kept statement may have been prepared before another desk changed its table.
        // A read outside a transaction changes nothing, so it runs again, on a new connection or
        // prepared anew.
        if (!(m_lost || kept) || m_inTransaction)
            throw;
        try {
            q = run(statement, values);
        } catch (const DbError &) {
            throw lost;
        }
    }
    ResultSet rows = readRows(*q, maxRows);
    const QSqlError error = q->lastError();
    // A read left open would hold the embedded file's snapshot and a server's cursor.
    q->finish();
    if (error.isValid())
        throw failure(error);
    return rows;
}

ResultSet Database::readRows(QSqlQuery &q, int maxRows) const
{
    const QSqlRecord record = q.record();
    QStringList columns;
    // The embedded database hands dates back as the ISO text they are kept in; every other
    // server as dates. Callers see dates from all of them.
    QList<QMetaType::Type> dateTypes;
    for (int i = 0; i < record.count(); ++i) {
        columns << record.fieldName(i);
        dateTypes << (m_dialect.kind() == Dialect::SQLite ? Dialect::dateTypeOfColumn(record.fieldName(i))
                                                          : QMetaType::UnknownType);
    }
    QVector<QVector<QVariant>> rows;
    while ((maxRows <= 0 || rows.size() < maxRows) && q.next()) {
        QVector<QVariant> row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << asRead(q.value(i), dateTypes.at(i));
        rows << row;
    }
    return ResultSet(columns, rows);
}

int Database::queryInBatches(const QString &sql, const QVariantList &values, int batchRows,
                             const std::function<void(const ResultSet &)> &eachBatch)
{
    // psqlODBC reads a whole result into the client before handing over its first row: inside a
    // transaction a cursor makes PostgreSQL send it a batch at a time.
    const bool cursor = m_dialect.kind() == Dialect::PostgreSQL && m_inTransaction;
    if (cursor) {
        execute(QStringLiteral("declare frontgate_batches no scroll cursor for ") + sql, values);
        const QString fetch = QStringLiteral("fetch forward %1 from frontgate_batches").arg(batchRows);
        int read = 0;
        for (;;) {
            const ResultSet batch = query(fetch);
            if (batch.recordCount() > 0) {
                read += batch.recordCount();
                eachBatch(batch);
            }
            if (batch.recordCount() < batchRows)
                break;
        }
        execute(QStringLiteral("close frontgate_batches"));
        return read;
    }
    const std::shared_ptr<QSqlQuery> q = run(sql, values);
    int read = 0;
    try {
        for (;;) {
            const ResultSet batch = readRows(*q, batchRows);
            if (q->lastError().isValid())
                throw failure(q->lastError());
            if (batch.recordCount() == 0)
                break;
            read += batch.recordCount();
            eachBatch(batch);
            if (batch.recordCount() < batchRows)
                break;
        }
    } catch (...) {
        q->finish();
        throw;
    }
    q->finish();
    return read;
}

int Database::execute(const QString &sql, const QVariantList &values)
{
    const std::shared_ptr<QSqlQuery> q = run(sql, values);
    const int touched = q->numRowsAffected();
    q->finish();
    return touched;
}

void Database::emptyTable(const QString &table)
{
    execute(m_dialect.emptyTable(table));
}

void Database::beginTransaction()
{
    reconnectIfLost();
    QSqlDatabase db = handle();
    if (!db.transaction())
        throw failure(db.lastError());
    m_inTransaction = true;
}

void Database::commit()
{
    m_inTransaction = false;
    QSqlDatabase db = handle();
    if (!db.commit()) {
        const DbError error = failure(db.lastError());
        if (m_lost)
            throw CommitOutcomeUnknown(error.description());
        throw error;
    }
}

void Database::rollback()
{
    m_inTransaction = false;
    handle().rollback();
}

Transaction::Transaction(Database &db) : m_db(db)
{
    m_db.beginTransaction();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

void Transaction::commit()
{
    m_db.commit();
    m_done = true;
}
