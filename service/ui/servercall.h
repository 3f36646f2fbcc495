// The per-call pattern every server call follows: open the connection with
// BaglantiKontrol, run the call on a proxy, free the proxy, close the
// connection — also when the call raises, so no call leaves it open.
#pragma once

#include "busywait.h"
#include "connection.h"
#include "connectioncheck.h"
#include "proxy.h"

#include <utility>

namespace kestro {

// On `connection` itself (direct actions use the window's `bagc`). Answers
// false when the connection could not be opened; the call's errors pass on.
template <typename Call>
bool SunucuCagir(ServerConnection &connection, int mode, Call &&call)
{
    PencereBekletmeyiKur();
    if (!BaglantiKontrol(connection, mode))
        return false;
    struct Closer
    {
        ServerConnection &c;
        ~Closer() { c.close(); }
    } closer{connection};
    TServerMethods1Client proxy(connection);
    try {
        std::forward<Call>(call)(proxy);
    } catch (const ConnectionUnavailable &) {
        return false; // a warm link found the server gone and the opener has reported it
    }
    return true;
}

// On `connection` opened directly, without the retries of BaglantiKontrol: a
// connection that cannot be opened raises its error, as do the call's errors.
// The connection is closed afterwards in every case.
template <typename Call>
void DogrudanCagir(ServerConnection &connection, Call &&call)
{
    struct Closer
    {
        ServerConnection &c;
        ~Closer() { c.close(); }
    } closer{connection};
    connection.open();
    TServerMethods1Client proxy(connection);
    std::forward<Call>(call)(proxy);
}

// On a fresh clone of `connection` (background loads and dialogs that own a clone).
template <typename Call>
bool KlonlaCagir(const ServerConnection &connection, int mode, Call &&call)
{
    const auto clone = connection.clone();
    return SunucuCagir(*clone, mode, std::forward<Call>(call));
}

} // namespace kestro
