/*
 * Loads MainWindow as a chosen user and login type and checks which bar entries the rights leave
 * shown, what each command opens or refuses, the backdrop figures and their timer, keyboard use of
 * the bar, screen reader names and the exit question. Each test builds a TestDesk whose operator
 * records messages, modal windows and the program end; loadAs fills LoginUser, LoginType and
 * LoginOk in appState() before load() reads them. Commands run from the event loop, so tests call
 * processEvents before looking at their effect.
 */
#include "AppState.h"
#include "MainWindow.h"
#include "TestDesk.h"
#include "Visits.h"
#include "WidgetOperator.h"
#include "WindowDriver.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QMessageBox>
#include <QDialog>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using drive::child;

namespace {
// A command of the main window as the operator gives it: a click on the bar's icon, or the menu entry.
// The window opens from the event loop; settle: let it run.
void giveCommand(MainWindow &main, const QString &command, bool settle = true)
{
    // Names starting with mnu are menu actions, triggered directly; all others are bar icons,
    // clicked with the mouse.
    if (command.startsWith(QLatin1String("mnu")))
        main.findChild<QAction *>(command)->trigger();
    else
        QTest::mouseClick(main.findChild<QToolButton *>(command), Qt::LeftButton);
    // Without settle the caller can check the state before the queued command has run.
    if (settle)
        QCoreApplication::processEvents();
}
} // namespace

// The main window: rights, login type, company name, the commands' checks and the exit.
class TestMainWindow : public QObject
{
    Q_OBJECT

    // Icon and label of each governed entry, in the order of the rights columns.
    static constexpr const char *kEntries[6][3] = {
        {"Company", "PicCompany", "lblCompany"},
        {"Department", "PicDepartment", "lblDepartment"},
        {"VisitorType", "picVisitorType", "lblVisitortype"},
        {"VisitorIn", "picVisitor", "lblVisitorIn"},
        {"VisitorOut", "Picture2", "lblVisitorOut"},
        {"Report", "picReport", "lblReport"},
    };

    // Each character of rights fills one column from Company to Report in order: '-' stores null
    // and any other character is stored as given, so a lowercase y is stored and then grants
    // nothing. The password is pw, and Master and MachineAccess are always Y.
    static void addUser(TestDesk &desk, const QString &name, const QString &rights,
                        const QString &isUser = QStringLiteral("N"))
    {
        QVariantList values{name, QStringLiteral("pw")};
        for (const QChar c : rights)
            values << (c == QLatin1Char('-') ? QVariant() : QVariant(QString(c)));
        // IsUser is the last placeholder, after the six rights.
        values << isUser;
        desk.db().execute(
            QStringLiteral(
                "insert into tblUser (User_R, Pass, Company, Department, VisitorType, VisitorIn, "
                "VisitorOut, Report, Master, MachineAccess, IsUser) values (?, ?, ?, ?, ?, ?, ?, ?, 'Y', 'Y', ?)"),
            values);
    }

    static bool loadAs(MainWindow &window, const QString &user, const QString &loginType)
    {
        appState().LoginUser = user;
        appState().LoginType = loginType;
        appState().LoginOk = QStringLiteral("Y");
        return window.load();
    }

private Q_SLOTS:
    // visible has one digit per kEntries row. Under Server, Company, Department, VisitorType and
    // Report show whatever the rights say, while VisitorIn and VisitorOut show only for Y; under
    // Client or no type those four hide. Trace for YYYNYY under Server: 111 for the first three, 0
    // for VisitorIn, 1 for VisitorOut, 1 for Report, giving 111011. Rows with empty rights add no
    // user row; a user with none, like Nobody, keeps every entry the login type allows.
    void rightsAndLoginType_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("loginType");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("rights"); // Company..Report; '-' is null; empty: no own row
        QTest::addColumn<QString>("visible");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "Server shows the four despite N") << "Server"
                                                                          << "Desk"
                                                                          << "NNNNNN"
                                                                          << "111001";
            TestDesk::newBackendRow(b, "Client hides the four for Admin") << "Client"
                                                                          << "Admin"
                                                                          << ""
                                                                          << "000110";
            TestDesk::newBackendRow(b, "VisitorIn N hides Visitor Entry") << "Server"
                                                                          << "Desk"
                                                                          << "YYYNYY"
                                                                          << "111011";
            TestDesk::newBackendRow(b, "VisitorIn N under Client too") << "Client"
                                                                       << "Desk"
                                                                       << "YYYNYY"
                                                                       << "000010";
            TestDesk::newBackendRow(b, "null VisitorOut hides Visitor - Out") << "Client"
                                                                              << "Desk"
                                                                              << "YYYY-Y"
                                                                              << "000100";
            TestDesk::newBackendRow(b, "no login type hides the four") << ""
                                                                       << "Desk"
                                                                       << "YYYYYY"
                                                                       << "000110";
            TestDesk::newBackendRow(b, "only Y grants") << "Server"
                                                        << "Desk"
                                                        << "yyyyyy"
                                                        << "111001";
            TestDesk::newBackendRow(b, "no row of the user leaves all shown") << "Server"
                                                                              << "Nobody"
                                                                              << ""
                                                                              << "111111";
            TestDesk::newBackendRow(b, "no row of the user, Client") << "Client"
                                                                     << "Nobody"
                                                                     << ""
                                                                     << "000110";
        }
    }
    void rightsAndLoginType()
    {
        QFETCH(QString, backend);
        QFETCH(QString, loginType);
        QFETCH(QString, user);
        QFETCH(QString, rights);
        QFETCH(QString, visible);
        TestDesk desk(backend, true);
        if (!rights.isEmpty())
            addUser(desk, user, rights);
        MainWindow window;
        QVERIFY(loadAs(window, user, loginType));
        QVERIFY(desk.oper().texts().isEmpty());
        QString seen;
        for (const auto &entry : kEntries) {
            // Each icon and its label must agree before the icon's state is recorded.
            const bool iconShown = !child<QToolButton>(&window, entry[1])->isHidden();
            QCOMPARE(!child<QLabel>(&window, entry[2])->isHidden(), iconShown);
            seen += iconShown ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(seen, visible);
        // The inside list records out times: the Visitor - Out right governs it too.
        QCOMPARE(!child<QToolButton>(&window, "picInsideNow")->isHidden(), seen.at(4) == QLatin1Char('1'));
        QCOMPARE(!child<QLabel>(&window, "lblInsideNow")->isHidden(), seen.at(4) == QLatin1Char('1'));
        // Entries no right governs stay.
        for (const char *name : {"picPassword", "picExitButton", "PicEmployee"})
            QVERIFY(!child<QToolButton>(&window, name)->isHidden());
        // The user icon and lblVisitor stay hidden whatever the rights and login type.
        QVERIFY(child<QToolButton>(&window, "picUser")->isHidden());
        QVERIFY(child<QLabel>(&window, "lblVisitor")->isHidden());
    }

    void companyNameFromTheFirstRow_data() { TestDesk::addBackendRows(); }
    void companyNameFromTheFirstRow()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        MainWindow window;
        // With the desk's company rows, CompName takes the name of the first one.
        QVERIFY(loadAs(window, QStringLiteral("Admin"), QStringLiteral("Server")));
        QCOMPARE(appState().CompName, QStringLiteral("Frontgate Demo Works"));

        // Once the table is empty, a new window sets an empty name and shows no message.
        desk.db().execute(QStringLiteral("delete from tblCompany"));
        MainWindow again;
        QVERIFY(loadAs(again, QStringLiteral("Admin"), QStringLiteral("Server")));
        QCOMPARE(appState().CompName, QString());
        QVERIFY(desk.oper().texts().isEmpty());
    }

    void failingConnectionEndsAtLoad()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // A database name with no file behind it makes load fail with one message saying it does
        // not exist, and the program ends.
        appState().DataBaseName = QStringLiteral("Missing");
        MainWindow window;
        QVERIFY(!loadAs(window, QStringLiteral("Admin"), QStringLiteral("Server")));
        QVERIFY(desk.oper().programEnded());
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY(desk.oper().lastText().contains(QStringLiteral("does not exist")));
    }

    // emptied names a table cleared before loading, or visit to add one visit instead; message is
    // the one information message expected, empty for none. The defaulter message ends in a blank,
    // which the comparison keeps.
    void commandsCheckTheirTables_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "visitor entry, no employee") << "picVisitor"
                                                                     << "tblemployee"
                                                                     << "Employee Is Not Mentioned In Employee Master";
            TestDesk::newBackendRow(b, "visitor entry, employees") << "picVisitor"
                                                                   << ""
                                                                   << "";
            TestDesk::newBackendRow(b, "employee, no department") << "PicEmployee"
                                                                  << "tbldepartment"
                                                                  << "Department Is Not Mentioned In Department Master";
            TestDesk::newBackendRow(b, "employee, departments") << "PicEmployee"
                                                                << ""
                                                                << "";
            TestDesk::newBackendRow(b, "employee menu, no department")
                << "mnuEmployee"
                << "tbldepartment"
                << "Department Is Not Mentioned In Department Master";
            TestDesk::newBackendRow(b, "defaulter, no visit") << "mnuDefaulter"
                                                              << ""
                                                              << "There Is No Visitor To Make Defaulter ";
            TestDesk::newBackendRow(b, "defaulter, a visit") << "mnuDefaulter"
                                                             << "visit"
                                                             << "";
        }
    }
    void commandsCheckTheirTables()
    {
        QFETCH(QString, backend);
        QFETCH(QString, command);
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        TestDesk desk(backend, true);
        if (emptied == QLatin1String("visit"))
            addVisit(desk.db(), {.vid = "V1212261", .day = QDate(2026, 12, 12), .name = "Guest"});
        else if (!emptied.isEmpty())
            desk.db().execute(QStringLiteral("delete from ") + emptied);
        MainWindow window;
        QVERIFY(loadAs(window, QStringLiteral("Admin"), QStringLiteral("Server")));
        giveCommand(window, command);
        // Either exactly the expected message or none at all.
        QCOMPARE(desk.oper().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);
        // No command shows lblVisitor or opens a modal window: refused commands stop at their
        // message, and the others open modeless windows.
        QVERIFY(child<QLabel>(&window, "lblVisitor")->isHidden());
        QVERIFY(desk.oper().modalWindows().isEmpty());
    }

    // modal marks windows the operator runs as modal, recorded there by object name; the others
    // open as child dialogs of the main window.
    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("modal");
        QTest::newRow("company") << "PicCompany"
                                 << "FrmCompany" << true;
        QTest::newRow("department") << "PicDepartment"
                                    << "Frmdept" << false;
        QTest::newRow("visitor type") << "picVisitorType"
                                      << "frmVisitorType" << true;
        QTest::newRow("password") << "picPassword"
                                  << "FormChangePassword" << true;
        QTest::newRow("employee") << "PicEmployee"
                                  << "frmEmpMaster" << false;
        QTest::newRow("employee menu") << "mnuEmployee"
                                       << "frmEmpMaster" << false;
        QTest::newRow("visitor entry") << "picVisitor"
                                       << "frmvisitor" << false;
        QTest::newRow("visitor out") << "Picture2"
                                     << "FrmVisitorOut" << true;
        QTest::newRow("inside now") << "picInsideNow"
                                    << "frmInsideNow" << false;
        QTest::newRow("report") << "picReport"
                                << "frmReport" << true;
        QTest::newRow("user menu") << "mnuUser"
                                   << "frmUser" << true;
        QTest::newRow("mail server menu") << "mnuMailSettings"
                                          << "frmMailSettings" << true;
    }
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(bool, modal);
        TestDesk desk(QStringLiteral("sqlite"), true);
        MainWindow main;
        QVERIFY(loadAs(main, QStringLiteral("Admin"), QStringLiteral("Server")));
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Without settle, so the check below runs before the queued command.
        giveCommand(main, command, false);
        // The click, key or screen reader's activation has returned before any window opens.
        QVERIFY(desk.oper().modalWindows().isEmpty());
        QVERIFY(!main.findChild<QDialog *>(window));
        QCoreApplication::processEvents(); // the command runs from the event loop
        QVERIFY(desk.oper().texts().isEmpty());
        if (modal) {
            QCOMPARE(desk.oper().modalWindows(), QStringList{window});
        } else {
            QVERIFY(desk.oper().modalWindows().isEmpty());
            auto *opened = main.findChild<QDialog *>(window);
            QVERIFY(opened);
            QVERIFY(opened->isVisible());
            QVERIFY(!opened->isModal());
            // It takes the keyboard.
            QTRY_COMPARE(QApplication::activeWindow(), opened);
            QVERIFY(opened->isAncestorOf(QApplication::focusWidget()));
        }
    }

    // A second command brings the open window to the front instead of opening another copy.
    void modelessWindowsOpenOnce_data()
    {
        // Each row gives two commands that open the same window, so both the bar and the menu
        // reach one shared copy.
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("window");
        QTest::newRow("department twice") << QStringList{"PicDepartment", "PicDepartment"} << "Frmdept";
        QTest::newRow("employee from the bar and the menu")
            << QStringList{"PicEmployee", "mnuEmployee"} << "frmEmpMaster";
        QTest::newRow("inside now twice") << QStringList{"picInsideNow", "picInsideNow"} << "frmInsideNow";
        QTest::newRow("defaulter master twice") << QStringList{"mnuDefaulter", "mnuDefaulter"} << "frmdefaulter";
    }
    void modelessWindowsOpenOnce()
    {
        QFETCH(QStringList, commands);
        QFETCH(QString, window);
        TestDesk desk(QStringLiteral("sqlite"), true);
        // The defaulter master opens only once a visit exists.
        addVisit(desk.db(), {.vid = "V0101241", .day = QDate(2024, 1, 1), .name = "Ravi", .dept = "ACC"});
        MainWindow main;
        QVERIFY(loadAs(main, QStringLiteral("Admin"), QStringLiteral("Server")));
        const auto run = [&main](const QString &command) { giveCommand(main, command); };
        run(commands.at(0));
        QDialog *first = main.findChild<QDialog *>(window);
        QVERIFY(first);
        // Minimizing it and bringing the main window back means the second command must restore
        // and raise the same dialog.
        first->showMinimized();
        drive::showActive(&main);
        run(commands.at(1));
        // Still one child of that name, and it is the first one.
        QCOMPARE(main.findChildren<QDialog *>(window).size(), 1);
        QCOMPARE(main.findChild<QDialog *>(window), first);
        QVERIFY(first->isVisible());
        QVERIFY(!first->isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), first);

        // Once closed, the command opens it anew.
        first->close();
        // QTRY lets the event loop run until no child of that name remains, so the closed dialog
        // is gone before the next command.
        QTRY_VERIFY(main.findChildren<QDialog *>(window).isEmpty());
        run(commands.at(1));
        QCOMPARE(main.findChildren<QDialog *>(window).size(), 1);
    }

    void userMasterNeedsTheIsUserRight_data() { TestDesk::addBackendRows(); }
    void userMasterNeedsTheIsUserRight()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Every right of the bar is granted, but IsUser is N.
        addUser(desk, QStringLiteral("Desk"), QStringLiteral("YYYYYY"), QStringLiteral("N"));
        MainWindow window;
        QVERIFY(loadAs(window, QStringLiteral("Desk"), QStringLiteral("Server")));
        window.findChild<QAction *>(QStringLiteral("mnuUser"))->trigger();
        QCoreApplication::processEvents(); // the command runs from the event loop
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("You do not have the right to manage users.")});
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);

        desk.oper().clear();
        MainWindow admin;
        // Loaded as ADMIN, with no row added here, the same command gives no message.
        QVERIFY(loadAs(admin, QStringLiteral("ADMIN"), QStringLiteral("Server")));
        admin.findChild<QAction *>(QStringLiteral("mnuUser"))->trigger();
        QCoreApplication::processEvents(); // the command runs from the event loop
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // The backdrop's figures follow the desk, and Ctrl+I opens the inside list where the right allows.
    void insideNowFiguresAndShortcut_data() { TestDesk::addBackendRows(); }
    void insideNowFiguresAndShortcut()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate today = QDate::currentDate();
        const QDateTime now = QDateTime::currentDateTime();
        // In at one past midnight today (even the one of yesterday); a null time stays NULL.
        const auto guest = [&today](const char *vid, const QDate &day, const QDateTime &out, const QDateTime &expiry) {
            return VisitSeed{.vid = QString::fromLatin1(vid),
                             .counter = 1,
                             .day = day,
                             .name = "Guest",
                             .in = QDateTime(today, QTime(0, 1)),
                             .out = out,
                             .dept = "ACC",
                             .expiry = expiry};
        };
        // V0000001 is inside with an expiry tomorrow, V0000002 inside with an expiry a minute ago,
        // V0000003 already out and V0000004 of yesterday with no out. Trace for 3, 2, 1: today's
        // visits are V1 to V3, inside now are V1 and V2, and only V2 is overstaying.
        addVisit(desk.db(), guest("V0000001", today, {}, QDateTime(today.addDays(1), QTime(9, 0))));
        addVisit(desk.db(), guest("V0000002", today, {}, now.addSecs(-60)));
        addVisit(desk.db(), guest("V0000003", today, QDateTime(today, QTime(0, 30)), {}));
        addVisit(desk.db(), guest("V0000004", today.addDays(-1), {}, {}));
        // Desk has every right but VisitorOut, the fifth letter, which also governs the inside
        // list.
        addUser(desk, QStringLiteral("Desk"), QStringLiteral("YYYYNY"));

        MainWindow window;
        QVERIFY(loadAs(window, QStringLiteral("Admin"), QStringLiteral("Server")));
        const auto figures = [&window] {
            return QStringList{child<QLabel>(&window, "lblVisitsTodayCount")->text(),
                               child<QLabel>(&window, "lblInsideNowCount")->text(),
                               child<QLabel>(&window, "lblOverstayCount")->text()};
        };
        QCOMPARE(figures(), (QStringList{"3", "2", "1"}));
        QCOMPARE(child<QLabel>(&window, "lblOverstayCount")->accessibleName(), QStringLiteral("Overstaying"));
        auto *timer = child<QTimer>(&window, "tmrCounts");
        // The figures refresh every 30 seconds.
        QCOMPARE(timer->interval(), 30 * 1000);
        QVERIFY(timer->isActive());

        drive::showActive(&window);
        QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the command runs from the event loop
        auto *list = window.findChild<QDialog *>(QStringLiteral("frmInsideNow"));
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QVERIFY(!list->isModal());

        // A check-out in the list moves the figures with it.
        auto *grid = child<QTableView>(list, "grdInside");
        drive::clickRow(grid, drive::rowOf(grid, QStringLiteral("V0000002"), 1));
        // Queued before Return so the check-out question gets Yes.
        desk.oper().queueAnswer(Operator::Answer::Yes);
        QTest::keyClick(grid, Qt::Key_Return);
        // With V0000002 out: still 3 today, 1 inside (V0000001) and 0 overstaying.
        QCOMPARE(figures(), (QStringList{"3", "1", "0"}));

        // Another desk's visit shows at the next timed refresh.
        addVisit(desk.db(), guest("V0000005", today, {}, {}));
        // Invoking timeout runs the refresh without waiting 30 seconds; V0000005 of today with no
        // out makes 4 today and 2 inside, and with no expiry the overstay figure stays 0.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QCOMPARE(figures(), (QStringList{"4", "2", "0"}));
        // The check-out question is the only message of the whole test.
        QCOMPARE(desk.oper().texts(), QStringList{"Check out Guest (visitor ID V0000002) now?"});

        MainWindow withoutRight;
        QVERIFY(loadAs(withoutRight, QStringLiteral("Desk"), QStringLiteral("Server")));
        drive::showActive(&withoutRight);
        QTest::keyClick(&withoutRight, Qt::Key_I, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QVERIFY(!withoutRight.findChild<QDialog *>(QStringLiteral("frmInsideNow")));
    }

    // A screen reader names every box, list and grid of every window, from its label where it has one.
    void everyBoxHasAName_data() { commandsOpenTheirWindows_data(); }
    void everyBoxHasAName()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        QFETCH(bool, modal);
        TestDesk desk(QStringLiteral("sqlite"), true);
        MainWindow main;
        QVERIFY(loadAs(main, QStringLiteral("Admin"), QStringLiteral("Server")));
        QStringList unnamed;
        // collect notes each visible input widget whose accessible name is empty or blank, as
        // objectName(ClassName).
        const auto collect = [&unnamed](QWidget *w) {
            for (QWidget *box : w->findChildren<QWidget *>()) {
                const bool input = qobject_cast<QLineEdit *>(box) || qobject_cast<QComboBox *>(box)
                                   || qobject_cast<QAbstractItemView *>(box)
                                   || qobject_cast<QAbstractSpinBox *>(box);
                // The boxes inside a list or a date picker belong to it.
                if (!input || box->isHidden() || qobject_cast<QAbstractItemView *>(box->parentWidget())
                    || qobject_cast<QAbstractSpinBox *>(box->parentWidget())
                    || qobject_cast<QComboBox *>(box->parentWidget()))
                    continue;
                QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
                if (!read || read->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << box->objectName() + QLatin1Char('(') + QLatin1String(box->metaObject()->className())
                                   + QLatin1Char(')');
            }
        };
        // Modal windows are examined from the operator's hook while they are open, then rejected
        // so the command returns; modeless ones are examined after the command.
        desk.oper().queueModal([&collect](QDialog *d) {
            collect(d);
            d->reject();
        });
        giveCommand(main, command);
        if (!modal)
            collect(main.findChild<QDialog *>(window));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // A real message box tells its kind in words to a screen reader, not only by its icon.
    void messageBoxesTellTheirKind_data()
    {
        // Boxes with Ok report their icon's kind, with no icon giving Information; YesNo boxes
        // report Question whatever the icon.
        QTest::addColumn<Operator::Icon>("icon");
        QTest::addColumn<Operator::Buttons>("buttons");
        QTest::addColumn<QString>("kind");
        QTest::newRow("information") << Operator::Icon::Information << Operator::Buttons::Ok << "Information";
        QTest::newRow("no icon") << Operator::Icon::None << Operator::Buttons::Ok << "Information";
        QTest::newRow("critical") << Operator::Icon::Critical << Operator::Buttons::Ok << "Critical";
        QTest::newRow("warning") << Operator::Icon::Warning << Operator::Buttons::Ok << "Warning";
        QTest::newRow("yes or no, information icon")
            << Operator::Icon::Information << Operator::Buttons::YesNo << "Question";
        QTest::newRow("yes or no, no icon") << Operator::Icon::None << Operator::Buttons::YesNo << "Question";
    }
    void messageBoxesTellTheirKind()
    {
        QFETCH(Operator::Icon, icon);
        QFETCH(Operator::Buttons, buttons);
        QFETCH(QString, kind);
        // A real WidgetOperator, not the desk's recording one, so an actual QMessageBox opens.
        WidgetOperator real;
        QString description;
        QString name;
        // The zero-delay timer fires inside the box's own event loop, reads its accessible
        // description and text, and closes it with done(0) so message returns; if the active modal
        // widget is not a message box, both strings stay empty and the checks fail.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(box);
            description = read->text(QAccessible::Description);
            name = box->text();
            box->done(0);
        });
        real.message(nullptr, QStringLiteral("Enter The visitor Name..."), icon, buttons);
        QCOMPARE(description, kind);
        QCOMPARE(name, QStringLiteral("Enter The visitor Name..."));
    }

    void exitAsksFirst()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        MainWindow window;
        QVERIFY(loadAs(window, QStringLiteral("Admin"), QStringLiteral("Server")));
        auto *exit = child<QToolButton>(&window, "picExitButton");
        // The first answer No keeps the program running; the second, Yes, ends it with exit code
        // 0.
        desk.oper().queueAnswer(Operator::Answer::No);
        QTest::mouseClick(exit, Qt::LeftButton);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QVERIFY(!desk.oper().programEnded());
        desk.oper().queueAnswer(Operator::Answer::Yes);
        QTest::mouseClick(exit, Qt::LeftButton);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QVERIFY(desk.oper().programEnded());
        QCOMPARE(desk.oper().exitCode(), 0);
        // Both clicks asked the same information Yes/No question.
        QCOMPARE(desk.oper().texts(), QStringList(2, QStringLiteral("Are You Sure You Want To Exit")));
        QCOMPARE(desk.oper().shown().first().icon, Operator::Icon::Information);
        QCOMPARE(desk.oper().shown().first().buttons, Operator::Buttons::YesNo);
    }

    void barWorksFromTheKeyboard()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // With no departments the employee command refuses with a message instead of opening a
        // window, so each key press can be counted.
        desk.db().execute(QStringLiteral("delete from tbldepartment"));
        MainWindow window;
        QVERIFY(loadAs(window, QStringLiteral("Admin"), QStringLiteral("Server")));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *bar = child<QWidget>(&window, "picBar");
        // The bar is 3045 / 15 = 203 pixels wide.
        QCOMPARE(bar->width(), 3045 / 15);

        // The bar's Tab order, each icon paired with the label whose text must be its accessible
        // name.
        const char *order[][2] = {
            {"PicCompany", "lblCompany"},     {"PicDepartment", "lblDepartment"}, {"picVisitorType", "lblVisitortype"},
            {"picVisitor", "lblVisitorIn"},   {"picExpected", "lblExpected"},     {"Picture2", "lblVisitorOut"},
            {"picInsideNow", "lblInsideNow"}, {"picReport", "lblReport"},         {"picPassword", "lblPassword"},
            {"picExitButton", "lblExit"},     {"PicEmployee", "lblEmployee"}};
        // How each icon looks without the focus, to see that the focus shows on it.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // Images of each icon without focus, taken before any icon holds it.
        QHash<QString, QImage> unfocused;
        for (const auto &entry : order)
            unfocused.insert(QString::fromLatin1(entry[0]), child<QToolButton>(&window, entry[0])->grab().toImage());
        // From the first icon, Tab must visit the rest in this order; each must look different
        // when focused, be auto-raised and lie wholly inside the bar.
        child<QToolButton>(&window, order[0][0])->setFocus(Qt::TabFocusReason);
        for (const auto &entry : order) {
            auto *icon = child<QToolButton>(&window, entry[0]);
            QVERIFY2(icon->hasFocus(), entry[0]);
            QVERIFY2(icon->grab().toImage() != unfocused.value(QString::fromLatin1(entry[0])), entry[0]);
            QCOMPARE(icon->accessibleName(), child<QLabel>(&window, entry[1])->text());
            QVERIFY(icon->autoRaise());
            QVERIFY(bar->rect().contains(QRect(icon->mapTo(bar, QPoint(0, 0)), icon->size())));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }

        auto *employee = child<QToolButton>(&window, "PicEmployee");
        employee->setFocus();
        // Space and Return each run the command once, so two identical messages follow.
        QTest::keyClick(employee, Qt::Key_Space);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QTest::keyClick(employee, Qt::Key_Return);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QCOMPARE(desk.oper().texts(),
                 QStringList(2, QStringLiteral("Department Is Not Mentioned In Department Master")));
        auto *exit = child<QToolButton>(&window, "picExitButton");
        exit->setFocus();
        // Key_Enter, the keypad key, works on the exit icon too.
        QTest::keyClick(exit, Qt::Key_Enter);
        QCoreApplication::processEvents(); // the command runs from the event loop
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Are You Sure You Want To Exit"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
