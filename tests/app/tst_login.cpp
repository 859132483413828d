/*
 * Drives the login window through its widgets to pin down how Config.ini is read when the dialog
 * is built, how OK writes it back before the user is checked, how the access text unlocks and
 * folds the setting panel, and what each login attempt leaves behind. Each test first builds a
 * TestDesk, whose home folder holds Config.ini and whose operator records every message, modal
 * window and program end; the dialog is created only after the file is in place, since the box
 * checks run right after construction. Results are read back from the widgets, from the shared
 * appState() and from the desk's database. Data-driven tests pair a _data slot that adds columns
 * and rows with a slot that fetches one row at a time, and several repeat each row on every
 * backend that TestDesk::backends() lists.
 */
#include "AppState.h"
#include "ConfigFile.h"
#include "Database.h"
#include "HostileText.h"
#include "LoginDialog.h"
#include "PasswordHash.h"
#include "TestDesk.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QtTest>

using drive::child;

// Config.ini, the settings panel and the login attempt, driven through the login window.
class TestLogin : public QObject
{
    Q_OBJECT

    static QString configPath(const TestDesk &desk) { return desk.home() + QStringLiteral("/Config.ini"); }

    // Writes the bytes exactly as given, with no newline conversion, so each test controls every
    // CR LF. QVERIFY inside a void helper returns only from the helper, so a failed open is
    // recorded as a failure while the calling test goes on.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Gives the text <missing> instead of an empty array when the file cannot be opened, so a
    // comparison with expected bytes fails with a visible value rather than matching an empty
    // result.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // keyClicks sends real key events, so the dialog's own key handling on txtUser, such as the
    // access text check, runs as it would for an operator.
    static void typeLogin(LoginDialog &login, const QString &user, const QString &password)
    {
        QTest::keyClicks(child<QLineEdit>(&login, "txtUser"), user);
        QTest::keyClicks(child<QLineEdit>(&login, "txtPassword"), password);
    }

    static void clickOk(LoginDialog &login) { QTest::mouseClick(child<QPushButton>(&login, "cmdOK"), Qt::LeftButton); }

private Q_SLOTS:
    // Each row gives the raw file, the expected texts of the five setting boxes in the order DSN,
    // server, user id, password and database, the expected index of cmbLoginType and the expected
    // appState().LoginType. A null array means no file is written. The sixth line picks the login
    // type: 0 gives Server, 1 gives Client, -1 leaves nothing chosen, and 2 or a word leave
    // nothing chosen as well; five lines alone give index 0.
    void readingFollowsTheFileRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("loginType");

        const QStringList five{QStringLiteral("dsn"), QStringLiteral("srv"), QStringLiteral("sa"), QStringLiteral("pw"),
                               QStringLiteral("Gate")};
        const QByteArray fiveLines("dsn\r\nsrv\r\nsa\r\npw\r\nGate\r\n");
        QTest::newRow("no file") << QByteArray() << QStringList{"", "", "", "", ""} << -1 << QString();
        QTest::newRow("five lines give Server") << fiveLines << five << 0 << QStringLiteral("Server");
        QTest::newRow("sixth line 0") << fiveLines + "0\r\n" << five << 0 << QStringLiteral("Server");
        QTest::newRow("sixth line 1") << fiveLines + "1\r\n" << five << 1 << QStringLiteral("Client");
        QTest::newRow("sixth line -1") << fiveLines + "-1\r\n" << five << -1 << QString();
        QTest::newRow("sixth line 2 stops") << fiveLines + "2\r\n" << five << -1 << QString();
        QTest::newRow("sixth line not a number stops") << fiveLines + "Server\r\n" << five << -1 << QString();
        // With only four lines the database box stays empty and no sixth line is reached, so
        // nothing is chosen and the index is -1.
        QTest::newRow("four lines stop at the fifth")
            << QByteArray("dsn\r\nsrv\r\nsa\r\npw\r\n") << QStringList{"dsn", "srv", "sa", "pw", ""} << -1 << QString();
        // Leading and trailing blanks are kept, an empty line gives an empty box, the byte 0xFC is
        // read as the single character shown in the expected list, and ; and = are plain text.
        QTest::newRow("blanks kept, single-byte text")
            << QByteArray(" dsn \r\n\r\nM\xfcller\r\np;w= \r\nGate\r\n1\r\n")
            << QStringList{" dsn ", "", QStringLiteral("M\u00fcller"), "p;w= ", "Gate"} << 1
            << QStringLiteral("Client");
    }
    void readingFollowsTheFileRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, boxes);
        QFETCH(int, position);
        QFETCH(QString, loginType);
        TestDesk desk(QStringLiteral("sqlite"));
        // Taken before the dialog exists, because building the dialog is what reads the file.
        const QString earlierDataBase = appState().DataBaseName;
        // Only the null array of the no file row skips the write; every other row, even a short
        // one, creates the file.
        if (!file.isNull())
            writeFile(configPath(desk), file);

        LoginDialog login;
        // Object names in the same order as the boxes column.
        const char *names[] = {"txtDSN", "txtServerName", "txtuserId", "txtgPassword", "txtDataBase"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(child<QLineEdit>(&login, names[i])->text(), boxes.at(i));
        auto *list = child<QComboBox>(&login, "cmbLoginType");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QStringLiteral("Server"));
        QCOMPARE(list->itemText(1), QStringLiteral("Client"));
        QCOMPARE(list->currentIndex(), position);
        // With nothing chosen the combo shows its placeholder text instead of an item.
        if (position < 0)
            QCOMPARE(list->placeholderText(), QStringLiteral("Combo1"));
        QCOMPARE(appState().LoginType, loginType);
        // Skipped for the no file row, where the file gives no user id to compare with.
        if (!file.isEmpty())
            QCOMPARE(appState().UserId, boxes.at(2));
        // A value the file did not give keeps what it held before.
        QCOMPARE(appState().DataBaseName, boxes.at(4).isEmpty() ? earlierDataBase : boxes.at(4));
        // Reading never shows a message, whatever the row holds.
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // Each row is the tail after the five lines that TestDesk::configText writes, and the tail
    // expected in the file after OK. OK writes the five boxes and then the combo's index, so a
    // file without a sixth line gains 0 (the index it was read as), 1 and -1 are written back
    // unchanged, and any lines after the sixth are not written again.
    void okWritesTheBoxesBeforeReading_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("five lines gain a 0") << QByteArray() << QByteArray("0\r\n");
        QTest::newRow("Client stays") << QByteArray("1\r\n") << QByteArray("1\r\n");
        QTest::newRow("nothing chosen stays") << QByteArray("-1\r\n") << QByteArray("-1\r\n");
        QTest::newRow("extra lines are lost") << QByteArray("0\r\nseven\r\neight\r\n") << QByteArray("0\r\n");
    }
    void okWritesTheBoxesBeforeReading()
    {
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, written);
        TestDesk desk(QStringLiteral("sqlite"), true);
        writeFile(configPath(desk), TestDesk::configText(tail));
        LoginDialog login;
        // A wrong password, so the attempt is refused; the refusal message shows the attempt ran,
        // and the file check shows the write came before the password check.
        typeLogin(login, QStringLiteral("Admin"), QStringLiteral("wrong"));
        clickOk(login);
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("User Name or Password is incorrect.")});
        QCOMPARE(readFile(configPath(desk)), TestDesk::configText(written));
    }

    void withoutConfigOkCreatesItFromTheBoxes()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // Kept so it can be typed back into the box after the shared state is cleared.
        const QString dataBase = appState().DataBaseName;
        appState().DataBaseName.clear();
        LoginDialog login;
        QCOMPARE(child<QLineEdit>(&login, "txtDataBase")->text(), QString());
        // Without this name the login would have no database to open.
        QTest::keyClicks(child<QLineEdit>(&login, "txtDataBase"), dataBase);
        typeLogin(login, QStringLiteral("Admin"), QStringLiteral("admin"));
        clickOk(login);
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join('|')));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        // Four empty lines for the untouched DSN, server, user id and password boxes, then the
        // typed database name as Latin-1 bytes, then -1 because no file gave a login type.
        QCOMPARE(readFile(configPath(desk)), QByteArray("\r\n\r\n\r\n\r\n") + dataBase.toLatin1() + "\r\n-1\r\n");
        // With nothing chosen the login type stays empty even after a successful login.
        QCOMPARE(appState().LoginType, QString());
    }

    void unwritableFolderGoesOnWithTheBoxes()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // A folder where the file should be: it can be neither removed nor written, even by root.
        QVERIFY(QDir(desk.home()).mkdir(QStringLiteral("Config.ini")));
        const QString dataBase = appState().DataBaseName;
        LoginDialog login;
        auto *user = child<QLineEdit>(&login, "txtUser");
        // The access text followed by Backspace: Backspace is the key after the access text, so it
        // unlocks cmdSetting while also removing the blank.
        QTest::keyClicks(user, QStringLiteral("vozoz "));
        QTest::keyClick(user, Qt::Key_Backspace);
        QTest::mouseClick(child<QPushButton>(&login, "cmdSetting"), Qt::LeftButton);
        QTest::keyClicks(child<QLineEdit>(&login, "txtDataBase"), dataBase);
        QTest::keyClicks(child<QLineEdit>(&login, "txtServerName"), QStringLiteral("GATE-PC"));
        // Index 1 is Client.
        child<QComboBox>(&login, "cmbLoginType")->setCurrentIndex(1);
        // Cleared so the access text is not taken as the user name.
        user->clear();
        typeLogin(login, QStringLiteral("Admin"), QStringLiteral("admin"));
        clickOk(login);
        // The write fails, the operator gets exactly this one message, and the login still
        // succeeds with the server, database and login type read from the boxes rather than from a
        // file.
        QCOMPARE(desk.oper().texts(),
                 QStringList{QStringLiteral("The settings could not be saved to Config.ini in the program folder.\n"
                                            "This login goes on with the settings shown in the window.")});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);
        QVERIFY(!desk.oper().programEnded());
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(appState().ServerName, QStringLiteral("GATE-PC"));
        QCOMPARE(appState().DataBaseName, dataBase);
        QCOMPARE(appState().LoginType, QStringLiteral("Client"));

        // A program folder under a plain file cannot take the file either.
        QCOMPARE(ConfigFile::write(configPath(desk) + QStringLiteral("/x/Config.ini"), {"", "", "", "", ""}, 0), false);
    }

    void failedWriteKeepsThePreviousFile()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        // A file ending in the Client line, so the check can tell it from the Server index 0 that
        // the write asks for.
        const QByteArray previous = TestDesk::configText("1\r\n");
        writeFile(configPath(desk), previous);
        bool written = true;
        {
            // Writes fail only while this object lives; the inner block ends it before the file is
            // read back, so the read is not affected.
            const FullDisk full(4);
            written = ConfigFile::write(configPath(desk), {"NewSource", "SERVER", "sa", "secret", "Gate"}, 0);
        }
        // write reports the failure with false, and the earlier bytes are all still there: the
        // failed write left no partial file in their place.
        QVERIFY(!written);
        QCOMPARE(readFile(configPath(desk)), previous);
    }

    // The button is enabled by the key typed right after vozoz and a blank, in any mix of
    // capitals. The access text alone is not enough, a second key after it disables the button
    // again (vozoz xy: x enables, y disables), a missing blank never matches, and Tab is not
    // counted as that key, while a Tab after the enabling key leaves the button enabled.
    void accessTextEnablesSetting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("access text alone: not yet") << QStringLiteral("VOZOZ ") << false;
        QTest::newRow("capitals, next key") << QStringLiteral("VOZOZ x") << true;
        QTest::newRow("small letters, next key") << QStringLiteral("vozoz x") << true;
        QTest::newRow("mixed capitals") << QStringLiteral("VoZoZ 1") << true;
        QTest::newRow("one more character disables") << QStringLiteral("vozoz xy") << false;
        QTest::newRow("without the blank") << QStringLiteral("VOZOZx") << false;
        QTest::newRow("other text") << QStringLiteral("Admin") << false;
        QTest::newRow("Tab leaves the box, types nothing") << QStringLiteral("vozoz x\t") << true;
        QTest::newRow("Tab is not the next key") << QStringLiteral("VOZOZ \t") << false;
    }
    void accessTextEnablesSetting()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        TestDesk desk(QStringLiteral("sqlite"));
        LoginDialog login;
        auto *setting = child<QPushButton>(&login, "cmdSetting");
        // The button starts disabled, with the folded caption.
        QVERIFY(!setting->isEnabled());
        QCOMPARE(setting->text(), QStringLiteral("Setting >>"));
        QTest::keyClicks(child<QLineEdit>(&login, "txtUser"), typed);
        QCOMPARE(setting->isEnabled(), enabled);
    }

    void settingPanelFoldsAndCentres()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // centred allows one pixel either way, so integer rounding of the centres cannot fail the
        // check.
        const QRect screen = login.screen()->geometry();
        const auto centred = [&] {
            const QRect frame = login.frameGeometry();
            return qAbs(frame.center().x() - screen.center().x()) <= 1
                   && qAbs(frame.center().y() - screen.center().y()) <= 1;
        };
        // Folded, the dialog is 3675 / 15 = 245 pixels high; unfolded it becomes 6525 / 15 = 435,
        // and it is recentred each time.
        QCOMPARE(login.height(), 3675 / 15);
        QVERIFY(centred());
        auto *setting = child<QPushButton>(&login, "cmdSetting");
        // ? is the key after the access text, so the button is enabled before the click.
        QTest::keyClicks(child<QLineEdit>(&login, "txtUser"), QStringLiteral("vozoz ?"));
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(login.height(), 6525 / 15);
        QCOMPARE(setting->text(), QStringLiteral("Setting <<"));
        QVERIFY(centred());
        // Unfolded, the setting frame ends inside the window; folded, its top is at or below the
        // bottom edge, so its boxes are no longer visible.
        QVERIFY(child<QWidget>(&login, "fraSetting")->geometry().bottom() < login.height());
        QVERIFY(child<QWidget>(&login, "txtDSN")->isVisible());
        QTest::mouseClick(setting, Qt::LeftButton);
        QCOMPARE(login.height(), 3675 / 15);
        QCOMPARE(setting->text(), QStringLiteral("Setting >>"));
        QVERIFY(centred());
        QVERIFY(child<QWidget>(&login, "fraSetting")->geometry().top() >= login.height());
        QVERIFY(!child<QWidget>(&login, "txtDSN")->isVisible());
    }

    // Per backend: a wrong password, an empty name and password, a text of quotes that would
    // change an SQL condition if spliced into one, and the right password with a trailing blank,
    // which shows the password is not trimmed.
    void refusedLogins_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "wrong password") << QStringLiteral("Admin") << QStringLiteral("admin2");
            TestDesk::newBackendRow(b, "empty user name") << QString() << QString();
            TestDesk::newBackendRow(b, "quote in the name")
                << QStringLiteral("' or '1'='1") << QStringLiteral("' or '1'='1");
            TestDesk::newBackendRow(b, "blank after the password")
                << QStringLiteral("Admin") << QStringLiteral("admin ");
        }
    }
    void refusedLogins()
    {
        QFETCH(QString, backend);
        QFETCH(QString, user);
        QFETCH(QString, password);
        TestDesk desk(backend, true);
        // Five settings lines and login type 0, Server.
        writeFile(configPath(desk), TestDesk::configText("0\r\n"));
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        typeLogin(login, user, password);
        clickOk(login);
        // Exactly one information message; the dialog stays open with focus back in the user box
        // and both texts kept for correction.
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("User Name or Password is incorrect.")});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);
        QVERIFY(login.isVisible());
        QVERIFY(child<QLineEdit>(&login, "txtUser")->hasFocus());
        QCOMPARE(child<QLineEdit>(&login, "txtUser")->text(), user);
        QCOMPARE(child<QLineEdit>(&login, "txtPassword")->text(), password);
        QCOMPARE(appState().LoginOk, QString());
        QVERIFY(!desk.oper().programEnded());
        // The refusal writes one audit row with the user as typed and this machine's host name,
        // and the whole table holds just that one row, so no other row was written.
        QCOMPARE(desk.count("select * from tblAudit where Action = 'failed login' and UserName = ? and Desk = ?",
                            {user, QSysInfo::machineHostName()}),
                 1);
        QCOMPARE(desk.count("select * from tblAudit"), 1);
    }

    // The embedded database is a file of DataBase/: a name that leads elsewhere is refused before any
    // file is opened, so a foreign file there keeps every byte and gains no journal.
    void embeddedNameOutsideDataBaseIsRefused_data()
    {
        // Names that climb out with .., carry blanks around .., go into a subfolder, use
        // backslashes or are only ..; the first three also get a real database file where the name
        // would lead, so the test can see it stay untouched.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("foreignFile"); // relative to the program folder; empty: none
        QTest::newRow("parent folder") << QStringLiteral("../Photo/outside") << QStringLiteral("Photo/outside.sqlite");
        QTest::newRow("parent folder, blanks around")
            << QStringLiteral(" ../Photo/outside ") << QStringLiteral("Photo/outside.sqlite");
        QTest::newRow("folder below") << QStringLiteral("Nested/inner")
                                      << QStringLiteral("DataBase/Nested/inner.sqlite");
        QTest::newRow("backslashes") << QStringLiteral("..\\Photo\\outside") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
    }
    void embeddedNameOutsideDataBaseIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, foreignFile);
        TestDesk desk(QStringLiteral("sqlite"), true);
        QByteArray foreignBytes;
        // Under the program folder; not used when foreignFile is empty.
        const QString foreignPath = desk.home() + QLatin1Char('/') + foreignFile;
        if (!foreignFile.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(foreignPath).absolutePath()));
            // Creates an embedded database file with one table there and keeps its bytes for the
            // comparison below.
            Database::openEmbeddedFile(foreignPath, true)->execute(QStringLiteral("create table notes (line text)"));
            foreignBytes = readFile(foreignPath);
        }
        appState().DataBaseName = name;
        writeFile(configPath(desk), TestDesk::configText("0\r\n"));
        // The file list of DataBase/ before the attempt, to show no file is created there.
        const QStringList before = QDir(desk.home() + QStringLiteral("/DataBase")).entryList(QDir::Files);
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        typeLogin(login, QStringLiteral("Admin"), QStringLiteral("admin"));
        clickOk(login);
        // The name is quoted back as given, blanks included, in a critical message; the window
        // stays open with focus in the user box, no modal window opens and the program goes on.
        QCOMPARE(desk.oper().texts(),
                 QStringList{QStringLiteral("The database name \"%1\" cannot be used: the embedded database is a file "
                                            "in the DataBase folder, so its name may not hold /, \\, : or a control "
                                            "character, nor begin with a dot.\nNothing was opened; correct the name "
                                            "under Setting.")
                                 .arg(name)});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Critical);
        QVERIFY(login.isVisible());
        QVERIFY(child<QLineEdit>(&login, "txtUser")->hasFocus());
        QCOMPARE(appState().LoginOk, QString());
        QVERIFY(!desk.oper().programEnded());
        QVERIFY(desk.oper().modalWindows().isEmpty());
        QCOMPARE(QDir(desk.home() + QStringLiteral("/DataBase")).entryList(QDir::Files), before);
        if (!foreignFile.isEmpty()) {
            QCOMPARE(readFile(foreignPath), foreignBytes);
            // No -wal file beside the foreign database shows it was never opened.
            QVERIFY(!QFile::exists(foreignPath + QStringLiteral("-wal")));
        }
    }

    // Pasted names and passwords are only compared: a stranger is refused and nothing is stored; a
    // user whose name and password hold the same characters logs in.
    void hostileTextLogsInOnlyAsAUser_data() { hostile::addRows(); }
    // Each row's text goes first into both boxes for a user that does not exist, then again after
    // a user with those characters is inserted.
    void hostileTextLogsInOnlyAsAUser()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        writeFile(configPath(desk), TestDesk::configText("0\r\n"));
        // Snapshot of the tables, so the only change after the refusal can be named.
        const hostile::Tables before = hostile::tables(desk);
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        auto *user = child<QLineEdit>(&login, "txtUser");
        auto *password = child<QLineEdit>(&login, "txtPassword");
        // paste returns what the box holds afterwards; equal to the input shows no character was
        // dropped or cut.
        QCOMPARE(hostile::paste(user, pasted), pasted);
        QCOMPARE(hostile::paste(password, pasted), pasted);
        clickOk(login);
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("User Name or Password is incorrect.")});
        QVERIFY(login.isVisible());
        QCOMPARE(appState().LoginOk, QString());
        // The refusal is in the audit trail, and nothing else changed.
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"});

        // As the user master stores them: the name trimmed, each within its column.
        const QString name = hostile::fit(pasted, 25).trimmed();
        const QString pass = hostile::fit(pasted, 25);
        // The new user gets Y in every right column; the name and password are bound as values.
        desk.db().execute("insert into tblUser (User_R, Pass, Master, VisitorIn, VisitorOut, Report, MachineAccess, "
                          "Company, Department, VisitorType, IsUser) values (?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', "
                          "'Y', 'Y')",
                          {name, pass});
        // Clears the recorded messages so the check below sees only the second attempt.
        desk.oper().clear();
        hostile::paste(user, name);
        hostile::paste(password, pass);
        clickOk(login);
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join('|')));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(appState().LoginOk, QStringLiteral("Y"));
        // LoginUser holds the name as pasted, which here equals the stored, trimmed name.
        QCOMPARE(appState().LoginUser, name);
    }

    // A password still kept as text logs in as it always did (capitals not distinguished), once: the
    // login keeps its hash instead, and from then on only those exact characters log in. A database
    // made before hashes has no column for them until the login's upgrade adds it.
    void plainTextPasswordIsHashedAtLogin_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("olderTable");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "as stored") << QStringLiteral("admin") << false;
            TestDesk::newBackendRow(b, "other capitals") << QStringLiteral("ADMIN") << false;
            TestDesk::newBackendRow(b, "table without the hash column") << QStringLiteral("admin") << true;
        }
    }
    void plainTextPasswordIsHashedAtLogin()
    {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        QFETCH(bool, olderTable);
        TestDesk desk(backend, true);
        // Dropping PassHash gives the older table, so the login must add the column before it can
        // keep the hash.
        if (olderTable)
            desk.db().execute(QStringLiteral("alter table tblUser drop column PassHash"));
        writeFile(configPath(desk), TestDesk::configText("0\r\n"));
        // Each call clears the messages and LoginOk, opens a fresh dialog and returns the messages
        // joined by | followed by LoginOk, so Y alone means a clean success and the message text
        // alone means a refusal.
        const auto logIn = [&desk](const QString &password) {
            desk.oper().clear();
            appState().LoginOk.clear();
            LoginDialog login;
            login.show();
            if (!QTest::qWaitForWindowActive(&login))
                return QStringLiteral("(not shown)");
            typeLogin(login, QStringLiteral("Admin"), password);
            clickOk(login);
            return desk.oper().texts().join(QLatin1Char('|')) + appState().LoginOk;
        };
        // The first login matches the stored text ignoring capitals; afterwards Pass is null and
        // PassHash matches exactly the typed characters.
        QCOMPARE(logIn(typed), QStringLiteral("Y"));
        ResultSet row = desk.db().query(QStringLiteral("select Pass, PassHash from tblUser where User_R = 'Admin'"));
        QVERIFY(row.isNull(QStringLiteral("Pass")));
        QVERIFY(PasswordHash::matches(row.text(QStringLiteral("PassHash")), typed));
        QCOMPARE(logIn(typed), QStringLiteral("Y"));
        // Typed admin gives Admin, typed ADMIN gives admin; either differs from the hashed
        // characters only in capitals and is now refused.
        const QString otherCapitals =
            typed == QLatin1String("admin") ? QStringLiteral("Admin") : QStringLiteral("admin");
        QCOMPARE(logIn(otherCapitals), QStringLiteral("User Name or Password is incorrect."));
    }

    void enterInPasswordLogsInWithNameAsTyped_data() { TestDesk::addBackendRows(); }
    void enterInPasswordLogsInWithNameAsTyped()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        writeFile(configPath(desk), TestDesk::configText("0\r\n"));
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // Neither text has the capitals of the stored user, yet Return in the password box logs
        // in: the name is found ignoring capitals, and the stored text password is compared
        // ignoring capitals as well.
        typeLogin(login, QStringLiteral("aDMIN"), QStringLiteral("Admin"));
        QTest::keyClick(child<QLineEdit>(&login, "txtPassword"), Qt::Key_Return);
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join('|')));
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(appState().LoginOk, QStringLiteral("Y"));
        // LoginUser keeps the capitals as typed, and the audit row below uses the same text.
        QCOMPARE(appState().LoginUser, QStringLiteral("aDMIN"));
        // A successful login loads the company name into appState().
        QCOMPARE(appState().CompName, QStringLiteral("Kevanta Visitor Management"));
        QCOMPARE(desk.count("select * from tblAudit where Action = 'login' and UserName = 'aDMIN' and Desk = ?",
                            {QSysInfo::machineHostName()}),
                 1);
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Cancel") << QStringLiteral("cmdCancel");
        QTest::newRow("Setting") << QStringLiteral("cmdSetting");
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        LoginDialog login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        // The access text and ? unlock Setting, so it can take focus and be pressed.
        typeLogin(login, QStringLiteral("vozoz ?"), QString());
        auto *focused = login.findChild<QPushButton *>(button);
        focused->setFocus();
        // Return on a focused button presses that button rather than attempting a login.
        QTest::keyClick(focused, Qt::Key_Return);
        // Not a login attempt: nothing written, nothing asked, the program goes on.
        QVERIFY(!QFile::exists(configPath(desk)));
        QVERIFY(desk.oper().modalWindows().isEmpty());
        QVERIFY(!desk.oper().programEnded());
        if (button == QLatin1String("cmdCancel")) {
            QCOMPARE(login.result(), int(QDialog::Rejected));
            QVERIFY(!login.isVisible());
        } else {
            QCOMPARE(focused->text(), QStringLiteral("Setting <<"));
            // Back in a box, Enter is the login attempt again.
            auto *password = child<QLineEdit>(&login, "txtPassword");
            password->setFocus();
            QTest::keyClick(password, Qt::Key_Return);
            // A login attempt writes Config.ini before the user is checked, so the file's presence
            // marks the attempt.
            QVERIFY(QFile::exists(configPath(desk)));
        }
    }

    void cancelClosesWithoutLogin()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        LoginDialog login;
        login.show();
        QTest::mouseClick(child<QPushButton>(&login, "cmdCancel"), Qt::LeftButton);
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QVERIFY(!login.isVisible());
        QCOMPARE(appState().LoginOk, QString());
        QVERIFY(desk.oper().texts().isEmpty());
        // Cancel never writes Config.ini.
        QVERIFY(!QFile::exists(configPath(desk)));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
