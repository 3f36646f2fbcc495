/*
 * Keeps a token bucket for each limit kind and source. Each bucket refills at perMinute / 60 units
 * a second, up to burst. take refills the bucket, stamps the time and optionally spends one unit,
 * all under one mutex.
 */
#include "sessionlimit.h"

#include <QHash>
#include <QMutex>

#include <chrono>

namespace kestro::server {

namespace {

struct Bucket
{
    double tokens;
    double at; // seconds
};

struct Limiter
{
    RateLimit limit;
    QHash<QString, Bucket> buckets;
};

QMutex g_mutex;
// Indexed by LimitKind: OpenWrite allows 6 a minute with a burst of 6, and SignIn 30 a minute with
// a burst of 10.
Limiter g_limiters[2] = {{{6, 6}, {}}, {{30, 10}, {}}};

double nowSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void setRateLimit(LimitKind kind, RateLimit limit)
{
    QMutexLocker lock(&g_mutex);
    g_limiters[int(kind)].limit = limit;
    // Clearing the buckets restarts every source with a full bucket under the new limit.
    g_limiters[int(kind)].buckets.clear();
}

namespace {

bool take(LimitKind kind, const QString &source, bool really)
{
    Limiter &l = g_limiters[int(kind)];
    const double now = nowSeconds();
    // Full buckets carry no information: dropping them keeps the table small
    // however many addresses have called.
    if (l.buckets.size() > 10000) {
        for (auto it = l.buckets.begin(); it != l.buckets.end();) {
            if (it->tokens + (now - it->at) * l.limit.perMinute / 60.0 >= l.limit.burst)
                it = l.buckets.erase(it);
            else
                ++it;
        }
    }
    auto it = l.buckets.find(source);
    if (it == l.buckets.end())
        it = l.buckets.insert(source, {l.limit.burst, now});
    Bucket &b = *it;
    // For SignIn, an empty bucket regains one attempt after 2 seconds, since 2 × 30 / 60 = 1.
    b.tokens = std::min(l.limit.burst, b.tokens + (now - b.at) * l.limit.perMinute / 60.0);
    b.at = now;
    if (b.tokens < 1.0)
        return false;
    if (really)
        b.tokens -= 1.0;
    return true;
}

} // namespace

bool takeToken(LimitKind kind, const QString &source)
{
    QMutexLocker lock(&g_mutex);
    return take(kind, source, true);
}

bool hasToken(LimitKind kind, const QString &source)
{
    QMutexLocker lock(&g_mutex);
    return take(kind, source, false);
}

} // namespace kestro::server
