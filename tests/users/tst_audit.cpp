/*
 * Checks that each change made at the desk leaves exactly its own row in tblAudit, and that a
 * refused change leaves none. The command case runs once for each backend TestDesk lists. Each run
 * starts a fresh desk, logs in as Admin and seeds one visit. It then runs one named command
 * through runCommand and compares the sorted rows that auditRows reads back. The window tests
 * drive the entry, visitor type and audit trail dialogs through the WindowDriver helpers. The
 * audit trail test inserts its rows directly, then checks the date range, the user and text
 * filters, and the CSV export. The last case checks how AuditQueries::csv quotes a single field.
 */
#include "AuditQueries.h"
#include "AuditTrail.h"
#include "AuditTrailDialog.h"
#include "CompanyQueries.h"
#include "DefaulterMasterQueries.h"
#include "DepartmentQueries.h"
#include "EmployeeQueries.h"
#include "InsideQueries.h"
#include "TestDesk.h"
#include "VisitId.h"
#include "VisitQueries.h"
#include "VisitStore.h"
#include "VisitorEntryDialog.h"
#include "VisitorTypeDialog.h"
#include "VisitorTypeQueries.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Answer = Operator::Answer;

namespace {

// Reads every tblAudit row as "user | action | subject" and sorts the list, so a comparison does
// not depend on the order the database returns rows in. For example, a row (Admin, visit stored,
// kVid) written on this host reads "Admin | visit stored | " followed by kVid.
QStringList auditRows(TestDesk &desk)
{
    QStringList rows;
    for (ResultSet rs = desk.db().query(QStringLiteral("select UserName, Action, Subject, Desk from tblAudit"));
         !rs.eof(); rs.moveNext()) {
        // A row of another desk would say so.
        const QString where = rs.text(3) == QSysInfo::machineHostName() ? QString() : QStringLiteral(" @ ") + rs.text(3);
        rows << rs.text(0) + QStringLiteral(" | ") + rs.text(1) + QStringLiteral(" | ") + rs.text(2) + where;
    }
    // Sorting is what lets a case with two rows, such as a saved visit and its printed pass, be
    // compared as one fixed list.
    rows.sort();
    return rows;
}

// A fixed day, so that visit ids and in-times are the same on every run.
const QDate kDay(2026, 12, 1);
// The id of the day's first visit, counter 1. The "new visit" command uses counter 2 so that it
// never collides with the seeded visit.
const QString kVid = VisitId(kDay, 1).text();

// Seeds the visit that the edit, out time, check out, pass and watch list commands act on. It must
// run before runCommand for any command that names kVid.
void addDeskVisit(Database &db, const QString &vid = kVid)
{
    addVisit(db, {.vid = vid,
                  .day = kDay,
                  .name = QStringLiteral("Asha Rao"),
                  .in = QDateTime(kDay, QTime(9, 30)),
                  .company = QStringLiteral(" "),
                  .dept = QStringLiteral("ACC"),
                  .paycode = QStringLiteral("E002"),
                  .phone = QStringLiteral("9811100001"),
                  .employeeName = QStringLiteral("Rahul Verma")});
}

// Builds the smallest visit row the store calls take. It reuses the seeded visit's name, phone and
// in-time, so an edit of counter 1 changes only what the caller sets, such as remarks.
VisitRow visitRow(const QString &vid, int counter)
{
    VisitRow v;
    v.vid = vid;
    v.date = kDay;
    v.counter = counter;
    v.name = QStringLiteral("Asha Rao");
    v.phone = QStringLiteral("9811100001");
    v.inTime = QDateTime(kDay, QTime(9, 30));
    v.employeeName = QStringLiteral("Rahul Verma");
    return v;
}

// Copies the fields a pass shares with its visit, so the pass and the visit agree on id, date,
// counter, name and in-time.
PassRow passOf(const VisitRow &v)
{
    PassRow p;
    p.vid = v.vid;
    p.date = v.date;
    p.counter = v.counter;
    p.name = v.name;
    p.inTime = v.inTime;
    return p;
}

// Runs one command of the desk; gives what happened in words for a failing comparison.
void runCommand(Database &db, const QString &command)
{
    // Each refused command is checked against its own refusal outcome. A refusal that happened for
    // a different reason therefore fails here, before any audit rows are compared.
    if (command == QLatin1String("new visit")) {
        VisitQueries visits(db);
        VisitRow v = visitRow(VisitId(kDay, 2).text(), 2);
        PassRow p = passOf(v);
        // A non-null photo is given so that a new visit stores one. The other store calls pass an
        // empty QImage.
        QImage photo(40, 40, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QCOMPARE(NewVisit::store(visits, v, p, QStringLiteral("Accounts"), photo).kind, StoreOutcome::Stored);
    } else if (command == QLatin1String("new visit, department gone")) {
        VisitQueries visits(db);
        VisitRow v = visitRow(VisitId(kDay, 2).text(), 2);
        PassRow p = passOf(v);
        // "Gone" is a department name the store calls cannot resolve, so the outcome must be
        // NoDepartment and nothing must be written.
        QCOMPARE(NewVisit::store(visits, v, p, QStringLiteral("Gone"), QImage()).kind, StoreOutcome::NoDepartment);
    } else if (command == QLatin1String("edit")) {
        VisitQueries visits(db);
        VisitRow v = visitRow(kVid, 1);
        v.remarks = QStringLiteral("Edited");
        PassRow p = passOf(v);
        QCOMPARE(EditedVisit::store(visits, v, p, QStringLiteral("Accounts"), QStringLiteral("Rahul Verma"), QImage())
                     .kind,
                 StoreOutcome::Stored);
    } else if (command == QLatin1String("edit, department gone")) {
        VisitQueries visits(db);
        VisitRow v = visitRow(kVid, 1);
        PassRow p = passOf(v);
        QCOMPARE(EditedVisit::store(visits, v, p, QStringLiteral("Gone"), QString(), QImage()).kind,
                 StoreOutcome::NoDepartment);
    } else if (command == QLatin1String("out time")) {
        QCOMPARE(VisitQueries(db).recordOutTime(kVid, QDateTime(kDay, QTime(11, 0))), VisitQueries::OutTime::Stored);
    } else if (command == QLatin1String("out time, listed")) {
        // Listing the visit writes its own audit row. Clearing tblAudit afterwards leaves only
        // what the refused out time writes, which must be nothing.
        DefaulterMasterQueries(db).insert(kVid, QStringLiteral("Y"), QStringLiteral("x"));
        db.execute(QStringLiteral("delete from tblAudit"));
        QCOMPARE(VisitQueries(db).recordOutTime(kVid, QDateTime(kDay, QTime(11, 0))),
                 VisitQueries::OutTime::OnWatchList);
    } else if (command == QLatin1String("check out")) {
        QCOMPARE(InsideQueries(db).checkOut(kVid, QDateTime(kDay, QTime(11, 0))).outcome, InsideQueries::CheckOut::Stored);
    } else if (command == QLatin1String("check out before in")) {
        // 8:00 is earlier than the seeded in-time of 9:30, so the check out is refused as
        // BeforeIn.
        QCOMPARE(InsideQueries(db).checkOut(kVid, QDateTime(kDay, QTime(8, 0))).outcome,
                 InsideQueries::CheckOut::BeforeIn);
    } else if (command == QLatin1String("pass")) {
        // The pass is written with a few placeholder bytes as its image. Only the "pass printed"
        // row is checked.
        VisitQueries(db).writePass(passOf(visitRow(kVid, 1)), QByteArray("jpeg"));
    } else if (command == QLatin1String("list")) {
        DefaulterMasterQueries(db).insert(kVid, QStringLiteral("Y"), QStringLiteral("Argued"));
    } else if (command == QLatin1String("relist")) {
        DefaulterMasterQueries(db).update(kVid, QStringLiteral("N"), QStringLiteral("Calmer"));
    } else if (command == QLatin1String("unlist")) {
        DefaulterMasterQueries(db).remove(kVid);
    } else if (command == QLatin1String("department add")) {
        DepartmentQueries(db).insert({QStringLiteral("SEC"), QStringLiteral("Security"), QString(), QStringLiteral("N")});
    } else if (command == QLatin1String("department add, code taken")) {
        // The case expects code ACC to be taken already, so the insert throws DbError and must
        // leave no audit row behind.
        QVERIFY_THROWS_EXCEPTION(DbError, DepartmentQueries(db).insert({QStringLiteral("ACC"), QStringLiteral("Again"),
                                                                         QString(), QStringLiteral("N")}));
    } else if (command == QLatin1String("department change")) {
        DepartmentQueries(db).update({QStringLiteral("HRD"), QStringLiteral("People"), QString(), QStringLiteral("N")});
    } else if (command == QLatin1String("department remove")) {
        DepartmentQueries(db).remove(QStringLiteral("PRD"));
    } else if (command == QLatin1String("employee add")) {
        EmployeeQueries(db).insert({QStringLiteral("Y"), QStringLiteral("E009"), QStringLiteral("Dev Anand"),
                                    QStringLiteral("ACC")});
    } else if (command == QLatin1String("employee add, paycode taken")) {
        // Paycode E001 is expected to exist already, so the insert throws DbError and writes no
        // row.
        QVERIFY_THROWS_EXCEPTION(DbError, EmployeeQueries(db).insert({QStringLiteral("Y"), QStringLiteral("E001"),
                                                                       QStringLiteral("Twice"), QStringLiteral("ACC")}));
    } else if (command == QLatin1String("employee change")) {
        EmployeeQueries(db).update({QStringLiteral("N"), QStringLiteral("E004"), QStringLiteral("Karan Shah"),
                                    QStringLiteral("PRD")});
    } else if (command == QLatin1String("employee remove")) {
        EmployeeQueries(db).remove(QStringLiteral("E004"));
    } else if (command == QLatin1String("company add")) {
        CompanyQueries(db).insert(QStringLiteral("002"), QStringLiteral("Second Works"));
    } else if (command == QLatin1String("company change")) {
        CompanyQueries(db).rename(QStringLiteral("001"), QStringLiteral("Renamed Works"));
    } else if (command == QLatin1String("visitor type remove")) {
        VisitorTypeQueries(db).remove(QStringLiteral("Vendor"));
    } else {
        // An unknown command fails the test, so a misspelt data row cannot pass by writing no
        // rows.
        QFAIL(qPrintable(QStringLiteral("no command ") + command));
    }
}

} // namespace

// Qt Test case for the audit rows. Every slot builds its own TestDesk, so no database state passes
// from one case to the next.
class TestAudit : public QObject
{
    Q_OBJECT

    // New, then what an operator types for a first-time visitor, photo included.
    static void typeNewVisit(VisitorEntryDialog &w)
    {
        click(&w, "CmdNew");
        type(&w, "txtemp", "Rahul Verma");
        type(&w, "txtdept", "Accounts");
        // Return is pressed in the department box right after typing, as an operator would, before
        // the visitor's own fields are filled.
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Return);
        type(&w, "txtvname", "Priya Nair");
        type(&w, "txtCompanyName", "Acme & Sons");
        type(&w, "txtvAddress", "12 Hill Road");
        type(&w, "txtvphone", "9811111111");
        typeTime(&w, "txtvintime", "0930");
        // Index 1 picks a purpose other than the first entry. "Vendor" is chosen by its text.
        child<QComboBox>(&w, "cbovpurpose")->setCurrentIndex(1);
        child<QComboBox>(&w, "txtVisitorType")->setCurrentText(QStringLiteral("Vendor"));
        click(&w, "cmdCapture");
    }

private slots:
    // Builds one row per backend for each case. The row tag and the command column both come from
    // the case's name.
    void eachCommandWritesItsRow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("row"); // empty: none
        const QString vid = kVid;
        const QString newVid = VisitId(kDay, 2).text();
        // Each name is also the command runCommand dispatches on. "out time" and "check out" are
        // two separate paths that must write the same "visit checked out" row.
        const struct
        {
            const char *name;
            QString row;
        } cases[] = {
            {"new visit", "Admin | visit stored | " + newVid},
            {"edit", "Admin | visit edited | " + vid},
            {"out time", "Admin | visit checked out | " + vid},
            {"check out", "Admin | visit checked out | " + vid},
            {"pass", "Admin | pass printed | " + vid},
            {"list", "Admin | watch list added | " + vid},
            {"relist", "Admin | watch list changed | " + vid},
            {"unlist", "Admin | watch list removed | " + vid},
            {"department add", "Admin | department added | SEC"},
            {"department change", "Admin | department changed | HRD"},
            {"department remove", "Admin | department removed | PRD"},
            {"employee add", "Admin | employee added | E009"},
            {"employee change", "Admin | employee changed | E004"},
            {"employee remove", "Admin | employee removed | E004"},
            {"company add", "Admin | company added | 002"},
            {"company change", "Admin | company changed | 001"},
            {"visitor type remove", "Admin | visitor type removed | Vendor"},
            // Refused: no change, no row.
            {"new visit, department gone", {}},
            {"edit, department gone", {}},
            {"out time, listed", {}},
            {"check out before in", {}},
            {"department add, code taken", {}},
            {"employee add, paycode taken", {}},
        };
        // newBackendRow starts the row and fills in the backend. The command and the expected row
        // then follow in column order.
        for (const QString &backend : TestDesk::backends())
            for (const auto &c : cases)
                TestDesk::newBackendRow(backend, c.name) << QString::fromLatin1(c.name) << c.row;
    }
    void eachCommandWritesItsRow()
    {
        QFETCH(QString, backend);
        QFETCH(QString, command);
        QFETCH(QString, row);
        TestDesk desk(backend, true);
        appState().LoginUser = QStringLiteral("Admin");
        addDeskVisit(desk.db());
        // Relist and unlist need an existing watch list entry. Inserting it writes a row of its
        // own, which is deleted so that only the command's row remains.
        if (command == QLatin1String("relist") || command == QLatin1String("unlist")) {
            DefaulterMasterQueries(desk.db()).insert(kVid, QStringLiteral("Y"), QStringLiteral("Argued"));
            desk.db().execute(QStringLiteral("delete from tblAudit"));
        }
        runCommand(desk.db(), command);
        // A failed QCOMPARE inside runCommand only returns from runCommand. Returning here stops a
        // second, misleading failure from the audit comparison.
        if (QTest::currentTestFailed())
            return;
        // An empty expected row means the command was refused and tblAudit must stay empty.
        QCOMPARE(auditRows(desk), row.isEmpty() ? QStringList() : QStringList{row});
    }

    // The entry window: a visit saved and its pass printed, each with its row; a refused save none.
    void entryWindowWritesItsRows_data() { TestDesk::addBackendRows(); }
    // The saved visit's id is read from txtvid after typing, since the window assigns it. The
    // queued Yes answers the question about printing the pass.
    void entryWindowWritesItsRows()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().LoginUser = QStringLiteral("Admin");
        VisitorEntryDialog w;
        showActive(&w);
        typeNewVisit(w);
        const QString vid = text(&w, "txtvid");
        desk.oper().queueAnswer(Answer::Yes); // print the pass
        click(&w, "CmdSave");
        // After sorting, "pass printed" comes before "visit stored", even though the visit is
        // stored first.
        QCOMPARE(auditRows(desk),
                 (QStringList{"Admin | pass printed | " + vid, "Admin | visit stored | " + vid}));

        // Refused: no name.
        typeNewVisit(w);
        // With the name erased the save is refused. The visitor table keeps its one row and the
        // audit table keeps the two rows from the first save.
        erase(&w, "txtvname");
        click(&w, "CmdSave");
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 1);
        QCOMPARE(desk.count(QStringLiteral("select * from tblAudit")), 2);
    }

    void visitorTypeWindowWritesItsRow_data() { TestDesk::addBackendRows(); }
    // Clicking Add with no type typed must write nothing. Once a type is typed, the row names the
    // new type as its subject.
    void visitorTypeWindowWritesItsRow()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().LoginUser = QStringLiteral("Admin");
        VisitorTypeDialog w;
        showActive(&w);
        click(&w, "cmdAdd"); // refused: no type
        QCOMPARE(desk.count(QStringLiteral("select * from tblAudit")), 0);
        type(&w, "Text1", "Auditor");
        click(&w, "cmdAdd");
        QCOMPARE(auditRows(desk), QStringList{"Admin | visitor type added | Auditor"});
    }

    void windowListsAndFilters_data() { TestDesk::addBackendRows(); }
    // Rows are inserted directly, with times taken relative to today, so the default range holds
    // whenever the test runs. The row from 40 days back lies outside that range. The subjects that
    // start with = or @, and the desk holding a comma and quotes, are there for the CSV export.
    void windowListsAndFilters()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate today = QDate::currentDate();
        const auto add = [&desk](const QDateTime &when, const char *user, const char *desk_, const char *action,
                                 const QString &subject) {
            desk.db().execute(QStringLiteral("insert into tblAudit (AuditTime, UserName, Desk, Action, Subject) values "
                                             "(?, ?, ?, ?, ?)"),
                              {when, QString::fromUtf8(user), QString::fromUtf8(desk_), QString::fromUtf8(action),
                               subject});
        };
        add(QDateTime(today.addDays(-40), QTime(9, 0)), "Admin", "GATE-1", "login", {});
        add(QDateTime(today.addDays(-2), QTime(9, 0)), "Admin", "GATE-1", "visit stored", "V0101261");
        add(QDateTime(today.addDays(-1), QTime(10, 0)), "Clerk", "GATE-2", "visit edited", "V0101261");
        add(QDateTime(today, QTime(8, 0)), "Clerk", "GATE-2", "department added", "=HYPERLINK(\"x\")");
        add(QDateTime(today, QTime(8, 30)), "Zoë", "Desk, \"north\"", "company added", "@SUM(A1)");

        AuditTrailDialog w;
        showActive(&w);
        auto *grid = child<QTableView>(&w, "grdAudit");
        // The last 30 days, newest first.
        QCOMPARE(column(grid, 3), (QStringList{"company added", "department added", "visit edited", "visit stored"}));
        // The user list starts with the "(all users)" entry, followed by each distinct user in
        // sorted order.
        QCOMPARE(items(&w, "cboUser"), (QStringList{"(all users)", "Admin", "Clerk", "Zoë"}));

        // Moving the start date 60 days back brings the login row in, making all five rows.
        child<QDateEdit>(&w, "dtpFrom")->setDate(today.addDays(-60));
        QCOMPARE(grid->model()->rowCount(), 5);
        // Index 2 is Clerk, whose two rows are listed newest first.
        child<QComboBox>(&w, "cboUser")->setCurrentIndex(2);
        QCOMPARE(column(grid, 3), (QStringList{"department added", "visit edited"}));
        // The filter text matches the subject of Clerk's edited visit. Clerk's department row has
        // a different subject.
        type(&w, "txtFilter", "V0101");
        QCOMPARE(column(grid, 3), QStringList{"visit edited"});
        erase(&w, "txtFilter");
        // Both of Clerk's rows are at desk GATE-2, so both match.
        type(&w, "txtFilter", "gate-2"); // the desk, in any capitals
        QCOMPARE(grid->model()->rowCount(), 2);
        // If % were passed on as a LIKE wildcard it would match rows. Zero rows shows it is
        // compared as an ordinary character.
        type(&w, "txtFilter", "%"); // a typed % is itself
        QCOMPARE(grid->model()->rowCount(), 0);
        erase(&w, "txtFilter");
        child<QComboBox>(&w, "cboUser")->setCurrentIndex(0);
        // An end date of yesterday drops today's two rows. With every user shown again, three rows
        // remain, including the login.
        child<QDateEdit>(&w, "dtpTo")->setDate(today.addDays(-1));
        QCOMPARE(column(grid, 3), (QStringList{"visit edited", "visit stored", "login"}));
        // The end date is put back so that the export holds all five rows.
        child<QDateEdit>(&w, "dtpTo")->setDate(today);

        // The CSV holds what the window lists, spreadsheet formulas made plain text.
        const QString path = QDir(desk.home()).filePath(QStringLiteral("audit.csv"));
        // Answers the save dialog the window opens with this path, so no real dialog appears.
        desk.oper().queueSaveFile(path);
        click(&w, "cmdSaveCsv");
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Saved 5 rows in %1.").arg(QDir::toNativeSeparators(path)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto stamp = [&today](int daysBack, const char *time) {
            return today.addDays(-daysBack).toString(Qt::ISODate) + QLatin1Char(' ') + QLatin1String(time);
        };
        // The expected file has a header, CRLF line ends and rows newest first. A field holding a
        // comma or quotes is quoted, with inner quotes doubled. A field starting with = or @ gets
        // a leading apostrophe, and the HYPERLINK field is both prefixed and quoted.
        const QString expected =
            QStringLiteral("Time,User,Desk,Action,Subject\r\n") + stamp(0, "08:30:00")
            + QStringLiteral(",Zoë,\"Desk, \"\"north\"\"\",company added,'@SUM(A1)\r\n") + stamp(0, "08:00:00")
            + QStringLiteral(",Clerk,GATE-2,department added,\"'=HYPERLINK(\"\"x\"\")\"\r\n") + stamp(1, "10:00:00")
            + QStringLiteral(",Clerk,GATE-2,visit edited,V0101261\r\n") + stamp(2, "09:00:00")
            + QStringLiteral(",Admin,GATE-1,visit stored,V0101261\r\n") + stamp(40, "09:00:00")
            + QStringLiteral(",Admin,GATE-1,login,\r\n");
        // The file must start with the UTF-8 byte order mark, followed by the UTF-8 text.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    }

    // A leading =, +, -, @ or tab gets an apostrophe. A comma or a line break makes the field
    // quoted. A minus inside the text is left alone, and an empty value stays empty.
    void csvMakesFormulasPlainText_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "V0101261" << "V0101261";
        QTest::newRow("equals") << "=1+1" << "'=1+1";
        QTest::newRow("plus") << "+1" << "'+1";
        QTest::newRow("minus") << "-1" << "'-1";
        QTest::newRow("at") << "@A1" << "'@A1";
        QTest::newRow("tab") << "\tx" << "'\tx";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        QTest::newRow("line break") << "a\nb" << "\"a\nb\"";
        QTest::newRow("inner minus") << "a-b" << "a-b";
        QTest::newRow("empty") << "" << "";
    }
    // Builds a one-row ResultSet in memory under the audit table's column names, so the CSV code
    // is checked without a database.
    void csvMakesFormulasPlainText()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        const ResultSet rows({QStringLiteral("AuditTime"), QStringLiteral("UserName"), QStringLiteral("Desk"),
                              QStringLiteral("Action"), QStringLiteral("Subject")},
                             {{QVariant(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))), QVariant(QStringLiteral("u")),
                               QVariant(QStringLiteral("d")), QVariant(QStringLiteral("a")), QVariant(value)}});
        // mid(3) skips the three bytes of the byte order mark. The date and time are written as
        // "yyyy-MM-dd HH:mm:ss".
        QCOMPARE(QString::fromUtf8(AuditQueries::csv(rows).mid(3)),
                 QStringLiteral("Time,User,Desk,Action,Subject\r\n2026-01-02 03:04:05,u,d,a,") + field
                     + QStringLiteral("\r\n"));
    }
};

QTEST_MAIN(TestAudit)
#include "tst_audit.moc"
