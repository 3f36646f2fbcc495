// Method dispatch: session and authorisation, argument checking, idempotent
// writes, result framing.
#pragma once

#include "core.h"

namespace kestro::server {

// One method call as the HTTP front received it.
struct Request
{
    QString method;
    QByteArray body;
    QByteArray authorization;  // the Authorization header: "Bearer TOKEN", or "Basic ..." at sign-in
    QByteArray idempotencyKey; // the Idempotency-Key header of a write, empty when none
    QString source;            // the caller's address
};

struct Answer
{
    int status = 200;
    QByteArray body;
    QByteArray sessionToken; // handed out by a successful sign-in (X-Kestro-Session header)
};

Answer dispatchCall(const Methods &methods, const Settings &settings, const Request &request);
QByteArray errorBody(const QString &text);

// The Turkish text of an HTTP error status, for answers the front makes itself
// (no route, body too large, a time-out).
QString httpErrorText(int status);

// Reads "Basic base64(name:password)"; `given` stays false for anything else.
Credentials basicCredentials(const QByteArray &authorization);

} // namespace kestro::server
