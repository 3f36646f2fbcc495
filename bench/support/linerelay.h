// A dealer's line between a client and a server on this machine, in user
// space: each direction delivers what it read one-way-delay later, paced at
// the line's rate. (This machine's kernel has no netem queueing discipline.)
//
// The relay listens on 127.0.0.2, so the client treats the server behind it as
// one elsewhere (it asks a server on 127.0.0.1 for unpacked answers).
#pragma once

#include <QString>

namespace kestro::bench {

struct Line
{
    const char *name;
    int rttMs; // 0: no relay, the server itself
    int mbit;
};

inline constexpr Line kLines[] = {{"loopback", 0, 0}, {"20ms/50Mbit", 20, 50}, {"60ms/10Mbit", 60, 10}};

class LineRelay
{
public:
    // Relays to 127.0.0.1:targetPort; lives until the process ends.
    LineRelay(int targetPort, int rttMs, int mbit);
    static QString host() { return QStringLiteral("127.0.0.2"); }
    int port() const { return m_port; }

private:
    void accepting();
    void direction(int from, int to);

    int m_listen = -1;
    int m_port = 0;
    int m_target;
    long m_oneWayUs;
    int m_mbit;
};

} // namespace kestro::bench
