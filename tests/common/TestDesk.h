#pragma once

#include "AppState.h"
#include "ScriptedOperator.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// While it lives, no file of this process grows past a few bytes, even for root: a full disk. Writes
// past the limit fail (their signal is ignored meanwhile).
class FullDisk
{
public:
    explicit FullDisk(unsigned long bytes);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    unsigned long m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// Skips a long test function in the program's main run when CTest runs it apart, beside the tests
// that hold the test server's lock.
#define FG_RUN_APART()                                                                                                 \
    do {                                                                                                               \
        if (TestDesk::runsApart(QTest::currentTestFunction()))                                                         \
            QSKIP("runs as a test of its own");                                                                        \
    } while (false)

// A desk for one test case: its own program folder (FRONTGATE_HOME), a fresh database on the
// chosen backend with the base tables, the settings in AppState pointing at it, and a
// scripted operator in place of message boxes.
//
// Backends: "sqlite" always; "postgres" when the test command has started a throwaway
// PostgreSQL and named its ODBC data source in FRONTGATE_TEST_PG_DSN.
class TestDesk
{
public:
    explicit TestDesk(const QString &backend, bool seedDemo = false);
    ~TestDesk();

    // Adds the "backend" column and one row per available backend, named "<backend>".
    static void addBackendColumn();
    static void addBackendRows();
    // A row of a table of cases on that backend, named "<backend>: <caseName>", its backend filled.
    static QTestData &newBackendRow(const QString &backend, const char *caseName);
    static QStringList backends();

    // The ODBC data source of the test server, or empty when none was started.
    static QString postgresDsn();
    // Stops ("stop", at once, as a crash would) or starts ("start") the test server; true when done.
    static bool switchPostgres(const QString &how);

    Database &db() { return *appState().Conn; }
    ScriptedOperator &oper() { return m_operator; }
    QString home() const { return m_home.path(); }
    bool isPostgres() const { return m_postgres; }

    // Config.ini text for this desk's own database, as the settings panel writes it; tail is
    // what follows line 5 (the login-type line and anything after it).
    static QByteArray configText(const QByteArray &tail = "0\r\n");
    // Writes that text into the desk's program folder.
    void writeConfig(const QByteArray &tail = "0\r\n");

    // Whether CTest runs this test function as a test of its own (FRONTGATE_TEST_APART names it), so
    // that the program's main run leaves it out.
    static bool runsApart(const char *function);

    // A count of rows for a statement with bound values, for checking what was stored.
    int count(const QString &sql, const QVariantList &values = {});

private:
    QTemporaryDir m_home;
    ScriptedOperator m_operator;
    bool m_postgres = false;
};
