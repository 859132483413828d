/*
 * Qt Test suite for the visitor search window, the defaulter viewer and the watch-list keys,
 * mostly run once per backend that TestDesk lists. Each test builds a fresh desk, seeds visits
 * through deskVisit, addVisit and addDefaulter, and then drives the real widgets by object name.
 * It checks grid contents, labels, button states, files in the shared image folder and the
 * messages the scripted operator was shown. Work inside a modal window is queued on the
 * ScriptedOperator before op().runModal opens it, so the queueing must always come first. A few
 * tests read the database's query plan to show which index serves a statement.
 */
#include "DefaulterMasterQueries.h"
#include "DefaulterQueries.h"
#include "DefaulterViewerDialog.h"
#include "TestDesk.h"
#include "VisitId.h"
#include "VisitorSearchDialog.h"
#include "VisitorSearchQueries.h"
#include "Visits.h"
#include "WatchKeys.h"
#include "WindowDriver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace drive;

namespace {

// A visit as the desk stores it, on 5 January 2024 at ten unless given, from this file's address,
// phone and department; unless a visit names the employee met, it is Rahul Verma (paycode E002).
// A visit that names the employee without a paycode stores NULL there.
VisitSeed deskVisit(VisitSeed v)
{
    // Only a null field takes the default. An empty QString is not null, so a seed that gives ""
    // keeps it empty.
    const auto fill = [](QString &field, const QString &value) {
        if (field.isNull())
            field = value;
    };
    // A default-constructed QDate is invalid, so a seed without a day lands on 5 January 2024.
    if (!v.day.isValid())
        v.day = QDate(2024, 1, 5);
    // The in-time is always 10:00 on the visit's day, whatever the seed held.
    v.in = QDateTime(v.day, QTime(10, 0));
    v.company = QStringLiteral(" ");
    fill(v.dept, QStringLiteral("ACC"));
    fill(v.address, QStringLiteral("12 Hill Road"));
    fill(v.phone, QStringLiteral("9000000000"));
    // The default employee and paycode come as a pair. A seed that names an employee keeps its
    // paycode exactly as given: null, empty, unknown or real.
    if (v.employeeName.isNull()) {
        v.employeeName = QStringLiteral("Rahul Verma");
        v.paycode = QStringLiteral("E002");
    }
    return v;
}

// The master row is inserted directly and the keys are refreshed afterwards.
// watchKeysFollowTheList shows that a bare insert into tblDefaulterMaster leaves the visitor
// unmatched until keys are made.
void addDefaulter(Database &db, const VisitSeed &v, const QString &flag = QStringLiteral("Y"),
                  const QString &remarks = QStringLiteral("Argued at the gate"))
{
    addVisit(db, deskVisit(v));
    // The flag defaults to "Y", the value the viewer and the watch list treat as listed. Rows
    // flagged "N" are ignored by both.
    db.execute(QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, ?, ?)"),
               {v.vid, flag, remarks});
    WatchKeys::refresh(db, v.vid);
}

// These are the nine captions the search grid shows whenever it lists rows. With no rows, the
// tests expect no columns at all.
const QStringList GridCaptions{"V ID",   "V Name",  "Date",     "Address", "Phone No",
                               "InTime", "OutTime", "Emp Name", "Dept."};

// Visits to search. Rakesh's department has gone from the master, so his visit is never listed.
void addSearchVisits(Database &db)
{
    // Phone numbers starting 97 belong to V01, V03 and V06; those starting 98 belong to V02, V04
    // and V05. Names starting "Ra" are Rahul, Ravi, raj and Rakesh.
    addVisit(db, deskVisit({.vid = "V0101241", .day = QDate(2024, 1, 1), .name = "Rahul Sen", .phone = "9711100001"}));
    // This is the only visit with its own department and employee. Row 1 of the "Ra" listing shows
    // HRD as "Human Resources" and the employee as Meera Iyer.
    addVisit(db, deskVisit({.vid = "V0201241",
                            .day = QDate(2024, 1, 2),
                            .name = "Ravi Das",
                            .dept = "HRD",
                            .paycode = "E003",
                            .address = "7 Lake View",
                            .phone = "9822200002",
                            .employeeName = "Meera Iyer"}));
    addVisit(db, deskVisit({.vid = "V0301241", .day = QDate(2024, 1, 3), .name = "Asha Rao", .phone = "9733300003"}));
    // The name is in lower case, yet "Ra" still lists it, so the search ignores case.
    addVisit(db, deskVisit({.vid = "V0401241", .day = QDate(2024, 1, 4), .name = "raj kumar", .phone = "9844400004"}));
    // The OLD department keeps this visit out of every listing. That includes "98" by mobile,
    // which its number would otherwise match.
    addVisit(db, deskVisit({.vid = "V0501241",
                            .day = QDate(2024, 1, 5),
                            .name = "Rakesh Nair",
                            .dept = "OLD",
                            .phone = "9855500005"}));
    // The apostrophe checks that a quote in typed text is matched rather than breaking the
    // statement.
    addVisit(db, deskVisit({.vid = "V0601241", .day = QDate(2024, 1, 6), .name = "O'Neil", .phone = "9766600006"}));
}

// The search grid is found by its object name, which both dialogs' grids share.
QTableView *grid(QWidget *w)
{
    return child<QTableView>(w, "DataGrdUser");
}

// Reads the horizontal header texts from the model, so a model with no columns gives an empty
// list.
QStringList captions(QTableView *g)
{
    QStringList result;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        result << g->model()->headerData(c, Qt::Horizontal).toString();
    return result;
}

// Returns the display text of every column in one row, in column order.
QStringList rowTexts(QTableView *g, int row)
{
    QStringList result;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        result << g->model()->index(row, c).data().toString();
    return result;
}

// A double-click as the window system delivers it: the first click, then the double-click event.
void doubleClickAt(QTableView *g, const QPoint &where)
{
    // A lone mouseDClick would skip the press that selects the row first.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, where);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, where);
}

void doubleClickRow(QTableView *g, int row)
{
    // Clicks the centre of the row's first cell, which is inside the row whatever the column
    // widths.
    doubleClickAt(g, g->visualRect(g->model()->index(row, 0)).center());
}

// The modal window the handler runs in is made the active one, as the operator would find it.
void activate(QDialog *d)
{
    // A QVERIFY failure here returns only from this helper. The queued steps then carry on against
    // a window that may not be active.
    QApplication::setActiveWindow(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
}

// Queues what the operator does in the next modal window. A step that fails leaves the window open: it is
// then closed with a code of its own, so that the test reports the failure instead of waiting for ever.
void queueSteps(ScriptedOperator &oper, std::function<void(QDialog *)> steps)
{
    // QVERIFY and QCOMPARE inside the steps return early, leaving the dialog shown. Closing it
    // with -1 lets runModal return a code that neither Accepted nor Rejected comparisons accept.
    oper.queueModal([steps](QDialog *d) {
        steps(d);
        if (d->isVisible())
            d->done(-1);
    });
}

// An opening of the search in which the operator picks the visit by double-click.
void queuePick(ScriptedOperator &oper, const QString &typed, const QString &vid)
{
    // Fails with the missing visit ID as the message when the typed text does not list it. The
    // window then stays open for queueSteps to close.
    queueSteps(oper, [typed, vid](QDialog *d) {
        activate(d);
        type(d, "txtsearch", typed);
        const int row = rowOf(grid(d), vid);
        QVERIFY2(row >= 0, qPrintable(vid));
        doubleClickRow(grid(d), row);
    });
}

// The order matches the captions checked in viewerAsCreated: ID, name, address, date, employee,
// remarks.
const char *const ViewerBoxes[] = {"txtvid", "txtvname", "txtvaddress", "txtvdate", "txtemp", "txtremarks"};

bool showsPhoto(QWidget *w)
{
    // A photo counts as shown only when img1 holds a non-null pixmap. An empty label or a cleared
    // pixmap both read as no photo.
    return !child<QLabel>(w, "img1")->pixmap().isNull();
}

QString label(QWidget *w)
{
    return child<QLabel>(w, "lblview")->text();
}

bool enabled(QWidget *w, const char *name)
{
    return child<QPushButton>(w, name)->isEnabled();
}

QByteArray jpeg(Qt::GlobalColor colour)
{
    // Builds a small solid-colour JPEG in memory. Different colours give different bytes, so the
    // copy made to CurrentVisitor.jpg can be identified by content.
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Checks that the file opened and that every byte was written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array. When a copy is expected, that makes
    // the comparison fail rather than crash.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shared image folder of this desk, empty.
QString sharedImages(TestDesk &desk)
{
    // The folder is created under the desk's home and published through FRONTGATE_SHARED_IMAGES.
    // Photos the tests write here are the ones they expect the viewer to find.
    const QString folder = desk.home() + QStringLiteral("/shared images");
    QDir().mkpath(folder);
    qputenv("FRONTGATE_SHARED_IMAGES", folder.toLocal8Bit());
    return folder;
}

} // namespace

// Each slot ending in _data supplies rows for the slot of the same name without the suffix, as Qt
// Test pairs them. Most rows are repeated for every backend.
class TestWatchlist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- Visitor search ----

    void searchWindowAsCreated()
    {
        // Only the embedded SQLite backend is used where the behaviour under test does not touch
        // SQL differences.
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorSearchDialog w;
        showActive(&w);
        QCOMPARE(w.objectName(), QStringLiteral("frmSearch"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Visitor Search"));
        // Equal minimum and maximum sizes make the window fixed-size. The next check confirms it
        // offers no minimise or maximise buttons.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(child<QRadioButton>(&w, "optVisitorName")->isChecked());
        QCOMPARE(child<QRadioButton>(&w, "optVisitorName")->text(), QStringLiteral("Visitor Name"));
        QCOMPARE(child<QRadioButton>(&w, "optMobileNo")->text(), QStringLiteral("Mobile No."));
        QCOMPARE(child<QPushButton>(&w, "Command2")->text(), QStringLiteral("Close"));
        // 32767 is QLineEdit's default maximum length, so the box sets no limit of its own.
        QCOMPARE(child<QLineEdit>(&w, "txtsearch")->maxLength(), 32767);
        QVERIFY(!child<QLineEdit>(&w, "txtsearch")->accessibleName().isEmpty());
        QVERIFY(!grid(&w)->accessibleName().isEmpty());
        QCOMPARE(grid(&w)->model()->rowCount(), 0);
        // Before anything is typed the model has neither rows nor columns, so no captions show
        // either.
        QCOMPARE(grid(&w)->model()->columnCount(), 0);
        QCOMPARE(grid(&w)->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grid(&w)->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(focusName(), QStringLiteral("txtsearch"));
    }

    void search_data()
    {
        // addBackendColumn adds the backend column that newBackendRow fills first in each row.
        TestDesk::addBackendColumn();
        QTest::addColumn<bool>("byMobile");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        for (const QString &b : TestDesk::backends()) {
            // Rakesh also begins with "Ra" but is dropped for his department. raj kumar is kept
            // despite the lower case.
            TestDesk::newBackendRow(b, "names beginning with Ra, newest first")
                << false << "Ra" << QStringList{"V0401241", "V0201241", "V0101241"};
            // Newest by visit date and counter, not by the ID's text: the tenth visit of a day before
            // its second, the last day of a year after the first of the next.
            TestDesk::newBackendRow(b, "newest first across counters and years")
                << false << "Mot" << QStringList{"V04012410", "V0401242", "V3112231"};
            TestDesk::newBackendRow(b, "name with an apostrophe") << false << "O'N" << QStringList{"V0601241"};
            // "98" by mobile would also match V0501241, but its removed department hides it.
            TestDesk::newBackendRow(b, "mobile numbers beginning with 98")
                << true << "98" << QStringList{"V0401241", "V0201241"};
            TestDesk::newBackendRow(b, "visit of a removed department") << false << "Rak" << QStringList{};
            TestDesk::newBackendRow(b, "nothing found") << false << "Zz" << QStringList{};
        }
    }
    void search()
    {
        QFETCH(QString, backend);
        QFETCH(bool, byMobile);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TestDesk desk(backend, true);
        addSearchVisits(desk.db());
        // Three Moti Lal visits are added on top of the search set for the ordering row. They
        // match "Mot" but none of the other rows' prefixes.
        for (const auto &[vid, day] : {std::pair{"V3112231", QDate(2023, 12, 31)},
                                       {"V0401242", QDate(2024, 1, 4)},
                                       {"V04012410", QDate(2024, 1, 4)}})
            addVisit(desk.db(), deskVisit({.vid = vid, .day = day, .name = "Moti Lal", .phone = "9600000001"}));
        VisitorSearchDialog w;
        showActive(&w);
        if (byMobile)
            QTest::mouseClick(child<QRadioButton>(&w, "optMobileNo"), Qt::LeftButton);
        type(&w, "txtsearch", typed);
        QCOMPARE(column(grid(&w), 0), listed);
        // An empty listing must also drop the captions, matching the window as first opened.
        QCOMPARE(captions(grid(&w)), listed.isEmpty() ? QStringList{} : GridCaptions);
        // A search that finds nothing is not reported to the operator.
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // Emptying the box keeps the list; choosing the other option waits for the next change of the box.
    void listStaysUntilTheBoxChanges_data() { TestDesk::addBackendRows(); }
    void listStaysUntilTheBoxChanges()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addSearchVisits(desk.db());
        VisitorSearchDialog w;
        showActive(&w);
        type(&w, "txtsearch", "Ra");
        const QStringList byName{"V0401241", "V0201241", "V0101241"};
        QCOMPARE(column(grid(&w), 0), byName);
        // The date shows as "02 Jan 2024", the in-time with seconds, and an empty out-time as an
        // empty cell. The department appears by name from the master.
        QCOMPARE(rowTexts(grid(&w), 1), (QStringList{"V0201241", "Ravi Das", "02 Jan 2024", "7 Lake View", "9822200002",
                                                     "02 Jan 2024 10:00:00", "", "Meera Iyer", "Human Resources"}));

        // Switching to mobile does not re-run the search. The name listing stays until the text
        // changes.
        QTest::mouseClick(child<QRadioButton>(&w, "optMobileNo"), Qt::LeftButton);
        QCOMPARE(column(grid(&w), 0), byName);
        // Emptying the box leaves the previous listing in place instead of clearing it or listing
        // everything.
        erase(&w, "txtsearch");
        QCOMPARE(column(grid(&w), 0), byName);
        // "97" by mobile, newest first, lists V0601241 on 6 Jan, V0301241 on 3 Jan and V0101241 on
        // 1 Jan.
        type(&w, "txtsearch", "97");
        QCOMPARE(column(grid(&w), 0), (QStringList{"V0601241", "V0301241", "V0101241"}));
        QCOMPARE(captions(grid(&w)), GridCaptions);
        QVERIFY(desk.oper().shown().isEmpty());
    }

    void pickHandsBackTheVisit_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("double-click on the row") << false;
        QTest::newRow("Enter on the row") << true;
    }
    void pickHandsBackTheVisit()
    {
        QFETCH(bool, byKeyboard);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addSearchVisits(desk.db());
        queueSteps(desk.oper(), [byKeyboard](QDialog *d) {
            activate(d);
            type(d, "txtsearch", "Ra");
            // In the "Ra" listing, Ravi Das (2 Jan) falls between raj kumar (4 Jan) and Rahul Sen
            // (1 Jan).
            QCOMPARE(rowOf(grid(d), "V0201241"), 1);
            if (byKeyboard) {
                // Tab must move focus from the box to the grid. Home then Down lands on row 1
                // whatever row was current, and Return picks it.
                QTest::keyClick(child<QLineEdit>(d, "txtsearch"), Qt::Key_Tab);
                QCOMPARE(focusName(), QStringLiteral("DataGrdUser"));
                QTest::keyClick(grid(d), Qt::Key_Home);
                QTest::keyClick(grid(d), Qt::Key_Down);
                QTest::keyClick(grid(d), Qt::Key_Return);
            } else {
                doubleClickRow(grid(d), 1);
            }
        });
        VisitorSearchDialog w;
        // Picking accepts the dialog and leaves the chosen ID in appState().SelectedVid for the
        // caller.
        QCOMPARE(op().runModal(&w), int(QDialog::Accepted));
        QCOMPARE(appState().SelectedVid, QStringLiteral("V0201241"));
    }

    void doubleClickBesideTheRowsPicksNothing_data()
    {
        QTest::addColumn<QString>("typed");
        // "Zz" lists no rows; "O'N" lists one. The click point near the bottom of the viewport is
        // then meant to fall outside every row.
        QTest::newRow("nothing listed") << "Zz";
        QTest::newRow("below the last row") << "O'N";
    }
    void doubleClickBesideTheRowsPicksNothing()
    {
        QFETCH(QString, typed);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addSearchVisits(desk.db());
        VisitorSearchDialog w;
        showActive(&w);
        type(&w, "txtsearch", typed);
        QTableView *g = grid(&w);
        QVERIFY(g->model()->rowCount() < 2);
        // The click lands in the middle of the width, 5 pixels above the viewport's bottom edge.
        doubleClickAt(g, QPoint(g->viewport()->width() / 2, g->viewport()->height() - 5));
        QVERIFY(w.isVisible());
        QVERIFY(appState().SelectedVid.isEmpty());
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // A pick of an earlier opening is not handed back by an opening closed without one, even with a row selected.
    void closingWithoutPickHandsBackNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("title-bar box") << "title-bar box";
        QTest::newRow("Escape") << "Escape";
    }
    void closingWithoutPickHandsBackNothing()
    {
        QFETCH(QString, how);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addSearchVisits(desk.db());
        // The first opening leaves V0201241 selected, so the second can show that closing without
        // a pick clears it.
        queuePick(desk.oper(), "Ra", "V0201241");
        {
            VisitorSearchDialog earlier;
            QCOMPARE(op().runModal(&earlier), int(QDialog::Accepted));
        }
        QCOMPARE(appState().SelectedVid, QStringLiteral("V0201241"));

        queueSteps(desk.oper(), [how](QDialog *d) {
            activate(d);
            type(d, "txtsearch", "Ra");
            // A row is selected before closing, to show that selection alone is not a pick.
            clickRow(grid(d), 1);
            if (how == "Close")
                click(d, "Command2");
            else if (how == "title-bar box")
                d->close();
            else
                QTest::keyClick(child<QLineEdit>(d, "txtsearch"), Qt::Key_Escape);
        });
        VisitorSearchDialog w;
        QCOMPARE(op().runModal(&w), int(QDialog::Rejected));
        QVERIFY(appState().SelectedVid.isEmpty());
    }

    void failedSearchIsReportedAndTheWindowGoesOn_data() { TestDesk::addBackendRows(); }
    void failedSearchIsReportedAndTheWindowGoesOn()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addSearchVisits(desk.db());
        VisitorSearchDialog w;
        showActive(&w);
        type(&w, "txtsearch", "Ra");
        // Three rows confirm the search works before the department table is dropped.
        QCOMPARE(grid(&w)->model()->rowCount(), 3);
        // The listing joins the department master, so dropping it makes the next search fail.
        // Typing "h" turns the text into "Rah".
        desk.db().execute(QStringLiteral("drop table tbldepartment"));
        type(&w, "txtsearch", "h");
        // Exactly one message must be shown, naming the failing table, with the information icon.
        // The grid is then emptied of rows and columns.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(last(desk.oper()).text.contains("tbldepartment", Qt::CaseInsensitive),
                 qPrintable(last(desk.oper()).text));
        QCOMPARE(last(desk.oper()).icon, Operator::Icon::Information);
        QCOMPARE(grid(&w)->model()->rowCount(), 0);
        QCOMPARE(grid(&w)->model()->columnCount(), 0);
        // After a failure, Close still works and nothing is picked.
        click(&w, "Command2");
        QVERIFY(!w.isVisible());
        QVERIFY(appState().SelectedVid.isEmpty());
    }

    // A frequent visitor's list comes a screenful at a time, newest first; scrolling to its end
    // fetches the rest, down to the first visit ever, which can be picked like any other.
    void longListIsFetchedAsItScrolls_data() { TestDesk::addBackendRows(); }
    void longListIsFetchedAsItScrolls()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addSearchVisits(desk.db());
        QStringList newestFirst;
        const QDate firstDay(2023, 1, 1);
        // The 120 inserts share one transaction, committed before the window reads them.
        Transaction tx(desk.db());
        // For i from 119 down to 0, the day is 1 Jan 2023 plus i/2 and the counter is i%2+1. i=119
        // gives 1 Mar 2023 counter 2 and i=0 gives 1 Jan 2023 counter 1, so the list is built
        // newest first.
        for (int i = 119; i >= 0; --i) {
            const QDate day = firstDay.addDays(i / 2);
            const int counter = i % 2 + 1;
            const QString vid = VisitId{day, counter}.text();
            newestFirst << vid;
            addVisit(desk.db(), deskVisit({.vid = vid, .day = day, .name = "Moti Lal", .phone = "9600000001"}));
        }
        tx.commit();
        VisitorSearchDialog w;
        showActive(&w);
        // Lower-case "mo" matches only the Moti Lal visits. No other seeded name begins with it.
        type(&w, "txtsearch", "mo");
        // The first screen holds exactly PageRows rows, the newest ones.
        QCOMPARE(column(grid(&w), 0), newestFirst.mid(0, VisitorSearchQueries::PageRows));
        // Each Ctrl+End goes to the last row the list holds, and reaching it fetches the next screenful.
        QTest::keyClick(grid(&w), Qt::Key_Down);
        // The counts must grow to 100 and then 120. The repeated 120 checks that a Ctrl+End at the
        // true end fetches nothing more. QTRY_COMPARE polls until the count matches or times out.
        for (int rows : {100, 120, 120}) {
            QTest::keyClick(grid(&w), Qt::Key_End, Qt::ControlModifier);
            QTRY_COMPARE(grid(&w)->model()->rowCount(), rows);
        }
        QCOMPARE(column(grid(&w), 0), newestFirst);
        // After the last fetch the current row is the oldest visit, 1 Jan 2023 counter 1. Return
        // picks it as on any other row.
        QTest::keyClick(grid(&w), Qt::Key_Return);
        QCOMPARE(appState().SelectedVid, newestFirst.last());
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // The search reads its first screen straight from an index in the list's order, never every
    // match sorted: a common first letter matches a large share of a million visits.
    void searchIsServedByAnIndex_data()
    {
        // The expected index depends on the typed length: 1, 3 and an 8-letter name give first1,
        // first3 and first4, so longer text uses the four-letter index. The emoji plus "x" gives
        // first2, so the emoji counts as one letter.
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("index");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "one letter") << "vname" << "R" << "ix_visit_vname_first1";
            TestDesk::newBackendRow(b, "three letters") << "vname" << "Rav" << "ix_visit_vname_first3";
            TestDesk::newBackendRow(b, "a whole name") << "vname" << "Ravi Das" << "ix_visit_vname_first4";
            TestDesk::newBackendRow(b, "two digits") << "phoneno" << "98" << "ix_visit_phoneno_first2";
            TestDesk::newBackendRow(b, "an emoji is one letter") << "vname" << "\U0001F600x" << "ix_visit_vname_first2";
        }
    }
    void searchIsServedByAnIndex()
    {
        QFETCH(QString, backend);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, index);
        TestDesk desk(backend, true);
        addSearchVisits(desk.db());
        QVariantList values;
        // The statement and its bound values come from the same builder the window uses, with a
        // page of 50 rows.
        const QString statement = VisitorSearchQueries(desk.db()).statement(column, typed, 50, values);
        QString plan;
        // SQLite's plan puts its detail text in the last column. "TEMP B-TREE" there means a
        // separate sorting step.
        if (desk.db().dialect().kind() == Dialect::SQLite) {
            const ResultSet rows = desk.db().query(QStringLiteral("explain query plan ") + statement, values);
            for (int r = 0; r < rows.recordCount(); ++r)
                plan += rows.row(r).last().toString() + QLatin1Char('\n');
            QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
        } else {
            // A handful of rows would be read whole; what counts is that the index can give the order.
            Transaction tx(desk.db());
            // SET LOCAL lasts only to the end of the transaction. Turning off sequential scans,
            // bitmap scans and sorts makes the planner show whether an index alone can give the
            // order.
            for (const char *off : {"enable_seqscan", "enable_bitmapscan", "enable_sort"})
                desk.db().execute(QStringLiteral("set local %1 = off").arg(QLatin1String(off)));
            const ResultSet rows = desk.db().query(QStringLiteral("explain ") + statement, values);
            for (int r = 0; r < rows.recordCount(); ++r)
                plan += rows.row(r).first().toString() + QLatin1Char('\n');
            // A Sort node would mean the order was not read straight from an index.
            QVERIFY2(!plan.contains(QLatin1String("Sort")), qPrintable(plan));
        }
        // The index name must be followed by a blank or a line end, so a shorter index name cannot
        // match as the prefix of a longer one.
        QVERIFY2(plan.contains(index + QLatin1Char(' ')) || plan.contains(index + QLatin1Char('\n')), qPrintable(plan));
    }

    // ---- Defaulter viewer ----

    void viewerAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        // No defaulter matches "Nobody", so the window opens with every field empty.
        DefaulterViewerDialog w(nullptr, "Nobody", "", "");
        showActive(&w);
        QCOMPARE(w.objectName(), QStringLiteral("frmDefaulterView"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Defaulter View"));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        const QStringList captions{"Visitor Id", "Visitor Name", "Visitor Address", "Visit Date", "EmpName", "Remarks"};
        // Each box must be disabled, empty, and the buddy of exactly one label carrying its
        // caption.
        for (int i = 0; i < captions.size(); ++i) {
            QLineEdit *box = child<QLineEdit>(&w, ViewerBoxes[i]);
            QVERIFY2(!box->isEnabled() && box->text().isEmpty(), ViewerBoxes[i]);
            QStringList labels;
            for (QLabel *l : w.findChildren<QLabel *>())
                if (l->buddy() == box)
                    labels << l->text();
            QCOMPARE(labels, QStringList{captions.at(i)});
        }
        QVERIFY(!child<QLabel>(&w, "img1")->accessibleName().isEmpty());
        QVERIFY(!showsPhoto(&w));
        QLabel *view = child<QLabel>(&w, "lblview");
        QVERIFY(view->text().isEmpty());
        // The record label is bold, underlined and blue, though it stays empty until a record is
        // shown.
        QVERIFY(view->font().bold() && view->font().underline());
        QCOMPARE(view->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(child<QPushButton>(&w, "cmdMovenext")->text(), QStringLiteral("Move Next"));
        QCOMPARE(child<QPushButton>(&w, "cmdMoveprevious")->text(), QStringLiteral("Move Previous"));
        // With no records both move buttons start disabled.
        QVERIFY(!enabled(&w, "cmdMovenext") && !enabled(&w, "cmdMoveprevious"));
        QCOMPARE(child<QPushButton>(&w, "cmdclose")->text(), QStringLiteral("Close"));
        click(&w, "cmdclose");
        QVERIFY(!w.isVisible());
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // Three records flagged "Y" under the name, one flagged "N" and another visitor's record. The order of the
    // records is the server's; each position is checked against the record it shows.
    void movesThroughTheRecords_data() { TestDesk::addBackendRows(); }
    void movesThroughTheRecords()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Only V0201241 has a photo. dummy.jpg exists too, to show it is never displayed as a
        // photo.
        const QString images = sharedImages(desk);
        writeFile(images + "/V0201241.jpg", jpeg(Qt::red));
        writeFile(images + "/dummy.jpg", jpeg(Qt::gray));
        const QString name = QStringLiteral("Ramesh Kumar");
        // Three "Y" records share the name. The "N" record and Suresh Pal's are excluded, so the
        // count is 3.
        addDefaulter(desk.db(), {.vid = "V0101241", .day = QDate(2024, 1, 1), .name = name}, "Y", "Broke the barrier");
        addDefaulter(desk.db(), {.vid = "V0201241", .day = QDate(2024, 1, 2), .name = name}, "Y",
                     "Unpaid canteen bill");
        addDefaulter(desk.db(), {.vid = "V0301241", .day = QDate(2024, 1, 3), .name = name}, "Y", "Misbehaved");
        addDefaulter(desk.db(), {.vid = "V0401241", .name = name}, "N", "Cleared");
        addDefaulter(desk.db(), {.vid = "V0501241", .name = "Suresh Pal"}, "Y", "Other visitor");
        // The viewer shows dates as day/month/year, unlike the search grid.
        const QMap<QString, QStringList> expected{
            {"V0101241", {"01/01/2024", "Broke the barrier"}},
            {"V0201241", {"02/01/2024", "Unpaid canteen bill"}},
            {"V0301241", {"03/01/2024", "Misbehaved"}},
        };

        // The address and phone differ from the stored ones. The first record is still shown
        // because the name matches exactly.
        DefaulterViewerDialog w(nullptr, name, "Elsewhere", "9111111111");
        showActive(&w);
        QStringList seen;
        // Position n must read "n Of 3 Defaulter Records". Previous is enabled only above 1 and
        // Next only below 3. The fields must match whichever record appears, since the server
        // decides the order.
        auto checkPosition = [&](int position) {
            QCOMPARE(label(&w), QStringLiteral("%1 Of 3 Defaulter Records").arg(position));
            QCOMPARE(enabled(&w, "cmdMoveprevious"), position > 1);
            QCOMPARE(enabled(&w, "cmdMovenext"), position < 3);
            const QString vid = text(&w, "txtvid");
            QVERIFY2(expected.contains(vid), qPrintable(vid));
            QCOMPARE(text(&w, "txtvname"), name);
            QCOMPARE(text(&w, "txtvaddress"), QStringLiteral("12 Hill Road"));
            QCOMPARE(text(&w, "txtvdate"), expected[vid].at(0));
            QCOMPARE(text(&w, "txtemp"), QStringLiteral("Rahul Verma"));
            QCOMPARE(text(&w, "txtremarks"), expected[vid].at(1));
            // A photo shows only for the visit that has its own file. A record without one shows
            // nothing, even with dummy.jpg present.
            QCOMPARE(showsPhoto(&w), vid == "V0201241");
            seen << vid;
        };
        checkPosition(1);
        click(&w, "cmdMovenext");
        checkPosition(2);
        click(&w, "cmdMovenext");
        checkPosition(3);
        click(&w, "cmdMoveprevious");
        checkPosition(2);
        click(&w, "cmdMoveprevious");
        checkPosition(1);
        // Moving through positions 1, 2, 3, 2, 1 must return to the same records. The first three,
        // sorted, must equal the three expected IDs, so each record appears exactly once.
        QCOMPARE(seen.at(3), seen.at(1));
        QCOMPARE(seen.at(4), seen.at(0));
        seen = seen.mid(0, 3);
        seen.sort();
        QCOMPARE(seen, expected.keys());
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // The statement finds the name without regard to capitals; the first record is shown only when the name
    // matches exactly, or the address, or the phone number.
    void openingShowsTheFirstRecordOnlyOnAMatch_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("shown");
        for (const QString &b : TestDesk::backends()) {
            // The stored visit has address "12 Hill Road" from deskVisit and phone 9876543210.
            // Each row varies the name's case and whether the address or phone agrees.
            TestDesk::newBackendRow(b, "same name") << "Ramesh Kumar"
                                                    << "Elsewhere"
                                                    << "9111111111" << true;
            TestDesk::newBackendRow(b, "name in other case, same address") << "RAMESH KUMAR"
                                                                           << "12 Hill Road"
                                                                           << "9111111111" << true;
            TestDesk::newBackendRow(b, "name in other case, same phone") << "ramesh kumar"
                                                                         << "Elsewhere"
                                                                         << "9876543210" << true;
            // Only a change of case, with a different address and phone, must leave the window
            // empty.
            TestDesk::newBackendRow(b, "name in other case, other address and phone") << "Ramesh kumar"
                                                                                      << "Elsewhere"
                                                                                      << "9111111111" << false;
        }
    }
    void openingShowsTheFirstRecordOnlyOnAMatch()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QString, phone);
        QFETCH(bool, shown);
        TestDesk desk(backend, true);
        sharedImages(desk);
        addDefaulter(desk.db(), {.vid = "V0101241", .name = "Ramesh Kumar", .phone = "9876543210"});
        DefaulterViewerDialog w(nullptr, name, address, phone);
        showActive(&w);
        // When nothing is shown, the label is empty and so is every box, not just the two checked
        // here.
        QCOMPARE(label(&w), shown ? QStringLiteral("1 Of 1 Defaulter Records") : QString());
        QCOMPARE(text(&w, "txtvid"), shown ? QStringLiteral("V0101241") : QString());
        QCOMPARE(text(&w, "txtremarks"), shown ? QStringLiteral("Argued at the gate") : QString());
        if (!shown) {
            for (const char *box : ViewerBoxes)
                QVERIFY2(text(&w, box).isEmpty(), box);
        }
        // A single record leaves both move buttons disabled, whether or not it is shown.
        QVERIFY(!enabled(&w, "cmdMovenext") && !enabled(&w, "cmdMoveprevious"));
    }

    // A visit saved at the desk may name no employee of the master; its defaulter is still found.
    void employeeOfTheVisit_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("paycode");
        QTest::addColumn<QString>("shownEmployee");
        for (const QString &b : TestDesk::backends()) {
            // Null, empty and unknown paycodes all fall back to the employee name stored on the
            // visit. Only E002, found in the employee master, shows the master's name.
            TestDesk::newBackendRow(b, "no paycode") << QString() << "Mr. Verma";
            TestDesk::newBackendRow(b, "empty paycode") << ""
                                                        << "Mr. Verma";
            TestDesk::newBackendRow(b, "employee gone from the master") << "E999"
                                                                        << "Mr. Verma";
            TestDesk::newBackendRow(b, "employee in the master") << "E002"
                                                                 << "Rahul Verma";
        }
    }
    void employeeOfTheVisit()
    {
        QFETCH(QString, backend);
        QFETCH(QString, paycode);
        QFETCH(QString, shownEmployee);
        TestDesk desk(backend, true);
        sharedImages(desk);
        addDefaulter(desk.db(),
                     {.vid = "V0101241", .name = "Ramesh Kumar", .paycode = paycode, .employeeName = "Mr. Verma"});
        DefaulterViewerDialog w(nullptr, "Ramesh Kumar", "", "");
        // The fields are filled by construction alone, before the window is shown.
        QCOMPARE(label(&w), QStringLiteral("1 Of 1 Defaulter Records"));
        QCOMPARE(text(&w, "txtvid"), QStringLiteral("V0101241"));
        QCOMPARE(text(&w, "txtemp"), shownEmployee);
    }

    // CurrentVisitor.jpg is the photo shown, or dummy.jpg without one; a copy that cannot be made changes nothing.
    void photoAndCurrentVisitor_data()
    {
        QTest::addColumn<bool>("photoOnFile");
        QTest::addColumn<bool>("dummyOnFile");
        QTest::newRow("photo on file") << true << true;
        QTest::newRow("no photo") << false << true;
        QTest::newRow("no photo and no dummy") << false << false;
    }
    void photoAndCurrentVisitor()
    {
        QFETCH(bool, photoOnFile);
        QFETCH(bool, dummyOnFile);
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QString images = sharedImages(desk);
        // Three colours give three different byte strings, so the final CurrentVisitor.jpg reveals
        // which file was copied.
        const QByteArray photo = jpeg(Qt::red), dummy = jpeg(Qt::gray), earlier = jpeg(Qt::green);
        if (photoOnFile)
            writeFile(images + "/V0101241.jpg", photo);
        if (dummyOnFile)
            writeFile(images + "/dummy.jpg", dummy);
        // An earlier CurrentVisitor.jpg is left in place to check whether it gets overwritten.
        writeFile(images + "/CurrentVisitor.jpg", earlier);
        addDefaulter(desk.db(), {.vid = "V0101241", .name = "Ramesh Kumar"});

        DefaulterViewerDialog w(nullptr, "Ramesh Kumar", "", "");
        showActive(&w);
        QCOMPARE(text(&w, "txtvid"), QStringLiteral("V0101241"));
        QCOMPARE(showsPhoto(&w), photoOnFile);
        // The expected file is the visit's photo if present, otherwise dummy.jpg. With neither,
        // the earlier copy stays unchanged and no message is shown.
        QCOMPARE(readFile(images + "/CurrentVisitor.jpg"), photoOnFile ? photo : dummyOnFile ? dummy : earlier);
        QVERIFY(desk.oper().shown().isEmpty());
    }

    void failedViewerStatementIsReported_data() { TestDesk::addBackendRows(); }
    void failedViewerStatementIsReported()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        sharedImages(desk);
        addDefaulter(desk.db(), {.vid = "V0101241", .name = "Ramesh Kumar"});
        // Dropping the employee master makes the viewer's statement fail when the window opens.
        desk.db().execute(QStringLiteral("drop table tblemployee"));
        DefaulterViewerDialog w(nullptr, "Ramesh Kumar", "", "");
        showActive(&w);
        // Exactly one information message must name the missing table. The window must then stay
        // empty with both moves disabled, and still close.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(last(desk.oper()).text.contains("tblemployee", Qt::CaseInsensitive),
                 qPrintable(last(desk.oper()).text));
        QCOMPARE(last(desk.oper()).icon, Operator::Icon::Information);
        QVERIFY(label(&w).isEmpty() && text(&w, "txtvid").isEmpty());
        QVERIFY(!enabled(&w, "cmdMovenext") && !enabled(&w, "cmdMoveprevious"));
        click(&w, "cmdclose");
        QVERIFY(!w.isVisible());
    }

    // The watch list recognises a listed visitor by name (without case, blanks or accents), mobile
    // number (digits, the last ten) or ID number, and by nothing weaker.
    void watchListMatches_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("idNumber");
        QTest::addColumn<QString>("matched"); // the reason, or empty
        for (const QString &b : TestDesk::backends()) {
            // Blanks and case are ignored: "  ramesh   KUMAR " finds Ramesh Kumar. Every seed
            // keeps the default day, 5 Jan 2024, which is the date each reason quotes.
            TestDesk::newBackendRow(b, "name in other case and blanks")
                << "  ramesh   KUMAR " << "" << ""
                << "Same name as V0101241, on the watch list since 05 Jan 2024.";
            TestDesk::newBackendRow(b, "name without its accents") << "Jose Alvarez" << "" << ""
                                                                   << "Same name as V0501241, on the watch list since 05 Jan 2024.";
            TestDesk::newBackendRow(b, "name with an apostrophe") << "O'Neil" << "" << ""
                                                                  << "Same name as V0201241, on the watch list since 05 Jan 2024.";
            // The stored number "+91 98200 00002" and the typed "09820000002" both come down to
            // the last ten digits, 9820000002.
            TestDesk::newBackendRow(b, "new spelling, mobile with +91 and blanks")
                << "R. Kumar" << "+91 98200 00002" << ""
                << "Same mobile number as V0101241, on the watch list since 05 Jan 2024.";
            TestDesk::newBackendRow(b, "mobile with a leading 0") << "Someone" << "09820000002" << ""
                                                                  << "Same mobile number as V0101241, on the watch list since 05 Jan 2024.";
            // "ab 1234-567" matches the stored "AB1234567" once case, blanks and the hyphen are
            // set aside.
            TestDesk::newBackendRow(b, "ID number written otherwise")
                << "J. A." << "" << "ab 1234-567" << "Same ID number as V0501241, on the watch list since 05 Jan 2024.";
            // Sharing only the first name with Ramesh Kumar, on an unlisted number, is no match.
            TestDesk::newBackendRow(b, "shared first name only") << "Ramesh Shah" << "9811100009" << "" << "";
            TestDesk::newBackendRow(b, "flagged N, by name and number") << "Suresh Pal" << "9811100003" << "" << "";
            TestDesk::newBackendRow(b, "visit not on the watch list") << "Asha Rao" << "9822200004" << "" << "";
            // O'Neil is listed with 0000000000, yet a guest giving that number is not matched.
            TestDesk::newBackendRow(b, "a number of one digit repeated tells nobody apart")
                << "Guest" << "0000000000" << "" << "";
            // "%" in every field must match nothing, so typed text is never treated as a pattern.
            TestDesk::newBackendRow(b, "wildcards are no match") << "%" << "%" << "%" << "";
        }
    }
    void watchListMatches()
    {
        QFETCH(QString, backend);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, idNumber);
        QFETCH(QString, matched);
        TestDesk desk(backend, true);
        // This defaulter names an employee without a paycode, so its paycode is stored as NULL. It
        // is still found by name and number.
        addDefaulter(desk.db(), {.vid = "V0101241", .name = "Ramesh Kumar", .phone = "+91 98200 00002",
                                 .employeeName = "Rahul Verma"}); // no paycode
        addDefaulter(desk.db(), {.vid = "V0201241", .name = "O'Neil", .phone = "0000000000"});
        addDefaulter(desk.db(), {.vid = "V0301241", .name = "Suresh Pal", .phone = "9811100003"}, "N");
        addVisit(desk.db(), deskVisit({.vid = "V0401241", .name = "Asha Rao", .phone = "9822200004"}));
        addDefaulter(desk.db(), {.vid = "V0501241", .name = "José Álvarez", .phone = "9833300005",
                                 .idNumber = "AB1234567"});
        // firstMatch returns no value when nothing matches. The reason is then compared as an
        // empty string.
        const std::optional<WatchKeys::Match> match = WatchKeys::firstMatch(desk.db(), name, phone, idNumber);
        QCOMPARE(match ? WatchKeys::reason(*match) : QString(), matched);
        // The viewer's list holds the visit that matched.
        if (match) {
            // The viewer's statement for the same input must return the matched visit as its vid.
            const ResultSet listed = DefaulterQueries(desk.db()).recordsMatching(name, phone, idNumber);
            QVERIFY(listed.recordCount() >= 1);
            QCOMPARE(listed.text(QStringLiteral("vid")), match->vid);
        }
    }

    // The keys follow the watch list and the listed visit, in the same transactions.
    void watchKeysFollowTheList_data() { TestDesk::addBackendRows(); }
    void watchKeysFollowTheList()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // The visit exists with no master row, so nothing can match yet.
        addVisit(desk.db(), deskVisit({.vid = "V0101241", .name = "Ramesh Kumar", .phone = "9820000002"}));
        const auto listedBy = [&desk](const QString &name, const QString &phone) {
            const std::optional<WatchKeys::Match> m = WatchKeys::firstMatch(desk.db(), name, phone, QString());
            return m ? m->vid : QString();
        };
        DefaulterMasterQueries master(desk.db());
        // A record flagged "N" creates no keys, so the name is not found.
        master.insert(QStringLiteral("V0101241"), QStringLiteral("N"), QString());
        QCOMPARE(listedBy(QStringLiteral("Ramesh Kumar"), QString()), QString());
        // Changing the flag to "Y" creates keys for both name and mobile. A different name with
        // the same number finds the visit.
        master.update(QStringLiteral("V0101241"), QStringLiteral("Y"), QStringLiteral("Argued"));
        QCOMPARE(listedBy(QStringLiteral("Ramesh Kumar"), QString()), QStringLiteral("V0101241"));
        QCOMPARE(listedBy(QStringLiteral("Other"), QStringLiteral("9820000002")), QStringLiteral("V0101241"));
        // Removing the master row removes its keys, so neither name nor number matches.
        master.remove(QStringLiteral("V0101241"));
        QCOMPARE(listedBy(QStringLiteral("Ramesh Kumar"), QStringLiteral("9820000002")), QString());

        // A database from before the keys gets them at its upgrade.
        desk.db().execute(QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, 'Y', '')"),
                          {QStringLiteral("V0101241")});
        QCOMPARE(listedBy(QStringLiteral("Ramesh Kumar"), QString()), QString());
        // fillWhenMissing returns true when it added keys and false on a second run, when none are
        // missing.
        QVERIFY(WatchKeys::fillWhenMissing(desk.db()));
        QCOMPARE(listedBy(QStringLiteral("Ramesh Kumar"), QString()), QStringLiteral("V0101241"));
        QVERIFY(!WatchKeys::fillWhenMissing(desk.db()));
    }

    // The check at Save reads the keys by their index, never the visits of a name.
    void watchListCheckUsesItsIndex_data() { TestDesk::addBackendRows(); }
    void watchListCheckUsesItsIndex()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Only SQLite's plan is checked. The skip message gives the reason for PostgreSQL.
        if (desk.db().dialect().kind() != Dialect::SQLite)
            QSKIP("the plan of the embedded database is read; PostgreSQL plans a handful of rows by their count");
        // The statement matches the shape of the Save check: keys looked up by value for up to
        // three values.
        const ResultSet plan = desk.db().query(
            QStringLiteral("explain query plan select KeyKind,KeyValue,vid from tblWatchKey where KeyValue in (?,?,?)"),
            {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        QString text;
        for (int r = 0; r < plan.recordCount(); ++r)
            text += plan.row(r).last().toString() + QLatin1Char('\n');
        // The plan must use ix_watchkey and never scan the whole tblWatchKey table.
        QVERIFY2(text.contains(QLatin1String("ix_watchkey")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("SCAN tblWatchKey")), qPrintable(text));
    }
};

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestWatchlist)
#include "tst_watchlist.moc"
