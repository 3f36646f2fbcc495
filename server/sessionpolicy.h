// Who may call which method: one table for every method, applied by the
// dispatcher before the handler runs, so handlers need no checks of their own
// for the caller's session, user type or account.
#pragma once

#include "core.h"

#include <vector>

namespace kestro::server {

enum class Access {
    Open,      // no session: the sign-in
    OpenWrite, // no session needed, but rate- and size-limited per source: request mails
    User,      // a signed-in user
    Rep,       // a signed-in sales representative (type 1 or 2)
};

// A rule over one in-parameter.
enum class ArgRule {
    Account,       // an account the user may act for
    AccountOrZero, // the same, or 0 ("not limited to one account"; later rules bound it)
    Self,          // the user's own number (sirano)
    SelfOrZero,    // the same, or 0
    UserType,      // the user's own type
    Owned,         // an id whose owning account (ownerSql) the user may act for; unknown ids pass
    OwnMachine,    // a machine identity registered to the user
};

struct ArgCheck
{
    ArgRule rule;
    int arg;
    const char *ownerSql = nullptr; // Owned: "SELECT carino FROM ... WHERE id = ?"
};

struct Policy
{
    Access access = Access::User;
    std::vector<ArgCheck> checks;
    bool write = false;   // changes data: takes an idempotency key
    bool durable = false; // the user is told it is saved: synced to disk before the answer
    // The in-parameter holding the idempotency key, -1 for the header: a key
    // chosen per user action travels in the body, so a repeat of the action is
    // recognised even when the client made a fresh call of it.
    int keyArg = -1;
};

// The policy of a method, or nullptr when it has none (the call is refused).
const Policy *policyFor(const QString &method);

// Raises ApiError 403 unless `u` may make this call. Session-record arguments
// are checked by the dispatcher before (they set u.carino).
void authorise(const QString &method, const Policy &p, const Call &c, const SessionUser &u);

// The methods that have a policy (for tests listing what a server offers).
std::vector<QString> policyMethods();

} // namespace kestro::server
