/*
 * Drives the "Inside Now" window through Qt Test against a seeded desk database, checking its
 * grouped, sortable and filterable list, check-out from the list, refresh, photo preview,
 * roll-call printing and CSV export. Each test builds a fresh TestDesk on one or all backends,
 * seeds visits, opens the window, acts on it with simulated keys and mouse clicks, then reads back
 * the grid, the stored out time and every message the operator stub recorded. The helpers in the
 * anonymous namespace build the seed rows and read the results, and the class's static helpers
 * find and select grid rows by visitor ID. The roll-call tests run external PDF tools on the
 * printed file and abort the whole run if those tools fail.
 */
#include "AppState.h"
#include "InsideNowDialog.h"
#include "ProgramFolder.h"
#include "TestDesk.h"
#include "VisitEvents.h"
#include "VisitPhotos.h"
#include "VisitorEntryDialog.h"
#include "VisitorOutDialog.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace drive;
using Answer = Operator::Answer;

namespace {
// Refusal text expected when the visit's ID sits in the defaulter table; the leading and trailing
// spaces are part of the compared message.
const QString kDefaulter = QStringLiteral(" Visitor Is Defaulter You Can Not Delete It ");
// Day-and-minute format used to build the expected text of messages that quote a time.
const QString kStamp = QStringLiteral("dd/MM/yyyy HH:mm");

// Every seed date and expected date string derives from this, so the tests follow the clock rather
// than a fixed day.
QDate today()
{
    return QDate::currentDate();
}

// A visit still inside, as the entry window stores it, in at five past midnight today.
VisitSeed visit(const QString &vid, const QString &name, const QString &department = QStringLiteral("ACC"),
                const QString &company = QStringLiteral("Acme & Sons"),
                const QString &employee = QStringLiteral("Rahul Verma"))
{
    // Company code is a single space while companyName carries the readable name; counter is 1 and
    // paycode and access card are empty unless the caller overrides them.
    return {.vid = vid,
            .counter = 1,
            .day = today(),
            .name = name,
            .in = QDateTime(today(), QTime(0, 5)),
            .company = " ",
            .dept = department, // a code of the demo departments
            .paycode = "",
            .companyName = company,
            .visitorType = "Vendor",
            .accessCard = "",
            .employeeName = employee};
}

// The desk's usual morning: inside, overstaying, left, and one never checked out yesterday.
void addMorning(TestDesk &desk)
{
    // Captured once so the overstay expiry is relative to the moment of seeding; a minute in the
    // past makes that visit overstaying as soon as the window opens.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime tomorrowNine(today().addDays(1), QTime(9, 0));
    // Seeded in-times give the default order: the 00:02 visit (V0101262), then 00:05 (V0101261),
    // then 00:09 (V0101264). Today's visit count is 4 and 3 are inside, because the 00:30
    // check-out has left and yesterday's visit belongs to another day.
    VisitSeed ravi = visit(QStringLiteral("V0101261"), QStringLiteral("Ravi Kumar"));
    ravi.expiry = tomorrowNine;
    ravi.accessCard = QStringLiteral("AC-1");
    VisitSeed priya = visit(QStringLiteral("V0101262"), QStringLiteral("Priya D'Souza"), QStringLiteral("HRD"),
                            QStringLiteral("Zen Labs"), QStringLiteral("Meera Iyer"));
    priya.in = QDateTime(today(), QTime(0, 2));
    priya.expiry = now.addSecs(-60);
    VisitSeed left = visit(QStringLiteral("V0101263"), QStringLiteral("Left Early"));
    left.out = QDateTime(today(), QTime(0, 30));
    // The department code matches none of the demo departments, so this row must still be listed,
    // with an empty department cell.
    VisitSeed omar = visit(QStringLiteral("V0101264"), QStringLiteral("Omar Ali"), QStringLiteral("ZZZ"),
                           QStringLiteral("Acme & Sons"), QStringLiteral("Karan Shah"));
    omar.in = QDateTime(today(), QTime(0, 9));
    VisitSeed yesterday = visit(QStringLiteral("V0101265"), QStringLiteral("Stayed Yesterday"));
    yesterday.day = today().addDays(-1);
    yesterday.in = QDateTime(yesterday.day, QTime(15, 0));
    yesterday.expiry = QDateTime(yesterday.day, QTime(17, 0));
    for (const VisitSeed &v : {ravi, priya, left, omar, yesterday})
        addVisit(desk.db(), v);
}

// Reads every column of one view row as display text, in view order, so filtering and sorting
// apply.
QStringList rowTexts(QTableView *grid, int row)
{
    QStringList cells;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        cells << grid->model()->index(row, c).data().toString();
    return cells;
}

void clickTab(QTabBar *tabs, InsideNowDialog::Group group)
{
    // Clicks the centre of the tab's rectangle, whose index equals the Group value, and then
    // asserts that the bar really switched.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(int(group)).center());
    QCOMPARE(tabs->currentIndex(), int(group));
}

QDateTime storedOut(TestDesk &desk, const QString &vid)
{
    // Reads the raw stored out time; a NULL column becomes an invalid QDateTime, which is how the
    // tests tell "still inside" from "checked out".
    ResultSet rs = desk.db().query(QStringLiteral("select outtime from tblvisitormaster where vid = ?"), {vid});
    return rs.isNull(QStringLiteral("outtime")) ? QDateTime() : rs.dateTime(QStringLiteral("outtime"));
}

QImage redPhoto()
{
    // A solid 300 by 400 fill, so a check on any middle pixel, or a count of strongly red pixels
    // on a rendered page, can find the photo.
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    return image;
}

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    // A tool that hangs for more than 60 seconds, cannot start or exits non-zero stops the whole
    // test binary through qFatal, with its standard error as the message.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Prints the roll-call from the window's preview into a PDF, as "Save as PDF" in the preview does.
void printRollCallTo(TestDesk &desk, InsideNowDialog &w, const QString &pdf)
{
    // Queued before the click so that the handler runs as soon as the preview opens modally: it
    // points the preview's printer at a PDF file, renders by emitting paintRequested, then rejects
    // the preview so the click returns.
    desk.oper().queueModal([pdf](QDialog *dialog) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(dialog);
        QVERIFY(preview);
        QPrinter *printer = preview->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        emit preview->paintRequested(printer);
        preview->reject();
    });
    click(&w, "CmdRollCall");
    // The preview must be the only modal window opened, which also proves the handler ran.
    QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("rptPreview")});
}

} // namespace

class TestInsideNow : public QObject
{
    Q_OBJECT

    static QTableView *grid(QWidget *w) { return child<QTableView>(w, "grdInside"); }

    // Column 1 holds the visitor ID. A missing ID fails the test, naming that ID, before any click
    // is made.
    static void selectVid(QWidget *w, const QString &vid)
    {
        const int row = rowOf(grid(w), vid, 1);
        QVERIFY2(row >= 0, qPrintable(vid));
        clickRow(grid(w), row);
    }

    static QString selectedVid(QWidget *w)
    {
        // Returns an empty string when nothing is selected, so comparisons against an expected ID
        // fail clearly.
        const QModelIndexList rows = grid(w)->selectionModel()->selectedRows(1);
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }

private Q_SLOTS:
    void groupsAndCounts_data() { TestDesk::addBackendRows(); }
    // The title and the first tab count only visits inside today, while the third tab holds the
    // one left from yesterday; visitsToday also counts the visit that has already left.
    void groupsAndCounts()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addMorning(desk);
        InsideNowDialog w;
        QVERIFY(desk.oper().texts().isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("Inside Now \u2014 3 visitors"));
        auto *tabs = child<QTabBar>(&w, "tabGroups");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Inside &Today (3)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("O&verstay (1)"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("&Not Checked Out (1)"));
        QCOMPARE(w.counts().visitsToday, 4);
        QCOMPARE(w.counts().insideNow, 3);
        QCOMPARE(w.counts().overstaying, 1);

        // By in time; a visit whose department is gone stays on the list.
        QTableView *g = grid(&w);
        // Column 5 shows the department name looked up from the code, so ACC appears as
        // "Accounts"; column 0 holds the status and is empty for a visit within its time.
        QCOMPARE(column(g, 1), (QStringList{"V0101262", "V0101261", "V0101264"}));
        QCOMPARE(rowTexts(g, 1),
                 (QStringList{"", "V0101261", "Ravi Kumar", "Acme & Sons", "Rahul Verma", "Accounts", "00:05",
                              today().addDays(1).toString(QStringLiteral("dd/MM/yyyy")) + " 09:00", "Vendor", "AC-1"}));
        QCOMPARE(rowTexts(g, 2).mid(1, 6),
                 (QStringList{"V0101264", "Omar Ali", "Acme & Sons", "Karan Shah", "", "00:09"}));

        // The overstay is marked by a word and an icon, not by its colour alone.
        const QModelIndex overstay = g->model()->index(0, 0);
        // Row 0 is the overstaying visit because it came in first at 00:02.
        QCOMPARE(overstay.data().toString(), QStringLiteral("Overstay"));
        QCOMPARE(overstay.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Overstay"));
        QVERIFY(!overstay.data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(overstay.data(Qt::BackgroundRole).isValid());
        // A fixed black foreground keeps the text readable on whatever background the overstay row
        // gets, and row 1 gets no background at all.
        QCOMPARE(overstay.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
        QVERIFY(!g->model()->index(1, 0).data(Qt::BackgroundRole).isValid());

        clickTab(tabs, InsideNowDialog::Group::Overstay);
        QCOMPARE(column(g, 1), QStringList{"V0101262"});
        clickTab(tabs, InsideNowDialog::Group::NotCheckedOut);
        QCOMPARE(column(g, 1), QStringList{"V0101265"});
        QCOMPARE(column(g, 0), QStringList{"Not checked out"});
        // Visits from an earlier day show their full date with the in time, unlike today's rows,
        // which show only HH:mm.
        QCOMPARE(column(g, 6), QStringList{today().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + " 15:00"});
    }

    void listSortsByAnyColumn()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addMorning(desk);
        InsideNowDialog w;
        w.show();
        QHeaderView *header = grid(&w)->horizontalHeader();
        // Clicks the middle of a header section in viewport coordinates: the section's start plus
        // half its width, at half the header height.
        const auto clickHeader = [header](int section) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                     header->height() / 2));
        };
        // The first click sorts ascending and a second click on the same section reverses it.
        clickHeader(2); // Name, A to Z
        QCOMPARE(column(grid(&w), 2), (QStringList{"Omar Ali", "Priya D'Souza", "Ravi Kumar"}));
        clickHeader(2);
        QCOMPARE(column(grid(&w), 2), (QStringList{"Ravi Kumar", "Priya D'Souza", "Omar Ali"}));
        // On the valid-until column an expiry already passed sorts before tomorrow's 09:00, and
        // the visit without an expiry comes last.
        clickHeader(7); // Valid until: the passed first, no limit last
        QCOMPARE(column(grid(&w), 1), (QStringList{"V0101262", "V0101261", "V0101264"}));
    }

    void filterNarrowsAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("name") << "priya" << QStringList{"V0101262"};
        QTest::newRow("part of a name") << "kumar" << QStringList{"V0101261"};
        QTest::newRow("company") << "ACME" << QStringList{"V0101261", "V0101264"};
        QTest::newRow("whom they meet") << "karan" << QStringList{"V0101264"};
        QTest::newRow("visitor ID") << "V0101262" << QStringList{"V0101262"};
        QTest::newRow("apostrophe") << "D'Sou" << QStringList{"V0101262"};
        // The department name appears in the grid but is not searched, while name, company, host,
        // visitor ID and text with an apostrophe all are.
        QTest::newRow("department is not searched") << "Accounts" << QStringList{};
        QTest::newRow("nothing matches") << "zzz" << QStringList{};
    }
    void filterNarrowsAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addMorning(desk);
        InsideNowDialog w;
        // The filter box must have focus on opening so that typing or a scanner goes straight into
        // it.
        showActive(&w);
        QCOMPARE(focusName(), QStringLiteral("txtFilter"));
        QTest::keyClicks(child<QLineEdit>(&w, "txtFilter"), typed);
        QCOMPARE(column(grid(&w), 1), shown);
        erase(&w, "txtFilter");
        // Clearing the filter brings back all three of today's rows.
        QCOMPARE(column(grid(&w), 1).size(), 3);
        QVERIFY(desk.oper().texts().isEmpty());
    }

    void checkOutFromTheList_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "Enter, Yes") << "Enter" << true;
            TestDesk::newBackendRow(b, "button, Yes") << "CmdCheckOut" << true;
            TestDesk::newBackendRow(b, "double-click, Yes") << "double-click" << true;
            TestDesk::newBackendRow(b, "Enter, No") << "Enter" << false;
        }
    }
    // Each path (Enter, the button, double-click) must ask the same Yes/No question; with No the
    // database, the list and the change signal must all stay untouched.
    void checkOutFromTheList()
    {
        QFETCH(QString, backend);
        QFETCH(QString, how);
        QFETCH(bool, yes);
        TestDesk desk(backend, true);
        addMorning(desk);
        InsideNowDialog w;
        showActive(&w);
        // Counts broadcasts of visitsChanged, so a real save is seen as exactly one notification.
        QSignalSpy saved(&VisitEvents::instance(), &VisitEvents::visitsChanged);
        selectVid(&w, QStringLiteral("V0101261"));
        QCOMPARE(child<QLabel>(&w, "lblSelected")->text(), QStringLiteral("Ravi Kumar\nV0101261"));
        desk.oper().queueAnswer(yes ? Answer::Yes : Answer::No);
        const QDateTime before = QDateTime::currentDateTime();
        if (how == QLatin1String("Enter")) {
            QTest::keyClick(grid(&w), Qt::Key_Return);
        } else if (how == QLatin1String("double-click")) {
            // The first click focuses the viewport on the current cell, and the double-click then
            // lands on that same cell.
            const QRect cell = grid(&w)->visualRect(grid(&w)->currentIndex());
            QTest::mouseClick(grid(&w)->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid(&w)->viewport(), Qt::LeftButton, {}, cell.center());
        } else {
            click(&w, qPrintable(how));
        }
        const QDateTime after = QDateTime::currentDateTime();
        QCOMPARE(desk.oper().texts(), QStringList{"Check out Ravi Kumar (visitor ID V0101261) now?"});
        QCOMPARE(drive::last(desk.oper()).buttons, Operator::Buttons::YesNo);
        const QDateTime out = storedOut(desk, QStringLiteral("V0101261"));
        if (!yes) {
            QVERIFY(!out.isValid());
            QCOMPARE(column(grid(&w), 1).size(), 3);
            QCOMPARE(saved.count(), 0);
            return;
        }
        // To the minute, as the out-entry window stores it.
        QCOMPARE(out.time().second(), 0);
        // The stored time is cut to the minute, so the lower bound drops the seconds of "before",
        // and one more second covers its milliseconds. For before at 10:15:42.300 the bound is
        // 10:14:59.300, and a stored 10:15:00 passes.
        QVERIFY2(out >= before.addSecs(-before.time().second() - 1) && out <= after, qPrintable(out.toString()));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(column(grid(&w), 1), (QStringList{"V0101262", "V0101264"}));
        QCOMPARE(w.windowTitle(), QStringLiteral("Inside Now \u2014 2 visitors"));
        QCOMPARE(child<QLabel>(&w, "lblStatus")->text(),
                 QStringLiteral("Ravi Kumar (V0101261) checked out at %1.").arg(out.toString(QStringLiteral("HH:mm"))));
        // Ready for the next pass.
        QCOMPARE(focusName(), QStringLiteral("txtFilter"));
        // Checking one visitor out must leave the other visits' out times NULL.
        QCOMPARE(storedOut(desk, QStringLiteral("V0101264")), QDateTime());
    }

    // The list's model and its filter keep the item-model rules through everything the window does to them.
    void modelsKeepTheirContract()
    {
        // QAbstractItemModelTester watches both the source model and the proxy through every
        // filter, tab change, sort, removal and reset below, and in QtTest mode any broken rule
        // fails this test.
        TestDesk desk(QStringLiteral("sqlite"), true);
        addMorning(desk);
        InsideNowDialog w;
        showActive(&w);
        auto *filter = qobject_cast<QSortFilterProxyModel *>(grid(&w)->model());
        QVERIFY(filter);
        QAbstractItemModelTester modelTester(filter->sourceModel(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(filter, QAbstractItemModelTester::FailureReportingMode::QtTest);

        QTest::keyClicks(child<QLineEdit>(&w, "txtFilter"), QStringLiteral("acme"));
        QCOMPARE(column(grid(&w), 1), (QStringList{"V0101261", "V0101264"}));
        erase(&w, "txtFilter");
        clickTab(child<QTabBar>(&w, "tabGroups"), InsideNowDialog::Group::NotCheckedOut);
        QCOMPARE(column(grid(&w), 1), QStringList{"V0101265"});
        clickTab(child<QTabBar>(&w, "tabGroups"), InsideNowDialog::Group::Today);
        // Descending by name gives V0101261, V0101262, V0101264, and that order must survive both
        // the check-out and the refresh.
        grid(&w)->sortByColumn(2, Qt::DescendingOrder);
        QCOMPARE(column(grid(&w), 1), (QStringList{"V0101261", "V0101262", "V0101264"}));

        selectVid(&w, QStringLiteral("V0101261"));
        desk.oper().queueAnswer(Answer::Yes);
        click(&w, "CmdCheckOut");
        QCOMPARE(column(grid(&w), 1), (QStringList{"V0101262", "V0101264"}));

        // Added straight to the database, so the new row appears only after Refresh and then sorts
        // first by name, still in descending order.
        addVisit(desk.db(), visit(QStringLiteral("V0101269"), QStringLiteral("Second Desk Guest")));
        click(&w, "CmdRefresh");
        QCOMPARE(column(grid(&w), 1), (QStringList{"V0101269", "V0101262", "V0101264"}));
        // The source model keeps every group: three visits inside today plus yesterday's, while
        // the Today tab shows only three rows.
        QCOMPARE(filter->sourceModel()->rowCount(), 4);
    }

    // What another desk did meanwhile, and the out-entry window's rules, are kept.
    void checkOutRefused_data()
    {
        // Each row changes the database after the list is loaded. The watch-list and later-in-time
        // cases keep the row; the check-out at another desk and the deletion remove it.
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("rowStays");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "on the watch list") << "watch list" << kDefaulter << true;
            TestDesk::newBackendRow(b, "in time still to come")
                << "later in time"
                << "The out time %1 is before the visitor's in time %2." << true;
            TestDesk::newBackendRow(b, "checked out at another desk")
                << "out elsewhere"
                << "Ravi Kumar (V0101261) has been checked out at another desk." << false;
            TestDesk::newBackendRow(b, "visit deleted") << "deleted"
                                                        << "The visit V0101261 is no longer in the database." << false;
        }
    }
    void checkOutRefused()
    {
        QFETCH(QString, backend);
        QFETCH(QString, meanwhile);
        QFETCH(QString, message);
        QFETCH(bool, rowStays);
        TestDesk desk(backend, true);
        addMorning(desk);
        // A 00:07 out time, set behind the window's back, that the refused check-out must leave in
        // place.
        const QDateTime elsewhere(today(), QTime(0, 7));
        // Two hours ahead, so the check-out minute falls before the in time and the save is
        // refused.
        const QDateTime later = QDateTime::currentDateTime().addSecs(7200);
        InsideNowDialog w;
        showActive(&w);
        const QString vid = QStringLiteral("V0101261");
        if (meanwhile == QLatin1String("watch list"))
            desk.db().execute(
                QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, 'N', '')"), {vid});
        else if (meanwhile == QLatin1String("later in time"))
            desk.db().execute(QStringLiteral("update tblvisitormaster set intime = ? where vid = ?"), {later, vid});
        else if (meanwhile == QLatin1String("out elsewhere"))
            desk.db().execute(QStringLiteral("update tblvisitormaster set outtime = ? where vid = ?"),
                              {elsewhere, vid});
        else
            desk.db().execute(QStringLiteral("delete from tblvisitormaster where vid = ?"), {vid});
        selectVid(&w, vid);
        desk.oper().queueAnswer(Answer::Yes);
        const QDateTime before = QDateTime::currentDateTime();
        QTest::keyClick(grid(&w), Qt::Key_Return);
        const QDateTime after = QDateTime::currentDateTime();
        // The first text is the Yes/No confirmation and the second is the refusal, so every case
        // must still ask before it refuses.
        QCOMPARE(desk.oper().texts().size(), 2);
        const QString shown = desk.oper().texts().at(1);
        // The check-out minute can roll over between "before" and "after", so either rendering of
        // the out time is accepted.
        if (meanwhile == QLatin1String("later in time")) {
            // The out time is the minute of the check-out, shown with the in time as stored.
            const QStringList possible{message.arg(before.toString(kStamp), later.toString(kStamp)),
                                       message.arg(after.toString(kStamp), later.toString(kStamp))};
            QVERIFY2(possible.contains(shown), qPrintable(shown));
        } else {
            QCOMPARE(shown, message);
        }
        QCOMPARE(rowOf(grid(&w), vid, 1) >= 0, rowStays);
        // Only the other desk's check-out leaves an out time stored; in every other case none is
        // written.
        QCOMPARE(storedOut(desk, vid), meanwhile == QLatin1String("out elsewhere") ? elsewhere : QDateTime());
    }

    // The tab column is the Group index expected afterwards: 0 for today's inside visits and 2 for
    // yesterday's visit not checked out.
    void scannedPassInTheFilter_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("scanned");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("message");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "inside") << "V0101264"
                                                 << "V0101264" << 0 << "";
            TestDesk::newBackendRow(b, "small letters") << "v0101261"
                                                        << "V0101261" << 0 << "";
            TestDesk::newBackendRow(b, "from yesterday") << "V0101265"
                                                         << "V0101265" << 2 << "";
            TestDesk::newBackendRow(b, "let in at another desk") << "V0101269"
                                                                 << "V0101269" << 0 << "";
            TestDesk::newBackendRow(b, "already out") << "V0101263"
                                                      << "" << 0
                                                      << "The visitor with ID V0101263 was checked out at "
                                                             + QDateTime(today(), QTime(0, 30)).toString(kStamp) + ".";
            TestDesk::newBackendRow(b, "unknown") << "V9999999"
                                                  << "" << 0 << "There is no visit with the visitor ID V9999999.";
        }
    }
    void scannedPassInTheFilter()
    {
        QFETCH(QString, backend);
        QFETCH(QString, scanned);
        QFETCH(QString, picked);
        QFETCH(int, tab);
        QFETCH(QString, message);
        TestDesk desk(backend, true);
        addMorning(desk);
        InsideNowDialog w;
        showActive(&w);
        // Added after the window loaded its list, so Enter in the filter must find this visit in
        // the database rather than in the grid.
        addVisit(desk.db(), visit(QStringLiteral("V0101269"), QStringLiteral("Came Just Now")));
        auto *filter = child<QLineEdit>(&w, "txtFilter");
        QTest::keyClicks(filter, scanned);
        QTest::keyClick(filter, Qt::Key_Return);
        // A pass for a visitor who is inside raises no message; only a visit already out or an
        // unknown ID does.
        QCOMPARE(desk.oper().texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(child<QTabBar>(&w, "tabGroups")->currentIndex(), tab);
        if (picked.isEmpty()) {
            // The text stays selected: the next scan replaces it.
            QCOMPARE(filter->selectedText(), scanned);
            QCOMPARE(focusName(), QStringLiteral("txtFilter"));
            return;
        }
        // A found pass selects its row, switching to the group tab that holds it, and moves focus
        // to the grid.
        QCOMPARE(selectedVid(&w), picked);
        QCOMPARE(focusName(), QStringLiteral("grdInside"));
        // Enter again checks the visitor out.
        desk.oper().queueAnswer(Answer::Yes);
        QTest::keyClick(grid(&w), Qt::Key_Return);
        QVERIFY(storedOut(desk, picked).isValid());
        QCOMPARE(filter->text(), QString());
        QVERIFY(rowOf(grid(&w), picked, 1) < 0);
    }

    // The refresh timer and the Refresh button must both pick up a visit saved through another
    // connection.
    void refreshShowsAnotherDesksVisit_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("how");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "timer") << "timer";
            TestDesk::newBackendRow(b, "Refresh") << "CmdRefresh";
        }
    }
    void refreshShowsAnotherDesksVisit()
    {
        QFETCH(QString, backend);
        QFETCH(QString, how);
        TestDesk desk(backend, true);
        addMorning(desk);
        InsideNowDialog w;
        showActive(&w);
        selectVid(&w, QStringLiteral("V0101264"));
        // The timer must already be running at a 30-second interval once the window is shown.
        auto *timer = child<QTimer>(&w, "tmrRefresh");
        QCOMPARE(timer->interval(), 30 * 1000);
        QVERIFY(timer->isActive());

        const AppState &s = appState();
        // A second connection built from the same stored connection settings stands in for another
        // desk writing to the shared database.
        const std::unique_ptr<Database> secondDesk =
            Database::open(ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName});
        addVisit(*secondDesk, visit(QStringLiteral("V0101269"), QStringLiteral("Second Desk Guest")));
        QCOMPARE(rowOf(grid(&w), QStringLiteral("V0101269"), 1), -1);
        // Invoking the timeout signal directly runs the refresh without waiting for the interval
        // to pass.
        if (how == QLatin1String("timer"))
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        else
            click(&w, "CmdRefresh");
        QVERIFY(rowOf(grid(&w), QStringLiteral("V0101269"), 1) >= 0);
        QCOMPARE(w.windowTitle(), QStringLiteral("Inside Now \u2014 4 visitors"));
        // The selection stays on the same visitor ID across the reload, and the reload raises no
        // message.
        QCOMPARE(selectedVid(&w), QStringLiteral("V0101264"));
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // The list follows this desk's own saves at once, with no wait for the timer.
    void outEntryWindowUpdatesTheList()
    {
        // The list window is never shown, so only the visitsChanged signal can bring it up to
        // date.
        TestDesk desk(QStringLiteral("sqlite"), true);
        addMorning(desk);
        InsideNowDialog list;
        // Focus starts in the out-entry window's ID field; the ID is typed and entered there, then
        // saved.
        VisitorOutDialog out;
        showActive(&out);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("V0101261"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        click(&out, "CmdSave");
        QVERIFY(storedOut(desk, QStringLiteral("V0101261")).isValid());
        QCOMPARE(column(grid(&list), 1), (QStringList{"V0101262", "V0101264"}));

        // A stored visit, as the entry window announces it.
        addVisit(desk.db(), visit(QStringLiteral("V0101269"), QStringLiteral("Just Arrived")));
        // Announcing a change is enough for the list to reload: the title then counts two
        // remaining visits plus the new one.
        VisitEvents::notifyChanged();
        QCOMPARE(list.windowTitle(), QStringLiteral("Inside Now \u2014 3 visitors"));
    }

    void photoOfTheSelectedRow()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addMorning(desk);
        // A red JPG at the photo path for this ID, so showing it can be checked by colour.
        QVERIFY(redPhoto().save(VisitPhotos::localPath(QStringLiteral("V0101261")), "JPG"));
        InsideNowDialog w;
        showActive(&w);
        auto *photo = child<QLabel>(&w, "imgPhoto");
        QCOMPARE(photo->accessibleName(), QStringLiteral("Photo of the selected visitor"));
        selectVid(&w, QStringLiteral("V0101261"));
        const QImage shown = photo->pixmap().toImage();
        QVERIFY(!shown.isNull());
        // JPG compression shifts colours, so the middle pixel is only required to stay strongly
        // red rather than match exactly.
        const QColor middle = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        QVERIFY2(middle.red() > 180 && middle.green() < 80, qPrintable(middle.name()));
        selectVid(&w, QStringLiteral("V0101264"));
        QCOMPARE(photo->text(), QStringLiteral("No photo"));
    }

    // An ID read from the database becomes a file name only when it is a visit ID: a row whose ID
    // leads out of Photo/ shows no photo, even where a picture lies at the place it names.
    void storedIdThatIsNoVisitIdShowsNoPhoto()
    {
        // The stored ID contains a parent-directory step, and a picture is placed where that step
        // would lead, so showing it would mean the ID had been used as a path.
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisit(desk.db(), visit(QStringLiteral("../Secret"), QStringLiteral("Odd Row")));
        QVERIFY(redPhoto().save(desk.home() + QStringLiteral("/Secret.jpg"), "JPG"));
        InsideNowDialog w;
        showActive(&w);
        selectVid(&w, QStringLiteral("../Secret"));
        // Both no pixmap and the "No photo" text are required.
        QVERIFY(child<QLabel>(&w, "imgPhoto")->pixmap().isNull());
        QCOMPARE(child<QLabel>(&w, "imgPhoto")->text(), QStringLiteral("No photo"));
    }

    void rollCallListsEveryoneInside_data() { TestDesk::addBackendRows(); }
    void rollCallListsEveryoneInside()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Set before the window opens so that the roll-call header can carry this company name.
        appState().CompName = QStringLiteral("Frontgate Demo Works");
        addMorning(desk);
        QVERIFY(redPhoto().save(VisitPhotos::localPath(QStringLiteral("V0101261")), "JPG"));
        InsideNowDialog w;
        showActive(&w);
        // The filter holds a name matching only one visit, yet the roll-call must still list
        // everyone inside.
        child<QLineEdit>(&w, "txtFilter")->setText(QStringLiteral("Omar")); // the roll-call ignores the filter
        const QString pdf = desk.home() + QStringLiteral("/rollcall.pdf");
        const QDateTime before = QDateTime::currentDateTime();
        printRollCallTo(desk, w, pdf);
        QVERIFY(desk.oper().texts().isEmpty());

        // The page text is taken with layout kept and then collapsed by simplified(), so phrases
        // can be searched no matter how lines wrap.
        const QString text =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
        for (const QString &shown :
             {QStringLiteral("Roll-Call: Visitors Inside"), QStringLiteral("Frontgate Demo Works"),
              QStringLiteral("3 visitors inside"),
              QStringLiteral("Printed ") + before.toString(QStringLiteral("dd/MM/yyyy")),
              QStringLiteral("Accounts \u2014 1 visitor"), QStringLiteral("Human Resources \u2014 1 visitor"),
              QStringLiteral("No department \u2014 1 visitor"), QStringLiteral("Ravi Kumar"),
              QStringLiteral("V0101261"), QStringLiteral("Priya D'Souza"), QStringLiteral("OVERSTAY"),
              QStringLiteral("Omar Ali"), QStringLiteral("Not checked out (earlier days) \u2014 1 visitor"),
              QStringLiteral("Stayed Yesterday"), QStringLiteral("Page 1 of 1")})
            QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" not in: ") + text));
        // A visitor who has already left must not appear on the roll-call.
        QVERIFY(!text.contains(QStringLiteral("Left Early")));
        // Departments in order of name, the one without a department last.
        QVERIFY(text.indexOf(QStringLiteral("Accounts \u2014"))
                < text.indexOf(QStringLiteral("Human Resources \u2014")));
        QVERIFY(text.indexOf(QStringLiteral("Human Resources \u2014")) < text.indexOf(QStringLiteral("No department")));

        // The photo thumbnail is on the page.
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf, desk.home() + "/page"});
        // pdftoppm names the first page from the given prefix with "-1.png".
        const QImage page(desk.home() + QStringLiteral("/page-1.png"));
        QVERIFY(!page.isNull());
        // Counts strongly red pixels on the page rendered at 40 dpi; more than 30 shows that the
        // thumbnail was drawn.
        int red = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        QVERIFY2(red > 30, qPrintable(QString::number(red)));
    }

    // A full building still prints as a list to tick off, page after page, nobody left out.
    void rollCallRunsOverPages()
    {
        // Sixty visits spread over four department codes by i % 4, with IDs zero-padded to seven
        // digits, so 5 becomes V0000005 in ACC.
        TestDesk desk(QStringLiteral("sqlite"), true);
        const char *departments[] = {"ADM", "ACC", "HRD", "PRD"};
        for (int i = 0; i < 60; ++i)
            addVisit(desk.db(),
                     visit(QStringLiteral("V%1").arg(i, 7, 10, QLatin1Char('0')),
                           QStringLiteral("Guest Number %1").arg(i), QString::fromLatin1(departments[i % 4])));
        InsideNowDialog w;
        showActive(&w);
        const QString pdf = desk.home() + QStringLiteral("/rollcall.pdf");
        printRollCallTo(desk, w, pdf);
        const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
        // The trailing space keeps "Guest Number 1" from matching inside "Guest Number 10" through
        // "Guest Number 19".
        for (int i = 0; i < 60; ++i)
            QVERIFY2(text.contains(QStringLiteral("Guest Number %1 ").arg(i)), qPrintable(QString::number(i)));
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        // Reads the page count from pdfinfo's "Pages:" line; the footer on the last page must then
        // read "Page N of N".
        const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
        QVERIFY2(pages >= 2 && pages <= 5, qPrintable(info));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        QVERIFY(text.contains(QStringLiteral("60 visitors inside")));
    }

    void listSavedAsCsv()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addMorning(desk);
        // A name that starts with '=' and a company with a comma and quotes check how the exporter
        // escapes cells.
        addVisit(desk.db(), visit(QStringLiteral("V0101266"), QStringLiteral("=HYPERLINK(1)"), QStringLiteral("ADM"),
                                  QStringLiteral("Smith, Jones \"and\" Co")));
        InsideNowDialog w;
        showActive(&w);
        const QString path = desk.home() + QStringLiteral("/inside.csv");
        // The queued path answers the save dialog; the path the window suggested is recorded and
        // must start with the program folder and "Inside-".
        desk.oper().queueSaveFile(path);
        click(&w, "CmdSaveCsv");
        QVERIFY(desk.oper().texts().isEmpty());
        QCOMPARE(desk.oper().suggestedSaveFiles().size(), 1);
        QVERIFY(desk.oper().suggestedSaveFiles().first().startsWith(programPath(QStringLiteral("Inside-"))));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The three leading bytes are checked and stripped before the rest is decoded as UTF-8 and
        // split on CRLF.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
        const QString tomorrow = today().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
        const QString day = today().toString(QStringLiteral("dd/MM/yyyy"));
        const QString yesterday = today().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
        // One header, four inside rows, one row not checked out and an empty string after the
        // final CRLF make seven.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(0), QStringLiteral("Group,Department,Visitor ID,Name,Company,To Meet,In Time,Valid Until,"
                                             "Visitor Type,Access Card,Status"));
        QCOMPARE(lines.at(1), QStringLiteral("Inside now,Accounts,V0101261,Ravi Kumar,Acme & Sons,Rahul Verma,%1 00:05,"
                                             "%2 09:00,Vendor,AC-1,")
                                  .arg(day, tomorrow));
        // The cell starting with '=' gets an apostrophe prefix, and the company cell is quoted
        // with each inner quote doubled; rows run by group, then by department name with "No
        // department" last.
        QCOMPARE(lines.at(2),
                 QStringLiteral("Inside now,Administration,V0101266,'=HYPERLINK(1),\"Smith, Jones \"\"and\"\" "
                                "Co\",Rahul Verma,%1 00:05,,Vendor,,")
                     .arg(day));
        QVERIFY(lines.at(3).startsWith(QStringLiteral("Inside now,Human Resources,V0101262,Priya D'Souza,")));
        QVERIFY(lines.at(3).endsWith(QStringLiteral(",Overstay")));
        QVERIFY(lines.at(4).startsWith(QStringLiteral("Inside now,No department,V0101264,Omar Ali,")));
        QCOMPARE(lines.at(5), QStringLiteral("Not checked out,Accounts,V0101265,Stayed Yesterday,Acme & Sons,Rahul "
                                             "Verma,%1 15:00,%1 17:00,Vendor,,")
                                  .arg(yesterday));
        // The last line is empty, so every row, the final one included, ends with CRLF.
        QCOMPARE(lines.at(6), QString());

        // A cancelled dialog writes nothing and says nothing.
        QVERIFY(QFile::remove(path));
        // No save file is queued this time, so the dialog comes back cancelled.
        click(&w, "CmdSaveCsv");
        QVERIFY(!QFile::exists(path));
        QVERIFY(desk.oper().texts().isEmpty());
    }

    // A million visits: the list reads only those without an out time, through their own index.
    void insideStatementUsesItsIndex_data() { TestDesk::addBackendRows(); }
    // Asks the engine for its plan for the list's inside query and requires the plan to name
    // ix_visit_inside.
    void insideStatementUsesItsIndex()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        QString plan;
        const QString statement =
            QStringLiteral("select vid from tblvisitormaster where outtime is null and ddate >= ?");
        if (desk.isPostgres()) {
            // Turning sequential scans off makes the PostgreSQL planner choose an index whenever
            // one fits; it is turned back on so the rest of the connection plans normally.
            desk.db().execute(QStringLiteral("set enable_seqscan = off"));
            for (ResultSet rs = desk.db().query(QStringLiteral("explain ") + statement, {today()}); !rs.eof();
                 rs.moveNext())
                plan += rs.text(0) + QLatin1Char('\n');
            desk.db().execute(QStringLiteral("set enable_seqscan = on"));
        } else {
            // SQLite's EXPLAIN QUERY PLAN puts its description in the "detail" column.
            for (ResultSet rs = desk.db().query(QStringLiteral("explain query plan ") + statement, {today()});
                 !rs.eof(); rs.moveNext())
                plan += rs.text(QStringLiteral("detail")) + QLatin1Char('\n');
        }
        QVERIFY2(plan.contains(QStringLiteral("ix_visit_inside")), qPrintable(plan));
    }
};

// Creates the application object that the widgets need and runs every private slot as a test, with
// each _data slot feeding its test rows.
QTEST_MAIN(TestInsideNow)
#include "tst_insidenow.moc"
