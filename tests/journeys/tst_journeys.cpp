/*
 * Drives whole sessions through the real windows for each backend TestDesk offers. Each modal
 * dialog is answered by a script queued on the desk's operator before it opens: the splash, the
 * login, then the master windows in turn. Main() starts the desk and returns a RunningDesk whose
 * main window the test then clicks through. Each step is checked both by the messages the operator
 * was shown and by rows counted in the database. FRONTGATE_RUNTIME_DIR is pointed at a temporary
 * folder once, before any test runs.
 */
#include "AppState.h"
#include "Startup.h"
#include "TestDesk.h"
#include "UserQueries.h"
#include "WindowDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Whole desk journeys through the real windows: start, log in, keep the masters, leave.
using namespace drive;

class TestJourneys : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

    // A click on the box itself: a check box reacts only on its mark and its text.
    static void tick(QWidget *window, const char *name)
    {
        QCheckBox *box = child<QCheckBox>(window, name);
        // x = 6 lands the click near the left edge, on the mark, halfway down the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // Scripts are queued in the order the dialogs open: the splash, closed with Escape, then the
    // login, sent with Return from the password box.
    static RunningDesk startAndLogIn(TestDesk &desk, const QString &user, const QString &password)
    {
        desk.writeConfig();
        desk.oper().queueModal([](QDialog *splash) { QTest::keyClick(splash, Qt::Key_Escape); });
        desk.oper().queueModal([user, password](QDialog *login) {
            type(login, "txtUser", user);
            type(login, "txtPassword", password);
            QTest::keyClick(child<QLineEdit>(login, "txtPassword"), Qt::Key_Return);
            // If the login is still showing, for instance after a refused password, it is rejected
            // so that Main() returns rather than waiting. running.mainWindow is then empty and the
            // caller's QVERIFY2 fails.
            if (login->isVisible())
                login->reject();
        });
        // Main() opens the dialogs, and each one takes the next script queued above.
        return Main();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // This is set before any desk starts, and m_runtime lives for the whole run, so every
        // test's desk uses this folder.
        qputenv("FRONTGATE_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }

    void adminKeepsTheMastersAndLeaves_data() { TestDesk::addBackendRows(); }
    void adminKeepsTheMastersAndLeaves()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        RunningDesk running = startAndLogIn(desk, QStringLiteral("Admin"), QStringLiteral("admin"));
        // If no main window came up, the messages the operator saw, joined with '|', tell why.
        QVERIFY2(running.mainWindow, qPrintable(desk.oper().texts().join(QLatin1Char('|'))));
        MainWindow *main = running.mainWindow.get();
        // The login has loaded the company name into the shared application state.
        QCOMPARE(appState().CompName, QStringLiteral("Frontgate Demo Works"));

        // A new department, from the bar.
        QTest::mouseClick(child<QToolButton>(main, "PicDepartment"), Qt::LeftButton);
        QCoreApplication::processEvents(); // the command runs from the event loop
        // The department window is looked up by object name as a child of the main window.
        QDialog *dept = child<QDialog>(main, "Frmdept");
        QVERIFY(QTest::qWaitForWindowActive(dept));
        click(dept, "CmdNew");
        type(dept, "txtdeptcode", QStringLiteral("SEC"));
        type(dept, "txtdeptname", QStringLiteral("Security"));
        click(dept, "CmdSave");
        // texts() holds every message shown since the start, so this also proves that the splash
        // and the login showed none.
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("Department Details Saved SuccessFully")});
        click(dept, "CmdClose");

        // An employee of it, the department taken from the suggestion list with Enter.
        QTest::mouseClick(child<QToolButton>(main, "PicEmployee"), Qt::LeftButton);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QDialog *emp = child<QDialog>(main, "frmEmpMaster");
        QVERIFY(QTest::qWaitForWindowActive(emp));
        click(emp, "CmdNew");
        type(emp, "TxtPaycode", QStringLiteral("E100"));
        type(emp, "txtEname", QStringLiteral("Lena Fox"));
        // The lowercase "sec" plus Enter picks the department by its code. The box then shows the
        // name "Security", while the row stores the code SEC, as the count below checks.
        type(emp, "txtDept", QStringLiteral("sec"));
        QTest::keyClick(child<QLineEdit>(emp, "txtDept"), Qt::Key_Return);
        QCOMPARE(child<QLineEdit>(emp, "txtDept")->text(), QStringLiteral("Security"));
        click(emp, "CmdSave");
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Employee Details Saved SuccessFully"));
        QCOMPARE(desk.count(QStringLiteral(
                                "select * from tblemployee where Paycode = ? and Departmentcode = ? and Active = ?"),
                            {QStringLiteral("E100"), QStringLiteral("SEC"), QStringLiteral("Y")}),
                 1);
        click(emp, "CmdClose");

        // A desk user with the visitor rights only, from the menu.
        desk.oper().queueModal([](QDialog *users) {
            click(users, "CmdNew");
            type(users, "TxtPaycode", QStringLiteral("Gate1"));
            type(users, "txtEname", QStringLiteral("gate-pass"));
            tick(users, "chkVisitor");
            tick(users, "chkVisitorOut");
            click(users, "CmdSave");
            click(users, "CmdClose");
        });
        child<QAction>(main, "mnuUser")->trigger();
        QCoreApplication::processEvents(); // the command runs from the event loop
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Employee Details Saved SuccessFully"));
        // The name typed as Gate1 is found as gate1. The two ticked rights read 'Y', and Company
        // and IsUser read 'N'.
        QCOMPARE(
            desk.count(QStringLiteral("select * from tblUser where User_R = ? and VisitorIn = 'Y' and VisitorOut = 'Y' "
                                      "and Company = 'N' and IsUser = 'N' and Master = 'Y'"),
                       {QStringLiteral("gate1")}),
            1);

        // The password of Admin, changed from the bar.
        desk.oper().queueModal([](QDialog *change) {
            type(change, "txtOldPassword", QStringLiteral("admin"));
            type(change, "txtNewPassword", QStringLiteral("s3cret"));
            type(change, "txtConfirmPassword", QStringLiteral("s3cret"));
            click(change, "cmdChange");
        });
        QTest::mouseClick(child<QToolButton>(main, "picPassword"), Qt::LeftButton);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Password Changed Successfully"));
        // Kept as its hash only.
        QVERIFY(UserQueries(desk.db()).passwordMatches(QStringLiteral("Admin"), QStringLiteral("s3cret")));
        // After the change, Pass is null, so the new password is known only through the hash that
        // passwordMatches checks.
        QCOMPARE(desk.count(QStringLiteral("select * from tblUser where User_R = 'Admin' and Pass is null")), 1);

        // Leaving asks a question; this queued Yes answers it. unansweredQuestions() of 0 then
        // shows that the answer was used.
        desk.oper().queueAnswer(Operator::Answer::Yes);
        QTest::mouseClick(child<QToolButton>(main, "picExitButton"), Qt::LeftButton);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QVERIFY(desk.oper().programEnded());
        QCOMPARE(desk.oper().unansweredQuestions(), 0);
    }

    void newDeskUserSeesOnlyHisEntries_data() { TestDesk::addBackendRows(); }
    void newDeskUserSeesOnlyHisEntries()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Gate1 is seeded straight into tblUser with the rights in column order. Its login is
        // typed as "gate1", and it still succeeds.
        desk.db().execute(
            QStringLiteral(
                "insert into tblUser (User_R, Pass, Master, VisitorIn, VisitorOut, Report, MachineAccess, "
                "Company, Department, VisitorType, IsUser) values (?, ?, 'Y', 'Y', 'N', 'N', 'Y', 'N', 'N', 'N', 'N')"),
            {QStringLiteral("Gate1"), QStringLiteral("pw")});
        // A wrong password first: the window stays, then the right one.
        desk.writeConfig();
        desk.oper().queueModal([](QDialog *splash) { QTest::keyClick(splash, Qt::Key_Escape); });
        desk.oper().queueModal([](QDialog *login) {
            type(login, "txtUser", QStringLiteral("gate1"));
            type(login, "txtPassword", QStringLiteral("wrong"));
            // The wrong password leaves the login window open; the message it raised is the only
            // one, as checked after Main() returns.
            click(login, "cmdOK");
            QVERIFY(login->isVisible());
            // The box is cleared first so the second try carries only "pw".
            child<QLineEdit>(login, "txtPassword")->clear();
            type(login, "txtPassword", QStringLiteral("pw"));
            click(login, "cmdOK");
            if (login->isVisible())
                login->reject();
        });
        RunningDesk running = Main();
        QVERIFY2(running.mainWindow, qPrintable(desk.oper().texts().join(QLatin1Char('|'))));
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("User Name or Password is incorrect.")});
        QCOMPARE(appState().LoginUser, QStringLiteral("gate1"));
        MainWindow *main = running.mainWindow.get();
        // Server login type: the four server entries show whatever the rights say.
        QVERIFY(child<QToolButton>(main, "picVisitor")->isVisibleTo(main));
        QVERIFY(!child<QToolButton>(main, "Picture2")->isVisibleTo(main));
        QVERIFY(child<QToolButton>(main, "PicCompany")->isVisibleTo(main));
        child<QAction>(main, "mnuUser")->trigger();
        QCoreApplication::processEvents(); // the command runs from the event loop
        // With IsUser 'N', the users command refuses. The last modal window being FormLogin shows
        // that no users window opened after the login.
        QCOMPARE(desk.oper().lastText(), QStringLiteral("You do not have the right to manage users."));
        QVERIFY(desk.oper().modalWindows().endsWith(QStringLiteral("FormLogin")));
    }
};

QTEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
