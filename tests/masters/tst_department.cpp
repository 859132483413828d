/*
 * Drives the department master window through its idle, new, edit and delete modes and checks both
 * the widgets and the rows left in tbldepartment. Each test builds a TestDesk first, so the window
 * created next reads a freshly seeded table of four departments. The desk's operator records every
 * message box the window raises. Buttons, typing and picks go through the drive and master
 * helpers, and verifyIdle is the shared check that a finished, refused or cancelled action has put
 * the window back at rest.
 */
#include "DepartmentMaster.h"
#include "HostileText.h"
#include "MasterDriver.h"
#include "TestDesk.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace drive;
using namespace master;
using Icon = Operator::Icon;

class TestDepartment : public QObject
{
    Q_OBJECT

private:
    // Checks the resting state that every completed save, answered delete or cancel must return
    // to. Only New, Edit and Search are open, and the save button carries its save caption again
    // after delete mode renamed it. The search frame, box and label are hidden, and all three
    // detail boxes are closed and empty. Calling it after each step makes a half-reset window fail
    // at that step rather than later.
    static void verifyIdle(DepartmentMaster &w)
    {
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("&Save"));
        QVERIFY(child<QPushButton>(&w, "CmdNew")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "CmdEdit")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "CmdSearch")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "CmdCancel")->isEnabled());
        QVERIFY(child<QWidget>(&w, "FrameOptions")->isHidden());
        QVERIFY(child<QWidget>(&w, "txtsearch")->isHidden());
        QVERIFY(child<QWidget>(&w, "LblUsername")->isHidden());
        // The box name is the failure message, so a failure says which of the three boxes kept
        // text or stayed open.
        for (const char *box : {"txtdeptcode", "txtdeptname", "txtdeptmail"}) {
            QVERIFY2(!child<QLineEdit>(&w, box)->isEnabled(), box);
            QVERIFY2(child<QLineEdit>(&w, box)->text().isEmpty(), box);
        }
    }

private Q_SLOTS:
    // Checks the window straight after construction, before it is shown; the grid already holds
    // the four seeded departments, so building the window loads the grid by itself.
    void windowAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        DepartmentMaster w;
        QCOMPARE(w.objectName(), QStringLiteral("Frmdept"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Department"));
        verifyIdle(w);
        QCOMPARE(grid(&w)->model()->rowCount(), 4);
        // Only the first four captions are compared, so any further grid columns do not affect
        // this check.
        QCOMPARE(captions(&w).mid(0, 4), (QStringList{"Dept. Code", "Dept. Name", "Email Id", "Send Mail"}));
        QVERIFY(grid(&w)->editTriggers() == QAbstractItemView::NoEditTriggers);
        QCOMPARE(child<QLineEdit>(&w, "txtdeptcode")->maxLength(), 3);
        QCOMPARE(child<QLineEdit>(&w, "txtdeptname")->maxLength(), 30);
        QCOMPARE(child<QLineEdit>(&w, "txtdeptmail")->maxLength(), 30);
        QCOMPARE(child<QLineEdit>(&w, "txtsearch")->maxLength(), 33);
        QVERIFY(child<QComboBox>(&w, "cbodeptmail")->isHidden());
        QVERIFY(child<QRadioButton>(&w, "OptDeptCode")->isChecked());
        QCOMPARE(child<QRadioButton>(&w, "optdeptname")->text(), QStringLiteral("Dept Name"));
    }

    // One row per backend that TestDesk lists, so the whole cycle runs against each database.
    void addEditDelete_data() { TestDesk::addBackendRows(); }
    // Runs one department through its whole life in a single window, so each step also proves the
    // previous one left the window ready. The insert raises the grid from four rows to five. The
    // edit changes the name but not the send-mail flag. A refused delete keeps the row, and an
    // accepted one takes the grid back to four.
    void addEditDelete()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        DepartmentMaster w;
        showActive(&w);

        click(&w, "CmdNew");
        QCOMPARE(focusName(), QStringLiteral("txtdeptcode"));
        type(&w, "txtdeptcode", "SEC");
        type(&w, "txtdeptname", "Security");
        type(&w, "txtdeptmail", "gate@example.com");
        click(&w, "CmdSave");
        // texts() lists every message shown so far, so a single entry proves the insert raised no
        // warning before its success message.
        QCOMPARE(desk.oper().texts(), QStringList{"Department Details Saved SuccessFully"});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        // A new department is stored with sendmail 'N' together with the three typed values.
        QCOMPARE(
            desk.count(
                "select * from tbldepartment where departmentcode = ? and departmentname = ? and Email_id = ? and sendmail = 'N'",
                {"SEC", "Security", "gate@example.com"}),
            1);
        verifyIdle(w);
        QCOMPARE(grid(&w)->model()->rowCount(), 5);

        // An edited department keeps the send-mail flag it had.
        desk.db().execute("update tbldepartment set sendmail = 'Y' where departmentcode = ?", {"SEC"});
        // The flag was set to 'Y' outside the window, so the combo showing Yes and the later 'Y'
        // check prove the edit reads the flag on pick and writes it back unchanged.
        click(&w, "CmdEdit");
        // In edit mode the boxes stay closed until a row is picked, and the search prompt starts
        // on the code search.
        QVERIFY(!child<QLineEdit>(&w, "txtdeptname")->isEnabled());
        QCOMPARE(child<QLabel>(&w, "LblUsername")->text(), QStringLiteral("Deaprtment Code"));
        pick(&w, "SEC");
        QCOMPARE(text(&w, "txtdeptname"), QStringLiteral("Security"));
        QCOMPARE(child<QComboBox>(&w, "cbodeptmail")->currentText(), QStringLiteral("Yes"));
        QVERIFY(!child<QLineEdit>(&w, "txtdeptcode")->isEnabled());
        QVERIFY(child<QLineEdit>(&w, "txtdeptname")->isEnabled());
        // Blanks are typed on both sides on purpose; the query below finds 'Gate Security', so the
        // update trims the name before storing it.
        retype(&w, "txtdeptname", "  Gate Security ");
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().size() == 1); // no message after an update
        QCOMPARE(
            desk.count("select * from tbldepartment where departmentcode = ? and departmentname = ? and sendmail = 'Y'",
                       {"SEC", "Gate Security"}),
            1);
        verifyIdle(w);

        // Search opens delete mode, which reuses the save button as the delete button.
        click(&w, "CmdSearch");
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("Delete"));
        QVERIFY(child<QWidget>(&w, "txtsearch")->isVisible());
        // A pick in delete mode closes the search box, leaves the name closed and puts focus on
        // the save button.
        pick(&w, "SEC");
        QVERIFY(child<QWidget>(&w, "txtsearch")->isHidden());
        QVERIFY(!child<QLineEdit>(&w, "txtdeptname")->isEnabled());
        QCOMPARE(focusName(), QStringLiteral("CmdSave"));
        // The No answer leaves the row in place; the question names the department by its stored,
        // trimmed name, with a leading blank, no icon and Yes/No buttons.
        saveAnswering(desk.oper(), &w, Operator::Answer::No);
        QCOMPARE(last(desk.oper()).text, QStringLiteral(" Are You Sure To Delete DEPARTMENT :- Gate Security"));
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::YesNo);
        QCOMPARE(desk.count("select * from tbldepartment where departmentcode = ?", {"SEC"}), 1);
        // A refused delete still returns to idle, so the row has to be picked again in a new
        // delete before answering Yes.
        verifyIdle(w);

        click(&w, "CmdSearch");
        pick(&w, "SEC");
        saveAnswering(desk.oper(), &w, Operator::Answer::Yes);
        QCOMPARE(desk.count("select * from tbldepartment where departmentcode = ?", {"SEC"}), 0);
        verifyIdle(w);
        QCOMPARE(grid(&w)->model()->rowCount(), 4);
    }

    // Each row is one save the window must refuse: the button that opened the mode, the code
    // picked from the grid (empty for none), the code and name then typed, and the exact message,
    // icon and focus expected. The seeded ACC department serves both as the duplicate code and as
    // the department whose delete is refused with the related-data message.
    void refusals_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        // The seven cases repeat for every backend, each under its own row name.
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "new without code")
                << "CmdNew"
                << ""
                << ""
                << "Stores"
                << "Please Enter Department Code" << int(Icon::Information) << "txtdeptcode";
            TestDesk::newBackendRow(b, "new without name")
                << "CmdNew"
                << ""
                << "STR"
                << ""
                << " Please Enter Department Name" << int(Icon::Information) << "txtdeptname";
            TestDesk::newBackendRow(b, "new with existing code")
                << "CmdNew"
                << ""
                << "ACC"
                << "Stores"
                << "Depatrment Code Already Exist" << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "edit before picking")
                << "CmdEdit"
                << ""
                << ""
                << ""
                << "Please Select Dept. From Grid" << int(Icon::Information) << "CmdSave";
            TestDesk::newBackendRow(b, "edit with name emptied")
                << "CmdEdit"
                << "ACC"
                << ""
                << ""
                << " Please Enter Department Name" << int(Icon::Information) << "txtdeptname";
            TestDesk::newBackendRow(b, "delete before picking")
                << "CmdSearch"
                << ""
                << ""
                << ""
                << "Please Select Data From Grid For Deletion...." << int(Icon::None) << "CmdSave";
            TestDesk::newBackendRow(b, "delete of a department in use")
                << "CmdSearch"
                << "ACC"
                << ""
                << ""
                << "There Are Some Related Data So U Could Not Delete...." << int(Icon::Critical) << "CmdSave";
        }
    }
    // Runs one refused save and checks that nothing changed. There is one message with an Ok
    // button only, and focus is where the row expects. The mode is the one in force before the
    // save, the code box still shows the typed or picked code, and the table still has four rows
    // with Accounts intact.
    void refusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        QFETCH(QString, picked);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        TestDesk desk(backend, true);
        DepartmentMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        // The mode is read right after the button, before any pick or typing, so the final
        // comparison proves a refusal keeps the window in the mode it was opened in.
        const auto mode = w.Mode;
        if (!picked.isEmpty())
            pick(&w, picked);
        // In the edit case the picked name is erased, so the save meets an empty name; the empty
        // name typed below adds nothing.
        if (button == "CmdEdit" && !picked.isEmpty())
            erase(&w, "txtdeptname");
        // The edit and delete rows carry an empty code and name, so these two calls only matter
        // for the new-mode rows.
        type(&w, "txtdeptcode", code);
        type(&w, "txtdeptname", name);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        QCOMPARE(int(last(desk.oper()).icon), icon);
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::Ok);
        QCOMPARE(focusName(), focus);
        QCOMPARE(w.Mode, mode);
        // With a pick the code box holds the picked code, for example ACC; otherwise it holds what
        // was typed, such as ACC in the existing-code row.
        QCOMPARE(text(&w, "txtdeptcode"), picked.isEmpty() ? code : picked);
        QCOMPARE(desk.count("select * from tbldepartment"), 4);
        QCOMPARE(desk.count("select * from tbldepartment where departmentcode = 'ACC' and departmentname = 'Accounts'"),
                 1);
    }

    // The insert stores the trimmed code; the duplicate test must ask about that code, not the typed one.
    void codeWithTrailingBlankMeetsTheStoredCode_data() { TestDesk::addBackendRows(); }
    // A fifth department 'AC' is added first, and 'AC ' with a trailing blank must still meet the
    // duplicate check, leaving five rows.
    void codeWithTrailingBlankMeetsTheStoredCode()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        desk.db().execute("insert into tbldepartment (departmentcode, departmentname) values ('AC', 'Audit')");
        DepartmentMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtdeptcode", "AC ");
        type(&w, "txtdeptname", "Stores");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Depatrment Code Already Exist"});
        QCOMPARE(desk.count("select * from tbldepartment"), 5);
    }

    // One row per mode that Cancel can leave, on sqlite only.
    void cancelFromEveryMode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "CmdNew";
        QTest::newRow("edit") << "CmdEdit";
        QTest::newRow("delete") << "CmdSearch";
    }
    // Cancel must drop typed text, a picked row, the switched search option and the narrowed grid
    // alike. Afterwards the window is idle, the code option is checked again, all four rows show,
    // and no row or message has been added.
    void cancelFromEveryMode()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        DepartmentMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        if (button == "CmdNew") {
            type(&w, "txtdeptcode", "X1");
            type(&w, "txtdeptname", "Typed");
        } else {
            // Searching by name for 'Acc' narrows the grid before the pick, so the four-row check
            // after Cancel proves the grid is reloaded in full.
            searchBy(&w, "optdeptname");
            type(&w, "txtsearch", "Acc");
            pick(&w, "ACC");
        }
        click(&w, "CmdCancel");
        verifyIdle(w);
        QVERIFY(child<QRadioButton>(&w, "OptDeptCode")->isChecked());
        QCOMPARE(grid(&w)->model()->rowCount(), 4);
        QCOMPARE(desk.count("select * from tbldepartment"), 4);
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // Backend rows for searchNarrowsTheGrid, which is defined further down.
    void searchNarrowsTheGrid_data() { TestDesk::addBackendRows(); }
    // Escape must never throw away what is being typed together with the window.
    void escapeCancelsWhileTyping_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("windowStays");
        // The window stays open only where a new or edited department is being typed; in delete
        // mode and at rest, Escape closes it.
        QTest::newRow("new: cancels") << "CmdNew" << true;
        QTest::newRow("edit: cancels") << "CmdEdit" << true;
        QTest::newRow("delete: closes") << "CmdSearch" << false;
        QTest::newRow("idle: closes") << "" << false;
    }
    // Escape is sent to whichever widget has focus, falling back to the window, as a user's key
    // press would be. In new and edit mode it acts as Cancel and empties the boxes. In the other
    // modes the window is no longer visible. No row changes and no message is shown in any case.
    void escapeCancelsWhileTyping()
    {
        QFETCH(QString, button);
        QFETCH(bool, windowStays);
        TestDesk desk(QStringLiteral("sqlite"), true);
        DepartmentMaster w;
        showActive(&w);
        if (!button.isEmpty())
            click(&w, qPrintable(button));
        if (button == "CmdNew") {
            type(&w, "txtdeptcode", "X1");
            type(&w, "txtdeptname", "Typed");
        } else if (button == "CmdEdit") {
            pick(&w, "ACC");
            // Text is typed into the picked row's name, so Escape has unsaved edit text to throw
            // away.
            type(&w, "txtdeptname", " Typed");
        }
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        QCOMPARE(w.isVisible(), windowStays);
        if (windowStays) {
            verifyIdle(w);
            QCOMPARE(text(&w, "txtdeptname"), QString());
        }
        QCOMPARE(desk.count("select * from tbldepartment"), 4);
        QCOMPARE(desk.count("select * from tbldepartment where departmentname = 'Accounts'"), 1);
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // Adds two codes that both start with 1 and two names that both start with St, so each search
    // can be seen narrowing the grid. The search is a case-insensitive prefix match on the chosen
    // column. In the code search, '1' keeps 1A and 12, '12' keeps only 12 and '12x' keeps none. In
    // the name search, 'st' keeps Stores and Stationery but not Administration, which only
    // contains it.
    void searchNarrowsTheGrid()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // The four values are code, name, an empty mail and sendmail 'N'.
        desk.db().execute("insert into tbldepartment values (?, ?, ?, 'N')", {"1A", "Stores", ""});
        desk.db().execute("insert into tbldepartment values (?, ?, ?, 'N')", {"12", "Stationery", ""});
        DepartmentMaster w;
        showActive(&w);
        QCOMPARE(grid(&w)->model()->rowCount(), 6);
        click(&w, "CmdEdit");
        // Each type call adds to the search text, so the box reads 1, then 12, then 12x.
        type(&w, "txtsearch", "1");
        QCOMPARE(column(grid(&w), 0).size(), 2);
        QVERIFY(column(grid(&w), 0).contains("1A") && column(grid(&w), 0).contains("12"));
        type(&w, "txtsearch", "2");
        QCOMPARE(column(grid(&w), 0), QStringList{"12"});
        type(&w, "txtsearch", "x");
        QCOMPARE(grid(&w)->model()->rowCount(), 0);

        // Switching the option empties the search box, shows all six rows again and relabels the
        // prompt.
        searchBy(&w, "optdeptname");
        QCOMPARE(child<QLabel>(&w, "LblUsername")->text(), QStringLiteral("Deaprtment Name"));
        QCOMPARE(text(&w, "txtsearch"), QString());
        QCOMPARE(grid(&w)->model()->rowCount(), 6);
        type(&w, "txtsearch", "st");
        QCOMPARE(column(grid(&w), 1).size(), 2);
        // Narrowing after a pick leaves the picked fields alone.
        pick(&w, "12");
        // The search now reads 'sto', which keeps Stores only, while the boxes keep the picked
        // Stationery.
        type(&w, "txtsearch", "o");
        QCOMPARE(column(grid(&w), 1), QStringList{"Stores"});
        QCOMPARE(text(&w, "txtdeptname"), QStringLiteral("Stationery"));
        searchBy(&w, "OptDeptCode");
        QCOMPARE(child<QLabel>(&w, "LblUsername")->text(), QStringLiteral("Deaprtment Code"));
    }

    void enterInTheGridPicksTheCurrentRow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("edit") << "CmdEdit";
        QTest::newRow("delete") << "CmdSearch";
    }
    // Return on the grid's current row picks it the way a click does, and the three boxes fill
    // from HRD. The name opens and the search box stays visible only in edit mode.
    void enterInTheGridPicksTheCurrentRow()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        DepartmentMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        QTableView *g = grid(&w);
        g->setFocus();
        // The current row is set directly, without a click, so only the Return key can have made
        // the pick.
        const int row = rowOf(g, "HRD");
        g->setCurrentIndex(g->model()->index(row, 0));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(text(&w, "txtdeptcode"), QStringLiteral("HRD"));
        QCOMPARE(text(&w, "txtdeptname"), QStringLiteral("Human Resources"));
        QCOMPARE(text(&w, "txtdeptmail"), QStringLiteral("hr@example.com"));
        QCOMPARE(child<QLineEdit>(&w, "txtdeptname")->isEnabled(), button == "CmdEdit");
        QCOMPARE(child<QWidget>(&w, "txtsearch")->isVisible(), button == "CmdEdit");
        if (button == "CmdEdit") {
            QTest::keyClick(g, Qt::Key_Tab); // on to the first open field, not to the next cell
            QCOMPARE(focusName(), QStringLiteral("txtdeptname"));
        }
    }

    // Apostrophes are dropped as they are typed, so O'Brien's reaches the box as OBriens before
    // any save.
    void apostropheCannotBeTyped()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        DepartmentMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtdeptname", "O'Brien's");
        QCOMPARE(text(&w, "txtdeptname"), QStringLiteral("OBriens"));
    }

    // A name of blanks only gets past the empty-name check and is stored as an empty string after
    // trimming.
    void blankNameIsStoredEmpty()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        DepartmentMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtdeptcode", "BLK");
        type(&w, "txtdeptname", "   ");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Department Details Saved SuccessFully"));
        QCOMPARE(desk.count("select * from tbldepartment where departmentcode = 'BLK' and departmentname = ''"), 1);
    }

    // Pasted text is stored as pasted within each box's length, trimmed as every save here trims,
    // found again by either search and shown again as stored.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    // Each pasted text goes into all three boxes, and paste returns what the box kept within its
    // length, which whole() must accept. The stored row is compared with the trimmed kept text.
    // Only tblaudit and tbldepartment may differ from the snapshot taken before.
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        DepartmentMaster w;
        showActive(&w);
        const hostile::Tables before = hostile::tables(desk);
        click(&w, "CmdNew");
        QStringList kept;
        for (const char *box : {"txtdeptcode", "txtdeptname", "txtdeptmail"}) {
            kept << hostile::paste(child<QLineEdit>(&w, box), pasted);
            QVERIFY2(hostile::whole(kept.last()), box);
        }
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Department Details Saved SuccessFully"});
        const QString code = kept.at(0).trimmed(), name = kept.at(1).trimmed(), mail = kept.at(2).trimmed();
        // Runs after the insert and again after the unchanged update, since both must leave the
        // same single row.
        const auto verifyStored = [&] {
            ResultSet row = desk.db().query("select * from tbldepartment where departmentcode = ?", {code});
            QCOMPARE(row.recordCount(), 1);
            QCOMPARE(row.text("departmentcode"), code);
            QCOMPARE(row.text("departmentname"), name);
            QCOMPARE(row.text("Email_id"), mail);
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tbldepartment"}));
        };
        verifyStored();
        // The later steps search for the stored code and name, so they stop once the stored row is
        // already wrong.
        if (QTest::currentTestFailed())
            return;

        click(&w, "CmdEdit");
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), code);
        QCOMPARE(column(grid(&w), 0), QStringList{code});
        searchBy(&w, "optdeptname");
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), name);
        QCOMPARE(column(grid(&w), 1), QStringList{name});
        // A mouse click on the one remaining row picks it and fills the boxes.
        clickRow(grid(&w), 0);
        QCOMPARE(text(&w, "txtdeptcode"), code);
        QCOMPARE(text(&w, "txtdeptname"), name);
        QCOMPARE(text(&w, "txtdeptmail"), mail);
        click(&w, "CmdSave"); // the update stores the same again
        // The insert's success message is still the only message, so the update raised none.
        QCOMPARE(desk.oper().shown().size(), 1);
        verifyStored();
        // After the direct delete, tbldepartment matches its snapshot again.
        desk.db().execute("delete from tbldepartment where departmentcode = ?", {code});
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
    }

    // A statement the server refuses is shown with the server's words, and no success follows.
    void refusedInsertIsReported_data() { TestDesk::addBackendRows(); }
    void refusedInsertIsReported()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        DepartmentMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtdeptcode", "LNG");
        type(&w, "txtdeptname", "Name");
        // The table is dropped after typing but before Save, so the insert itself fails on the
        // server.
        desk.db().execute("drop table tbldepartment");
        click(&w, "CmdSave");
        // Exactly one message, the server's text naming the table, takes the place of the success
        // message. The window stays in New with the typed name kept.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY(!desk.oper().lastText().isEmpty());
        QVERIFY(desk.oper().lastText().contains("tbldepartment", Qt::CaseInsensitive));
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::New);
        QCOMPARE(text(&w, "txtdeptname"), QStringLiteral("Name"));
    }
};

// Creates the application object the widgets need and runs each private slot as a test, with each
// _data slot feeding the slot of the same name.
QTEST_MAIN(TestDepartment)
#include "tst_department.moc"
