/*
 * Implements the relay declared with it and the desk wrapper that routes the test connection
 * through it. The constructor listens on a loopback port chosen by the kernel and starts run() on
 * the relay's thread. run() polls the listening socket and both ends of each open pair, with a 50
 * ms timeout, and copies bytes each way. When armed, a chunk from the desk containing COMMIT is
 * forwarded, the server's answer is read and thrown away, and both ends are closed. The atomic
 * flags are shared between the test thread, which sets them, and the relay thread, which reads and
 * updates them.
 */
#include "CommitCutter.h"

#include "AppState.h"
#include "Database.h"

#include <QByteArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Port 0 lets the kernel pick a free port at bind time. Both fields are converted to network byte
// order.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// send may pass fewer bytes than asked, so it loops until all are sent. MSG_NOSIGNAL turns a peer
// that has gone into an error return instead of SIGPIPE, which would end the test process.
bool sendAll(int socket, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

struct Pair
{
    int desk;
    int server;
};

} // namespace

CommitCutter::CommitCutter(quint16 serverPort) : m_server(serverPort)
{
    // SO_REUSEADDR lets a new relay bind again while sockets of an earlier one are still closing.
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // getsockname reads back the port the kernel picked for the bind to port 0.
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(m_listen, 8) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        qFatal("the relay cannot listen on loopback");
    m_port = ntohs(address.sin_port);
    // The thread is started last, once the listening socket and the port are ready for it.
    m_thread = std::thread([this] { run(); });
}

CommitCutter::~CommitCutter()
{
    // run() checks the flag once per round, and the 50 ms poll timeout bounds the wait before join
    // returns.
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
}

void CommitCutter::run()
{
    std::vector<Pair> pairs;
    const auto drop = [&pairs](std::size_t i) {
        ::close(pairs[i].desk);
        ::close(pairs[i].server);
        pairs.erase(pairs.begin() + std::ptrdiff_t(i));
    };
    char buffer[65536];
    while (!m_stop) {
        // The poll list is rebuilt each round with the listening socket at index 0, then desk and
        // server of pair i at 1+2i and 2+2i. For example, pair 1 sits at indices 3 and 4.
        std::vector<pollfd> watched{{m_listen, POLLIN, 0}};
        for (const Pair &p : pairs) {
            watched.push_back({p.desk, POLLIN, 0});
            watched.push_back({p.server, POLLIN, 0});
        }
        // On a timeout or an error the loop goes round again, so m_stop is checked at least every
        // 50 ms.
        if (::poll(watched.data(), watched.size(), 50) <= 0)
            continue;
        if (watched[0].revents & POLLIN) {
            const int desk = ::accept(m_listen, nullptr, nullptr);
            if (desk >= 0) {
                // While down, an accepted connection is closed at once without reaching the
                // server.
                const int server = down ? -1 : ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in target = loopback(m_server);
                if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0) {
                    pairs.push_back({desk, server});
                } else {
                    if (server >= 0)
                        ::close(server);
                    ::close(desk);
                }
            }
        }
        // Walk the pairs of this round backwards, so that a dropped pair leaves the rest in place.
        for (std::size_t i = pairs.size(); i-- > 0;) {
            const short fromDesk = watched[1 + 2 * i].revents;
            const short fromServer = watched[2 + 2 * i].revents;
            // A hang-up or error also goes to recv, which then returns 0 or less and drops the
            // pair.
            if (fromDesk & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(pairs[i].desk, buffer, sizeof buffer, 0);
                if (n <= 0 || !sendAll(pairs[i].server, buffer, n)) {
                    drop(i);
                    continue;
                }
                if (armed && QByteArray::fromRawData(buffer, n).contains("COMMIT")) {
                    // Let the server take the commit and answer, then lose the answer with the line.
                    pollfd answer{pairs[i].server, POLLIN, 0};
                    if (::poll(&answer, 1, 5000) > 0)
                        ::recv(pairs[i].server, buffer, sizeof buffer, 0);
                    // Cleared after one cut, so each arming cuts a single commit.
                    armed = false;
                    if (downAfterCut)
                        down = true;
                    ++cuts;
                    drop(i);
                    continue;
                }
            }
            if (fromServer & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(pairs[i].server, buffer, sizeof buffer, 0);
                if (n <= 0 || !sendAll(pairs[i].desk, buffer, n))
                    drop(i);
            }
        }
    }
    // On stop, the pairs still open are closed from the end, as in the loop.
    for (std::size_t i = pairs.size(); i-- > 0;)
        drop(i);
}

RelayedDesk::RelayedDesk() : m_direct(appState().Conn)
{
    // inet_server_port() is a PostgreSQL function that returns the port the server listens on, and
    // the relay forwards to that port on loopback.
    m_relay = std::make_unique<CommitCutter>(
        quint16(m_direct->query(QStringLiteral("select inet_server_port() as port")).value("port").toInt()));
    const AppState &s = appState();
    // The new connection uses the same credentials, but its connection string points at the
    // relay's port.
    appState().Conn = Database::open(ConnectionTarget{s.DsnName, s.UserId, s.DbPassword, s.DataBaseName,
                                                      QStringLiteral("Server=127.0.0.1;Port=%1").arg(m_relay->port())});
}

RelayedDesk::~RelayedDesk()
{
    // The direct connection becomes the desk's again; then the relay, declared last, is destroyed
    // first and stops its thread.
    appState().Conn = m_direct;
}
