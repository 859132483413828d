#pragma once

#include <QtGlobal>
#include <atomic>
#include <memory>
#include <thread>

class Database;

// A loopback TCP relay to the test server that cuts a connection right after it has passed a
// COMMIT on: the server takes the commit, its answer never reaches the desk. While down, it takes
// no connection at all, as a network that stays away. It runs on a thread of its own, since the
// desk waits for the server without running an event loop.
class CommitCutter
{
public:
    explicit CommitCutter(quint16 serverPort);
    ~CommitCutter();
    CommitCutter(const CommitCutter &) = delete;
    CommitCutter &operator=(const CommitCutter &) = delete;

    quint16 port() const { return m_port; }

    std::atomic<bool> armed{true};         // cut at the next COMMIT
    std::atomic<bool> downAfterCut{false}; // after the cut, take no connection until down is cleared
    std::atomic<bool> down{false};
    std::atomic<int> cuts{0};

private:
    void run();

    int m_listen = -1;
    quint16 m_port = 0;
    quint16 m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// While it lives, the desk's connection to the test server runs through a CommitCutter; the test
// checks what was stored over the direct connection, which is the desk's again afterwards.
class RelayedDesk
{
public:
    RelayedDesk();
    ~RelayedDesk();
    RelayedDesk(const RelayedDesk &) = delete;
    RelayedDesk &operator=(const RelayedDesk &) = delete;

    CommitCutter &relay() { return *m_relay; }
    Database &direct() { return *m_direct; }

private:
    std::shared_ptr<Database> m_direct;
    std::unique_ptr<CommitCutter> m_relay;
};
