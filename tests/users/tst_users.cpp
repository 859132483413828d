/*
 * Tests the user master window and the change password dialog, mostly on every backend TestDesk
 * lists. The checks cover which rights columns a new or edited user gets from the check boxes,
 * each refusal's message, icon and focus, and the five-user limit. They also cover delete
 * confirmation, cancel, storing a password as PassHash with Pass null, and the audit rows each
 * change writes. Helper methods read and write tblUser directly: rights joins the nine flags into
 * one string, addUser inserts a plain-text password row, and storedPasswordIs checks the hash.
 * Constraints or triggers added per backend make the server refuse a write, so a test can show the
 * error is reported and the old row kept.
 */
#include "ChangePasswordDialog.h"
#include "HostileText.h"
#include "PasswordHash.h"
#include "TestDesk.h"
#include "UserMaster.h"
#include "UserQueries.h"

#include "WindowDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QSysInfo>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Icon = Operator::Icon;

namespace {
// The order here is the order rights() joins flags in. So "YNNNYNNNN" means that only Master and
// MachineAccess are set.
const QStringList RightColumns{"Master",  "VisitorIn",  "VisitorOut",  "Report", "MachineAccess",
                               "Company", "Department", "VisitorType", "IsUser"};
// There are seven boxes for nine rights. Master and MachineAccess have no box, and the cases show
// them being set by the window itself.
const QStringList CheckBoxes{"chkCompany",    "chkDepartment", "chkVisitorType", "chkVisitor",
                             "chkVisitorOut", "chkReport",     "chkUser"};
} // namespace

class TestUsers : public QObject
{
    Q_OBJECT

private:
    static QTableView *grid(UserMaster &w) { return child<QTableView>(&w, "datagrduser"); }

    // Selects the grid row showing the user. A missing user fails the test with the name as its
    // message.
    static void pick(UserMaster &w, const QString &user)
    {
        const int row = rowOf(grid(w), user);
        QVERIFY2(row >= 0, qPrintable(user));
        clickRow(grid(w), row);
    }

    // The nine rights of a user as one text, in table order: "YNNY…".
    static QString rights(TestDesk &desk, const QString &user)
    {
        // Reads each flag by column name rather than position, so backends that order the columns
        // differently give the same string. "(no row)" makes a missing user visible in a failed
        // comparison.
        ResultSet rs = desk.db().query("select * from tblUser where User_R = ?", {user});
        if (rs.eof())
            return QStringLiteral("(no row)");
        QString flags;
        for (const QString &c : RightColumns)
            flags += rs.text(c);
        return flags;
    }

    // flags holds one Y or N per right, in RightColumns order. Pass is written as plain text with
    // no PassHash, the form a stored password had before hashes.
    static void addUser(TestDesk &desk, const QString &name, const QString &pass, const QString &flags)
    {
        QVariantList values{name, pass};
        for (QChar f : flags)
            values << QString(f);
        desk.db().execute(
            "insert into tblUser (User_R, Pass, Master, VisitorIn, VisitorOut, Report, MachineAccess, Company, Department, "
            "VisitorType, IsUser) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }

    // Whether the user's password is stored as its hash, and the hash is of that password.
    static bool storedPasswordIs(TestDesk &desk, const QString &user, const QString &password)
    {
        ResultSet rs = desk.db().query("select Pass, PassHash from tblUser where User_R = ?", {user});
        // True only for exactly one row whose Pass is null and whose PassHash matches. A password
        // that was also left as text therefore fails.
        return rs.recordCount() == 1 && rs.isNull("Pass") && PasswordHash::matches(rs.text("PassHash"), password);
    }

    // Clicks only the boxes whose state differs from the wanted one, so afterwards exactly the
    // listed boxes are ticked. Each click lands near the box's left edge at mid-height.
    static void setTicks(UserMaster &w, const QStringList &ticked)
    {
        for (const QString &name : CheckBoxes) {
            QCheckBox *box = child<QCheckBox>(&w, qPrintable(name));
            if (box->isChecked() != ticked.contains(name))
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        }
    }

private Q_SLOTS:
    // The grid's one row is the user the fresh desk starts with. Headers are lowercased because
    // backends may report column names in different case.
    void windowAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        UserMaster w;
        QCOMPARE(w.windowTitle(), QStringLiteral("User Master"));
        QVERIFY(child<QWidget>(&w, "chkEmployee")->isHidden());
        QVERIFY(child<QWidget>(&w, "Optpaycode")->isHidden());
        QCOMPARE(child<QLineEdit>(&w, "TxtPaycode")->maxLength(), 10);
        QCOMPARE(child<QLineEdit>(&w, "txtEname")->maxLength(), 25);
        QCOMPARE(child<QLineEdit>(&w, "txtEname")->echoMode(), QLineEdit::Normal);
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        // Every column but the password's: neither it nor its hash is ever shown or read back.
        QStringList headers;
        for (int c = 0; c < grid(w)->model()->columnCount(); ++c)
            headers << grid(w)->model()->headerData(c, Qt::Horizontal).toString().toLower();
        QCOMPARE(headers, (QStringList{"user_r", "master", "visitorin", "visitorout", "report", "machineaccess",
                                       "company", "department", "visitortype", "isuser"}));
        QVERIFY(child<QPushButton>(&w, "CmdCancel")->isEnabled());
    }

    // Which rights a new user gets from the ticked boxes.
    void newUserRights_data()
    {
        // addBackendColumn adds the backend column first, and newBackendRow fills it, so the
        // remaining columns follow in the order given.
        TestDesk::addBackendColumn();
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("stored");
        for (const QString &b : TestDesk::backends()) {
            // Ticking Visitor and Report sets VisitorIn and Report. Master and MachineAccess are
            // set on every new user, which gives "YYNYYNNNN".
            TestDesk::newBackendRow(b, "visitor and report") << QStringList{"chkVisitor", "chkReport"} << "YYNYYNNNN";
            TestDesk::newBackendRow(b, "nothing ticked") << QStringList{} << "YNNNYNNNN";
            TestDesk::newBackendRow(b, "every box") << CheckBoxes << "YYYYYYYYY";
            TestDesk::newBackendRow(b, "masters only")
                << QStringList{"chkCompany", "chkDepartment", "chkVisitorType"} << "YNNNYYYYN";
        }
    }
    void newUserRights()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, ticked);
        QFETCH(QString, stored);
        TestDesk desk(backend, true);
        UserMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "TxtPaycode", "clerk");
        // The password starts and ends with a blank. storedPasswordIs later shows it was stored
        // without trimming.
        type(&w, "txtEname", " pw 1 ");
        setTicks(w, ticked);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Employee Details Saved SuccessFully"});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(rights(desk, "clerk"), stored);
        QVERIFY(storedPasswordIs(desk, "clerk", " pw 1 ")); // as typed
        // A successful save returns the window to Idle, and the grid then lists the seeded user
        // and the new one.
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        QCOMPARE(grid(w)->model()->rowCount(), 2);
    }

    // An edited user keeps Master as loaded and always gets MachineAccess.
    void editedUserRights_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("after");
        for (const QString &b : TestDesk::backends()) {
            // Before "NYYYNNNNN", with only User and Visitor ticked: Master stays N as loaded,
            // VisitorOut and Report are cleared because they are unticked, MachineAccess becomes
            // Y, and IsUser becomes Y. The result is "NYNNYNNNY".
            TestDesk::newBackendRow(b, "master off stays off")
                << "NYYYNNNNN" << QStringList{"chkUser", "chkVisitor"} << "NYNNYNNNY";
            TestDesk::newBackendRow(b, "master on stays on") << "YNNNNNNNN" << CheckBoxes << "YYYYYYYYY";
        }
    }
    void editedUserRights()
    {
        QFETCH(QString, backend);
        QFETCH(QString, before);
        QFETCH(QStringList, ticked);
        QFETCH(QString, after);
        TestDesk desk(backend, true);
        // Inserted with a plain-text password, so the edit has to replace it with a hash.
        addUser(desk, "guard", "gate", before);
        UserMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        QCOMPARE(child<QLabel>(&w, "LblUsername")->text(), QStringLiteral("Employee Name"));
        // "gu" matches guard but not Admin, which leaves a single row to pick.
        type(&w, "txtsearch", "gu");
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        pick(w, "guard");
        QCOMPARE(text(&w, "txtEname"), QString()); // never shown
        // Position 1 of the flags is VisitorIn, the right that chkVisitor shows once the user is
        // loaded.
        QCOMPARE(child<QCheckBox>(&w, "chkVisitor")->isChecked(), before.at(1) == 'Y');
        // The name box is disabled in edit mode, so an edit cannot rename the user.
        QVERIFY(!child<QLineEdit>(&w, "TxtPaycode")->isEnabled());
        setTicks(w, ticked);
        erase(&w, "txtEname");
        type(&w, "txtEname", "newgate");
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(rights(desk, "guard"), after);
        QVERIFY(storedPasswordIs(desk, "guard", "newgate"));
        // Still two users: the edit replaced guard's row and did not add another.
        QCOMPARE(desk.count("select * from tblUser"), 2);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
    }

    void refusals_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        // "ADMIN" and "Admin " are both refused as existing names, so the name comparison ignores
        // case and a trailing blank. The message names the stored user, and focus goes to CmdSave.
        // Editing before any user is picked is refused with a message about the employee code.
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "new without name")
                << "CmdNew"
                << ""
                << "pw"
                << "Please Enter The User Name ..." << int(Icon::Critical) << "TxtPaycode";
            TestDesk::newBackendRow(b, "new without password")
                << "CmdNew"
                << "clerk"
                << ""
                << "Please Enter The User Password ..." << int(Icon::Critical) << "txtEname";
            TestDesk::newBackendRow(b, "new with existing name")
                << "CmdNew"
                << "ADMIN"
                << "pw"
                << " User Name already Exist Admin  " << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "new with existing name and a trailing blank")
                << "CmdNew"
                << "Admin "
                << "pw"
                << " User Name already Exist Admin  " << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "edit before picking")
                << "CmdEdit"
                << ""
                << ""
                << "Please Enter The Employee Code ..." << int(Icon::Critical) << "CmdSave";
        }
    }
    void refusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        TestDesk desk(backend, true);
        UserMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        // New mode types a name and a password. The edit case has no user, so nothing is picked
        // and Save is clicked at once.
        if (button == "CmdNew") {
            type(&w, "TxtPaycode", user);
            type(&w, "txtEname", password);
        } else if (!user.isEmpty()) {
            pick(w, user);
            erase(&w, "txtEname");
        }
        // The mode is taken before the save, so a refusal must leave the window in whatever mode
        // it was in.
        const auto mode = w.Mode;
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        QCOMPARE(int(last(desk.oper()).icon), icon);
        QCOMPARE(focusName(), focus);
        QCOMPARE(w.Mode, mode);
        // A refusal writes nothing: no audit row, no new user, and the seeded Admin row keeps its
        // plain-text password.
        QCOMPARE(desk.count("select * from tblAudit"), 0);
        QCOMPARE(desk.count("select * from tblUser"), 1);
        QCOMPARE(desk.count("select * from tblUser where User_R = 'Admin' and Pass = 'admin'"), 1);
    }

    // The seeded user plus three added ones makes four, so a fifth may still be created. The sixth
    // is refused at CmdNew, before anything is typed.
    void fiveUsersAreTheLimit()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        for (int i = 1; i <= 3; ++i)
            addUser(desk, QStringLiteral("user%1").arg(i), "pw", "YNNNYNNNN");
        UserMaster w;
        showActive(&w);
        click(&w, "CmdNew"); // four users: one more may come
        QCOMPARE(w.Mode, MasterWindow::WindowMode::New);
        type(&w, "TxtPaycode", "user4");
        type(&w, "txtEname", "pw");
        click(&w, "CmdSave");
        // Clears the save's message so that only the limit message is compared.
        desk.oper().clear();
        click(&w, "CmdNew");
        QCOMPARE(desk.oper().texts(), QStringList{"No More Users Can Be Created. Only 5 Users Are Allowed"});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        // After the refusal the window stays Idle, with the name box disabled and New still
        // available.
        QVERIFY(!child<QLineEdit>(&w, "TxtPaycode")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "CmdNew")->isEnabled());
    }

    void deleteAsksFirst_data() { TestDesk::addBackendRows(); }
    // CmdSearch opens delete mode, in which the Save button reads "&Delete".
    void deleteAsksFirst()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addUser(desk, "guard", "gate", "YYNNYNNNN");
        UserMaster w;
        showActive(&w);
        click(&w, "CmdSearch");
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("&Delete"));
        pick(w, "guard");
        QCOMPARE(focusName(), QStringLiteral("CmdSave"));
        QVERIFY(!child<QLineEdit>(&w, "txtEname")->isEnabled());
        // Answering No keeps the row and still returns the window to Idle.
        desk.oper().queueAnswer(Operator::Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().lastText(), QStringLiteral(" Are You Sure To Delete USER .:- guard"));
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::YesNo);
        QCOMPARE(desk.count("select * from tblUser where User_R = 'guard'"), 1);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);

        click(&w, "CmdSearch");
        pick(w, "Admin"); // the logged-in user and Admin may go too
        desk.oper().queueAnswer(Operator::Answer::Yes);
        click(&w, "CmdSave");
        QCOMPARE(desk.count("select * from tblUser where User_R = 'Admin'"), 0);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
    }

    // Names longer than can be typed come from older databases and other tools: Edit and Delete act
    // on the picked user, never on a name cut to the box's length.
    void longStoredNameIsActedOnWhole_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "edit") << "CmdEdit";
            TestDesk::newBackendRow(b, "delete") << "CmdSearch";
        }
    }
    // "ReceptionDesk1" has 14 characters, more than the 10 the name box takes when typing. Picking
    // it must show the whole name, and Edit or Delete must act on that whole name.
    void longStoredNameIsActedOnWhole()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        TestDesk desk(backend, true);
        addUser(desk, "ReceptionDesk1", "old", "YYYYYYYYY");
        UserMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        pick(w, "ReceptionDesk1");
        QCOMPARE(text(&w, "TxtPaycode"), QStringLiteral("ReceptionDesk1"));
        if (button == "CmdEdit") {
            erase(&w, "txtEname");
            type(&w, "txtEname", "new");
            click(&w, "CmdSave");
            QVERIFY(storedPasswordIs(desk, "ReceptionDesk1", "new"));
            QCOMPARE(desk.count("select * from tblUser"), 2);
        } else {
            desk.oper().queueAnswer(Operator::Answer::Yes);
            click(&w, "CmdSave");
            QCOMPARE(desk.oper().lastText(), QStringLiteral(" Are You Sure To Delete USER .:- ReceptionDesk1"));
            QCOMPARE(desk.count("select * from tblUser where User_R = 'ReceptionDesk1'"), 0);
            QCOMPARE(desk.count("select * from tblUser"), 1);
        }
        // "ReceptionD" is the name cut to 10 characters. No row may exist under it after either
        // action.
        QCOMPARE(desk.count("select * from tblUser where User_R = 'ReceptionD'"), 0);
        // A new name is again limited to what the box takes.
        click(&w, "CmdNew");
        QCOMPARE(child<QLineEdit>(&w, "TxtPaycode")->maxLength(), 10);
    }

    // A pasted name is stored trimmed and a pasted password as pasted, within each box's length;
    // the user is found by the search and shown again as stored.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    // hostile::addRows supplies the backend and pasted columns. paste returns what the box ended
    // up holding, and the name is trimmed because the window trims names on save.
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        UserMaster w;
        showActive(&w);
        const hostile::Tables before = hostile::tables(desk);
        click(&w, "CmdNew");
        const QString name = hostile::paste(child<QLineEdit>(&w, "TxtPaycode"), pasted).trimmed();
        const QString password = hostile::paste(child<QLineEdit>(&w, "txtEname"), pasted);
        QVERIFY(hostile::whole(name) && hostile::whole(password));
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Employee Details Saved SuccessFully"});
        // The comparisons inside the lambda only return from the lambda, which is why the failure
        // check follows each call.
        const auto verifyStored = [&] {
            ResultSet row = desk.db().query("select * from tblUser where User_R = ?", {name});
            QCOMPARE(row.recordCount(), 1);
            QCOMPARE(row.text("User_R"), name);
            QVERIFY(storedPasswordIs(desk, name, password));
            QCOMPARE(rights(desk, name), QStringLiteral("YNNNYNNNN"));
            // Only tblaudit and tbluser may change. Any other changed table would mean the pasted
            // text had done more than be stored.
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tbluser"}));
        };
        verifyStored();
        if (QTest::currentTestFailed())
            return;

        click(&w, "CmdEdit");
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), name);
        // Searching by the pasted name must find that user alone, so the search takes the text
        // literally.
        QCOMPARE(column(grid(w), 0), QStringList{name});
        clickRow(grid(w), 0);
        QCOMPARE(text(&w, "TxtPaycode"), name);
        QCOMPARE(text(&w, "txtEname"), QString());
        // An edit with an empty password box keeps the stored hash and stores the rights again
        // unchanged.
        click(&w, "CmdSave"); // the user's row is stored the same again, the password kept
        // One message in all, the one from the first save: the edit adds none.
        QCOMPARE(desk.oper().shown().size(), 1);
        verifyStored();
        // Deleting with SQL directly writes no audit row, so only tblaudit still differs from the
        // tables as they were before.
        desk.db().execute("delete from tblUser where User_R = ?", {name});
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
        // Two rows name the user, one for the add and one for the rights change, with the subject
        // fitted to 100 characters.
        QCOMPARE(desk.count("select * from tblAudit where Subject = ?", {hostile::fit(name, 100)}), 2);
    }

    void cancelFromEveryMode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "CmdNew";
        QTest::newRow("edit") << "CmdEdit";
        QTest::newRow("delete") << "CmdSearch";
    }
    // From each mode, Cancel must return to Idle with the form cleared, the boxes unticked and
    // disabled, the label hidden and Save relabelled. Nothing may be written.
    void cancelFromEveryMode()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        UserMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        if (button == "CmdNew")
            type(&w, "TxtPaycode", "typed");
        else
            pick(w, "Admin");
        click(&w, "CmdCancel");
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        QCOMPARE(text(&w, "TxtPaycode"), QString());
        QVERIFY(!child<QCheckBox>(&w, "chkReport")->isChecked());
        QVERIFY(!child<QCheckBox>(&w, "chkReport")->isEnabled());
        QVERIFY(child<QWidget>(&w, "LblUsername")->isHidden());
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("&Save"));
        QCOMPARE(desk.count("select * from tblUser"), 1);
    }

    // The password box starts empty and an edit that leaves it so keeps the stored password, hashed
    // or (from before hashes) as text; the rights change.
    void editWithEmptyPasswordKeepsIt_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<bool>("hashed");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "kept as text") << false;
            TestDesk::newBackendRow(b, "kept as hash") << true;
        }
    }
    // Without hashing, guard keeps its plain-text "gate" and a null PassHash. With setPassword,
    // the stored hash must still match "gate".
    void editWithEmptyPasswordKeepsIt()
    {
        QFETCH(QString, backend);
        QFETCH(bool, hashed);
        TestDesk desk(backend, true);
        addUser(desk, "guard", "gate", "YYNNYNNNN");
        if (hashed)
            UserQueries(desk.db()).setPassword("guard", "gate");
        UserMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        pick(w, "guard");
        QCOMPARE(text(&w, "txtEname"), QString());
        setTicks(w, {"chkVisitor", "chkVisitorOut", "chkReport"});
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        // Master Y as loaded, the three ticked rights and MachineAccess give "YYYYYNNNN".
        QCOMPARE(rights(desk, "guard"), QStringLiteral("YYYYYNNNN"));
        if (hashed)
            QVERIFY(storedPasswordIs(desk, "guard", "gate"));
        else
            QCOMPARE(desk.count("select * from tblUser where User_R = 'guard' and Pass = 'gate' and PassHash is null"),
                     1);
    }

    // Each change of a user writes one audit row in its own transaction: who, at which desk, what and
    // whose; a change the server refuses writes none.
    void auditRowForEachUserChange_data() { TestDesk::addBackendRows(); }
    // Covers four changes: adding clerk, changing its rights, changing Admin's password and
    // removing clerk. Each must leave one row stamped with this host and a time since the start of
    // the test.
    void auditRowForEachUserChange()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().LoginUser = "Admin";
        // The start time is moved one second back because the embedded database keeps only whole
        // seconds. A row written in the test's first second would otherwise fall before start.
        const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
        UserMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "TxtPaycode", "clerk");
        type(&w, "txtEname", "pw");
        click(&w, "CmdSave");
        click(&w, "CmdEdit");
        pick(w, "clerk");
        setTicks(w, {"chkReport"});
        click(&w, "CmdSave");
        {
            ChangePasswordDialog change;
            showActive(&change);
            type(&change, "txtOldPassword", "admin");
            type(&change, "txtNewPassword", "s3cret");
            type(&change, "txtConfirmPassword", "s3cret");
            click(&change, "cmdChange");
        }
        click(&w, "CmdSearch");
        pick(w, "clerk");
        desk.oper().queueAnswer(Operator::Answer::Yes);
        click(&w, "CmdSave");
        // Refused by the server: no user, and no row for it.
        desk.db().execute(desk.isPostgres() ? "alter table tblUser add constraint no_guard check (User_R <> 'guard')"
                                            : "create trigger no_guard before insert on tblUser when new.User_R = "
                                              "'guard' begin select raise(abort, 'no_guard'); end");
        click(&w, "CmdNew");
        type(&w, "TxtPaycode", "guard");
        type(&w, "txtEname", "pw");
        click(&w, "CmdSave");
        // The server's error text is shown to the operator. It must contain the rule's name.
        QVERIFY2(desk.oper().lastText().contains("no_guard"), qPrintable(desk.oper().lastText()));

        ResultSet rows = desk.db().query("select * from tblAudit");
        QStringList seen;
        for (; !rows.eof(); rows.moveNext()) {
            seen << rows.text("UserName") + " | " + rows.text("Action") + " | " + rows.text("Subject");
            // Every row records this machine's host name as its desk.
            QCOMPARE(rows.text("Desk"), QSysInfo::machineHostName());
            const QDateTime when = rows.dateTime("AuditTime");
            QVERIFY2(when >= start && when <= QDateTime::currentDateTime(), qPrintable(rows.text("AuditTime")));
        }
        seen.sort(); // the embedded database keeps whole seconds: rows of one second have no order
        QCOMPARE(seen, (QStringList{"Admin | password changed | Admin", "Admin | user added | clerk",
                                    "Admin | user removed | clerk", "Admin | user rights changed | clerk"}));
    }

    // The old row goes only when the new one is in: a refused insert leaves the user as he was.
    void refusedEditKeepsTheUser_data() { TestDesk::addBackendRows(); }
    // The trigger fires only on insert. A refused edit here shows that the edit inserts the new
    // row, and that the old row survives when that insert fails.
    void refusedEditKeepsTheUser()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addUser(desk, "guard", "gate", "YYNNYNNNN");
        // A rule of the server's own that the edited row breaks (the password is hashed, so its length
        // no longer can).
        if (desk.isPostgres())
            desk.db().execute(
                "alter table tblUser add constraint rights_kept check (User_R <> 'guard' or IsUser = 'N')");
        else
            desk.db().execute("create trigger rights_kept before insert on tblUser when new.User_R = 'guard' and "
                              "new.IsUser = 'Y' begin select raise(abort, 'rights_kept'); end");
        UserMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        pick(w, "guard");
        type(&w, "txtEname", "newgate");
        setTicks(w, {"chkUser"});
        click(&w, "CmdSave");
        // Exactly one message with the Information icon. guard keeps its plain password and old
        // rights, and the window stays in Edit so the operator can try again.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY(!desk.oper().lastText().isEmpty());
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(desk.count("select * from tblUser where User_R = 'guard' and Pass = 'gate'"), 1);
        QCOMPARE(rights(desk, "guard"), QStringLiteral("YYNNYNNNN"));
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Edit);
    }

    // Change of the logged-in user's password.
    void passwordRefusals_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("oldPass");
        QTest::addColumn<QString>("newPass");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // A password made only of blanks counts as empty, as does a single blank in the confirm
        // box. guard's password "gate" does not count as Admin's old password.
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "all empty") << ""
                                                    << ""
                                                    << ""
                                                    << "Please Enter Old password"
                                                    << "txtOldPassword";
            TestDesk::newBackendRow(b, "old of blanks") << "   "
                                                        << "x"
                                                        << "x"
                                                        << "Please Enter Old password"
                                                        << "txtOldPassword";
            TestDesk::newBackendRow(b, "no new") << "admin"
                                                 << ""
                                                 << "x"
                                                 << "Please Enter New password"
                                                 << "txtNewPassword";
            TestDesk::newBackendRow(b, "no confirm") << "admin"
                                                     << "x"
                                                     << " "
                                                     << "Please Enter Confirm password"
                                                     << "txtConfirmPassword";
            TestDesk::newBackendRow(b, "confirm differs") << "admin"
                                                          << "abc"
                                                          << "abd"
                                                          << "New Password and confirm Password are not same."
                                                          << "txtConfirmPassword";
            TestDesk::newBackendRow(b, "wrong old") << "admi"
                                                    << "abc"
                                                    << "abc"
                                                    << "Old Password not matched with existing password."
                                                    << "txtOldPassword";
            TestDesk::newBackendRow(b, "another user's old") << "gate"
                                                             << "abc"
                                                             << "abc"
                                                             << "Old Password not matched with existing password."
                                                             << "txtOldPassword";
        }
    }
    void passwordRefusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, oldPass);
        QFETCH(QString, newPass);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDesk desk(backend, true);
        addUser(desk, "guard", "gate", "YYNNYNNNN");
        appState().LoginUser = "Admin";
        ChangePasswordDialog w;
        showActive(&w);
        type(&w, "txtOldPassword", oldPass);
        type(&w, "txtNewPassword", newPass);
        type(&w, "txtConfirmPassword", confirm);
        click(&w, "cmdChange");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        // Refusals in this dialog use no icon, unlike the user master's.
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QCOMPARE(focusName(), focus);
        QVERIFY(w.isVisible());
        // After a refusal the new password box still holds what was typed.
        QCOMPARE(text(&w, "txtNewPassword"), newPass);
        QCOMPARE(desk.count("select * from tblUser where User_R = 'Admin' and Pass = 'admin'"), 1);
    }

    void passwordChanged_data() { TestDesk::addBackendRows(); }
    // guard shares Admin's password, so the final check shows that only the logged-in user's row
    // changed.
    void passwordChanged()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addUser(desk, "guard", "admin", "YYNNYNNNN"); // the same password as Admin's
        appState().LoginUser = "Admin";
        ChangePasswordDialog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Change Password"));
        QCOMPARE(child<QLineEdit>(&w, "txtNewPassword")->echoMode(), QLineEdit::Password);
        showActive(&w);
        type(&w, "txtOldPassword", "admin");
        // " s3cret " with blanks matches the confirm "s3cret", yet it is stored with the blanks.
        // So the match ignores surrounding blanks, but the stored password keeps them.
        type(&w, "txtNewPassword", " s3cret ");
        type(&w, "txtConfirmPassword", "s3cret");
        click(&w, "cmdChange");
        QCOMPARE(desk.oper().texts(), QStringList{"Password Changed Successfully"});
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(storedPasswordIs(desk, "Admin", " s3cret "));
        QCOMPARE(desk.count("select * from tblUser where User_R = 'guard' and Pass = 'admin'"), 1);
    }

    // A pasted new password is stored as pasted, or refused before the database sees it where it is
    // longer than the table keeps; as the old password it is then compared, never interpreted.
    void hostilePasswordIsChanged_data() { hostile::addRows(); }
    // Each change runs in its own dialog, and the operator's messages are cleared first, so each
    // call returns only its own messages.
    void hostilePasswordIsChanged()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        appState().LoginUser = "Admin";
        const hostile::Tables before = hostile::tables(desk);
        QString focus; // where the refusal put the focus
        const auto change = [&desk, &focus](const QString &oldPass, const QString &newPass) {
            ChangePasswordDialog w;
            showActive(&w);
            hostile::paste(child<QLineEdit>(&w, "txtOldPassword"), oldPass);
            hostile::paste(child<QLineEdit>(&w, "txtNewPassword"), newPass);
            hostile::paste(child<QLineEdit>(&w, "txtConfirmPassword"), newPass);
            desk.oper().clear();
            click(&w, "cmdChange");
            focus = focusName();
            return desk.oper().texts();
        };
        // Anything over 25 characters is refused before any table changes, with focus on the new
        // password box.
        if (pasted.size() > 25) {
            QCOMPARE(change("admin", pasted), QStringList{"Password Can Not Be Longer Than 25 Characters"});
            QCOMPARE(focus, QStringLiteral("txtNewPassword"));
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList());
        }
        // The password fitted to 25 characters is stored, then used as the old password to change
        // back to "admin". That shows it is compared exactly as pasted.
        const QString password = hostile::fit(pasted, 25);
        QCOMPARE(change("admin", password), QStringList{"Password Changed Successfully"});
        QVERIFY(storedPasswordIs(desk, "Admin", password));
        QCOMPARE(change(password, "admin"), QStringList{"Password Changed Successfully"});
        QVERIFY(storedPasswordIs(desk, "Admin", "admin"));
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tbluser"}));
    }

    // Close drops the typed passwords, shows no message and leaves Admin's password unchanged.
    void closeChangesNothing()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        appState().LoginUser = "Admin";
        ChangePasswordDialog w;
        showActive(&w);
        type(&w, "txtOldPassword", "admin");
        type(&w, "txtNewPassword", "x");
        type(&w, "txtConfirmPassword", "x");
        click(&w, "cmdClose");
        QVERIFY(!w.isVisible());
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(desk.count("select * from tblUser where User_R = 'Admin' and Pass = 'admin'"), 1);
    }

    void refusedPasswordIsReported_data() { TestDesk::addBackendRows(); }
    // The PostgreSQL constraint refuses any hashed password, and the SQLite trigger refuses every
    // update. Either way the change fails.
    void refusedPasswordIsReported()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().LoginUser = "Admin";
        // A rule of the server's own that the new password breaks.
        if (desk.isPostgres())
            desk.db().execute("alter table tblUser add constraint pass_kept check (PassHash is null)");
        else
            desk.db().execute("create trigger pass_kept before update on tblUser begin "
                              "select raise(abort, 'pass_kept'); end");
        ChangePasswordDialog w;
        showActive(&w);
        type(&w, "txtOldPassword", "admin");
        type(&w, "txtNewPassword", "s3cret");
        type(&w, "txtConfirmPassword", "s3cret");
        click(&w, "cmdChange");
        // One message naming the rule, with the Information icon. The dialog stays open and Admin
        // keeps the old password.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().contains("pass_kept"), qPrintable(desk.oper().lastText()));
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QVERIFY(w.isVisible());
        QCOMPARE(desk.count("select * from tblUser where User_R = 'Admin' and Pass = 'admin'"), 1);
    }
};

QTEST_MAIN(TestUsers)
#include "tst_users.moc"
