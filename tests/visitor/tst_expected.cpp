/*
 * Checks the expected-visitor feature end to end: reading a CSV of announced visitors against the
 * employee and department masters, importing such files and keeping entries by hand in
 * ExpectedVisitsDialog, and checking an expected visitor in at VisitorEntryDialog by name or by
 * scanned code. Most tests run once per backend from TestDesk::addBackendRows and drive the
 * windows through the WindowDriver helpers. The desk's operator records every message shown and
 * answers questions from a queue filled beforehand, so each answer must be queued before the click
 * that asks. Helpers in the anonymous namespace write expected visits and other desks' visits
 * straight into the database, so a window meets them as if another desk had acted.
 */
#include "AppState.h"
#include "Database.h"
#include "ExpectedCsv.h"
#include "ExpectedVisits.h"
#include "ExpectedVisitsDialog.h"
#include "InsideNowDialog.h"
#include "MailSettings.h"
#include "MainWindow.h"
#include "TestDesk.h"
#include "VisitId.h"
#include "VisitorEntryDialog.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Answer = Operator::Answer;

namespace {
// Tests queue No as the answer to this question and expect it as the last text of every stored
// visit.
const QString kAskPrint = QStringLiteral("Do You Want To Take Print This ID...");

// Day/month/year with leading zeros, the form the windows' messages and these tests' CSV files
// use; 5 March 2026 gives 05/03/2026.
QString dmy(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// The current local date, read at each call; every day-relative fixture and expected message is
// built from it.
QDate today()
{
    return QDate::currentDate();
}

// Today's visitor Asha Rao, expected at midnight (so late whenever the test runs), meeting Rahul Verma.
ExpectedVisit ashaRao(const QDate &day = today())
{
    // Every field is set, so the entry window's fill-in and the grids can be checked cell by cell
    // against these values.
    ExpectedVisit v;
    v.date = day;
    v.time = QStringLiteral("00:00");
    v.name = QStringLiteral("Asha Rao");
    v.company = QStringLiteral("Globex");
    v.mobile = QStringLiteral("9822222222");
    v.employee = QStringLiteral("Rahul Verma");
    v.department = QStringLiteral("Accounts");
    v.purpose = QStringLiteral("Personal");
    v.note = QStringLiteral("Parking at gate 2");
    return v;
}

// v is a copy handed to add, and its code is read back afterwards, so the returned code is
// whatever add left in that copy.
QString addExpected(TestDesk &desk, ExpectedVisit v)
{
    ExpectedQueries(desk.db()).add(v);
    return v.code;
}

// The visit ID an expected visit is linked to once its visitor arrives; tests compare it with the
// ID actually stored.
QString linkOf(TestDesk &desk, const QString &code)
{
    return desk.db()
        .query(QStringLiteral("select vid from tblExpectedVisit where ExpCode = ?"), {code})
        .text(QStringLiteral("vid"));
}

// A visit another desk stored today, still inside.
void addOtherDesksVisit(TestDesk &desk, const QString &vid, const QString &name, const QString &phone)
{
    // Checked in at 00:05 today with no out time given, which leads to the later "Already inside
    // since 00:05" question; the phone lets a test put the same mobile inside already.
    addVisit(desk.db(), {.vid = vid,
                         .day = today(),
                         .name = name,
                         .in = QDateTime(today(), QTime(0, 5)),
                         .dept = "ACC",
                         .phone = phone,
                         .employeeName = "Rahul Verma"});
}

QString writeFile(TestDesk &desk, const QString &name, const QByteArray &bytes)
{
    // Written into the desk's home folder; the full path is returned so it can be queued as the
    // operator's file choice.
    const QString path = QDir(desk.home()).filePath(name);
    QFile file(path);
    // A failed open or a short write stops the whole run, since every later check would read the
    // wrong file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Reads every column of one row through the model's display data, so the list holds the cells as
// the operator sees them, empty strings included.
QStringList gridRow(QTableView *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        cells << grid->model()->index(row, c).data().toString();
    return cells;
}

// What a good row of an import became, as one text.
QString describe(const ExpectedVisit &v)
{
    // Field order matches the strings in csvRows_data; an empty company or mobile leaves an empty
    // part, so Omar Ali reads "Omar Ali|||Karan Shah|...", and the date is always ISO whatever
    // form the file used.
    return QStringList{v.name, v.company, v.mobile, v.employee, v.department, v.purpose, v.date.toString(Qt::ISODate),
                       v.time, v.note}
        .join(QLatin1Char('|'));
}
} // namespace

// Each slot is one scenario; a slot with a _data partner runs once per data row, and for most
// slots that row is only the backend name from TestDesk.
class TestExpected : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows of a file as the import reads them, checked against a small master: which are good
    // (whole), which are bad (by line and every reason), or why the whole file is refused.
    void csvRows_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("good");
        QTest::addColumn<QStringList>("bad");
        // The refusal text stays empty for files the import accepts; when it is set, good and bad
        // are expected empty.
        QTest::addColumn<QString>("refused");

        // Headers match in any case and order; "accounts" and "personal" come back spelt as in the
        // master and the purpose list, Omar Ali's empty department is taken from Karan Shah's
        // master entry, his empty purpose becomes Official and 9:05 gains a leading zero.
        QTest::newRow("columns in any order, capitals or not")
            << QByteArray("date,NAME,Employee,Department,Time,Company,Mobile,Purpose,Note\r\n"
                          "14/12/2026,Asha Rao,Rahul Verma,accounts,10:30,Acme,9811111111,personal,Bring ID\r\n"
                          "2026-12-14,Omar Ali,Karan Shah,,9:05,,,,\r\n")
            << QStringList{"Asha Rao|Acme|9811111111|Rahul Verma|Accounts|Personal|2026-12-14|10:30|Bring ID",
                           "Omar Ali|||Karan Shah|Production|Official|2026-12-14|09:05|"}
            << QStringList{} << QString();
        QTest::newRow("bad rows by line, good rows kept")
            << QByteArray("Name,Employee,Date,Time,Note,Purpose,Department\n"
                          "Asha Rao,Rahul Verma,14/12/2026,,\"two\nlines\",,\n"
                          ",Rahul Verma,14/12/2026,,,,\n"
                          "Ravi,Nobody Known,14/12/2026,,,,\n"
                          "Sita,Rahul Verma,31/02/2026,25:00,,,\n"
                          "Tom,Rahul Verma,14/12/2026\n"
                          "Asha Rao,Rahul Verma,14/12/2026,,,,\n"
                          "Stored Guest,Rahul Verma,15/12/2026,,,,\n"
                          "Abcdefghijklmnopqrstuvwxyz,Rahul Verma,14/12/2026,,,,\n"
                          "Dev,Dual Person,14/12/2026,,,,\n"
                          "Lal,Rahul Verma,14/12/2026,,,Visit,Marketing\n"
                          "Meera Guest,Meera Iyer,14/12/2026,,,,\n")
            << QStringList{"Asha Rao|||Rahul Verma|Accounts|Official|2026-12-14||two\nlines",
                           "Meera Guest|||Meera Iyer|Human Resources|Official|2026-12-14||"}
            << QStringList{"4: the name is missing",
                           "5: the employee \"Nobody Known\" is not in the employee master: name the department",
                           "6: the date \"31/02/2026\" is not a date (day/month/year or year-month-day); the time "
                           "\"25:00\" is not a time of day (hours:minutes)",
                           "7: it has 3 fields where the header has 7",
                           "8: Asha Rao is already expected on 14/12/2026",
                           "9: Stored Guest is already expected on 15/12/2026",
                           "10: the name is longer than 25 characters",
                           "11: the employee \"Dual Person\" works in more than one department: name the department",
                           "12: the purpose \"Visit\" is not one of Official, Personal, Others; the department "
                           "\"Marketing\" is not in the department master"}
            << QString();
        // Unknown header names refuse the whole file; they are listed in the order they appear,
        // then the full list of known columns.
        QTest::newRow("unknown columns")
            << QByteArray("Name,Employee,Date,Phone,Email\nA,Rahul Verma,14/12/2026,1,x@y\n") << QStringList{}
            << QStringList{}
            << QStringLiteral("The header names columns that are not known: \"Phone\", \"Email\". The columns are "
                              "Name, Company, Mobile, Employee, Department, Purpose, Date, Time, Note.");
        // Only the absent required columns are named, here Employee and Date.
        QTest::newRow("missing columns") << QByteArray("Name,Company\nA,B\n") << QStringList{} << QStringList{}
                                         << QStringLiteral("The header lacks the columns Employee, Date.");
        // Header names are compared without regard to case, so "name" repeats "Name".
        QTest::newRow("a column twice") << QByteArray("Name,Employee,Date,name\n") << QStringList{} << QStringList{}
                                        << QStringLiteral("The header names the column Name twice.");
        // An empty file has no header to read, so it is refused with the list of columns a header
        // should name.
        QTest::newRow("empty file")
            << QByteArray() << QStringList{} << QStringList{}
            << QStringLiteral("The file is empty: its first row must name the columns (Name, Company, Mobile, "
                              "Employee, Department, Purpose, Date, Time, Note).");
        // The quote opened in the first data row runs to the end of the file, so the file is
        // refused and the line where the quote opened is named.
        QTest::newRow("quote never closed")
            << QByteArray("Name,Employee,Date\nA,\"Rahul Verma,14/12/2026\nB,Rahul Verma,14/12/2026\n") << QStringList{}
            << QStringList{} << QStringLiteral("Line 2 opens a quoted field that is never closed.");
        // The expected row spells the decoded text with escapes; the leading mark must not become
        // part of the first column's name, or the header would not match.
        QTest::newRow("UTF-8 with its mark")
            << QByteArray("\xEF\xBB\xBFName,Employee,Date,Note\r\nZo\xC3\xAB \xC3\x9Cnal,Rahul Verma,14/12/2026,"
                          "\xE2\x82\xAC 50\r\n")
            << QStringList{QStringLiteral("Zo\u00EB \u00DCnal|||Rahul Verma|Accounts|Official|2026-12-14||\u20AC 50")}
            << QStringList{} << QString();
        // The same accented text in single-byte form, with semicolons between fields and dots in
        // the date; the expected row gives what each byte must become.
        QTest::newRow("Windows-1252, semicolons")
            << QByteArray("Name;Employee;Date;Note\r\nZo\xEB D\xFCrr;Rahul Verma;14.12.2026;\x80 50 \x96 paid\r\n")
            << QStringList{QStringLiteral(
                   "Zo\u00EB D\u00FCrr|||Rahul Verma|Accounts|Official|2026-12-14||\u20AC 50 \u2013 paid")}
            << QStringList{} << QString();
        // Inside quotes a semicolon stays in the field, a doubled quote becomes one quote and a CR
        // LF break becomes a single LF; the comma in "Mehta, R." stays text because the separator
        // here is the semicolon.
        QTest::newRow("quoted separators, quotes and line breaks")
            << QByteArray("Name;Company;Employee;Date;Note\n"
                          "Mehta, R.;\"Acme; Sons\";Rahul Verma;14/12/2026;\"He said \"\"hi\"\"\r\nat the gate\"\n")
            << QStringList{"Mehta, R.|Acme; Sons||Rahul Verma|Accounts|Official|2026-12-14||He said \"hi\"\nat the gate"}
            << QStringList{} << QString();
        // Header cells with no name and rows of separators or of nothing at all are ignored rather
        // than reported; 14-12-2026 is also read as a date.
        QTest::newRow("untitled columns and empty rows a spreadsheet adds")
            << QByteArray("Name,Employee,Date,,\nA B,Rahul Verma,14-12-2026,,\n,,,,\n\n")
            << QStringList{"A B|||Rahul Verma|Accounts|Official|2026-12-14||"} << QStringList{} << QString();
    }
    void csvRows()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, good);
        QFETCH(QStringList, bad);
        QFETCH(QString, refused);
        // Department keys are lower case with the master's spelling as value, so the import can
        // match any capitals and return that spelling.
        ExpectedCsv::Masters masters;
        for (const char *d : {"Accounts", "Production", "Human Resources"})
            masters.departments.insert(QString::fromLatin1(d).toLower(), QString::fromLatin1(d));
        masters.employees.insert(QStringLiteral("rahul verma"), QStringLiteral("Accounts"));
        masters.employees.insert(QStringLiteral("karan shah"), QStringLiteral("Production"));
        masters.employees.insert(QStringLiteral("meera iyer"), QStringLiteral("Human Resources"));
        // Dual person is inserted under two departments, which is what makes a row naming only
        // that employee ask for the department.
        masters.employees.insert(QStringLiteral("dual person"), QStringLiteral("Accounts"));
        masters.employees.insert(QStringLiteral("dual person"), QStringLiteral("Production"));
        // keysOn gives the keys already stored for a day; only 15/12/2026 has one, for "stored
        // guest", so the Stored Guest row on that day is a duplicate while rows on 14/12/2026 are
        // checked against the file alone.
        masters.keysOn = [](const QDate &day) {
            return day == QDate(2026, 12, 15) ? QStringList{ExpectedQueries::keyOf(QStringLiteral("stored guest"), {})}
                                              : QStringList{};
        };
        // read only parses and checks against the masters; nothing reaches a database, so its
        // three results are compared directly.
        const ExpectedCsv::Reading reading = ExpectedCsv::read(file, masters);
        QCOMPARE(reading.refused, refused);
        QStringList goodRows;
        for (const ExpectedVisit &v : reading.good)
            goodRows << describe(v);
        QCOMPARE(goodRows, good);
        QStringList badRows;
        // Bad rows become "<line>: <reason>" to compare with the data strings, order included.
        for (const ExpectedCsv::BadRow &b : reading.bad)
            badRows << QString::number(b.line) + QStringLiteral(": ") + b.reason;
        QCOMPARE(badRows, bad);
    }

    // The window imports the good rows once the operator agrees, all of them or none; a second import
    // of the same file leaves out who is already expected.
    void importFromTheWindow_data() { TestDesk::addBackendRows(); }
    void importFromTheWindow()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // The file's rows are dated tomorrow so they stay apart from today's list; the nameless
        // row is the one the window reports.
        const QDate tomorrow = today().addDays(1);
        const QString path = writeFile(desk, QStringLiteral("guests.csv"),
                                       QStringLiteral("Name,Employee,Date,Time\n"
                                                      "Asha Rao,Rahul Verma,%1,10:30\n"
                                                      ",Rahul Verma,%1,\n"
                                                      "O'Neil,Karan Shah,%1,11:00\n")
                                           .arg(dmy(tomorrow))
                                           .toUtf8());
        // The window names the file with native separators, so the expected messages use this
        // form.
        const QString shown = QDir::toNativeSeparators(path);
        ExpectedVisitsDialog w;
        showActive(&w);
        const QString ask = QStringLiteral("2 of 3 rows can be imported; these cannot:\nLine 3: the name is "
                                           "missing\nImport the 2 rows?");
        desk.oper().queueFile(path);
        // Answering No must leave the table empty: the import goes in whole or not at all.
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdImport");
        QCOMPARE(desk.oper().texts(), QStringList{ask});
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit")), 0);

        desk.oper().clear();
        desk.oper().queueFile(path);
        // With Yes, both good rows go in and a summary naming the file follows the question.
        desk.oper().queueAnswer(Answer::Yes);
        click(&w, "CmdImport");
        QCOMPARE(desk.oper().texts(),
                 (QStringList{ask, QStringLiteral("2 expected visitors imported from %1.").arg(shown)}));
        // The list moves to the file's day.
        QCOMPARE(child<QDateEdit>(&w, "dtpExpected")->date(), tomorrow);
        auto *grid = child<QTableView>(&w, "grdExpected");
        QCOMPARE(column(grid, ExpectedVisitsDialog::Name), (QStringList{"Asha Rao", "O'Neil"}));
        QCOMPARE(column(grid, ExpectedVisitsDialog::Department), (QStringList{"Accounts", "Production"}));
        // Imported rows carry no visit link yet, which the null vid shows.
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit where ExpectedDate = ? and vid is null"),
                            {tomorrow}),
                 2);

        desk.oper().clear();
        desk.oper().queueFile(path);
        // No answer is queued: with no usable row the window asks nothing and only reports each
        // line, the two rows imported before now being duplicates.
        click(&w, "CmdImport");
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("Nothing was imported from %1: no row can be used.\n"
                                                                 "Line 2: Asha Rao is already expected on %2\n"
                                                                 "Line 3: the name is missing\n"
                                                                 "Line 4: O'Neil is already expected on %2")
                                                      .arg(shown, dmy(tomorrow))});
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit")), 2);

        // A file the window refuses whole.
        desk.oper().clear();
        // A header with no known column refuses the file before any question, and the message
        // names the file first.
        desk.oper().queueFile(writeFile(desk, QStringLiteral("wrong.csv"), "Visitor,Host\nA,B\n"));
        click(&w, "CmdImport");
        QCOMPARE(desk.oper().lastText(),
                 QStringLiteral("Nothing was imported from %1.\nThe header names columns that are not known: "
                                "\"Visitor\", \"Host\". The columns are Name, Company, Mobile, Employee, Department, "
                                "Purpose, Date, Time, Note.")
                     .arg(QDir::toNativeSeparators(QDir(desk.home()).filePath(QStringLiteral("wrong.csv")))));
    }

    // A day's file of thousands of visitors goes in as one transaction, each with a code of its own.
    void importOfFiveThousandRows_data() { TestDesk::addBackendRows(); }
    void importOfFiveThousandRows()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Company and note are quoted because they contain the separators, so every one of the
        // 5000 rows exercises the quoting.
        QByteArray file = "Name;Mobile;Employee;Date;Time;Company;Note\r\n";
        const QByteArray day = dmy(today().addDays(1)).toLatin1();
        // For row i the mobile is 98 followed by 10000000+i and the time is (8 + i%10):(10 +
        // i%50), so hours stay within 8 to 17 and minutes within 10 to 59 and every time is valid;
        // the note ends in i%4.
        for (int i = 1; i <= 5000; ++i)
            file += "Guest " + QByteArray::number(i) + ";98" + QByteArray::number(10000000 + i) + ";Rahul Verma;" + day
                    + ";" + QByteArray::number(8 + i % 10) + ":" + QByteArray::number(10 + i % 50)
                    + ";\"Acme; Sons\";\"Badge, gate " + QByteArray::number(i % 4) + "\"\r\n";
        const QString path = writeFile(desk, QStringLiteral("big.csv"), file);
        ExpectedVisitsDialog w;
        w.show();
        desk.oper().queueFile(path);
        click(&w, "CmdImport");
        QCOMPARE(desk.oper().texts(),
                 QStringList{
                     QStringLiteral("5000 expected visitors imported from %1.").arg(QDir::toNativeSeparators(path))});
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit")), 5000);
        // A repeated code would show here as fewer than 5000 distinct values while the row count
        // stayed 5000.
        QCOMPARE(
            desk.db().query(QStringLiteral("select count(distinct ExpCode) from tblExpectedVisit")).value(0).toInt(),
            5000);
        // Row 4999 traced: 98 and 10004999 give 9810004999, the hour is 8+9 = 17, the minute 10+49
        // = 59, and the note ends in 4999%4 = 3.
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit where VisitorName = ? and Mobile = ? and "
                                           "CompanyName = ? and Note = ? and ExpectedTime = ?"),
                            {QStringLiteral("Guest 4999"), QStringLiteral("9810004999"), QStringLiteral("Acme; Sons"),
                             QStringLiteral("Badge, gate 3"), QStringLiteral("17:59")}),
                 1);
        // The list shows the imported day's rows, since the window moves to the file's date after
        // importing.
        QCOMPARE(child<QTableView>(&w, "grdExpected")->model()->rowCount(), 5000);
    }

    // New, Edit and Delete as the operator does them, with the refusals on the way.
    void keptByHand_data() { TestDesk::addBackendRows(); }
    void keptByHand()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        ExpectedVisitsDialog w;
        showActive(&w);
        // Until New or Edit, the entry fields and Save stay disabled.
        QVERIFY(!child<QLineEdit>(&w, "txtExpName")->isEnabled());
        QVERIFY(!child<QPushButton>(&w, "CmdSave")->isEnabled());

        click(&w, "CmdNew");
        QCOMPARE(focusName(), QStringLiteral("txtExpName"));
        // Save with an empty name is refused with one message and focus returns to the name field.
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"Enter the visitor's name."});
        QCOMPARE(focusName(), QStringLiteral("txtExpName"));
        type(&w, "txtExpName", "Priya Nair");
        type(&w, "txtExpCompany", "Globex");
        type(&w, "txtExpMobile", "+91 9833333333");
        type(&w, "txtExpDepartment", "Marketing");
        type(&w, "txtExpEmployee", "Rahul Verma");
        click(&w, "CmdSave");
        // A department not in the master is refused even beside a known employee, and focus goes
        // to the department field.
        QCOMPARE(desk.oper().lastText(), QStringLiteral("The department Marketing is not in the department master."));
        QCOMPARE(focusName(), QStringLiteral("txtExpDepartment"));

        // The employee comes from the master, with the department.
        erase(&w, "txtExpDepartment");
        erase(&w, "txtExpEmployee");
        // Three letters open the employee list with its single match, shown as the name, a dash
        // and the department.
        type(&w, "txtExpEmployee", "Rah");
        auto *employees = child<QListWidget>(&w, "lstExpEmployee");
        QVERIFY(employees->isVisible());
        QCOMPARE(employees->count(), 1);
        QCOMPARE(employees->item(0)->text(), QStringLiteral("Rahul Verma \u2013 Accounts"));
        // Clicking the item fills both the employee and the department from the master, replacing
        // the erased fields.
        QTest::mouseClick(employees->viewport(), Qt::LeftButton, {},
                          employees->visualItemRect(employees->item(0)).center());
        QCOMPARE(text(&w, "txtExpEmployee"), QStringLiteral("Rahul Verma"));
        QCOMPARE(text(&w, "txtExpDepartment"), QStringLiteral("Accounts"));
        typeTime(&w, "txtExpTime", "1045");
        // Index 1 of the purpose list is Personal, as the grid and the stored row then show.
        child<QComboBox>(&w, "cboExpPurpose")->setCurrentIndex(1);
        type(&w, "txtExpNote", "Parking");
        desk.oper().clear();
        click(&w, "CmdSave");
        // A good save shows no message at all and returns the window to Idle.
        QCOMPARE(desk.oper().texts(), QStringList{});
        QCOMPARE(w.Mode, ExpectedVisitsDialog::WindowMode::Idle);
        auto *grid = child<QTableView>(&w, "grdExpected");
        QCOMPARE(grid->model()->rowCount(), 1);
        const QString code = grid->model()->index(0, ExpectedVisitsDialog::Code).data().toString();
        // The generated code must pass looksLikeCode; the grid's last cell is still empty for this
        // new entry.
        QVERIFY2(ExpectedQueries::looksLikeCode(code), qPrintable(code));
        QCOMPARE(gridRow(grid, 0), (QStringList{"10:45", "Priya Nair", "Globex", "+91 9833333333", "Rahul Verma",
                                                "Accounts", "Personal", "Parking", code, ""}));
        std::optional<ExpectedVisit> stored = ExpectedQueries(desk.db()).byCode(code);
        QVERIFY(stored);
        QCOMPARE(describe(*stored), "Priya Nair|Globex|+91 9833333333|Rahul Verma|Accounts|Personal|"
                                        + today().toString(Qt::ISODate) + "|10:45|Parking");

        // Announced twice for a day: refused.
        click(&w, "CmdNew");
        // The same name in small letters on the same day is refused as already expected.
        type(&w, "txtExpName", "priya nair");
        type(&w, "txtExpMobile", "+91 9833333333");
        type(&w, "txtExpEmployee", "Rahul Verma");
        type(&w, "txtExpDepartment", "Accounts");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"priya nair is already expected on " + dmy(today()) + "."});
        // Cancel drops the refused entry, so the grid keeps its single row for the edits below.
        click(&w, "CmdCancel");
        desk.oper().clear();

        clickRow(grid, 0);
        click(&w, "CmdEdit");
        erase(&w, "txtExpNote");
        type(&w, "txtExpNote", "Gate 2");
        // Spaces over the whole time clear it; the stored time then reads as an empty string.
        typeTime(&w, "txtExpTime", "    ");
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{});
        stored = ExpectedQueries(desk.db()).byCode(code);
        QCOMPARE(stored->note, QStringLiteral("Gate 2"));
        QCOMPARE(stored->time, QString());

        // The delete question names the visitor and the day; No leaves the row, Yes removes it
        // from both the table and the grid.
        const QString ask = QStringLiteral("Delete the expected visit of Priya Nair on %1?").arg(dmy(today()));
        clickRow(grid, 0);
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdDelete");
        QCOMPARE(desk.oper().texts(), QStringList{ask});
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit")), 1);
        clickRow(grid, 0);
        desk.oper().queueAnswer(Answer::Yes);
        click(&w, "CmdDelete");
        QCOMPARE(desk.count(QStringLiteral("select * from tblExpectedVisit")), 0);
        QCOMPARE(grid->model()->rowCount(), 0);

        // Nothing selected: the window says so.
        desk.oper().clear();
        // With the last row deleted nothing is selected, so Edit only explains.
        click(&w, "CmdEdit");
        QCOMPARE(desk.oper().texts(), QStringList{"Select the expected visitor first."});
    }

    // Typing the name offers today's expected visitor first; one choice fills the visit, and Save
    // links it to the ID actually stored. Inside Now and the main window stop counting the visitor.
    void arrivalInOneChoice_data() { TestDesk::addBackendRows(); }
    void arrivalInOneChoice()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Only today's entry should be offered: tomorrow's copy with the same name checks the day
        // filter, and Asha Kapoor's finished visit is offered as an earlier visitor.
        const QString code = addExpected(desk, ashaRao());
        addExpected(desk, ashaRao(today().addDays(1))); // tomorrow's is not offered
        const QDate earlier = today().addDays(-3);
        addVisit(desk.db(), {.vid = VisitId(earlier, 1).text(),
                             .day = earlier,
                             .name = "Asha Kapoor",
                             .in = QDateTime(earlier, QTime(9, 0)),
                             .out = QDateTime(earlier, QTime(10, 0)),
                             .dept = "ACC",
                             .phone = "9800000009"});

        InsideNowDialog inside;
        auto *tabs = child<QTabBar>(&inside, "tabGroups");
        // The tab title carries the count, the ampersand marking its keyboard letter; midnight is
        // always past, so the row reads Late.
        QCOMPARE(tabs->tabText(InsideNowDialog::ExpectedTab), QStringLiteral("E&xpected (1)"));
        QCOMPARE(inside.counts().expected, 1);
        tabs->setCurrentIndex(InsideNowDialog::ExpectedTab);
        auto *expectedGrid = child<QTableView>(&inside, "grdExpectedToday");
        QVERIFY(!expectedGrid->isHidden());
        QVERIFY(child<QTableView>(&inside, "grdInside")->isHidden());
        QCOMPARE(gridRow(expectedGrid, 0), (QStringList{"00:00", "Asha Rao", "Globex", "9822222222", "Rahul Verma",
                                                        "Accounts", "Personal", "Late"}));
        // Check Out stays disabled while the expected tab is shown.
        QVERIFY(!child<QPushButton>(&inside, "CmdCheckOut")->isEnabled());

        MainWindow main;
        appState().LoginUser = QStringLiteral("Admin");
        appState().LoginType = QStringLiteral("Server");
        appState().LoginOk = QStringLiteral("Y");
        QVERIFY(main.load());
        auto *figure = child<QLabel>(&main, "lblExpectedCount");
        // The main window's figure shows the same count, and its accessible name identifies it.
        QCOMPARE(figure->text(), QStringLiteral("1"));
        QCOMPARE(figure->accessibleName(), QStringLiteral("Expected"));

        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        // Another desk stores a visit under the ID this window shows.
        const QString shownId = text(&w, "txtvid");
        addOtherDesksVisit(desk, shownId, QStringLiteral("Someone Else"), QStringLiteral("9800000001"));
        type(&w, "txtvname", "asha");
        auto *names = child<QListWidget>(&w, "lstvname");
        QVERIFY(names->isVisible());
        // The expected visitor comes first, with the expected time and host, ahead of the earlier
        // visitor.
        QCOMPARE(names->count(), 2);
        QCOMPARE(names->item(0)->text(), QStringLiteral("Asha Rao \u2013 Expected 00:00 \u2013 meets Rahul Verma"));
        QCOMPARE(names->item(1)->text(), QStringLiteral("Asha Kapoor"));
        // Down moves focus into the list, and Return picks the first item and closes the list.
        QTest::keyClick(child<QLineEdit>(&w, "txtvname"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), names);
        QTest::keyClick(names, Qt::Key_Return);
        QVERIFY(!names->isVisible());
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Asha Rao"));
        QCOMPARE(text(&w, "txtCompanyName"), QStringLiteral("Globex"));
        QCOMPARE(text(&w, "txtvphone"), QStringLiteral("9822222222"));
        QCOMPARE(text(&w, "txtemp"), QStringLiteral("Rahul Verma"));
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Accounts"));
        QCOMPARE(child<QComboBox>(&w, "cbovpurpose")->currentText(), QStringLiteral("Personal"));
        // The link label shows the code the save will link; focus then goes to the address, which
        // the expected visit does not fill.
        QCOMPARE(child<QLabel>(&w, "lblExpectedLink")->text(),
                 QStringLiteral("Expected visitor %1: meets Rahul Verma, 00:00").arg(code));
        QCOMPARE(focusName(), QStringLiteral("txtvAddress"));

        // The host is mailed about an expected visitor's arrival as about any visit.
        MailSettings mail;
        // A mail server and the host's address make the save put a mail for the host into
        // tblMailOutbox.
        mail.server = QStringLiteral("127.0.0.1");
        mail.sender = QStringLiteral("desk@example.com");
        mail.store(desk.db());
        desk.db().execute(QStringLiteral("update tblemployee set E_mail = ? where EmpName = ?"),
                          {QStringLiteral("rahul@example.com"), QStringLiteral("Rahul Verma")});

        type(&w, "txtvAddress", "Pune");
        click(&w, "cmdCapture");
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        // With the shown ID taken, the visit is saved under the next counter of the same day: a
        // shown counter of 1 gives a stored counter of 2.
        const QString stored = VisitId(today(), VisitId::parse(shownId)->counter() + 1).text();
        QCOMPARE(desk.count(QStringLiteral("select * from tblMailOutbox where vid = ? and Recipient = ?"),
                            {stored, QStringLiteral("rahul@example.com")}),
                 1);
        QCOMPARE(desk.oper().texts(),
                 (QStringList{"This ID was taken by another desk; the visit is saved as " + stored + ".", kAskPrint}));
        QCOMPARE(desk.db()
                     .query(QStringLiteral("select vname from tblvisitormaster where vid = ?"), {stored})
                     .text(QStringLiteral("vname")),
                 QStringLiteral("Asha Rao"));
        // The link follows the ID actually stored, not the one shown, and the link label is hidden
        // after the save.
        QCOMPARE(linkOf(desk, code), stored);
        QVERIFY(child<QLabel>(&w, "lblExpectedLink")->isHidden());

        // Inside Now and the main window, both still open, update without being reopened.
        QCOMPARE(tabs->tabText(InsideNowDialog::ExpectedTab), QStringLiteral("E&xpected (0)"));
        QCOMPARE(expectedGrid->model()->rowCount(), 0);
        QCOMPARE(figure->text(), QStringLiteral("0"));

        // Arrived, the expected visit is kept as it was.
        ExpectedVisitsDialog list;
        showActive(&list);
        auto *grid = child<QTableView>(&list, "grdExpected");
        // The Arrived column holds the stored visit ID.
        QCOMPARE(column(grid, ExpectedVisitsDialog::Arrived), QStringList{stored});
        clickRow(grid, 0);
        desk.oper().clear();
        click(&list, "CmdEdit");
        QCOMPARE(desk.oper().texts(),
                 QStringList{"Asha Rao has arrived (visit " + stored + "): the expected visit is kept as it was."});
        // And no longer offered at the entry: only the visit stored is.
        showActive(&w);
        click(&w, "CmdNew");
        // Now that she has arrived, only her stored visit is offered, with no expected entry.
        type(&w, "txtvname", "Asha R");
        QStringList offered;
        for (int i = 0; i < names->count(); ++i)
            offered << names->item(i)->text();
        QCOMPARE(offered, QStringList{"Asha Rao"});
    }

    // Two desks check one expected visitor in: the second finds the link taken, stores nothing, and
    // can store the visit on its own.
    void secondDeskFindsTheArrivalTaken_data() { TestDesk::addBackendRows(); }
    void secondDeskFindsTheArrivalTaken()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // One expected visit; the entry window picks it by a click and then a double click on the
        // first list item.
        const QString code = addExpected(desk, ashaRao());
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtvname", "Asha");
        auto *names = child<QListWidget>(&w, "lstvname");
        const QPoint first = names->visualItemRect(names->item(0)).center();
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(text(&w, "txtemp"), QStringLiteral("Rahul Verma"));
        click(&w, "cmdCapture");

        // Another desk's visit under counter 40 is stored and linked directly, as if that desk had
        // saved first.
        const QString otherVid = VisitId(today(), 40).text();
        addOtherDesksVisit(desk, otherVid, QStringLiteral("Asha Rao"), QStringLiteral("9822222222"));
        ExpectedQueries(desk.db()).linkArrival(code, otherVid);

        // The same mobile number is inside already: the desk asks first, as for any visitor.
        desk.oper().queueAnswer(Answer::Yes);
        // The same mobile is inside, so Yes is queued for that question; the save then finds the
        // link taken and stores nothing: two texts, one table row, the link kept, the window still
        // in New.
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts().size(), 2);
        QCOMPARE(desk.oper().texts().last(),
                 "Asha Rao was checked in by another desk as " + otherVid
                     + "; nothing was stored. Save again to record this visit on its own, or Cancel.");
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
        QCOMPARE(linkOf(desk, code), otherVid);
        QVERIFY(child<QLabel>(&w, "lblExpectedLink")->isHidden());
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);

        // Saved again, it is an ordinary visit: the desk asks about the one already inside.
        desk.oper().clear();
        // Now an ordinary visit: Yes to the already-inside question, No to the print question, and
        // the link still points at the other desk's visit.
        desk.oper().queueAnswer(Answer::Yes);
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts().size(), 2);
        QVERIFY2(desk.oper().texts().first().startsWith(QLatin1String("Already inside since 00:05")),
                 qPrintable(desk.oper().texts().first()));
        QCOMPARE(desk.oper().texts().last(), kAskPrint);
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 2);
        QCOMPARE(linkOf(desk, code), otherVid);

        // An expected visit deleted while it was on screen is not stored against either.
        ExpectedVisit later = ashaRao();
        later.name = QStringLiteral("Asha Later");
        later.mobile = QStringLiteral("9877777777");
        // A second expected visitor with its own mobile, so no already-inside question is asked
        // for it.
        const QString laterCode = addExpected(desk, later);
        desk.oper().clear();
        click(&w, "CmdNew");
        type(&w, "txtvname", "Asha L");
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
        QTest::mouseDClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(0)).center());
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Asha Later"));
        click(&w, "cmdCapture");
        // Removed after the window filled from it, so the save must find it gone and store
        // nothing.
        QCOMPARE(ExpectedQueries(desk.db()).remove(laterCode), ExpectedQueries::Change::Done);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{"The expected visit of Asha Later was deleted meanwhile; nothing was "
                                                  "stored. Save again to record this visit on its own, or Cancel."});
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 2);
    }

    // A scanned invitation: the reader types the code and Enter where the focus is after New.
    void scannedInvitation_data()
    {
        // The backend column comes first; each scenario below is added once for every backend.
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("scan");  // "code" for the expected visit's own
        QTest::addColumn<int>("dayOffset"); // of the expected visit
        QTest::addColumn<bool>("arrivedBefore");
        QTest::addColumn<int>("answer");      // to a question, when one is asked: 1 Yes, 0 No, -1 none
        QTest::addColumn<QString>("message"); // {code}: the expected visit's, {day}: its date
        QTest::addColumn<bool>("filled");
        for (const QString &b : TestDesk::backends()) {
            // "lower" types the code in small letters, which must be accepted like the code
            // itself.
            TestDesk::newBackendRow(b, "today's code") << "code" << 0 << false << -1 << QString() << true;
            TestDesk::newBackendRow(b, "in small letters") << "lower" << 0 << false << -1 << QString() << true;
            TestDesk::newBackendRow(b, "unknown code")
                << "EV22222222" << 0 << false << -1 << "No expected visit has the code EV22222222." << false;
            // The arrival link the test sets names V9999999, which the message must repeat.
            TestDesk::newBackendRow(b, "already arrived")
                << "code" << 0 << true << -1 << "Asha Rao (code {code}) has already arrived: visit V9999999." << false;
            // A code for tomorrow asks before filling; Yes fills the form, No leaves it empty.
            TestDesk::newBackendRow(b, "another day, let in")
                << "code" << 1 << false << 1
                << "Asha Rao is expected on {day}, not today. Check the visitor in all the same?" << true;
            TestDesk::newBackendRow(b, "another day, not let in")
                << "code" << 1 << false << 0
                << "Asha Rao is expected on {day}, not today. Check the visitor in all the same?" << false;
        }
    }
    void scannedInvitation()
    {
        QFETCH(QString, backend);
        QFETCH(QString, scan);
        QFETCH(int, dayOffset);
        QFETCH(bool, arrivedBefore);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, filled);
        TestDesk desk(backend, true);
        const QDate day = today().addDays(dayOffset);
        const QString code = addExpected(desk, ashaRao(day));
        // The code is linked before the scan, so the window meets it as already arrived.
        if (arrivedBefore)
            ExpectedQueries(desk.db()).linkArrival(code, QStringLiteral("V9999999"));
        // The typed text is the real code, the code in small letters, or the fixed unknown code
        // from the data row.
        const QString typed = scan == QLatin1String("code")    ? code
                              : scan == QLatin1String("lower") ? code.toLower()
                                                               : scan;
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        // After New the focus is in the department field, and the scan is typed wherever focus is.
        QCOMPARE(focusName(), QStringLiteral("txtdept"));
        // An answer is queued only for rows that expect a question; -1 queues none.
        if (answer >= 0)
            desk.oper().queueAnswer(answer ? Answer::Yes : Answer::No);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The placeholders become this run's code and the expected day in day/month/year.
        message.replace(QLatin1String("{code}"), code).replace(QLatin1String("{day}"), dmy(day));
        QCOMPARE(desk.oper().texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        // A refused scan leaves the department and name empty and focus where the scanner typed,
        // ready for the next scan.
        if (!filled) {
            QCOMPARE(text(&w, "txtdept"), QString());
            QCOMPARE(text(&w, "txtvname"), QString());
            QCOMPARE(focusName(), QStringLiteral("txtdept"));
            return;
        }
        QCOMPARE(text(&w, "txtdept"), QStringLiteral("Accounts"));
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Asha Rao"));
        QCOMPARE(text(&w, "txtemp"), QStringLiteral("Rahul Verma"));
        QCOMPARE(text(&w, "txtvphone"), QStringLiteral("9822222222"));
        type(&w, "txtvAddress", "Pune");
        click(&w, "cmdCapture");
        desk.oper().clear();
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{kAskPrint});
        // No other visit exists, so the visit gets the day's first ID and the expected visit links
        // to it.
        QCOMPARE(linkOf(desk, code), VisitId(today(), 1).text());
    }

    // The invitation: saved as a PDF that shows the code, or shown in the print preview; the template
    // beside it is the header row.
    void invitationAndTemplate()
    {
        // Runs once, on the sqlite backend only.
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QString code = addExpected(desk, ashaRao());
        ExpectedVisitsDialog w;
        showActive(&w);
        auto *grid = child<QTableView>(&w, "grdExpected");
        clickRow(grid, 0);
        const QString pdf = QDir(desk.home()).filePath(QStringLiteral("invitation.pdf"));
        // The operator's save dialog returns this path; a good export shows no message.
        desk.oper().queueSaveFile(pdf);
        click(&w, "CmdInvitationPdf");
        QCOMPARE(desk.oper().texts(), QStringList{});
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        // The PDF's text is checked only where pdftotext can be found; otherwise only the markers
        // at the start and end of the file are checked.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (!pdftotext.isEmpty()) {
            QProcess text;
            text.start(pdftotext, {pdf, QStringLiteral("-")});
            QVERIFY(text.waitForFinished());
            const QString shown = QString::fromUtf8(text.readAllStandardOutput());
            QVERIFY2(shown.contains(code) && shown.contains(QLatin1String("Dear Asha Rao,"))
                         && shown.contains(QLatin1String("meet Rahul Verma (Accounts)")),
                     qPrintable(shown));
        }

        click(&w, "CmdInvitation");
        // The preview opens as a modal window, which the operator records by its name.
        QCOMPARE(desk.oper().modalWindows(), QStringList{"rptInvitation"});

        const QString csv = QDir(desk.home()).filePath(QStringLiteral("template.csv"));
        desk.oper().queueSaveFile(csv);
        click(&w, "CmdTemplate");
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The template is the mark, then the header row in the same order the refusal messages
        // list, ended by CR LF.
        QCOMPARE(saved.readAll(),
                 QByteArray("\xEF\xBB\xBFName,Company,Mobile,Employee,Department,Purpose,Date,Time,Note\r\n"));
        desk.oper().queueFile(csv);
        click(&w, "CmdImport");
        // Importing the bare template is refused: it has a header and no rows.
        QCOMPARE(
            desk.oper().lastText(),
            QStringLiteral("Nothing was imported from %1: it holds no visitors.").arg(QDir::toNativeSeparators(csv)));
    }
};

// Creates the application object the windows need and runs every slot in turn.
QTEST_MAIN(TestExpected)
#include "tst_expected.moc"
