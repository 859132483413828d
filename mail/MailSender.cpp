#include "MailSender.h"

#include "HostMail.h"
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <cstdlib>
#include <memory>
#include <mutex>

// Lives on the sender's thread: its connection, its timer and every send are that thread's own.
class MailWorker : public QObject
{
    Q_OBJECT

public:
    MailWorker(const ConnectionTarget &target, const std::atomic_bool *stopping)
        : m_target(target), m_stopping(stopping),
          // Unique among running desks, even two on one machine, and recognisable in the outbox.
          m_claimant(QStringLiteral("%1 %2 %3")
                         .arg(deskName().left(60))
                         .arg(QCoreApplication::applicationPid())
                         .arg(QUuid::createUuid().toString(QUuid::Id128).left(8)))
    {
    }

    void begin()
    {
        m_timer = new QTimer(this);
        m_timer->setInterval(MailSender::PassSeconds * 1000);
        connect(m_timer, &QTimer::timeout, this, &MailWorker::runPass);
        m_timer->start();
        runPass();
    }

    void runPass()
    {
        if (m_stopping->load())
            return;
        try {
            if (!m_db)
                m_db = Database::open(m_target);
            HostMail::sendDue(*m_db, m_claimant, m_stopping, QDateTime::currentDateTime(), &m_unrecorded);
            emit waitingChanged(HostMail::waiting(*m_db));
        } catch (const DbError &) {
            // Opened again at the next pass; the desk itself says what is wrong with the database.
            m_db.reset();
            emit waitingChanged(-1);
        }
    }

    void finish()
    {
        delete m_timer;
        m_timer = nullptr;
        m_db.reset();
        QThread::currentThread()->quit();
    }

Q_SIGNALS:
    void waitingChanged(int count);

private:
    ConnectionTarget m_target;
    const std::atomic_bool *m_stopping;
    QString m_claimant;
    std::unique_ptr<Database> m_db;
    QStringList m_unrecorded;
    QTimer *m_timer = nullptr;
};

namespace {
// The sender of this run, stopped when the program ends with exit(): its thread must not outlive the
// connection registry and libcurl.
std::atomic<MailSender *> runningSender{nullptr};

void stopAtExit()
{
    if (MailSender *sender = runningSender.exchange(nullptr))
        sender->stop(QDeadlineTimer(10000));
}
} // namespace

MailSender::MailSender(const ConnectionTarget &target, QObject *parent) : QObject(parent)
{
    // Registered after Qt's own statics exist, so it runs before they are destroyed.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(stopAtExit); });
    runningSender = this;

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("mail sender"));
    m_worker = new MailWorker(target, &m_stopping);
    m_worker->moveToThread(m_thread);
    connect(m_worker, &MailWorker::waitingChanged, this, &MailSender::waitingChanged, Qt::QueuedConnection);
    connect(m_thread, &QThread::started, m_worker, &MailWorker::begin);
    m_thread->start();
}

MailSender::~MailSender()
{
    MailSender *self = this;
    runningSender.compare_exchange_strong(self, nullptr);
    stop();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

void MailSender::stop(QDeadlineTimer deadline)
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_stopping = true;
    QMetaObject::invokeMethod(m_worker, &MailWorker::finish, Qt::QueuedConnection);
    m_thread->wait(deadline);
}

void MailSender::wake()
{
    QMetaObject::invokeMethod(m_worker, &MailWorker::runPass, Qt::QueuedConnection);
}

#include "MailSender.moc"
