/*
 * Checks what installation leaves behind and how a new desk behaves: prepareProgramFolder lays out
 * Config.ini, the Photo folder, the visitor pass report and a database seeded as Schema::Seed
 * says, and the first Admin login with an empty password must go through the Change Password
 * window. The static helpers open the desk's database file with their own connections, so they
 * read what the program committed rather than what its shared connection holds. Modal windows
 * opened during a login are handled by callbacks queued on desk.oper(), and the messages shown to
 * the operator are compared through its texts(). The last tests run the built executable as a
 * child process with every display variable removed.
 */
#include "AppState.h"
#include "ChangePasswordDialog.h"
#include "Database.h"
#include "LoginDialog.h"
#include "MainWindow.h"
#include "PasswordHash.h"
#include "ProgramFolder.h"
#include "ProgramSetup.h"
#include "TestDesk.h"
#include "WindowDriver.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QtTest>

using drive::child;

// An installed desk: the folder a new account starts with, the first login that chooses Admin's
// password, and what the program says about itself without a display.
class TestInstall : public QObject
{
    Q_OBJECT

    // The users of the desk's database as "name:password".
    static QStringList users(const QString &path)
    {
        // A fresh connection on each call, closed when db leaves scope, so the check sees only
        // what the desk has already written.
        auto db = Database::openEmbeddedFile(path, false);
        ResultSet rs = db->query(QStringLiteral("select User_R, Pass, PassHash from tblUser order by User_R"));
        QStringList result;
        // A row whose Pass is null but whose PassHash is set reads "(hash)"; any other row shows
        // its Pass text, so an empty password gives "Admin:" and a plain one "Admin:chosen".
        for (; !rs.eof(); rs.moveNext())
            result << rs.text(0) + QLatin1Char(':')
                          + (ResultSet::isNullValue(rs.value(1)) && !ResultSet::isNullValue(rs.value(2))
                                 ? QStringLiteral("(hash)")
                                 : rs.text(1));
        return result;
    }

    static QString passwordHashOf(const QString &path, const QString &user)
    {
        auto db = Database::openEmbeddedFile(path, false);
        // Takes the first row only; User_R names a single user here.
        return db->query(QStringLiteral("select PassHash from tblUser where User_R = ?"), {user}).text(0);
    }

    static int rows(const QString &path, const char *table)
    {
        auto db = Database::openEmbeddedFile(path, false);
        // The table name is pasted into the SQL, so callers pass only literal table names.
        return db->query(QStringLiteral("select * from ") + QLatin1String(table)).recordCount();
    }

    // The database named Frontgate, the same name as the fifth line of the Config.ini checked in
    // newFolder.
    static QString frontgateDatabase() { return embeddedDatabasePath(QStringLiteral("Frontgate")); }

    static void logIn(LoginDialog &login, const QString &user, const QString &password)
    {
        // keyClicks adds to whatever the box already holds, and the click runs the whole login,
        // modal windows included, before this returns.
        QTest::keyClicks(child<QLineEdit>(&login, "txtUser"), user);
        QTest::keyClicks(child<QLineEdit>(&login, "txtPassword"), password);
        QTest::mouseClick(child<QPushButton>(&login, "cmdOK"), Qt::LeftButton);
    }

    // Runs the installed-style program with the given arguments, without any display.
    static QProcess *runProgram(const QStringList &arguments, const QString &home)
    {
        auto *run = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables the child has no display to reach, and FRONTGATE_HOME from the
        // outer environment cannot choose its folder; it is set again only for a non-empty home.
        for (const char *display : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FRONTGATE_HOME"})
            env.remove(QString::fromLatin1(display));
        if (!home.isEmpty())
            env.insert(QStringLiteral("FRONTGATE_HOME"), home);
        run->setProcessEnvironment(env);
        // The caller owns the returned process; printsWithoutADisplay holds it in a unique_ptr.
        run->start(QStringLiteral(FRONTGATE_EXE), arguments);
        return run;
    }

private Q_SLOTS:
    // A new account's folder holds the desk's files and a database with Admin alone, without a
    // password; the demo folder holds the demo desk from the shipped data file.
    void newFolder_data()
    {
        // Kept as an int and cast back to Schema::Seed in newFolder.
        QTest::addColumn<int>("seed");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<int>("departments");
        QTest::addColumn<int>("employees");
        QTest::addColumn<int>("visitorTypes");
        QTest::addColumn<int>("companies");
        // First start: Admin with an empty Pass and no other rows. Demo: Admin with "admin", four
        // departments, employees and visitor types, one company.
        QTest::newRow("first start") << int(Schema::Seed::FirstAdmin) << QStringList{"Admin:"} << 0 << 0 << 0 << 0;
        QTest::newRow("demo") << int(Schema::Seed::Demo) << QStringList{"Admin:admin"} << 4 << 4 << 4 << 1;
    }
    void newFolder()
    {
        QFETCH(int, seed);
        QFETCH(QStringList, users);
        TestDesk desk(QStringLiteral("sqlite"));
        // An empty string is the success result.
        QCOMPARE(prepareProgramFolder(Schema::Seed(seed)), QString());

        QFile config(programPath(QStringLiteral("Config.ini")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        // Exact bytes with CRLF endings: four empty lines, the database name, then 0.
        QCOMPARE(config.readAll(), QByteArray("\r\n\r\n\r\n\r\nFrontgate\r\n0\r\n"));
        QVERIFY(QFileInfo(programPath(QStringLiteral("Photo"))).isDir());
        QFile pass(programPath(QStringLiteral("Report/visitorpass.rpt")));
        QVERIFY(pass.open(QIODevice::ReadOnly));
        QVERIFY(pass.readLine().startsWith("# Frontgate visitor pass"));

        QCOMPARE(TestInstall::users(frontgateDatabase()), users);
        // QTEST compares against the data column of the same name.
        QTEST(rows(frontgateDatabase(), "tbldepartment"), "departments");
        QTEST(rows(frontgateDatabase(), "tblemployee"), "employees");
        QTEST(rows(frontgateDatabase(), "tblVisitorType"), "visitorTypes");
        QTEST(rows(frontgateDatabase(), "tblCompany"), "companies");
        // Neither seed holds any visitors.
        QCOMPARE(rows(frontgateDatabase(), "tblvisitormaster"), 0);
    }

    // Laying out again keeps what is there: a chosen password and an edited Config.ini stay.
    void layingOutAgainKeepsTheDesk()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        QCOMPARE(prepareProgramFolder(Schema::Seed::FirstAdmin), QString());
        {
            // The block closes this connection before the folder is laid out again.
            auto db = Database::openEmbeddedFile(frontgateDatabase(), false);
            db->execute(QStringLiteral("update tblUser set Pass = ? where User_R = ?"),
                        {QStringLiteral("chosen"), QStringLiteral("Admin")});
        }
        QFile config(programPath(QStringLiteral("Config.ini")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // Only the last line differs from a fresh file, so reading it back shows whether the file
        // was rewritten.
        config.write("\r\n\r\n\r\n\r\nFrontgate\r\n1\r\n");
        config.close();

        // On an existing folder the demo layout adds no demo rows and keeps the chosen Pass.
        QCOMPARE(prepareDemoFolder(), QString());
        QCOMPARE(users(frontgateDatabase()), QStringList{"Admin:chosen"});
        QCOMPARE(rows(frontgateDatabase(), "tbldepartment"), 0);
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), QByteArray("\r\n\r\n\r\n\r\nFrontgate\r\n1\r\n"));
    }

    // Admin of a new folder logs in with an empty password and must choose one in the Change
    // Password window before the desk opens; closing it leaves the login window without a login.
    void firstLoginChoosesAPassword_data()
    {
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        const QString changed = QStringLiteral("Password Changed Successfully");
        // In the last row a null newPassword makes the callback type nothing and only close the
        // window.
        QTest::newRow("chosen") << "gate 7"
                                << "gate 7" << QStringList{changed} << "gate 7";
        QTest::newRow("confirm differs") << "gate 7"
                                         << "gate 8" << QStringList{"New Password and confirm Password are not same."}
                                         << "";
        QTest::newRow("blank") << "   "
                               << "   " << QStringList{"Please Enter New password"} << "";
        // Twenty-six characters, one past the limit the message names.
        QTest::newRow("too long") << QString(26, QLatin1Char('p')) << QString(26, QLatin1Char('p'))
                                  << QStringList{"Password Can Not Be Longer Than 25 Characters"} << "";
        QTest::newRow("closed at once") << QString() << QString() << QStringList() << "";
    }
    void firstLoginChoosesAPassword()
    {
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        TestDesk desk(QStringLiteral("sqlite"));
        QCOMPARE(prepareProgramFolder(Schema::Seed::FirstAdmin), QString());

        // Starts true so that the check below also fails when the callback never ran.
        bool oldPasswordShown = true;
        QString note;
        desk.oper().queueModal([&](QDialog *window) {
            QCOMPARE(window->objectName(), QStringLiteral("FormChangePassword"));
            window->show();
            oldPasswordShown = child<QLineEdit>(window, "txtOldPassword")->isVisible();
            note = child<QLabel>(window, "lblFirstPassword")->text();
            // isNull rather than isEmpty: the "blank" row types spaces and must reach cmdChange.
            if (!newPassword.isNull()) {
                drive::type(window, "txtNewPassword", newPassword);
                drive::type(window, "txtConfirmPassword", confirm);
                drive::click(window, "cmdChange");
            }
            // A successful change closes the window itself; after a refused one it stays open and
            // Close ends it.
            if (window->isVisible())
                drive::click(window, "cmdClose");
        });
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // The empty password is Admin's first login, which opens the Change Password window and
        // runs the queued callback.
        logIn(login, QStringLiteral("Admin"), QString());

        QCOMPARE(desk.oper().modalWindows().size(), 1);
        QVERIFY(!oldPasswordShown);
        QCOMPARE(note, QStringLiteral("This is the first login of Admin: choose a password."));
        QCOMPARE(desk.oper().texts(), messages);
        // A chosen password is kept only as its hash.
        QCOMPARE(users(frontgateDatabase()),
                 QStringList{QStringLiteral("Admin:") + (stored.isEmpty() ? QString() : QStringLiteral("(hash)"))});
        if (!stored.isEmpty())
            QVERIFY(PasswordHash::matches(passwordHashOf(frontgateDatabase(), QStringLiteral("Admin")), stored));
        const bool chosen = !stored.isEmpty();
        // The login is accepted only when a password was stored; a refusal or a close leaves it
        // open.
        QCOMPARE(login.result() == QDialog::Accepted, chosen);
        QCOMPARE(appState().LoginOk, chosen ? QStringLiteral("Y") : QString());
        if (!chosen) {
            QVERIFY(login.isVisible());
            QCOMPARE(appState().LoginUser, QString());
            // The box the keys reach once the login window is active again.
            QCOMPARE(login.focusWidget(), child<QLineEdit>(&login, "txtPassword"));
            return;
        }
        QCOMPARE(appState().LoginUser, QStringLiteral("Admin"));

        // From now on the chosen password logs in without a question, and the empty one no more.
        desk.oper().clear();
        // Cleared so that a stale "Y" from the first login cannot stand in for the second.
        appState().LoginOk.clear();
        LoginDialog again;
        again.show();
        QVERIFY(QTest::qWaitForWindowActive(&again));
        logIn(again, QStringLiteral("Admin"), QString());
        QCOMPARE(desk.oper().texts(), QStringList{"User Name or Password is incorrect."});
        // The user box still holds "Admin" from the first attempt, and keyClicks would append to
        // it.
        child<QLineEdit>(&again, "txtUser")->clear();
        desk.oper().clear();
        logIn(again, QStringLiteral("Admin"), stored);
        QCOMPARE(desk.oper().texts(), QStringList());
        QCOMPARE(desk.oper().modalWindows(), QStringList());
        QCOMPARE(again.result(), int(QDialog::Accepted));
    }

    // Another desk on the same database chose the first password meanwhile: this desk's choice is
    // refused with the old password's message, and the login waits for that password.
    void firstPasswordChosenElsewhereMeanwhile()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        QCOMPARE(prepareProgramFolder(Schema::Seed::FirstAdmin), QString());
        desk.oper().queueModal([&](QDialog *window) {
            window->show();
            // A second connection changes Pass while the window is open, so the stored password no
            // longer matches the empty one this login began with.
            auto other = Database::openEmbeddedFile(frontgateDatabase(), false);
            other->execute(QStringLiteral("update tblUser set Pass = ? where User_R = ?"),
                           {QStringLiteral("elsewhere"), QStringLiteral("Admin")});
            drive::type(window, "txtNewPassword", QStringLiteral("mine"));
            drive::type(window, "txtConfirmPassword", QStringLiteral("mine"));
            drive::click(window, "cmdChange");
        });
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        logIn(login, QStringLiteral("Admin"), QString());
        QCOMPARE(desk.oper().texts(), QStringList{"Old Password not matched with existing password."});
        // The refused change writes nothing: Pass stays as the other connection set it and no hash
        // appears.
        QCOMPARE(users(frontgateDatabase()), QStringList{"Admin:elsewhere"});
        QVERIFY(login.isVisible());
        QCOMPARE(appState().LoginOk, QString());
    }

    // The main window's Help menu names the version; its About line says it and the program folder.
    void aboutLine()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // LoginUser is set before load, since a logged-in user is what the main window loads for.
        appState().LoginUser = QStringLiteral("Admin");
        MainWindow window;
        QVERIFY(window.load());
        auto *about = window.findChild<QAction *>(QStringLiteral("mnuAbout"));
        QVERIFY(about);
        // FRONTGATE_EXPECTED_VERSION is a string literal joined to the text at compile time.
        QCOMPARE(about->text(), QStringLiteral("&About Frontgate " FRONTGATE_EXPECTED_VERSION));
        about->trigger();
        QCOMPARE(desk.oper().texts(),
                 QStringList{QStringLiteral("Frontgate " FRONTGATE_EXPECTED_VERSION ", the visitor desk.\n\n"
                                            "Program folder: ")
                             + QDir::toNativeSeparators(desk.home())});
    }

    // --version and --help print without a display and end; --help says which folder is used and why.
    void printsWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("withHome");
        QTest::addColumn<QStringList>("lines");
        // Each expected line is a prefix: it need only start some printed line, so "  --version "
        // matches whatever text follows the option.
        QTest::newRow("version") << "--version" << true
                                 << QStringList{QStringLiteral("frontgate " FRONTGATE_EXPECTED_VERSION)};
        QTest::newRow("help, FRONTGATE_HOME")
            << "--help" << true
            << QStringList{"Usage: frontgate [--prepare-demo | --store-photos | --version | --help]", "  --prepare-demo  lay out",
                           "  --version ", "  --help ", "Program folder: %home (named by FRONTGATE_HOME)"};
        QTest::newRow("help, the build's own folder")
            << "--help" << false
            << QStringList{"Usage: frontgate", "Program folder: %exe (the executable's own folder)"};
    }
    void printsWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(bool, withHome);
        QFETCH(QStringList, lines);
        QTemporaryDir home;
        // Without a home the empty path leaves FRONTGATE_HOME unset, so the program falls back to
        // the executable's own folder.
        std::unique_ptr<QProcess> run(runProgram({option}, withHome ? home.path() : QString()));
        // Thirty seconds at most; a program waiting on a window would fail here.
        QVERIFY(run->waitForFinished(30000));
        QCOMPARE(run->exitStatus(), QProcess::NormalExit);
        QCOMPARE(run->exitCode(), 0);
        QCOMPARE(run->readAllStandardError(), QByteArray());
        // Lines are split on '\n' only; a trailing '\r' does not matter because only prefixes are
        // compared.
        const QStringList printed = QString::fromLocal8Bit(run->readAllStandardOutput()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            line.replace(QStringLiteral("%home"), home.path());
            line.replace(QStringLiteral("%exe"), QFileInfo(QStringLiteral(FRONTGATE_EXE)).absolutePath());
            QVERIFY2(
                std::any_of(printed.cbegin(), printed.cend(), [&](const QString &p) { return p.startsWith(line); }),
                qPrintable(line + QStringLiteral(" not in:\n") + printed.join(QLatin1Char('\n'))));
        }
        // Nothing laid out: printing is all these options do.
        if (withHome)
            QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
};

// QTEST_MAIN builds the application object the dialogs and the main window need, then runs every
// private slot.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
