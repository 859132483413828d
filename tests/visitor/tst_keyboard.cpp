#include "Database.h"
#include "TestDesk.h"
#include "VisitPhotos.h"
#include "VisitorEntryDialog.h"
#include "VisitorOutDialog.h"
#include "VisitorSearchDialog.h"
#include "Visits.h"
#include "WindowDriver.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The desk worked from the keyboard alone: every key goes where the focus is, as on a real desk.
using namespace drive;

namespace {

// One thing the operator does: a key ("F2", "Shift+Tab", "Return"), text typed ("=Priya"), or the
// answer to a question or a file dialog, given with one key ("answer No", "pick file").
struct Journey
{
    QStringList steps;

    int keysBesidesText() const
    {
        int keys = 0;
        for (const QString &s : steps)
            keys += s.startsWith(QLatin1Char('=')) ? 0 : 1;
        return keys;
    }
    int allKeys() const
    {
        int keys = 0;
        for (const QString &s : steps)
            keys += s.startsWith(QLatin1Char('=')) ? int(s.size()) - 1 : 1;
        return keys;
    }
};

void press(const QString &step)
{
    QCoreApplication::processEvents();
    QWidget *target = QApplication::focusWidget();
    QVERIFY2(target, qPrintable(QStringLiteral("no focus for ") + step));
    if (step.startsWith(QLatin1Char('='))) {
        QTest::keyClicks(target, step.mid(1));
        return;
    }
    const QKeySequence keys = QKeySequence::fromString(step);
    QVERIFY2(keys.count() == 1, qPrintable(step));
    QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
}

// Runs the steps in the window; answers and files were queued on the operator beforehand.
void run(const Journey &journey)
{
    for (const QString &step : journey.steps) {
        if (step.startsWith(QLatin1String("answer ")) || step == QLatin1String("pick file"))
            continue;
        press(step);
        if (QTest::currentTestFailed())
            return;
    }
    QCoreApplication::processEvents();
}

QString pictureFile(const TestDesk &desk)
{
    QImage picture(60, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = desk.home() + QStringLiteral("/visitor.png");
    picture.save(file);
    return file;
}

// Ravi Das came before to meet Meera Iyer of Human Resources, for Lake Traders.
void addReturningVisitor(Database &db)
{
    addVisit(db, {.vid = "V0101241",
                  .day = QDate(2024, 1, 1),
                  .name = "Ravi Das",
                  .in = QDateTime(QDate(2024, 1, 1), QTime(10, 0)),
                  .dept = "HRD",
                  .paycode = "E003",
                  .address = "7 Lake View",
                  .phone = "+91 9822200002",
                  .companyName = "Lake Traders",
                  .employeeName = "Meera Iyer",
                  .photo = Qt::darkGreen});
}

QListWidget *list(QWidget *w, const char *name)
{
    return child<QListWidget>(w, name);
}

QStringList items(QListWidget *l)
{
    QStringList texts;
    for (int i = 0; i < l->count(); ++i)
        texts << l->item(i)->text();
    return texts;
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The two visits of a day at the gate, typed key by key into the real window. The key lists are
    // the measure: a change that needs more keys shows here.
    void journeys_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("keyLimit");
        QTest::addColumn<bool>("countText");
        QTest::addColumn<QStringList>("stored"); // name, address, mobile, company, employee, department code
        for (const QString &b : TestDesk::backends()) {
            // Returning: the name look-up brings address, number and company, and offers whom the
            // visitor met last time; one key takes it. At most 20 keys, all told.
            TestDesk::newBackendRow(b, "returning visitor meets the same employee")
                << QStringList{"F2",     "Tab",       "=Rav",  "Down",   "Return", "Return",
                               "F5",     "pick file", "Ctrl+S", "answer No"}
                << 20 << true
                << QStringList{"Ravi Das", "7 Lake View", "+91 9822200002", "Lake Traders", "Meera Iyer", "HRD"};
            // New: whom to meet from the employee look-up, which fills the department too; at most 12
            // keys besides the text typed.
            TestDesk::newBackendRow(b, "new visitor")
                << QStringList{"F2",   "Shift+Tab",   "=Meer",        "Down",      "Return", "=Priya Nair", "Tab",
                               "=Acme", "Tab",       "=12 Hill Road", "Tab",       "=9811111111", "F5", "pick file",
                               "Ctrl+S", "answer No"}
                << 12 << false
                << QStringList{"Priya Nair", "12 Hill Road", "9811111111", "Acme", "Meera Iyer", "HRD"};
        }
    }
    void journeys()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, steps);
        QFETCH(int, keyLimit);
        QFETCH(bool, countText);
        QFETCH(QStringList, stored);
        const Journey journey{steps};
        QVERIFY2((countText ? journey.allKeys() : journey.keysBesidesText()) <= keyLimit,
                 qPrintable(QString::number(countText ? journey.allKeys() : journey.keysBesidesText())));

        TestDesk desk(backend, true);
        addReturningVisitor(desk.db());
        desk.oper().scriptedCamera().connected = false; // the demo desk takes the photo from a file
        desk.oper().queueFile(pictureFile(desk));
        desk.oper().queueAnswer(Operator::Answer::No);
        VisitorEntryDialog w;
        showActive(&w);
        run(journey);
        QCOMPARE(desk.oper().texts(), QStringList{"Do You Want To Take Print This ID..."});

        const ResultSet visit = desk.db().query(
            QStringLiteral("select vid,vname,vaddress,phoneno,CompanyName,EmployeeName,dept from tblvisitormaster "
                           "where ddate=? order by cvid"),
            {QDate::currentDate()});
        QCOMPARE(visit.recordCount(), 1);
        QCOMPARE((QStringList{visit.text("vname"), visit.text("vaddress"), visit.text("phoneno"),
                              visit.text("CompanyName"), visit.text("EmployeeName"), visit.text("dept")}),
                 stored);
        QVERIFY(QFile::exists(VisitPhotos::localPath(visit.text("vid"))));
        // Ready for the next visitor.
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::Idle);
    }

    // The employee look-up: names beginning with what is typed, within the department typed; the box
    // stays free text, and Escape leaves the list without choosing.
    void employeeLookup_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("any department") << "" << "r" << QStringList{"Rahul Verma \u2013 Accounts"};
        QTest::newRow("two letters, small") << "" << "ka" << QStringList{"Karan Shah \u2013 Production"};
        QTest::newRow("within the department typed") << "Acc" << "m" << QStringList{};
        QTest::newRow("nobody of that name") << "" << "Zed" << QStringList{};
        QTest::newRow("wildcards are letters") << "" << "%" << QStringList{};
    }
    void employeeLookup()
    {
        QFETCH(QString, department);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        TestDesk desk(QStringLiteral("sqlite"), true);
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        if (!department.isEmpty())
            type(&w, "txtdept", department);
        type(&w, "txtemp", typed);
        QCOMPARE(list(&w, "lstemp")->isVisible(), !listed.isEmpty());
        if (!listed.isEmpty())
            QCOMPARE(items(list(&w, "lstemp")), listed);
        QTest::keyClick(child<QLineEdit>(&w, "txtemp"), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!list(&w, "lstemp")->isVisible());
        QCOMPARE(focusName(), QStringLiteral("txtemp"));
        QCOMPARE(text(&w, "txtemp"), typed);
        QCOMPARE(text(&w, "txtdept"), department);
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::New);
    }

    // After Enter in a box or a choice in a list, the focus is in the next empty box, never in a
    // hidden list; a loaded visit opens no list.
    void focusMovesOn_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Enter in the department box") << QStringList{"=Accounts", "Return"} << "txtvname";
        QTest::newRow("department chosen from the list")
            << QStringList{"Shift+Tab", "=Rahul", "Tab", "=Ac", "Down", "Return"} << "txtvname";
        QTest::newRow("employee chosen, department filled") << QStringList{"Shift+Tab", "=Kar", "Down", "Return"}
                                                            << "txtvname";
        QTest::newRow("Enter in the name box keeps the name") << QStringList{"Tab", "=Priya", "Return"} << "txtCompanyName";
        QTest::newRow("returning visitor, offer declined")
            << QStringList{"Tab", "=Rav", "Down", "Return", "Escape"} << "txtemp";
    }
    void focusMovesOn()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, focus);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addReturningVisitor(desk.db());
        VisitorEntryDialog w;
        showActive(&w);
        press(QStringLiteral("F2"));
        run({steps});
        QCOMPARE(focusName(), focus);
        for (const char *name : {"lstemp", "lstdept", "lstvname"})
            QVERIFY2(!list(&w, name)->isVisible(), name);
        QVERIFY(desk.oper().shown().isEmpty());
    }

    // Choosing a returning visitor brings the company; the employee met last time is offered only
    // while nobody is typed for whom to meet, and only when that visit's department still exists.
    void returningVisitorBringsWhatIsKnown_data()
    {
        QTest::addColumn<QString>("employeeTyped");
        QTest::addColumn<bool>("departmentGone");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("offered") << "" << false << QStringList{"Meera Iyer \u2013 Human Resources"};
        QTest::newRow("someone typed already") << "Asha Menon" << false << QStringList{};
        QTest::newRow("department gone") << "" << true << QStringList{};
    }
    void returningVisitorBringsWhatIsKnown()
    {
        QFETCH(QString, employeeTyped);
        QFETCH(bool, departmentGone);
        QFETCH(QStringList, offered);
        TestDesk desk(QStringLiteral("sqlite"), true);
        addReturningVisitor(desk.db());
        // A later visit by the same visitor with another number is another entry of the list.
        addVisit(desk.db(), {.vid = "V0201241", .day = QDate(2024, 1, 2), .name = "Ravi Das",
                             .in = QDateTime(QDate(2024, 1, 2), QTime(9, 0)), .dept = "ACC",
                             .address = "7 Lake View", .phone = "9000000009", .companyName = "Other Co",
                             .employeeName = "Rahul Verma"});
        if (departmentGone)
            desk.db().execute(QStringLiteral("delete from tbldepartment where departmentcode='HRD'"));
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        if (!employeeTyped.isEmpty())
            type(&w, "txtemp", employeeTyped);
        type(&w, "txtvname", "Ravi");
        QTest::keyClick(child<QLineEdit>(&w, "txtvname"), Qt::Key_Down);
        QListWidget *names = list(&w, "lstvname");
        QCOMPARE(names->count(), 2);
        // The entry with the first visit's number: a click shows an entry's number.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(i)).center());
            if (text(&w, "txtvphone") == QLatin1String("+91 9822200002"))
                break;
        }
        QCOMPARE(text(&w, "txtvphone"), QStringLiteral("+91 9822200002"));
        QTest::keyClick(names, Qt::Key_Return);
        QCOMPARE(text(&w, "txtCompanyName"), QStringLiteral("Lake Traders"));
        QCOMPARE(list(&w, "lstemp")->isVisible(), !offered.isEmpty());
        if (!offered.isEmpty()) {
            QCOMPARE(items(list(&w, "lstemp")), offered);
            QCOMPARE(focusName(), QStringLiteral("lstemp"));
        }
        QCOMPARE(text(&w, "txtemp"), employeeTyped);
    }

    // Command keys beside the captions, which stay as they are; shown in tooltips and the key line.
    void commandKeys()
    {
        TestDesk desk(QStringLiteral("sqlite"), true);
        addReturningVisitor(desk.db());
        VisitorEntryDialog w;
        showActive(&w);
        QCOMPARE(child<QPushButton>(&w, "CmdNew")->text(), QStringLiteral("&New"));
        QCOMPARE(child<QPushButton>(&w, "cmdNewExisting")->text(), QStringLiteral("&New (Existing)"));
        QCOMPARE(child<QPushButton>(&w, "CmdNew")->toolTip(), QStringLiteral("New (F2)"));
        QCOMPARE(child<QLabel>(&w, "lblKeys")->text(),
                 QStringLiteral("F2 New   F3 New (Existing)   F4 Edit   F5 Capture   Ctrl+S Save"));

        // F3: New (Existing), the visit picked with Enter in the search box.
        desk.oper().queueModal([](QDialog *search) {
            QTest::keyClicks(child<QLineEdit>(search, "txtsearch"), QStringLiteral("Ravi"));
            QTest::keyClick(child<QLineEdit>(search, "txtsearch"), Qt::Key_Return);
        });
        press(QStringLiteral("F3"));
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::NewExisting);
        QCOMPARE(text(&w, "txtvname"), QStringLiteral("Ravi Das"));
        // The window manager gives the window back its activation when the search closes.
        showActive(&w);
        QCOMPARE(focusName(), QStringLiteral("txtemp"));
        // Keys of buttons that are off do nothing.
        press(QStringLiteral("F2"));
        QCOMPARE(w.Mode, VisitorEntryDialog::WindowMode::NewExisting);
        QVERIFY(desk.oper().shown().isEmpty());

        VisitorOutDialog out;
        showActive(&out);
        QCOMPARE(child<QLabel>(&out, "lblKeys")->text(), QStringLiteral("F3 Search   Ctrl+S Save"));
        desk.oper().queueModal([](QDialog *search) {
            QTest::keyClicks(child<QLineEdit>(search, "txtsearch"), QStringLiteral("Ravi"));
            QTest::keyClick(child<QLineEdit>(search, "txtsearch"), Qt::Key_Return);
        });
        press(QStringLiteral("F3"));
        QCOMPARE(text(&out, "txtvid"), QStringLiteral("V0101241"));
        showActive(&out);
        QCOMPARE(focusName(), QStringLiteral("CmdSave"));
        press(QStringLiteral("Ctrl+S"));
        QVERIFY(desk.oper().shown().isEmpty());
        QVERIFY(!desk.db()
                     .query(QStringLiteral("select outtime from tblvisitormaster where vid='V0101241' and outtime is "
                                           "not null"))
                     .eof());
    }

    // The search window by keys: Enter in the box takes the highlighted row, or the first; Down goes
    // into the list; Escape closes with nothing picked.
    void searchByKeys_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("Enter takes the first") << QStringList{"=R", "Return"} << "V0301241" << true;
        QTest::newRow("Down, Down, Enter") << QStringList{"=R", "Down", "Down", "Return"} << "V0201241" << true;
        QTest::newRow("Enter with nothing found") << QStringList{"=Zz", "Return"} << "" << false;
        QTest::newRow("Escape") << QStringList{"=R", "Down", "Escape"} << "" << true;
    }
    void searchByKeys()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, picked);
        QFETCH(bool, closed);
        TestDesk desk(QStringLiteral("sqlite"), true);
        for (int day = 1; day <= 3; ++day)
            addVisit(desk.db(), {.vid = QStringLiteral("V0%1").arg(day) + QStringLiteral("01241"), .day = QDate(2024, 1, day),
                                 .name = QStringLiteral("Ravi %1").arg(day),
                                 .in = QDateTime(QDate(2024, 1, day), QTime(9, 0)), .dept = "ACC"});
        VisitorSearchDialog search;
        showActive(&search);
        run({steps});
        QCOMPARE(appState().SelectedVid, picked);
        QCOMPARE(search.isVisible(), !closed);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
