/*
 * Tests upgradeSchema on each backend, starting from either the current database TestDesk builds
 * or an older one that makeLegacyDatabase rebuilds. The result is checked by selecting the current
 * column lists, which throws DbError when a table or column is missing, and by counting the Admin
 * row that has every right set to 'Y'. Messages the upgrade shows are read from the scripted
 * operator, so an empty list means each step ran or was skipped without a word. The last test goes
 * through LoginDialog as a user other than Admin and checks that Admin's rights come back all the
 * same.
 */
#include "AppState.h"
#include "LoginDialog.h"
#include "SchemaUpgrade.h"
#include "TestDesk.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The upgrade run at each login: older databases gain the current tables and columns, a step
// already done says nothing, and "Admin" gets every right back.
class TestUpgrade : public QObject
{
    Q_OBJECT

    static const QString &allRightsOfAdmin()
    {
        // Built once and shared by each test. It matches a user with 'Y' in all nine rights
        // columns, four of which the older tblUser lacks.
        static const QString sql = QStringLiteral(
            "select * from tblUser where User_R = ? and Master = 'Y' and VisitorIn = 'Y' and VisitorOut = 'Y' and Report = 'Y' "
            "and MachineAccess = 'Y' and Company = 'Y' and Department = 'Y' and VisitorType = 'Y' and IsUser = 'Y'");
        return sql;
    }

    // The tables of a database made before companies, visitor types and the later columns.
    static void makeLegacyDatabase(TestDesk &desk, bool withVisitorTemp)
    {
        Database &db = desk.db();
        const bool pg = desk.isPostgres();
        // On Postgres the whole schema is dropped and rebuilt, and citext is installed again
        // because the text columns below use it.
        if (pg) {
            db.execute(QStringLiteral("drop schema public cascade"));
            db.execute(QStringLiteral("create schema public"));
            db.execute(QStringLiteral("create extension if not exists citext"));
        } else {
            // The drop list includes tables that only the current schema has, such as tblCompany
            // and tblVisitorType, so the upgrade must create them again.
            for (const char *t : {"tblvisitormaster", "visitortemp", "visitorimg", "tblDefaulterMaster", "tblemployee",
                                  "tbldepartment", "tblCompany", "tblVisitorType", "tblUser"})
                db.execute(QStringLiteral("drop table ") + QString::fromLatin1(t));
        }
        // Text is case-insensitive on both backends: citext on Postgres, text collate nocase on
        // SQLite.
        const QString text = pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
        const QString stamp = pg ? QStringLiteral("timestamp") : QStringLiteral("datetime");
        const QString bytes = pg ? QStringLiteral("bytea") : QStringLiteral("blob");
        // Columns shared by tblvisitormaster and visitortemp. %1 becomes the text type and %2 the
        // timestamp type, filled in a single arg call.
        const QString visit =
            QStringLiteral("vid %1 primary key, ddate date, cvid integer, company %1, Dept %1, paycode %1, "
                           "empcode %1, vname %1, vaddress %1, phoneno %1, extno %1, floor %1, intime %2, "
                           "outtime %2, purpose %1, remarks %1, path %1")
                .arg(text, stamp);
        db.execute(QStringLiteral("create table tblvisitormaster (%1)").arg(visit));
        // Passing false leaves visitortemp out, so the steps that change it fail;
        // otherFailuresAreShownAndTheUpgradeGoesOn relies on this.
        if (withVisitorTemp)
            db.execute(QStringLiteral("create table visitortemp (%1, empname %2, spare %2)").arg(visit, text));
        db.execute(QStringLiteral("create table visitorimg (Vid %1, Image %2)").arg(text, bytes));
        db.execute(QStringLiteral("create table tblDefaulterMaster (vid %1, defaulter %1, Remarks %1)").arg(text));
        db.execute(
            QStringLiteral("create table tblemployee (Paycode %1 primary key, EmpName %1, Active %1, CompanyCode %1, "
                           "Departmentcode %1, Designation %1, Floor %1, Telephone %1, Extno %1, E_mail %1)")
                .arg(text));
        db.execute(
            QStringLiteral("create table tbldepartment (departmentcode %1 primary key, departmentname %1, Email_id %1, "
                           "sendmail %1)")
                .arg(text));
        db.execute(QStringLiteral("create table tblUser (User_R %1 primary key, Pass %1, Master %1, VisitorIn %1, "
                                  "VisitorOut %1, Report %1, MachineAccess %1)")
                       .arg(text));
        // Admin starts with no rights and Desk with only VisitorIn and VisitorOut, so the rights
        // checks can tell which user the upgrade changed.
        db.execute(QStringLiteral("insert into tblUser values ('Admin', 'admin', 'N', 'N', 'N', 'N', 'N')"));
        db.execute(QStringLiteral("insert into tblUser values ('Desk', 'desk', 'N', 'Y', 'Y', 'N', 'N')"));
    }

    // The results are ignored: each query only has to run, and a missing table or column throws
    // DbError and fails the test. tblMailOutbox has no legacy version, so the upgrade must create
    // it whole.
    static void checkCurrentColumns(TestDesk &desk)
    {
        Database &db = desk.db();
        db.query(
            QStringLiteral("select CompanyName, MaterialDeclared, VisitorType, AccessCarNo, ExpiryDate, EmployeeName, "
                           "IDType, IDNO from tblVisitorMaster"));
        db.query(QStringLiteral("select CompanyCode, CompanyName from tblCompany"));
        db.query(QStringLiteral("select VisitorType from tblVisitorType"));
        db.query(QStringLiteral("select Company, Department, VisitorType, IsUser from tblUser"));
        db.query(QStringLiteral("select vid, Recipient, Subject, Body, CreatedAt, Attempts, NextTry, ClaimedBy, "
                                "ClaimedAt, SentAt, LastError from tblMailOutbox"));
    }

private Q_SLOTS:
    void upToDateDatabaseSaysNothing_data() { TestDesk::addBackendRows(); }
    void upToDateDatabaseSaysNothing()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        upgradeSchema(nullptr);
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join('|')));
        QCOMPARE(desk.count(allRightsOfAdmin(), {QStringLiteral("Admin")}), 1);
    }

    void legacyDatabaseGainsTablesAndColumns_data() { TestDesk::addBackendRows(); }
    void legacyDatabaseGainsTablesAndColumns()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        makeLegacyDatabase(desk, true);
        // Before the upgrade tblVisitorType does not exist, so selecting from it throws.
        QVERIFY_THROWS_EXCEPTION(DbError, desk.db().query(QStringLiteral("select * from tblVisitorType")));

        upgradeSchema(nullptr);
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join('|')));
        checkCurrentColumns(desk);
        // visitortemp must gain the same new columns as tblVisitorMaster.
        desk.db().query(QStringLiteral("select VisitorType, AccessCarNo, MaterialDeclared, ExpiryDate, EmployeeName, "
                                       "CompanyName, IDType, IDNO from VisitorTemp"));
        QCOMPARE(desk.count(allRightsOfAdmin(), {QStringLiteral("Admin")}), 1);
        // Only Admin is given every right.
        QCOMPARE(desk.count(QStringLiteral("select * from tblUser where User_R = ? and Master = 'N'"),
                            {QStringLiteral("Desk")}),
                 1);
        // A visitor type longer than the first version's 25 characters fits.
        desk.db().execute(QStringLiteral("insert into tblVisitorType (VisitorType) values (?)"),
                          {QString(60, QLatin1Char('v'))});

        // An older index the upgrade supersedes. The second run has to drop it and stay silent
        // over a database it has already upgraded.
        desk.db().execute(QStringLiteral("create index ix_visit_vname on tblvisitormaster (vname)"));

        upgradeSchema(nullptr);
        QVERIFY(desk.oper().texts().isEmpty());

        // The older database gains the look-up indexes too, and loses the one they supersede.
        const QString indexes =
            desk.isPostgres() ? QStringLiteral("select indexname from pg_indexes where indexname = ?")
                              : QStringLiteral("select name from sqlite_master where type = 'index' and name = ?");
        QStringList expected{QStringLiteral("ix_visit_visitor"), QStringLiteral("ix_visit_phoneno"),
                             QStringLiteral("ix_dept_name"), QStringLiteral("ix_visit_inside"),
                             QStringLiteral("ix_mail_waiting")};
        // The two prefix indexes exist only on Postgres.
        if (desk.isPostgres())
            expected << QStringLiteral("ix_visit_vname_prefix") << QStringLiteral("ix_visit_phoneno_prefix");
        for (const QString &name : expected)
            QVERIFY2(desk.count(indexes, {name}) == 1, qPrintable(name));
        QCOMPARE(desk.count(indexes, {QStringLiteral("ix_visit_vname")}), 0);
    }

    void otherFailuresAreShownAndTheUpgradeGoesOn_data() { TestDesk::addBackendRows(); }
    void otherFailuresAreShownAndTheUpgradeGoesOn()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        makeLegacyDatabase(desk, false);
        // Without visitortemp, each message shown must name that table and use no icon and only an
        // OK button.
        upgradeSchema(nullptr);
        QVERIFY(!desk.oper().shown().isEmpty());
        for (const ScriptedOperator::Shown &shown : desk.oper().shown()) {
            QCOMPARE(shown.icon, Operator::Icon::None);
            QCOMPARE(shown.buttons, Operator::Buttons::Ok);
            QVERIFY2(shown.text.contains(QStringLiteral("visitortemp"), Qt::CaseInsensitive), qPrintable(shown.text));
        }
        // The steps that did not touch visitortemp still ran in full.
        checkCurrentColumns(desk);
        QCOMPARE(desk.count(allRightsOfAdmin(), {QStringLiteral("Admin")}), 1);
    }

    void anyLoginGivesAdminEveryRightAgain_data() { TestDesk::addBackendRows(); }
    void anyLoginGivesAdminEveryRightAgain()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Desk gets only VisitorIn, so its other rights columns stay null.
        desk.db().execute(QStringLiteral("insert into tblUser (User_R, Pass, VisitorIn) values (?, ?, 'Y')"),
                          {QStringLiteral("Desk"), QStringLiteral("desk")});
        // Admin's rights are cleared so that only the login's upgrade can set them again.
        desk.db().execute(
            QStringLiteral("update tblUser set Master = 'N', VisitorIn = 'N', VisitorOut = 'N', Report = 'N', "
                           "MachineAccess = 'N', Company = 'N', Department = 'N', VisitorType = 'N', IsUser = 'N' "
                           "where User_R = ?"),
            {QStringLiteral("Admin")});
        desk.writeConfig();

        LoginDialog login;
        QTest::keyClicks(login.findChild<QLineEdit *>(QStringLiteral("txtUser")), QStringLiteral("Desk"));
        QTest::keyClicks(login.findChild<QLineEdit *>(QStringLiteral("txtPassword")), QStringLiteral("desk"));
        // Clicking OK runs the login, which runs the upgrade for Desk.
        QTest::mouseClick(login.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join('|')));
        QCOMPARE(appState().LoginUser, QStringLiteral("Desk"));
        QCOMPARE(desk.count(allRightsOfAdmin(), {QStringLiteral("Admin")}), 1);
        // Desk's Master is still null, so the upgrade fills in rights for Admin alone.
        QCOMPARE(desk.count(QStringLiteral("select * from tblUser where User_R = ? and Master is null"),
                            {QStringLiteral("Desk")}),
                 1);
    }
};

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
