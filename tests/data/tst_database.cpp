#include "AppState.h"
#include "Database.h"
#include "TestDesk.h"

#include <QtTest>

class TestDatabase : public QObject
{
    Q_OBJECT

private:
    static void addVisit(Database &db, const QString &vid, const QDate &day, int counter, const QString &name)
    {
        db.execute(
            QStringLiteral("insert into tblvisitormaster (vid, ddate, cvid, vname, intime) values (?, ?, ?, ?, ?)"),
            {vid, day, counter, name, QDateTime(day, QTime(9, 30))});
    }

private Q_SLOTS:
    void apostropheStoredAndFound_data() { TestDesk::addBackendRows(); }
    void apostropheStoredAndFound()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), 1, QStringLiteral("O'Neil"));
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
        addVisit(desk.db(), QStringLiteral("V0912261"), QDate(2026, 12, 9), 1, QStringLiteral("Before"));
        addVisit(desk.db(), QStringLiteral("V1012261"), QDate(2026, 12, 10), 1, QStringLiteral("First"));
        addVisit(desk.db(), QStringLiteral("V1112261"), QDate(2026, 12, 11), 1, QStringLiteral("Middle"));
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), 1, QStringLiteral("Last"));
        addVisit(desk.db(), QStringLiteral("V1312261"), QDate(2026, 12, 13), 1, QStringLiteral("After"));
        ResultSet rs = desk.db().query(
            QStringLiteral(
                "select vname, ddate, intime from tblvisitormaster where ddate between ? and ? order by ddate"),
            {QDate(2026, 12, 10), QDate(2026, 12, 12)});
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.text(QStringLiteral("vname")), QStringLiteral("First"));
        QCOMPARE(rs.date(QStringLiteral("ddate")), QDate(2026, 12, 10));
        QCOMPARE(rs.dateTime(QStringLiteral("intime")), QDateTime(QDate(2026, 12, 10), QTime(9, 30)));
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.text(QStringLiteral("vname")), QStringLiteral("Last"));
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where ddate >= ?"), {QDate(2026, 12, 12)}),
                 2);
    }

    void maxCounterOfEmptyDayIsNull_data() { TestDesk::addBackendRows(); }
    void maxCounterOfEmptyDayIsNull()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString sql = QStringLiteral("select max(cvid) from tblvisitormaster where ddate = ?");
        ResultSet rs = desk.db().query(sql, {QDate(2026, 12, 12)});
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(ResultSet::isNullValue(rs.value(0)));
        addVisit(desk.db(), QStringLiteral("V1212267"), QDate(2026, 12, 12), 7, QStringLiteral("Seventh"));
        rs = desk.db().query(sql, {QDate(2026, 12, 12)});
        QCOMPARE(rs.value(0).toInt(), 7);
    }

    void namesMatchWithoutCapitals_data() { TestDesk::addBackendRows(); }
    void namesMatchWithoutCapitals()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), 1, QStringLiteral("Ravi"));
        QCOMPARE(desk.count(QStringLiteral("select * from TBLVISITORMASTER")), 1);
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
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
        for (int i = 0; i < 70000; ++i)
            photo.append(char((i * 7) % 256)); // every byte value, zero included
        desk.db().emptyTable(QStringLiteral("visitorimg"));
        desk.db().execute(QStringLiteral("insert into visitorimg (Vid, Image) values (?, ?)"),
                          {QStringLiteral("V1212261"), photo});
        ResultSet rs = desk.db().query(QStringLiteral("select * from visitorimg"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.bytes(QStringLiteral("image")), photo);
    }

    void duplicateVisitorIdRefused_data() { TestDesk::addBackendRows(); }
    void duplicateVisitorIdRefused()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), 1, QStringLiteral("First desk"));
        try {
            addVisit(desk.db(), QStringLiteral("V1212261"), QDate(2026, 12, 12), 1, QStringLiteral("Second desk"));
            QFAIL("a second visit with the same ID was stored");
        } catch (const DbError &e) {
            QVERIFY(!e.description().isEmpty());
        }
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
    }

    void tooLongTextRefused_data() { TestDesk::addBackendRows(); }
    void tooLongTextRefused()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString sql = QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)");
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

    void transactionRollsBackOnFailure_data() { TestDesk::addBackendRows(); }
    void transactionRollsBackOnFailure()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const QString insert = QStringLiteral("insert into tblCompany (CompanyCode, CompanyName) values (?, ?)");
        try {
            Transaction tx(desk.db());
            desk.db().execute(insert, {QStringLiteral("001"), QStringLiteral("Kept only with the second")});
            desk.db().execute(insert, {QStringLiteral("002"), QString(40, QLatin1Char('x'))});
            tx.commit();
            QFAIL("the too long name was stored");
        } catch (const DbError &) {
        }
        QCOMPARE(desk.count(QStringLiteral("select * from tblCompany")), 0);
    }

    void resultSetNavigation()
    {
        ResultSet rs({QStringLiteral("Code"), QStringLiteral("Name")},
                     {{QStringLiteral("B"), QStringLiteral("beta")},
                      {QStringLiteral("a"), QVariant()},
                      {QStringLiteral("C"), QStringLiteral("gamma")}});
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.text(QStringLiteral("code")), QStringLiteral("B"));
        QCOMPARE(rs.text(1), QStringLiteral("beta"));
        rs.moveNext();
        QVERIFY(rs.isNull(QStringLiteral("NAME")));
        rs.moveNext();
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY(!rs.value(0).isValid());
        rs.movePrevious();
        QCOMPARE(rs.text(QStringLiteral("Code")), QStringLiteral("C"));
        QVERIFY(!rs.value(QStringLiteral("missing")).isValid());
        rs.sort(QStringLiteral("code"));
        QCOMPARE(rs.text(0), QStringLiteral("a"));
        rs.sort(QStringLiteral("code"), Qt::DescendingOrder);
        QCOMPARE(rs.text(0), QStringLiteral("C"));
        QVERIFY(ResultSet().eof());
    }

    void connectionStringSplit_data()
    {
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
        QTest::newRow("password with separators") << "dsn=Gate;uid=sa;password=a;b=c"
                                                  << "Gate"
                                                  << "sa"
                                                  << "a;b=c";
        QTest::newRow("blanks kept") << "dsn= Gate ;uid= sa;password= p "
                                     << " Gate "
                                     << " sa"
                                     << " p ";
    }
    void connectionStringSplit()
    {
        QFETCH(QString, connection);
        const ConnectionTarget t = ConnectionTarget::fromConnectionString(connection, QStringLiteral("KV"));
        QTEST(t.dsn, "dsn");
        QTEST(t.userId, "uid");
        QTEST(t.password, "password");
        QCOMPARE(t.dataBaseName, QStringLiteral("KV"));
    }

    void missingDataSourceEndsProgram()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        appState().DsnName = QStringLiteral("NoSuchDataSource");
        appState().UserId = QStringLiteral("sa");
        QVERIFY(!OpenConnection());
        QVERIFY(desk.oper().programEnded());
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
        QVERIFY(!OpenConnection());
        QVERIFY(desk.oper().programEnded());
        QVERIFY(!QFile::exists(desk.home() + QStringLiteral("/DataBase/NotThere.sqlite")));
    }

    void openConnectionReplacesConnection()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        auto first = appState().Conn;
        appState().CompName = QStringLiteral("Someone");
        QVERIFY(OpenConnection());
        QVERIFY(appState().Conn != first);
        QCOMPARE(appState().CompName, QStringLiteral("Kevanta Visitor Management"));
        QVERIFY(desk.oper().shown().isEmpty());
    }

    void validTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("23:59") << "23:59" << true;
        QTest::newRow("00:00") << "00:00" << true;
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("12:60") << "12:60" << false;
        QTest::newRow("no colon") << "1200" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("7:5") << "7:5" << true;
        QTest::newRow("-1:00") << "-1:00" << true;
        QTest::newRow("blank digits") << "  :  " << true;
        QTest::newRow("mask left empty") << ":" << true;
        QTest::newRow("blank inside a number") << "2 5:00" << false;
        QTest::newRow("letters read as 0") << "ab:cd" << true;
        QTest::newRow("9:99") << "9:99" << false;
    }
    void validTime()
    {
        QFETCH(QString, text);
        QTEST(ValidTime(text), "valid");
    }

    void sqlServerStatementText()
    {
        const Dialect d(Dialect::SqlServer);
        const QStringList tables = d.createBaseTables();
        QCOMPARE(tables.filter(QStringLiteral("create table")).size(), 9);
        QVERIFY(tables.first().contains(QLatin1String("vid nvarchar(12) collate Latin1_General_CI_AS primary key")));
        QVERIFY(!tables.join(QLatin1Char(' ')).contains(QLatin1String("citext")));
        QCOMPARE(d.emptyTable(QStringLiteral("visitortemp")), QStringLiteral("truncate table visitortemp"));
        QCOMPARE(d.upgradeStatements().size(), 17);
        QCOMPARE(d.upgradeStatements().at(14),
                 QStringLiteral("Alter taBle visitortemp alter column MaterialDeclared nvarchar(100)"));
        QCOMPARE(d.alreadyDoneFragments().size(), 3);
        QCOMPARE(d.databaseExistsQuery(), QStringLiteral("Select Name from sysDatabases where Name = ?"));
        QCOMPARE(Dialect(Dialect::SQLite).emptyTable(QStringLiteral("visitortemp")),
                 QStringLiteral("delete from visitortemp"));
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
