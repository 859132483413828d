#pragma once

#include "Database.h"

#include <QDeadlineTimer>
#include <QObject>
#include <atomic>

class QThread;
class MailWorker;

// Sends the outbox's mails in the background, on a thread and a database connection of its own, so
// that the desk never waits for the mail server. It looks at the outbox every PassSeconds and when
// woken (a visit was stored), and tells after each look how many mails are waiting.
class MailSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int PassSeconds = 15;

    explicit MailSender(const ConnectionTarget &target, QObject *parent = nullptr);
    // Stops sending: breaks off a transfer in progress and waits for the thread to end.
    ~MailSender() override;
    // The same, waiting no longer than the deadline; done once, also when the program ends with
    // exit() while the sender lives, before the libraries' own statics go.
    void stop(QDeadlineTimer deadline = QDeadlineTimer::Forever);

    // Looks at the outbox now.
    void wake();

Q_SIGNALS:
    // After each look: the mails not sent yet; -1 when the outbox could not be read.
    void waitingChanged(int count);

private:
    std::atomic_bool m_stopping{false};
    bool m_stopped = false;
    QThread *m_thread = nullptr;
    MailWorker *m_worker = nullptr;
};
