#include "rawserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

RawServer::RawServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0 from value-initialisation, so the kernel picks a free port; getsockname
    // afterwards reads back the chosen one for port().
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_listen, 64);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
    // The thread starts last because run() reads m_listen and m_wake, which must already be set.
    m_thread = std::thread([this] { run(); });
}

RawServer::~RawServer()
{
    // Any byte on the pipe ends the loops. The join comes before the closes so the thread never
    // polls a closed descriptor.
    const char c = 'x';
    [[maybe_unused]] const auto w = ::write(m_wake[1], &c, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void RawServer::setScript(Script script)
{
    // serve() copies the script under this same lock once per request, so a new script takes
    // effect from the next request.
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

void RawServer::run()
{
    for (;;) {
        pollfd p[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(p, 2, -1) < 0)
            continue;
        // The wake-up is checked before accept, so a pending wake-up wins over a waiting
        // connection.
        if (p[1].revents)
            return;
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_connections;
        serve(fd);
        ::close(fd);
    }
}

// One connection at a time: the client under test makes one request at a time.
void RawServer::serve(int fd)
{
    // The buffer outlives one request, so bytes of a following request that arrive early are kept
    // for the next round.
    QByteArray in;
    for (;;) {
        // Read one request: headers, then a body of Content-Length bytes.
        qsizetype headerEnd = -1;
        qsizetype need = -1;
        for (;;) {
            if (headerEnd < 0) {
                headerEnd = in.indexOf("\r\n\r\n");
                if (headerEnd >= 0) {
                    qsizetype length = 0;
                    // Lowercasing makes the header match case-insensitive. The leading CRLF in the
                    // pattern (17 bytes) keeps the match at the start of a header line. For
                    // example, "\r\ncontent-length: 12\r\n" yields 12. A missing or non-numeric
                    // value gives 0.
                    const QByteArray head = in.left(headerEnd).toLower();
                    const qsizetype at = head.indexOf("\r\ncontent-length:");
                    if (at >= 0) {
                        const qsizetype eol = head.indexOf("\r\n", at + 2);
                        length = head.mid(at + 17, eol < 0 ? -1 : eol - at - 17).trimmed().toLongLong();
                    }
                    // For example, headers ending at offset 100 with Content-Length 12 need
                    // 100+4+12 = 116 bytes.
                    need = headerEnd + 4 + length;
                }
            }
            if (need >= 0 && in.size() >= need)
                break;
            pollfd p[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            // Five idle seconds or a wake-up drops the connection.
            if (::poll(p, 2, 5000) <= 0 || p[1].revents)
                return;
            char buf[16384];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return;
            in.append(buf, n);
        }
        const QByteArray request = in.left(need);
        in.remove(0, need);
        ++m_requests;
        Script script;
        {
            std::lock_guard lock(m_mutex);
            script = m_script;
        }
        // With no script, a default Reply sends nothing and closes the connection.
        const Reply reply = script ? script(request) : Reply{};
        const QByteArray &out = reply.bytes;
        qsizetype sent = 0;
        while (sent < out.size()) {
            // MSG_NOSIGNAL turns a peer that closed early into an error return instead of SIGPIPE.
            // The loop covers partial sends.
            const ssize_t n = ::send(fd, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
        // Returning lets run() close the socket. Otherwise the same connection waits for another
        // request.
        if (reply.close)
            return;
    }
}
