/*
 * Drives the DefaulterMaster watch-list window against a seeded test desk: its layout, the list of
 * listings, a new listing entered by visitor ID, edits of a listing's flag and remark, deletion in
 * Search mode, narrowing the list by option, photos from a shared folder, and how refused writes
 * and failed look-ups are reported. Helpers in the anonymous namespace seed visits (deskVisit
 * fills defaults, addListed adds a visit with its tblDefaulterMaster row) and find grid columns by
 * caption, so checks don't depend on column order. CmdNew, CmdEdit and CmdSearch move Mode from
 * Idle to New, Edit and Delete, and verifyIdle checks the full Idle state that save, cancel and
 * Escape must return to. The count of tblDefaulterMaster rows, five after addVisits, shows what
 * each save wrote or didn't.
 */
#include "DefaulterMaster.h"
#include "HostileText.h"
#include "TestDesk.h"
#include "Visits.h"
#include "WatchKeys.h"
#include "WindowDriver.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Icon = Operator::Icon;
using Mode = MasterWindow::WindowMode;

namespace {

// The exact text, spaces included, shown when the typed ID has no visit; it also appears when
// Cancel leaves an empty ID box.
const QString NotOnRecord = QStringLiteral(" Visitor ID  not Exist ");
// The text shown when a new listing is saved for a visit that already has one.
const QString AlreadyListed = QStringLiteral("Same ID Exist in Database Check Your System Date of Other Setting");

// The grid's header captions, in column order.
const QStringList Captions{"Defaulter", "V ID",   "V Name",  "D_Remarks", "Date",      "Address",
                           "Phone No",  "InTime", "OutTime", "Emp Name",  "Dept. Name"};

// A visit as the entry window stores it, in at 10:15, with this file's address, phone and remarks
// unless given: the employee met is typed at the desk, so the paycode is empty unless the visit
// names an employee of the master.
VisitSeed deskVisit(VisitSeed v)
{
    // The in time is always 10:15 on the visit's day, replacing any given.
    v.in = QDateTime(v.day, QTime(10, 15));
    v.company = QStringLiteral(" ");
    // Fills a field only while it is null, so a value given on purpose, even an empty string, is
    // kept.
    const auto fill = [](QString &field, const QString &value) {
        if (field.isNull())
            field = value;
    };
    // Paycode defaults to empty, so the visit names no master employee unless one is given, as
    // with "E003".
    fill(v.paycode, QStringLiteral(""));
    fill(v.address, QStringLiteral("4 Mill Lane"));
    fill(v.phone, QStringLiteral("9811100043"));
    fill(v.remarks, QStringLiteral("Delivery of parts"));
    return v;
}

// The visit is stored first, then its listing row, then WatchKeys::refresh is called for that ID.
void addListed(Database &db, const VisitSeed &v, const QString &flag, const QString &remarks)
{
    addVisit(db, deskVisit(v));
    db.execute(QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, ?, ?)"),
               {v.vid, flag, remarks});
    WatchKeys::refresh(db, v.vid);
}

// The desk's visits: one not yet listed, and the watch list. Mohan's department has gone from the
// master, so his row is never listed; Kiran met an employee who has since gone.
void addVisits(TestDesk &desk)
{
    // Seeds six visits: one not listed, and five listed with the flags Y and N.
    Database &db = desk.db();
    // The only visit without a listing; new-entry tests list it.
    addVisit(db, deskVisit({.vid = "V0503243",
                            .day = QDate(2024, 3, 5),
                            .name = "Ravi Kumar",
                            .dept = "ACC",
                            .employeeName = "Sunita Rao"}));
    addListed(db,
              {.vid = "V0403241",
               .day = QDate(2024, 3, 4),
               .name = "Asha Rao",
               .dept = "HRD",
               .paycode = "E003",
               .address = "7 Lake View",
               .phone = "9822200002",
               .remarks = "Interview",
               .employeeName = "Meera Iyer"},
              "Y", "Argued at the gate");
    addListed(
        db,
        {.vid = "V0403242", .day = QDate(2024, 3, 4), .name = "raj kumar", .dept = "PRD", .employeeName = "Sunil Das"},
        "N", "Cleared");
    addListed(db,
              {.vid = "V0303241",
               .day = QDate(2024, 3, 3),
               .name = "Ravi Sen",
               .dept = "ACC",
               .paycode = "E002",
               .employeeName = "Rahul Verma"},
              "Y", "Kept the access card");
    // Its department code OLD is not in the master, so this listing is never shown (AllListed
    // leaves it out).
    addListed(db,
              {.vid = "V0203241",
               .day = QDate(2024, 3, 2),
               .name = "Mohan Das",
               .dept = "OLD",
               .paycode = "E001",
               .employeeName = "Asha Menon"},
              "Y", "Gone department");
    // Paycode E099 is not in the master, so the typed employee name is expected instead.
    addListed(db,
              {.vid = "V0103241",
               .day = QDate(2024, 3, 1),
               .name = "Kiran Pal",
               .dept = "ADM",
               .paycode = "E099",
               .employeeName = "Old Staff"},
              "Y", "Gone employee");
}

// The listings the grid shows after addVisits, newest first: the unlisted visit and the
// OLD-department listing are missing.
const QStringList AllListed{"V0403242", "V0403241", "V0303241", "V0103241"};

QTableView *grid(QWidget *w)
{
    return child<QTableView>(w, "DataGrdUser");
}

// Scans the header captions in order and returns -1 when none matches, as happens when an empty
// list has no columns.
int captionColumn(QTableView *g, const QString &caption)
{
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (g->model()->headerData(c, Qt::Horizontal).toString() == caption)
            return c;
    }
    return -1;
}

// Reads the column under "V ID" wherever it sits.
QStringList listedIds(QWidget *w)
{
    return column(grid(w), captionColumn(grid(w), "V ID"));
}

// The grid's text under a caption, in the row of a visitor ID.
QString cell(QWidget *w, const QString &vid, const QString &caption)
{
    // Row of the visit, found in the "V ID" column; negative when it is not listed.
    const int row = rowOf(grid(w), vid, captionColumn(grid(w), "V ID"));
    // A missing row yields a marker text, so a failed comparison prints why.
    return row < 0 ? QStringLiteral("<not listed>")
                   : grid(w)->model()->index(row, captionColumn(grid(w), caption)).data().toString();
}

// Fails the check when the ID is not listed; otherwise clicks its row, as the operator picks a
// listing.
void pick(QWidget *w, const QString &vid)
{
    const int row = rowOf(grid(w), vid, captionColumn(grid(w), "V ID"));
    QVERIFY2(row >= 0, qPrintable(vid));
    clickRow(grid(w), row);
}

QCheckBox *flagBox(QWidget *w)
{
    return child<QCheckBox>(w, "ChkDefaulter");
}

bool enabled(QWidget *w, const char *name)
{
    return child<QWidget>(w, name)->isEnabled();
}

QString labelText(QWidget *w)
{
    return child<QLabel>(w, "LblUsername")->text();
}

// True while the img1 label holds a pixmap, i.e. a photo is shown.
bool showsPhoto(QWidget *w)
{
    return !child<QLabel>(w, "img1")->pixmap().isNull();
}

// Leaves the box the way the operator does, with Tab.
void leave(QWidget *w, const char *name)
{
    // Tab makes the window handle leaving the box as it would for an operator, which is what runs
    // the ID look-up.
    QTest::keyClick(child<QWidget>(w, name), Qt::Key_Tab);
}

// Starts a new entry and leaves the ID box, so the visit is looked up.
void typeNewId(QWidget *w, const QString &vid)
{
    click(w, "CmdNew");
    type(w, "Txtvid", vid);
    leave(w, "Txtvid");
}

// Boxes filled from the visit; they stay disabled in every mode.
const char *const ShownOnlyBoxes[] = {"txtename",  "txtDept",      "TxtVname",   "TxtVaddress",
                                      "TxtVPhone", "TxtVisitDate", "txtvremarks"};

// Checks the full Idle state, including the Save caption that Delete mode renames and the
// department option that the search options change.
void verifyIdle(QWidget *w, Mode mode)
{
    QCOMPARE(mode, Mode::Idle);
    QCOMPARE(child<QPushButton>(w, "CmdSave")->text(), QStringLiteral("&Save"));
    for (const char *button : {"CmdNew", "CmdEdit", "CmdSearch", "CmdCancel"})
        QVERIFY2(enabled(w, button), button);
    QVERIFY(!enabled(w, "CmdSave"));
    QVERIFY(child<QWidget>(w, "FrameOptions")->isHidden());
    QVERIFY(child<QWidget>(w, "txtsearch")->isHidden());
    QVERIFY(child<QWidget>(w, "LblUsername")->isHidden());
    QCOMPARE(labelText(w), QString());
    // The department option is chosen again on return to Idle.
    QVERIFY(child<QRadioButton>(w, "optdept")->isChecked());
    QStringList boxes{"txtsearch", "Txtvid", "TxtRemarks"};
    for (const char *box : ShownOnlyBoxes)
        boxes << box;
    // The search box, ID box, remarks and every shown-only box are disabled and empty.
    for (const QString &box : boxes) {
        QVERIFY2(!enabled(w, qPrintable(box)), qPrintable(box));
        QVERIFY2(text(w, qPrintable(box)).isEmpty(), qPrintable(box));
    }
    QVERIFY(!flagBox(w)->isEnabled());
    QVERIFY(!flagBox(w)->isChecked());
    QVERIFY(!showsPhoto(w));
}

// A 40 by 50 JPEG in memory; the photo test compares the shown pixmap with this size.
QByteArray jpeg()
{
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The shared image folder of this desk, holding the photos of the given visits.
void sharedPhotos(TestDesk &desk, const QStringList &vids)
{
    // A folder inside the desk's home, so each test gets its own.
    const QString folder = desk.home() + QStringLiteral("/shared images");
    QDir().mkpath(folder);
    // Names the folder through the environment before the window is built, so the window finds the
    // photos there.
    qputenv("FRONTGATE_SHARED_IMAGES", folder.toLocal8Bit());
    for (const QString &vid : vids) {
        // Each photo is stored under the visitor ID with ".jpg".
        QFile file(folder + QLatin1Char('/') + vid + QStringLiteral(".jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(jpeg()) > 0);
    }
}

} // namespace

// Each private slot runs as one Qt Test case, and each _data slot feeds the rows of the test of
// the same name.
class TestDefaulter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAsCreated()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        // The object name and the window title are both "frmdefaulter".
        QCOMPARE(w.objectName(), QStringLiteral("frmdefaulter"));
        QCOMPARE(w.windowTitle(), QStringLiteral("frmdefaulter"));
        verifyIdle(&w, w.Mode);
        QCOMPARE(child<QLineEdit>(&w, "txtsearch")->maxLength(), 50);

        // The option captions, leading spaces included.
        const QList<QPair<const char *, QString>> options{
            {"optdept", "Dept Wise"}, {"optdate", " V Name"}, {"optvid", "Vid"}, {"optename", "E Name"}};
        for (const auto &[name, caption] : options)
            QCOMPARE(child<QRadioButton>(&w, name)->text(), caption);
        const QList<QPair<const char *, QString>> buttons{{"CmdNew", "&New"},       {"CmdEdit", "&Edit"},
                                                          {"CmdSearch", "&Search"}, {"CmdSave", "&Save"},
                                                          {"CmdCancel", "&Cancel"}, {"CmdClose", "C&lose"}};
        for (const auto &[name, caption] : buttons)
            QCOMPARE(child<QPushButton>(&w, name)->text(), caption);
        QCOMPARE(flagBox(&w)->text(), QStringLiteral("Is Defaulter"));

        // Every box is announced by its label.
        const QList<QPair<const char *, QString>> labels{{"Txtvid", "Visitor ID"},   {"TxtRemarks", "Remarks"},
                                                         {"txtename", "E Name"},     {"txtDept", "Dept"},
                                                         {"TxtVname", "Name"},       {"TxtVaddress", "Address"},
                                                         {"TxtVPhone", "Phone No"},  {"TxtVisitDate", "Date "},
                                                         {"txtvremarks", "Remarks"}, {"txtsearch", ""}};
        // Each label is found as its box's buddy, so the check covers which box the label belongs
        // to, not only its text.
        for (const auto &[name, caption] : labels) {
            QLabel *buddyOf = nullptr;
            for (QLabel *l : w.findChildren<QLabel *>()) {
                if (l->buddy() == child<QWidget>(&w, name))
                    buddyOf = l;
            }
            QVERIFY2(buddyOf, name);
            QCOMPARE(buddyOf->text(), caption);
        }
        QStringList groups;
        for (QGroupBox *g : w.findChildren<QGroupBox *>())
            groups << g->title();
        // Sorted, so the check doesn't depend on the order the groups were created.
        groups.sort();
        QCOMPARE(groups, (QStringList{"Contact Person Information", "Defaulter Visitor Information"}));

        // The list holds flagged and unflagged rows, newest ID first, under its captions.
        QStringList captions;
        for (int c = 0; c < grid(&w)->model()->columnCount(); ++c)
            captions << grid(&w)->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(captions, Captions);
        // Both flagged and unflagged listings are shown.
        QCOMPARE(listedIds(&w), AllListed);
        QCOMPARE(cell(&w, "V0403242", "Defaulter"), QStringLiteral("N"));
        QCOMPARE(cell(&w, "V0403241", "Defaulter"), QStringLiteral("Y"));
        QCOMPARE(cell(&w, "V0403241", "D_Remarks"), QStringLiteral("Argued at the gate"));
        // Grid cells cannot be edited in place.
        QVERIFY(grid(&w)->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    // Newest first by visit date and the day's counter, not by the text of the ID.
    void listIsNewestFirst_data() { TestDesk::addBackendRows(); }
    // Text order would put V2512231 first and V0401242 ahead of V04012410; the expected order
    // reverses both, so a sort by the ID's text cannot pass.
    void listIsNewestFirst()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        for (const auto &[vid, day] : {std::pair{"V2512231", QDate(2023, 12, 25)},
                                       {"V0401242", QDate(2024, 1, 4)},
                                       {"V04012410", QDate(2024, 1, 4)}})
            addListed(desk.db(), {.vid = vid, .day = day, .name = "Ram Lal", .dept = "ACC"}, "Y", "Seen");
        DefaulterMaster w;
        showActive(&w);
        QCOMPARE(listedIds(&w), (QStringList{"V04012410", "V0401242", "V2512231"}));
    }

    // The employee met: the master's name where the visit names one of its employees, else the
    // name typed at the desk (visits saved at the desk carry no paycode).
    void employeeOfTheListedVisit_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("dept");
        for (const QString &b : TestDesk::backends()) {
            // The visit's paycode E003 names a master employee, so the master's name is shown.
            TestDesk::newBackendRow(b, "employee of the master") << "V0403241"
                                                                 << "Meera Iyer"
                                                                 << "Human Resources";
            // The visit has no paycode, so the name typed at the desk is shown.
            TestDesk::newBackendRow(b, "saved at the desk") << "V0403242"
                                                            << "Sunil Das"
                                                            << "Production";
            // Paycode E099 is missing from the master, so the typed name is shown.
            TestDesk::newBackendRow(b, "employee gone") << "V0103241"
                                                        << "Old Staff"
                                                        << "Administration";
        }
    }
    void employeeOfTheListedVisit()
    {
        QFETCH(QString, backend);
        QFETCH(QString, vid);
        QFETCH(QString, employee);
        QFETCH(QString, dept);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        QCOMPARE(cell(&w, vid, "Emp Name"), employee);
        QCOMPARE(cell(&w, vid, "Dept. Name"), dept);
        // The Date cell ends with the year.
        QVERIFY2(cell(&w, vid, "Date").endsWith(QLatin1String(" 2024")), qPrintable(cell(&w, vid, "Date")));
        // The boxes filled on pick must agree with the grid's cells.
        click(&w, "CmdEdit");
        pick(&w, vid);
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(text(&w, "Txtvid"), vid);
        QCOMPARE(text(&w, "txtename"), employee);
        QCOMPARE(text(&w, "txtDept"), dept);
    }

    void newEntryForAVisitSavedAtTheDesk_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("typed");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "as typed") << "V0503243";
            // Blanks around the typed ID are trimmed before the look-up.
            TestDesk::newBackendRow(b, "with blanks") << "  V0503243 ";
        }
    }
    void newEntryForAVisitSavedAtTheDesk()
    {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);

        click(&w, "CmdNew");
        QCOMPARE(w.Mode, Mode::New);
        // New puts the focus in the ID box.
        QCOMPARE(focusName(), QStringLiteral("Txtvid"));
        for (const char *box : {"Txtvid", "ChkDefaulter", "TxtRemarks"})
            QVERIFY2(enabled(&w, box), box);
        // Nothing can be saved until a visit on record is found.
        QVERIFY(!enabled(&w, "CmdSave"));
        QVERIFY(enabled(&w, "CmdNew") && enabled(&w, "CmdEdit") && enabled(&w, "CmdSearch"));

        type(&w, "Txtvid", typed);
        leave(&w, "Txtvid");
        QVERIFY(desk.oper().shown().isEmpty());
        // Once the visit is found, focus moves on to the flag box.
        QCOMPARE(focusName(), QStringLiteral("ChkDefaulter"));
        const QList<QPair<const char *, QString>> shown{
            {"txtename", "Sunita Rao"},          {"txtDept", "Accounts"},     {"TxtVname", "Ravi Kumar"},
            {"TxtVaddress", "4 Mill Lane"},      {"TxtVPhone", "9811100043"}, {"TxtVisitDate", "05/03/2024"},
            {"txtvremarks", "Delivery of parts"}};
        // Each box shows its field of the found visit; the date is shown as dd/MM/yyyy.
        for (const auto &[box, value] : shown)
            QCOMPARE(text(&w, box), value);
        // While a found visit is shown, New, Edit and Search are locked until it is saved or
        // cancelled.
        QVERIFY(!enabled(&w, "CmdNew") && !enabled(&w, "CmdEdit") && !enabled(&w, "CmdSearch"));
        QVERIFY(enabled(&w, "CmdSave"));

        // Space ticks the flag box, so the listing is saved with Y.
        QTest::keyClick(flagBox(&w), Qt::Key_Space);
        leave(&w, "ChkDefaulter");
        QCOMPARE(focusName(), QStringLiteral("TxtRemarks"));
        QTest::keyClicks(child<QLineEdit>(&w, "TxtRemarks"), "Threatened the guard");
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        verifyIdle(&w, w.Mode);
        QCOMPARE(desk.count("select * from tblDefaulterMaster where vid = ? and defaulter = 'Y' and Remarks = ?",
                            {"V0503243", "Threatened the guard"}),
                 1);
        // Six rows: the five seeded and the new one.
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 6);
        // The new listing comes first, the newest ID.
        QCOMPARE(listedIds(&w), QStringList{"V0503243"} + AllListed);
        QCOMPARE(cell(&w, "V0503243", "Defaulter"), QStringLiteral("Y"));
        QCOMPARE(cell(&w, "V0503243", "V Name"), QStringLiteral("Ravi Kumar"));
        QCOMPARE(cell(&w, "V0503243", "D_Remarks"), QStringLiteral("Threatened the guard"));
        QCOMPARE(cell(&w, "V0503243", "Address"), QStringLiteral("4 Mill Lane"));
        QCOMPARE(cell(&w, "V0503243", "Phone No"), QStringLiteral("9811100043"));
        QCOMPARE(cell(&w, "V0503243", "Emp Name"), QStringLiteral("Sunita Rao"));
        QCOMPARE(cell(&w, "V0503243", "Dept. Name"), QStringLiteral("Accounts"));
    }

    void visitAlreadyListedIsRefused_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("typed");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "as typed") << "V0403242";
            TestDesk::newBackendRow(b, "with blanks") << " V0403242  ";
        }
    }
    void visitAlreadyListedIsRefused()
    {
        QFETCH(QString, backend);
        QFETCH(QString, typed);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        // This visit already has a listing, with flag N and remark Cleared.
        typeNewId(&w, typed);
        QCOMPARE(text(&w, "TxtVname"), QStringLiteral("raj kumar"));
        QTest::keyClick(flagBox(&w), Qt::Key_Space);
        type(&w, "TxtRemarks", "Again");
        click(&w, "CmdSave");
        // Only the duplicate message is shown.
        QCOMPARE(desk.oper().texts(), QStringList{AlreadyListed});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        // The window keeps everything typed, and Save stays open.
        QCOMPARE(w.Mode, Mode::New);
        QCOMPARE(text(&w, "Txtvid"), typed);
        QCOMPARE(text(&w, "TxtRemarks"), QStringLiteral("Again"));
        QVERIFY(flagBox(&w)->isChecked());
        QVERIFY(enabled(&w, "CmdSave"));
        // No row was added, and the earlier listing is unchanged.
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 5);
        QCOMPARE(
            desk.count(
                "select * from tblDefaulterMaster where vid = 'V0403242' and defaulter = 'N' and Remarks = 'Cleared'"),
            1);
    }

    // A visit holding any text is found by its ID and shown as stored; pasted remarks are stored
    // as pasted, or refused before the database sees them where longer than the table keeps; the
    // entry is found again by the searches and shown as stored.
    void hostileTextIsStoredAsPasted_data() { hostile::addRows(); }
    void hostileTextIsStoredAsPasted()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pasted);
        TestDesk desk(backend, true);
        addVisits(desk);
        const auto fit = [&pasted](int length) { return hostile::fit(pasted, length); };
        // Department ZZ9 takes the pasted text as its name.
        desk.db().execute(QStringLiteral("insert into tbldepartment values ('ZZ9', ?, '', 'N')"), {fit(30)});
        const QString vid = QStringLiteral("V0503244");
        // A visit whose text fields hold as much of the paste as each takes.
        addVisit(desk.db(), deskVisit({.vid = vid,
                                       .day = QDate(2024, 3, 5),
                                       .name = fit(25),
                                       .dept = "ZZ9",
                                       .address = fit(50),
                                       .phone = fit(15),
                                       .remarks = fit(150),
                                       .employeeName = fit(100)}));
        const hostile::Tables before = hostile::tables(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        // The paste as an ID matches no visit.
        hostile::paste(child<QLineEdit>(&w, "Txtvid"), pasted);
        leave(&w, "Txtvid");
        QCOMPARE(desk.oper().texts(), QStringList{NotOnRecord});
        desk.oper().clear();
        // The real ID, put in the same way, is found with no message.
        hostile::paste(child<QLineEdit>(&w, "Txtvid"), vid);
        leave(&w, "Txtvid");
        QVERIFY(desk.oper().shown().isEmpty());
        const QList<QPair<const char *, QString>> shown{{"txtename", fit(100)}, {"txtDept", fit(30)},
                                                        {"TxtVname", fit(25)},  {"TxtVaddress", fit(50)},
                                                        {"TxtVPhone", fit(15)}, {"txtvremarks", fit(150)}};
        for (const auto &[box, value] : shown)
            QCOMPARE(text(&w, box), value);

        // Keeps the text the box actually holds, the value that must be stored.
        QString remarks = hostile::paste(child<QLineEdit>(&w, "TxtRemarks"), pasted);
        QVERIFY(hostile::whole(remarks));
        click(&w, "CmdSave");
        // Remarks over 255 characters are refused before any write; the window keeps the focus on
        // the box and stays in New.
        if (remarks.size() > 255) {
            QCOMPARE(desk.oper().texts(), QStringList{"Remarks Can Not Be Longer Than 255 Characters"});
            QCOMPARE(focusName(), QStringLiteral("TxtRemarks"));
            QCOMPARE(w.Mode, Mode::New);
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList());
            desk.oper().clear();
            // Retries with the remark cut to 255 characters.
            remarks = hostile::paste(child<QLineEdit>(&w, "TxtRemarks"), fit(255));
            click(&w, "CmdSave");
        }
        // On failure the last message is printed.
        QVERIFY2(desk.oper().shown().isEmpty(), qPrintable(desk.oper().lastText()));
        // One row for the visit, with the remark as it was pasted and the flag N (never ticked);
        // only tblaudit and tbldefaultermaster changed.
        const auto verifyStored = [&] {
            ResultSet row = desk.db().query(QStringLiteral("select * from tblDefaulterMaster where vid = ?"), {vid});
            QCOMPARE(row.recordCount(), 1);
            QCOMPARE(row.text(QStringLiteral("Remarks")), remarks);
            QCOMPARE(row.text(QStringLiteral("defaulter")), QStringLiteral("N"));
            QCOMPARE(hostile::changed(before, hostile::tables(desk)), (QStringList{"tblaudit", "tbldefaultermaster"}));
        };
        verifyStored();
        // A failed check inside the lambda returns only from the lambda, so the test stops here.
        if (QTest::currentTestFailed())
            return;

        // Found by its department and by the visitor's name, alone.
        click(&w, "CmdEdit");
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), fit(30));
        QCOMPARE(listedIds(&w), QStringList{vid});
        // optdate searches visitor names.
        QTest::mouseClick(child<QRadioButton>(&w, "optdate"), Qt::LeftButton);
        hostile::paste(child<QLineEdit>(&w, "txtsearch"), fit(25));
        QCOMPARE(listedIds(&w), QStringList{vid});
        QCOMPARE(cell(&w, vid, "D_Remarks"), remarks);
        pick(&w, vid);
        QCOMPARE(text(&w, "TxtRemarks"), remarks);
        QCOMPARE(text(&w, "TxtVname"), fit(25));
        // Saving an unchanged edit must leave the row as it was.
        click(&w, "CmdSave"); // the update stores the same again
        QVERIFY(desk.oper().shown().isEmpty());
        verifyStored();
        // Removes the listing, so only tblaudit differs from the snapshot.
        desk.db().execute(QStringLiteral("delete from tblDefaulterMaster where vid = ?"), {vid});
        QCOMPARE(hostile::changed(before, hostile::tables(desk)), QStringList{"tblaudit"}); // its rows stay
    }

    void unknownIdCannotBeSaved_data() { TestDesk::addBackendRows(); }
    // An unknown ID must never unlock Save.
    void unknownIdCannotBeSaved()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        typeNewId(&w, "V0503249");
        // One not-found message, with the information icon.
        QCOMPARE(desk.oper().texts(), QStringList{NotOnRecord});
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QVERIFY(!enabled(&w, "CmdSave"));
        QVERIFY(!enabled(&w, "ChkDefaulter"));
        QVERIFY(!enabled(&w, "TxtRemarks"));
        // Only New stays open after the failed look-up.
        QVERIFY(enabled(&w, "CmdNew"));

        // Put right, the visit is found and can be marked after all.
        erase(&w, "Txtvid");
        type(&w, "Txtvid", "V0503243");
        leave(&w, "Txtvid");
        // Still the one earlier message: the found visit adds none.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY(enabled(&w, "CmdSave"));
        QVERIFY(enabled(&w, "ChkDefaulter"));
        QVERIFY(enabled(&w, "TxtRemarks"));

        // Changed again to an ID not on record, it can no longer be saved.
        erase(&w, "Txtvid");
        type(&w, "Txtvid", "V0503249");
        leave(&w, "Txtvid");
        // A second not-found message, and Save is locked again.
        QCOMPARE(desk.oper().texts(), (QStringList{NotOnRecord, NotOnRecord}));
        QVERIFY(!enabled(&w, "CmdSave"));
        QCOMPARE(w.Mode, Mode::New);
        // Nothing was written throughout.
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 5);
    }

    // Cancel takes the focus from the empty ID box, so leaving it looks up the empty ID and shows
    // the not-found message before the window goes Idle.
    void cancelLeavesTheEmptyIdBoxFirst()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        click(&w, "CmdCancel");
        QCOMPARE(desk.oper().texts(), QStringList{NotOnRecord});
        verifyIdle(&w, w.Mode);
    }

    void editFlagAndRemark_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("vid");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<QString>("remark");
        for (const QString &b : TestDesk::backends()) {
            // A listing with flag Y, unticked by the edit.
            TestDesk::newBackendRow(b, "flag taken off") << "V0403241" << true << "Argued at the gate";
            // A listing with flag N, ticked by the edit.
            TestDesk::newBackendRow(b, "flag put on") << "V0403242" << false << "Cleared";
        }
    }
    void editFlagAndRemark()
    {
        QFETCH(QString, backend);
        QFETCH(QString, vid);
        QFETCH(bool, flagged);
        QFETCH(QString, remark);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        QCOMPARE(w.Mode, Mode::Edit);
        QVERIFY(child<QWidget>(&w, "FrameOptions")->isVisible());
        // Edit opens the search options with the department option and its label.
        QCOMPARE(labelText(&w), QStringLiteral("Department Name"));
        QVERIFY(enabled(&w, "txtsearch"));
        QCOMPARE(focusName(), QStringLiteral("txtsearch"));
        // While editing, only Save and Cancel act.
        QVERIFY(!enabled(&w, "CmdNew") && !enabled(&w, "CmdEdit") && !enabled(&w, "CmdSearch"));
        QVERIFY(enabled(&w, "CmdSave") && enabled(&w, "CmdCancel"));

        pick(&w, vid);
        QCOMPARE(text(&w, "Txtvid"), vid);
        QCOMPARE(flagBox(&w)->isChecked(), flagged);
        QCOMPARE(text(&w, "TxtRemarks"), remark);
        // The ID is locked in Edit; only the flag and remark can change.
        QVERIFY(!enabled(&w, "Txtvid"));
        QVERIFY(enabled(&w, "ChkDefaulter") && enabled(&w, "TxtRemarks"));
        for (const char *box : ShownOnlyBoxes)
            QVERIFY2(!enabled(&w, box), box);

        // Clicks six pixels from the left edge at mid-height, where the tick box sits, so the
        // click toggles it.
        QTest::mouseClick(flagBox(&w), Qt::LeftButton, {}, QPoint(6, flagBox(&w)->height() / 2)); // on the tick box
        QCOMPARE(flagBox(&w)->isChecked(), !flagged);
        erase(&w, "TxtRemarks");
        type(&w, "TxtRemarks", "Seen by the manager");
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        verifyIdle(&w, w.Mode);
        // The flag is stored inverted, with the new remark.
        QCOMPARE(desk.count("select * from tblDefaulterMaster where vid = ? and defaulter = ? and Remarks = ?",
                            {vid, flagged ? "N" : "Y", "Seen by the manager"}),
                 1);
        // Still five rows: the edit updated in place.
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 5);
        QCOMPARE(cell(&w, vid, "Defaulter"), QString(flagged ? "N" : "Y"));
    }

    void deleteFromSearch_data() { TestDesk::addBackendRows(); }
    void deleteFromSearch()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, "CmdSearch");
        QCOMPARE(w.Mode, Mode::Delete);
        // Search mode turns Save into Delete.
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("&Delete"));
        QCOMPARE(labelText(&w), QString());
        QVERIFY(child<QWidget>(&w, "txtsearch")->isVisible() && enabled(&w, "txtsearch"));

        // With nothing picked, Delete does nothing at all.
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(w.Mode, Mode::Delete);
        QCOMPARE(child<QPushButton>(&w, "CmdSave")->text(), QStringLiteral("&Delete"));
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 5);

        pick(&w, "V0403242");
        // A pick moves the focus to Delete.
        QCOMPARE(focusName(), QStringLiteral("CmdSave"));
        QCOMPARE(text(&w, "Txtvid"), QStringLiteral("V0403242"));
        QCOMPARE(text(&w, "TxtVname"), QStringLiteral("raj kumar"));
        click(&w, "CmdSave");
        QVERIFY(desk.oper().shown().isEmpty()); // no question asked
        verifyIdle(&w, w.Mode);
        QCOMPARE(desk.count("select * from tblDefaulterMaster where vid = 'V0403242'"), 0);
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 4);
        // Only the listing goes; the visit itself stays.
        QCOMPARE(desk.count("select * from tblvisitormaster where vid = 'V0403242'"), 1);
        QCOMPARE(listedIds(&w), (QStringList{"V0403241", "V0303241", "V0103241"}));
    }

    void listNarrowsByTheChosenOption_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        for (const QString &b : TestDesk::backends()) {
            // With nothing typed, every listing is shown.
            TestDesk::newBackendRow(b, "department, nothing typed") << "optdept"
                                                                    << "Department Name"
                                                                    << "" << AllListed;
            // "acc" matches the department's name in any case; only one listing shown has it.
            TestDesk::newBackendRow(b, "department") << "optdept"
                                                     << "Department Name"
                                                     << "acc" << QStringList{"V0303241"};
            // Names beginning with "ra" in any case match; a name holding "Ra" later, not at its
            // start, is left out.
            TestDesk::newBackendRow(b, "visitor name, any capitals") << "optdate"
                                                                     << " Visitor Name"
                                                                     << "RA" << QStringList{"V0403242", "V0303241"};
            // The ID must begin with the typed text.
            TestDesk::newBackendRow(b, "visitor ID") << "optvid"
                                                     << " Visitor ID"
                                                     << "V0403" << QStringList{"V0403242", "V0403241"};
            // Finds the employee by the master's name.
            TestDesk::newBackendRow(b, "employee of the master") << "optename"
                                                                 << " Employee Name"
                                                                 << "Meera" << QStringList{"V0403241"};
            // Finds the name typed at the desk, lower case or not.
            TestDesk::newBackendRow(b, "employee typed at the desk") << "optename"
                                                                     << " Employee Name"
                                                                     << "sun" << QStringList{"V0403242"};
            // The name typed at the desk is found even when the paycode is gone from the master.
            TestDesk::newBackendRow(b, "employee gone from the master") << "optename"
                                                                        << " Employee Name"
                                                                        << "Old" << QStringList{"V0103241"};
            TestDesk::newBackendRow(b, "employee, nothing typed") << "optename"
                                                                  << " Employee Name"
                                                                  << "" << AllListed;
            // The % is matched as itself, so no ID matches.
            TestDesk::newBackendRow(b, "a typed % is no wildcard") << "optvid"
                                                                   << " Visitor ID"
                                                                   << "V%1" << QStringList{};
            // The only name beginning so is on the OLD-department listing, which is never shown.
            TestDesk::newBackendRow(b, "nothing begins so") << "optdate"
                                                            << " Visitor Name"
                                                            << "Mohan" << QStringList{};
        }
    }
    void listNarrowsByTheChosenOption()
    {
        QFETCH(QString, backend);
        QFETCH(QString, option);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, "CmdEdit");
        // "zz" matches nothing, so the list is empty before the option is chosen.
        type(&w, "txtsearch", "zz");
        QCOMPARE(grid(&w)->model()->rowCount(), 0);
        QCOMPARE(grid(&w)->model()->columnCount(), 0); // an empty list keeps no captions
        // Choosing an option clears the search box and shows every listing again (checked below).
        QTest::mouseClick(child<QRadioButton>(&w, qPrintable(option)), Qt::LeftButton);
        QVERIFY(child<QRadioButton>(&w, qPrintable(option))->isChecked());
        QCOMPARE(labelText(&w), label);
        QCOMPARE(text(&w, "txtsearch"), QString());
        QCOMPARE(listedIds(&w), AllListed);
        type(&w, "txtsearch", typed);
        QCOMPARE(listedIds(&w), listed);
        QVERIFY(desk.oper().shown().isEmpty());
    }

    void searchBoxShutOncePicked_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("edit") << "CmdEdit";
        QTest::newRow("search") << "CmdSearch";
    }
    void searchBoxShutOncePicked()
    {
        QFETCH(QString, button);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        QTest::mouseClick(child<QRadioButton>(&w, "optvid"), Qt::LeftButton);
        // Narrows the list to the two IDs beginning V04.
        type(&w, "txtsearch", "V04");
        pick(&w, "V0403241");
        // After a pick the search box is locked but still shown, and the list stays narrowed.
        QVERIFY(!enabled(&w, "txtsearch"));
        QVERIFY(child<QWidget>(&w, "txtsearch")->isVisible());
        QCOMPARE(listedIds(&w), (QStringList{"V0403242", "V0403241"}));
        // Another row can still be picked, and the box stays shut.
        pick(&w, "V0403242");
        QCOMPARE(text(&w, "Txtvid"), QStringLiteral("V0403242"));
        QVERIFY(!enabled(&w, "txtsearch"));
        // Cancel shows every listing again; the next Edit or Search opens an empty search box.
        click(&w, "CmdCancel");
        verifyIdle(&w, w.Mode);
        QCOMPARE(listedIds(&w), AllListed);
        click(&w, qPrintable(button));
        QVERIFY(enabled(&w, "txtsearch"));
        QCOMPARE(text(&w, "txtsearch"), QString());
    }

    void photoFromTheSharedImageFolder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("vid");
        QTest::addColumn<bool>("shown");
        QTest::newRow("new, photo on file") << "CmdNew"
                                            << "V0503243" << true;
        // The typed ID is trimmed before the file name is made.
        QTest::newRow("new, ID typed with blanks") << "CmdNew"
                                                   << " V0503243 " << true;
        // This listing has no file in the folder.
        QTest::newRow("new, no photo on file") << "CmdNew"
                                               << "V0403241" << false;
        QTest::newRow("edit, photo on file") << "CmdEdit"
                                             << "V0403242" << true;
        QTest::newRow("edit, no photo on file") << "CmdEdit"
                                                << "V0403241" << false;
        QTest::newRow("search, photo on file") << "CmdSearch"
                                               << "V0403242" << true;
    }
    void photoFromTheSharedImageFolder()
    {
        QFETCH(QString, button);
        QFETCH(QString, vid);
        QFETCH(bool, shown);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisits(desk);
        // Photos for only two visitor IDs.
        sharedPhotos(desk, {"V0503243", "V0403242"});
        DefaulterMaster w;
        showActive(&w);
        if (button == "CmdNew") {
            typeNewId(&w, vid);
        } else {
            click(&w, qPrintable(button));
            pick(&w, vid);
        }
        QVERIFY(desk.oper().shown().isEmpty());
        QCOMPARE(showsPhoto(&w), shown);
        if (shown)
            QCOMPARE(child<QLabel>(&w, "img1")->pixmap().size(), QSize(40, 50));
        click(&w, "CmdCancel");
        // Cancel clears the photo.
        QVERIFY(!showsPhoto(&w));
    }

    // A write the server refuses is reported in its own words, and the window stays as it was.
    void refusedSaveKeepsTheWindow_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("named"); // in the server's text
        for (const QString &b : TestDesk::backends()) {
            // A new listing with a 300-character remark; the database's message names the remarks.
            TestDesk::newBackendRow(b, "new, remark too long") << "CmdNew"
                                                               << "remarks";
            TestDesk::newBackendRow(b, "edit, remark too long") << "CmdEdit"
                                                                << "remarks";
            // A delete after tblDefaulterMaster has been dropped; the message names the table.
            TestDesk::newBackendRow(b, "delete, table gone") << "CmdSearch"
                                                             << "tbldefaultermaster";
        }
    }
    void refusedSaveKeepsTheWindow()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        QFETCH(QString, named);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        const QString vid = button == "CmdNew" ? "V0503243" : "V0403241";
        // A remark of 300 characters.
        const QString longRemark(300, QLatin1Char('r'));
        if (button == "CmdNew") {
            typeNewId(&w, vid);
        } else {
            click(&w, qPrintable(button));
            pick(&w, vid);
        }
        // The table is dropped only after the pick, so the pick itself still works.
        if (button == "CmdSearch") {
            desk.db().execute("drop table tblDefaulterMaster");
        } else {
            erase(&w, "TxtRemarks");
            type(&w, "TxtRemarks", longRemark);
        }
        // Mode and list are saved before the click, to prove the click changed neither.
        const Mode mode = w.Mode;
        const QStringList listed = listedIds(&w);
        click(&w, "CmdSave");
        // Exactly one message, containing the named text in any case, with the information icon.
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().contains(named, Qt::CaseInsensitive), qPrintable(desk.oper().lastText()));
        QCOMPARE(last(desk.oper()).icon, Icon::Information);
        QCOMPARE(w.Mode, mode);
        QCOMPARE(text(&w, "Txtvid"), vid);
        // The delete case keeps the remark shown at the pick.
        QCOMPARE(text(&w, "TxtRemarks"), button == "CmdSearch" ? QStringLiteral("Argued at the gate") : longRemark);
        QVERIFY(enabled(&w, "CmdSave"));
        QCOMPARE(listedIds(&w), listed);
        // With the table dropped there are no rows to count.
        if (button != "CmdSearch") {
            QCOMPARE(desk.count("select * from tblDefaulterMaster"), 5);
            QCOMPARE(desk.count(
                         "select * from tblDefaulterMaster where vid = 'V0403241' and Remarks = 'Argued at the gate'"),
                     1);
        }
    }

    // A look-up the server cannot run is reported in its own words; nothing is shown as found.
    void failedLookUpIsReported_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("button");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "list") << "CmdEdit";
            TestDesk::newBackendRow(b, "visit of a new entry") << "CmdNew";
        }
    }
    void failedLookUpIsReported()
    {
        QFETCH(QString, backend);
        QFETCH(QString, button);
        TestDesk desk(backend, true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, qPrintable(button));
        // Dropped after the mode is entered, so only the next look-up that reads it fails.
        desk.db().execute("drop table tbldepartment");
        if (button == "CmdNew") {
            type(&w, "Txtvid", "V0503243");
            leave(&w, "Txtvid");
            QVERIFY(!enabled(&w, "CmdSave"));
            QCOMPARE(text(&w, "TxtVname"), QString());
        } else {
            type(&w, "txtsearch", "A");
            QCOMPARE(listedIds(&w), AllListed); // the list stays as it was
        }
        QCOMPARE(desk.oper().shown().size(), 1);
        QVERIFY2(desk.oper().lastText().contains("tbldepartment", Qt::CaseInsensitive),
                 qPrintable(desk.oper().lastText()));
        // A refresh of the list is refused without an icon, a look-up with one.
        QCOMPARE(last(desk.oper()).icon, button == "CmdNew" ? Icon::Information : Icon::None);
        // Only an OK button.
        QCOMPARE(last(desk.oper()).buttons, Operator::Buttons::Ok);
    }

    // Escape never throws away what is being typed together with the window.
    void escape_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("windowStays");
        // In New and Edit, Escape cancels and the window stays.
        QTest::newRow("new: cancels") << "CmdNew" << true;
        QTest::newRow("edit: cancels") << "CmdEdit" << true;
        // In Search and Idle, Escape closes the window.
        QTest::newRow("search: closes") << "CmdSearch" << false;
        QTest::newRow("idle: closes") << "" << false;
    }
    void escape()
    {
        QFETCH(QString, button);
        QFETCH(bool, windowStays);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        if (!button.isEmpty())
            click(&w, qPrintable(button));
        if (button == "CmdNew") {
            type(&w, "Txtvid", "V0503243");
            // Focus back in the ID box, so Escape leaves it (see the check below).
            child<QWidget>(&w, "Txtvid")->setFocus();
        } else if (button == "CmdEdit") {
            pick(&w, "V0403241");
            type(&w, "TxtRemarks", " typed");
        }
        // Sends Escape to the focused widget, or to the window when nothing has focus.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Escape);
        QCOMPARE(w.isVisible(), windowStays);
        if (windowStays)
            verifyIdle(&w, w.Mode);
        // Leaving the ID box by Escape looks nothing up.
        QVERIFY(desk.oper().shown().isEmpty());
        // Escape wrote nothing, and the edited listing keeps its remark.
        QCOMPARE(desk.count("select * from tblDefaulterMaster"), 5);
        QCOMPARE(desk.count("select * from tblDefaulterMaster where Remarks = 'Argued at the gate'"), 1);
    }

    // The apostrophe never reaches the ID box, the remarks box or the search box.
    void apostropheIsDiscarded()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addVisits(desk);
        DefaulterMaster w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "Txtvid", "V0503'243");
        // The typed apostrophe is dropped and the rest kept.
        QCOMPARE(text(&w, "Txtvid"), QStringLiteral("V0503243"));
        type(&w, "TxtRemarks", "didn't stop");
        QCOMPARE(text(&w, "TxtRemarks"), QStringLiteral("didnt stop"));
        click(&w, "CmdCancel");
        click(&w, "CmdEdit");
        QTest::mouseClick(child<QRadioButton>(&w, "optdate"), Qt::LeftButton);
        type(&w, "txtsearch", "raj'");
        QCOMPARE(text(&w, "txtsearch"), QStringLiteral("raj"));
        // The search runs on the text without the apostrophe.
        QCOMPARE(listedIds(&w), QStringList{"V0403242"});
    }
};

// Builds main, which creates the application and runs each private slot of TestDefaulter in turn.
QTEST_MAIN(TestDefaulter)
#include "tst_defaulter.moc"
