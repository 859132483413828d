/*
 * Drives the employee master window through creation, a full add, edit and delete, refused saves,
 * the department suggestion list, cancel and escape-like resets, pasted hostile text and refused
 * server statements. It checks both the widgets and the rows in tblemployee. Each test builds a
 * TestDesk first, so the window reads a freshly seeded set of four employees, and the desk's
 * operator records every message box. The grid is headed by column names, so picks first find the
 * paycode column through paycodeColumn. Departments are typed by name, offered from DataDept and
 * stored by their code.
 */
#include "EmployeeMaster.h"
#include "HostileText.h"
#include "MasterDriver.h"
#include "TestDesk.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace drive;
using namespace master;
using Icon = Operator::Icon;

class TestEmployee : public QObject
{
    Q_OBJECT

private:
    // DataDept is the list of matching department names offered under txtDept while a name is
    // typed.
    static QListWidget *suggestions(EmployeeMaster &w) { return child<QListWidget>(&w, "DataDept"); }

    // Scans the grid headers on each call for one reading paycode in any letter case; -1 means no
    // such column, which windowAsCreated checks does not happen for the seeded grid.
    static int paycodeColumn(EmployeeMaster &w)
    {
        for (int c = 0; c < grid(&w)->model()->columnCount(); ++c) {
            if (grid(&w)->model()->headerData(c, Qt::Horizontal).toString().compare("paycode", Qt::CaseInsensitive)
                == 0)
                return c;
        }
        return -1;
    }

    // Hides master::pick in this class, so every pick here matches the paycode column found by
    // paycodeColumn.
    static void pick(EmployeeMaster &w, const QString &paycode) { master::pick(&w, paycode, paycodeColumn(w)); }

    // Types only the three fields a new employee is checked for, leaving the other boxes empty.
    static void fillNew(EmployeeMaster &w, const QString &paycode, const QString &name, const QString &dept)
    {
        type(&w, "TxtPaycode", paycode);
        type(&w, "txtEname", name);
        type(&w, "txtDept", dept);
    }

private Q_SLOTS:
    // Checks the window as constructed: the grid already holds four employees, Cancel is open even
    // at rest, the suggestion list starts hidden and the floor list has ten entries. The limits
    // table pins the maximum length of every text box.
    void windowAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        EmployeeMaster w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Employee Entry"));
        QCOMPARE(grid(&w)->model()->rowCount(), 4);
        QVERIFY(paycodeColumn(w) >= 0); // headed by the column names
        QVERIFY(child<QPushButton>(&w, "CmdCancel")->isEnabled());
        QVERIFY(suggestions(w)->isHidden());
        QStringList floors;
        for (int i = 0; i < child<QComboBox>(&w, "cbofloor")->count(); ++i)
            floors << child<QComboBox>(&w, "cbofloor")->itemText(i);
        QCOMPARE(floors.size(), 10);
        QCOMPARE(floors.at(7), QStringLiteral("Eight Floor"));
        const QList<QPair<const char *, int>> limits{{"TxtPaycode", 10}, {"txtEname", 25},   {"txtDesignation", 25},
                                                     {"txtDept", 30},    {"txtPhoneNo", 15}, {"txtextention", 5},
                                                     {"txtemailid", 50}, {"txtsearch", 33}};
        for (const auto &[name, length] : limits)
            QCOMPARE(child<QLineEdit>(&w, name)->maxLength(), length);
    }

    void addEditDelete_data() { TestDesk::addBackendRows(); }
    // Takes one employee through add, edit and delete in one window. The department is typed as
    // the prefix Ac, completed from its single suggestion with Return, and stored as the code ACC.
    // The floor is moved two steps down from its starting entry with the Down key, landing on
    // Third Floor.
    void addEditDelete()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        EmployeeMaster w;
        showActive(&w);

        click(&w, "CmdNew");
        // New puts focus on the active combo first, not on the paycode box.
        QCOMPARE(focusName(), QStringLiteral("cboActive"));
        type(&w, "TxtPaycode", "E010");
        type(&w, "txtEname", "Nina Das");
        type(&w, "txtDesignation", "Clerk");
        type(&w, "txtDept", "Ac");
        // Ac matches one department only, so the list has one row and Return in the box takes it.
        QCOMPARE(suggestions(w)->count(), 1);
        QTest::keyClick(child<QLineEdit>(&w, "txtDept"), Qt::Key_Return);
        QCOMPARE(text(&w, "txtDept"), QStringLiteral("Accounts"));
        QVERIFY(suggestions(w)->isHidden());
        QComboBox *floor = child<QComboBox>(&w, "cbofloor");
        floor->setFocus();
        QTest::keyClick(floor, Qt::Key_Down);
        QTest::keyClick(floor, Qt::Key_Down);
        QCOMPARE(floor->currentText(), QStringLiteral("Third Floor"));
        type(&w, "txtPhoneNo", "555 0101");
        type(&w, "txtextention", "4010");
        type(&w, "txtemailid", "nina@example.com");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Employee Details Saved SuccessFully"});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        // CompanyCode is stored as a single blank, since no box in the window supplies it.
        QCOMPARE(
            desk.count(
                "select * from tblemployee where Active = 'Y' and Paycode = 'E010' and EmpName = 'Nina Das' and CompanyCode = ' '"
                " and Departmentcode = 'ACC' and Designation = 'Clerk' and Floor = 'Third Floor' and Telephone = '555 0101'"
                " and Extno = '4010' and E_mail = 'nina@example.com'"),
            1);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);

        // CompanyCode is changed outside the window, so the check after the edit proves the update
        // leaves that column as it found it.
        desk.db().execute("update tblemployee set CompanyCode = '001' where Paycode = 'E010'");
        click(&w, "CmdEdit");
        // Edit mode starts on the name search.
        QCOMPARE(child<QLabel>(&w, "LblUsername")->text(), QStringLiteral("Employee Name"));
        pick(w, "E010");
        QVERIFY(suggestions(w)->isHidden()); // filling the fields looks nothing up
        QCOMPARE(text(&w, "txtDept"), QStringLiteral("Accounts"));
        QCOMPARE(floor->currentText(), QStringLiteral("Third Floor"));
        QVERIFY(!child<QLineEdit>(&w, "TxtPaycode")->isEnabled());
        QComboBox *active = child<QComboBox>(&w, "cboActive");
        active->setFocus();
        // One Down on the active combo turns Y into N, which the query below reads back.
        QTest::keyClick(active, Qt::Key_Down);
        // The leading blank in ' Production' still finds PRD, so the edit trims the department
        // name before looking it up.
        retype(&w, "txtDept", " Production");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().shown().size(), 1); // the update says nothing
        QCOMPARE(
            desk.count(
                "select * from tblemployee where Paycode = 'E010' and Active = 'N' and Departmentcode = 'PRD' and CompanyCode = '001'"),
            1);

        click(&w, "CmdSearch");
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("&Delete"));
        pick(w, "E010");
        QCOMPARE(focusName(), QStringLiteral("CmdSave"));
        saveAnswering(desk.oper(), &w, Operator::Answer::No);
        // The question names the employee by name, and No keeps the row.
        QCOMPARE(desk.oper().lastText(), QStringLiteral(" Are You Sure To Delete USER .:- Nina Das"));
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::YesNo);
        QCOMPARE(desk.count("select * from tblemployee where Paycode = 'E010'"), 1);
        // The refused delete returns to idle, so delete is opened again before answering Yes.
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        click(&w, "CmdSearch");
        pick(w, "E010");
        saveAnswering(desk.oper(), &w, Operator::Answer::Yes);
        QCOMPARE(desk.count("select * from tblemployee where Paycode = 'E010'"), 0);
    }

    // Each row is a new, edit or delete save the window must refuse, with the typed fields and the
    // expected message, icon and focus. Missing fields get a critical icon and focus on the empty
    // box. Duplicates and unknown departments get an information icon with focus on the save
    // button. The trailing-blank rows show that the duplicate check compares trimmed code and
    // name. A department typed with a leading blank in new mode is not found.
    void refusals_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("paycode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        // One department message is shared by the three department rows.
        const QString noDept = "Department Name You Have Enterd is Not Exist In Department Master ";
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "no paycode")
                << "CmdNew"
                << ""
                << "Nina"
                << "Accounts"
                << "Please Enter The Employee Code ..." << int(Icon::Critical) << "TxtPaycode";
            TestDesk::newBackendRow(b, "no name")
                << "CmdNew"
                << "E010"
                << ""
                << "Accounts"
                << "Please Enter The Employee Name ..." << int(Icon::Critical) << "txtEname";
            TestDesk::newBackendRow(b, "no department")
                << "CmdNew"
                << "E010"
                << "Nina"
                << ""
                << "Please Enter The Department Name ..." << int(Icon::Critical) << "txtDept";
            // The duplicate message names the existing employee's paycode and name, for example
            // E002 or Rahul Verma when only the name matches.
            TestDesk::newBackendRow(b, "paycode exists")
                << "CmdNew"
                << "E001"
                << "Nina"
                << "Accounts"
                << " Employee Code or Name already Exist E001 or Asha Menon  " << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "name exists")
                << "CmdNew"
                << "E010"
                << "Rahul Verma"
                << "Accounts"
                << " Employee Code or Name already Exist E002 or Rahul Verma  " << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "paycode exists, typed with a trailing blank")
                << "CmdNew"
                << "E001 "
                << "Nina"
                << "Accounts"
                << " Employee Code or Name already Exist E001 or Asha Menon  " << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "name exists, typed with a trailing blank")
                << "CmdNew"
                << "E010"
                << "Rahul Verma "
                << "Accounts"
                << " Employee Code or Name already Exist E002 or Rahul Verma  " << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "unknown department")
                << "CmdNew"
                << "E010"
                << "Nina"
                << "Stores" << noDept << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "department with a leading blank")
                << "CmdNew"
                << "E010"
                << "Nina"
                << " Accounts" << noDept << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "edit to an unknown department")
                << "CmdEdit"
                << ""
                << ""
                << "Stores" << noDept << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "delete of an employee with visits")
                << "CmdSearch"
                << ""
                << ""
                << ""
                << "There Are Some Related Data So U Could Not Delete...." << int(Icon::Critical) << "CmdSave";
        }
    }
    // Every row starts with a visit recorded against E003, so deleting E003 meets related data.
    // The edit and delete rows pick E003, which must still read Meera Iyer in HRD after the
    // refusal, with four employees in all.
    void refusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        QFETCH(QString, paycode);
        QFETCH(QString, name);
        QFETCH(QString, dept);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        TestDesk desk(backend, true);
        addVisit(desk.db(), {.vid = "V1212261",
                             .day = QDate(2026, 12, 12),
                             .name = "Visitor",
                             .in = QDateTime(QDate(2026, 12, 12), QTime(10, 0)),
                             .paycode = "E003"});
        EmployeeMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        if (button == "CmdNew") {
            fillNew(w, paycode, name, dept);
        } else {
            pick(w, "E003");
            if (button == "CmdEdit") {
                retype(&w, "txtDept", dept);
            }
        }
        // The mode is read after filling or picking, just before Save, and must be unchanged
        // afterwards.
        const auto mode = w.Mode;
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        QCOMPARE(int(last(desk.oper()).icon), icon);
        QCOMPARE(focusName(), focus);
        QCOMPARE(w.Mode, mode);
        QCOMPARE(desk.count("select * from tblemployee"), 4);
        QCOMPARE(
            desk.count(
                "select * from tblemployee where Paycode = 'E003' and EmpName = 'Meera Iyer' and Departmentcode = 'HRD'"),
            1);
    }

    void editWithNameEmptiedIsRefused_data() { TestDesk::addBackendRows(); }
    // The department is set to a valid one first, so the erased name is the only thing left to
    // refuse. The refusal keeps edit mode and moves focus to the name box.
    void editWithNameEmptiedIsRefused()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        pick(w, "E003");
        retype(&w, "txtDept", "Accounts");
        erase(&w, "txtEname");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Please Enter The Employee Name ..."});
        QCOMPARE(last(desk.oper()).icon, Icon::Critical);
        QCOMPARE(focusName(), QStringLiteral("txtEname"));
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Edit);
        QCOMPARE(desk.count("select * from tblemployee where Paycode = 'E003' and EmpName = 'Meera Iyer'"), 1);
    }

    void editTrimsTheDepartmentName_data() { TestDesk::addBackendRows(); }
    // An edit is not checked against other employees' names, so E003 can take Rahul Verma's name.
    // ' Accounts ' is trimmed to find ACC, and no message at all is shown.
    void editTrimsTheDepartmentName()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        // The default name search for Meera narrows the grid to her single row.
        type(&w, "txtsearch", "Meera");
        QCOMPARE(grid(&w)->model()->rowCount(), 1);
        pick(w, "E003");
        retype(&w, "txtEname", "Rahul Verma"); // an edited name may equal another employee's
        retype(&w, "txtDept", " Accounts ");
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(
            desk.count(
                "select * from tblemployee where Paycode = 'E003' and EmpName = 'Rahul Verma' and Departmentcode = 'ACC'"),
            1);
    }

    // Covers the suggestion list under txtDept: what A offers and where the list sits. It also
    // covers each way of taking an entry or closing the list: double click, single click, Return,
    // no match, focus moving away, and Tab from the box or from the list.
    void departmentSuggestions()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        QLineEdit *dept = child<QLineEdit>(&w, "txtDept");
        type(&w, "txtDept", "A");
        QListWidget *list = suggestions(w);
        QVERIFY(list->isVisible());
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // Sorted before comparing, since only the set of offered names is checked, not their
        // order.
        offered.sort();
        QCOMPARE(offered, (QStringList{"Accounts", "Administration"}));
        // The list's top edge is at or below the bottom of the box in window coordinates, so it
        // opens under the box.
        QVERIFY(list->geometry().top() >= dept->mapTo(&w, QPoint(0, dept->height())).y());

        // Rows are looked up by exact text each time, as the list is refilled between steps.
        const auto rowOfName = [list](const char *name) {
            return list->row(list->findItems(name, Qt::MatchExactly).first());
        };
        const auto centre = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
        // A double click arrives as a click followed by the double-click event.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(rowOfName("Administration")));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre(rowOfName("Administration")));
        QCOMPARE(dept->text(), QStringLiteral("Administration"));
        QVERIFY(list->isHidden());

        // Retyping A refills and reopens the list, and Down in the box moves focus into it.
        retype(&w, "txtDept", "A");
        QTest::keyClick(dept, Qt::Key_Down);
        QCOMPARE(focusName(), QStringLiteral("DataDept"));
        QTRY_VERIFY(!list->visualItemRect(list->item(0)).isEmpty()); // the refilled list is laid out
        // Far enough in time from the double click above not to be taken for a third click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre(rowOfName("Accounts")));
        QCOMPARE(dept->text(), QStringLiteral("Accounts"));
        QVERIFY(list->isVisible()); // a single click keeps the list open
        // Return takes the current row even though it was set without a click, then closes the
        // list.
        list->setCurrentRow(rowOfName("Administration"));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(dept->text(), QStringLiteral("Administration"));
        QVERIFY(list->isHidden());

        // H leaves the list open, and typing x after it empties and hides the list.
        retype(&w, "txtDept", "H");
        QVERIFY(list->isVisible());
        type(&w, "txtDept", "x");
        QVERIFY(list->isHidden()); // nothing begins with "Hx"
        // Moving focus to the floor combo closes an open list without taking anything.
        retype(&w, "txtDept", "P");
        child<QComboBox>(&w, "cbofloor")->setFocus();
        QVERIFY(list->isHidden());

        // Tab goes on to the floor from the box and from the list alike.
        for (bool fromList : {false, true}) {
            retype(&w, "txtDept", "A");
            QVERIFY(list->isVisible());
            if (fromList)
                QTest::keyClick(dept, Qt::Key_Down);
            // Tab is sent to whatever has focus, the box on the first pass and the list on the
            // second.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focusName(), QStringLiteral("cbofloor"));
            QVERIFY(list->isHidden());
        }
    }

    // A read that fails half-way through the fields is reported, and the paycode stays closed.
    void failedReadOfThePickedRow_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "edit") << "CmdEdit";
            TestDesk::newBackendRow(b, "delete") << "CmdSearch";
        }
    }
    // Dropping tbldepartment after the mode opens makes reading the picked row fail at its
    // department, so exactly one message naming that table is shown. The paycode is still filled
    // and closed, the name opens only in edit mode, and Save stays open. In delete mode focus
    // still moves to Save.
    void failedReadOfThePickedRow()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        TestDesk desk(backend, true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        desk.db().execute("drop table tbldepartment");
        pick(w, "E003");
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY(desk.oper().lastText().contains("tbldepartment", Qt::CaseInsensitive));
        QCOMPARE(text(&w, "TxtPaycode"), QStringLiteral("E003"));
        QVERIFY(!child<QLineEdit>(&w, "TxtPaycode")->isEnabled());
        QCOMPARE(child<QLineEdit>(&w, "txtEname")->isEnabled(), button == "CmdEdit");
        QVERIFY(child<QPushButton>(&w, "CmdSave")->isEnabled());
        if (button == "CmdSearch")
            QCOMPARE(focusName(), QStringLiteral("CmdSave"));
    }

    // Delete with nothing picked still asks, naming an empty user. Even a Yes removes no employee,
    // and the window goes back to idle.
    void deleteWithoutPickAsksWithEmptyName()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, "CmdSearch");
        saveAnswering(desk.oper(), &w, Operator::Answer::Yes);
        QCOMPARE(desk.oper().texts(), QStringList{" Are You Sure To Delete USER .:- "});
        QCOMPARE(desk.count("select * from tblemployee"), 4);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
    }

    void cancelFromEveryModeKeepsTheOption_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "CmdNew";
        QTest::newRow("edit") << "CmdEdit";
        QTest::newRow("delete") << "CmdSearch";
    }
    // Cancel resets the boxes, the suggestion list, the search frame and the grid, but leaves the
    // paycode search option checked when it was chosen. In New it was never chosen, so it stays
    // unchecked there. Cancel itself stays open at rest.
    void cancelFromEveryModeKeepsTheOption()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        if (button == "CmdNew") {
            type(&w, "TxtPaycode", "E099");
            type(&w, "txtDept", "A");
        } else {
            searchBy(&w, "Optpaycode");
            QCOMPARE(child<QLabel>(&w, "LblUsername")->text(), QStringLiteral("Employee Paycode"));
            type(&w, "txtsearch", "E00");
            pick(w, "E002");
        }
        click(&w, "CmdCancel");
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        QCOMPARE(child<QRadioButton>(&w, "Optpaycode")->isChecked(), button != "CmdNew");
        QVERIFY(child<QWidget>(&w, "FrameOptions")->isHidden());
        QVERIFY(child<QWidget>(&w, "LblUsername")->isHidden());
        QVERIFY(suggestions(w)->isHidden());
        QCOMPARE(text(&w, "TxtPaycode"), QString());
        QCOMPARE(text(&w, "txtDept"), QString());
        QVERIFY(!child<QLineEdit>(&w, "txtEname")->isEnabled());
        QCOMPARE(grid(&w)->model()->rowCount(), 4);
        QVERIFY(child<QPushButton>(&w, "CmdCancel")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());
        QCOMPARE(desk.count("select * from tblemployee"), 4);
    }

    // Pasted text is stored as pasted within each box's length, trimmed as the save trims; the
    // department is found by its look-up, the employee by either search, and shown again as stored.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        // The pasted text is cut to the department box's 30 characters and trimmed, so department
        // ZZ9 can be typed in full and found by the look-up.
        const QString department = hostile::fit(pasted, 30).trimmed();
        desk.db().execute("insert into tbldepartment values ('ZZ9', ?, '', 'N')", {department});
        EmployeeMaster w;
        showActive(&w);
        const hostile::Tables before = hostile::tables(desk);
        click(&w, "CmdNew");
        // Each pair maps a text box to the tblemployee column its value is stored in.
        const char *const boxes[][2] = {{"TxtPaycode", "Paycode"},         {"txtEname", "EmpName"},
                                        {"txtDesignation", "Designation"}, {"txtPhoneNo", "Telephone"},
                                        {"txtextention", "Extno"},         {"txtemailid", "E_mail"}};
        QMap<QString, QString> stored; // column: what the box kept, trimmed
        for (const auto &box : boxes) {
            const QString kept = hostile::paste(child<QLineEdit>(&w, box[0]), pasted);
            QVERIFY2(hostile::whole(kept), box[0]);
            stored[box[1]] = kept.trimmed();
        }
        hostile::paste(child<QLineEdit>(&w, "txtDept"), department);
        // Exactly one suggestion, the pasted department, is offered, and the save stores it by its
        // code ZZ9.
        QCOMPARE(suggestions(w)->count(), 1);
        QCOMPARE(suggestions(w)->item(0)->text(), department);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Employee Details Saved SuccessFully"});
        const QString paycode = stored["Paycode"];
        const auto verifyStored = [&] {
            ResultSet row = desk.db().query("select * from tblemployee where Paycode = ?", {paycode});
            QCOMPARE(row.recordCount(), 1);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                QCOMPARE(row.text(it.key()), it.value());
            QCOMPARE(row.text("Departmentcode"), QStringLiteral("ZZ9"));
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tblemployee"}));
        };
        verifyStored();
        if (QTest::currentTestFailed())
            return;

        click(&w, "CmdEdit");
        // The default name search with the stored name finds only this employee's row.
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), stored["EmpName"]);
        QCOMPARE(column(grid(&w), paycodeColumn(w)), QStringList{paycode});
        searchBy(&w, "Optpaycode");
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), paycode);
        QCOMPARE(column(grid(&w), paycodeColumn(w)), QStringList{paycode});
        clickRow(grid(&w), 0);
        // Every box shows again exactly the trimmed text that was stored for its column.
        for (const auto &box : boxes)
            QCOMPARE(text(&w, box[0]), stored[box[1]]);
        QCOMPARE(text(&w, "txtDept"), department);
        click(&w, "CmdSave"); // the update stores the same again
        QCOMPARE(desk.oper().shown().size(), 1);
        verifyStored();
        // After the direct delete, tblemployee matches its snapshot again.
        desk.db().execute("delete from tblemployee where Paycode = ?", {paycode});
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
    }

    void refusedInsertIsReported_data() { TestDesk::addBackendRows(); }
    void refusedInsertIsReported()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        EmployeeMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        fillNew(w, "E010", "Nina", "Accounts");
        // A value longer than its column reaches the server.
        child<QLineEdit>(&w, "txtDesignation")->setMaxLength(40);
        // Thirty characters exceed the box's usual limit of 25, which is why the limit is raised
        // before typing.
        type(&w, "txtDesignation", QString(30, QLatin1Char('d')));
        click(&w, "CmdSave");
        // One message that is not the success text is shown, the window stays in New, and no E010
        // row is written.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY(desk.oper().lastText() != "Employee Details Saved SuccessFully");
        QVERIFY(!desk.oper().lastText().isEmpty());
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::New);
        QCOMPARE(desk.count("select * from tblemployee where Paycode = 'E010'"), 0);
    }
};

// Creates the application object and runs each private slot as a test, with each _data slot
// feeding its namesake.
QTEST_MAIN(TestEmployee)
#include "tst_employee.moc"
