/*
 * Tests the database layer on every available backend: bound values holding awkward text,
 * comparing text and names without capitals, prefix searches, dates, keys and length limits,
 * transactions, reuse of prepared statements, batched reads, the PostgreSQL server going away, and
 * a full disk under the embedded file. Each data-driven case builds a fresh TestDesk for its
 * backend row, so tables start empty or with the demo seed and nothing carries over between rows.
 * Parts that need no database are checked on their own: ResultSet navigation and date parsing,
 * splitting connection strings, ODBC quoting, and the exact SQL Server statement texts from
 * Dialect.
 */
#include "AppState.h"
#include "Database.h"
#include "HostileText.h"
#include "SiteSettings.h"
#include "TestDesk.h"
#include "Visits.h"

#include <QtTest>
#include <optional>

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    // Stores the least a visit needs: the ID, its day, a name and an in-time of 09:30 that day.
    // The counter comes from the ID, so every vid passed here must be one VisitId can parse.
    static void addVisit(Database &db, const QString &vid, const QDate &day, const QString &name)
    {
        ::addVisit(db, {.vid = vid, .day = day, .name = name, .in = QDateTime(day, QTime(9, 30))});
    }

private Q_SLOTS:
    void apostropheStoredAndFound_data() { TestDesk::addBackendRows(); }
    // The apostrophe travels only as a bound value, in the insert and in the where clause. The
    // column is then read back as "VNAME", which shows that ResultSet's name lookup ignores
    // capitals.
    void apostropheStoredAndFound()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("O'Neil"));
        ResultSet rs = desk.db().query(QStringLiteral("select vname from tblvisitormaster where vname = ?"),
                                       {QStringLiteral("O'Neil")});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(QStringLiteral("VNAME")), QStringLiteral("O'Neil"));
    }

    void textComparedWithoutCapitals_data() { TestDesk::addBackendRows(); }
    void textComparedWithoutCapitals()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QString login = QStringLiteral("select * from tblUser where User_R = ? and Pass = ?");
        // The user name and the password both compare without capitals: the seeded admin row is
        // found with "ADMIN" and "AdMiN", while a wrong password still finds nothing.
        QCOMPARE(desk.count(login, {QStringLiteral("ADMIN"), QStringLiteral("AdMiN")}), 1);
        QCOMPARE(desk.count(login, {QStringLiteral("admin"), QStringLiteral("wrong")}), 0);
        QCOMPARE(desk.count(QStringLiteral("select * from tbldepartment where departmentname = ?"),
                            {QStringLiteral("ACCOUNTS")}),
                 1);
        // The name is the key: another capitalisation of it is the same user.
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 desk.db().execute(QStringLiteral("insert into tblUser (User_R, Pass) values (?, ?)"),
                                                   {QStringLiteral("aDMIN"), QStringLiteral("x")}));
    }

    void likePrefixSearch_data() { TestDesk::addBackendRows(); }
    void likePrefixSearch()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Here the patterns are bound as written, so % is a wildcard. The demo seed holds four
        // departments, and two of them start with "a" in some capitals.
        const QString sql = QStringLiteral("select * from tbldepartment where departmentname like ?");
        QCOMPARE(desk.count(sql, {QStringLiteral("a%")}), 2); // Administration, Accounts
        QCOMPARE(desk.count(sql, {QStringLiteral("ACC%")}), 1);
        QCOMPARE(desk.count(sql, {QStringLiteral("%")}), 4);
        QCOMPARE(desk.count(sql, {QStringLiteral("counts%")}), 0);
    }

    void betweenIncludesBothEnds_data() { TestDesk::addBackendRows(); }
    void betweenIncludesBothEnds()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V0912261"), QDate(2026, 12, 9), QStringLiteral("Before"));
        addVisit(desk.db(), QStringLiteral("V1012261"), QDate(2026, 12, 10), QStringLiteral("First"));
        addVisit(desk.db(), QStringLiteral("V1112261"), QDate(2026, 12, 11), QStringLiteral("Middle"));
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("Last"));
        addVisit(desk.db(), QStringLiteral("V1312261"), QDate(2026, 12, 13), QStringLiteral("After"));
        // Five days in a row are stored and the range names the 10th to the 12th. The 9th and 13th
        // fall outside and both ends count, which gives three rows, ordered by day.
        ResultSet rs = desk.db().query(
            QStringLiteral(
                "select vname, ddate, intime from tblvisitormaster where ddate between ? and ? order by ddate"),
            {QDate(2026, 12, 10), QDate(2026, 12, 12)});
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.text(QStringLiteral("vname")), QStringLiteral("First"));
        QCOMPARE(rs.date(QStringLiteral("ddate")), QDate(2026, 12, 10));
        QCOMPARE(rs.dateTime(QStringLiteral("intime")), QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        // Positions count from 1, so position 3 is the last of the three rows, the 12th.
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.text(QStringLiteral("vname")), QStringLiteral("Last"));
        // Only the 12th and the 13th are on or after the 12th, so the count is two.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where ddate >= ?"), {QDate(2026, 12, 12)}),
                 2);
    }

    // Grids, searches and reports show one text for a date, whatever the database.
    void datesReadBackAsDatesOnEveryDatabase_data() { TestDesk::addBackendRows(); }
    void datesReadBackAsDatesOnEveryDatabase()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("Ravi"));
        ResultSet rs = desk.db().query(QStringLiteral("select * from tblvisitormaster"));
        // The values come back typed as a date and a date-time, not as text, on both backends.
        QCOMPARE(rs.value(QStringLiteral("ddate")).typeId(), int(QMetaType::QDate));
        QCOMPARE(rs.value(QStringLiteral("intime")).typeId(), int(QMetaType::QDateTime));
        // toText gives one fixed form: day, short month name and year, and for a date-time the
        // 24-hour time with seconds.
        QCOMPARE(rs.text(QStringLiteral("ddate")), QStringLiteral("12 Dec 2026"));
        QCOMPARE(rs.text(QStringLiteral("intime")), QStringLiteral("12 Dec 2026 09:30:00"));
        // The seed gave no out-time, so that column is NULL.
        QVERIFY(rs.isNull(QStringLiteral("outtime")));
        QCOMPARE(rs.text(QStringLiteral("vname")), QStringLiteral("Ravi"));
    }

    // What the operator types into a search box is looked for as typed: % and _ are letters there.
    void likeFindsTheTypedLetters_data()
    {
        // Each row holds what the operator typed and the sorted department names it must find
        // among the six stored below.
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        for (const QString &b : TestDesk::backends()) {
            // "500 Store" must not match "50%", as it would if % were a wildcard.
            TestDesk::newBackendRow(b, "percent") << "50%" << QStringList{"50% Off"};
            // "AxB" must not match "A_", as it would if _ were a wildcard.
            TestDesk::newBackendRow(b, "underscore") << "A_" << QStringList{"A_B"};
            TestDesk::newBackendRow(b, "backslash") << "C\\" << QStringList{"C\\D"};
            TestDesk::newBackendRow(b, "apostrophe") << "O'" << QStringList{"O'Neil Hall"};
            // A plain letter still matches from the start in any capitals, so both names starting
            // with A are found.
            TestDesk::newBackendRow(b, "plain prefix, any capitals") << "a" << QStringList{"A_B", "AxB"};
        }
    }
    void likeFindsTheTypedLetters()
    {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        TestDesk desk(backend);
        const char *const names[][2] = {{"D1", "50% Off"}, {"D2", "500 Store"}, {"D3", "A_B"},
                                        {"D4", "AxB"},     {"D5", "C\\D"},      {"D6", "O'Neil Hall"}};
        for (const auto &n : names)
            desk.db().execute(
                QStringLiteral("insert into tbldepartment (departmentcode, departmentname) values (?, ?)"),
                {QString::fromLatin1(n[0]), QString::fromLatin1(n[1])});
        ResultSet rs = desk.db().query(
            QStringLiteral("select departmentname from tbldepartment where departmentname like ? escape '\\'"),
            {likePrefix(typed)});
        // Collected and sorted because the query has no order by.
        QStringList listed;
        for (; !rs.eof(); rs.moveNext())
            listed << rs.text(0);
        listed.sort();
        QCOMPARE(listed, found);
    }

    // A server that goes away says so, and the next command connects again once it is back.
    void serverGoesAwayAndComesBack()
    {
        // Skips, rather than failing, when no PostgreSQL data source is named.
        if (!TestDesk::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server");
        const QString backend = QStringLiteral("postgres");
        TestDesk desk(backend);
        const QString users = QStringLiteral("select * from tblUser");
        // A read while the server is up, so the connection is in use before the server goes away.
        desk.db().query(users);
        QVERIFY(TestDesk::switchPostgres(QStringLiteral("stop")));
        // Gives the description of the DbError the read throws, or a marker text when it throws
        // none, so a failed assert prints what happened.
        const auto failure = [&desk, &users]() -> QString {
            try {
                desk.db().query(users);
            } catch (const DbError &e) {
                return e.description();
            }
            return QStringLiteral("(no failure)");
        };
        // The first read after the stop and the one after it must fail with different texts: the
        // first for a lost connection, the second for a server that still cannot be reached.
        const QString lost = failure();
        const QString stillAway = failure();
        // Started again before any assert, so a failing assert cannot leave the server down for
        // the tests after it.
        QVERIFY(TestDesk::switchPostgres(QStringLiteral("start")));
        QVERIFY2(lost.startsWith(QLatin1String("The connection to the database was lost; nothing was stored.")),
                 qPrintable(lost));
        QVERIFY2(stillAway.startsWith(QLatin1String("The database cannot be reached yet")), qPrintable(stillAway));
        // This desk added no users, so zero rows, rather than an error, shows that the connection
        // came back and ran the statement.
        QCOMPARE(desk.db().query(users).recordCount(), 0);

        // A desk left idle while the server restarted: its first read reconnects and runs.
        QVERIFY(TestDesk::switchPostgres(QStringLiteral("stop")));
        QVERIFY(TestDesk::switchPostgres(QStringLiteral("start")));
        QCOMPARE(desk.db().query(users).recordCount(), 0);
    }

    void embeddedDatabaseRunsInWalMode()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        QCOMPARE(desk.db().query(QStringLiteral("pragma journal_mode")).text(0), QStringLiteral("wal"));
        // busy_timeout is in milliseconds, so a connection waits up to five seconds for another
        // connection's lock before it fails.
        QCOMPARE(desk.db().query(QStringLiteral("pragma busy_timeout")).value(0).toInt(), 5000);
    }

    void maxCounterOfEmptyDayIsNull_data() { TestDesk::addBackendRows(); }
    void maxCounterOfEmptyDayIsNull()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString sql = QStringLiteral("select max(cvid) from tblvisitormaster where ddate = ?");
        // An aggregate over no rows still gives one row, holding NULL, so a caller must read NULL
        // as no visit yet that day.
        ResultSet rs = desk.db().query(sql, {QDate(2026, 12, 12)});
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(ResultSet::isNullValue(rs.value(0)));
        // The seed helper takes the counter 7 from this ID, and max then returns it.
        addVisit(desk.db(), QStringLiteral("V1212267"), QDate(2026, 12, 12), QStringLiteral("Seventh"));
        rs = desk.db().query(sql, {QDate(2026, 12, 12)});
        QCOMPARE(rs.value(0).toInt(), 7);
    }

    void namesMatchWithoutCapitals_data() { TestDesk::addBackendRows(); }
    void namesMatchWithoutCapitals()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("Ravi"));
        QCOMPARE(desk.count(QStringLiteral("select * from TBLVISITORMASTER")), 1);
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
        // Table and column names in any capitals reach the same objects, and the key compares
        // without capitals, so "v1212261" finds the visit stored as "V1212261".
        QCOMPARE(desk.count(QStringLiteral("select VNAME from tblVisitorMaster where VID = ?"),
                            {QStringLiteral("v1212261")}),
                 1);
    }

    void binaryRoundTrip_data() { TestDesk::addBackendRows(); }
    void binaryRoundTrip()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        QByteArray photo;
        // Each byte is (i * 7) mod 256, so i = 37 gives 259 mod 256 = 3. 7 and 256 share no
        // factor, so every run of 256 bytes holds each value once. The 70000 bytes are more than
        // 65535.
        for (int i = 0; i < 70000; ++i)
            photo.append(char((i * 7) % 256)); // every byte value, zero included
        // Emptied first, so that the single row read back is this one.
        desk.db().emptyTable(QStringLiteral("visitorimg"));
        desk.db().execute(QStringLiteral("insert into visitorimg (Vid, Image) values (?, ?)"),
                          {QStringLiteral("V1212261"), photo});
        ResultSet rs = desk.db().query(QStringLiteral("select * from visitorimg"));
        QCOMPARE(rs.recordCount(), 1);
        // Asked for as "image" although the insert names "Image".
        QCOMPARE(rs.bytes(QStringLiteral("image")), photo);
    }

    void duplicateVisitorIdRefused_data() { TestDesk::addBackendRows(); }
    void duplicateVisitorIdRefused()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("First desk"));
        // The second insert must throw. QFAIL runs only if it did not, and the description must
        // not be empty so that the operator sees a reason.
        try {
            addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), QStringLiteral("Second desk"));
            QFAIL("a second visit with the same ID was stored");
        } catch (const DbError &e) {
            QVERIFY(!e.description().isEmpty());
        }
        // The refused insert leaves the first row as the only one.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
    }

    void tooLongTextRefused_data() { TestDesk::addBackendRows(); }
    void tooLongTextRefused()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString sql = QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)");
        // 25 characters fit in the company name and 26 are refused, on every backend.
        desk.db().execute(sql, {QStringLiteral("001"), QString(25, QLatin1Char('x'))});
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 desk.db().execute(sql, {QStringLiteral("002"), QString(26, QLatin1Char('x'))}));
    }

    void emptyTextIsNotNull_data() { TestDesk::addBackendRows(); }
    void emptyTextIsNotNull()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        desk.db().execute(
            QStringLiteral(
                "insert into tbldepartment (departmentcode, departmentname, Email_id, sendmail) values (?, ?, ?, ?)"),
            {QStringLiteral("D1"), QString(), QVariant(), QStringLiteral("N")});
        ResultSet rs = desk.db().query(QStringLiteral("select * from tbldepartment"));
        QVERIFY(!rs.isNull(QStringLiteral("departmentname")));
        QCOMPARE(rs.text(QStringLiteral("departmentname")), QString());
        QVERIFY(rs.isNull(QStringLiteral("email_id")));
    }

    // The embedded database on a disk that takes no more: the operator is told why, whether a
    // statement or its commit is refused, and nothing is stored.
    void fullDiskIsNamed_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("one statement") << false;
        QTest::newRow("a transaction's commit") << true;
    }
    // The try block covers the limit's whole life, so the limit is lifted again before the count
    // below reads the database.
    void fullDiskIsNamed()
    {
        QFETCH(bool, inTransaction);
        // Seeded, so the four demo visitor types are on disk before the limit starts and must be
        // the only rows afterwards.
        TestDesk desk(QStringLiteral("sqlite"), true);
        Database &db = desk.db();
        QString refusal;
        try {
            // With the limit at 64 bytes, any write past the 64th byte of any file fails, so
            // neither the insert nor its commit can reach the database or its log.
            const FullDisk full(64);
            // Declared after full, so when the block ends or throws, the transaction is destroyed
            // first, while the limit still holds.
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(db);
            db.execute(QStringLiteral("insert into tblVisitorType (VisitorType) values (?)"),
                       {QStringLiteral("Courier")});
            if (tx)
                tx->commit();
        } catch (const DbError &e) {
            refusal = e.description();
        }
        // The fixed text must be followed by a new line and an opening bracket; what comes after
        // that is not checked.
        QVERIFY2(refusal.startsWith(QLatin1String("The database file could not be written: the disk may be full or the "
                                                  "file read-only. Nothing was stored.\n(")),
                 qPrintable(refusal));
        // Four rows: only the seeded types, and the courier type was not stored.
        QCOMPARE(desk.count(QStringLiteral("select * from tblVisitorType")), 4);
    }

    void transactionRollsBackOnFailure_data() { TestDesk::addBackendRows(); }
    void transactionRollsBackOnFailure()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString insert = QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)");
        try {
            Transaction tx(desk.db());
            desk.db().execute(insert, {QStringLiteral("001"), QStringLiteral("Kept only with the second")});
            // 40 characters are over the name's 25-character limit, so this statement throws
            // before commit is reached.
            desk.db().execute(insert, {QStringLiteral("002"), QString(40, QLatin1Char('x'))});
            tx.commit();
            QFAIL("the too long name was stored");
        } catch (const DbError &) {
        }
        // Zero rows: the first insert succeeded on its own but was undone when tx was destroyed
        // during the throw.
        QCOMPARE(desk.count(QStringLiteral("select * from tblCompany")), 0);
    }

    void siteSettingStoredOnceAndReplaced_data() { TestDesk::addBackendRows(); }
    void siteSettingStoredOnceAndReplaced()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString name = QStringLiteral("mail server");
        QCOMPARE(SiteSettings::value(desk.db(), name, QStringLiteral("none")), QStringLiteral("none"));
        SiteSettings::store(desk.db(), name, QStringLiteral("smtp.example.org"));
        // Setting names compare without capitals, so storing under "MAIL SERVER" replaces the
        // value stored under "mail server" instead of adding a second row.
        SiteSettings::store(desk.db(), QStringLiteral("MAIL SERVER"), QStringLiteral("mail.example.org"));
        QCOMPARE(SiteSettings::value(desk.db(), name), QStringLiteral("mail.example.org"));
        QCOMPARE(desk.count(QStringLiteral("select * from tblSetting")), 1);
        // An empty value is a value, not a missing setting.
        SiteSettings::store(desk.db(), name, QString(""));
        QCOMPARE(SiteSettings::value(desk.db(), name, QStringLiteral("none")), QString(""));
    }

    // A statement run again is bound and run on what was prepared the first time, each time with
    // its own values; and a table another desk changes meanwhile is read as it is now.
    void keptStatementsRunWithTheirOwnValues_data() { TestDesk::addBackendRows(); }
    void keptStatementsRunWithTheirOwnValues()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        Database &db = desk.db();
        const QString insert = QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)");
        const QString byCode = QStringLiteral("select CompanyName from tblCompany where CompanyCode = ?");
        const QString wholeRow = QStringLiteral("select * from tblCompany where CompanyCode = ?");
        // Run before the count starts, so the whole-row select is already prepared and its two
        // columns are known.
        QCOMPARE(db.query(wholeRow, {QStringLiteral("003")}).columnCount(), 2);
        // statementsPrepared counts preparations, so the difference from this value shows which of
        // the statements below were prepared afresh.
        const int before = db.statementsPrepared();
        db.execute(insert, {QStringLiteral("001"), QStringLiteral("Asha Traders")});
        // An invalid QVariant binds NULL; running the prepared insert again must not carry over
        // the previous row's name.
        db.execute(insert, {QStringLiteral("002"), QVariant()});
        db.execute(insert, {QStringLiteral("003"), QStringLiteral("Orbit Labs")});
        QCOMPARE(db.query(byCode, {QStringLiteral("003")}).text(QStringLiteral("CompanyName")),
                 QStringLiteral("Orbit Labs"));
        QVERIFY(db.query(byCode, {QStringLiteral("002")}).isNull(QStringLiteral("CompanyName")));
        QCOMPARE(db.query(byCode, {QStringLiteral("001")}).text(QStringLiteral("CompanyName")),
                 QStringLiteral("Asha Traders"));
        // An unknown code gives an empty result, not an error.
        QVERIFY(db.query(byCode, {QStringLiteral("009")}).eof());
        QCOMPARE(db.query(wholeRow, {QStringLiteral("001")}).columnCount(), 2);
        // The whole row's columns follow the table: kept only where a change of it is noticed.
        QCOMPARE(db.statementsPrepared() - before, db.dialect().kind() == Dialect::SQLite ? 2 : 3);

        // A failing run (a duplicate key in a transaction) leaves the next run of it sound.
        {
            // The transaction ends at the closing brace without a commit, which undoes whatever
            // the failed run did.
            Transaction tx(db);
            QVERIFY_THROWS_EXCEPTION(DbError, db.execute(QStringLiteral("insert into tblUser (User_R, Pass) values (?, ?)"),
                                                         {QStringLiteral("Clerk"), QStringLiteral("a")});
                                     db.execute(QStringLiteral("insert into tblUser (User_R, Pass) values (?, ?)"),
                                                {QStringLiteral("Clerk"), QStringLiteral("b")}));
        }
        // The same statement, run after the failure and the rollback, must bind its new values and
        // succeed. The earlier insert was undone, so exactly one row has Pass "c".
        db.execute(QStringLiteral("insert into tblUser (User_R, Pass) values (?, ?)"),
                   {QStringLiteral("Clerk"), QStringLiteral("c")});
        QCOMPARE(desk.count(QStringLiteral("select * from tblUser where Pass = ?"), {QStringLiteral("c")}), 1);

        const AppState &s = appState();
        // A second connection to the same database stands for another desk, which changes the
        // table under db's prepared statements.
        const std::unique_ptr<Database> otherDesk =
            Database::open(ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName});
        // The column type is chosen per dialect: text on SQLite, varchar(20) otherwise.
        otherDesk->execute(QStringLiteral("alter table tblCompany add Region %1")
                               .arg(db.dialect().kind() == Dialect::SQLite ? QStringLiteral("text")
                                                                            : QStringLiteral("varchar(20)")));
        otherDesk->execute(QStringLiteral("update tblCompany set Region = ? where CompanyCode = ?"),
                           {QStringLiteral("North"), QStringLiteral("003")});
        // The select of one named column still reads correctly after the table has changed.
        QCOMPARE(db.query(byCode, {QStringLiteral("003")}).text(0), QStringLiteral("Orbit Labs"));
        const ResultSet now = db.query(wholeRow, {QStringLiteral("003")});
        // The whole-row select must see the new third column and its value. A statement kept from
        // before the change would still give two columns.
        QCOMPARE(now.columnCount(), 3);
        QCOMPARE(now.text(QStringLiteral("Region")), QStringLiteral("North"));
    }

    // A long result comes a batch at a time, in a transaction (PostgreSQL: through a cursor) or not.
    void rowsInBatches_data() { TestDesk::addBackendRows(); }
    void rowsInBatches()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        for (int i = 1; i <= 5; ++i)
            desk.db().execute(QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)"),
                              {QStringLiteral("00%1").arg(i), QStringLiteral("Company %1").arg(i)});
        // CompanyCode > "001" leaves the four companies 002 to 005, in order of code.
        const QString sql = QStringLiteral("select CompanyName from tblCompany where CompanyCode > ? order by CompanyCode");
        for (const bool inTransaction : {false, true}) {
            std::optional<Transaction> tx;
            if (inTransaction)
                tx.emplace(desk.db());
            QList<int> sizes;
            QStringList names;
            // With batches of 2, the callback runs twice with 2 rows each, and the returned count
            // is the 4 rows in all. The same is required outside a transaction and inside one.
            const int read = desk.db().queryInBatches(sql, {QStringLiteral("001")}, 2, [&](const ResultSet &batch) {
                sizes << batch.recordCount();
                for (int r = 0; r < batch.recordCount(); ++r)
                    names << ResultSet::toText(batch.row(r).at(0));
            });
            QCOMPARE(read, 4);
            QCOMPARE(sizes, (QList<int>{2, 2}));
            QCOMPARE(names.first(), QStringLiteral("Company 2"));
            QCOMPARE(names.last(), QStringLiteral("Company 5"));
        }
        // The cursor is closed: the same read runs again in one transaction.
        Transaction tx(desk.db());
        // An empty text bound to > selects all five rows, in batches of 3 and 2. Two runs in the
        // same transaction must both succeed, so the first run leaves nothing behind that stops
        // the second.
        for (int again = 0; again < 2; ++again)
            QCOMPARE(desk.db().queryInBatches(sql, {QStringLiteral("")}, 3, [](const ResultSet &) {}), 5);
    }

    // A read leaves nothing open behind it: the embedded file's log can be folded in at once.
    void keptReadHoldsNoSnapshot()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        const QString insert = QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)");
        desk.db().execute(insert, {QStringLiteral("001"), QStringLiteral("Asha Traders")});
        desk.db().execute(insert, {QStringLiteral("002"), QStringLiteral("Orbit Labs")});
        // A list's first rows: the statement stops before its end.
        QCOMPARE(desk.db().query(QStringLiteral("select CompanyName from tblCompany where CompanyCode > ?"),
                                 {QStringLiteral("")}, 1).recordCount(), 1);
        const AppState &s = appState();
        const std::unique_ptr<Database> otherDesk =
            Database::open(ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName});
        // The other connection writes a row, which gives the write-ahead log something to fold
        // into the file.
        otherDesk->execute(insert, {QStringLiteral("003"), QStringLiteral("Sun Foods")});
        // The checkpoint gives one row whose first column is 1 when another connection kept it
        // from finishing and 0 when it finished.
        const ResultSet checkpoint = otherDesk->query(QStringLiteral("pragma wal_checkpoint(truncate)"));
        QCOMPARE(checkpoint.value(0).toInt(), 0); // not kept busy by a reader
    }

    void resultSetNavigation()
    {
        // Built in memory from column names and rows, with no database; the position starts at 1,
        // on the first row.
        ResultSet rs({QStringLiteral("Code"), QStringLiteral("Name")},
                     {{QStringLiteral("B"), QStringLiteral("beta")},
                      {QStringLiteral("a"), QVariant()},
                      {QStringLiteral("C"), QStringLiteral("gamma")}});
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.absolutePosition(), 1);
        // Name lookup ignores capitals, so "code" finds "Code"; a number reads the column at that
        // index.
        QCOMPARE(rs.text(QStringLiteral("code")), QStringLiteral("B"));
        QCOMPARE(rs.text(1), QStringLiteral("beta"));
        rs.moveNext();
        QVERIFY(rs.isNull(QStringLiteral("NAME")));
        QVERIFY(rs.isNull(1));
        QVERIFY(!rs.isNull(0));
        rs.moveNext();
        // Three moves from the first row pass the last one: eof is true, and a value read there is
        // invalid.
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY(!rs.value(0).isValid());
        // movePrevious from eof returns to the last row.
        rs.movePrevious();
        QCOMPARE(rs.text(QStringLiteral("Code")), QStringLiteral("C"));
        QVERIFY(!rs.value(QStringLiteral("missing")).isValid());
        // The sort ignores capitals: ascending, "a", "B", "C" puts "a" first, and descending puts
        // "C" first. A case-sensitive order would put "a" first when descending. Reading "a" here
        // also shows the sort moves back to the first row.
        rs.sort(QStringLiteral("code"));
        QCOMPARE(rs.text(0), QStringLiteral("a"));
        rs.sort(QStringLiteral("code"), Qt::DescendingOrder);
        QCOMPARE(rs.text(0), QStringLiteral("C"));
        // A ResultSet with no rows starts at eof.
        QVERIFY(ResultSet().eof());
    }

    void connectionStringSplit_data()
    {
        // Each row holds a connection string and the data source, user and password it must split
        // into.
        QTest::addColumn<QString>("connection");
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "dsn=Gate;uid=sa;password=secret"
                               << "Gate"
                               << "sa"
                               << "secret";
        QTest::newRow("empty parts") << "dsn=;uid=;password="
                                     << ""
                                     << ""
                                     << "";
        // The password is the last key, so everything after "password=" belongs to it, separators
        // and "=" included.
        QTest::newRow("password with separators") << "dsn=Gate;uid=sa;password=a;b=c"
                                                  << "Gate"
                                                  << "sa"
                                                  << "a;b=c";
        // Values are kept as they are, blanks included.
        QTest::newRow("blanks kept") << "dsn= Gate ;uid= sa;password= p "
                                     << " Gate "
                                     << " sa"
                                     << " p ";
        // The report's spelling: "pwd" and a closing ';'.
        QTest::newRow("pwd key") << "dsn=Gate;Uid=sa;pwd=secret;"
                                 << "Gate"
                                 << "sa"
                                 << "secret";
        // Keys match in any capitals.
        QTest::newRow("keys in capitals") << "DSN=Gate;UID=sa;PWD=secret"
                                          << "Gate"
                                          << "sa"
                                          << "secret";
        QTest::newRow("empty parts, pwd key") << "dsn=;Uid=;pwd=;"
                                              << ""
                                              << ""
                                              << "";
        QTest::newRow("password with separators, pwd key") << "dsn=Gate;Uid=sa;pwd=a;b=c;"
                                                           << "Gate"
                                                           << "sa"
                                                           << "a;b=c";
        // One closing ";" after the password ends the string and is not part of the value.
        QTest::newRow("closing separator") << "dsn=Gate;uid=sa;password=secret;"
                                           << "Gate"
                                           << "sa"
                                           << "secret";
        // Only one closing ";" is dropped, so "p;;" leaves "p;".
        QTest::newRow("password ending in a separator") << "dsn=Gate;Uid=sa;pwd=p;;"
                                                        << "Gate"
                                                        << "sa"
                                                        << "p;";
        // The first password key found wins, and a later key of either spelling becomes part of
        // its value.
        QTest::newRow("password holding the other key") << "dsn=Gate;uid=sa;password=a;pwd=b"
                                                        << "Gate"
                                                        << "sa"
                                                        << "a;pwd=b";
        QTest::newRow("pwd holding the other key") << "dsn=Gate;uid=sa;pwd=a;password=b;"
                                                   << "Gate"
                                                   << "sa"
                                                   << "a;password=b";
    }
    // What the driver manager receives: a value that holds ODBC syntax is braced, its closing braces
    // doubled, so it can neither end early nor add a keyword; a plain value stays as it is.
    void odbcTextQuotesValues_data()
    {
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Gate"
                               << "sa"
                               << "secret"
                               << "DSN=Gate;UID=sa;PWD=secret";
        // Braced because the value holds ";" and "=", so it cannot add a Database keyword.
        QTest::newRow("user adds a keyword") << "Gate"
                                             << "frontgate;Database=postgres"
                                             << "secret"
                                             << "DSN=Gate;UID={frontgate;Database=postgres};PWD=secret";
        QTest::newRow("password with a separator") << "Gate"
                                                   << "sa"
                                                   << "gate;test"
                                                   << "DSN=Gate;UID=sa;PWD={gate;test}";
        QTest::newRow("data source adds a keyword") << "Gate;Database=postgres"
                                                    << "sa"
                                                    << "pw"
                                                    << "DSN={Gate;Database=postgres};UID=sa;PWD=pw";
        // "a}b;Database=x" becomes "{a}}b;Database=x}": the inner } is doubled so it cannot close
        // the brace, and the value ends only at the last single }.
        QTest::newRow("closing brace doubled") << "Gate"
                                               << "sa"
                                               << "a}b;Database=x"
                                               << "DSN=Gate;UID=sa;PWD={a}}b;Database=x}";
        // An opening brace needs no doubling, but the value is still put in braces.
        QTest::newRow("opening brace") << "Gate"
                                       << "sa"
                                       << "{pw"
                                       << "DSN=Gate;UID=sa;PWD={{pw}";
        // An empty user and password add no keys at all, leaving only DSN.
        QTest::newRow("empty user and password left out") << "Gate"
                                                          << ""
                                                          << ""
                                                          << "DSN=Gate";
    }
    void odbcTextQuotesValues()
    {
        QFETCH(QString, dsn);
        QFETCH(QString, uid);
        QFETCH(QString, password);
        // The database name is given but does not appear in the expected text.
        QTEST(ConnectionTarget({dsn, uid, password, QStringLiteral("KV")}).odbcText(), "text");
    }

    // The desk's connection string carries every value whole, whatever it holds, and gives it back
    // unchanged.
    void settingsSurviveTheConnectionString_data()
    {
        QTest::addColumn<QString>("value");
        // Every hostile sample, plus four values built to break the key and value syntax.
        for (const hostile::Sample &s : hostile::samples())
            QTest::newRow(s.name) << s.text;
        QTest::newRow("keyword after a separator") << QStringLiteral("frontgate;Database=postgres");
        QTest::newRow("both keys inside") << QStringLiteral("a;uid=b;pwd=c;password=d;");
        QTest::newRow("braces") << QStringLiteral("{a}};b}");
        QTest::newRow("ends in a separator") << QStringLiteral("p;");
    }
    void settingsSurviveTheConnectionString()
    {
        QFETCH(QString, value);
        AppState &s = appState();
        const AppState saved = s;
        // Each of the three settings takes the value in turn while the others keep their saved
        // values, so one row checks all three places in the string.
        for (QString *setting : {&s.DsnName, &s.UserId, &s.DbPassword}) {
            s = saved;
            *setting = value;
            // The connection string is built from AppState, and splitting it again must give back
            // each setting exactly.
            const ConnectionTarget t = ConnectionTarget::fromConnectionString(sharedConnectionString(), s.DataBaseName);
            QCOMPARE(t.dsn, s.DsnName);
            QCOMPARE(t.userId, s.UserId);
            QCOMPARE(t.password, s.DbPassword);
        }
        // Restores the global settings for the tests that follow.
        s = saved;
    }

    // On the server: a hostile data source, user ID or password either is refused or reaches the test
    // database as the test user; a password always works, whatever characters it holds.
    void connectionValuesAddNoKeyword_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        if (TestDesk::postgresDsn().isEmpty())
            QSKIP("needs the test PostgreSQL");
        QList<hostile::Sample> samples = hostile::samples();
        // Two more samples try to close the value and add a Database keyword, once bare and once
        // with braces.
        samples << hostile::Sample{"keyword after a separator", QStringLiteral(";Database=postgres")}
                << hostile::Sample{"braced keyword", QStringLiteral("}};Database=postgres;{")};
        // Each sample runs once per setting, and the rows are named like "uid: emoji".
        for (const char *setting : {"dsn", "uid", "password"})
            for (const hostile::Sample &s : samples)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(setting), QLatin1String(s.name))))
                    << QString::fromLatin1(setting) << s.text;
    }
    void connectionValuesAddNoKeyword()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        TestDesk desk(QStringLiteral("postgres"));
        AppState &s = appState();
        // The test user's name, kept before a uid row appends to it.
        const QString user = s.UserId;
        // Appended, so that a lenient server still sees the real name in front.
        if (setting == QLatin1String("dsn"))
            s.DsnName += value;
        else if (setting == QLatin1String("uid"))
            s.UserId += value;
        else
            s.DbPassword = value;
        std::unique_ptr<Database> db;
        QString refusal;
        try {
            db = Database::open(ConnectionTarget::fromConnectionString(sharedConnectionString(), s.DataBaseName));
        } catch (const DbError &e) {
            refusal = e.description();
        }
        // A password row must connect. A data source or user row may be refused instead, and a
        // refused row ends its case here.
        if (setting == QLatin1String("password"))
            QVERIFY2(db, qPrintable(refusal));
        if (!db)
            return;
        // Whatever did connect must be the test database, as the test user; a value that slipped
        // in a Database or other keyword would show up here.
        ResultSet where = db->query(QStringLiteral("select current_database() as db, current_user as who"));
        QCOMPARE(where.text("db"), s.DataBaseName);
        QCOMPARE(where.text("who"), user);
    }

    void connectionStringSplit()
    {
        QFETCH(QString, connection);
        // The database name is passed on its own and is never taken from the string.
        const ConnectionTarget t = ConnectionTarget::fromConnectionString(connection, QStringLiteral("KV"));
        QTEST(t.dsn, "dsn");
        QTEST(t.userId, "uid");
        QTEST(t.password, "password");
        QCOMPARE(t.dataBaseName, QStringLiteral("KV"));
    }

    void missingDataSourceEndsProgram()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        // With a data source named, this embedded desk's OpenConnection uses that source, which
        // exists nowhere.
        appState().DsnName = QStringLiteral("NoSuchDataSource");
        appState().UserId = QStringLiteral("sa");
        QVERIFY(!OpenConnection());
        QVERIFY(desk.oper().programEnded());
        // Exactly one message: an information box with only OK, holding the driver's text.
        // CompName is filled even though the connection failed.
        QCOMPARE(desk.oper().shown().size(), 1);
        const auto &shown = desk.oper().shown().first();
        QCOMPARE(shown.icon, Operator::Icon::Information);
        QCOMPARE(shown.buttons, Operator::Buttons::Ok);
        QCOMPARE(shown.title, QStringLiteral("KV Visitors Management System"));
        QVERIFY2(shown.text.contains(QLatin1String("Data source name not found")), qPrintable(shown.text));
        QCOMPARE(appState().CompName, QStringLiteral("Kevanta Visitor Management"));
    }

    void missingEmbeddedFileIsNotCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        appState().DataBaseName = QStringLiteral("NotThere");
        // Only the name changes, so the file looked for is NotThere.sqlite in the desk's DataBase
        // folder, and the failed open must not create it.
        QVERIFY(!OpenConnection());
        QVERIFY(desk.oper().programEnded());
        QVERIFY(!QFile::exists(desk.home() + QStringLiteral("/DataBase/NotThere.sqlite")));
    }

    void openConnectionReplacesConnection()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        // A desk that is already connected asks again: OpenConnection must make a new connection
        // object, fill CompName again and show nothing.
        auto first = appState().Conn;
        appState().CompName = QStringLiteral("Someone");
        QVERIFY(OpenConnection());
        QVERIFY(appState().Conn != first);
        QCOMPARE(appState().CompName, QStringLiteral("Kevanta Visitor Management"));
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // The texts the embedded database keeps, and texts that only look like them.
    void storedTextReadAsDateAndTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QDate>("expectedDate"); // a date reads only the date part
        const QDate day(2026, 12, 12);
        QTest::newRow("seconds") << "2026-12-12 09:30:05" << QDateTime(day, QTime(9, 30, 5)) << day;
        QTest::newRow("minutes, T") << "2026-12-12T09:30" << QDateTime(day, QTime(9, 30)) << day;
        QTest::newRow("milliseconds") << "2026-12-12 09:30:05.250" << QDateTime(day, QTime(9, 30, 5, 250)) << day;
        // A date alone reads as midnight of that day.
        QTest::newRow("date alone") << "2026-12-12" << day.startOfDay() << day;
        QTest::newRow("blanks around") << " 2026-12-12 09:30:05 " << QDateTime(day, QTime(9, 30, 5)) << day;
        // February 30 does not exist, so neither the date-time nor the date is valid.
        QTest::newRow("no such day") << "2026-02-30 09:30:05" << QDateTime() << QDate();
        // Hour 24 makes the date-time invalid, while the date part alone still reads.
        QTest::newRow("no such hour") << "2026-12-12 24:30:05" << QDateTime() << day;
        // A letter inside the month makes both invalid.
        QTest::newRow("letters") << "2026-1x-12 09:30:05" << QDateTime() << QDate();
        QTest::newRow("not a date") << "Tomorrow" << QDateTime() << QDate();
    }
    void storedTextReadAsDateAndTime()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        QFETCH(QDate, expectedDate);
        QCOMPARE(ResultSet::toDateTime(stored), expected);
        QCOMPARE(ResultSet::toDate(stored), expectedDate);
    }

    // Every statement the desk sends to SQL Server that no test server here can run, word for word. The
    // device tables are created on the attached database itself, so its name never prefixes them.
    void sqlServerStatementText_data()
    {
        QTest::addColumn<QString>("produced");
        QTest::addColumn<QString>("expected");
        // Only text is produced and no server is contacted, so these rows run on every machine.
        const Dialect d(Dialect::SqlServer);
        QTest::newRow("upgrade 1")
            << d.upgradeStatements().value(0)
            << QStringLiteral(
                   "Alter Table tblVisitorMaster Add CompanyName nvarchar(100),MaterialDeclared nvarchar(100),VisitorType nvarchar(50),AccessCarNo nvarchar(50)");
        QTest::newRow("upgrade 2") << d.upgradeStatements().value(1)
                                   << QStringLiteral("Alter Table tblVisitorMaster Add ExpiryDate DateTime");
        // Read by index, so upgrade 1 is index 0. QList::value gives an empty text past the end,
        // so a missing statement fails the compare instead of crashing.
        QTest::newRow("upgrade 3") << d.upgradeStatements().value(
            2) << QStringLiteral("Create table tblCompany (CompanyCode char(3),CompanyName nvarchar(25))");
        QTest::newRow("upgrade 4")
            << d.upgradeStatements().value(3)
            << QStringLiteral(
                   "Alter Table VisitorTemp Add VisitorType nvarchar(50),AccessCarNo nvarchar(50),MaterialDeclared nvarchar(50)");
        QTest::newRow("upgrade 5") << d.upgradeStatements().value(4)
                                   << QStringLiteral("Alter Table VisitorTemp Add ExpiryDate DateTime");
        QTest::newRow("upgrade 6") << d.upgradeStatements().value(5)
                                   << QStringLiteral("Alter Table tblVisitorMaster Add EmployeeName nvarchar(100)");
        QTest::newRow("upgrade 7") << d.upgradeStatements().value(6)
                                   << QStringLiteral("Alter Table VisitorTemp Add EmployeeName nvarchar(100)");
        QTest::newRow("upgrade 8") << d.upgradeStatements().value(7)
                                   << QStringLiteral("Create table tblVisitorType (VisitorType nvarchar(25))");
        QTest::newRow("upgrade 9") << d.upgradeStatements().value(
            8) << QStringLiteral("Alter Table tblVisitorType alter column VisitorType nvarchar(100)");
        QTest::newRow("upgrade 10") << d.upgradeStatements().value(
            9) << QStringLiteral("Alter Table tblVisitorMaster alter column VisitorType nvarchar(100)");
        QTest::newRow("upgrade 11") << d.upgradeStatements().value(10)
                                    << QStringLiteral("Alter Table VisitorTemp alter column VisitorType nvarchar(100)");
        QTest::newRow("upgrade 12") << d.upgradeStatements().value(11)
                                    << QStringLiteral("Alter table VisitorTemp Add CompanyName Nvarchar(100)");
        QTest::newRow("upgrade 13") << d.upgradeStatements().value(
            12) << QStringLiteral("Alter table tblVisitorMaster Add IDType nvarchar(100), IDNO nvarchar(100)");
        QTest::newRow("upgrade 14") << d.upgradeStatements().value(
            13) << QStringLiteral("Alter table visitorTemp Add IDType nvarchar(100), IDNO nvarchar(100)");
        QTest::newRow("upgrade 15") << d.upgradeStatements().value(
            14) << QStringLiteral("Alter taBle visitortemp alter column MaterialDeclared nvarchar(100)");
        QTest::newRow("upgrade 16")
            << d.upgradeStatements().value(15)
            << QStringLiteral(
                   "Alter Table tblUser add Company char(1), Department char(1), VisitorType char(1), IsUser Char(1)");
        QTest::newRow("upgrade 17")
            << d.upgradeStatements().value(16)
            << QStringLiteral(
                   "Update tblUser Set Master = 'Y', VisitorIn = 'Y', VisitorOut = 'Y',Report = 'Y',MachineAccess = 'Y',Company = 'Y',Department = 'Y',VisitorType = 'Y',IsUser = 'Y' where User_R = 'Admin'");
        QTest::newRow("device table 1")
            << d.deviceTableStatements().value(0)
            << QStringLiteral(
                   "CREATE TABLE [dbo].[tblZKBIOMaster] ( [ID] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Name] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [IP] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [PortNo] [int] NULL , [Pass] [int] NULL ) ON [PRIMARY]");
        QTest::newRow("device table 2")
            << d.deviceTableStatements().value(1)
            << QStringLiteral(
                   "CREATE TABLE [dbo].[tblZKFinger] ( [Machine] [int] NULL , [EnrollNo] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [UName] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Password] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Priv] [int] NULL , [templ] [ntext] COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [CardNumber] [nvarchar] (50) COLLATE SQL_Latin1_General_CP1_CI_AS NULL , [Enabled] [int] NULL , [TZS] [int] NULL , [FingerNo] [int] NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
        QTest::newRow("device table 3")
            << d.deviceTableStatements().value(2)
            << QStringLiteral(
                   "CREATE TABLE [dbo].[tblBioFinger] ([EMachineNumber] [int] NULL , [EnrollNumber] [int] NULL , [FingerNumber] [int] NULL , [Privilige] [int] NULL , [Password] [int] NULL , [FPData] [ntext] COLLATE SQL_Latin1_General_CP1_CI_AS NULL ) ON [PRIMARY] TEXTIMAGE_ON [PRIMARY]");
        QTest::newRow("device table 4") << d.deviceTableStatements().value(3)
                                        << QStringLiteral("Alter Table [dbo].[TblEmployee] add ProxCardNo char(10)");
        QTest::newRow("database check") << d.databaseExistsQuery()
                                        << QStringLiteral("Select Name from sysDatabases where Name = ?");
        QTest::newRow("master connection")
            << Dialect::sqlServerMasterConnection(QStringLiteral("GATE-PC"), QStringLiteral("sa"), QStringLiteral("pw"))
            << QStringLiteral("driver={SQL SERVER};Server=GATE-PC;uid=sa;pwd=pw;database=Master ");
        // Each value holding ";" or braces is put in braces with its } doubled, as in the ODBC
        // rows above. The blank after Master is part of the expected text.
        QTest::newRow("master connection, values quoted")
            << Dialect::sqlServerMasterConnection(QStringLiteral("GATE;Trusted_Connection=yes"),
                                                  QStringLiteral("sa;Database=x"), QStringLiteral("p}w;"))
            << QStringLiteral("driver={SQL SERVER};Server={GATE;Trusted_Connection=yes};uid={sa;Database=x};"
                              "pwd={p}}w;};database=Master ");
        QTest::newRow("attached database connection, values quoted")
            << Dialect::sqlServerDatabaseConnection(QStringLiteral("GATE-PC"), QStringLiteral("sa"),
                                                    QStringLiteral("a;b"), QStringLiteral("K}V"))
            << QStringLiteral("driver={SQL SERVER};Server=GATE-PC;uid=sa;pwd={a;b};database={K}}V}");
        QTest::newRow("attach") << Dialect::attachDatabaseStatement() << QStringLiteral("sp_attach_db ?, ?");
        QTest::newRow("the superseded index goes")
            << d.indexStatements().value(0)
            << QStringLiteral("drop index if exists ix_visit_vname on tblvisitormaster");
        QTest::newRow("an index where it is missing")
            << d.indexStatements().value(1)
            << QStringLiteral("if not exists (select * from sys.indexes where name = 'ix_visit_visitor') create index "
                              "ix_visit_visitor on tblvisitormaster (vname, vaddress, phoneno, vid)");
        // top goes after distinct, and blanks before select are kept as they are.
        QTest::newRow("first rows of a distinct select")
            << d.firstRows(QStringLiteral("select distinct vname from tblvisitormaster where vname like ?"), 200)
            << QStringLiteral("select distinct top 200 vname from tblvisitormaster where vname like ?");
        QTest::newRow("first rows of a select") << d.firstRows(QStringLiteral(" Select * from tblemployee"), 1)
                                                << QStringLiteral(" Select top 1 * from tblemployee");
        // The prefix search uses the same backslash escape as the statement in
        // likeFindsTheTypedLetters.
        QTest::newRow("a prefix search") << d.startsWith(QStringLiteral("a.vname"))
                                         << QStringLiteral("a.vname like ? escape '\\'");
        QTest::newRow("empty a table") << d.emptyTable(QStringLiteral("visitortemp"))
                                       << QStringLiteral("truncate table visitortemp");
    }
    void sqlServerStatementText()
    {
        QFETCH(QString, produced);
        QFETCH(QString, expected);
        QCOMPARE(produced, expected);
    }

    void sqlServerLists()
    {
        const Dialect d(Dialect::SqlServer);
        // 25 upgrade statements: indices 0 to 16 are checked in the table above and 17 to 24 here.
        QCOMPARE(d.upgradeStatements().size(), 25);
        QCOMPARE(d.upgradeStatements().at(17), QStringLiteral("Alter Table tblVisitorType Add ValidHours int"));
        QCOMPARE(d.upgradeStatements().at(18),
                 QStringLiteral("Create table tblWatchKey (KeyKind nvarchar(1), KeyValue nvarchar(100), vid nvarchar(12))"));
        QCOMPARE(d.upgradeStatements().at(19),
                 QStringLiteral("Create table tblVisitPhoto (vid nvarchar(12) primary key, Photo varbinary(max), "
                                "TakenAt DateTime, Desk nvarchar(64))"));
        // The passwords' hashes, for databases made before they were kept.
        QCOMPARE(d.upgradeStatements().at(20), QStringLiteral("Alter Table tblUser Add PassHash nvarchar(128)"));
        QCOMPARE(
            d.upgradeStatements().at(21),
            QStringLiteral("Create table tblAudit (AuditTime datetime, UserName nvarchar(100), Desk nvarchar(100), "
                           "Action nvarchar(40), Subject nvarchar(100))"));
        QCOMPARE(d.upgradeStatements().at(22),
                 QStringLiteral("Create table tblSetting (SettingName nvarchar(50) primary key, SettingValue nvarchar(1000))"));
        QCOMPARE(d.upgradeStatements().at(23),
                 QStringLiteral("Create table tblMailOutbox (vid nvarchar(12) primary key, Recipient nvarchar(50), "
                                "Subject nvarchar(200), Body nvarchar(2000), CreatedAt DateTime, Attempts int, NextTry "
                                "DateTime, ClaimedBy nvarchar(100), ClaimedAt DateTime, SentAt DateTime, LastError "
                                "nvarchar(1000))"));
        QCOMPARE(d.upgradeStatements().last(),
                 QStringLiteral("Create table tblExpectedVisit (ExpCode nvarchar(12) primary key, ExpectedDate datetime, "
                                "ExpectedTime nvarchar(5), VisitorName nvarchar(25), CompanyName nvarchar(100), Mobile "
                                "nvarchar(15), EmployeeName nvarchar(25), DepartmentName nvarchar(30), Purpose "
                                "nvarchar(20), Note nvarchar(150), vid nvarchar(12))"));
        QCOMPARE(d.deviceTableStatements().size(), 4);
        const QStringList tables = d.createBaseTables();
        // 15 create table statements for the base tables. The first keys the visit table on vid
        // with a collation that ignores capitals, and the PostgreSQL citext type must not appear
        // in SQL Server text.
        QCOMPARE(tables.filter(QStringLiteral("create table")).size(), 15);
        QVERIFY(tables.first().contains(QLatin1String("vid nvarchar(12) collate Latin1_General_CI_AS primary key")));
        QVERIFY(!tables.join(QLatin1Char(' ')).contains(QLatin1String("citext")));
        // SQLite has no truncate statement, so the embedded dialect empties a table by deleting
        // every row.
        QCOMPARE(Dialect(Dialect::SQLite).emptyTable(QStringLiteral("visitortemp")),
                 QStringLiteral("delete from visitortemp"));
    }

    void stepsAlreadyDone_data()
    {
        // Each row holds a server error text, and whether an upgrade step and a device-table step
        // each count it as already done.
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<bool>("upgradeStep");
        QTest::addColumn<bool>("deviceTable");
        QTest::newRow("table exists")
            << "[Microsoft][SQL Server]There is already an object named 'tblCompany' in the database." << true << true;
        QTest::newRow("column exists") << "Column names in each table must be unique. Column name 'ExpiryDate'" << true
                                       << true;
        // A primary key that already exists counts as done for an upgrade step only.
        QTest::newRow("primary key") << "Table 'tblUser' already has a primary key defined on it." << true << false;
        // The match is case-sensitive: the same words in small letters count as neither.
        QTest::newRow("capitals differ") << "there is already an object named 'x'" << false << false;
        QTest::newRow("other failure") << "Invalid object name 'tblVisitorMaster'." << false << false;
    }
    void stepsAlreadyDone()
    {
        QFETCH(QString, serverText);
        const Dialect d(Dialect::SqlServer);
        QTEST(d.alreadyDone(serverText), "upgradeStep");
        QTEST(d.deviceTableAlreadyDone(serverText), "deviceTable");
    }
};

// Runs each private slot above as a test function, with its _data slot first where it has one.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
