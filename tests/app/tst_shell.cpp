/*
 * Tests the start-up run by Main() as a TestDesk sees it. The desk's scripted operator records
 * each message text and the name of each modal window, and it answers those windows with handlers
 * queued in advance, one per window. initTestCase points the runtime directory at a temporary
 * directory once, so each lock made by claimSingleInstance, including the child's in
 * endingTheProgramReleasesTheLock, lands there. The lock tests cover a lock that is held, freed,
 * left by a dead process, or released by a real exit in a separate probe program. The splash tests
 * build SplashDialog on its own and drive its timer and keys directly.
 */
#include "AppState.h"
#include "SplashDialog.h"
#include "Startup.h"
#include "TestDesk.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The start-up: second copy, splash, login and main window in their order.
class TestShell : public QObject
{
    Q_OBJECT

    QTemporaryDir m_runtime;

    // Handler for the splash: any key closes it, as splashClosesAtAKeyAndItsTimerStops checks, so
    // the start-up goes on without waiting out the timer.
    static void pressKey(QDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Space); }

    // Returns a login handler that captures both strings by value, so it stays valid after this
    // call returns and can wait in the operator's queue until the login window opens.
    static std::function<void(QDialog *)> logIn(const QString &user, const QString &password)
    {
        return [user, password](QDialog *dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtUser")), user);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword")), password);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
            // A rejected login leaves the dialog open; rejecting it lets Main return instead of
            // waiting on a modal window, and the test then sees no main window.
            if (dialog->isVisible())
                dialog->reject();
        };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Set before any lock is claimed, so every lock path in this run points into the temporary
        // directory.
        qputenv("FRONTGATE_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }

    void secondCopyIsRefusedWithoutSplash()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // The test itself plays the first copy by holding the lock while Main runs.
        std::unique_ptr<QLockFile> firstCopy = claimSingleInstance();
        QVERIFY(firstCopy);
        const RunningDesk second = Main();
        QVERIFY(!second.mainWindow);
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("Sorry Application is already open")});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);
        QVERIFY(desk.oper().programEnded());
        QVERIFY(desk.oper().modalWindows().isEmpty());
        // The first copy keeps its lock.
        QVERIFY(firstCopy->isLocked());
        // While the first lock is held, a further claim returns null.
        QVERIFY(!claimSingleInstance());
    }

    void lockIsFreeAgainWhenTheDeskEnds()
    {
        {
            // The lock is freed when this pointer leaves the inner scope.
            auto lock = claimSingleInstance();
            QVERIFY(lock);
        }
        QVERIFY(claimSingleInstance());
    }

    void lockOfACrashedCopyIsTakenOver()
    {
        // A copy that died without releasing its lock: its process no longer exists.
        QProcess gone;
        qint64 pid = 0;
        // The id is read at start because QProcess::processId gives 0 once the process has
        // finished.
        connect(&gone, &QProcess::started, this, [&] { pid = gone.processId(); });
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        QVERIFY(pid > 0);
        QFile lockFile(singleInstanceLockPath());
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        // Written in QLockFile's own layout of process id, application name and host name. Because
        // the lock names this host and a process that has ended, it counts as stale and the claim
        // takes it over.
        lockFile.write(QByteArray::number(pid) + "\nfrontgate\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lockFile.close();
        QVERIFY(claimSingleInstance());
    }

    void endingTheProgramReleasesTheLock()
    {
        // The real exit leaves from inside a window with exit(): no crash on the way out, and
        // the next start finds no lock of this copy.
        QTemporaryDir home;
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FRONTGATE_HOME"), home.path());
        // The offscreen platform lets the probe open its windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(EXIT_PROBE), {});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY(!QFile::exists(singleInstanceLockPath()));
    }

    // One row per database backend, so the whole start-up runs against each.
    void splashThenLoginThenMainWindow_data() { TestDesk::addBackendRows(); }
    void splashThenLoginThenMainWindow()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        desk.writeConfig();
        // Handlers are used in queue order, so the splash handler must come before the login one.
        desk.oper().queueModal(pressKey);
        desk.oper().queueModal(logIn(QStringLiteral("admin"), QStringLiteral("ADMIN")));
        const RunningDesk running = Main();
        // On failure, the texts the operator was shown are printed, joined with '|'.
        QVERIFY2(running.mainWindow, qPrintable(desk.oper().texts().join(QLatin1Char('|'))));
        QCOMPARE(desk.oper().modalWindows(), (QStringList{QStringLiteral("frmSplash"), QStringLiteral("FormLogin")}));
        QVERIFY(desk.oper().texts().isEmpty());
        QVERIFY(running.mainWindow->isVisible());
        QVERIFY(running.mainWindow->windowState() & Qt::WindowMaximized);
        QCOMPARE(running.mainWindow->windowTitle(), QStringLiteral("Visitors Management System"));
        QCOMPARE(appState().LoginUser, QStringLiteral("admin"));
        QCOMPARE(appState().CompName, QStringLiteral("Frontgate Demo Works"));
        QVERIFY(!desk.oper().programEnded());
    }

    void cancelledLoginEndsSilently_data()
    {
        // Two ways of leaving the login: the Cancel button, or Escape typed after some text in the
        // user name.
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape in the user name") << true;
    }
    void cancelledLoginEndsSilently()
    {
        QFETCH(bool, escape);
        TestDesk desk(QStringLiteral("sqlite"), true);
        desk.writeConfig();
        desk.oper().queueModal(pressKey);
        bool closedByOperator = false;
        desk.oper().queueModal([escape, &closedByOperator](QDialog *dialog) {
            if (escape) {
                auto *user = dialog->findChild<QLineEdit *>(QStringLiteral("txtUser"));
                QTest::keyClicks(user, QStringLiteral("Admin"));
                QTest::keyClick(user, Qt::Key_Escape);
            } else {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            }
            closedByOperator = !dialog->isVisible();
            if (!closedByOperator)
                dialog->accept();
        });
        const RunningDesk running = Main();
        QVERIFY(closedByOperator);
        QVERIFY(!running.mainWindow);
        QVERIFY(desk.oper().texts().isEmpty());
        QVERIFY(desk.oper().programEnded());
        // A cancelled login leaves LoginOk empty.
        QCOMPARE(appState().LoginOk, QString());
    }

    void splashClosesByItsTimer()
    {
        SplashDialog splash;
        auto *timer = splash.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 3000);
        // The 3000 ms timer starts only when the splash is shown.
        QVERIFY(!timer->isActive());
        splash.show();
        QVERIFY(timer->isActive());
        QVERIFY(splash.isVisible());
        // Its three seconds are up at once: the timeout is fired rather than waited for.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(!splash.isVisible());
        // A timer close counts as acceptance.
        QCOMPARE(splash.result(), int(QDialog::Accepted));
    }

    void splashClosesAtAKeyAndItsTimerStops()
    {
        SplashDialog splash;
        auto *timer = splash.findChild<QTimer *>(QStringLiteral("Timer1"));
        splash.show();
        // Key events reach the dialog only once its window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QTest::keyClick(&splash, Qt::Key_A);
        QVERIFY(!splash.isVisible());
        QVERIFY(!timer->isActive());
        // A key given to a part of the window closes it too.
        SplashDialog again;
        again.show();
        // Escape goes to the picture widget picSplash rather than to the dialog.
        QTest::keyClick(again.findChild<QWidget *>(QStringLiteral("picSplash")), Qt::Key_Escape);
        QVERIFY(!again.isVisible());
    }
};

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
