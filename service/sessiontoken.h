// The signed-in session of one client: shared by the window's connection and
// every clone of it. While signing in it holds the typed name and password
// (sent with the sign-in call); afterwards the server's session token, sent
// with every call. It also keeps the idempotency key of a call whose answer
// was lost, so repeating that same call cannot apply it twice.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>

namespace kestro {

class SessionToken
{
public:
    // The program's session: the default of every connection (one user per program).
    static const std::shared_ptr<SessionToken> &shared();
    // Takes over another holder's token (a test that signed in elsewhere).
    void adopt(const SessionToken &other);

    // The next calls carry these until the server hands out a token.
    void beginSignIn(const QString &name, const QString &password);
    bool signedIn() const;
    QByteArray token() const;
    void clear();

    // Header lines ("Name: value") for one call of `method` with `body`. The
    // idempotency key is new unless the same call went unanswered before.
    QList<QByteArray> requestHeaders(const QString &method, const QByteArray &body, QByteArray *key);
    // After the call: `answered` false when no answer arrived (its key is kept
    // for a repeat of the same call); `issuedToken` is the answer's
    // X-Kestro-Session header, if any.
    void finished(const QString &method, const QByteArray &body, const QByteArray &key, bool answered,
                  const QByteArray &issuedToken);

private:
    static QByteArray callKey(const QString &method, const QByteArray &body);
    mutable QMutex m_mutex;
    QString m_name, m_password;
    bool m_signingIn = false;
    QByteArray m_token;
    QHash<QByteArray, QByteArray> m_unanswered; // call → key of an unanswered attempt
};

} // namespace kestro
