// Mails to the hosts of arriving visitors, sent to a real SMTP server on a loopback port (the one
// scripts/test starts; FRONTGATE_TEST_SMTP_PORT and FRONTGATE_TEST_SMTP_DIR) and read back with
// Python's mail parser (read_mail.py).
#include "AppState.h"
#include "HostMail.h"
#include "MailSettings.h"
#include "MailSettingsDialog.h"
#include "MainWindow.h"
#include "ProgramFolder.h"
#include "TestDesk.h"
#include "VisitEvents.h"
#include "VisitId.h"
#include "VisitorEntryDialog.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QStatusBar>
#include <QTcpServer>
#include <QUuid>
#include <QtTest>
#include <memory>

using namespace drive;
using Answer = Operator::Answer;
using Icon = Operator::Icon;

namespace {
// This address is stored as the sender by useMailServer, and the From header is checked against
// it.
const QString kSender = QStringLiteral("visitors@frontgate.test");

// Skips only where no mail server was started and none is required.
#define REQUIRE_SMTP()                                                                                                 \
    do {                                                                                                               \
        if (smtpPort() == 0) {                                                                                         \
            if (qEnvironmentVariableIsSet("FRONTGATE_TEST_PG_REQUIRED"))                                               \
                QFAIL("FRONTGATE_TEST_SMTP_PORT is not set: scripts/test starts the tests' mail server");               \
            QSKIP("no test mail server: run through scripts/test, which starts one (FRONTGATE_TEST_SMTP_PORT)");      \
        }                                                                                                              \
    } while (false)

int smtpPort()
{
    // This returns 0 when the variable is unset or not a number; REQUIRE_SMTP reads 0 as no
    // server. When FRONTGATE_TEST_PG_REQUIRED is set, that case fails instead of being skipped.
    return qEnvironmentVariableIntValue("FRONTGATE_TEST_SMTP_PORT");
}

// A port on which nothing listens: a mail server that is down.
int closedPort()
{
    // Port 0 lets the system pick a free port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The server is destroyed on return, which closes the port, so a connection to it is refused.
    return probe.serverPort();
}

// An address no other test uses, so that tests running side by side read only their own mails.
QString uniqueAddress(const QString &who)
{
    // Id128 gives hex digits with no braces or dashes; the first 10 make, for instance, "rahul.<10
    // hex digits>@example.com".
    return who + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(10) + QStringLiteral("@example.com");
}

// The settings are a plain connection to the loopback address with no security; user and password
// stay empty unless given. They are written into the database, where the sender reads them.
void useMailServer(Database &db, int port, const QString &user = {}, const QString &password = {})
{
    MailSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.security = MailSettings::Security::None;
    s.user = user;
    s.password = password;
    s.sender = kSender;
    s.store(db);
}

void setAddress(Database &db, const QString &employee, const QString &address)
{
    // The address is set by employee name, so every employee with that name gets it.
    db.execute(QStringLiteral("update tblemployee set E_mail = ? where EmpName = ?"), {address, employee});
}

// The mails the server took for an envelope recipient, as Python's parser reads them.
QJsonArray mailsTo(const QString &recipient)
{
    // The test server leaves each mail it takes as an .eml file in this folder.
    const QDir folder(qEnvironmentVariable("FRONTGATE_TEST_SMTP_DIR"));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        // The header is matched with CRLF on both sides so that it matches the whole address line;
        // only the first 1000 bytes of each file are searched for it.
        const QByteArray envelope = "\r\nX-Envelope-To: " + recipient.toUtf8() + "\r\n";
        if (file.open(QIODevice::ReadOnly) && file.read(1000).contains(envelope))
            files << file.fileName();
    }
    // With no matching files, Python is never started and an empty array comes back.
    if (files.isEmpty())
        return {};
    QProcess python;
    // READ_MAIL names the script, which prints one JSON array with an object per file.
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(READ_MAIL)} + files);
    // A parser that hangs or fails stops the whole run, since the mail checks would mean nothing
    // without it.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qFatal("read_mail.py failed: %s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

Arrival arrivalOf(const QString &vid, const QString &visitor)
{
    // The visit time is 09:30 today; only vid and visitor name vary between callers.
    return {.vid = vid,
            .visitorName = visitor,
            .companyName = QStringLiteral("Acme"),
            .employeeName = QStringLiteral("Rahul Verma"),
            .departmentCode = QStringLiteral("ACC"),
            .departmentName = QStringLiteral("Accounts"),
            .purpose = QStringLiteral("Official"),
            .inTime = QDateTime(QDate::currentDate(), QTime(9, 30)),
            .desk = QStringLiteral("Main gate")};
}

void queue(Database &db, const Arrival &arrival)
{
    // The arrival is queued inside its own transaction and committed, so later queries from the
    // desk see the row.
    Transaction tx(db);
    HostMail::queueArrival(db, arrival);
    tx.commit();
}
} // namespace

class TestMail : public QObject
{
    Q_OBJECT

    // The operator stores a new visit for Rahul Verma of Accounts in the entry window.
    static void storeVisit(TestDesk &desk)
    {
        VisitorEntryDialog w;
        showActive(&w);
        click(&w, "CmdNew");
        type(&w, "txtemp", "Rahul Verma");
        type(&w, "txtdept", "Accounts");
        QTest::keyClick(child<QLineEdit>(&w, "txtdept"), Qt::Key_Return);
        type(&w, "txtvname", "Priya Nair");
        type(&w, "txtCompanyName", "Acme & Sons");
        typeTime(&w, "txtvintime", "0930");
        // The second purpose is the one the expected body shows as "Purpose: Personal".
        child<QComboBox>(&w, "cbovpurpose")->setCurrentIndex(1);
        // The photo taken here is what the mail later carries as its attachment, compared byte for
        // byte with tblVisitPhoto.
        click(&w, "cmdCapture");
        // The No is queued before Save, so it answers the print question that Save asks.
        desk.oper().queueAnswer(Answer::No);
        click(&w, "CmdSave");
        QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("Do You Want To Take Print This ID...")});
        // Cleared so the caller's checks of the operator's messages start empty.
        desk.oper().clear();
    }

    // The outbox row of a visit: attempts, whether sent, next try and the last error.
    struct OutboxRow
    {
        // outboxRow returns -1 when the vid has no outbox row, which tells a missing row apart
        // from one with zero attempts.
        int attempts = -1;
        bool sent = false;
        QDateTime nextTry;
        QString lastError;
        bool claimed = false;
    };
    static OutboxRow outboxRow(TestDesk &desk, const QString &vid)
    {
        const ResultSet r = desk.db().query(
            QStringLiteral("select Attempts, SentAt, NextTry, LastError, ClaimedBy from tblMailOutbox where vid = ?"),
            {vid});
        if (r.eof())
            return {};
        // sent and claimed come from whether SentAt and ClaimedBy are null, not from their values.
        return {r.value(QStringLiteral("Attempts")).toInt(), !r.isNull(QStringLiteral("SentAt")),
                r.dateTime(QStringLiteral("NextTry")), r.text(QStringLiteral("LastError")),
                !r.isNull(QStringLiteral("ClaimedBy"))};
    }

private Q_SLOTS:
    // The whole road: the operator stores a visit, the mail is queued with it and sent, and the
    // host's mailbox has it with the right text and the visit's photo.
    void storedVisitReachesTheHost_data() { TestDesk::addBackendRows(); }
    void storedVisitReachesTheHost()
    {
        REQUIRE_SMTP();
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        useMailServer(desk.db(), smtpPort());
        storeVisit(desk);
        // A failed QCOMPARE inside storeVisit returns only from storeVisit, so the failure is
        // checked here before going on.
        if (QTest::currentTestFailed())
            return;
        // The first visit of the day gets sequence 1.
        const QString vid = VisitId(QDate::currentDate(), 1).text();
        const QString subject = QStringLiteral("Visitor arrived: Priya Nair (Acme & Sons)");
        // The expected body has the desk's name, the time written as dd MMM yyyy HH:mm, and the
        // vid.
        const QString body = QStringLiteral("Priya Nair from Acme & Sons has arrived to meet you.\n\n"
                                            "Desk: %1\nTime: %2\nVisitor ID: %3\nDepartment: Accounts\n"
                                            "Purpose: Personal\n")
                                 .arg(deskName(), QDateTime(QDate::currentDate(), QTime(9, 30))
                                                      .toString(QStringLiteral("dd MMM yyyy HH:mm")),
                                      vid);
        const ResultSet queued = desk.db().query(
            QStringLiteral("select vid, Recipient, Subject, Body, Attempts, SentAt from tblMailOutbox"));
        QCOMPARE(queued.recordCount(), 1);
        QCOMPARE(queued.text("vid"), vid);
        QCOMPARE(queued.text("Recipient"), host);
        QCOMPARE(queued.text("Subject"), subject);
        QCOMPARE(queued.text("Body"), body);
        // waiting counts rows that are not yet sent.
        QCOMPARE(HostMail::waiting(desk.db()), 1);

        const HostMail::PassOutcome pass = HostMail::sendDue(desk.db(), QStringLiteral("desk one"));
        QCOMPARE(pass.sent, 1);
        QCOMPARE(pass.failed, 0);
        QCOMPARE(HostMail::waiting(desk.db()), 0);
        QVERIFY(outboxRow(desk, vid).sent);
        // After the send the claim is cleared as well as SentAt being set.
        QVERIFY(!outboxRow(desk, vid).claimed);
        // Sent is sent: another pass sends nothing more.
        QCOMPARE(HostMail::sendDue(desk.db(), QStringLiteral("desk two")).sent, 0);

        const QJsonArray mails = mailsTo(host);
        QCOMPARE(mails.size(), 1);
        const QJsonObject mail = mails.first().toObject();
        QCOMPARE(mail.value("envelope_to").toString(), host);
        QCOMPARE(mail.value("to").toString(), host);
        QCOMPARE(mail.value("from").toString(), QStringLiteral("Frontgate <%1>").arg(kSender));
        QCOMPARE(mail.value("subject").toString(), subject);
        QCOMPARE(mail.value("body").toString(), body);
        const QJsonArray attachments = mail.value("attachments").toArray();
        QCOMPARE(attachments.size(), 1);
        const QJsonObject photo = attachments.first().toObject();
        QCOMPARE(photo.value("content_type").toString(), QStringLiteral("image/jpeg"));
        QCOMPARE(photo.value("filename").toString(), vid + QStringLiteral(".jpg"));
        // The attachment arrives base64-encoded in the JSON and is decoded back to bytes here.
        const QByteArray bytes = QByteArray::fromBase64(photo.value("data").toString().toLatin1());
        const ResultSet stored =
            desk.db().query(QStringLiteral("select Photo from tblVisitPhoto where vid = ?"), {vid});
        QVERIFY(!stored.eof());
        QCOMPARE(bytes, stored.bytes("Photo"));
        // The bytes must also decode as a JPEG, not only match the stored column.
        QVERIFY(!QImage::fromData(bytes, "JPG").isNull());
    }

    // Names in any script, and a subject too long for one header line, arrive as typed.
    void textsArriveAsTyped()
    {
        REQUIRE_SMTP();
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        useMailServer(desk.db(), smtpPort());
        // Mixed scripts and an emoji in the name, plus a company name long enough to push the
        // subject past one header line.
        Arrival arrival = arrivalOf(QStringLiteral("V1312261"), QStringLiteral("Zoë Ñúñez-O'Brien 李小龍 🙂"));
        arrival.companyName = QStringLiteral("Société Générale de Construction et d'Ingénierie Électrique du Nord");
        // The purpose looks like an encoded header word and has a backslash, quotes and angle
        // brackets; the body must still carry it unchanged.
        arrival.purpose = QStringLiteral("=?UTF-8?B?not-a-header?= \\ \"quoted\" <b>");
        queue(desk.db(), arrival);
        QCOMPARE(HostMail::sendDue(desk.db(), QStringLiteral("desk one")).sent, 1);
        const QJsonArray mails = mailsTo(host);
        QCOMPARE(mails.size(), 1);
        const QJsonObject mail = mails.first().toObject();
        // The subject is compared with subjectOf itself, so this checks the transport, not the
        // wording.
        QCOMPARE(mail.value("subject").toString(), HostMail::subjectOf(arrival));
        QCOMPARE(mail.value("body").toString(), HostMail::bodyOf(arrival));
        QVERIFY(mail.value("body").toString().contains(arrival.purpose));
        // No photo stored for this visit: the mail goes without one.
        QVERIFY(mail.value("attachments").toArray().isEmpty());
    }

    // What decides whether a visit queues a mail: a usable address of the one employee met, and a
    // mail server set up.
    void onlyAHostWithAnAddressIsMailed_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("namesakeAddress"); // another Rahul Verma of Accounts; empty: none
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("queued");
        for (const QString &b : TestDesk::backends()) {
            // Columns after the backend: Rahul Verma's address, the namesake's address, whether a
            // mail server is set up, and whether a mail is queued.
            TestDesk::newBackendRow(b, "address") << "rahul@example.com" << "" << true << true;
            TestDesk::newBackendRow(b, "no address") << "" << "" << true << false;
            TestDesk::newBackendRow(b, "blanks only") << "   " << "" << true << false;
            TestDesk::newBackendRow(b, "not an address") << "rahul at example.com" << "" << true << false;
            // A CRLF followed by a Bcc header in the address must not get a mail queued.
            TestDesk::newBackendRow(b, "header in the address") << "a@b.c\r\nBcc: x@y.z" << "" << true << false;
            TestDesk::newBackendRow(b, "two addresses") << "a@b.c, x@y.z" << "" << true << false;
            TestDesk::newBackendRow(b, "beyond ASCII") << "rahul@exämple.com" << "" << true << false;
            TestDesk::newBackendRow(b, "no mail server") << "rahul@example.com" << "" << false << false;
            // A namesake whose address differs only in case still queues; one with a different
            // address queues nothing.
            TestDesk::newBackendRow(b, "namesake, same address") << "rahul@example.com" << "Rahul@Example.com"
                                                                 << true << true;
            TestDesk::newBackendRow(b, "namesake, other address") << "rahul@example.com" << "r.verma@example.com"
                                                                  << true << false;
        }
    }
    void onlyAHostWithAnAddressIsMailed()
    {
        QFETCH(QString, backend);
        QFETCH(QString, address);
        QFETCH(QString, namesakeAddress);
        QFETCH(bool, configured);
        QFETCH(bool, queued);
        TestDesk desk(backend, true);
        // The address column keeps 50 characters; a header smuggled in is tried at its full length.
        desk.db().execute(QStringLiteral("update tblemployee set E_mail = ? where EmpName = ?"),
                          {address, QStringLiteral("Rahul Verma")});
        if (!namesakeAddress.isEmpty())
            desk.db().execute(QStringLiteral("insert into tblemployee (Paycode, EmpName, Active, CompanyCode, "
                                             "Departmentcode, E_mail) values ('E009', 'Rahul Verma', 'Y', ' ', 'ACC', ?)"),
                              {namesakeAddress});
        if (configured)
            useMailServer(desk.db(), 25);
        queue(desk.db(), arrivalOf(QStringLiteral("V1312261"), QStringLiteral("Priya Nair")));
        QCOMPARE(desk.count(QStringLiteral("select vid from tblMailOutbox")), queued ? 1 : 0);
        if (queued)
            QCOMPARE(desk.db().query(QStringLiteral("select Recipient from tblMailOutbox")).text(0).toLower(), address);
    }

    void retryWaitGrows_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("minutes");
        // The wait doubles from one minute with each attempt and stops at 60: 7 attempts would
        // give 64, so 60 is expected.
        const int table[][2] = {{1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 32}, {7, 60}, {8, 60}, {1000, 60}};
        for (const auto &row : table)
            QTest::addRow("after %d", row[0]) << row[0] << row[1];
    }
    void retryWaitGrows()
    {
        QFETCH(int, attempts);
        QFETCH(int, minutes);
        QCOMPARE(HostMail::retryMinutes(attempts), minutes);
    }

    // A server that is down: the mail stays, each failure counted and its next try later, until
    // the server is back.
    void mailWaitsForTheServer_data() { TestDesk::addBackendRows(); }
    void mailWaitsForTheServer()
    {
        REQUIRE_SMTP();
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        const int down = closedPort();
        useMailServer(desk.db(), down);
        const QString vid = QStringLiteral("V1312261");
        queue(desk.db(), arrivalOf(vid, QStringLiteral("Priya Nair")));

        const QDateTime start = QDateTime::currentDateTime();
        // nullptr and an explicit time are passed, so the test sets the clock for each pass.
        HostMail::PassOutcome pass = HostMail::sendDue(desk.db(), QStringLiteral("desk one"), nullptr, start);
        QCOMPARE(pass.failed, 1);
        OutboxRow row = outboxRow(desk, vid);
        QCOMPARE(row.attempts, 1);
        QVERIFY(!row.sent);
        QVERIFY(!row.claimed);
        QVERIFY2(row.lastError.contains(QStringLiteral("127.0.0.1 port %1").arg(down)), qPrintable(row.lastError));
        // The next try must fall one minute after the failure, with a second of slack on each side
        // and allowing for time spent in the pass.
        QVERIFY2(row.nextTry >= start.addSecs(59) && row.nextTry <= QDateTime::currentDateTime().addSecs(61),
                 qPrintable(row.nextTry.toString(Qt::ISODate)));
        QCOMPARE(HostMail::waiting(desk.db()), 1);

        // Not due yet: not tried.
        pass = HostMail::sendDue(desk.db(), QStringLiteral("desk one"), nullptr, start.addSecs(30));
        QCOMPARE(pass.failed + pass.sent, 0);
        QCOMPARE(outboxRow(desk, vid).attempts, 1);

        // Due and still down: the wait doubles.
        const QDateTime second = start.addSecs(61);
        pass = HostMail::sendDue(desk.db(), QStringLiteral("desk one"), nullptr, second);
        QCOMPARE(pass.failed, 1);
        row = outboxRow(desk, vid);
        QCOMPARE(row.attempts, 2);
        // After 2 attempts the wait is 2 minutes, so the next try falls near second + 120 s,
        // within 119 to 125.
        QVERIFY(row.nextTry >= second.addSecs(119) && row.nextTry <= second.addSecs(125));
        QVERIFY(mailsTo(host).isEmpty());

        // The server is back.
        useMailServer(desk.db(), smtpPort());
        // second + 121 s is past the 2-minute wait, so the row is due again.
        pass = HostMail::sendDue(desk.db(), QStringLiteral("desk one"), nullptr, second.addSecs(121));
        QCOMPARE(pass.sent, 1);
        QVERIFY(outboxRow(desk, vid).sent);
        QCOMPARE(HostMail::waiting(desk.db()), 0);
        QCOMPARE(mailsTo(host).size(), 1);
    }

    // The server refuses the mail: its own words are kept, and the mail waits like any other.
    void refusalIsKeptWordForWord_data() { TestDesk::addBackendRows(); }
    void refusalIsKeptWordForWord()
    {
        REQUIRE_SMTP();
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // The address begins with "reject.", which the test server refuses with a 550.
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), uniqueAddress(QStringLiteral("reject")));
        useMailServer(desk.db(), smtpPort());
        queue(desk.db(), arrivalOf(QStringLiteral("V1312261"), QStringLiteral("Priya Nair")));
        QCOMPARE(HostMail::sendDue(desk.db(), QStringLiteral("desk one")).failed, 1);
        const OutboxRow row = outboxRow(desk, QStringLiteral("V1312261"));
        QCOMPARE(row.lastError, QStringLiteral("550 5.1.1 No such mailbox here"));
        QCOMPARE(row.attempts, 1);
        QVERIFY(!row.sent);
    }

    // A claim decides which desk sends: one held by a desk at work is left alone, one left by a
    // desk that died long ago is taken over.
    void claimOfAnotherDesk_data()
    {
        TestDesk::addBackendColumn();
        QTest::addColumn<int>("claimAgeMinutes");
        QTest::addColumn<bool>("sent");
        for (const QString &b : TestDesk::backends()) {
            TestDesk::newBackendRow(b, "claimed just now") << 0 << false;
            // One minute short of ClaimMinutes the claim still holds; one minute past, this desk
            // takes it over.
            TestDesk::newBackendRow(b, "claimed within the claim's time") << HostMail::ClaimMinutes - 1 << false;
            TestDesk::newBackendRow(b, "claim expired") << HostMail::ClaimMinutes + 1 << true;
        }
    }
    void claimOfAnotherDesk()
    {
        REQUIRE_SMTP();
        QFETCH(QString, backend);
        QFETCH(int, claimAgeMinutes);
        QFETCH(bool, sent);
        TestDesk desk(backend, true);
        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        useMailServer(desk.db(), smtpPort());
        queue(desk.db(), arrivalOf(QStringLiteral("V1312261"), QStringLiteral("Priya Nair")));
        const QDateTime now = QDateTime::currentDateTime();
        // The claim by another desk is backdated by the row's age, measured against the same now
        // passed to sendDue.
        desk.db().execute(QStringLiteral("update tblMailOutbox set ClaimedBy = 'other desk', ClaimedAt = ?"),
                          {now.addSecs(-60 * claimAgeMinutes)});
        QCOMPARE(HostMail::sendDue(desk.db(), QStringLiteral("this desk"), nullptr, now).sent, sent ? 1 : 0);
        QCOMPARE(outboxRow(desk, QStringLiteral("V1312261")).sent, sent);
        QCOMPARE(mailsTo(host).size(), sent ? 1 : 0);
    }

    // The database goes away between the send and its record: the desk records it as soon as it
    // can, and no desk sends the mail again meanwhile.
    void sendingRecordedOnceTheDatabaseIsBack()
    {
        REQUIRE_SMTP();
        TestDesk desk(QStringLiteral("sqlite"), true);
        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        useMailServer(desk.db(), smtpPort());
        queue(desk.db(), arrivalOf(QStringLiteral("V1312261"), QStringLiteral("Priya Nair")));
        // This trigger aborts any update that sets SentAt, so the mail goes out but recording that
        // it was sent fails.
        desk.db().execute(QStringLiteral("create trigger refuse_sent before update of SentAt on tblMailOutbox when "
                                         "new.SentAt is not null begin select raise(abort, 'database away'); end"));
        QStringList unrecorded;
        // The pass throws DbError and leaves the vid of the mail that went out in unrecorded.
        QVERIFY_THROWS_EXCEPTION(DbError, HostMail::sendDue(desk.db(), QStringLiteral("desk one"), nullptr,
                                                            QDateTime::currentDateTime(), &unrecorded));
        QCOMPARE(unrecorded, QStringList{QStringLiteral("V1312261")});
        QCOMPARE(mailsTo(host).size(), 1);
        // The row keeps this desk's claim, which is why desk two sends nothing.
        QVERIFY(outboxRow(desk, QStringLiteral("V1312261")).claimed);
        // Another desk finds it claimed.
        QCOMPARE(HostMail::sendDue(desk.db(), QStringLiteral("desk two")).sent, 0);

        desk.db().execute(QStringLiteral("drop trigger refuse_sent"));
        // Passing the same list back records the mail as sent without sending it again: sent is 0,
        // the list is emptied, and the server still holds one mail.
        QCOMPARE(HostMail::sendDue(desk.db(), QStringLiteral("desk one"), nullptr, QDateTime::currentDateTime(),
                                   &unrecorded)
                     .sent,
                 0);
        QVERIFY(unrecorded.isEmpty());
        QVERIFY(outboxRow(desk, QStringLiteral("V1312261")).sent);
        QCOMPARE(HostMail::waiting(desk.db()), 0);
        QCOMPARE(mailsTo(host).size(), 1);
    }

    // Two desk processes sending from one outbox at the same moment: every mail goes out once.
    void twoDesksNeverSendOneMailTwice_data() { TestDesk::addBackendRows(); }
    void twoDesksNeverSendOneMailTwice()
    {
        REQUIRE_SMTP();
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        useMailServer(desk.db(), smtpPort());
        // vids run from V1312261 to V13122640, each with its own visitor name and so its own
        // subject.
        constexpr int kMails = 40;
        for (int i = 1; i <= kMails; ++i)
            queue(desk.db(), arrivalOf(QStringLiteral("V131226%1").arg(i), QStringLiteral("Visitor %1").arg(i)));
        QCOMPARE(HostMail::waiting(desk.db()), kMails);

        const AppState &s = appState();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The probes get this desk's database settings through the environment, so both race on
        // the same outbox.
        env.insert(QStringLiteral("FRONTGATE_PROBE_DSN"), s.DsnName);
        env.insert(QStringLiteral("FRONTGATE_PROBE_UID"), s.UserId);
        env.insert(QStringLiteral("FRONTGATE_PROBE_PWD"), s.DbPassword);
        env.insert(QStringLiteral("FRONTGATE_PROBE_DATABASE"), s.DataBaseName);
        // Starting 1.5 s ahead gives both processes time to start and connect, so they begin
        // sending together.
        const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
        std::unique_ptr<QProcess> desks[2];
        for (int d = 0; d < 2; ++d) {
            desks[d] = std::make_unique<QProcess>();
            desks[d]->setProcessEnvironment(env);
            desks[d]->start(QStringLiteral(MAIL_PROBE), {QStringLiteral("desk %1").arg(d + 1), startAt});
            QVERIFY(desks[d]->waitForStarted(30000));
        }
        int sentByDesks = 0;
        for (auto &probe : desks) {
            QVERIFY(probe->waitForFinished(300000));
            const QByteArray output = probe->readAllStandardOutput();
            QVERIFY2(probe->exitStatus() == QProcess::NormalExit && probe->exitCode() == 0,
                     probe->readAllStandardError().constData());
            QVERIFY2(output.startsWith("sent "), output.constData());
            // Each probe prints "sent N"; the number after "sent " is added up.
            sentByDesks += output.mid(5).trimmed().toInt();
            qInfo("%s", output.trimmed().constData());
        }
        // The two counts adding up to 40 shows no mail was lost and none was counted twice.
        QCOMPARE(sentByDesks, kMails);
        QCOMPARE(HostMail::waiting(desk.db()), 0);

        QMap<QString, int> subjects;
        for (const QJsonValue &mail : mailsTo(host))
            ++subjects[mail.toObject().value("subject").toString()];
        // 40 distinct subjects, each seen once, means no mail reached the server twice.
        QCOMPARE(subjects.size(), kMails);
        for (auto it = subjects.cbegin(); it != subjects.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(it.key() + QStringLiteral(" sent %1 times").arg(it.value())));
    }

    // The settings window stores what is typed, never shows the password back, keeps it when the
    // box is left empty, and removes it only when asked.
    void settingsWindowStoresTheSettings_data() { TestDesk::addBackendRows(); }
    void settingsWindowStoresTheSettings()
    {
        QFETCH(QString, backend);
        TestDesk desk(backend);
        const auto setting = [&desk](const char *name) {
            return desk.db()
                .query(QStringLiteral("select SettingValue from tblSetting where SettingName = ?"),
                       {QString::fromLatin1(name)})
                .text(0);
        };
        {
            MailSettingsDialog w;
            showActive(&w);
            // A new window starts on STARTTLS and port 587; the third choice, TLS, moves the port
            // to 465.
            QCOMPARE(child<QComboBox>(&w, "cboMailSecurity")->currentText(), QStringLiteral("STARTTLS"));
            QCOMPARE(child<QSpinBox>(&w, "spnMailPort")->value(), 587);
            // The usual port follows the security chosen.
            child<QComboBox>(&w, "cboMailSecurity")->setCurrentIndex(2);
            QCOMPARE(child<QSpinBox>(&w, "spnMailPort")->value(), 465);
            type(&w, "txtMailServer", "mail.example.com");
            type(&w, "txtMailUser", "desk");
            // The ';' and the quote in the password must be stored unchanged.
            type(&w, "txtMailPassword", "s3cret;'pass");
            click(&w, "CmdSave");
            // Saving without a sender is refused, the focus moves to the sender box, and no
            // setting is stored.
            QCOMPARE(desk.oper().texts(),
                     QStringList{QStringLiteral("Enter the sender's mail address, such as visitors@example.com.")});
            QCOMPARE(focusName(), QStringLiteral("txtMailSender"));
            QCOMPARE(desk.count(QStringLiteral("select * from tblSetting")), 0);
            desk.oper().clear();
            type(&w, "txtMailSender", "visitors@example.com");
            click(&w, "CmdSave");
            QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("The mail settings are saved.")});
            // The password box is emptied once saved.
            QCOMPARE(text(&w, "txtMailPassword"), QString());
        }
        QCOMPARE(setting("MailServer"), QStringLiteral("mail.example.com"));
        QCOMPARE(setting("MailPort"), QStringLiteral("465"));
        QCOMPARE(setting("MailSecurity"), QStringLiteral("tls"));
        QCOMPARE(setting("MailUser"), QStringLiteral("desk"));
        QCOMPARE(setting("MailPassword"), QStringLiteral("s3cret;'pass"));
        QCOMPARE(setting("MailSender"), QStringLiteral("visitors@example.com"));

        desk.oper().clear();
        {
            MailSettingsDialog w;
            showActive(&w);
            QCOMPARE(text(&w, "txtMailServer"), QStringLiteral("mail.example.com"));
            QCOMPARE(child<QSpinBox>(&w, "spnMailPort")->value(), 465);
            QCOMPARE(child<QComboBox>(&w, "cboMailSecurity")->currentText(), QStringLiteral("TLS"));
            QCOMPARE(text(&w, "txtMailUser"), QStringLiteral("desk"));
            // Reopened, the password box is empty and its placeholder does not show the stored
            // password either.
            QCOMPARE(text(&w, "txtMailPassword"), QString());
            QVERIFY(!child<QLineEdit>(&w, "txtMailPassword")->placeholderText().contains(QLatin1String("s3cret")));
            QCOMPARE(text(&w, "txtMailSender"), QStringLiteral("visitors@example.com"));
            // A typed port stays whatever the security.
            auto *port = child<QSpinBox>(&w, "spnMailPort");
            // A port typed in by hand is kept when the security changes.
            port->setValue(2525);
            child<QComboBox>(&w, "cboMailSecurity")->setCurrentIndex(1);
            QCOMPARE(port->value(), 2525);
            click(&w, "CmdSave");
        }
        // The password box was left empty, so the stored password is kept.
        QCOMPARE(setting("MailPassword"), QStringLiteral("s3cret;'pass"));
        QCOMPARE(setting("MailSecurity"), QStringLiteral("starttls"));
        QCOMPARE(setting("MailPort"), QStringLiteral("2525"));
        {
            MailSettingsDialog w;
            showActive(&w);
            child<QCheckBox>(&w, "chkMailForgetPassword")->setChecked(true);
            click(&w, "CmdSave");
            // With no password left stored, the forget box is disabled.
            QVERIFY(!child<QCheckBox>(&w, "chkMailForgetPassword")->isEnabled());
        }
        QCOMPARE(setting("MailPassword"), QString());
        // An empty server turns the mails off.
        {
            MailSettingsDialog w;
            showActive(&w);
            erase(&w, "txtMailServer");
            erase(&w, "txtMailSender");
            desk.oper().clear();
            click(&w, "CmdSave");
            // With server and sender both empty, the save is accepted without asking for a sender,
            // and the mails are off.
            QCOMPARE(desk.oper().texts(), QStringList{QStringLiteral("The mail settings are saved.")});
        }
        QVERIFY(!MailSettings::load(desk.db()).configured());
    }

    // The test mail goes at once and the operator reads the server's answer, or its refusal, word
    // for word.
    void testMailReportsTheServersAnswer_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("serverDown");
        QTest::addColumn<QString>("answer"); // the message after its first line, or its start for serverDown
        QTest::addColumn<bool>("sent");
        const QString accepted = QStringLiteral("250 2.0.0 Message accepted for delivery");
        QTest::newRow("accepted") << "ok" << "" << "" << int(MailSettings::Security::None) << false << accepted << true;
        QTest::newRow("logged in") << "ok" << "desk" << "gate-secret" << int(MailSettings::Security::None) << false
                                   << accepted << true;
        QTest::newRow("wrong password") << "ok" << "desk" << "wrong" << int(MailSettings::Security::None) << false
                                        << "535 5.7.8 Authentication credentials invalid" << false;
        QTest::newRow("recipient refused") << "reject" << "" << "" << int(MailSettings::Security::None) << false
                                           << "550 5.1.1 No such mailbox here" << false;
        // The server offers no STARTTLS: nothing, password least of all, goes out in the clear.
        QTest::newRow("no STARTTLS") << "ok" << "desk" << "gate-secret" << int(MailSettings::Security::StartTls)
                                     << false << "STARTTLS not supported." << false;
        QTest::newRow("server down") << "ok" << "" << "" << int(MailSettings::Security::None) << true
                                     << "Failed to connect to 127.0.0.1 port" << false;
    }
    void testMailReportsTheServersAnswer()
    {
        REQUIRE_SMTP();
        QFETCH(QString, to);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, security);
        QFETCH(bool, serverDown);
        QFETCH(QString, answer);
        QFETCH(bool, sent);
        TestDesk desk(QStringLiteral("sqlite"));
        const QString address = uniqueAddress(to);
        MailSettingsDialog w;
        showActive(&w);
        type(&w, "txtMailServer", "127.0.0.1");
        // The security's enum value is used as the index in the combo box.
        child<QComboBox>(&w, "cboMailSecurity")->setCurrentIndex(security);
        child<QSpinBox>(&w, "spnMailPort")->setValue(serverDown ? closedPort() : smtpPort());
        type(&w, "txtMailUser", user);
        type(&w, "txtMailPassword", password);
        type(&w, "txtMailSender", kSender);
        QCOMPARE(text(&w, "txtMailTestTo"), QString());
        type(&w, "txtMailTestTo", address);
        click(&w, "cmdMailTest");
        // Exactly one message is shown, whatever the outcome.
        QCOMPARE(desk.oper().shown().size(), 1);
        const ScriptedOperator::Shown &shown = desk.oper().shown().first();
        if (sent) {
            QCOMPARE(shown.text, QStringLiteral("The test mail was sent to %1.\nThe server answered: %2").arg(address, answer));
            QCOMPARE(shown.icon, Icon::Information);
        } else {
            const QString head = QStringLiteral("The test mail could not be sent:\n");
            if (serverDown)
                QVERIFY2(shown.text.startsWith(head + answer), qPrintable(shown.text));
            else
                QCOMPARE(shown.text, head + answer);
            QCOMPARE(shown.icon, Icon::Critical);
        }
        // The window is enabled again once the test mail is done.
        QVERIFY(w.isEnabled());
        const QJsonArray mails = mailsTo(address);
        QCOMPARE(mails.size(), sent ? 1 : 0);
        if (sent)
            QCOMPARE(mails.first().toObject().value("subject").toString(), MailSettingsDialog::testSubject());
        // Nothing is stored by a test.
        QCOMPARE(desk.count(QStringLiteral("select * from tblSetting")), 0);
    }

    // Only a user with the User right reaches the settings; the status bar counts the mails
    // waiting, and the desk's own background sender sends them.
    void mainWindowRightAndMailsWaiting_data() { TestDesk::addBackendRows(); }
    void mainWindowRightAndMailsWaiting()
    {
        REQUIRE_SMTP();
        QFETCH(QString, backend);
        TestDesk desk(backend, true);
        // Desk has IsUser 'N', which is what refuses it the mail settings below.
        desk.db().execute(QStringLiteral("insert into tblUser (User_R, Pass, VisitorIn, IsUser) values ('Desk', 'pw', "
                                         "'Y', 'N')"));
        // The login state is set directly and the window loaded, with no login window.
        const auto loadAs = [](MainWindow &window, const char *user) {
            appState().LoginUser = QString::fromLatin1(user);
            appState().LoginType = QStringLiteral("Server");
            appState().LoginOk = QStringLiteral("Y");
            return window.load();
        };
        {
            MainWindow window;
            QVERIFY(loadAs(window, "Desk"));
            window.findChild<QAction *>(QStringLiteral("mnuMailSettings"))->trigger();
            QCoreApplication::processEvents();
            QCOMPARE(desk.oper().texts(),
                     QStringList{QStringLiteral("You do not have the right to change the mail settings.")});
            // The refusal opens no window.
            QVERIFY(desk.oper().modalWindows().isEmpty());
        }
        desk.oper().clear();

        const QString host = uniqueAddress(QStringLiteral("rahul"));
        setAddress(desk.db(), QStringLiteral("Rahul Verma"), host);
        // A closed port makes the background sender fail and keep the mail, so the waiting count
        // stays at 1.
        useMailServer(desk.db(), closedPort());
        queue(desk.db(), arrivalOf(QStringLiteral("V1312261"), QStringLiteral("Priya Nair")));
        MainWindow window;
        QVERIFY(loadAs(window, "Admin"));
        auto *waiting = child<QLabel>(&window, "lblMailsWaiting");
        QTRY_COMPARE_WITH_TIMEOUT(waiting->text(), QStringLiteral("Mails waiting: 1"), 30000);
        QVERIFY(!waiting->isHidden());
        // The sender in the main window tried once on its own.
        QTRY_COMPARE_WITH_TIMEOUT(outboxRow(desk, QStringLiteral("V1312261")).attempts, 1, 30000);

        window.findChild<QAction *>(QStringLiteral("mnuMailSettings"))->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(desk.oper().modalWindows(), QStringList{QStringLiteral("frmMailSettings")});

        // The server is back and the wait over: the sender's next look sends it.
        useMailServer(desk.db(), smtpPort());
        // A next try in the past makes the row due now; notifyChanged follows, and the test then
        // waits for the mail without stepping in itself.
        desk.db().execute(QStringLiteral("update tblMailOutbox set NextTry = ?"),
                          {QDateTime::currentDateTime().addSecs(-1)});
        VisitEvents::notifyChanged();
        QTRY_COMPARE_WITH_TIMEOUT(mailsTo(host).size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(waiting->isHidden(), 30000);
        QCOMPARE(HostMail::waiting(desk.db()), 0);
    }
};

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
