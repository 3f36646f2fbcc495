// Per-source limits for what may be done without a session: writes such as
// request mails and the web request form, and sign-in attempts.
#pragma once

#include <QString>

namespace kestro::server {

enum class LimitKind { OpenWrite, SignIn };

struct RateLimit
{
    double perMinute;
    double burst;
};

// Changes a limit (for a deployment or a test).
void setRateLimit(LimitKind kind, RateLimit limit);

// Takes one unit from `source`'s bucket; false when it is empty.
bool takeToken(LimitKind kind, const QString &source);
// Whether `source`'s bucket has a unit left, without taking it.
bool hasToken(LimitKind kind, const QString &source);

// Longest text accepted in one parameter of a session-less write, and its whole body.
inline constexpr int OpenWriteMaxText = 4000;
inline constexpr int OpenWriteMaxBody = 64 * 1024;

} // namespace kestro::server
