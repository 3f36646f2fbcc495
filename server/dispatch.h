// Method dispatch: argument checking, session check, result framing.
#pragma once

#include "core.h"

namespace kestro::server {

struct Answer
{
    int status = 200;
    QByteArray body;
};

Answer dispatchCall(const Methods &methods, const Settings &settings, const QString &method,
                    const QByteArray &body);
QByteArray errorBody(const QString &text);

// The Turkish text of an HTTP error status, for answers the front makes itself
// (no route, body too large, a time-out).
QString httpErrorText(int status);

} // namespace kestro::server
