// Sign-in, session tokens and the accounts a signed-in user may act for.
#pragma once

#include "core.h"

#include <optional>

namespace kestro::server {

// How long a session token stays valid after sign-in.
void setSessionLifetime(int seconds);

// A new random session token for user `sirano`; only its hash is stored.
QByteArray openSession(int sirano);

// The active user behind a token, or nothing when the token is unknown, expired
// or its user has been deactivated.
std::optional<SessionUser> userForToken(const QByteArray &token);

// Sign-in with the typed name and password: the session record of the user
// registered to `machineId`. Without a matching, active user the record says
// only whether the computer is registered (Varmi) and the expected version.
// The answer never carries the password. `token` receives a new session token
// when the credentials match.
TSonucBilgisi signIn(const QString &machineId, const Credentials &typed, int expectedVersion, QByteArray *token);

// Whether a representative (or the account's own user) may act for `carino`.
bool mayActFor(const SessionUser &u, int carino);

// SQL condition over cariler c limiting to the accounts the user serves; appends its binds.
QString customerScope(const SessionUser &u, QVariantList &binds);

// Binds a machine identity to a user; raises ApiError when the user is unknown.
void registerMachine(const QString &machineId, const QString &userName);

// The sign-in method BuyukGetir.
void registerSignIn(Methods &m);

} // namespace kestro::server
