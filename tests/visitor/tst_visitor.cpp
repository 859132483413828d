/*
 * Drives the visitor entry window the way an operator would and checks what each action stores in
 * the visit tables, the pass rows, the photo table and the photo files. Each slot builds its own
 * TestDesk, either on SQLite or on every backend listed by the _data rows, then opens a
 * VisitorEntryDialog on it. Answers, modal-window scripts and files for the scripted operator are
 * queued before the click that makes the window ask, in the order it asks. Results are read back
 * through desk.db() and desk.oper(). The static helpers supply the shared steps: a stored earlier
 * visit, the typed form of a new one, a pick in the search window, and the idle-state check.
 */
#include "AppState.h"
#include "CommitCutter.h"
#include "Database.h"
#include "DefaulterMasterQueries.h"
#include "HostileText.h"
#include "InsideNowDialog.h"
#include "ProgramFolder.h"
#include "ReportEngine.h"
#include "TestDesk.h"
#include "VisitFields.h"
#include "VisitId.h"
#include "VisitorEntryDialog.h"
#include "VisitPhotos.h"
#include "Visits.h"
#include "WatchKeys.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Icon = Operator::Icon;
using Answer = Operator::Answer;

namespace {
// The question every successful save ends with. Many tests expect it as the last or only message,
// so it must match the window's text exactly, including the trailing dots.
const QString kAskPrint = QStringLiteral("Do You Want To Take Print This ID...");

// Builds expected IDs with the same VisitId code the window uses. Going by the parse rows, 13 Dec
// 2026 with counter 1 gives "V1312261".
QString idOf(const QDate &day, int counter)
{
    return VisitId(day, counter).text();
}
} // namespace

// Each private slot is a Qt Test case; a slot named with _data fills a table, and its case runs
// once per row.
class TestVisitor : public QObject
{
    Q_OBJECT

    // A visit stored earlier, with its photo file.
    static void addVisit(TestDesk &desk, const QString &vid, const QDate &day, const QString &name,
                         const QString &phone = QStringLiteral("9800000001"),
                         const QString &dept = QStringLiteral("ACC"))
    {
        ::addVisit(desk.db(), {.vid = vid,
                               .day = day,
                               .name = name,
                               .in = QDateTime(day, QTime(10, 15)),
                               .company = " ",
                               .dept = dept,
                               .paycode = "",
                               .address = "Pune",
                               .phone = phone,
                               .extension = "",
                               .floor = "First Floor",
                               .purpose = "Personal",
                               .remarks = "Came before",
                               .path = "",
                               .companyName = "Acme",
                               .material = "Bag",
                               .visitorType = "Vendor",
                               .accessCard = "AC-1",
                               .expiry = QDateTime(day, QTime(18, 0)),
                               .employeeName = "Rahul Verma",
                               .idType = "Select ID Type",
                               .idNumber = "",
                               .photo = Qt::darkGreen});
    }

    // New, then what an operator types for a first-time visitor, photo included.
    static void typeNewVisit(VisitorEntryDialog &w, bool withPhoto = true)
    {
        // New comes first because every box is disabled while idle; it also assigns the ID that
        // callers read back from txtvid.
        click(&w, "CmdNew");
        // The employee name must exist in the employee master; editOfAVisit shows it resolves to
        // paycode E002.
        type(&w, "txtemp", "Rahul Verma");
        type(&w, "txtdept", "Accounts");
        // Return in the department box takes the look-up's entry, so "Accounts" is stored as its
        // code ACC, while the pass row keeps the name.
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Return);
        type(&w, "txtvname", "Priya Nair");
        type(&w, "txtCompanyName", "Acme & Sons");
        type(&w, "txtvAddress", "12 Hill Road");
        type(&w, "txtvphone", "9811111111");
        // typeTime enters digits into the masked time box, so "0930" reads back as 09:30 on the
        // visit's date.
        typeTime(&w, "txtvintime", "0930");
        // Index 1 of the purpose list (Official, Personal, Others) is Personal, and
        // newVisitIsStoredWhole expects that stored.
        child<QComboBox>(&w, "cbovpurpose")->setCurrentIndex(1);
        type(&w, "txtAccessCardNo", "AC-7");
        type(&w, "txtMaterialDeclare", "Laptop");
        // Vendor is the visitor type whose ValidHours newVisitIsStoredWhole changes to set the
        // pass expiry.
        child<QComboBox>(&w, "txtVisitorType")->setCurrentText(QStringLiteral("Vendor"));
        type(&w, "txtvremarks", "Audit");
        // Without the capture, Save stops at the no-photo check; checksOfANewVisit and
        // lateCameraHoldsTheWindow rely on that.
        if (withPhoto)
            click(&w, "cmdCapture");
    }

    // The visit picked in the search window by the visitor's name.
    static void pickInSearch(ScriptedOperator &oper, const QString &name)
    {
        // The script runs when the next modal window opens, so it must be queued before the Edit
        // or New (Existing) click that opens the search.
        oper.queueModal([name](QDialog *search) {
            QTest::keyClicks(child<QLineEdit>(search, "txtsearch"), name);
            auto *grid = child<QTableView>(search, "DataGrdUser");
            // QTRY_VERIFY keeps the event loop running until the filtered grid has a row, so a
            // look-up that fills late still gets picked.
            QTRY_VERIFY(grid->model()->rowCount() > 0);
            const QRect cell = grid->visualRect(grid->model()->index(0, 0));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // A single click selects the first row and the double click picks it; every caller
            // searches for a prefix that only one stored visitor matches.
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            // A search still open after the double click is rejected, so the modal loop returns
            // and the button's handler goes on without a pick.
            if (search->isVisible())
                search->reject();
        });
    }

    // The state the window returns to after a stored visit, a Cancel, or a refused New: mode Idle,
    // the visitor boxes disabled, ID cleared, Save off and New on.
    static void verifyIdle(VisitorEntryDialog &w)
    {
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Idle);
        QVERIFY(!child<QLineEdit>(&w, "txtvname")->isEnabled());
        QCOMPARE(text(&w, "txtvid"), QString());
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());
        QVERIFY(child<QPushButton>(&w, "CmdNew")->isEnabled());
        // An empty pixmap shows that no photo of the last visit stays on screen for the next one.
        QVERIFY(child<QLabel>(&w, "img1")->pixmap().isNull());
    }

private Q_SLOTS:
    void visitIdTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day"); // null: not an ID
        QTest::addColumn<int>("counter");
        // Valid texts are V, then day, month and two-digit year, then the counter without leading
        // zeros: 13 Dec 2026 with counter 12345 gives "V13122612345".
        const QDate d(2026, 12, 13);
        QTest::newRow("first of the day") << "V1312261" << d << 1;
        QTest::newRow("five-digit counter") << "V13122612345" << d << 12345;
        // 32767 is the highest counter these rows accept; one more is refused, as the next row
        // shows.
        QTest::newRow("the day's last") << "V13122632767" << d << 32767;
        QTest::newRow("leap day") << "V2902241" << QDate(2024, 2, 29) << 1;
        QTest::newRow("past the day's last") << "V13122632768" << QDate() << 0;
        QTest::newRow("counter zero") << "V1312260" << QDate() << 0;
        // A leading zero is refused, so each counter has exactly one text and IDs compare equal as
        // strings.
        QTest::newRow("leading zero") << "V13122601" << QDate() << 0;
        QTest::newRow("no counter") << "V131226" << QDate() << 0;
        // Day 31 of month 02 does not exist, so a text that only looks well formed is still
        // refused.
        QTest::newRow("no such day") << "V3102261" << QDate() << 0;
        // The same 29 February accepted for 2024 is refused for 2025, so the year is checked along
        // with the day.
        QTest::newRow("not a leap year") << "V2902251" << QDate() << 0;
        QTest::newRow("no V") << "13122615" << QDate() << 0;
        QTest::newRow("other letter") << "X1312261" << QDate() << 0;
        QTest::newRow("blank inside") << "V131226 1" << QDate() << 0;
        QTest::newRow("sign") << "V131226-1" << QDate() << 0;
        // Slashes and dots are refused; this matters because IDs name photo files, as
        // editOfAStoredIdThatIsNoVisitIdFindsNoPhoto checks.
        QTest::newRow("path") << "V131226../1" << QDate() << 0;
        QTest::newRow("empty") << "" << QDate() << 0;
        // Digits of another script are refused, so only ASCII 0 to 9 count as digits.
        QTest::newRow("other digits") << QString::fromUtf8("V١٣١٢٢٦١") << QDate() << 0;
    }
    void visitIdTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        QFETCH(int, counter);
        const std::optional<VisitId> id = VisitId::parse(text);
        // A null day in the row means parse must refuse the text; a valid day means it must accept
        // it.
        QCOMPARE(id.has_value(), day.isValid());
        if (!id)
            return;
        QCOMPARE(id->day(), day);
        QCOMPARE(id->counter(), counter);
        // Parsing and printing round-trip, so a scanned ID shows back exactly as it was read.
        QCOMPARE(id->text(), text);
        // A scanner with Caps Lock on types a small v.
        QCOMPARE(VisitId::parse(QLatin1Char('v') + text.mid(1)), id);
    }

    void nextVisitId_data()
    {
        QTest::addColumn<int>("highest"); // -1: no visit that day
        QTest::addColumn<int>("next");    // 0: the day is full
        QTest::newRow("first of the day") << -1 << 1;
        QTest::newRow("after the first") << 1 << 2;
        // 32766 as the day's highest leaves exactly one counter, the last accepted one.
        QTest::newRow("last one left") << 32766 << 32767;
        QTest::newRow("day full") << 32767 << 0;
        QTest::newRow("past the end") << 40000 << 0;
        // Even the largest int as the highest counter must give no ID; a result that wrapped to a
        // small or negative counter would fail this row.
        QTest::newRow("largest int") << std::numeric_limits<int>::max() << 0;
    }
    void nextVisitId()
    {
        QFETCH(int, highest);
        QFETCH(int, next);
        const QDate day(2026, 12, 13);
        // An empty optional stands for a day with no stored visit, which gives counter 1.
        const std::optional<VisitId> id = VisitId::next(day, highest < 0 ? std::nullopt : std::optional<int>(highest));
        QCOMPARE(id.has_value(), next > 0);
        if (id)
            QCOMPARE(*id, VisitId(day, next));
    }

    // Every label, group title, button caption and list item, word for word as the desk was designed.
    void textsAsDesigned()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        // labelOf maps each box's object name to its label's text as labelsByBox pairs them; only
        // the boxes listed below are checked.
        const QMap<QString, QString> labelOf = labelsByBox(&w);
        const QMap<QString, QString> labels{{"txtemp", "Employee Name"},
                                            {"txtdept", "Department Name"},
                                            {"cbofloor", "Sitting Floor"},
                                            {"txtextention", "Extention No"},
                                            {"txtvid", "Visitor ID No."},
                                            {"dtpdate", "Date"},
                                            {"txtAccessCardNo", "Access Card No"},
                                            {"txtvname", "Visitor Name"},
                                            {"txtCompanyName", "Company Name"},
                                            {"txtvAddress", "Visitor Address"},
                                            {"txtvphone", "Mobile No."},
                                            {"txtvintime", "In Time"},
                                            {"txtvouttime", "Out Time"},
                                            {"cbovpurpose", "Purpose"},
                                            {"txtMaterialDeclare", "Material Declare"},
                                            {"txtVisitorType", "Visitor Type"},
                                            {"txtvremarks", "Remarks"},
                                            {"cmbIDType", "ID Type"},
                                            {"txtIDNo", "ID No"},
                                            {"dtpExpiryDate", "Expiry Date"}};
        // value() gives an empty string for a box without a label, so a missing label fails here
        // too.
        for (auto it = labels.cbegin(); it != labels.cend(); ++it)
            QCOMPARE(labelOf.value(it.key()), it.value());
        QStringList groups;
        for (const QGroupBox *group : w.findChildren<QGroupBox *>())
            groups << group->title();
        // Sorting makes the check independent of the order in which findChildren returns the group
        // boxes.
        groups.sort();
        QCOMPARE(groups, (QStringList{"Contact Person Name", "Visitor Details", "Visitor Information"}));
        // The & in each caption sets the Alt shortcut; lateCameraHoldsTheWindow presses Alt+S for
        // Save.
        const QList<std::pair<const char *, QString>> buttons{{"cmdNewExisting", "&New (Existing)"},
                                                              {"CmdNew", "&New"},
                                                              {"CmdEdit", "&Edit"},
                                                              {"CmdSave", "&Save"},
                                                              {"CmdCancel", "&Cancel"},
                                                              {"CmdClose", "C&lose"},
                                                              {"Command1", "Camera On"},
                                                              {"cmdCapture", "Capture"}};
        for (const auto &[name, caption] : buttons)
            QCOMPARE(child<QPushButton>(&w, name)->text(), caption);
        QCOMPARE(items(&w, "cbovpurpose"), (QStringList{"Official", "Personal", "Others"}));
        QCOMPARE(items(&w, "cbofloor"),
                 (QStringList{"First Floor", "Second Floor", "Third Floor", "Fourth Floor", "Fifth Floor",
                              "Sixth Floor", "Seventh Floor", "Eight Floor", "Ninth Floor", "Tenth Floor"}));
        QCOMPARE(items(&w, "cmbIDType"), (QStringList{"Select ID Type", "Voter ID", "Passport", "PAN Card",
                                                      "Driving License", "Aadhar Card ID", "Any Govt ID"}));
        // Dates show as dd/MM/yyyy; editRefusesAnOutTimeBeforeTheInTime writes its message with
        // the same format.
        QCOMPARE(child<QDateEdit>(&w, "dtpdate")->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(child<QDateTimeEdit>(&w, "dtpExpiryDate")->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }

    void windowAsOpened()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // Set before the window is built, since the first tab is expected to carry the company
        // name when it opens.
        appState().CompName = QStringLiteral("Frontgate Demo Works");
        VisitorEntryDialog w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Visitor Management System"));
        QCOMPARE(child<QTabWidget>(&w, "SSTab1")->tabText(0), QStringLiteral("Frontgate Demo Works"));
        auto *types = child<QComboBox>(&w, "txtVisitorType");
        QCOMPARE(types->itemText(0), QStringLiteral("Select Visitor Type"));
        // Five entries: the placeholder at index 0 and four types that come with the test desk's
        // data.
        QCOMPARE(types->count(), 5);
        QCOMPARE(child<QComboBox>(&w, "cmbIDType")->count(), 7);
        QCOMPARE(child<QComboBox>(&w, "cbofloor")->count(), 10);
        QCOMPARE(child<QComboBox>(&w, "cbovpurpose")->currentText(), QStringLiteral("Official"));
        QCOMPARE(child<QDateEdit>(&w, "dtpdate")->date(), QDate::currentDate());
        // These boxes stay disabled until New, Edit or New (Existing) starts a visit.
        for (const char *name : {"txtemp", "txtdept", "txtvname", "txtvintime"})
            QVERIFY2(!child<QWidget>(&w, name)->isEnabled(), name);
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());
        // The boxes cut typed or pasted text at these lengths; hostileTextIsStoredAsPasted relies
        // on them, for example 150 for material while the table keeps 100.
        for (const auto &[name, length] : {std::pair{"txtemp", 25},
                                           {"txtdept", 30},
                                           {"txtvid", 12},
                                           {"txtvname", 25},
                                           {"txtCompanyName", 100},
                                           {"txtvAddress", 50},
                                           {"txtvphone", 10},
                                           {"txtMaterialDeclare", 150},
                                           {"txtvremarks", 150},
                                           {"txtAccessCardNo", 50}})
            QCOMPARE(child<QLineEdit>(&w, name)->maxLength(), length);
    }

    void newVisitIsStoredWhole_data()
    {
        // One row per backend and print choice: each backend runs once answering No and once
        // answering Yes to the print question.
        TestDesk::addBackendColumn();
        QTest::addColumn<bool>("print");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "no pass") << false;
            TestDesk::newBackendRow(b, "pass") << true;
        }
    }
    void newVisitIsStoredWhole()
    {
        QFETCH(QString, backend);
        QFETCH(bool, print);
        TestDesk desk(backend, true);
        QString error;
        // The pass layout must be present in the program folder's Report folder before a Yes to
        // the print question can open the preview.
        QVERIFY(installPassLayout(programPath(QStringLiteral("Report/visitorpass.rpt")), error));
        // A pass is valid to the end of the visit's day, or for the hours its visitor type sets.
        if (print)
            desk.db().execute(QStringLiteral("update tblVisitorType set ValidHours = 4 where VisitorType = 'Vendor'"));
        // With ValidHours 4 and an in time of 09:30 the pass expires at 13:30; without hours set
        // it runs to 23:59:59 of the visit's day.
        const QDateTime validUntil =
            print ? QDateTime(QDate::currentDate(), QTime(13, 30)) : QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        VisitorEntryDialog w;
        // The window is shown and made active so that key events and focus checks reach it as they
        // would for an operator.
        showActive(&w);
        typeNewVisit(w);
        // A blank after the department's name still names it.
        if (!print)
            type(&w, "txtdept", " ");
        // The tables start empty, so the window's first ID is today's counter 1.
        const QString vid = idOf(QDate::currentDate(), 1);
        QCOMPARE(text(&w, "txtvid"), vid);
        // Only one answer is queued, so a second question from the window would find none and the
        // message list check would fail.
        desk.oper().queueAnswer(print ? Answer::Yes : Answer::No);
        click(&w, "CmdSave");
        // Exactly one message: the print question, without an icon and with Yes and No.
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::YesNo);
        verifyIdle(w);

        // The one stored row is read whole to check every column that the typed form maps to.
        ResultSet v = desk.db().query(QStringLiteral("select * from tblvisitormaster"));
        QCOMPARE(v.recordCount(), 1);
        const QDate today = QDate::currentDate();
        QCOMPARE(v.text("vid"), vid);
        QCOMPARE(v.date("ddate"), today);
        QCOMPARE(v.value("cvid").toInt(), 1);
        // The company column gets a single blank, while the typed company goes to CompanyName.
        QCOMPARE(v.text("company"), QStringLiteral(" "));
        // The department name chosen in the box is stored as its code.
        QCOMPARE(v.text("Dept"), QStringLiteral("ACC"));
        QCOMPARE(v.text("paycode"), QString());
        QCOMPARE(v.text("vname"), QStringLiteral("Priya Nair"));
        QCOMPARE(v.text("vaddress"), QStringLiteral("12 Hill Road"));
        QCOMPARE(v.text("phoneno"), QStringLiteral("9811111111"));
        // First Floor comes from the chosen department, as departmentLookUp shows, not from a
        // choice made in the form.
        QCOMPARE(v.text("floor"), QStringLiteral("First Floor"));
        QCOMPARE(v.dateTime("intime"), QDateTime(today, QTime(9, 30)));
        // A new visit is stored still inside, with a null out time.
        QVERIFY(v.isNull("outtime"));
        QCOMPARE(v.text("purpose"), QStringLiteral("Personal"));
        QCOMPARE(v.text("remarks"), QStringLiteral("Audit"));
        // The path column is a fixed prefix followed by the visit ID.
        QCOMPARE(v.text("path"), QStringLiteral("s:\\VisitorsImage\\") + vid);
        QCOMPARE(v.text("CompanyName"), QStringLiteral("Acme & Sons"));
        QCOMPARE(v.text("MaterialDeclared"), QStringLiteral("Laptop"));
        QCOMPARE(v.text("VisitorType"), QStringLiteral("Vendor"));
        QCOMPARE(v.text("AccessCarNo"), QStringLiteral("AC-7"));
        QCOMPARE(v.dateTime("ExpiryDate"), validUntil);
        QCOMPARE(v.text("EmployeeName"), QStringLiteral("Rahul Verma"));
        QCOMPARE(v.text("IDType"), QStringLiteral("Select ID Type"));
        // The photo file is written under the new ID by Save; photo() shows that it does not exist
        // before.
        QVERIFY(QFile::exists(VisitPhotos::localPath(vid)));

        // The pass row keeps the department's name rather than its code, and the same expiry as
        // the visit.
        ResultSet pass = desk.db().query(QStringLiteral("select * from visitortemp"));
        QCOMPARE(pass.recordCount(), 1);
        QCOMPARE(pass.text("Dept"), QStringLiteral("Accounts"));
        QCOMPARE(pass.text("vname"), QStringLiteral("Priya Nair"));
        QCOMPARE(pass.dateTime("ExpiryDate"), validUntil);
        if (print) {
            // Yes opens the report preview as a modal window, and the pass image row is written
            // with decodable image bytes.
            QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("rptPreview")});
            ResultSet img = desk.db().query(QStringLiteral("select * from visitorimg"));
            QCOMPARE(img.recordCount(), 1);
            QCOMPARE(img.text("Vid"), vid);
            QVERIFY(!QImage::fromData(img.bytes("Image")).isNull());
        } else {
            // With No, no preview opens and no pass image row is written, though the visitortemp
            // row still is.
            QVERIFY(desk.oper().modalWindows().isEmpty());
            QCOMPARE(desk.count(QStringLiteral("select * from visitorimg")), 0);
        }
    }

    // Each check refuses alone, with its message, icon and focus, and stores nothing.
    void checksOfANewVisit_data()
    {
        // spoil names the single damage: a box name starting with txt is erased, "in " or "out "
        // retypes a time, "photo" skips the capture, and "department " replaces the department.
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("focus");
        // All three malformed times give the same message; a blank in time gets its own message
        // and a Critical icon.
        const QString badTime = QStringLiteral("Enter The Correct Time Format");
        QTest::newRow("no employee") << "txtemp"
                                     << "Enter The Name of That Person To Whome You want To Meet..."
                                     << int(Icon::Information) << "txtemp";
        QTest::newRow("no department") << "txtdept"
                                       << "Enter Department of Contact Person.... " << int(Icon::Critical) << "txtdept";
        QTest::newRow("no visitor name") << "txtvname"
                                         << "Enter The visitor Name..." << int(Icon::Information) << "txtvname";
        QTest::newRow("in time 25:70") << "in 2570" << badTime << int(Icon::Information) << "txtvintime";
        // One digit leaves the rest of the mask blank, which the window refuses like an impossible
        // time.
        QTest::newRow("in time half typed") << "in 1" << badTime << int(Icon::Information) << "txtvintime";
        // 24:00 is refused, matching the validTime row for the same text.
        QTest::newRow("out time 24:00") << "out 2400" << badTime << int(Icon::Information) << "txtvouttime";
        QTest::newRow("in time blank") << "in "
                                       << "Please Enter The InTime.... " << int(Icon::Critical) << "txtvintime";
        // The photo check leaves focus on Save and shows no icon, unlike the field checks, which
        // focus their box.
        QTest::newRow("no photo") << "photo"
                                  << " You Have Not Captured Any Picture. Record can not save without Photo"
                                  << int(Icon::None) << "CmdSave";
        // A department name found neither in the department table nor through the employee is the
        // last check, after the photo.
        QTest::newRow("unknown department")
            << "department Stores"
            << "Even Department or Employee Name Not Exist in Employee and Department Table" << int(Icon::Information)
            << "CmdSave";
    }
    void checksOfANewVisit()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, message);
        QFETCH(int, icon);
        QFETCH(QString, focus);
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        // Only the photo row leaves out the capture; every other row has a photo, so its own check
        // is what stops Save.
        typeNewVisit(w, spoil != QLatin1String("photo"));
        if (spoil.startsWith(QLatin1String("txt")))
            erase(&w, qPrintable(spoil));
        else if (spoil.startsWith(QLatin1String("in ")))
            typeTime(&w, "txtvintime", spoil.mid(3));
        else if (spoil.startsWith(QLatin1String("out ")))
            typeTime(&w, "txtvouttime", spoil.mid(4));
        else if (spoil.startsWith(QLatin1String("department "))) {
            // The box is erased first because type adds to what a box already holds, as the blank
            // typed after a department name elsewhere shows.
            erase(&w, "txtdept");
            type(&w, "txtdept", spoil.mid(11));
        }
        // The count is taken before Save so the check does not depend on what the test desk starts
        // with.
        const int stored = desk.count(QStringLiteral("select * from tblvisitormaster"));
        // Focus starts on Save, so a check that moves no focus leaves focusName at CmdSave, as the
        // photo and department rows expect.
        child<QPushButton>(&w, "CmdSave")->setFocus();
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{message});
        QCOMPARE(int(last(desk.oper()).icon), icon);
        QCOMPARE(focusName(), focus);
        // A refused Save keeps the visit on screen in New mode and writes neither the visit nor a
        // pass row.
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), stored);
        QCOMPARE(desk.count(QStringLiteral("select * from visitortemp")), 0);
    }

    void validTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("23:59") << "23:59" << true;
        QTest::newRow("00:00") << "00:00" << true;
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("12:60") << "12:60" << false;
        QTest::newRow("no colon") << "1200" << false;
        QTest::newRow("empty") << "" << false;
        // One-digit parts are accepted, so 7:5 counts as a valid time.
        QTest::newRow("7:5") << "7:5" << true;
        // These rows pin what the check accepts today: a minus sign, blanks, an empty mask and
        // letters pass; a blank inside a number and a minute of 99 do not.
        QTest::newRow("-1:00") << "-1:00" << true;
        QTest::newRow("blank digits") << "  :  " << true;
        QTest::newRow("mask left empty") << ":" << true;
        QTest::newRow("blank inside a number") << "2 5:00" << false;
        QTest::newRow("letters read as 0") << "ab:cd" << true;
        QTest::newRow("9:99") << "9:99" << false;
    }
    void validTime()
    {
        QFETCH(QString, text);
        // QTEST compares the result with the row's valid column.
        QTEST(VisitFields::ValidTime(text), "valid");
    }

    // Two desks computed the same ID; the one that saves second keeps its visit under the next ID.
    void idTakenByAnotherDesk_data() { TestDesk::addBackendRows(); }
    void idTakenByAnotherDesk()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        const QDate today = QDate::currentDate();
        // The ID is computed at New, before any other desk stores, so both desks hold counter 1.
        QCOMPARE(text(&w, "txtvid"), idOf(today, 1));
        // addVisit stores the other desk's visit with a dark green photo file under the same ID.
        addVisit(desk, idOf(today, 1), today, QStringLiteral("Other desk")); // with its own photo
        // The other desk's photo is read now, so it can be compared after Save to prove it was not
        // overwritten.
        const QImage othersPhoto(VisitPhotos::localPath(idOf(today, 1)));
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        // First the information message naming the new ID, then the usual print question: two
        // messages and one answer, since the first needs none.
        QCOMPARE(desk.oper().texts(),
                 (QStringList{"This ID was taken by another desk; the visit is saved as " + idOf(today, 2) + ".",
                              kAskPrint}));
        QCOMPARE(desk.oper().shown().first().icon, Icon::Information);
        // The visit is stored under counter 2, with cvid 2 matching its ID text.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vid = ? and vname = 'Priya Nair' and "
                                           "cvid = 2"),
                            {idOf(today, 2)}),
                 1);
        QCOMPARE(desk.count(QStringLiteral("select * from visitortemp where vid = ?"), {idOf(today, 2)}), 1);
        // Each visit keeps its own photo.
        QCOMPARE(QImage(VisitPhotos::localPath(idOf(today, 1))), othersPhoto);
        const QImage ours(VisitPhotos::localPath(idOf(today, 2)));
        QVERIFY(!ours.isNull());
        // The scripted camera's picture is strongly blue, unlike the green photo addVisit paints,
        // so this tells the two apart.
        QVERIFY(ours.pixelColor(10, 10).blue() > 150); // the scripted camera's picture
        verifyIdle(w);
    }

    void visitorIdsOfADay()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate today = QDate::currentDate();
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        // With no visit stored today, New gives counter 1; Cancel leaves that counter unused.
        QCOMPARE(text(&w, "txtvid"), idOf(today, 1));
        click(&w, "CmdCancel");

        // Other days do not count; the counter, not the number of visits, decides.
        addVisit(desk, idOf(today.addDays(-1), 50), today.addDays(-1), QStringLiteral("Yesterday"));
        // Only counter 9 is stored today and yesterday's counter 50 is ignored, so the next ID is
        // 10.
        addVisit(desk, idOf(today, 9), today, QStringLiteral("Ninth"));
        click(&w, "CmdNew");
        QCOMPARE(text(&w, "txtvid"), idOf(today, 10));
        click(&w, "CmdCancel");

        // Only cvid is raised to 32767 while the vid text still says counter 9; New must then
        // refuse, so the next ID comes from cvid.
        desk.db().execute(QStringLiteral("update tblvisitormaster set cvid = 32767 where vid = ?"), {idOf(today, 9)});
        click(&w, "CmdNew");
        // The refusal is the only message, and the window falls back to idle instead of starting a
        // visit.
        QCOMPARE(desk.oper().texts().size(), 1);
        QVERIFY2(desk.oper().lastText().startsWith(QLatin1String("No more visits can be recorded for ")),
                 qPrintable(desk.oper().lastText()));
        verifyIdle(w);
    }

    void changedVisitDate_data()
    {
        QTest::addColumn<bool>("confirm");
        // employeeLeftOut shows that confirming the date change does not skip the later field
        // checks.
        QTest::addColumn<bool>("employeeLeftOut");
        QTest::newRow("No keeps everything") << false << false;
        QTest::newRow("Yes takes an ID of that day") << true << false;
        QTest::newRow("Yes still runs the checks") << true << true;
    }
    void changedVisitDate()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, employeeLeftOut);
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate yesterday = QDate::currentDate().addDays(-1);
        // Yesterday already has counter 4, so confirming the change must give yesterday's counter
        // 5.
        addVisit(desk, idOf(yesterday, 4), yesterday, QStringLiteral("Earlier"));
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        if (employeeLeftOut)
            erase(&w, "txtemp");
        const QString firstId = text(&w, "txtvid");
        // The date is changed after New has assigned today's ID; Save notices the mismatch and
        // asks.
        child<QDateEdit>(&w, "dtpdate")->setDate(yesterday);
        desk.oper().queueAnswer(confirm ? Answer::Yes : Answer::No);
        // The print answer is queued in every row; it is used only when the visit is stored.
        desk.oper().queueAnswer(Answer::No); // the print question
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts().value(0),
                 QStringLiteral("You Have Changed date of Visit So Visitor Id Will Change Now According To Date, Are "
                                "You Sure"));
        QCOMPARE(desk.oper().shown().first().icon, Icon::Information);
        // No leaves the ID as it was and stores nothing; the one row counted is the earlier visit.
        if (!confirm) {
            QCOMPARE(desk.oper().texts().size(), 1);
            QCOMPARE(text(&w, "txtvid"), firstId);
            QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
        } else if (employeeLeftOut) {
            QCOMPARE(desk.oper().texts().value(1),
                     QStringLiteral("Enter The Name of That Person To Whome You want To Meet..."));
            QCOMPARE(text(&w, "txtvid"), idOf(yesterday, 5));
            QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
        } else {
            QCOMPARE(desk.oper().texts().value(1), kAskPrint);
            ResultSet v =
                desk.db().query(QStringLiteral("select * from tblvisitormaster where vid = ?"), {idOf(yesterday, 5)});
            QCOMPARE(v.recordCount(), 1);
            QCOMPARE(v.date("ddate"), yesterday);
            // The in time is of the visit's day.
            QCOMPARE(v.dateTime("intime"), QDateTime(yesterday, QTime(9, 30)));
        }
    }

    void departmentLookUp_data() { TestDesk::addBackendRows(); }
    void departmentLookUp()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        auto *list = child<QListWidget>(&w, "lstdept");
        // Entries are sorted before comparing, so the list's order does not matter.
        const auto shown = [list] {
            QStringList names;
            for (int i = 0; i < list->count(); ++i)
                names << list->item(i)->text();
            names.sort();
            return names;
        };
        // Typing opens the list with the departments the text matches; "Acc" matches only
        // Accounts.
        type(&w, "txtdept", "Acc");
        QVERIFY(list->isVisible());
        QCOMPARE(shown(), QStringList{QStringLiteral("Accounts")});
        // Floor and extension are changed before the choice to show that choosing a department
        // overwrites both.
        child<QComboBox>(&w, "cbofloor")->setCurrentIndex(3);
        child<QLineEdit>(&w, "txtextention")->setText(QStringLiteral("12"));
        // In this list one click chooses the department, fills its floor, clears the extension and
        // hides the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Accounts"));
        QCOMPARE(child<QComboBox>(&w, "cbofloor")->currentText(), QStringLiteral("First Floor"));
        QCOMPARE(text(&w, "txtextention"), QString());
        QVERIFY(!list->isVisible());

        erase(&w, "txtdept");
        // The test desk starts with four departments, and an empty box lists them all.
        QCOMPARE(shown().size(), 4); // a cleared box lists every department
        // However many departments match, all are listed.
        for (int i = 1; i <= 60; ++i)
            desk.db().execute(
                QStringLiteral("insert into tbldepartment (departmentcode, departmentname) values (?, ?)"),
                {QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Zone %1").arg(i)});
        // The codes run Z01 to Z60, padded by arg(i, 2, 10, '0'), so i = 7 gives "Z07"; "Zone"
        // matches all sixty names.
        type(&w, "txtdept", "Zone");
        QCOMPARE(shown().size(), 60);
        erase(&w, "txtdept");
        // No name matches "Zz": the list hides and the typed text stays in the box.
        type(&w, "txtdept", "Zz");
        QVERIFY(!list->isVisible());
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Zz"));
    }

    // However often one visitor came, every other visitor of the typed name is listed too.
    void returningVisitorListMissesNoOne_data() { TestDesk::addBackendRows(); }
    void returningVisitorListMissesNoOne()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate day = QDate::currentDate().addDays(-3);
        // 300 visits share one address and number; the 301st has Thane and another number, so a
        // limit on the rows read could hide it.
        for (int counter = 1; counter <= 301; ++counter) {
            const bool thane = counter == 301;
            ::addVisit(desk.db(), {.vid = idOf(day, counter),
                                   .day = day,
                                   .name = "Ravi Kumar",
                                   .in = QDateTime(day, QTime(10, 15)),
                                   .dept = "ACC",
                                   .address = thane ? "Thane" : "Pune",
                                   .phone = thane ? "9800000002" : "9800000001"});
        }
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtvname", "Ravi Kumar");
        auto *list = child<QListWidget>(&w, "lstvname");
        // Two entries, one for each distinct mobile number, however many earlier visits share
        // each.
        QCOMPARE(list->count(), 2);
        QStringList addresses;
        for (int i = 0; i < list->count(); ++i) {
            // Clicking each entry fills the address box without choosing, which is how the test
            // learns which entry is which.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(i)).center());
            addresses << text(&w, "txtvAddress");
        }
        // Sorting makes the check independent of the order of the two entries.
        addresses.sort();
        QCOMPARE(addresses, (QStringList{"Pune", "Thane"}));
    }

    void returningVisitorLookUp_data() { TestDesk::addBackendRows(); }
    void returningVisitorLookUp()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate day = QDate::currentDate().addDays(-3);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"), QStringLiteral("9800000001"));
        // A number stored longer than the box takes when typed is taken over whole.
        const QString longNumber = QStringLiteral("+91 9800000002");
        // Two visits with the same long number count as one entry in the look-up.
        addVisit(desk, idOf(day, 2), day, QStringLiteral("Ravi Kumar"), longNumber);
        addVisit(desk, idOf(day, 3), day, QStringLiteral("Ravi Kumar"), longNumber);
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        auto *list = child<QListWidget>(&w, "lstvname");
        type(&w, "txtvname", "Ravi");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2); // one entry for each mobile number
        // The second entry may be either number, since the list order is not fixed; the phone
        // check accepts both.
        const QRect second = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        const QString phone = text(&w, "txtvphone");
        QVERIFY2(phone == QLatin1String("9800000001") || phone == longNumber, qPrintable(phone));
        // Both earlier visits come from Pune, so the address is the same whichever entry was
        // clicked.
        QCOMPARE(text(&w, "txtvAddress"), QStringLiteral("Pune"));
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi")); // a click does not choose yet
        QVERIFY(list->isVisible());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // A double click chooses the entry: the full name goes into the box and the list hides.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi Kumar"));
        QVERIFY(!list->isVisible());
        // The number from the click stays, since the choice is of the same entry.
        QCOMPARE(text(&w, "txtvphone"), phone);

        // A first-time visitor finds nothing and keeps what was typed.
        erase(&w, "txtvname");
        // A name with no earlier visit hides the list and changes none of the boxes filled before.
        type(&w, "txtvname", "Nobody");
        QVERIFY(!list->isVisible());
        QCOMPARE(text(&w, "txtvphone"), phone);
    }

    // The name look-up by keyboard: Down moves into the list, leaving the list chooses the entry
    // selected, and Enter in the box takes the name of the visitor the list shows first and moves on
    // to the next empty box.
    void returningVisitorByKeyboard()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate day = QDate::currentDate().addDays(-3);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"), QStringLiteral("9800000001"));
        // Two stored names begin with "Ra", so the list holds two entries.
        addVisit(desk, idOf(day, 2), day, QStringLiteral("Rakesh Nair"), QStringLiteral("9800000003"));
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        auto *box = child<QLineEdit>(&w, "txtvname");
        auto *list = child<QListWidget>(&w, "lstvname");
        type(&w, "txtvname", "Ra");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        // Down in the name box moves focus into the list with its first row current.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        // The text of row 1 is read here because the two names may come in either order.
        const QString second = list->item(1)->text();
        // Tab leaves the list, which chooses the current row and fills its phone.
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(text(&w, "txtvname"), second);
        QCOMPARE(text(&w, "txtvphone"),
                 second == QLatin1String("Ravi Kumar") ? QStringLiteral("9800000001") : QStringLiteral("9800000003"));
        QVERIFY(!list->isVisible());

        erase(&w, "txtvname");
        // "Ravi" now matches one visitor, so Return in the box takes that one.
        type(&w, "txtvname", "Ravi");
        QCOMPARE(list->count(), 1);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi Kumar"));
        QVERIFY(!list->isVisible());
        // Company, address and number came with the first choice: whom to meet is the empty box left.
        QCOMPARE(text(&w, "txtCompanyName"), QStringLiteral("Acme"));
        // Name, company, address and number are filled, and focus goes to the employee box as the
        // first one still empty.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&w, "txtemp"));
    }

    // An edit of a listed visit moves its watch-list keys with it, in the same transaction.
    void editOfAListedVisitMovesItsKeys_data() { TestDesk::addBackendRows(); }
    void editOfAListedVisitMovesItsKeys()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate day = QDate::currentDate().addDays(-3);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"), QStringLiteral("9800000001"));
        // The earlier visit goes on the watch list with its stored number as a key.
        DefaulterMasterQueries(desk.db()).insert(idOf(day, 1), QStringLiteral("Y"), QStringLiteral("Fake pass"));
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Ravi"));
        click(&w, "CmdEdit");
        // The number is erased first because type adds to the box's text.
        erase(&w, "txtvphone");
        type(&w, "txtvphone", "9877700007");
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        // firstMatch is asked with a name no visit has, so only the number can match; the result
        // is the listed visit's ID or an empty string.
        const auto listedBy = [&desk](const QString &phone) {
            const std::optional<WatchKeys::Match> m = WatchKeys::firstMatch(desk.db(), QStringLiteral("Nobody"), phone, {});
            return m ? m->vid : QString();
        };
        // After the edit the new number finds the listed visit, and the old number finds nothing.
        QCOMPARE(listedBy(QStringLiteral("9877700007")), idOf(day, 1));
        QCOMPARE(listedBy(QStringLiteral("9800000001")), QString());
    }

    // A listed visitor under another spelling is caught by the mobile number: the window hints while
    // the visitor is typed in, and Save warns as for the name, saying why.
    void watchListCatchesANewSpelling_data() { TestDesk::addBackendRows(); }
    void watchListCatchesANewSpelling()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate day = QDate::currentDate().addDays(-10);
        // The stored number carries a country prefix and blanks, and the ten digits typed later
        // must still match it.
        addVisit(desk, idOf(day, 1), day, QStringLiteral("P. Nayar"), QStringLiteral("+91 98111 11111"));
        DefaulterMasterQueries(desk.db()).insert(idOf(day, 1), QStringLiteral("Y"), QStringLiteral("Fake pass"));
        // The reason names the listed visit's ID and the date of that visit, written as dd MMM
        // yyyy.
        const QString why = QStringLiteral("Same mobile number as %1, on the watch list since %2.")
                                .arg(idOf(day, 1), day.toString(QStringLiteral("dd MMM yyyy")));
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w); // Priya Nair, 9811111111
        // The hint shows while the visitor is typed in, before any Save.
        auto *hint = child<QLabel>(&w, "lblWatch");
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Visitor May Be Defaulter: ") + why);
        QStringList viewed;
        // The viewer of the listed visit opens as a modal window; the script notes its ID and name
        // and closes it.
        desk.oper().queueModal([&viewed](QDialog *viewer) {
            viewed << text(viewer, "txtvid") << text(viewer, "txtvname");
            viewer->reject();
        });
        // No to the permission question refuses the visit; no print question follows.
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), (QStringList{QStringLiteral(" Visitor May Be Defaulter\n") + why,
                                                   QStringLiteral("Are You Sure You Want to  Permission for Visit")}));
        QCOMPARE(viewed, (QStringList{idOf(day, 1), QStringLiteral("P. Nayar")}));
        // Only the listed visit is stored, so the refusal wrote nothing.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
        // Cancel hides the hint along with the rest of the visit.
        click(&w, "CmdCancel");
        QVERIFY(!hint->isVisible());
    }

    // The same visitor, by mobile or ID number, still inside after checking in at another desk today:
    // Save asks before checking the visitor in again.
    void secondCheckInWhileInside_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("earlierPhone");
        QTest::addColumn<bool>("earlierOut");
        QTest::addColumn<bool>("checkInAgain");
        QTest::addColumn<bool>("asked");
        for (const QString &b : TestDesk::backends()) {
            // The four rows cover a number written with prefix and blanks, one written with a
            // dash, a visitor already gone out, and a different number; only the first two ask.
            TestDesk::newBackendRow(b, "same number written otherwise, not again") << "+91 98111 11111" << false << false << true;
            TestDesk::newBackendRow(b, "same number, again") << "98111-11111" << false << true << true;
            TestDesk::newBackendRow(b, "gone out already") << "9811111111" << true << false << false;
            TestDesk::newBackendRow(b, "another number") << "9822222222" << false << false << false;
        }
    }
    void secondCheckInWhileInside()
    {
        QFETCH(QString, backend);
        QFETCH(QString, earlierPhone);
        QFETCH(bool, earlierOut);
        QFETCH(bool, checkInAgain);
        QFETCH(bool, asked);
        TestDesk desk(backend, true);
        const QDate today = QDate::currentDate();
        addVisit(desk, idOf(today, 1), today, QStringLiteral("P. Nair"), earlierPhone);
        // The desk name comes from the environment, and the expected question names it.
        qputenv("FRONTGATE_DESK", "Main gate");
        // The guard removes the variable when the test ends, so later tests see no desk name.
        const auto back = qScopeGuard([] { qunsetenv("FRONTGATE_DESK"); });
        {
            // The earlier visit's photo is stored in the database inside a transaction while the
            // desk name is set.
            Transaction tx(desk.db());
            VisitPhotos::store(desk.db(), idOf(today, 1), QImage(VisitPhotos::localPath(idOf(today, 1))));
            tx.commit();
        }
        // An out time of 10:30 marks the earlier visitor as gone, so no question is expected.
        if (earlierOut)
            desk.db().execute(QStringLiteral("update tblvisitormaster set outtime=? where vid=?"),
                              {QDateTime(today, QTime(10, 30)), idOf(today, 1)});
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w); // Priya Nair, 9811111111
        // The answer is queued only when the question is expected, so the print answer stays next
        // in the queue.
        if (asked)
            desk.oper().queueAnswer(checkInAgain ? Answer::Yes : Answer::No);
        desk.oper().queueAnswer(Answer::No); // the print question
        click(&w, "CmdSave");
        QStringList expected;
        // 10:15 is the in time addVisit gives every earlier visit.
        if (asked)
            expected << QStringLiteral("Already inside since 10:15 at Main gate (%1) \u2014 check in again?").arg(idOf(today, 1));
        if (!asked || checkInAgain)
            expected << kAskPrint;
        QCOMPARE(desk.oper().texts(), expected);
        if (asked)
            QCOMPARE(desk.oper().shown().first().buttons, Operator::Buttons::YesNo);
        // The visit is stored when nothing was asked or the operator chose to check in again.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), !asked || checkInAgain ? 2 : 1);
    }

    void defaulterWarning_data()
    {
        QTest::addColumn<bool>("letIn");
        QTest::addColumn<QString>("typed");
        QTest::newRow("No refuses the visit") << false << "Priya Nair";
        QTest::newRow("Yes lets the visitor in") << true << "Priya Nair";
        // Blanks around the typed name still match the listed name.
        QTest::newRow("blanks around the name") << false << " Priya Nair ";
    }
    void defaulterWarning()
    {
        QFETCH(bool, letIn);
        QFETCH(QString, typed);
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate day = QDate::currentDate().addDays(-10);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Priya Nair"));
        // The listed row is written directly, and refresh follows so the visit's watch keys match
        // the new row.
        desk.db().execute(QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, 'Y', ?)"),
                          {idOf(day, 1), QStringLiteral("Left without returning the card")});
        WatchKeys::refresh(desk.db(), idOf(day, 1));
        VisitorEntryDialog w;
        showActive(&w);
        // The form is filled in full and the name replaced, so every other check passes and the
        // watch list decides.
        typeNewVisit(w);
        erase(&w, "txtvname");
        type(&w, "txtvname", typed);
        // The viewer shows the listed visit of the name typed.
        QStringList viewed;
        desk.oper().queueModal([&viewed](QDialog *viewer) {
            viewed << text(viewer, "txtvid") << text(viewer, "txtvname");
            viewer->reject();
        });
        desk.oper().queueAnswer(letIn ? Answer::Yes : Answer::No);
        desk.oper().queueAnswer(Answer::No); // the print question
        click(&w, "CmdSave");
        // The warning says why the visitor matched, on a line of its own.
        QStringList expected{QStringLiteral(" Visitor May Be Defaulter\nSame name as %1, on the watch list since %2.")
                                 .arg(idOf(day, 1), day.toString(QStringLiteral("dd MMM yyyy"))),
                             QStringLiteral("Are You Sure You Want to  Permission for Visit")};
        if (letIn)
            expected << kAskPrint;
        QCOMPARE(desk.oper().texts(), expected);
        // The warning is information with OK only; the question after it is information with Yes
        // and No.
        QCOMPARE(desk.oper().shown().at(0).icon, Icon::Information);
        QCOMPARE(desk.oper().shown().at(0).buttons, Operator::Buttons::Ok);
        QCOMPARE(desk.oper().shown().at(1).icon, Icon::Information);
        QCOMPARE(desk.oper().shown().at(1).buttons, Operator::Buttons::YesNo);
        QCOMPARE(viewed, (QStringList{idOf(day, 1), QStringLiteral("Priya Nair")}));
        // The defaulter viewer is the only modal window opened.
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("frmDefaulterView")});
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), letIn ? 2 : 1);
        // No leaves the visit on screen in New mode; Yes stores it and the window goes idle.
        QCOMPARE(w.Mode, letIn ? VisitorEntryDialog::WindowMode::Idle : VisitorEntryDialog::WindowMode::New);
    }

    void editOfAVisit_data() { TestDesk::addBackendRows(); }
    void editOfAVisit()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // The visit is two days old with counter 3, so an edit must keep both the date and the ID.
        const QDate day = QDate::currentDate().addDays(-2);
        const QString vid = idOf(day, 3);
        addVisit(desk, vid, day, QStringLiteral("Ravi Kumar"));
        VisitorEntryDialog w;
        showActive(&w);
        // Queued before Edit, which opens the search window the script acts on.
        pickInSearch(desk.oper(), QStringLiteral("Rav"));
        click(&w, "CmdEdit");
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Edit);
        QCOMPARE(text(&w, "txtvid"), vid);
        // The stored code ACC shows as the department's name in the box.
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Accounts"));
        QCOMPARE(text(&w, "txtvintime"), QStringLiteral("10:15"));
        // ":" is what the masked box shows when empty, which means no out time is stored.
        QCOMPARE(text(&w, "txtvouttime"), QStringLiteral(":")); // still inside
        QCOMPARE(child<QComboBox>(&w, "cbovpurpose")->currentText(), QStringLiteral("Personal"));
        // Edit loads the visit's photo from its file.
        QVERIFY(!child<QLabel>(&w, "img1")->pixmap().isNull());
        QVERIFY(!child<QListWidget>(&w, "lstdept")->isVisible());
        QVERIFY(!child<QListWidget>(&w, "lstvname")->isVisible());
        erase(&w, "txtvremarks");
        type(&w, "txtvremarks", "Came back for the audit "); // stored trimmed
        type(&w, "txtdept", " ");                            // still names Accounts
        typeTime(&w, "txtvintime", "1045");
        // 11:30 is after the in time of 10:45, so the edit lets the visitor out on the visit's
        // day.
        typeTime(&w, "txtvouttime", "1130"); // a visit still inside is let out by an edit, on its own day
        // The visit's date never changes, and its times stay of that date whatever the picker says.
        child<QDateEdit>(&w, "dtpdate")->setDate(QDate::currentDate());
        // A photo taken while editing replaces the visit's photo, pass or no pass.
        click(&w, "cmdCapture");
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        verifyIdle(w);
        // The new capture, bluish from the scripted camera, replaced the green photo addVisit
        // wrote.
        QVERIFY(QImage(VisitPhotos::localPath(vid)).pixelColor(10, 10).blue() > 150);
        ResultSet v = desk.db().query(QStringLiteral("select * from tblvisitormaster where vid = ?"), {vid});
        QCOMPARE(v.text("remarks"), QStringLiteral("Came back for the audit"));
        // Both times stay on the visit's day although the picker showed today.
        QCOMPARE(v.dateTime("intime"), QDateTime(day, QTime(10, 45)));
        QCOMPARE(v.dateTime("outtime"), QDateTime(day, QTime(11, 30)));
        QCOMPARE(v.date("ddate"), day);
        QCOMPARE(v.text("Dept"), QStringLiteral("ACC"));
        QCOMPARE(v.text("paycode"), QStringLiteral("E002")); // Rahul Verma of the employee master
    }

    // Edit refuses an out time before the in time, as the out entry does, and stores nothing.
    // A search closed without a pick: Edit keeps its fields disabled and Save stops at the first check;
    // New (Existing) starts like New, with a new ID of today and "00:00" out. Cancel ends both.
    void startsWithoutAPick_data()
    {
        QTest::addColumn<QString>("button");
        // The rows cover both buttons that open the search before going on.
        QTest::newRow("Edit") << "CmdEdit";
        QTest::newRow("New (Existing)") << "cmdNewExisting";
    }
    void startsWithoutAPick()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        // The search window is closed without a pick.
        desk.oper().queueModal([](QDialog *search) { search->reject(); });
        click(&w, qPrintable(button));
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("frmSearch")});
        // Save is enabled in both cases, though no visit was picked.
        QVERIFY(child<QPushButton>(&w, "CmdSave")->isEnabled());
        if (button == QLatin1String("CmdEdit")) {
            QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Edit);
            QVERIFY(!child<QLineEdit>(&w, "txtvname")->isEnabled());
            click(&w, "CmdSave");
            // With the fields empty, Save stops at the employee check, the first one, and stays in
            // Edit mode.
            QCOMPARE(desk.oper().texts(), QStringList{"Enter The Name of That Person To Whome You want To Meet..."});
            QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Edit);
        } else {
            QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::NewExisting);
            QCOMPARE(text(&w, "txtvid"), idOf(QDate::currentDate(), 1));
            // New (Existing) shows "00:00" as its out time, while an edit of a visit still inside
            // shows ":".
            QCOMPARE(text(&w, "txtvouttime"), QStringLiteral("00:00"));
            QVERIFY(child<QLineEdit>(&w, "txtvname")->isEnabled());
            QVERIFY(desk.oper().texts().isEmpty());
        }
        click(&w, "CmdCancel");
        verifyIdle(w);
    }

    // Cancel with the camera on switches it off and shows the (empty) photo box again.
    void cancelWithTheCameraOn()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        // Command1 switches the scripted camera on and shows its live view in ezVidCap1.
        click(&w, "Command1");
        QVERIFY(desk.oper().scriptedCamera().isOn());
        QVERIFY(child<QWidget>(&w, "ezVidCap1")->isVisible());
        click(&w, "CmdCancel");
        verifyIdle(w);
        QVERIFY(!desk.oper().scriptedCamera().isOn());
        QVERIFY(!child<QWidget>(&w, "ezVidCap1")->isVisible());
        // After Cancel the camera button shows "Camera On" again.
        QCOMPARE(child<QPushButton>(&w, "Command1")->text(), QStringLiteral("Camera On"));
    }

    // A stored visit with null columns: each null leaves its box as Cancel left it, a purpose that is
    // no entry of the list leaves "Official", and nothing of an earlier visit shows through.
    void loadedVisitWithNullColumns()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate day = QDate::currentDate().addDays(-1);
        // The first visit is loaded first so that, if nulls skipped their boxes, its values would
        // still show for the second.
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"));
        addVisit(desk, idOf(day, 2), day, QStringLiteral("Nisha Null"));
        // Remarks, company, material, access card, out time and visitor type become null, and
        // purpose gets a value not in the list.
        desk.db().execute(QStringLiteral("update tblvisitormaster set remarks = null, CompanyName = null, "
                                         "MaterialDeclared = null, AccessCarNo = null, outtime = null, "
                                         "purpose = 'Sightseeing', VisitorType = null where vid = ?"),
                          {idOf(day, 2)});
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Ravi"));
        click(&w, "CmdEdit");
        // Proves the first visit filled the remarks box, so the empty box later is the null's
        // doing.
        QCOMPARE(text(&w, "txtvremarks"), QStringLiteral("Came before"));
        click(&w, "CmdCancel");
        pickInSearch(desk.oper(), QStringLiteral("Nisha"));
        click(&w, "CmdEdit");
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Nisha Null"));
        for (const char *box : {"txtvremarks", "txtCompanyName", "txtMaterialDeclare", "txtAccessCardNo"})
            QVERIFY2(text(&w, box).isEmpty(), box);
        QCOMPARE(text(&w, "txtvouttime"), QStringLiteral(":"));
        // The purpose not in the list leaves Official, and a null visitor type leaves the
        // placeholder.
        QCOMPARE(child<QComboBox>(&w, "cbovpurpose")->currentText(), QStringLiteral("Official"));
        QCOMPARE(child<QComboBox>(&w, "txtVisitorType")->currentText(), QStringLiteral("Select Visitor Type"));
    }

    void editRefusesAnOutTimeBeforeTheInTime()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate day = QDate::currentDate().addDays(-2);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"));
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Ravi"));
        click(&w, "CmdEdit");
        // 09:30 is before the stored in time of 10:15 on the same day.
        typeTime(&w, "txtvouttime", "0930");
        click(&w, "CmdSave");
        // Both times in the message carry the visit's date in dd/MM/yyyy form.
        const QString stamp = day.toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(desk.oper().texts(),
                 QStringList{"The out time " + stamp + " 09:30 is before the visitor's in time " + stamp + " 10:15."});
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Edit);
        // Focus goes back to the out time box, the window stays in Edit, and the stored out time
        // stays null.
        QCOMPARE(w.focusWidget()->objectName(), QStringLiteral("txtvouttime"));
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where outtime is null")), 1);
    }

    // A visit's photo goes into the database with the visit, at the size a pass needs: another desk,
    // without the photo file, edits the visit, prints its pass and sees the photo in Inside Now.
    void photoIsSharedThroughTheDatabase_data() { TestDesk::addBackendRows(); }
    void photoIsSharedThroughTheDatabase()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // The camera frame is 1600 by 1200, and the stored copy is expected at 480 by 360, the
        // same 4:3 shape.
        QImage frame(1600, 1200, QImage::Format_RGB32);
        frame.fill(Qt::darkMagenta);
        desk.oper().scriptedCamera().frame = frame;
        QString vid;
        {
            VisitorEntryDialog w;
            showActive(&w);
            typeNewVisit(w);
            vid = text(&w, "txtvid");
            desk.oper().queueAnswer(Answer::No);
            click(&w, "CmdSave");
        }
        // The photo row carries the desk that stored it, and Desk must not be empty.
        const ResultSet stored = desk.db().query(QStringLiteral("select Photo, Desk from tblVisitPhoto where vid=?"), {vid});
        QCOMPARE(stored.recordCount(), 1);
        const QImage copy = QImage::fromData(stored.bytes(QStringLiteral("Photo")));
        QCOMPARE(copy.size(), QSize(480, 360));
        QVERIFY(!stored.text(QStringLiteral("Desk")).isEmpty());

        // The other desk: a program folder of its own, no photo file; on the embedded database it
        // shares the first desk's database file, as desks on one file do.
        QTemporaryDir otherDesk;
        // The other desk's DataBase link points at the first desk's folder, so on SQLite both open
        // one file.
        QVERIFY(QFile::link(programPath(QStringLiteral("DataBase")), otherDesk.filePath(QStringLiteral("DataBase"))));
        QVERIFY(QDir(otherDesk.path()).mkpath(QStringLiteral("Photo")));
        // The Report folder is needed for the pass layout that the Yes answer below uses.
        QVERIFY(QDir(otherDesk.path()).mkpath(QStringLiteral("Report")));
        QString error;
        QVERIFY(installPassLayout(otherDesk.filePath(QStringLiteral("Report/visitorpass.rpt")), error));
        // The program folder setting is saved here so the guard can put it back when the test
        // ends.
        const QByteArray home = qgetenv("FRONTGATE_HOME");
        qputenv("FRONTGATE_HOME", otherDesk.path().toLocal8Bit());
        const auto back = qScopeGuard([home] { qputenv("FRONTGATE_HOME", home); });
        // With the other desk's folder in use, the visit has no local photo file, so the photo can
        // only come from the database.
        QVERIFY(!QFile::exists(VisitPhotos::localPath(vid)));
        {
            VisitorEntryDialog w;
            showActive(&w);
            pickInSearch(desk.oper(), QStringLiteral("Priya"));
            click(&w, "CmdEdit");
            QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Edit);
            // The photo shown comes from the database row.
            QVERIFY(!child<QLabel>(&w, "img1")->pixmap().isNull());
            desk.oper().queueAnswer(Answer::Yes); // the pass, printed here
            click(&w, "CmdSave");
            // Messages are not cleared between the desks, so the first desk's print question comes
            // before the second's.
            QCOMPARE(desk.oper().texts(), (QStringList{kAskPrint, kAskPrint}));

        }
        // The pass image is built from the stored photo at 480 by 360.
        const ResultSet pass = desk.db().query(QStringLiteral("select Image from visitorimg where Vid=?"), {vid});
        QCOMPARE(pass.recordCount(), 1);
        QCOMPARE(QImage::fromData(pass.bytes(QStringLiteral("Image"))).size(), QSize(480, 360));

        InsideNowDialog inside;
        showActive(&inside);
        auto *grid = child<QTableView>(&inside, "grdInside");
        // QTRY_VERIFY waits until Inside Now lists the visit; rowOf searches column 1 for the ID.
        QTRY_VERIFY(rowOf(grid, vid, 1) >= 0);
        clickRow(grid, rowOf(grid, vid, 1));
        QVERIFY(!child<QLabel>(&inside, "imgPhoto")->pixmap().isNull());
    }

    // Photo files from before: the command stores those named for a visit that has none stored.
    void photoFilesAreStoredOnce_data() { TestDesk::addBackendRows(); }
    void photoFilesAreStoredOnce()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate day = QDate::currentDate().addDays(-2);
        // addVisit writes photo files only, and storeFolder later stores both, so neither visit
        // has a stored photo yet.
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"));
        addVisit(desk, idOf(day, 2), day, QStringLiteral("Rakesh Nair"));
        const QString folder = programPath(QStringLiteral("Photo"));
        // Named for no visit, or for a visit that does not exist: left alone.
        QVERIFY(QFile::copy(VisitPhotos::localPath(idOf(day, 1)), folder + QStringLiteral("/holiday.jpg")));
        // This file is named like an ID, but no stored visit has that ID.
        QVERIFY(QFile::copy(VisitPhotos::localPath(idOf(day, 1)), folder + QStringLiteral("/V0101991.jpg")));
        // storeFolder returns how many photos it stored: the two visits', not the two stray files.
        QCOMPARE(VisitPhotos::storeFolder(desk.db(), folder), 2);
        // A second run finds both visits already stored and stores none.
        QCOMPARE(VisitPhotos::storeFolder(desk.db(), folder), 0);
        QCOMPARE(desk.count(QStringLiteral("select * from tblVisitPhoto")), 2);
    }

    void editOfAVisitWithoutItsPhotoClosesTheWindow()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate day = QDate::currentDate().addDays(-2);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"));
        // The file is removed, and addVisit stored no photo in the database, so Edit finds no
        // photo anywhere.
        QVERIFY(QFile::remove(VisitPhotos::localPath(idOf(day, 1))));
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Ravi"));
        click(&w, "CmdEdit");
        QCOMPARE(desk.oper().texts(),
                 QStringList{" You Have Not Captured Any Picture. Record can not save or Edit without Photo"});
        QCOMPARE(last(desk.oper()).icon, Icon::None);
        // Edit shows the no-photo message and closes the window.
        QVERIFY(!w.isVisible());
    }

    // A stored ID that is not a visit ID names no photo file: Edit finds none, even where a picture
    // lies at the place the ID leads to, and says so as for any visit without its photo.
    void editOfAStoredIdThatIsNoVisitIdFindsNoPhoto()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QDate day = QDate::currentDate().addDays(-2);
        ::addVisit(desk.db(), {.vid = QStringLiteral("../Secret"),
                               .counter = 1,
                               .day = day,
                               .name = QStringLiteral("Odd Row"),
                               .in = QDateTime(day, QTime(10, 15)),
                               .dept = QStringLiteral("ACC")});
        QImage secret(64, 80, QImage::Format_RGB32);
        secret.fill(Qt::blue);
        // The picture lies where the stored ID, taken as a path, would lead.
        QVERIFY(secret.save(desk.home() + QStringLiteral("/Secret.jpg"), "JPG"));
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Odd"));
        click(&w, "CmdEdit");
        QCOMPARE(desk.oper().texts(),
                 QStringList{" You Have Not Captured Any Picture. Record can not save or Edit without Photo"});
        // As with any visit without a photo, the message shows and the window closes.
        QVERIFY(!w.isVisible());
    }

    void returningVisitorTakenOver()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        QString error;
        QVERIFY(installPassLayout(programPath(QStringLiteral("Report/visitorpass.rpt")), error));
        const QDate day = QDate::currentDate().addDays(-5);
        addVisit(desk, idOf(day, 1), day, QStringLiteral("Ravi Kumar"));
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Ravi"));
        // New (Existing) after a pick starts a new visit of today with the picked visitor's
        // details.
        click(&w, "cmdNewExisting");
        const QString vid = idOf(QDate::currentDate(), 1);
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::NewExisting);
        QCOMPARE(text(&w, "txtvid"), vid);
        QCOMPARE(child<QDateEdit>(&w, "dtpdate")->date(), QDate::currentDate());
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi Kumar"));
        QCOMPARE(text(&w, "txtvouttime"), QStringLiteral("00:00"));
        // The earlier visit's photo stands in for a capture.
        QVERIFY(!child<QLabel>(&w, "img1")->pixmap().isNull()); // the earlier photo
        QVERIFY(child<QLineEdit>(&w, "txtvname")->isEnabled());
        // A photo file that cannot be written stops the save: no visit without its photo. A folder
        // where the file should go refuses it, even to root.
        QVERIFY(QDir().mkdir(VisitPhotos::localPath(vid)));
        // A folder named like the photo file makes the write fail, so Save must refuse.
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts().size(), 1);
        QVERIFY2(desk.oper().lastText().startsWith(QLatin1String("The photo could not be written to ")),
                 qPrintable(desk.oper().lastText()));
        // Nothing is stored under the new ID after the failed write.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vid = ?"), {vid}), 0);
        // The folder is removed so the next Save can write the file; the message list is cleared
        // for the next check.
        QVERIFY(QDir().rmdir(VisitPhotos::localPath(vid)));
        desk.oper().clear();

        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        // The same window, unchanged, saves on the second try.
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        // The earlier photo is the new visit's photo file, pass or no pass.
        QVERIFY(QFile::exists(VisitPhotos::localPath(vid)));
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vid = ? and vname = 'Ravi Kumar' and "
                                           "outtime is null"),
                            {vid}),
                 1);
    }

    // A disk that takes no more at Save: the visit is not stored without its photo file (nor with a
    // cut-off one), the window keeps everything, and Save stores it once the disk has room again.
    void fullDiskAtSave_data() { TestDesk::addBackendRows(); }
    void fullDiskAtSave()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        const QString vid = text(&w, "txtvid");
        {
            // FullDisk holds only for the Save inside this block; leaving the block gives the room
            // back.
            const FullDisk full(64);
            click(&w, "CmdSave");
        }
        QCOMPARE(desk.oper().texts().size(), 1);
        const QString shown = desk.oper().lastText();
        QVERIFY2(shown.startsWith(QLatin1String("The photo could not be written to ")), qPrintable(shown));
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 0);
        QCOMPARE(desk.count(QStringLiteral("select * from visitortemp")), 0);
        // No file at all is left, so no cut-off photo remains.
        QVERIFY(!QFile::exists(VisitPhotos::localPath(vid)));
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        // The window keeps the visit as typed, in New mode.
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Priya Nair"));

        desk.oper().clear();
        desk.oper().queueAnswer(Answer::No);
        // The retry stores the visit under the same ID with a decodable photo.
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        QCOMPARE(
            desk.count(QStringLiteral("select * from tblvisitormaster where vid = ? and vname = 'Priya Nair'"), {vid}),
            1);
        QVERIFY(!QImage(VisitPhotos::localPath(vid)).isNull());
    }

    void photo_data()
    {
        QTest::addColumn<bool>("cameraConnected");
        QTest::newRow("from the camera") << true;
        QTest::newRow("from a picture file") << false;
    }
    void photo()
    {
        QFETCH(bool, cameraConnected);
        TestDesk desk(QStringLiteral("sqlite"), true);
        // connected chooses between the live camera and a picture file as the photo source.
        desk.oper().scriptedCamera().connected = cameraConnected;
        VisitorEntryDialog w;
        showActive(&w);
        // Capture before New has no visit ID to capture for, so it refuses with a Critical
        // message.
        click(&w, "cmdCapture");
        QCOMPARE(desk.oper().texts(), QStringList{" You Have no Picture Id To Capture It"});
        QCOMPARE(last(desk.oper()).icon, Icon::Critical);
        desk.oper().clear();
        // Set again after clear, so the second half runs with the row's camera state.
        desk.oper().scriptedCamera().connected = cameraConnected;

        click(&w, "CmdNew");
        // Command1 switches the camera on when one is connected.
        click(&w, "Command1");
        if (cameraConnected) {
            QVERIFY(child<QWidget>(&w, "ezVidCap1")->isVisible());
            QCOMPARE(child<QPushButton>(&w, "Command1")->text(), QStringLiteral("Camera OFF"));
        } else {
            // Without a camera the window says so, and the capture takes the picture file queued
            // for the scripted operator.
            QCOMPARE(desk.oper().texts(), QStringList{"No camera is connected."});
            QImage picture(50, 60, QImage::Format_RGB32);
            picture.fill(Qt::yellow);
            const QString file = desk.home() + QStringLiteral("/visitor.png");
            QVERIFY(picture.save(file));
            desk.oper().queueFile(file);
        }
        // Both sources end with the photo shown in img1 and the live view hidden.
        click(&w, "cmdCapture");
        // The visit's photo file is written when the visit is stored under its ID, not before.
        QVERIFY(!QFile::exists(VisitPhotos::localPath(text(&w, "txtvid"))));
        QVERIFY(child<QLabel>(&w, "img1")->isVisible());
        QVERIFY(!child<QLabel>(&w, "img1")->pixmap().isNull());
        QVERIFY(!child<QWidget>(&w, "ezVidCap1")->isVisible());
        // The caption is back to "Camera On" once the photo is taken.
        QCOMPARE(child<QPushButton>(&w, "Command1")->text(), QStringLiteral("Camera On"));
    }

    // While a late camera takes its time, the window takes no command: Save, Cancel, Escape and Close
    // pressed meanwhile never run under the capture.
    void lateCameraHoldsTheWindow()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        // The form is typed without a photo so that the capture below is the one the camera makes
        // wait.
        typeNewVisit(w, false);
        bool waited = false;
        // whileWaiting runs while the capture waits; it presses Save, Cancel and Close, Alt+S and
        // Escape, and calls close().
        desk.oper().scriptedCamera().whileWaiting = [&w, &waited] {
            waited = true;
            for (const char *name : {"CmdSave", "CmdCancel", "CmdClose"})
                QTest::mouseClick(child<QPushButton>(&w, name), Qt::LeftButton);
            // Alt+S is the shortcut from the &Save caption.
            QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
            QTest::keyClick(&w, Qt::Key_Escape);
            w.close();
        };
        click(&w, "cmdCapture");
        // Cleared so that the capture made by the later Save check runs no script.
        desk.oper().scriptedCamera().whileWaiting = {};
        QVERIFY(waited);
        // No message, a visible window, the typed visit and nothing stored show that none of the
        // presses ran.
        QVERIFY(desk.oper().texts().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Priya Nair"));
        // The picture arrived once the wait ended.
        QVERIFY(!child<QLabel>(&w, "img1")->pixmap().isNull());
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 0);
        // Once the picture is there, the window works as ever.
        desk.oper().queueAnswer(Answer::No);
        // After the wait the same window saves as usual.
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
    }

    // A visit the server refuses stays on screen as typed, and the operator reads why.
    void refusedVisitIsKept()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        // Another desk stores the ID on screen meanwhile; the ID shown changes only with a stored visit.
        const QString shownId = text(&w, "txtvid");
        // The visit on screen now has an ID that another desk already stored.
        addVisit(desk, shownId, QDate::currentDate(), QStringLiteral("Other desk"));
        // The SQLite trigger aborts every insert with its own message, standing for a server
        // refusal.
        desk.db().execute(QStringLiteral("create trigger refuse_visits before insert on tblvisitormaster begin "
                                         "select raise(abort, 'the server refused the visit'); end"));
        click(&w, "CmdSave");
        // The server's words are shown as they are, with the Information icon.
        QCOMPARE(desk.oper().texts(), QStringList{"the server refused the visit"});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Priya Nair"));
        QCOMPARE(text(&w, "txtvid"), shownId);
        // No pass row was written for the refused visit.
        QCOMPARE(desk.count(QStringLiteral("select * from visitortemp")), 0);
    }

    void escapeNeverClosesAVisit()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        // "A" matches departments, so the list opens.
        type(&w, "txtdept", "A");
        QVERIFY(child<QListWidget>(&w, "lstdept")->isVisible());
        // The first Escape only hides the list.
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Escape);
        QVERIFY(!child<QListWidget>(&w, "lstdept")->isVisible());
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        // With a visit on screen Escape does nothing more: only Cancel throws it away.
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Escape);
        QVERIFY(w.isVisible());
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("A"));
        QVERIFY(desk.oper().texts().isEmpty());
        click(&w, "CmdCancel");
        verifyIdle(w);
        // In idle Escape closes the window.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }

    // A statement that fails tells the server's words where the operator asked for something, and
    // leaves the window usable.
    void failingStatementsLeaveTheWindowUsable()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        // Without the department table the look-up fails without any message.
        desk.db().execute(QStringLiteral("drop table tbldepartment"));
        click(&w, "CmdNew");
        type(&w, "txtdept", "Acc"); // the look-up fails: no list, the text stays
        QVERIFY(!child<QListWidget>(&w, "lstdept")->isVisible());
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Acc"));
        QVERIFY(desk.oper().shown().isEmpty());
        click(&w, "CmdCancel");

        // Renaming the visit table makes New fail to read the day's counter.
        desk.db().execute(QStringLiteral("alter table tblvisitormaster rename to tblgone"));
        click(&w, "CmdNew"); // the day's counter cannot be read
        // One message, and it names the table whose statement failed.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().contains(QLatin1String("tblvisitormaster"), Qt::CaseInsensitive),
                 qPrintable(desk.oper().lastText()));
        // The failed New leaves the window idle and usable.
        verifyIdle(w);
    }

    // The server restarts while a visit is typed: the save says so and keeps the visit; the next one
    // stores it once.
    void serverGoneAtSave()
    {
        if (!TestDesk::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server");
        const QString backend = QStringLiteral("postgres");
        TestDesk desk(backend, true);
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        // The server is stopped while the visit is on screen and not yet saved.
        QVERIFY(TestDesk::switchPostgres(QStringLiteral("stop")));
        click(&w, "CmdSave");
        // It is started again before any check, so a failing check cannot leave the server down
        // for later tests.
        const bool started = TestDesk::switchPostgres(QStringLiteral("start"));
        QVERIFY(started);
        // One message saying the connection was lost; the visit stays on screen.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().startsWith(QLatin1String("The connection to the database was lost")),
                 qPrintable(desk.oper().lastText()));
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Priya Nair"));
        desk.oper().clear();
        desk.oper().queueAnswer(Answer::No);
        // The retry stores the visit once.
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vname = 'Priya Nair'")), 1);
    }

    // A connection cut after the server took the COMMIT, before its answer came back: Save finds its
    // own visit, stored once with one photo, and never takes it for another desk's. While the server
    // stays out of reach Save says it cannot tell, and the next Save finds the visit, never storing
    // it twice.
    void commitNeverAnswered_data()
    {
        QTest::addColumn<bool>("staysAway");
        QTest::newRow("the line comes back") << false;
        QTest::newRow("the line stays away") << true;
    }
    void commitNeverAnswered()
    {
        QFETCH(bool, staysAway);
        if (!TestDesk::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server");
        TestDesk desk(QStringLiteral("postgres"), true);
        // RelayedDesk routes the window's connection through the relay, while direct() is a
        // connection that bypasses it.
        RelayedDesk relayed;
        Database &direct = relayed.direct();
        CommitCutter &relay = relayed.relay();
        // stored counts through the direct connection, so the relay's cut does not affect the
        // count.
        const auto stored = [&direct] {
            return direct.query(QStringLiteral("select * from tblvisitormaster where vname = 'Priya Nair'"))
                .recordCount();
        };
        // downAfterCut keeps the relay down after it cuts the commit's answer.
        relay.downAfterCut = staysAway;
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        const QString vid = text(&w, "txtvid");
        // The print answer is queued only when this Save is expected to finish.
        if (!staysAway)
            desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        // One cut, and the visit was stored: the server took the commit whose answer never
        // arrived.
        QCOMPARE(relay.cuts.load(), 1);
        QCOMPARE(stored(), 1);
        if (staysAway) {
            QCOMPARE(desk.oper().shown().size(), 1);
            QVERIFY2(desk.oper().lastText().startsWith(
                         "The connection to the database was lost while the visit was being stored as " + vid + ","),
                     qPrintable(desk.oper().lastText()));
            // The window keeps the visit in New mode under the same ID, without saying nothing was
            // stored.
            QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
            QCOMPARE(text(&w, "txtvid"), vid);
            // The relay comes back up before the retry.
            relay.down = false;
            desk.oper().clear();
            desk.oper().queueAnswer(Answer::No);
            // The retry must find the visit already stored, without storing it again or moving it
            // to another counter.
            click(&w, "CmdSave");
        }
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        QCOMPARE(stored(), 1);
        QCOMPARE(direct.query(QStringLiteral("select * from tblvisitormaster where vid = ?"), {vid}).recordCount(), 1);
        // Only one photo file, named by the ID; a second ID would have left a second file.
        QCOMPARE(QDir(programPath(QStringLiteral("Photo"))).entryList({QStringLiteral("*.jpg")}),
                 QStringList{vid + QStringLiteral(".jpg")});
        verifyIdle(w);
    }

    // An edit whose commit went unanswered while the server stays away never says "nothing was stored"
    // (the server may have taken it); saving the same edit again once it is back stores it.
    void editCommitNeverAnswered()
    {
        if (!TestDesk::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server");
        TestDesk desk(QStringLiteral("postgres"), true);
        const QDate day = QDate::currentDate().addDays(-2);
        const QString vid = idOf(day, 3);
        // The stored visit is two days old with counter 3, as in editOfAVisit.
        addVisit(desk, vid, day, QStringLiteral("Ravi Kumar"));
        RelayedDesk relayed;
        Database &direct = relayed.direct();
        CommitCutter &relay = relayed.relay();
        relay.downAfterCut = true;
        VisitorEntryDialog w;
        showActive(&w);
        pickInSearch(desk.oper(), QStringLiteral("Rav"));
        click(&w, "CmdEdit");
        // Messages from the search and Edit are cleared, so only the Save's message is counted.
        desk.oper().clear();
        erase(&w, "txtvremarks");
        type(&w, "txtvremarks", "Edited at the gate");
        click(&w, "CmdSave");
        QCOMPARE(relay.cuts.load(), 1);
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().startsWith(
                     "The connection to the database was lost while the visit was being stored as " + vid + ","),
                 qPrintable(desk.oper().lastText()));
        // The window stays in Edit with the change, so it can be saved again.
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Edit);
        relay.down = false;
        desk.oper().clear();
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        // Once the server is back, the repeated Save stores the new remarks.
        QCOMPARE(direct.query(QStringLiteral("select remarks from tblvisitormaster where vid = ?"), {vid}).text(0),
                 QStringLiteral("Edited at the gate"));
        verifyIdle(w);
    }

    // Whatever the clipboard holds is stored as pasted, within each box's length, and found again
    // by the look-ups.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        const QString earlier = QStringLiteral("V0503241");
        // The stored date matches the ID's day, month and year.
        addVisit(desk, earlier, QDate(2024, 3, 5), QStringLiteral("Ravi Kumar")); // a like pattern finds it too
        // Fit to 30 characters, the length of the department box, and trimmed, so the stored name
        // is what the box would hold.
        const QString department = hostile::fit(pasted, 30).trimmed();
        // The pasted name becomes a department with code ZZ9.
        desk.db().execute(QStringLiteral("insert into tbldepartment values ('ZZ9', ?, '', 'N')"), {department});
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        // Every table is snapshot before Save, so the end can check exactly which tables changed.
        const hostile::Tables before = hostile::tables(desk);
        // Each box is paired with the column that stores it.
        const char *const boxes[][2] = {{"txtemp", "EmployeeName"},        {"txtvname", "vname"},
                                        {"txtCompanyName", "CompanyName"}, {"txtvAddress", "vaddress"},
                                        {"txtvremarks", "remarks"},        {"txtMaterialDeclare", "MaterialDeclared"},
                                        {"txtAccessCardNo", "AccessCarNo"}};
        QMap<QString, QString> kept; // column: what the box kept of the paste
        for (const auto &box : boxes) {
            // paste returns what the box kept after its length cut, and that is compared with the
            // stored column later.
            kept[QString::fromLatin1(box[1])] = hostile::paste(child<QLineEdit>(&w, box[0]), pasted);
            QVERIFY2(hostile::whole(kept[QString::fromLatin1(box[1])]), box[0]);
        }
        // The department is found by its look-up and taken from it.
        hostile::paste(child<QLineEdit>(&w, "txtdept"), department);
        auto *departments = child<QListWidget>(&w, "lstdept");
        QVERIFY(departments->isVisible());
        // Exactly one entry: the pasted department and nothing matched by accident.
        QCOMPARE(departments->count(), 1);
        QCOMPARE(departments->item(0)->text(), department);
        // Return takes the department from the list.
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Return);
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        // The material box takes 150 characters, the table keeps 100: refused with a message first.
        if (kept[QStringLiteral("MaterialDeclared")].size() > 100) {
            // The longer material is refused with a message, focus on its box, and no table
            // changed.
            QCOMPARE(desk.oper().texts(), QStringList{"Material Declare Can Not Be Longer Than 100 Characters"});
            QCOMPARE(focusName(), QStringLiteral("txtMaterialDeclare"));
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList());
            // The paste is repeated fit to 100 characters, and the kept text is updated to match.
            kept[QStringLiteral("MaterialDeclared")] =
                hostile::paste(child<QLineEdit>(&w, "txtMaterialDeclare"), hostile::fit(pasted, 100));
            desk.oper().clear();
            desk.oper().queueAnswer(Answer::No);
            click(&w, "CmdSave");
        }
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        // Every row except the earlier visit is the new one.
        ResultSet v = desk.db().query(QStringLiteral("select * from tblvisitormaster where vid <> ?"), {earlier});
        QCOMPARE(v.recordCount(), 1);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            // Each column holds exactly what its box kept.
            QCOMPARE(v.text(it.key()), it.value());
        }
        // The department is stored by the code of the pasted name.
        QCOMPARE(v.text(QStringLiteral("Dept")), QStringLiteral("ZZ9"));
        // The visit, its photo, its pass row and its audit row, nothing else.
        QCOMPARE(hostile::changed(before, hostile::tables(desk)),
                 (QStringList{"tblaudit", "tblvisitormaster", "tblvisitphoto", "visitortemp"}));

        // The look-up of returning visitors finds the name again, as stored.
        click(&w, "CmdNew");
        auto *name = child<QLineEdit>(&w, "txtvname");
        name->setFocus();
        // The first five characters are inserted, as a partial paste would start the look-up.
        name->insert(hostile::fit(pasted, 5));
        auto *list = child<QListWidget>(&w, "lstvname");
        QVERIFY(list->isVisible());
        // One entry, the name as stored, and not the earlier visitor.
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), kept[QStringLiteral("vname")]);
    }

    // Pasted text with an apostrophe reaches the database as a value.
    void apostrophesArriveUnharmed()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        QTest::keyClicks(child<QLineEdit>(&w, "txtvremarks"), "'"); // typed: discarded
        erase(&w, "txtvname");
        // insert puts text in without key events, which is how the apostrophe gets in.
        child<QLineEdit>(&w, "txtvname")->insert(QStringLiteral("O'Neil"));
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        // The name is compared through a bound value, and remarks must still be Audit, without the
        // typed apostrophe.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vname = ? and remarks = 'Audit'"),
                            {QStringLiteral("O'Neil")}),
                 1);
    }
};

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestVisitor)
#include "tst_visitor.moc"
