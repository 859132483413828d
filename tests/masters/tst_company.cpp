/*
 * Qt Test cases drive the company master window through its buttons, fields and grid, then check
 * the operator messages, where focus lands, the window mode and the rows in tblCompany. In every
 * case a TestDesk is built before CompanyMaster, and its operator records each message the window
 * shows. After the desk is built, tblCompany holds a single company, 001 named "Frontgate Demo
 * Works", and several cases count on that row. The _data functions add one row per backend, so
 * most cases run against every backend; two cases run on sqlite only.
 */
#include "CompanyMaster.h"
#include "HostileText.h"
#include "MasterDriver.h"
#include "TestDesk.h"
#include "WindowDriver.h"

#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace drive;
using namespace master;
using Icon = Operator::Icon;

class TestCompany : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The grid count of 1 is the seeded company, so this also shows that the grid is filled on
    // construction and not only after a button is pressed.
    void windowAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        CompanyMaster w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Company Master"));
        QVERIFY(child<QPushButton>(&w, "CmdSearch")->isHidden());
        QVERIFY(!child<QLineEdit>(&w, "txtsearch")->isEnabled());
        QCOMPARE(child<QLineEdit>(&w, "txtdeptcode")->maxLength(), 3);
        QCOMPARE(child<QLineEdit>(&w, "txtdeptname")->maxLength(), 100);
        QCOMPARE(grid(&w)->model()->rowCount(), 1);
        QCOMPARE(captions(&w).mid(0, 2), (QStringList{"Dept. Code", "Dept. Name"}));
        QVERIFY(!child<QLineEdit>(&w, "txtdeptname")->isEnabled());
    }

    void addAndRename_data() { TestDesk::addBackendRows(); }
    // On each backend this adds 002 and then renames 001. The stored name is matched without its
    // blanks, so the save trims " Second Works ", and the grid grows from 1 to 2 rows.
    void addAndRename()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        CompanyMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        QCOMPARE(focusName(), QStringLiteral("txtdeptcode"));
        type(&w, "txtdeptcode", "002");
        type(&w, "txtdeptname", " Second Works ");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Company Details Saved SuccessFully"});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(desk.count("select * from tblCompany where CompanyCode = '002' and CompanyName = 'Second Works'"), 1);
        QCOMPARE(grid(&w)->model()->rowCount(), 2);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);

        // Edit mode shows the search box but leaves it disabled, so choosing search by name cannot
        // filter anything and both rows stay listed.
        click(&w, "CmdEdit");
        QVERIFY(child<QLineEdit>(&w, "txtsearch")->isVisible());
        QVERIFY(!child<QLineEdit>(&w, "txtsearch")->isEnabled());
        searchBy(&w, "optdeptname");
        QCOMPARE(grid(&w)->model()->rowCount(), 2); // the list cannot be narrowed
        pick(&w, "001");
        QCOMPARE(text(&w, "txtdeptname"), QStringLiteral("Frontgate Demo Works"));
        // The code field is locked while editing, so the rename keeps key 001 and only the name
        // changes.
        QVERIFY(!child<QLineEdit>(&w, "txtdeptcode")->isEnabled());
        retype(&w, "txtdeptname", "Frontgate Works");
        click(&w, "CmdSave");
        // Exactly one message is recorded for the rename, which is the only check made on what the
        // operator saw.
        QCOMPARE(desk.oper().shown().size(), 1);
        QCOMPARE(desk.count("select * from tblCompany where CompanyCode = '001' and CompanyName = 'Frontgate Works'"),
                 1);
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
    }

    // Pasted text is stored as pasted and trimmed, or refused where the name is longer than the
    // table keeps; listed in the grid and shown again as stored.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    // Each row pairs a backend with a pasted text. The same text goes into both fields, and each
    // result is trimmed, then checked whole before the save.
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        CompanyMaster w;
        showActive(&w);
        const hostile::Tables before = hostile::tables(desk);
        click(&w, "CmdNew");
        const QString code = hostile::paste(child<QLineEdit>(&w, "txtdeptcode"), pasted).trimmed();
        QString name = hostile::paste(child<QLineEdit>(&w, "txtdeptname"), pasted).trimmed();
        QVERIFY(hostile::whole(code) && hostile::whole(name));
        click(&w, "CmdSave");
        // A trimmed name over 25 characters must be refused with focus on the name field and no
        // table changed. The paste is then cut down with hostile::fit and saved again, and name is
        // reassigned so that later checks compare the fitted text.
        if (name.size() > 25) {
            QCOMPARE(desk.oper().texts(), QStringList{"Company Name Can Not Be Longer Than 25 Characters"});
            QCOMPARE(focusName(), QStringLiteral("txtdeptname"));
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList());
            desk.oper().clear();
            name = hostile::paste(child<QLineEdit>(&w, "txtdeptname"), hostile::fit(pasted, 25)).trimmed();
            click(&w, "CmdSave");
        }
        QCOMPARE(desk.oper().texts(), QStringList{"Company Details Saved SuccessFully"});
        // One row must exist for the code with both values as typed, and the only tables that
        // differ from the snapshot are tblaudit and tblcompany, so each save also writes an audit
        // row.
        const auto verifyStored = [&] {
            ResultSet row = desk.db().query("select * from tblCompany where CompanyCode = ?", {code});
            QCOMPARE(row.recordCount(), 1);
            QCOMPARE(row.text("CompanyCode"), code);
            QCOMPARE(row.text("CompanyName"), name);
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tblcompany"}));
        };
        verifyStored();
        // A QCOMPARE failure inside the lambda returns only from the lambda, so the test is
        // stopped here instead.
        if (QTest::currentTestFailed())
            return;

        click(&w, "CmdEdit");
        // The grid must list the stored code, with the stored name in column 1. Clicking that row
        // must load both values back into the fields unchanged.
        const int row = rowOf(grid(&w), code);
        QVERIFY(row >= 0);
        QCOMPARE(grid(&w)->model()->index(row, 1).data().toString(), name);
        clickRow(grid(&w), row);
        QCOMPARE(text(&w, "txtdeptcode"), code);
        QCOMPARE(text(&w, "txtdeptname"), name);
        // Saving unchanged values must still give one message and leave exactly one row, so the
        // rename does not insert a duplicate.
        click(&w, "CmdSave"); // the rename stores the same again
        QCOMPARE(desk.oper().shown().size(), 1);
        verifyStored();
        // After the company row is deleted, tblaudit still differs from the snapshot, which shows
        // that the audit rows outlive the company.
        desk.db().execute("delete from tblCompany where CompanyCode = ?", {code});
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
    }

    // Each row gives the button pressed, the code and name typed, the single expected message, and
    // the widget that should hold focus afterwards. name26 is one character over the 25 limit. The
    // existing-code row reuses the seeded 001, and its focus stays on CmdSave.
    void refusals_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString tooLong = "Company Name Can Not Be Longer Than 25 Characters";
        const QString name26 = QString(26, QLatin1Char('n'));
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "new without code") << "CmdNew"
                                                           << ""
                                                           << "Works"
                                                           << "Please Enter Company Code"
                                                           << "txtdeptcode";
            TestDesk::newBackendRow(b, "new without name") << "CmdNew"
                                                           << "002"
                                                           << ""
                                                           << " Please Enter Company Name"
                                                           << "txtdeptname";
            TestDesk::newBackendRow(b, "new with existing code") << "CmdNew"
                                                                 << "001"
                                                                 << "Works"
                                                                 << "Depatrment Code Already Exist"
                                                                 << "CmdSave";
            TestDesk::newBackendRow(b, "new with too long a name") << "CmdNew"
                                                                   << "002" << name26 << tooLong << "txtdeptname";
            TestDesk::newBackendRow(b, "edit before picking") << "CmdEdit"
                                                              << ""
                                                              << ""
                                                              << "Please Select Company Code. From Grid"
                                                              << "CmdSave";
            TestDesk::newBackendRow(b, "edit with name emptied") << "CmdEdit"
                                                                 << "001"
                                                                 << ""
                                                                 << " Please Enter Company Name"
                                                                 << "txtdeptname";
            TestDesk::newBackendRow(b, "edit to too long a name") << "CmdEdit"
                                                                  << "001" << name26 << tooLong << "txtdeptname";
        }
    }
    // Before saving, the mode is recorded and then compared after the save, so a refusal must not
    // leave New or Edit.
    void refusals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestDesk desk(backend, true);
        CompanyMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        if (button == "CmdEdit") {
            // An empty code on the edit path means no row is picked, which gives the "select from
            // grid" refusal.
            if (!code.isEmpty()) {
                pick(&w, code);
                // Picking fills the name field with the stored name, so it is erased first.
                // Otherwise the field would not equal the row's name when checked afterwards.
                erase(&w, "txtdeptname");
            }
        } else {
            type(&w, "txtdeptcode", code);
        }
        type(&w, "txtdeptname", name);
        const auto mode = w.Mode;
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(focusName(), focus);
        QCOMPARE(w.Mode, mode);
        QCOMPARE(text(&w, "txtdeptname"), name);
        // The table still holds only the seeded row with its original name, so no refused new or
        // edit wrote anything.
        QCOMPARE(desk.count("select * from tblCompany"), 1);
        QCOMPARE(desk.count("select * from tblCompany where CompanyName = 'Frontgate Demo Works'"), 1);
    }

    // The insert stores the trimmed code; the duplicate test must ask about that code, not the typed one.
    void codeWithTrailingBlankMeetsTheStoredCode_data() { TestDesk::addBackendRows(); }
    // '02' is inserted straight into the table, then "02 " is typed with a trailing blank. The
    // save must be refused as a duplicate, and the count stays at 2: the seeded row plus Annex.
    void codeWithTrailingBlankMeetsTheStoredCode()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        desk.db().execute("insert into tblCompany (CompanyCode, CompanyName) values ('02', 'Annex')");
        CompanyMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtdeptcode", "02 ");
        type(&w, "txtdeptname", "Works");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Depatrment Code Already Exist"});
        QCOMPARE(desk.count("select * from tblCompany"), 2);
    }

    // Covers the New and Edit modes, each one cancelled after its fields hold something.
    void cancelFromEveryMode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "CmdNew";
        QTest::newRow("edit") << "CmdEdit";
    }
    // The edit path clicks grid row 0 so the fields are filled before cancelling, which makes the
    // cleared fields a real check. Cancel must return to Idle, empty both fields, disable itself,
    // and hide the search frame and box.
    void cancelFromEveryMode()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        CompanyMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        if (button == "CmdNew")
            type(&w, "txtdeptcode", "009");
        else
            clickRow(grid(&w), 0);
        click(&w, "CmdCancel");
        QCOMPARE(w.Mode, MasterWindow::WindowMode::Idle);
        QCOMPARE(text(&w, "txtdeptcode"), QString());
        QCOMPARE(text(&w, "txtdeptname"), QString());
        QVERIFY(!child<QPushButton>(&w, "CmdCancel")->isEnabled());
        QVERIFY(child<QWidget>(&w, "FrameOptions")->isHidden());
        QVERIFY(child<QWidget>(&w, "txtsearch")->isHidden());
    }
};

// QTEST_MAIN creates the application and runs every private slot with its _data rows. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCompany)
#include "tst_company.moc"
