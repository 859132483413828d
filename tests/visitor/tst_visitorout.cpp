/*
 * Drives the visitor out-time window through its widgets against a test desk database, and checks
 * its layout and texts, what a visit picked by the search window or by a scanned pass shows, and
 * what Save and Cancel store. Each test builds a TestDesk holding one seeded visit and opens a
 * VisitorOutDialog. It picks the visit either through a search window whose handler is queued
 * before the click, or by keys typed into the focused Search button. It then types an out time,
 * clicks Save and reads the stored outtime back from tblvisitormaster. The desk operator records
 * every message, so a test can assert the exact texts shown or that none were. Mode is Search once
 * Search has been used and Idle after a save, a cancel or a scan that finds nothing; the data
 * slots repeat most tests for each backend TestDesk lists.
 */
#include "AppState.h"
#include "HostileText.h"
#include "TestDesk.h"
#include "VisitEvents.h"
#include "VisitorOutDialog.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Icon = Operator::Icon;

namespace {
// The visitor ID of the seeded visit; storedOut and the scan rows look it up by this exact text.
const QString kVid = QStringLiteral("V0503243");
// The visit's day. Tests set the out date box to it, so a typed 1745 is stored as 17:45 on the
// same day as the 10:15 in time.
const QDate kDay(2024, 3, 5);
} // namespace

// Each private slot runs as one Qt Test case, and a slot ending in _data supplies the rows of the
// test of the same name.
class TestVisitorOut : public QObject
{
    Q_OBJECT

    static void addVisit(TestDesk &desk, const QDateTime &out = {})
    {
        ::addVisit(desk.db(), {.vid = kVid,
                               .day = kDay,
                               .name = "Ravi Kumar",
                               .in = QDateTime(kDay, QTime(10, 15)),
                               .out = out,
                               .company = " ",
                               .dept = "ACC",
                               .paycode = "",
                               .address = "Pune",
                               .phone = "9800000001",
                               .purpose = "Personal",
                               .remarks = "Audit",
                               .material = "Bag",
                               .visitorType = "Vendor",
                               .accessCard = "AC-1",
                               .employeeName = "Rahul Verma"});
    }

    // The box shows the digits as hh:mm, so typing "1745" reads back as "17:45" (see the check
    // after Save in outTimeIsStored).
    static void typeTime(QWidget *w, const QString &digits) { ::typeTime(w, "txtvouttimeOri", digits); }

    // Search, and the visit picked in the search window.
    // A barcode scanner reads the pass: it types the ID and Enter where the window put the focus.
    static void scan(const QString &scanned)
    {
        // Fails at once if the focus is elsewhere, since the scanned keys would then land in
        // another widget.
        QCOMPARE(focusName(), QStringLiteral("CmdSearch"));
        QTest::keyClicks(QApplication::focusWidget(), scanned);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // The search window is modal, so its handler must be queued before Search is clicked or the
    // click would block. Once the window appears, the handler types a name, waits for rows, and
    // double-clicks the first row to pick it.
    static void pickVisit(TestDesk &desk, VisitorOutDialog &w)
    {
        desk.oper().queueModal([](QDialog *search) {
            QTest::keyClicks(child<QLineEdit>(search, "txtsearch"), QStringLiteral("Ravi"));
            auto *grid = child<QTableView>(search, "DataGrdUser");
            // QTRY_VERIFY polls until the grid has rows, because the grid may fill only after the
            // typed text has been handled.
            QTRY_VERIFY(grid->model()->rowCount() > 0);
            const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        });
        click(&w, "CmdSearch");
        showActive(&w); // the window manager gives the keyboard back once the search window is gone
    }

    // Tests treat an invalid result as proof that no out time is stored for the visit.
    static QDateTime storedOut(TestDesk &desk)
    {
        return desk.db()
            .query(QStringLiteral("select outtime from tblvisitormaster where vid = ?"), {kVid})
            .dateTime(QStringLiteral("outtime"));
    }

private Q_SLOTS:
    // Checks the window as built, before any visit is picked.
    void windowAsOpened()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // Set before the window is built, because the first tab's text is compared straight after
        // construction.
        appState().CompName = QStringLiteral("Frontgate Demo Works");
        VisitorOutDialog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Visitor Out Entry"));
        QCOMPARE(child<QTabWidget>(&w, "SSTab1")->tabText(0), QStringLiteral("Frontgate Demo Works"));
        // The boxes filled from the picked visit stay disabled, even with no visit shown.
        for (const char *name : {"txtemp", "txtdept", "txtvid", "dtpdate", "txtvname", "txtvAddress", "txtvphone",
                                 "txtvintime", "txtvouttime", "cbovpurpose", "txtvremarks"})
            QVERIFY2(!child<QWidget>(&w, name)->isEnabled(), name);
        // The out-time group, and the card, material and type boxes, are open with no visit shown.
        for (const char *name : {"txtAccessCardNo", "txtMaterialDeclare", "txtVisitorType", "dtpOut", "txtvouttimeOri"})
            QVERIFY2(child<QWidget>(&w, name)->isEnabled(), name);
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());
        // The out date starts at today's date until the operator changes it.
        QCOMPARE(child<QDateEdit>(&w, "dtpOut")->date(), QDate::currentDate());
        // Five characters, the hh:mm shape, before anything is typed.
        QCOMPARE(text(&w, "txtvouttimeOri").size(), 5);
    }

    // Every label, group title, button caption and list item, word for word as the desk was designed.
    void textsAsDesigned()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorOutDialog w;
        // Maps each box's object name to the text of its label, so each check below compares a box
        // with its own caption.
        const QMap<QString, QString> labelOf = labelsByBox(&w);
        const QMap<QString, QString> labels{{"txtemp", "Emp Name:-"},
                                            {"txtdept", "Dept Name:-"},
                                            {"cbofloor", "Sitting Floor"},
                                            {"txtextention", "Extention No"},
                                            {"txtvid", "Visitor ID No."},
                                            {"dtpdate", "Date"},
                                            {"txtAccessCardNo", "Access Card No"},
                                            {"txtvname", "Visitor Name"},
                                            {"txtvAddress", "Visitor Address"},
                                            {"txtvphone", "Phone No."},
                                            {"txtvintime", "In Time"},
                                            {"txtvouttime", "Out Time"},
                                            {"cbovpurpose", "Purpose"},
                                            {"txtMaterialDeclare", "Material Declare"},
                                            {"txtVisitorType", "Visitor Type"},
                                            {"txtvremarks", "Remarks"},
                                            {"dtpOut", "Date"},
                                            {"txtvouttimeOri", "Out Time"}};
        for (auto it = labels.cbegin(); it != labels.cend(); ++it)
            QCOMPARE(labelOf.value(it.key()), it.value());
        QStringList groups;
        for (const QGroupBox *group : w.findChildren<QGroupBox *>())
            groups << group->title();
        // On failure the message lists every group title found, joined by '|'.
        QVERIFY2(groups.contains(QStringLiteral("Out Time Entry")), qPrintable(groups.join('|')));
        const QList<std::pair<const char *, QString>> buttons{
            {"CmdSearch", "&Search"}, {"CmdSave", "&Save"}, {"CmdCancel", "&Cancel"}, {"CmdClose", "C&lose"}};
        for (const auto &[name, caption] : buttons)
            QCOMPARE(child<QPushButton>(&w, name)->text(), caption);
        // The purpose list in this exact order, with no other items.
        QCOMPARE(items(&w, "cbovpurpose"), (QStringList{"Official", "Personal", "Others"}));
        // Each box's maxLength caps what the operator can type.
        for (const auto &[name, length] : {std::pair{"txtemp", 25},
                                           {"txtdept", 30},
                                           {"txtvid", 12},
                                           {"txtvname", 25},
                                           {"txtvAddress", 50},
                                           {"txtvphone", 15},
                                           {"txtAccessCardNo", 50},
                                           {"txtMaterialDeclare", 100},
                                           {"txtVisitorType", 50},
                                           {"txtvremarks", 50}})
            QCOMPARE(child<QLineEdit>(&w, name)->maxLength(), length);
    }

    // Cancel drops the visit on screen, stores nothing and opens the window for the next search.
    void cancelDropsTheVisit()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk);
        VisitorOutDialog w;
        showActive(&w);
        pickVisit(desk, w);
        // A picked visit puts the window in Search mode.
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Search);
        // A typed out time is dropped along with the visit.
        typeTime(&w, "1745");
        click(&w, "CmdCancel");
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Idle);
        for (const char *box : {"txtvid", "txtvname", "txtemp", "txtdept"})
            QVERIFY2(text(&w, box).isEmpty(), box);
        QVERIFY(child<QPushButton>(&w, "CmdSearch")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());
        for (const char *box : {"txtAccessCardNo", "txtMaterialDeclare", "txtVisitorType"})
            QVERIFY2(child<QLineEdit>(&w, box)->isEnabled(), box);
        // Neither the picked visit nor the typed time reached the database.
        QVERIFY(!storedOut(desk).isValid());
        QVERIFY(desk.oper().texts().isEmpty());
        // Cancel keeps the window open for the next visitor.
        QVERIFY(w.isVisible());
    }

    // Two rows per backend: a visit with no out time, and one already out at 12:00 whose time Save
    // replaces.
    void outTimeIsStored_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<bool>("alreadyOut");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "still inside") << false;
            TestDesk::newBackendRow(b, "out time overwritten") << true;
        }
    }
    void outTimeIsStored()
    {
        QFETCH(QString, backend);
        QFETCH(bool, alreadyOut);
        TestDesk desk(backend, true);
        // An invalid QDateTime seeds the visit with no out time.
        addVisit(desk, alreadyOut ? QDateTime(kDay, QTime(12, 0)) : QDateTime());
        VisitorOutDialog w;
        showActive(&w);
        pickVisit(desk, w);
        QCOMPARE(text(&w, "txtvid"), kVid);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi Kumar"));
        // The department is shown by its name, looked up from the stored code ACC.
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Accounts"));
        QCOMPARE(text(&w, "txtvintime"), QStringLiteral("10:15"));
        // With no stored out time, the box shows only the ':' of the hh:mm shape.
        QCOMPARE(text(&w, "txtvouttime"), alreadyOut ? QStringLiteral("12:00") : QStringLiteral(":"));
        // The visitor type box locks while a visit is shown; it opens again after the save
        // (checked below).
        QVERIFY(!child<QLineEdit>(&w, "txtVisitorType")->isEnabled());
        child<QDateEdit>(&w, "dtpOut")->setDate(kDay);
        typeTime(&w, "1745");
        // The spy is created before the click, so the single visitsChanged emission caused by the
        // save is counted.
        QSignalSpy announced(&VisitEvents::instance(), &VisitEvents::visitsChanged);
        click(&w, "CmdSave");
        // A successful save shows no message at all.
        QVERIFY(desk.oper().shown().isEmpty());
        // The stored time joins the out date box (the visit day) with the typed 17:45.
        QCOMPARE(storedOut(desk), QDateTime(kDay, QTime(17, 45)));
        QCOMPARE(announced.count(), 1);
        // After a save the window is back in Idle, with the visit cleared.
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Idle);
        QCOMPARE(text(&w, "txtvid"), QString());
        QVERIFY(child<QLineEdit>(&w, "txtVisitorType")->isEnabled());
        // The out-time group keeps what was entered, for the next visitor leaving.
        QCOMPARE(child<QDateEdit>(&w, "dtpOut")->date(), kDay);
        QCOMPARE(text(&w, "txtvouttimeOri"), QStringLiteral("17:45"));
    }

    // The pass's barcode scanner types the visitor ID and Enter: the visit is picked without the
    // search window.
    void scannedPassPicksTheVisit_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("scanned");
        for (const QString &b : TestDesk::backends()) {
            // Two rows per backend: the ID as stored, and the same ID in lower case.
            TestDesk::newBackendRow(b, "known") << "V0503243";
            // Lower case still finds the visit stored in upper case.
            TestDesk::newBackendRow(b, "small letters") << "v0503243";
        }
    }
    void scannedPassPicksTheVisit()
    {
        QFETCH(QString, backend);
        QFETCH(QString, scanned);
        TestDesk desk(backend, true);
        addVisit(desk);
        VisitorOutDialog w;
        showActive(&w);
        scan(scanned);
        // A scan fills the window directly; no search window opens.
        QVERIFY(desk.oper().modalWindows().isEmpty());
        QVERIFY(desk.oper().texts().isEmpty());
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Search);
        QCOMPARE(text(&w, "txtvid"), kVid);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi Kumar"));
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Accounts"));
        // Focus moves to Save, so one key stores the out time.
        QCOMPARE(focusName(), QStringLiteral("CmdSave"));
        // Space on Save stores the out time; the next pass can be scanned at once.
        child<QDateEdit>(&w, "dtpOut")->setDate(kDay);
        typeTime(&w, "1745");
        child<QPushButton>(&w, "CmdSave")->setFocus();
        QTest::keyClick(child<QPushButton>(&w, "CmdSave"), Qt::Key_Space);
        QCOMPARE(storedOut(desk), QDateTime(kDay, QTime(17, 45)));
        // Focus returns to Search, ready for the next pass.
        QCOMPARE(focusName(), QStringLiteral("CmdSearch"));
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // A scan that names no stored visit says so and leaves the window as it was.
    void scanOfNoVisitIsReported_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("message");
        for (const QString &b : TestDesk::backends()) {
            // An ID of the right shape that matches no visit.
            TestDesk::newBackendRow(b, "unknown") << "V0503249"
                                                  << "There is no visit with the visitor ID V0503249.";
            // Not of the visitor ID's form: looked up as scanned, never as a pattern.
            TestDesk::newBackendRow(b, "not a visitor ID") << "V05%"
                                                           << "There is no visit with the visitor ID V05%.";
        }
    }
    void scanOfNoVisitIsReported()
    {
        QFETCH(QString, backend);
        QFETCH(QString, scanned);
        QFETCH(QString, message);
        TestDesk desk(backend, true);
        addVisit(desk);
        VisitorOutDialog w;
        showActive(&w);
        scan(scanned);
        QVERIFY(desk.oper().modalWindows().isEmpty());
        QCOMPARE(desk.oper().texts(), QStringList{message});
        // The window stays Idle and empty after a failed scan.
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Idle);
        QCOMPARE(text(&w, "txtvid"), QString());
    }

    // Rows with the flag Y and the flag N are both refused, so any row for the visit in
    // tblDefaulterMaster blocks the save, whatever its flag.
    void listedVisitorIsRefused_data()
    {
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("outTime"); // empty: as the window offers it
        QTest::newRow("flag Y") << "Y"
                                << "";
        QTest::newRow("flag N") << "N"
                                << "";
        // The watch list is asked before the time is looked at.
        QTest::newRow("half-typed time") << "Y"
                                         << "1";
    }
    void listedVisitorIsRefused()
    {
        QFETCH(QString, flag);
        QFETCH(QString, outTime);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk);
        // Lists the seeded visit with the row's flag and an empty remark.
        desk.db().execute(QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, ?, '')"),
                          {kVid, flag});
        VisitorOutDialog w;
        showActive(&w);
        pickVisit(desk, w);
        if (!outTime.isEmpty())
            typeTime(&w, outTime);
        click(&w, "CmdSave");
        // The exact message, spaces included, and nothing else.
        QCOMPARE(desk.oper().texts(), QStringList{" Visitor Is Defaulter You Can Not Delete It "});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        // The refusal stores nothing and keeps the visit on screen.
        QVERIFY(!storedOut(desk).isValid());
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Search);
        QCOMPARE(text(&w, "txtvid"), kVid);
    }

    // Search is clicked with no modal handler queued.
    void saveWithoutAPickDoesNothing()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk);
        VisitorOutDialog w;
        showActive(&w);
        click(&w, "CmdSearch"); // the search window closes without a pick
        // Save with no visit shown shows no message and writes nothing.
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Search);
        QVERIFY(!storedOut(desk).isValid());
    }

    // No wrong out time is ever stored.
    void refusedOutTimes_data()
    {
        // Each row types an out time that Save must refuse, and gives the one message expected.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString format = QStringLiteral("Enter The Correct Time Format");
        // 25:70 is no time of day.
        QTest::newRow("25:70") << "2570" << format;
        // Only the hours are typed.
        QTest::newRow("half typed") << "17" << format;
        // Nothing is typed.
        QTest::newRow("left blank") << "" << format;
        // 09:00 comes before the 10:15 in time; the message gives both date-times.
        QTest::newRow("before the in time")
            << "0900"
            << "The out time 05/03/2024 09:00 is before the visitor's in time 05/03/2024 10:15.";
    }
    void refusedOutTimes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk);
        VisitorOutDialog w;
        showActive(&w);
        pickVisit(desk, w);
        child<QDateEdit>(&w, "dtpOut")->setDate(kDay);
        typeTime(&w, typed);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        // Focus goes back to the time box for retyping.
        QCOMPARE(focusName(), QStringLiteral("txtvouttimeOri"));
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Search);
        QCOMPARE(text(&w, "txtvid"), kVid);
        // No refused time reaches the database.
        QVERIFY(!storedOut(desk).isValid());
    }

    // A visit holding any text is found by the search, shown as stored, and leaves with its out
    // time; what is pasted or scanned here stores nothing else.
    void hostileTextIsFoundAndShown_data() { hostile::addRows(); }
    void hostileTextIsFoundAndShown()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        addVisit(desk); // a second visit, that a like pattern would find too
        // The visit that holds the pasted text; the seeded kVid visit stays beside it.
        const QString vid = QStringLiteral("V0503244");
        // Every text column holds as much of the paste as it takes.
        const auto fit = [&pasted](int length) { return hostile::fit(pasted, length); };
        // Department ZZ9 takes the pasted text as its name, so txtdept must show it.
        desk.db().execute(QStringLiteral("insert into tbldepartment values ('ZZ9', ?, '', 'N')"), {fit(30)});
        ::addVisit(desk.db(), {.vid = vid,
                               .day = kDay,
                               .name = fit(25),
                               .in = QDateTime(kDay, QTime(10, 15)),
                               .company = " ",
                               .dept = "ZZ9",
                               .paycode = "",
                               .address = fit(50),
                               .phone = fit(15),
                               .purpose = "Official",
                               .remarks = fit(150),
                               .material = fit(100),
                               .visitorType = fit(100),
                               .accessCard = fit(50),
                               .employeeName = fit(100)});
        // Snapshot of every table, compared later to prove which tables each step changed.
        const hostile::Tables before = hostile::tables(desk);
        VisitorOutDialog w;
        showActive(&w);

        // Open while no visit is shown; nothing typed there is stored.
        for (const char *name : {"txtAccessCardNo", "txtMaterialDeclare", "txtVisitorType"})
            QVERIFY2(hostile::whole(hostile::paste(child<QLineEdit>(&w, name), pasted)), name);

        // A scanner types what a barcode holds: printable ASCII without blanks.
        QString scanned;
        // Keeps the printable non-blank ASCII among the first 40 characters of the paste.
        for (QChar c : pasted.left(40))
            if (c.unicode() > 32 && c.unicode() < 127)
                scanned += c;
        // A paste with no such character skips the scan step.
        if (!scanned.isEmpty()) {
            child<QPushButton>(&w, "CmdSearch")->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), scanned);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // The message repeats the scanned text as typed.
            QCOMPARE(desk.oper().texts(), QStringList{"There is no visit with the visitor ID " + scanned + "."});
            QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Idle);
            // Clears the recorded messages so later checks see only newer ones.
            desk.oper().clear();
        }

        // Found by its name, then by its phone number, and by nothing else.
        desk.oper().queueModal([&](QDialog *search) {
            // A failed check returns from the handler early; rejecting the still-open search
            // window then keeps the click from hanging.
            const auto closeOnFailure = qScopeGuard([search] {
                if (search->isVisible())
                    search->reject();
            });
            auto *box = child<QLineEdit>(search, "txtsearch");
            auto *grid = child<QTableView>(search, "DataGrdUser");
            hostile::paste(box, fit(25));
            // Only the pasted visit is listed, not the seeded one.
            QCOMPARE(column(grid, 0), QStringList{vid});
            QCOMPARE(grid->model()->index(0, 1).data().toString(), fit(25));
            // Switches the search to phone numbers before pasting the phone text.
            QTest::mouseClick(child<QRadioButton>(search, "optMobileNo"), Qt::LeftButton);
            hostile::paste(box, fit(15));
            QCOMPARE(column(grid, 0), QStringList{vid});
            const QPoint cell = grid->visualRect(grid->model()->index(0, 0)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
        });
        // Opens the search window, which runs the handler queued above.
        click(&w, "CmdSearch");
        showActive(&w);
        QCOMPARE(text(&w, "txtvid"), vid);
        // Each box with the length of text it must show, e.g. the remarks show 150 characters of
        // the paste.
        const QList<std::pair<const char *, int>> shown{
            {"txtdept", 30},        {"txtvname", 25}, {"txtvAddress", 50},         {"txtvphone", 15},
            {"txtvremarks", 150},   {"txtemp", 100},  {"txtMaterialDeclare", 100}, {"txtVisitorType", 100},
            {"txtAccessCardNo", 50}};
        for (const auto &[name, length] : shown)
            QVERIFY2(text(&w, name) == fit(length), name);

        // The out-time box takes digits only: the paste leaves no time in it.
        child<QDateEdit>(&w, "dtpOut")->setDate(kDay);
        // Whatever the paste holds, no valid time is left in the box.
        hostile::paste(child<QLineEdit>(&w, "txtvouttimeOri"), pasted);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Enter The Correct Time Format"});
        QCOMPARE(focusName(), QStringLiteral("txtvouttimeOri"));
        // The refused save changed no table.
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList());
        desk.oper().clear();
        // A real time after the paste is stored.
        typeTime(&w, "1745");
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(desk.db()
                     .query(QStringLiteral("select outtime from tblvisitormaster where vid = ?"), {vid})
                     .dateTime(QStringLiteral("outtime")),
                 QDateTime(kDay, QTime(17, 45)));
        // Puts outtime back to null, so tblvisitormaster compares equal to the snapshot.
        desk.db().execute(QStringLiteral("update tblvisitormaster set outtime = null where vid = ?"), {vid});
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
    }

    // An update the database refuses must be reported without losing the visit.
    void refusedUpdateIsReported()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk);
        // The trigger makes every update of tblvisitormaster abort with this message.
        desk.db().execute(QStringLiteral("create trigger refuse_out before update on tblvisitormaster begin "
                                         "select raise(abort, 'the server refused the out time'); end"));
        VisitorOutDialog w;
        showActive(&w);
        pickVisit(desk, w);
        child<QDateEdit>(&w, "dtpOut")->setDate(kDay);
        typeTime(&w, "1745");
        click(&w, "CmdSave");
        // The window shows the database's own message.
        QCOMPARE(desk.oper().texts(), QStringList{"the server refused the out time"});
        // The window keeps the visit, so the operator can try again.
        QCOMPARE(w.Mode, VisitorOutDialog::WindowMode::Search);
        QCOMPARE(text(&w, "txtvid"), kVid);
    }
};

// Builds main, which creates the application and runs each private slot of TestVisitorOut in turn.
QTEST_MAIN(TestVisitorOut)
#include "tst_visitorout.moc"
