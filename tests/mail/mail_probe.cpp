// One desk's mail sender, run by tst_mail beside another to race for the same outbox.
// Arguments: the desk's claim name, and the moment (milliseconds since the epoch) to start at, so
// that both desks start together. The database settings come from the environment. Sends until the
// outbox has nothing due, then prints "sent N"; exits non-zero on a database failure.
#include "AppState.h"
#include "HostMail.h"
#include "ScriptedOperator.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "mail_probe: usage: mail_probe <claimant> <start ms>\n");
        return 2;
    }
    const QString claimant = QString::fromLocal8Bit(argv[1]);
    const qint64 startAt = QString::fromLocal8Bit(argv[2]).toLongLong();
    ScriptedOperator oper;
    setOperator(&oper);
    AppState &s = appState();
    s.DsnName = qEnvironmentVariable("FRONTGATE_PROBE_DSN");
    s.UserId = qEnvironmentVariable("FRONTGATE_PROBE_UID");
    s.DbPassword = qEnvironmentVariable("FRONTGATE_PROBE_PWD");
    s.DataBaseName = qEnvironmentVariable("FRONTGATE_PROBE_DATABASE");
    if (!OpenConnection()) {
        std::fprintf(stderr, "mail_probe: no connection: %s\n", qPrintable(oper.lastText()));
        return 1;
    }
    while (QDateTime::currentMSecsSinceEpoch() < startAt)
        QThread::msleep(5);
    int sent = 0;
    try {
        for (;;) {
            const HostMail::PassOutcome pass = HostMail::sendDue(*s.Conn, claimant);
            sent += pass.sent;
            if (pass.failed > 0) {
                std::fprintf(stderr, "mail_probe: %d mails failed\n", pass.failed);
                return 1;
            }
            if (pass.sent == 0)
                break;
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "mail_probe: %s\n", qPrintable(e.description()));
        return 1;
    }
    std::printf("sent %d\n", sent);
    return 0;
}
