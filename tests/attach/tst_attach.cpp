/*
 * Tests the database check run at login (EnsureDatabase) and the attach dialog it opens for the
 * embedded backend when the configured database is missing. Each test builds a TestDesk for one
 * backend and adjusts appState(). It then queues, on desk.oper(), the file answers and the
 * modal-window handlers that the dialog will meet, and only then calls the check. The handlers run
 * while the dialog is open, because the dialog blocks. Afterwards the test compares the recorded
 * message texts and icons, the modal window names, whether the program ended, and the files on
 * disk. m_files holds the source databases outside the program folder.
 */
#include "AppState.h"
#include "EnsureDatabase.h"
#include "LoginDialog.h"
#include "ProgramFolder.h"
#include "Schema.h"
#include "TestDesk.h"
#include "WindowDriver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using drive::child;

// The database check at login and the attach dialog of the embedded database.
class TestAttach : public QObject
{
    Q_OBJECT

    QTemporaryDir m_files;

    // Static so that lambdas without a capture, such as the one queued at login, can call it as
    // well.
    static void click(QWidget *window, const char *name)
    {
        QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
    }

    // A database file of the program, outside the program folder.
    QString programDatabase(const QString &name, bool withDeviceTables = false)
    {
        // The path lies in the temporary directory, which QTemporaryDir removes when the test
        // object is destroyed.
        const QString path = m_files.filePath(name + QStringLiteral(".sqlite"));
        // Each call starts from a fresh file rather than one left by an earlier data row with the
        // same name.
        QFile::remove(path);
        Schema::createEmbeddedDatabase(path, Schema::Seed::Demo);
        // These tables and the extra column are added after creation, so the attach test can check
        // that they survive the copy unchanged.
        if (withDeviceTables) {
            auto db = Database::openEmbeddedFile(path, false);
            db->execute(QStringLiteral("create table tblZKBIOMaster (ID text)"));
            db->execute(QStringLiteral("create table tblZKFinger (Machine integer)"));
            db->execute(QStringLiteral("create table tblBioFinger (EMachineNumber integer)"));
            db->execute(QStringLiteral("alter table tblemployee add ProxCardNo text"));
        }
        return path;
    }

private Q_SLOTS:
    // There is one row per backend with the configured name as it stands. Postgres gets an extra
    // row with the name in capitals, to check that the existing database is still found.
    void existingDatabaseNeedsNoDialog_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<bool>("inCapitals");
        for (const QString &b : TestDesk::backends())
            QTest::newRow(qPrintable(b)) << b << false;
        if (TestDesk::backends().contains(QStringLiteral("postgres")))
            TestDesk::newBackendRow(QStringLiteral("postgres"), "name in capitals") << true;
    }
    void existingDatabaseNeedsNoDialog()
    {
        QFETCH(QString, backend);
        QFETCH(bool, inCapitals);
        TestDesk desk(backend);
        if (inCapitals)
            appState().DataBaseName = appState().DataBaseName.toUpper();
        // The check runs twice, and the second run must pass just as silently: no dialog, no
        // message, no end of the program.
        QVERIFY(EnsureDatabase(nullptr));
        QVERIFY(EnsureDatabase(nullptr));
        QVERIFY(desk.oper().modalWindows().isEmpty());
        QVERIFY(desk.oper().texts().isEmpty());
        QVERIFY(!desk.oper().programEnded());
    }

    void failingCheckEndsTheProgram_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("dsn");
        QTest::addColumn<QString>("dataBase");
        QTest::addColumn<QString>("driverSays");
        // Both the data source and the server's master database fail: the driver manager names the cause.
        TestDesk::newBackendRow(QStringLiteral("sqlite"), "data source that does not exist")
            << QStringLiteral("NoSuchSource") << QStringLiteral("Frontgate")
            << QStringLiteral("Data source name not found");
        if (TestDesk::backends().contains(QStringLiteral("postgres")))
            TestDesk::newBackendRow(QStringLiteral("postgres"), "database not on the server")
                << QString() << QStringLiteral("no_such_database") << QString();
    }
    // The postgres row leaves the DSN empty, which keeps the data source that TestDesk set up and
    // makes only the database name wrong.
    void failingCheckEndsTheProgram()
    {
        QFETCH(QString, backend);
        QFETCH(QString, dsn);
        QFETCH(QString, dataBase);
        QFETCH(QString, driverSays);
        TestDesk desk(backend);
        if (!dsn.isEmpty())
            appState().DsnName = dsn;
        appState().DataBaseName = dataBase;
        QVERIFY(!EnsureDatabase(nullptr));
        const QStringList texts = desk.oper().texts();
        QCOMPARE(texts.value(0), QStringLiteral("\nError while stablishing connection to Database.\n"));
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Critical);
        // An empty driverSays means only the program's own message is expected, with no driver
        // text after it.
        if (driverSays.isEmpty()) {
            QCOMPARE(texts.size(), 1);
        } else {
            QCOMPARE(texts.size(), 2);
            QVERIFY2(texts.at(1).contains(driverSays), qPrintable(texts.at(1)));
        }
        QVERIFY(desk.oper().programEnded());
        QVERIFY(desk.oper().modalWindows().isEmpty());
    }

    void attachCopiesAProgramDatabase_data()
    {
        QTest::addColumn<bool>("withDeviceTables");
        QTest::addColumn<bool>("withoutFolder");
        QTest::newRow("plain database") << false << false;
        QTest::newRow("device tables already there") << true << false;
        QTest::newRow("no DataBase folder yet") << false << true;
    }
    void attachCopiesAProgramDatabase()
    {
        QFETCH(bool, withDeviceTables);
        QFETCH(bool, withoutFolder);
        TestDesk desk(QStringLiteral("sqlite"));
        // Removing the DataBase folder checks that the attach creates the folder before copying
        // into it.
        if (withoutFolder)
            QVERIFY(QDir(desk.home() + QStringLiteral("/DataBase")).removeRecursively());
        const QString source = programDatabase(QStringLiteral("Picked"), withDeviceTables);
        AppState &s = appState();
        s.ServerName = QStringLiteral("GATE-PC");
        s.UserId = QStringLiteral("sa");
        // The name has surrounding spaces. The name box shows it unchanged, but the target file is
        // named after the trimmed name, Gate2.sqlite.
        s.DataBaseName = QStringLiteral(" Gate2 ");
        QString shownLocation;
        QStringList shownSettings;
        // The file answer is taken by the Browse click inside the handler. Both are queued before
        // EnsureDatabase, because the modal dialog blocks until the handler closes it.
        desk.oper().queueFile(source);
        desk.oper().queueModal([&](QDialog *dialog) {
            shownLocation = child<QLineEdit>(dialog, "txtLocation")->text();
            for (const char *name : {"txtserverName", "txtuserId", "txtPassword", "txtDatabases"})
                shownSettings << child<QLineEdit>(dialog, name)->text();
            click(dialog, "Browse");
            click(dialog, "cmdOK");
            // Reject only if OK left the dialog open, so a failed attach ends in the comparisons
            // below rather than leaving the test waiting.
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(EnsureDatabase(nullptr));
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("frmAttchDataBase")});
        // The location is read before Browse, so this is the default location:
        // home/DataBase/<trimmed name>.sqlite, in native separators.
        QCOMPARE(shownLocation, QDir::toNativeSeparators(desk.home() + QStringLiteral("/DataBase/Gate2.sqlite")));
        // The password box is expected to be empty, while the server, user and untrimmed name are
        // shown as set above.
        QCOMPARE(shownSettings,
                 (QStringList{QStringLiteral("GATE-PC"), QStringLiteral("sa"), QString(), QStringLiteral(" Gate2 ")}));
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("DataBase Attached Successfully")});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);
        QVERIFY(!desk.oper().programEnded());

        // The copy is the database the login now opens, device tables included.
        QVERIFY(QFile::exists(embeddedDatabasePath(QStringLiteral("Gate2"))));
        // The source file is still there after the attach, so it was copied and not moved.
        QVERIFY(QFile::exists(source));
        QVERIFY(OpenConnection());
        QCOMPARE(desk.count(QStringLiteral("select * from tblUser where User_R = ?"), {QStringLiteral("Admin")}), 1);
        desk.db().query(QStringLiteral("select * from tblZKBIOMaster"));
        desk.db().query(QStringLiteral("select * from tblZKFinger"));
        desk.db().query(QStringLiteral("select * from tblBioFinger"));
        desk.db().query(QStringLiteral("select ProxCardNo from tblemployee"));
        // A second check after the attach opens no new window: the count stays at the single
        // frmAttchDataBase.
        QVERIFY(EnsureDatabase(nullptr));
        QCOMPARE(desk.oper().modalWindows().size(), 1);
    }

    // Each row names a source kind and the name typed into the dialog. The first three rows fail
    // on the file; the last three use a valid program database and fail on the name.
    void attachRefusesWhatIsNotAProgramDatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("a text file") << QStringLiteral("text") << QStringLiteral("Gate2");
        QTest::newRow("another SQLite database") << QStringLiteral("foreign") << QStringLiteral("Gate2");
        QTest::newRow("a missing file") << QStringLiteral("missing") << QStringLiteral("Gate2");
        QTest::newRow("a name that leaves the folder") << QStringLiteral("program") << QStringLiteral("../Gate2");
        QTest::newRow("an empty name") << QStringLiteral("program") << QStringLiteral("  ");
        // FrontgateTest is the desk's own embedded database. The attach must refuse it, and its
        // bytes are compared at the end to prove it was not overwritten.
        QTest::newRow("a database already in place") << QStringLiteral("program") << QStringLiteral("FrontgateTest");
    }
    void attachRefusesWhatIsNotAProgramDatabase()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        TestDesk desk(QStringLiteral("sqlite"));
        const QString existing = embeddedDatabasePath(QStringLiteral("FrontgateTest"));
        // The existing database is read before the dialog runs, so the comparison at the end sees
        // any write the refusal might make.
        const QByteArray existingBytes = [&] {
            QFile f(existing);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // For the missing kind nothing is written, so this path names a file that does not exist.
        QString source = m_files.filePath(kind + QStringLiteral(".sqlite"));
        QFile::remove(source);
        if (kind == QLatin1String("text")) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Frontgate settings, not a database\n");
        } else if (kind == QLatin1String("foreign")) {
            Database::openEmbeddedFile(source, true)->execute(QStringLiteral("create table tblUser (name text)"));
        } else if (kind == QLatin1String("program")) {
            // A valid program database, so any refusal in these rows comes from the name alone.
            source = programDatabase(QStringLiteral("program"));
        }
        appState().DataBaseName = QStringLiteral("Gate2");
        QStringList afterRefusal;
        desk.oper().queueModal([&](QDialog *dialog) {
            auto *nameBox = child<QLineEdit>(dialog, "txtDatabases");
            nameBox->clear();
            QTest::keyClicks(nameBox, name);
            auto *location = child<QLineEdit>(dialog, "txtLocation");
            location->clear();
            QTest::keyClicks(location, source);
            click(dialog, "cmdOK");
            // The texts are captured right after OK, before Close, so the comparison sees exactly
            // what the refusal showed.
            afterRefusal = desk.oper().texts();
            if (dialog->isVisible())
                click(dialog, "cmdClose");
        });
        // After a refusal and Close the check fails and the program ends, just as when the dialog
        // is simply closed.
        QVERIFY(!EnsureDatabase(nullptr));
        QCOMPARE(afterRefusal, QStringList{QStringLiteral("Error while Attaching Database. Please Check setting. ")});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::None);
        QVERIFY(desk.oper().programEnded());
        // Neither the DataBase folder nor the home folder gains a Gate2 file. The home one is
        // where the "../Gate2" name would land.
        QVERIFY(!QFile::exists(embeddedDatabasePath(QStringLiteral("Gate2"))));
        QVERIFY(!QFile::exists(desk.home() + QStringLiteral("/Gate2.sqlite")));
        QFile after(existing);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), existingBytes);
    }

    void cancelledBrowseKeepsTheLocation()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        appState().DataBaseName = QStringLiteral("Gate2");
        QString before, after;
        // An empty file answer stands for a cancelled file picker.
        desk.oper().queueFile(QString());
        desk.oper().queueModal([&](QDialog *dialog) {
            auto *location = child<QLineEdit>(dialog, "txtLocation");
            before = location->text();
            click(dialog, "Browse");
            after = location->text();
            click(dialog, "cmdClose");
        });
        QVERIFY(!EnsureDatabase(nullptr));
        QCOMPARE(after, before);
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // Return on a focused button must press that button. Return on Browse fills the location and
    // keeps the dialog open, and Return on Close ends it without an attach. done(Accepted) only
    // runs if Close did not close the dialog.
    void enterPressesTheFocusedButton()
    {
        TestDesk desk(QStringLiteral("sqlite"));
        appState().DataBaseName = QStringLiteral("Gate2");
        const QString picked = m_files.filePath(QStringLiteral("Picked.sqlite"));
        QString location;
        bool stillOpen = false;
        desk.oper().queueFile(picked);
        desk.oper().queueModal([&](QDialog *dialog) {
            auto *browse = child<QPushButton>(dialog, "Browse");
            browse->setFocus();
            QTest::keyClick(browse, Qt::Key_Return);
            location = child<QLineEdit>(dialog, "txtLocation")->text();
            stillOpen = dialog->isVisible();
            auto *cancel = child<QPushButton>(dialog, "cmdClose");
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->done(QDialog::Accepted);
        });
        QVERIFY(!EnsureDatabase(nullptr));
        QCOMPARE(location, QDir::toNativeSeparators(picked));
        QVERIFY(stillOpen);
        QVERIFY(desk.oper().texts().isEmpty());
        QVERIFY(desk.oper().programEnded());
    }

    void cancelAtLoginEndsWithoutOpeningTheConnection()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        QFile config(desk.home() + QStringLiteral("/Config.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // This Config.ini names NotYetThere, a database that does not exist, so the login reaches
        // the attach dialog instead of a working connection.
        config.write("\r\n\r\n\r\n\r\nNotYetThere\r\n0\r\n");
        config.close();
        // The current connection is recorded, so the test can check that a cancelled attach leaves
        // the connection unchanged.
        const Database *before = appState().Conn.get();
        desk.oper().queueModal([](QDialog *dialog) { click(dialog, "cmdClose"); });
        LoginDialog login;
        QTest::keyClicks(child<QLineEdit>(&login, "txtUser"), QStringLiteral("Admin"));
        QTest::keyClicks(child<QLineEdit>(&login, "txtPassword"), QStringLiteral("admin"));
        click(&login, "cmdOK");
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("frmAttchDataBase")});
        QVERIFY(desk.oper().programEnded());
        QVERIFY(desk.oper().texts().isEmpty());
        QCOMPARE(appState().Conn.get(), before);
        // LoginOk stays empty, so the login is not recorded as successful.
        QCOMPARE(appState().LoginOk, QString());
    }
};

QTEST_MAIN(TestAttach)
#include "tst_attach.moc"
