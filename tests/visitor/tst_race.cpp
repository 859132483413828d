// Desks saving at the same time, and a desk killed in the middle of a save: each desk is a
// save_probe process driving the visitor entry window, all on one program folder.
#include "AppState.h"
#include "Database.h"
#include "ProgramFolder.h"
#include "TestDesk.h"
#include "VisitId.h"
#include "VisitPhotos.h"
#include "VisitorEntryDialog.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>
#include <memory>
#include <vector>

namespace {
// The probe's palette, one colour per desk.
const QColor kPalette[] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {230, 160, 20}, {150, 30, 180}};
const QRegularExpression kName(QStringLiteral("^Desk(\\d+) Visitor (\\d+)$"));

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 50 && qAbs(a.green() - b.green()) < 50 && qAbs(a.blue() - b.blue()) < 50;
}

// What a photo file shows, as "desk N visit M", read the way the probe drew it.
QString pictureIn(const QString &path)
{
    const QImage picture(path);
    if (picture.size() != QSize(160, 120))
        return QStringLiteral("no picture");
    const QColor top = picture.pixelColor(80, 40);
    int desk = 0;
    for (int i = 0; i < 5; ++i)
        if (near(top, kPalette[i]))
            desk = i + 1;
    int visit = 0;
    for (int bit = 0; bit < 10; ++bit)
        if (qGray(picture.pixel(bit * 16 + 8, 100)) > 128)
            visit |= 1 << bit;
    return QStringLiteral("desk %1 visit %2").arg(desk).arg(visit);
}

QString todaysId(int counter)
{
    return VisitId(QDate::currentDate(), counter).text();
}
} // namespace

class TestRace : public QObject
{
    Q_OBJECT

    // A desk on the database of the test desk, sharing its program folder.
    static std::unique_ptr<QProcess> startDesk(int number, int visits)
    {
        const AppState &s = appState();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FRONTGATE_PROBE_DSN"), s.DsnName);
        env.insert(QStringLiteral("FRONTGATE_PROBE_UID"), s.UserId);
        env.insert(QStringLiteral("FRONTGATE_PROBE_PWD"), s.DbPassword);
        env.insert(QStringLiteral("FRONTGATE_PROBE_DATABASE"), s.DataBaseName);
        auto probe = std::make_unique<QProcess>();
        probe->setProcessEnvironment(env);
        probe->start(QStringLiteral(SAVE_PROBE), {QString::number(number), QString::number(visits)});
        if (!probe->waitForStarted(30000))
            qFatal("save_probe did not start");
        return probe;
    }

    // The visits a desk reported stored, by ID, from its whole output lines.
    static void readReported(const QByteArray &output, QMap<QString, QString> &reported)
    {
        for (const QByteArray &line : output.split('\n')) {
            const QList<QByteArray> parts = line.split('\t');
            if (parts.size() != 2)
                continue;
            const QString vid = QString::fromUtf8(parts[0]);
            QVERIFY2(!reported.contains(vid), qPrintable(vid + QStringLiteral(" reported by two saves")));
            reported.insert(vid, QString::fromUtf8(parts[1]));
        }
    }

    static void finishDesk(QProcess &probe, QMap<QString, QString> &reported)
    {
        QVERIFY(probe.waitForFinished(500000));
        // The probe's own reason, without the driver's warnings around it.
        QByteArrayList why;
        for (const QByteArray &line : probe.readAllStandardError().split('\n'))
            if (line.startsWith("save_probe:"))
                why << line;
        QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
                 why.isEmpty() ? "save_probe crashed" : why.join('\n').constData());
        readReported(probe.readAllStandardOutput(), reported);
    }

    // Every stored visit of today: IDs of the day's counter 1..n without gap, each row whole as
    // the probe typed it, each visitor stored once, each photo file the picture of its own
    // visit, and every visit a desk reported stored among them.
    static void verifyStored(TestDesk &desk, const QMap<QString, QString> &reported, int least, int most)
    {
        ResultSet v = desk.db().query(
            QStringLiteral("select vid, ddate, cvid, company, Dept, vname, intime, outtime, path, EmployeeName, "
                           "purpose, VisitorType from tblvisitormaster where ddate = ? order by cvid"),
            {QDate::currentDate()});
        const int stored = v.recordCount();
        QVERIFY2(stored >= least && stored <= most, qPrintable(QStringLiteral("%1 visits stored").arg(stored)));
        QCOMPARE(desk.count(QStringLiteral("select vid from tblvisitormaster")), stored);
        QSet<QString> names;
        QStringList wrongPhotos;
        QMap<QString, QString> byVid;
        for (int counter = 1; !v.eof(); v.moveNext(), ++counter) {
            const QString vid = v.text(QStringLiteral("vid"));
            QCOMPARE(v.value(QStringLiteral("cvid")).toInt(), counter);
            QCOMPARE(vid, todaysId(counter));
            QCOMPARE(v.date(QStringLiteral("ddate")), QDate::currentDate());
            QCOMPARE(v.text(QStringLiteral("company")), QStringLiteral(" "));
            QCOMPARE(v.text(QStringLiteral("Dept")), QStringLiteral("ACC"));
            QCOMPARE(v.text(QStringLiteral("EmployeeName")), QStringLiteral("Rahul Verma"));
            QCOMPARE(v.dateTime(QStringLiteral("intime")), QDateTime(QDate::currentDate(), QTime(9, 30)));
            QVERIFY(v.isNull(QStringLiteral("outtime")));
            QCOMPARE(v.text(QStringLiteral("path")), QStringLiteral("s:\\VisitorsImage\\") + vid);
            QCOMPARE(v.text(QStringLiteral("purpose")), QStringLiteral("Official"));
            QCOMPARE(v.text(QStringLiteral("VisitorType")), QStringLiteral("Select Visitor Type"));
            const QString name = v.text(QStringLiteral("vname"));
            const QRegularExpressionMatch m = kName.match(name);
            QVERIFY2(m.hasMatch(), qPrintable(name));
            QVERIFY2(!names.contains(name), qPrintable(name + QStringLiteral(" stored twice")));
            names.insert(name);
            byVid.insert(vid, name);
            const QString photo = VisitPhotos::localPath(vid);
            QVERIFY2(QFile::exists(photo), qPrintable(vid + QStringLiteral(" has no photo file")));
            const QString shows = pictureIn(photo);
            if (shows != QStringLiteral("desk %1 visit %2").arg(m.captured(1), m.captured(2)))
                wrongPhotos << QStringLiteral("%1 (%2) shows %3").arg(vid, name, shows);
        }
        for (auto it = reported.cbegin(); it != reported.cend(); ++it)
            QVERIFY2(byVid.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 reported as %2, stored as %3")
                                    .arg(it.key(), it.value(), byVid.value(it.key(), QStringLiteral("nothing")))));
        QVERIFY2(wrongPhotos.isEmpty(), qPrintable(QStringLiteral("%1 photo files hold another visit's picture: %2")
                                                       .arg(wrongPhotos.size())
                                                       .arg(wrongPhotos.mid(0, 5).join(QStringLiteral("; ")))));
    }

private Q_SLOTS:
    void fourDesksRace()
    {
        if (!TestDesk::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL");
        TestDesk desk(QStringLiteral("postgres"), true);
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int number = 1; number <= 4; ++number)
            desks.push_back(startDesk(number, 250));
        QMap<QString, QString> reported;
        for (auto &probe : desks)
            finishDesk(*probe, reported);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(reported.size(), 1000);
        verifyStored(desk, reported, 1000, 1000);
    }

    void deskKilledMidSave()
    {
        FG_RUN_APART();
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QString file = embeddedDatabasePath(appState().DataBaseName);
        QMap<QString, QString> reported;
        {
            std::unique_ptr<QProcess> probe = startDesk(1, 300);
            QByteArray output;
            while (output.count('\n') < 50 && probe->state() == QProcess::Running)
                if (probe->waitForReadyRead(60000))
                    output += probe->readAllStandardOutput();
            QCOMPARE(probe->state(), QProcess::Running);
            probe->kill();
            QVERIFY(probe->waitForFinished(60000));
            QCOMPARE(probe->exitStatus(), QProcess::CrashExit);
            output += probe->readAllStandardOutput();
            // A line cut short by the kill says nothing.
            output.truncate(output.lastIndexOf('\n') + 1);
            readReported(output, reported);
            QVERIFY(reported.size() >= 50 && reported.size() < 300);
        }
        {
            // A connection of its own, as the next start of a desk would open it.
            std::unique_ptr<Database> after = Database::openEmbeddedFile(file, false);
            ResultSet check = after->query(QStringLiteral("pragma integrity_check"));
            QCOMPARE(check.text(0), QStringLiteral("ok"));
            QCOMPARE(check.recordCount(), 1);
        }
        // A visit stored and not yet reported is the one the kill came after.
        verifyStored(desk, reported, reported.size(), reported.size() + 1);
        if (QTest::currentTestFailed())
            return;
        // The pass row of the last stored visit, and only it.
        ResultSet pass = desk.db().query(QStringLiteral("select vid from visitortemp"));
        QCOMPARE(pass.recordCount(), 1);
        const int stored = desk.count(QStringLiteral("select vid from tblvisitormaster"));
        QCOMPARE(pass.text(0), todaysId(stored));

        // Two desks on the same file at once: both finish, nothing lost.
        std::unique_ptr<QProcess> second = startDesk(2, 100);
        std::unique_ptr<QProcess> third = startDesk(3, 100);
        QMap<QString, QString> together;
        finishDesk(*second, together);
        finishDesk(*third, together);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(together.size(), 200);
        for (auto it = together.cbegin(); it != together.cend(); ++it)
            QVERIFY2(!reported.contains(it.key()), qPrintable(it.key() + QStringLiteral(" saved twice")));
        reported.insert(together);
        verifyStored(desk, reported, stored + 200, stored + 200);
    }
};

QTEST_MAIN(TestRace)
#include "tst_race.moc"
