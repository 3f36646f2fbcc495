/*
 * Opens plain TCP sockets to one host and port and leaves each of them in a half-finished state,
 * keeping per-socket state in m_fds for later calls. open() must come first. trickle() then
 * advances only the slow sockets, one header byte per call. closedByServer() drains every socket
 * without blocking and counts those the server has shut.
 */
#include "heldconnections.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kestro::test {

namespace {

// The headers never end with a blank line, so a trickled request never completes; the terminating
// NUL is never sent.
const char slowHeaders[] = "POST /datasnap/rest/TServerMethods1/%22EnVer%22 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "X-Padding: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";

} // namespace

HeldConnections::HeldConnections(const QString &host, int port) : m_host(host), m_port(port) {}

HeldConnections::~HeldConnections()
{
    for (const Held &h : m_fds)
        ::close(h.fd);
}

int HeldConnections::connectOne()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(m_port));
    inet_pton(AF_INET, m_host.toLatin1().constData(), &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    // Nagle is turned off so each trickled byte leaves as its own segment instead of waiting to be
    // merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool HeldConnections::open(int idle, int slowLoris, int stalledBodies)
{
    // Indices run idle, then slow, then stalled: open(2, 3, 1) gives sockets 0–1 idle, 2–4 slow
    // and 5 stalled.
    for (int i = 0; i < idle + slowLoris + stalledBodies; ++i) {
        const int fd = connectOne();
        if (fd < 0) {
            m_error = QStringLiteral("connection %1 failed: %2").arg(i).arg(QString::fromLocal8Bit(std::strerror(errno)));
            // Sockets opened before the failure stay in m_fds and are closed by the destructor.
            return false;
        }
        Held h{fd, i >= idle && i < idle + slowLoris};
        if (i >= idle + slowLoris) {
            // Complete headers announcing 4000 bytes, then only the first 10.
            const char stalled[] = "POST /datasnap/rest/TServerMethods1/%22EnVer%22 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                   "Content-Type: application/json\r\nContent-Length: 4000\r\n\r\n{\"_paramet";
            if (::send(fd, stalled, sizeof stalled - 1, MSG_NOSIGNAL) < 0)
                h.closed = true;
        }
        m_fds.push_back(h);
    }
    return true;
}

void HeldConnections::trickle()
{
    for (Held &h : m_fds) {
        if (!h.slow || h.closed || h.sent >= int(sizeof slowHeaders) - 1)
            continue;
        // MSG_DONTWAIT keeps a full send buffer from blocking, and a failed byte is tried again on
        // the next call. MSG_NOSIGNAL avoids SIGPIPE once the server has closed.
        if (::send(h.fd, slowHeaders + h.sent, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
            ++h.sent;
    }
}

int HeldConnections::closedByServer()
{
    int n = 0;
    for (Held &h : m_fds) {
        if (!h.closed) {
            char buf[4096];
            for (;;) {
                const ssize_t got = ::recv(h.fd, buf, sizeof buf, MSG_DONTWAIT);
                if (got > 0)
                    continue; // an answer (say 408 or 413) before the close
                // End of file or a real error such as a reset counts as closed; EAGAIN means the
                // socket is open with nothing left to read.
                if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                    h.closed = true;
                break;
            }
        }
        n += h.closed ? 1 : 0;
    }
    return n;
}

} // namespace kestro::test
