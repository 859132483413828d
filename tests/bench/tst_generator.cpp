// The benchmark's generator makes a database the desk accepts: what it measures is a real one.
#include "TestDesk.h"
#include "VisitGenerator.h"
#include "VisitId.h"
#include "VisitQueries.h"
#include "WatchKeys.h"

#include <QSet>

class TestGenerator : public QObject
{
    Q_OBJECT

private slots:
    void generatedDatabaseIsOneTheDeskAccepts_data() { TestDesk::addBackendRows(); }
    void generatedDatabaseIsOneTheDeskAccepts()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        VisitGenerator::Options options;
        options.visits = 3000;
        options.days = 90;
        options.watchListed = 25;
        options.lastDay = QDate(2026, 12, 12);
        const VisitGenerator::Summary summary = VisitGenerator::fill(desk.db(), options);
        QCOMPARE(summary.visits, 3000);
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster")), 3000);

        // Every ID is the entry window's own for its day and counter; the counters of a day run
        // from 1 without a gap.
        QMap<QDate, QList<int>> counters;
        QSet<QString> ids;
        for (ResultSet rs = desk.db().query(QStringLiteral("select vid, ddate, cvid from tblvisitormaster")); !rs.eof();
             rs.moveNext()) {
            const QDate day = rs.date(QStringLiteral("ddate"));
            const int counter = rs.value(QStringLiteral("cvid")).toInt();
            QCOMPARE(rs.text(QStringLiteral("vid")), VisitId(day, counter).text());
            ids << rs.text(QStringLiteral("vid"));
            counters[day] << counter;
        }
        QCOMPARE(ids.size(), 3000);
        QCOMPARE(counters.size(), 90);
        for (auto it = counters.begin(); it != counters.end(); ++it) {
            std::sort(it->begin(), it->end());
            QCOMPARE(it->constFirst(), 1);
            QCOMPARE(it->constLast(), int(it->size()));
        }

        // Each visit meets an employee of the masters in that employee's department; only today's
        // visitors are still inside.
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster a, tblemployee e, tbldepartment d "
                                           "where e.paycode = a.paycode and e.Departmentcode = a.Dept and "
                                           "d.departmentcode = a.Dept")),
                 3000);
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where outtime is null")),
                 counters.value(options.lastDay).size());
        QCOMPARE(desk.count(QStringLiteral("select * from tblvisitormaster where outtime is null and ddate <> ?"),
                            {options.lastDay}),
                 0);

        // A visitor who came back is offered by the entry window's look-up with address and number.
        ResultSet returning =
            desk.db().query(QStringLiteral("select vname, vaddress, phoneno, count(*) as visits from tblvisitormaster "
                                           "group by vname, vaddress, phoneno having count(*) > 2"),
                            {}, 1);
        QVERIFY(!returning.eof());
        const QString name = returning.text(QStringLiteral("vname"));
        bool offered = false;
        for (ResultSet rs = VisitQueries(desk.db()).returningVisitorsStartingWith(name); !rs.eof(); rs.moveNext())
            offered = offered
                      || (rs.text(0) == name && rs.text(1) == returning.text(QStringLiteral("vaddress"))
                          && rs.text(2) == returning.text(QStringLiteral("phoneno")));
        QVERIFY2(offered, qPrintable(name));

        // The watch list holds visits of the database, and each listed visitor is warned at Save.
        QCOMPARE(desk.count(QStringLiteral("select * from tblDefaulterMaster a, tblvisitormaster b "
                                           "where a.vid = b.vid and a.defaulter = 'Y'")),
                 25);
        QCOMPARE(summary.watchListedNames.size(), 25);
        for (const QString &listed : summary.watchListedNames)
            QVERIFY2(WatchKeys::firstMatch(desk.db(), listed, QString(), QString()), qPrintable(listed));
        QVERIFY(!WatchKeys::firstMatch(desk.db(), QStringLiteral("Nobody Listed"), QString(), QString()));
    }
};

QTEST_MAIN(TestGenerator)
#include "tst_generator.moc"
