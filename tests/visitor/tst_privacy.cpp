/*
 * Tests the visitor-privacy features against each database backend that TestDesk::addBackendRows
 * supplies. These cover the retention period that clears personal details of old visits,
 * forgetting one visitor from the search dialog, the once-a-day claim that lets a single desk run
 * the login check, and the rights that guard these commands. The anonymous-namespace helpers seed
 * full visits, expected visits and watch-list entries, and read back rows, audit entries and
 * workbook cells. isCleared is the shared yardstick: personal columns must be empty strings rather
 * than NULL, kept columns must stay filled, and every photo copy must be gone. Each test builds a
 * fresh TestDesk, fills it, acts through a dialog or through Retention directly, and then compares
 * the stored state and the texts the desk's operator recorded.
 */
#include "AuditTrail.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "ReportDialog.h"
#include "Retention.h"
#include "RetentionDialog.h"
#include "SiteSettings.h"
#include "TestDesk.h"
#include "VisitId.h"
#include "VisitPhotos.h"
#include "VisitorSearchDialog.h"
#include "Visits.h"
#include "WatchKeys.h"
#include "WindowDriver.h"

#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QtTest>

using namespace drive;
using Answer = Operator::Answer;

namespace {

// Columns that a cleared visit must hold as an empty string; isCleared fails on NULL just as it
// does on leftover text.
const QStringList kPersonalColumns{"vname", "vaddress", "phoneno", "IDNO", "remarks", "MaterialDeclared"};
// Columns that clearing must leave filled; isCleared lets only outtime be empty among them.
const QStringList kKeptColumns{"vid",     "ddate",       "cvid",        "Dept",        "paycode",
                               "intime",  "outtime",     "purpose",     "CompanyName", "VisitorType",
                               "IDType",  "EmployeeName", "AccessCarNo", "path"};

// The visit id that VisitId builds for the given counter on that day; tests vary the day or the
// counter to get distinct visits.
QString idOf(const QDate &day, int counter)
{
    return VisitId(day, counter).text();
}

// A plain 60 by 80 RGB32 image filled with one colour, which is enough to store or write as a
// visit photo.
QImage photoOf(const QColor &colour)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A visit with every personal detail filled, as the desk stores it; with a photo (file and stored copy)
// when asked.
// An expected visit as a host announces one, arrived as vid when given.
void addExpected(Database &db, const QString &code, const QDate &day, const QString &name, const QString &mobile,
                 const QString &vid = {})
{
    // An empty vid goes in as a NULL of string type rather than an empty string, for an expected
    // visit with no arrival; the host column is a fixed literal.
    db.execute(QStringLiteral("insert into tblExpectedVisit (ExpCode, ExpectedDate, VisitorName, Mobile, "
                              "EmployeeName, vid) values (?, ?, ?, ?, 'Rahul Verma', ?)"),
               {code, day, name, mobile, vid.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(vid)});
}

// The codes of all expected visits in code order, so a test can compare which of them survived a
// clearing.
QStringList expectedCodes(TestDesk &desk)
{
    QStringList codes;
    ResultSet rows = desk.db().query(QStringLiteral("select ExpCode from tblExpectedVisit order by ExpCode"));
    for (; !rows.eof(); rows.moveNext())
        codes << rows.text(0);
    return codes;
}

// The defaults describe one visitor; passing another phone number with the same name makes a
// different visitor, as forgetOneVisitor needs. The path column always gets the stored photo path,
// even without a photo, so the path check in kKeptColumns holds for every seeded visit.
void addFullVisit(Database &db, const QString &vid, const QDate &day, bool photo,
                  const QString &name = QStringLiteral("Asha Rao"), const QString &phone = QStringLiteral("9811100001"),
                  const QString &address = QStringLiteral("4 Park Street"))
{
    addVisit(db, {.vid = vid,
                  .day = day,
                  .name = name,
                  .in = QDateTime(day, QTime(9, 30)),
                  .out = QDateTime(day, QTime(11, 0)),
                  .company = QStringLiteral(" "),
                  .dept = QStringLiteral("ACC"),
                  .paycode = QStringLiteral("E002"),
                  .address = address,
                  .phone = phone,
                  .purpose = QStringLiteral("Official"),
                  .remarks = QStringLiteral("Came early"),
                  .path = VisitPhotos::storedPath(vid),
                  .companyName = QStringLiteral("Acme"),
                  .material = QStringLiteral("Laptop"),
                  .visitorType = QStringLiteral("Guest"),
                  .accessCard = QStringLiteral("AC-1"),
                  .employeeName = QStringLiteral("Rahul Verma"),
                  .idType = QStringLiteral("PAN"),
                  .idNumber = QStringLiteral("ABCDE1234F"),
                  .photo = photo ? QColor(Qt::red) : QColor()});
    // Only visits with a photo get a stored copy; the others pass a default, invalid QColor to
    // addVisit.
    if (photo)
        VisitPhotos::store(db, vid, photoOf(Qt::red));
}

// Puts the visit on the defaulter list with the given flag, Y by default, then refreshes WatchKeys
// for it. The retention test expects a Y entry to keep its visit whole and an N entry not to.
void listOnWatch(Database &db, const QString &vid, const QString &flag = QStringLiteral("Y"))
{
    db.execute(QStringLiteral("insert into tblDefaulterMaster (vid, defaulter, Remarks) values (?, ?, 'x')"),
               {vid, flag});
    WatchKeys::refresh(db, vid);
}

// Every column of the visit as text, in table order, or an empty list when no such visit exists;
// comparing two calls shows whether a row was left untouched.
QVariantList visitRow(Database &db, const QString &vid)
{
    const ResultSet rows = db.query(QStringLiteral("select * from tblvisitormaster where vid = ?"), {vid});
    QVariantList values;
    if (!rows.eof())
        for (const QVariant &v : rows.row(0))
            values << ResultSet::toText(v);
    return values;
}

// Whether the visit holds none of the visitor's details, its photos included, and keeps the rest.
bool isCleared(TestDesk &desk, const QString &vid)
{
    // A missing row fails the check, because clearing must keep the visit rather than delete it.
    const ResultSet rows = desk.db().query(QStringLiteral("select * from tblvisitormaster where vid = ?"), {vid});
    if (rows.eof())
        return false;
    // Each personal column must be present and empty: NULL counts as a failure just as remaining
    // text does.
    for (const QString &column : kPersonalColumns)
        if (ResultSet::isNullValue(rows.value(column)) || !rows.text(column).isEmpty())
            return false;
    // Every kept column must hold text, except outtime, which may be empty.
    for (const QString &column : kKeptColumns)
        if (rows.text(column).isEmpty() && column != QLatin1String("outtime"))
            return false;
    // The stored photo, both scratch tables and the desk's local file must all be gone; visitorimg
    // spells its column Vid.
    return desk.count(QStringLiteral("select * from tblVisitPhoto where vid = ?"), {vid}) == 0
           && desk.count(QStringLiteral("select * from visitorimg where Vid = ?"), {vid}) == 0
           && desk.count(QStringLiteral("select * from visitortemp where vid = ?"), {vid}) == 0
           && !QFile::exists(VisitPhotos::localPath(vid));
}

// Every audit entry for one action, as "user | subject", in whatever order the query returns them;
// tests compare against the exact entries expected.
QStringList auditRows(TestDesk &desk, const QString &action)
{
    QStringList rows;
    for (ResultSet rs = desk.db().query(QStringLiteral("select UserName, Subject from tblAudit where Action = ?"),
                                        {action});
         !rs.eof(); rs.moveNext())
        rows << rs.text(0) + QStringLiteral(" | ") + rs.text(1);
    return rows;
}

// Runs the script named by READ_WORKBOOK under python3 on the file and returns the sheets array
// from the JSON it prints. A run longer than five minutes, or a non-zero exit, stops the whole
// test run and prints the script's stderr.
QJsonArray readWorkbook(const QString &path)
{
    // The system's interpreter, which has Debian's xlrd.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess reader;
    reader.start(python, {QStringLiteral(READ_WORKBOOK), path});
    if (!reader.waitForFinished(300000) || reader.exitCode() != 0)
        qFatal("xlrd could not read %s: %s", qPrintable(path), reader.readAllStandardError().constData());
    // Each sheet is an object whose rows array holds one array of cells per row, as the report
    // test reads it.
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object()[QStringLiteral("sheets")].toArray();
}

} // namespace

// Qt Test class: each private slot runs once per row of its _data function, which means once per
// backend for most of them.
class TestPrivacy : public QObject
{
    Q_OBJECT

    // Visits of different ages around a period of 30 days, the first kept day today - 30.
    struct Ages
    {
        // Ids of the seeded visits: old (100 days ago, photo), oldNoPhoto (40), lastCleared (31),
        // firstKept (30), recent (5), listed (100, flag Y) and listedNotFlagged (100, flag N).
        QString old, oldNoPhoto, lastCleared, firstKept, recent, listed, listedNotFlagged;
    };
    // With 30 days kept, four visits fall before the period and are expected to be cleared: old,
    // oldNoPhoto, lastCleared and listedNotFlagged. The Y-listed visit is spared. Two of the four
    // have photos, which is why the question reads "4 visits ..., 2 with a photo".
    static Ages addVisitsOfEveryAge(TestDesk &desk, const QDate &today)
    {
        Database &db = desk.db();
        // Counters 1 to 3 keep the three visits of the same day, 100 days back, apart.
        Ages a{idOf(today.addDays(-100), 1), idOf(today.addDays(-40), 1), idOf(today.addDays(-31), 1),
               idOf(today.addDays(-30), 1),  idOf(today.addDays(-5), 1),  idOf(today.addDays(-100), 2),
               idOf(today.addDays(-100), 3)};
        addFullVisit(db, a.old, today.addDays(-100), true);
        addFullVisit(db, a.oldNoPhoto, today.addDays(-40), false);
        addFullVisit(db, a.lastCleared, today.addDays(-31), true);
        addFullVisit(db, a.firstKept, today.addDays(-30), true);
        addFullVisit(db, a.recent, today.addDays(-5), true);
        addFullVisit(db, a.listed, today.addDays(-100), true, QStringLiteral("Vikram Rao"));
        listOnWatch(db, a.listed);
        addFullVisit(db, a.listedNotFlagged, today.addDays(-100), false, QStringLiteral("Nina Roy"));
        listOnWatch(db, a.listedNotFlagged, QStringLiteral("N"));
        // The pass of the old visit, still in the scratch tables.
        db.execute(QStringLiteral("insert into visitortemp (vid, vname) values (?, 'Asha Rao')"), {a.old});
        // A second scratch copy for the same old visit; isCleared expects both scratch tables to
        // be emptied.
        db.execute(QStringLiteral("insert into visitorimg (Vid, Image) values (?, ?)"), {a.old, QByteArray("jpeg")});
        return a;
    }

private slots:
    // The _data functions add one row per backend, so every test runs against each database.
    void retentionClearsTheVisitsDue_data() { TestDesk::addBackendRows(); }
    void retentionClearsTheVisitsDue()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Audit entries carry the login user, so it is set before anything is recorded.
        appState().LoginUser = QStringLiteral("Admin");
        const QDate today = QDate::currentDate();
        const Ages a = addVisitsOfEveryAge(desk, today);
        // The three visits that must stay whole: those on or after the first kept day, and the one
        // watch-listed with Y.
        const QStringList whole{a.firstKept, a.recent, a.listed};
        // One expected visit a day before the kept period and one on its first day; only the older
        // one is expected to go.
        addExpected(desk.db(), QStringLiteral("EV00000001"), today.addDays(-31), QStringLiteral("Old Guest"),
                    QStringLiteral("9800000011"));
        addExpected(desk.db(), QStringLiteral("EV00000002"), today.addDays(-30), QStringLiteral("Kept Guest"),
                    QStringLiteral("9800000012"));
        // The mails to the hosts name the visitor.
        for (const QString &vid : {a.old, a.recent})
            desk.db().execute(QStringLiteral("insert into tblMailOutbox (vid, Recipient, Subject, Body) values (?, ?, ?, ?)"),
                              {vid, QStringLiteral("rahul@example.com"), QStringLiteral("Visitor arrived: Asha Rao"),
                               QStringLiteral("Asha Rao has arrived to meet you.")});
        // A snapshot of the whole visits, to prove later that the run left every column as it was.
        QMap<QString, QVariantList> before;
        for (const QString &vid : whole)
            before.insert(vid, visitRow(desk.db(), vid));

        RetentionDialog w;
        showActive(&w);
        // Off, as every site starts: nothing is cleared, not even at login.
        QCOMPARE(child<QSpinBox>(&w, "spnKeepDays")->value(), 0);
        click(&w, "cmdRun");
        QCOMPARE(desk.oper().lastText(), QStringLiteral("Retention is off: set the days and save them first."));
        // The login check with retention off must not even record a last-run day, so no such
        // setting row exists afterwards.
        RetentionDialog::runDailyCheck(nullptr, today);
        QCOMPARE(desk.count(QStringLiteral("select * from tblSetting where SettingName = ?"),
                            {Retention::LastRunSetting}),
                 0);
        QVERIFY(!isCleared(desk, a.old));
        QVERIFY(QFile::exists(VisitPhotos::localPath(a.old)));

        // Selecting all and typing replaces the 0 with 30 through the spin box's own editing, as a
        // user would.
        auto *days = child<QSpinBox>(&w, "spnKeepDays");
        days->selectAll();
        QTest::keyClicks(days, QStringLiteral("30"));
        click(&w, "cmdSave");
        QCOMPARE(desk.oper().lastText(), QStringLiteral("The retention period is saved."));
        QCOMPARE(SiteSettings::value(desk.db(), Retention::KeepDaysSetting), QStringLiteral("30"));
        // Saving writes one audit entry whose subject is the period in days.
        QCOMPARE(auditRows(desk, AuditTrail::RetentionChanged), QStringList{"Admin | 30 days"});

        // Asked first; No clears nothing.
        const QString question =
            QStringLiteral("4 visits before %1 still hold personal details, 2 with a photo.\nClear their names, "
                           "addresses, phone and ID numbers, remarks and material declared, and delete their "
                           "photos? This cannot be undone.")
                .arg(today.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
        // A queued No answers the confirmation; the question must still be shown, and the visits
        // and the trail stay untouched.
        desk.oper().queueAnswer(Answer::No);
        click(&w, "cmdRun");
        QCOMPARE(desk.oper().lastText(), question);
        QVERIFY(!isCleared(desk, a.old));
        QVERIFY(auditRows(desk, AuditTrail::RetentionRun).isEmpty());

        // With Yes, the last two texts are the question and then the result, in that order.
        desk.oper().queueAnswer(Answer::Yes);
        click(&w, "cmdRun");
        QCOMPARE(desk.oper().texts().mid(desk.oper().texts().size() - 2),
                 (QStringList{question, "The personal details of 4 visits were cleared."}));
        // The four visits before the period are cleared; the Y-listed visit is the exception.
        for (const QString &vid : {a.old, a.oldNoPhoto, a.lastCleared, a.listedNotFlagged})
            QVERIFY2(isCleared(desk, vid), qPrintable(vid));
        // Whole visits keep every column, their stored photo and their local file.
        for (const QString &vid : whole) {
            QCOMPARE(visitRow(desk.db(), vid), before.value(vid));
            QCOMPARE(desk.count(QStringLiteral("select * from tblVisitPhoto where vid = ?"), {vid}), 1);
            QVERIFY2(QFile::exists(VisitPhotos::localPath(vid)), qPrintable(vid));
        }
        // The watch list still recognises its visitor.
        QVERIFY(WatchKeys::firstMatch(desk.db(), QStringLiteral("Vikram Rao"), QString(), QString()).has_value());
        // One run gives one audit entry, counting the cleared visits.
        QCOMPARE(auditRows(desk, AuditTrail::RetentionRun), QStringList{"Admin | 4 visits"});
        // The expected visit dated a day before the period is gone, and the one on its first day
        // stays.
        QCOMPARE(expectedCodes(desk), QStringList{"EV00000002"});
        // Mails that name the visitor go with the cleared visit; those of kept visits remain.
        QCOMPARE(desk.count(QStringLiteral("select * from tblMailOutbox where vid = ?"), {a.old}), 0);
        QCOMPARE(desk.count(QStringLiteral("select * from tblMailOutbox where vid = ?"), {a.recent}), 1);

        // A second run finds nothing left to clear.
        click(&w, "cmdRun");
        // Both dates in the messages are the first kept day, in dd/MM/yyyy.
        QCOMPARE(desk.oper().lastText(), QStringLiteral("No visit before %1 holds personal details.")
                                             .arg(today.addDays(-30).toString(QStringLiteral("dd/MM/yyyy"))));
    }

    void stoppingLeavesEveryVisitWholeOrCleared_data() { TestDesk::addBackendRows(); }
    void stoppingLeavesEveryVisitWholeOrCleared()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Five visits from 2 to 6 March, all before the first kept day of 1 April.
        const QDate day(2025, 3, 1);
        QStringList vids;
        for (int i = 1; i <= 5; ++i) {
            vids << idOf(day.addDays(i), 1);
            addFullVisit(desk.db(), vids.last(), day.addDays(i), true);
        }
        const QDate firstKept(2025, 4, 1);
        // scope counts the visits and photos a run would clear, before anything changes.
        QCOMPARE(Retention::scope(desk.db(), firstKept).visits, 5);
        QCOMPARE(Retention::scope(desk.db(), firstKept).photos, 5);

        QList<int> heard;
        // With batches of 2, the callback hears the running total after a batch, and returning
        // false stops before the next batch, so 2 of the 5 are cleared.
        const int cleared = Retention::run(desk.db(), firstKept, QStringLiteral("Admin"), [&heard](int done) {
            heard << done;
            return false; // Stop pressed while the first batch ran
        }, 2);
        QCOMPARE(cleared, 2);
        QCOMPARE(heard, QList<int>{2});
        // Indexes 0 and 1 were the first batch; the rest must keep their name, ID number and
        // remarks rather than be partly cleared.
        for (int i = 0; i < vids.size(); ++i) {
            QCOMPARE(isCleared(desk, vids.at(i)), i < 2);
            if (i >= 2)
                QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vid = ? and vname = 'Asha "
                                                   "Rao' and IDNO = 'ABCDE1234F' and remarks = 'Came early'"),
                                    {vids.at(i)}),
                         1);
        }
        // Even a stopped run writes its audit entry for what it did clear.
        QCOMPARE(auditRows(desk, AuditTrail::RetentionRun), QStringList{"Admin | 2 visits"});

        // The next run takes the rest, batch by batch.
        heard.clear();
        // The second run clears 3, in batches of 2 and then 1. Its count starts again from zero,
        // so the callback hears 2, not 4.
        QCOMPARE(Retention::run(desk.db(), firstKept, QStringLiteral("Admin"), [&heard](int done) {
                     heard << done;
                     return true;
                 }, 2),
                 3);
        QCOMPARE(heard, QList<int>{2}); // the last batch needs no answer
        for (const QString &vid : vids)
            QVERIFY(isCleared(desk, vid));
        // Two runs give two audit entries.
        QCOMPARE(auditRows(desk, AuditTrail::RetentionRun).size(), 2);
    }

    // A batch the server refuses half-way leaves its visits whole, photos included; the batches before
    // it stay cleared.
    void refusedBatchLeavesItsVisitsWhole_data() { TestDesk::addBackendRows(); }
    void refusedBatchLeavesItsVisitsWhole()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Four visits in batches of 2, with the trigger on the last visit: the first batch commits
        // and the second fails.
        const QDate day(2025, 3, 1);
        QStringList vids;
        for (int i = 1; i <= 4; ++i) {
            vids << idOf(day.addDays(i), 1);
            addFullVisit(desk.db(), vids.last(), day.addDays(i), true);
        }
        // The server refuses to change the fourth visit, the second of the second batch.
        if (desk.isPostgres()) {
            // PostgreSQL needs a trigger function; raising from it aborts any update of the one
            // refused vid.
            desk.db().execute(QStringLiteral("create function refuse_change() returns trigger as $$ begin raise "
                                             "exception 'refused by the server'; end $$ language plpgsql"));
            desk.db().execute(QStringLiteral("create trigger refuse before update on tblvisitormaster for each row "
                                             "when (old.vid = '%1') execute function refuse_change()")
                                  .arg(vids.at(3)));
        } else {
            // The other backend raises an abort inside the trigger body, on the same condition.
            desk.db().execute(QStringLiteral("create trigger refuse before update on tblvisitormaster when old.vid = "
                                             "'%1' begin select raise(abort, 'refused by the server'); end")
                                  .arg(vids.at(3)));
        }
        // The failure of the refused batch reaches the caller as a DbError rather than as a
        // partial count.
        QVERIFY_THROWS_EXCEPTION(DbError, Retention::run(desk.db(), QDate(2025, 4, 1), QStringLiteral("Admin"),
                                                         [](int) { return true; }, 2));
        QVERIFY(isCleared(desk, vids.at(0)));
        QVERIFY(isCleared(desk, vids.at(1)));
        // The third visit was not refused itself, yet it shares the failed batch, so it must also
        // keep its details, stored photo and file.
        for (const QString &vid : {vids.at(2), vids.at(3)}) {
            QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where vid = ? and vname = 'Asha Rao' "
                                               "and IDNO = 'ABCDE1234F'"),
                                {vid}),
                     1);
            QCOMPARE(desk.count(QStringLiteral("select * from tblVisitPhoto where vid = ?"), {vid}), 1);
            QVERIFY(QFile::exists(VisitPhotos::localPath(vid)));
        }
        // The visits cleared before the failure are in the trail all the same.
        QCOMPARE(auditRows(desk, AuditTrail::RetentionRun), QStringList{"Admin | 2 visits"});
    }

    void reportStillCountsClearedVisits_data() { TestDesk::addBackendRows(); }
    void reportStillCountsClearedVisits()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().LoginUser = QStringLiteral("Admin");
        // Three visits on one day, only the first with a photo; all fall before 1 July, so one run
        // clears them.
        const QDate day(2025, 6, 10);
        for (int i = 1; i <= 3; ++i)
            addFullVisit(desk.db(), idOf(day, i), day, i == 1);
        // An empty callback is accepted, and the run clears all 3.
        QCOMPARE(Retention::run(desk.db(), QDate(2025, 7, 1), QStringLiteral("Admin"), {}), 3);

        ReportDialog w;
        showActive(&w);
        child<QDateEdit>(&w, "dtpfrom")->setDate(QDate(2025, 6, 1));
        child<QDateEdit>(&w, "dtpto")->setDate(QDate(2025, 6, 30));
        // Generating must show no message; on failure the recorded texts are joined into the
        // check's output.
        click(&w, "cmdgenerate");
        QVERIFY2(desk.oper().texts().isEmpty(), qPrintable(desk.oper().texts().join(QLatin1Char('|'))));
        // The first sheet of Report.xls, as written to the program folder.
        const QJsonArray rows = readWorkbook(programPath(QStringLiteral("Report.xls"))).at(0)[QStringLiteral("rows")].toArray();
        QCOMPARE(rows.size(), 6); // title, a blank row, headings, three visits
        // Rows 3 to 5 hold visits 1 to 3. Id, date, department name for ACC, in-time and ID type
        // remain; the name cell is empty, and cell 12 keeps "PAN No. " with no number after it.
        for (int r = 3; r < 6; ++r) {
            const QJsonArray cells = rows.at(r).toArray();
            QCOMPARE(cells.at(0).toString(), idOf(day, r - 2));
            QCOMPARE(cells.at(1).toString(), QString()); // the name is gone
            QCOMPARE(cells.at(3).toString(), QStringLiteral("10-06-2025"));
            QCOMPARE(cells.at(6).toString(), QStringLiteral("Accounts"));
            QCOMPARE(cells.at(8).toString(), QStringLiteral("09:30"));
            QCOMPARE(cells.at(12).toString(), QStringLiteral("PAN No. "));
        }
        // Writing the report is audited, with the date range in ISO form as the subject.
        QCOMPARE(auditRows(desk, AuditTrail::ReportWritten), QStringList{"Admin | 2025-06-01 to 2025-06-30"});
    }

    void onlyOneDeskRunsTheDailyCheck_data() { TestDesk::addBackendRows(); }
    void onlyOneDeskRunsTheDailyCheck()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate today = QDate::currentDate();
        const Ages a = addVisitsOfEveryAge(desk, today);
        // Retention is on with 30 days, in the one database both desks share.
        SiteSettings::store(desk.db(), Retention::KeepDaysSetting, QStringLiteral("30"));
        const AppState &s = appState();
        // A second connection to the same database stands in for a second desk.
        const std::shared_ptr<Database> first = s.Conn;
        const std::shared_ptr<Database> second =
            Database::open(ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName});

        // Both desks read the day last run before either claims it: only one update still finds it.
        SiteSettings::store(*first, Retention::LastRunSetting, today.addDays(-1).toString(Qt::ISODate));
        // A claim succeeds once per day across connections: the first claim of today wins, while
        // the other desk and a repeat both fail. Tomorrow is open again to whichever desk asks
        // first.
        QVERIFY(Retention::claimDailyRun(*first, today));
        QVERIFY(!Retention::claimDailyRun(*second, today));
        QVERIFY(!Retention::claimDailyRun(*first, today));
        QVERIFY(Retention::claimDailyRun(*second, today.addDays(1)));
        QVERIFY(!Retention::claimDailyRun(*first, today.addDays(1)));
        // A site that never ran it: the first desk's row is the claim.
        first->execute(QStringLiteral("delete from tblSetting where SettingName = ?"), {Retention::LastRunSetting});
        // With no last-run row, the first claim inserts it, and a later claim for the same day
        // finds it taken.
        QVERIFY(Retention::claimDailyRun(*second, today));
        QVERIFY(!Retention::claimDailyRun(*first, today));

        // The check at login, on two desks of the site: one clears, without a question, and says so.
        first->execute(QStringLiteral("delete from tblSetting where SettingName = ?"), {Retention::LastRunSetting});
        appState().LoginUser = QStringLiteral("Admin");
        // With a null parent, the check runs without a window and reports through the operator,
        // asking no question.
        RetentionDialog::runDailyCheck(nullptr, today);
        QCOMPARE(desk.oper().texts(), QStringList{"The personal details of 4 visits were cleared."});
        QVERIFY(isCleared(desk, a.old));
        // Swaps the shared connection to act as the second desk, and restores it afterwards.
        appState().Conn = second;
        appState().LoginUser = QStringLiteral("Clerk");
        RetentionDialog::runDailyCheck(nullptr, today);
        appState().Conn = first;
        // The second desk adds no message and no audit entry, because today was already claimed.
        QCOMPARE(desk.oper().texts().size(), 1);
        QCOMPARE(auditRows(desk, AuditTrail::RetentionRun), QStringList{"Admin | 4 visits"});
        QCOMPARE(desk.oper().unansweredQuestions(), 0);
    }

    // The desk that ran the day cleared the visits; another desk's own photo files of them go at its
    // next login, those of visits kept whole stay.
    void otherDesksPhotoFilesGoAtLogin_data() { TestDesk::addBackendRows(); }
    void otherDesksPhotoFilesGoAtLogin()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QDate today = QDate::currentDate();
        const Ages a = addVisitsOfEveryAge(desk, today);
        SiteSettings::store(desk.db(), Retention::KeepDaysSetting, QStringLiteral("30"));
        // Today is marked as run and the clearing is done directly, as the desk that claimed the
        // day would have done.
        SiteSettings::store(desk.db(), Retention::LastRunSetting, today.toString(Qt::ISODate));
        // firstKeptDay turns 30 kept days into the first kept day, the same cut-off the other
        // tests use.
        Retention::run(desk.db(), Retention::firstKeptDay(30, today), QStringLiteral("Admin"), {});
        // As the other desk still has them:
        for (const QString &vid : {a.old, a.lastCleared, a.listedNotFlagged})
            QVERIFY(VisitPhotos::write(photoOf(Qt::green), vid));
        // A file in the photo folder that belongs to no visit must survive the sweep.
        QFile stray(programPath(QStringLiteral("Photo/notes.jpg")));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();

        RetentionDialog::runDailyCheck(nullptr, today); // today is claimed already: no run
        // No run happens, so there is nothing to report, yet the stale files of cleared visits
        // still go.
        QVERIFY(desk.oper().texts().isEmpty());
        for (const QString &vid : {a.old, a.lastCleared, a.listedNotFlagged})
            QVERIFY2(!QFile::exists(VisitPhotos::localPath(vid)), qPrintable(vid));
        // The files of visits still whole are kept.
        for (const QString &vid : {a.listed, a.firstKept, a.recent})
            QVERIFY2(QFile::exists(VisitPhotos::localPath(vid)), qPrintable(vid));
        QVERIFY(stray.exists());
        // Only the direct run is audited; the sweep adds no entry.
        QCOMPARE(auditRows(desk, AuditTrail::RetentionRun).size(), 1);
    }

    // One visitor: the same name, address and mobile number as the visit chosen.
    void forgetOneVisitor_data() { TestDesk::addBackendRows(); }
    void forgetOneVisitor()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        appState().LoginUser = QStringLiteral("Admin");
        const QDate day(2026, 1, 5);
        // Three visits of the same visitor on consecutive days, the third without a photo.
        addFullVisit(desk.db(), idOf(day, 1), day, true);
        addFullVisit(desk.db(), idOf(day.addDays(1), 1), day.addDays(1), true);
        addFullVisit(desk.db(), idOf(day.addDays(2), 1), day.addDays(2), false);
        // Same name, another mobile number: another visitor.
        addFullVisit(desk.db(), idOf(day, 2), day, true, QStringLiteral("Asha Rao"), QStringLiteral("9822200002"));
        // A snapshot of the other visitor, to prove nothing of theirs changes.
        const QVariantList other = visitRow(desk.db(), idOf(day, 2));
        // The first expected visit arrived as the first visit. The second has the same mobile, a
        // lower-case name and no arrival; the third has the other mobile.
        addExpected(desk.db(), QStringLiteral("EV00000001"), day, QStringLiteral("Asha Rao"),
                    QStringLiteral("9811100001"), idOf(day, 1));
        addExpected(desk.db(), QStringLiteral("EV00000002"), day.addDays(9), QStringLiteral("asha rao"),
                    QStringLiteral("9811100001"));
        addExpected(desk.db(), QStringLiteral("EV00000003"), day.addDays(9), QStringLiteral("Asha Rao"),
                    QStringLiteral("9822200002"));

        VisitorSearchDialog w;
        showActive(&w);
        // An Admin login sees the Forget button; the rights test expects it hidden for a user
        // without the User right.
        QVERIFY(child<QPushButton>(&w, "cmdForget")->isVisible());
        type(&w, "txtsearch", QStringLiteral("Asha"));
        auto *grid = child<QTableView>(&w, "DataGrdUser");
        // The search lists all four visits by that name, whichever visitor they belong to.
        QCOMPARE(grid->model()->rowCount(), 4);
        // The middle visit is picked, and the other two of the same visitor are found from it.
        clickRow(grid, rowOf(grid, idOf(day.addDays(1), 1)));
        desk.oper().queueAnswer(Answer::Yes);
        click(&w, "cmdForget");
        QCOMPARE(desk.oper().texts(),
                 (QStringList{"Clear the name, address, phone and ID numbers, remarks, material declared and photos "
                              "of this visitor (the same name, address and mobile number) from 3 visits? This "
                              "cannot be undone.",
                              "The visitor's personal details were cleared from 3 visits."}));
        // All three visits of the visitor are cleared, whichever day was picked.
        for (int i = 0; i < 3; ++i)
            QVERIFY(isCleared(desk, idOf(day.addDays(i), 1)));
        // The visitor with the other mobile keeps every column and the photo file.
        QCOMPARE(visitRow(desk.db(), idOf(day, 2)), other);
        // Both expected visits with the chosen mobile go, including the lower-case name; the one
        // with the other number stays.
        QCOMPARE(expectedCodes(desk), QStringList{"EV00000003"});
        QVERIFY(QFile::exists(VisitPhotos::localPath(idOf(day, 2))));
        // The audit subject names the picked visit and the number of visits cleared.
        QCOMPARE(auditRows(desk, AuditTrail::VisitorForgotten),
                 QStringList{QStringLiteral("Admin | %1, 3 visits").arg(idOf(day.addDays(1), 1))});
        // The list shows what is left under the name.
        QCOMPARE(grid->model()->rowCount(), 1);
        // The dialog stays open after forgetting.
        QVERIFY(w.isVisible());
    }

    // Three rows per backend, each with the message expected. An empty message means the last box
    // shown must be the Yes/No confirmation, and nothing is cleared afterwards.
    void forgetRefused_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        for (const QString &backend : TestDesk::backends()) {
            TestDesk::newBackendRow(backend, "watch-listed visit")
                << "listed" << "This visitor has 1 visit on the watch list: the details are kept while they are listed. "
                               "Remove them from the Defaulter Master first.";
            TestDesk::newBackendRow(backend, "no row picked")
                << "none" << "Pick a visit of the visitor whose details are to be cleared.";
            TestDesk::newBackendRow(backend, "answered No") << "no" << "";
        }
    }
    void forgetRefused()
    {
        QFETCH(QString, backend);
        QFETCH(QString, situation);
        QFETCH(QString, message);
        TestDesk desk(backend, true);
        appState().LoginUser = QStringLiteral("Admin");
        const QDate day(2026, 1, 5);
        addFullVisit(desk.db(), idOf(day, 1), day, true);
        // Both visits belong to one visitor. In the listed row only the second is on the watch
        // list, and that alone blocks the whole visitor.
        addFullVisit(desk.db(), idOf(day, 2), day, false);
        if (situation == QLatin1String("listed"))
            listOnWatch(desk.db(), idOf(day, 2));
        const QVariantList before = visitRow(desk.db(), idOf(day, 1));

        VisitorSearchDialog w;
        showActive(&w);
        type(&w, "txtsearch", QStringLiteral("Asha"));
        // In the none row, nothing is picked before Forget is clicked.
        if (situation != QLatin1String("none"))
            clickRow(child<QTableView>(&w, "DataGrdUser"), 0);
        click(&w, "cmdForget");
        if (!message.isEmpty())
            QCOMPARE(desk.oper().lastText(), message);
        else
            QCOMPARE(desk.oper().shown().last().buttons, Operator::Buttons::YesNo);
        // Whatever the refusal, the first visit and its file stay as they were, and the audit
        // table stays empty.
        QCOMPARE(visitRow(desk.db(), idOf(day, 1)), before);
        QVERIFY(QFile::exists(VisitPhotos::localPath(idOf(day, 1))));
        QCOMPARE(desk.count(QStringLiteral("select * from tblAudit")), 0);
    }

    void privacyCommandsNeedTheUserRight_data() { TestDesk::addBackendRows(); }
    void privacyCommandsNeedTheUserRight()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // A user with every right except IsUser, which is N; that alone makes the commands refuse.
        desk.db().execute(QStringLiteral("insert into tblUser (User_R, Master, VisitorIn, VisitorOut, Report, "
                                         "MachineAccess, Company, Department, VisitorType, IsUser) values "
                                         "('Clerk', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'Y', 'N')"));
        appState().LoginUser = QStringLiteral("Clerk");
        {
            VisitorSearchDialog search;
            QVERIFY(child<QPushButton>(&search, "cmdForget")->isHidden());
        }
        MainWindow main;
        // As the clerk, each command is refused with the same text and opens no modal window;
        // QTRY_COMPARE retries until the text appears or the timeout passes.
        for (const char *command : {"mnuRetention", "mnuAudit"}) {
            desk.oper().clear();
            main.findChild<QAction *>(QString::fromLatin1(command))->trigger();
            QTRY_COMPARE(desk.oper().texts(), QStringList{"Only a user with the User right can do this."});
            QVERIFY(desk.oper().modalWindows().isEmpty());
        }
        appState().LoginUser = QStringLiteral("Admin");
        // As Admin, each command opens exactly one modal window and shows no message.
        for (const char *command : {"mnuRetention", "mnuAudit"}) {
            desk.oper().clear();
            main.findChild<QAction *>(QString::fromLatin1(command))->trigger();
            QTRY_COMPARE(desk.oper().modalWindows().size(), 1);
            QVERIFY(desk.oper().texts().isEmpty());
        }
        // The operator is cleared before each command, so only the audit command's window remains,
        // named frmAudit.
        QCOMPARE(desk.oper().modalWindows().first(), QStringLiteral("frmAudit"));
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include supplies the
// Q_OBJECT code for the class defined in this source.
QTEST_MAIN(TestPrivacy)
#include "tst_privacy.moc"
