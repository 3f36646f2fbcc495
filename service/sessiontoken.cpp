/*
 * Holds one client's credentials under a mutex and turns them into request headers. beginSignIn
 * stores the name and password, and requestHeaders sends them as Basic authorization until
 * finished receives an issued token. From then on the token goes as Bearer and the password is
 * dropped. Each call also carries an idempotency key: finished remembers the key of an unanswered
 * call under a hash of its method and body, and requestHeaders reuses that key once for the same
 * call.
 */
#include "sessiontoken.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace kestro {

const std::shared_ptr<SessionToken> &SessionToken::shared()
{
    // A function-local static is built once, even when several threads call at the same time, and
    // it lives until the program exits.
    static const std::shared_ptr<SessionToken> s = std::make_shared<SessionToken>();
    return s;
}

void SessionToken::adopt(const SessionToken &other)
{
    // Reading the other holder's token before locking this one means two mutexes are never held
    // together, and adopt(*this) does not lock the same mutex twice.
    const QByteArray t = other.token();
    QMutexLocker lock(&m_mutex);
    m_token = t;
    m_signingIn = false;
    m_password.clear();
}

void SessionToken::beginSignIn(const QString &name, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_name = name;
    m_password = password;
    m_signingIn = true;
    m_token.clear();
}

bool SessionToken::signedIn() const
{
    QMutexLocker lock(&m_mutex);
    return !m_token.isEmpty();
}

QByteArray SessionToken::token() const
{
    QMutexLocker lock(&m_mutex);
    return m_token;
}

void SessionToken::clear()
{
    QMutexLocker lock(&m_mutex);
    m_name.clear();
    m_password.clear();
    m_signingIn = false;
    m_token.clear();
    m_unanswered.clear();
}

QByteArray SessionToken::callKey(const QString &method, const QByteArray &body)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(method.toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(body);
    return h.result();
}

QList<QByteArray> SessionToken::requestHeaders(const QString &method, const QByteArray &body, QByteArray *key)
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> out;
    if (!m_token.isEmpty())
        out << "Authorization: Bearer " + m_token;
    else if (m_signingIn)
        out << "Authorization: Basic " + (m_name.toUtf8() + ':' + m_password.toUtf8()).toBase64();
    *key = m_unanswered.take(callKey(method, body));
    if (key->isEmpty()) {
        // Four random 32-bit words give 16 bytes, which are written out as 32 hex characters.
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        *key = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    }
    out << "Idempotency-Key: " + *key;
    return out;
}

void SessionToken::finished(const QString &method, const QByteArray &body, const QByteArray &key, bool answered,
                            const QByteArray &issuedToken)
{
    QMutexLocker lock(&m_mutex);
    if (!answered && !key.isEmpty()) {
        // Unanswered calls that are never repeated must not pile up.
        if (m_unanswered.size() >= 256)
            m_unanswered.clear();
        m_unanswered.insert(callKey(method, body), key);
    }
    if (!issuedToken.isEmpty()) {
        m_token = issuedToken;
        m_signingIn = false;
        m_password.clear();
    }
}

} // namespace kestro
