/*
 * Sets up and tears down the world each test case runs in: a temporary program folder, a fresh
 * database on SQLite or on the throwaway PostgreSQL server, the global AppState pointing at it,
 * and the scripted operator in place of message boxes. The static helpers build QtTest data tables
 * with one row per available backend, and PostgreSQL joins that list only when its data source is
 * named in the environment. FullDisk lowers the process's file size limit so that writes fail as
 * they would on a full disk, and puts the limit and the signal handler back when it goes. db()
 * dereferences the connection that the constructor opens, so it is usable only while a TestDesk
 * lives.
 */
#include "TestDesk.h"

#include "ProgramFolder.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <sys/resource.h>

// Only the soft limit is lowered and the hard limit stays as it is, so the destructor can raise
// the soft limit back without privileges.
FullDisk::FullDisk(unsigned long bytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("cannot read the file size limit");
    // Saved before anything changes, so the destructor restores whatever limit the process had,
    // unlimited included.
    m_savedLimit = limit.rlim_cur;
    // Ignored before the limit drops. The default action of SIGXFSZ ends the process, so without
    // this the first write past the limit would kill the whole test run instead of failing with an
    // error.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("cannot set the file size limit");
}

// The limit is put back before the handler, so no write can run into the small limit once SIGXFSZ
// has its old disposition again. The limits are read again first so that the hard limit passes
// through unchanged.
FullDisk::~FullDisk()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_savedLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_savedHandler);
}

// An unset variable gives an empty text, and backends() and the data functions read that as no
// PostgreSQL.
QString TestDesk::postgresDsn()
{
    return qEnvironmentVariable("FRONTGATE_TEST_PG_DSN");
}

// Runs the program named by FRONTGATE_TEST_PG_SERVER with how as its only argument and waits up to
// 60 seconds. The result is true only for a normal exit with code 0. Without that variable nothing
// runs and the result is false, so a caller's QVERIFY fails.
bool TestDesk::switchPostgres(const QString &how)
{
    const QString server = qEnvironmentVariable("FRONTGATE_TEST_PG_SERVER");
    if (server.isEmpty())
        return false;
    QProcess run;
    run.start(server, {how});
    return run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

// SQLite always comes first and PostgreSQL is added after it. With FRONTGATE_TEST_PG_REQUIRED set
// to 1 and no data source, the run stops with qFatal rather than quietly testing SQLite alone.
QStringList TestDesk::backends()
{
    QStringList result{QStringLiteral("sqlite")};
    if (!postgresDsn().isEmpty())
        result << QStringLiteral("postgres");
    else if (qEnvironmentVariable("FRONTGATE_TEST_PG_REQUIRED") == QLatin1String("1"))
        qFatal("FRONTGATE_TEST_PG_REQUIRED is set but no PostgreSQL data source was given");
    return result;
}

void TestDesk::addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

// For example, with a data source set this gives two rows, "sqlite" and "postgres", and each row's
// backend column holds its own name.
void TestDesk::addBackendRows()
{
    addBackendColumn();
    for (const QString &b : backends())
        QTest::newRow(qPrintable(b)) << b;
}

// Backend "postgres" with caseName "emoji" gives the row "postgres: emoji". Only the backend
// column is filled, so the caller streams the other columns onto the returned row.
QTestData &TestDesk::newBackendRow(const QString &backend, const char *caseName)
{
    return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QString::fromUtf8(caseName))) << backend;
}

// The order matters. FRONTGATE_HOME and its folders exist before the connection opens. AppState is
// reset and the scripted operator installed before OpenConnection, so a failure's text lands in
// m_operator. Tables are created only once a connection exists.
TestDesk::TestDesk(const QString &backend, bool seedDemo)
{
    // Points the program at this case's temporary folder; the folder and everything in it go when
    // m_home is destroyed.
    qputenv("FRONTGATE_HOME", m_home.path().toLocal8Bit());
    QDir home(m_home.path());
    for (const char *folder : {"DataBase", "Photo", "Report"})
        home.mkpath(QString::fromLatin1(folder));

    // Drops whatever a previous case left in the global state, its connection included.
    appState() = AppState();
    setOperator(&m_operator);
    AppState &s = appState();
    // Any backend name other than "postgres" takes the embedded branch.
    m_postgres = backend == QLatin1String("postgres");
    if (m_postgres) {
        s.DsnName = postgresDsn();
        s.UserId = qEnvironmentVariable("FRONTGATE_TEST_PG_UID");
        s.DbPassword = qEnvironmentVariable("FRONTGATE_TEST_PG_PWD");
        s.DataBaseName = qEnvironmentVariable("FRONTGATE_TEST_PG_DATABASE");
        if (!OpenConnection())
            qFatal("cannot reach the test PostgreSQL: %s", qPrintable(m_operator.lastText()));
        // Every case starts from empty tables.
        db().execute(QStringLiteral("drop schema if exists public cascade"));
        // Dropping the schema with cascade removes every table, so the empty schema gives the same
        // start as a new embedded file.
        db().execute(QStringLiteral("create schema public"));
    } else {
        // A fixed name is enough because the file sits under this desk's own DataBase folder,
        // where missingEmbeddedFileIsNotCreated looks, so cases never share it.
        s.DataBaseName = QStringLiteral("FrontgateTest");
        Database::openEmbeddedFile(embeddedDatabasePath(s.DataBaseName), true); // an empty file
        if (!OpenConnection())
            qFatal("cannot open the embedded test database: %s", qPrintable(m_operator.lastText()));
    }
    // The demo rows are optional. Tests that seed them rely on their counts, such as four
    // departments and four visitor types.
    Schema::createBaseTables(db());
    if (seedDemo)
        Schema::seedDemo(db());
    // Cleared after opening, because OpenConnection fills CompName
    // (openConnectionReplacesConnection checks this) and any setup messages should not count in a
    // test.
    s.CompName.clear();
    m_operator.clear();
}

// Clears the global state so no later code reaches this desk's connection, and detaches the
// scripted operator before m_operator itself is destroyed.
TestDesk::~TestDesk()
{
    appState() = AppState();
    setOperator(nullptr);
}

// The lines are, in order: data source, an empty line, user ID, password and database name, each
// ending in CR LF, with tail after the fifth line.
QByteArray TestDesk::configText(const QByteArray &tail)
{
    const AppState &s = appState();
    const QString lines = s.DsnName + QStringLiteral("\r\n\r\n") + s.UserId + QStringLiteral("\r\n") + s.DbPassword
                          + QStringLiteral("\r\n") + s.DataBaseName + QStringLiteral("\r\n");
    return lines.toLatin1() + tail;
}

// Replaces any Config.ini already in the folder; a failed open or write stops the run.
void TestDesk::writeConfig(const QByteArray &tail)
{
    QFile file(QDir(home()).filePath(QStringLiteral("Config.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(configText(tail)) < 0)
        qFatal("cannot write the desk's Config.ini");
}

// Counts by fetching every row and taking recordCount, so sql must be a select. A failing
// statement throws DbError out to the test.
int TestDesk::count(const QString &sql, const QVariantList &values)
{
    ResultSet rs = db().query(sql, values);
    return rs.recordCount();
}

// FRONTGATE_TEST_APART holds function names separated by commas, with empty pieces skipped. The
// match is exact and case-sensitive.
bool TestDesk::runsApart(const char *function)
{
    return qEnvironmentVariable("FRONTGATE_TEST_APART")
        .split(QLatin1Char(','), Qt::SkipEmptyParts)
        .contains(QString::fromLatin1(function));
}
