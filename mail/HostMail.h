#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>

class Database;

// A visitor who has just arrived, as the mail to the host tells it.
struct Arrival
{
    QString vid;
    QString visitorName;
    QString companyName;
    QString employeeName;
    QString departmentCode;
    QString departmentName;
    QString purpose;
    QDateTime inTime;
    QString desk;
};

// The mail that tells an employee that a visitor has come to meet him: queued in tblMailOutbox with
// the visit, sent later by whichever desk claims it first (MailSender), the photo read from
// tblVisitPhoto when it is sent.
namespace HostMail {

// How long a desk's claim on a mail holds: longer than any one exchange with the server, so that
// only a desk that died while sending loses it to another desk.
constexpr int ClaimMinutes = 10;
// The longest wait between two tries of a mail the server did not take.
constexpr int LongestWaitMinutes = 60;

// The wait before the next try of a mail that failed attempts times: 1, 2, 4 … minutes, capped.
int retryMinutes(int attempts);

// The subject and text of the mail for an arrival.
QString subjectOf(const Arrival &arrival);
QString bodyOf(const Arrival &arrival);

// Queues the mail for a visit being stored, inside the caller's transaction, so that the mail exists
// exactly when the visit does. Nothing is queued while no mail server is set, or when the employee
// (by name, in the visit's department) has no usable address or several different ones. Throws
// DbError.
void queueArrival(Database &db, const Arrival &arrival);

// Mails not sent yet. Throws DbError.
int waiting(Database &db);

struct PassOutcome
{
    int sent = 0;
    int failed = 0;
};

// Sends the mails that are due, each after claiming it for claimant (a name no other running desk
// uses): a mail is sent by the one desk whose claim took, and marked sent at once. A mail the server
// does not take keeps its place, with one attempt more, the server's words and its next try later.
// Does nothing while no mail server is set. Blocks while it sends. Throws DbError.
// unrecorded, when given, keeps the mails sent whose sending could not be recorded (the database
// went away just then); the next pass records them before anything else, while this desk's claim
// still keeps every other desk from sending them again.
PassOutcome sendDue(Database &db, const QString &claimant, const std::atomic_bool *cancel = nullptr,
                    const QDateTime &now = QDateTime::currentDateTime(), QStringList *unrecorded = nullptr);

} // namespace HostMail
