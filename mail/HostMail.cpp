/*
 * Queues and sends the mail telling a host that a visitor arrived. queueArrival writes one outbox
 * row per vid, with the recipient, subject and body fixed when it is written. sendDue picks due
 * rows, claims each with a conditional update so that one desk sends it, attaches the visit's
 * photo and sends it. It then marks the row sent or records the error and a later try. ClaimedBy
 * and ClaimedAt mark a claim, which expires after ClaimMinutes.
 */
#include "HostMail.h"

#include "Database.h"
#include "MailMessage.h"
#include "MailSettings.h"
#include "SmtpClient.h"

#include <QElapsedTimer>
#include <QSet>

namespace {
// The widths of the outbox's columns.
constexpr int kRecipientLength = 50;
constexpr int kSubjectLength = 200;
constexpr int kBodyLength = 2000;
// The claimant name and the server's answer are cut to these widths before they are stored.
constexpr int kClaimantLength = 100;
constexpr int kErrorLength = 1000;
// The mails one pass takes on; the rest wait for the next pass.
constexpr int kMailsPerPass = 20;

// The employee's one address, or empty.
QString addressOf(Database &db, const QString &employee, const QString &departmentCode)
{
    // The name and department code are trimmed before they are compared; the stored columns are
    // compared as they stand.
    const ResultSet rows = db.query(
        QStringLiteral("select E_mail from tblemployee where EmpName = ? and Departmentcode = ?"),
        {employee.trimmed(), departmentCode.trimmed()});
    // Addresses are kept in lower case, so two rows with the same address spelled with different
    // capitals count as one. Zero usable rows also give an empty result.
    QSet<QString> found;
    QString address;
    for (int i = 0; i < rows.recordCount(); ++i) {
        const QString candidate = ResultSet::toText(rows.row(i).at(0)).trimmed();
        // An address too long for the Recipient column is skipped rather than cut, since a cut
        // address would be a different one.
        if (!usableMailAddress(candidate) || candidate.size() > kRecipientLength)
            continue;
        found.insert(candidate.toLower());
        address = candidate;
    }
    // Two employees of one name in one department with different addresses: mailing either could
    // tell the wrong person.
    return found.size() == 1 ? address : QString();
}
void markSent(Database &db, const QString &vid)
{
    // "SentAt is null" makes a repeated call for the same vid change nothing. ClaimedBy is not
    // tested, so sends recorded late still take effect.
    db.execute(QStringLiteral("update tblMailOutbox set SentAt = ?, ClaimedBy = null, ClaimedAt = null, LastError = "
                              "null where vid = ? and SentAt is null"),
               {QDateTime::currentDateTime(), vid});
}
} // namespace

namespace HostMail {

int retryMinutes(int attempts)
{
    // The backoff doubles with each attempt: 1→1, 2→2, 3→4, 4→8, 5→16, 6→32, 7→min(64, 60)=60.
    // Above 7 the cap is returned directly, before the shift could grow out of range; 0 or fewer
    // give 1.
    if (attempts <= 1)
        return 1;
    if (attempts > 7)
        return LongestWaitMinutes;
    return std::min(1 << (attempts - 1), LongestWaitMinutes);
}

QString subjectOf(const Arrival &a)
{
    QString subject = QStringLiteral("Visitor arrived: ") + a.visitorName.trimmed();
    if (!a.companyName.trimmed().isEmpty())
        subject += QStringLiteral(" (") + a.companyName.trimmed() + QLatin1Char(')');
    // The subject is cut after it is built, so a long company name can lose its closing bracket.
    return subject.left(kSubjectLength);
}

QString bodyOf(const Arrival &a)
{
    QString text = a.visitorName.trimmed();
    if (!a.companyName.trimmed().isEmpty())
        text += QStringLiteral(" from ") + a.companyName.trimmed();
    text += QStringLiteral(" has arrived to meet you.\n\n");
    text += QStringLiteral("Desk: ") + a.desk + QLatin1Char('\n');
    // Gives the day, the short month name, the year and the 24-hour time. The desk and vid are
    // added without trimming.
    text += QStringLiteral("Time: ") + a.inTime.toString(QStringLiteral("dd MMM yyyy HH:mm")) + QLatin1Char('\n');
    text += QStringLiteral("Visitor ID: ") + a.vid + QLatin1Char('\n');
    if (!a.departmentName.trimmed().isEmpty())
        text += QStringLiteral("Department: ") + a.departmentName.trimmed() + QLatin1Char('\n');
    if (!a.purpose.trimmed().isEmpty())
        text += QStringLiteral("Purpose: ") + a.purpose.trimmed() + QLatin1Char('\n');
    return text.left(kBodyLength);
}

void queueArrival(Database &db, const Arrival &arrival)
{
    // When no mail server is set, the function returns without queuing anything and without an
    // error.
    if (!MailSettings::load(db).configured())
        return;
    const QString recipient = addressOf(db, arrival.employeeName, arrival.departmentCode);
    if (recipient.isEmpty())
        return;
    // NextTry equals CreatedAt, so the mail is due at the next pass, with Attempts at 0.
    const QDateTime now = QDateTime::currentDateTime();
    // A row left by a visit of this ID that is gone from the database must not refuse this one.
    db.execute(QStringLiteral("delete from tblMailOutbox where vid = ?"), {arrival.vid});
    db.execute(QStringLiteral("insert into tblMailOutbox (vid, Recipient, Subject, Body, CreatedAt, Attempts, NextTry) "
                              "values (?, ?, ?, ?, ?, 0, ?)"),
               {arrival.vid, recipient, subjectOf(arrival), bodyOf(arrival), now, now});
}

int waiting(Database &db)
{
    const ResultSet rows = db.query(QStringLiteral("select count(*) from tblMailOutbox where SentAt is null"));
    // The eof check guards against a missing row; count(*) otherwise returns one.
    return rows.eof() ? 0 : rows.value(0).toInt();
}

PassOutcome sendDue(Database &db, const QString &claimant, const std::atomic_bool *cancel, const QDateTime &now,
                    QStringList *unrecorded)
{
    PassOutcome outcome;
    // Runs even when mail is no longer configured. Each vid is removed only after markSent
    // returned, so a throw keeps it and the rest for the next pass.
    while (unrecorded && !unrecorded->isEmpty()) {
        markSent(db, unrecorded->first());
        unrecorded->removeFirst();
    }
    const MailSettings settings = MailSettings::load(db);
    if (!settings.configured())
        return outcome;
    // The same cut string is used for claiming and for every later ClaimedBy test.
    const QString me = claimant.left(kClaimantLength);
    // A claim older than this counts as abandoned: with now at 12:00 it is 11:50, so a claim made
    // at 11:49 may be taken.
    const QDateTime stale = now.addSecs(-qint64(ClaimMinutes) * 60);
    QElapsedTimer passClock;
    passClock.start();
    // At most kMailsPerPass rows are read, oldest NextTry first.
    const ResultSet due =
        db.query(QStringLiteral("select vid from tblMailOutbox where SentAt is null and NextTry <= ? and "
                                "(ClaimedBy is null or ClaimedAt < ?) order by NextTry"),
                 {now, stale}, kMailsPerPass);
    for (int i = 0; i < due.recordCount(); ++i) {
        // Checked only between mails.
        if (cancel && cancel->load())
            break;
        const QString vid = ResultSet::toText(due.row(i).at(0));
        // One statement decides between desks: the row changes for the first claim only.
        const int claimed = db.execute(
            QStringLiteral("update tblMailOutbox set ClaimedBy = ?, ClaimedAt = ? where vid = ? and SentAt is null and "
                           "NextTry <= ? and (ClaimedBy is null or ClaimedAt < ?)"),
            {me, now, vid, now, stale});
        // Another desk claimed the row first, or it was sent or rescheduled in the meantime.
        if (claimed != 1)
            continue;
        const ResultSet mail =
            db.query(QStringLiteral("select Recipient, Subject, Body, Attempts from tblMailOutbox where vid = ? and "
                                    "ClaimedBy = ?"),
                     {vid, me});
        // The claim was lost between the update and this read.
        if (mail.eof())
            continue;
        const ResultSet photo = db.query(QStringLiteral("select Photo from tblVisitPhoto where vid = ?"), {vid}, 1);
        MailMessage message;
        message.from = settings.sender.trimmed();
        message.to = mail.text(QStringLiteral("Recipient"));
        message.subject = mail.text(QStringLiteral("Subject"));
        message.body = mail.text(QStringLiteral("Body"));
        // With no photo row there is no attachment.
        message.jpeg = photo.eof() ? QByteArray() : photo.bytes(QStringLiteral("Photo"));
        message.attachmentName = vid + QStringLiteral(".jpg");

        const SmtpResult result = sendMail(settings, message.to, message.compose(), cancel);
        // The wait counts from the failure, not from the start of a pass that may have waited long
        // for a server that never answered.
        const QDateTime after = now.addMSecs(passClock.elapsed());
        if (result.sent) {
            try {
                // If recording fails, the vid stays in unrecorded and the row keeps this desk's
                // claim. Without unrecorded, the row can be taken and sent again once the claim
                // goes stale.
                markSent(db, vid);
            } catch (const DbError &) {
                if (unrecorded)
                    unrecorded->append(vid);
                throw;
            }
            ++outcome.sent;
            continue;
        }
        // Counted from the row read after the claim: a third failure stores 3 and schedules the
        // next try 4 minutes after `after`.
        const int attempts = mail.value(QStringLiteral("Attempts")).toInt() + 1;
        // Only the row still claimed by me changes; a claim taken over by another desk is left
        // alone. Clearing the claim lets any desk take the row at its NextTry.
        db.execute(QStringLiteral("update tblMailOutbox set Attempts = ?, NextTry = ?, LastError = ?, ClaimedBy = null, "
                                  "ClaimedAt = null where vid = ? and ClaimedBy = ?"),
                   {attempts, after.addSecs(qint64(retryMinutes(attempts)) * 60), result.answer.left(kErrorLength), vid,
                    me});
        // Counted even when the update above changed no row.
        ++outcome.failed;
    }
    return outcome;
}

} // namespace HostMail
