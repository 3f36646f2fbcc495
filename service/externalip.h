// The computer's external address, as the IP echo service sees it.
#pragma once

#include <QString>

namespace kestro {

struct DisIpAyarlari
{
    QString url;              // address answering the caller's address (http, or https verified as the server)
    int attempts = 3;         // bounded; afterwards the address is empty
    int retryDelayMs = 1000;
    int readTimeoutMs = 1500;
    int connectTimeoutMs = 15000;
    static DisIpAyarlari deployed();
};

// Blocks; answers the trimmed body, or empty after the last failed attempt.
// A refused secure link is described in `guvenlikHatasi` (words, then the detail).
QString DisIpAl(const DisIpAyarlari &settings = DisIpAyarlari::deployed(), QString *guvenlikHatasi = nullptr);

} // namespace kestro
