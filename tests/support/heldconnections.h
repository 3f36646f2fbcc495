// Connections that hold a server's attention without completing a request:
// idle ones (connected, nothing sent), slow-loris ones (headers one byte at a
// time, never finished) and stalled bodies (headers complete, part of the
// announced body, then nothing). Plain sockets, loopback only.
#pragma once

#include <QString>

#include <vector>

namespace kestro::test {

class HeldConnections
{
public:
    HeldConnections(const QString &host, int port);
    ~HeldConnections();
    HeldConnections(const HeldConnections &) = delete;
    HeldConnections &operator=(const HeldConnections &) = delete;

    // Opens the connections; false (with error()) when one cannot connect.
    bool open(int idle, int slowLoris, int stalledBodies);
    // Sends the next header byte on every slow-loris connection still open.
    void trickle();
    // How many of the held connections the server has closed (read end of file or a reset).
    int closedByServer();
    int count() const { return int(m_fds.size()); }
    QString error() const { return m_error; }

private:
    struct Held
    {
        int fd;
        bool slow;
        int sent = 0;
        bool closed = false;
    };
    int connectOne();
    QString m_host;
    int m_port;
    std::vector<Held> m_fds;
    QString m_error;
};

} // namespace kestro::test
