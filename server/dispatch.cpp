/*
 * Turns one method call into an answer. dispatchCall finds the method's definition and access
 * policy, then identifies the caller from a bearer token, or from Basic credentials for open
 * methods. It parses the body's _parameters array, checks each value against the declared argument
 * kinds, then authorises the call and runs the handler. A write that carries a key (the argument
 * named by the policy, otherwise the Idempotency-Key header) runs in a Transaction with its framed
 * answer stored under that key, so a repeat gets the stored answer back. ApiError and
 * std::exception are caught and become a status with a JSON error body.
 */
#include "dispatch.h"

#include "database.h"
#include "marshal.h"
#include "session.h"
#include "sessionlimit.h"
#include "sessionpolicy.h"
#include "tablecodec.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <cmath>
#include <limits>
#include <optional>

namespace kestro::server {

namespace {

// Names an argument kind for the bad-argument message; the value after the switch is reached only
// for a value outside the enumerators.
QString kindName(ArgKind k)
{
    switch (k) {
    case ArgKind::Int32: return QStringLiteral("tamsayı");
    case ArgKind::Double: return QStringLiteral("sayı");
    case ArgKind::Text: return QStringLiteral("metin");
    case ArgKind::Session: return QStringLiteral("oturum kaydı");
    }
    return QStringLiteral("?");
}

void checkArg(const MethodDef &def, int i, const QJsonValue &v)
{
    const ArgKind k = def.args[size_t(i)];
    bool ok = false;
    switch (k) {
    case ArgKind::Int32: {
        // The NaN default makes both range comparisons false for anything that is not a number.
        const double d = v.toDouble(std::numeric_limits<double>::quiet_NaN());
        // A whole number within qint32 is needed: 42 and 42.0 pass, while 4.5 fails the floor test
        // and 3e9 exceeds 2147483647.
        ok = v.isDouble() && d == std::floor(d) && d >= std::numeric_limits<qint32>::min()
            && d <= std::numeric_limits<qint32>::max();
        break;
    }
    case ArgKind::Double: ok = v.isDouble() && std::isfinite(v.toDouble()); break;
    case ArgKind::Text: ok = v.isString(); break;
    // A null record passes here; checkRecord refuses it with 401 when the parse yields no record.
    case ArgKind::Session: ok = v.isObject() || v.isNull(); break;
    }
    // The position in the message counts from one, so argument i = 0 is reported as parameter 1.
    if (!ok)
        badRequest(QStringLiteral("%1: %2. parametre %3 olmalı").arg(def.name).arg(i + 1).arg(kindName(k)));
}

// The scheme is matched case-insensitively and needs at least one byte after it. "bearer abc"
// gives "abc", while a bare "Bearer " gives an empty token, which the caller treats as no session.
QByteArray bearerToken(const QByteArray &authorization)
{
    if (authorization.size() > 7 && authorization.left(7).compare("Bearer ", Qt::CaseInsensitive) == 0)
        return authorization.mid(7).trimmed();
    return {};
}

// The session record argument must be the session user's and name an account the user may act for.
void checkRecord(Call &call, const QJsonValue &v, int index)
{
    try {
        // A record that cannot be read is a 400 carrying the parser's own text, not a 401.
        call.parsedRecord = fromJson<TSonucBilgisi>(v);
    } catch (const MarshalError &e) {
        badRequest(QStringLiteral("Oturum kaydı okunamadı: %1").arg(e.text()));
    }
    if (!call.parsedRecord)
        throw ApiError(401, QStringLiteral("Oturum kaydı gönderilmedi"));
    call.recordIndex = index;
    if (call.parsedRecord->Sirano() != call.m_user.sirano)
        forbidden(QStringLiteral("Oturum kaydı bu oturumun kullanıcısına ait değil"));
    if (!mayActFor(call.m_user, call.parsedRecord->CARINO()))
        forbidden(QStringLiteral("Bu cari hesap için işlem yetkiniz yok"));
    // The call now acts for the record's account, and authorise later sees it. With several
    // session arguments, the last one's account and index stand.
    call.m_user.carino = call.parsedRecord->CARINO();
}

// Session-less writes: bounded in size and in rate per source.
void limitOpenWrite(const Request &r, const QJsonArray &params)
{
    // Both size limits are checked before the rate token is taken, so an oversized request uses up
    // no token.
    if (r.body.size() > OpenWriteMaxBody)
        throw ApiError(413, QStringLiteral("İstek gövdesi çok büyük"));
    for (const QJsonValue &v : params)
        if (v.isString() && v.toString().size() > OpenWriteMaxText)
            throw ApiError(413, QStringLiteral("Bir alan çok uzun (en çok %1 karakter)").arg(OpenWriteMaxText));
    if (!takeToken(LimitKind::OpenWrite, r.source))
        throw ApiError(429, QStringLiteral("Çok sık istek gönderildi; lütfen biraz sonra tekrar deneyiniz"));
}

// A write repeated with the key of an earlier one answers that earlier answer.
class IdempotentWrite
{
public:
    // The digest covers the whole body, so reusing a key with a different body or method can be
    // detected in earlier().
    IdempotentWrite(const Request &r, const QString &owner, const QString &key)
        : m_owner(owner), m_key(key), m_method(r.method),
          m_digest(QString::fromLatin1(QCryptographicHash::hash(r.body, QCryptographicHash::Sha256).toHex()))
    {
        if (m_key.size() > 128)
            badRequest(QStringLiteral("İşlem anahtarı çok uzun"));
    }

    // The stored answer of an earlier call with this key, if any.
    std::optional<QByteArray> earlier() const
    {
        // Keys are scoped by owner, so two users may use the same key without meeting.
        QSqlQuery q = run(QStringLiteral("SELECT yontem, ozet, yanit FROM islem_anahtarlari WHERE sahip = ? AND anahtar = ?"),
                          {m_owner, m_key});
        if (!q.next())
            return std::nullopt;
        // Same owner and key but a different method or body: 422 rather than replaying an
        // unrelated answer.
        if (q.value(0).toString() != m_method || q.value(1).toString() != m_digest)
            throw ApiError(422, QStringLiteral("Bu işlem anahtarı başka bir istek için kullanıldı"));
        return q.value(2).toByteArray();
    }

    void store(const QByteArray &answer) const
    {
        // The counter is shared by all threads. Since 0 % 1000 == 0, the first store and every
        // thousandth after it also purge keys older than 48 × 3600 = 172800 seconds.
        static std::atomic<int> writes{0};
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        if (writes.fetch_add(1) % 1000 == 0)
            run(QStringLiteral("DELETE FROM islem_anahtarlari WHERE zaman < ?"), {now - 48 * 3600});
        // If this insert fails, run raises ApiError, which dispatchCall takes to mean another
        // writer stored the key first.
        run(QStringLiteral("INSERT INTO islem_anahtarlari (sahip, anahtar, yontem, ozet, yanit, zaman) VALUES (?, ?, ?, ?, ?, ?)"),
            {m_owner, m_key, m_method, m_digest, answer, now});
    }

private:
    QString m_owner, m_key, m_method, m_digest;
};

// Order commits must survive a power loss once the user has been told they are saved.
// On PostgreSQL the commit waits for its WAL flush even where the cluster
// is set to synchronous_commit=off.
class FullSync
{
public:
    // Only durable writes pay for the full flush; with on false, nothing runs in either the
    // constructor or the destructor.
    explicit FullSync(bool on) : m_on(on)
    {
        if (!m_on)
            return;
        // Not a prepared statement: PostgreSQL cannot prepare SET.
        QSqlQuery q(Db::connection());
        if (!q.exec(Db::isPostgres() ? QStringLiteral("SET synchronous_commit TO on") : QStringLiteral("PRAGMA synchronous=FULL")))
            throw ApiError(500, QStringLiteral("Veritabanı hatası: %1").arg(q.lastError().text()));
    }
    ~FullSync()
    {
        if (m_on) {
            QSqlQuery q(Db::connection());
            // Restores the usual setting on the same thread connection. The result is not checked,
            // so the destructor never throws.
            q.exec(Db::isPostgres() ? QStringLiteral("RESET synchronous_commit") : QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
    }

private:
    bool m_on;
};

// Splices the handler's already serialised result between the brackets without reparsing it; a
// result of 1,"a" gives {"result":[1,"a"]}.
QByteArray frame(const Call &call)
{
    QByteArray out("{\"result\":[");
    out.append(call.result());
    out.append("]}");
    return out;
}

} // namespace

QString httpErrorText(int status)
{
    switch (status) {
    case 400: return QStringLiteral("Geçersiz istek");
    case 401: return QStringLiteral("Oturum gerekli");
    case 403: return QStringLiteral("Bu işlem için yetkiniz yok");
    case 404: return QStringLiteral("Bulunamadı");
    case 405: return QStringLiteral("Bu adres bu istek yöntemiyle kullanılamaz");
    case 408: return QStringLiteral("İstek zamanında tamamlanmadı");
    case 411: return QStringLiteral("İstek gövdesinin uzunluğu bildirilmedi");
    case 413: return QStringLiteral("İstek gövdesi çok büyük");
    case 414: return QStringLiteral("İstek adresi çok uzun");
    case 415: return QStringLiteral("İstek gövdesinin türü desteklenmiyor");
    case 416: return QStringLiteral("İstenen aralık geçersiz");
    case 429: return QStringLiteral("Çok fazla istek; lütfen biraz sonra tekrar deneyin");
    case 431: return QStringLiteral("İstek başlıkları çok büyük");
    case 500: return QStringLiteral("Sunucu hatası");
    case 501: return QStringLiteral("Bu istek sunucuda desteklenmiyor");
    case 503: return QStringLiteral("Sunucu şu anda hizmet veremiyor; lütfen biraz sonra tekrar deneyin");
    }
    // Unlisted statuses get a generic text with the code: 502 takes the server-error form, 409 the
    // other one.
    if (status >= 500)
        return QStringLiteral("Sunucu hatası (%1)").arg(status);
    return QStringLiteral("İstek yerine getirilemedi (%1)").arg(status);
}

QByteArray errorBody(const QString &text)
{
    QByteArray out("{\"error\":");
    // appendJsonString escapes the text, giving a body like {"error":"..."}.
    appendJsonString(out, text);
    out.append('}');
    return out;
}

Credentials basicCredentials(const QByteArray &authorization)
{
    Credentials c;
    // A strict base64 decode follows, so a malformed value leaves given false rather than
    // producing a partial name.
    if (authorization.size() <= 6 || authorization.left(6).compare("Basic ", Qt::CaseInsensitive) != 0)
        return c;
    const auto decoded = QByteArray::fromBase64Encoding(authorization.mid(6).trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return c;
    const QByteArray &text = decoded.decoded;
    // The split is at the first colon, so a password may itself contain colons: "a:b:c" gives name
    // "a" and password "b:c".
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return c;
    c.given = true;
    c.name = QString::fromUtf8(text.left(colon));
    c.password = QString::fromUtf8(text.mid(colon + 1));
    return c;
}

Answer dispatchCall(const Methods &methods, const Settings &settings, const Request &r)
{
    const QString &method = r.method;
    try {
        const MethodDef *def = methods.find(method);
        // An unknown method is refused with 404 before any policy or session work is done.
        if (!def)
            notFound(QStringLiteral("Bilinmeyen sunucu yöntemi: %1").arg(method));
        const Policy *policy = policyFor(method);
        if (!policy) {
            qWarning("kestro-server: method %s has no access policy; refused", qPrintable(method));
            forbidden(QStringLiteral("Bu yöntem için erişim kuralı tanımlı değil: %1").arg(method));
        }

        // Who is calling, before anything of the request is looked at.
        std::optional<SessionUser> user;
        const QByteArray token = bearerToken(r.authorization);
        if (!token.isEmpty()) {
            // A token that is present is always checked, even for open methods, so a stale token
            // gets a 401 everywhere.
            user = userForToken(token);
            if (!user)
                throw ApiError(401, QStringLiteral("Oturumunuz geçersiz ya da süresi dolmuş; lütfen programı yeniden başlatıp giriş yapınız"));
        } else if (policy->access == Access::User || policy->access == Access::Rep) {
            throw ApiError(401, QStringLiteral("Bu işlem için oturum açılmalı"));
        }
        Credentials credentials;
        if (policy->access == Access::Open) {
            credentials = basicCredentials(r.authorization);
            if (credentials.given && !hasToken(LimitKind::SignIn, r.source))
                throw ApiError(429, QStringLiteral("Çok sayıda hatalı giriş denemesi; lütfen biraz sonra tekrar deneyiniz"));
        }

        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject())
            badRequest(QStringLiteral("İstek gövdesi geçerli bir JSON nesnesi değil"));
        const QJsonValue pv = doc.object().value(QStringLiteral("_parameters"));
        // _parameters may be left out only when the method takes no arguments; then toArray gives
        // an empty array.
        if (!pv.isArray() && !(pv.isUndefined() && def->args.empty()))
            badRequest(QStringLiteral("İstekte _parameters dizisi yok"));
        const QJsonArray params = pv.toArray();
        if (params.size() != int(def->args.size()))
            badRequest(QStringLiteral("%1: %2 parametre bekleniyordu, %3 geldi")
                           .arg(def->name).arg(def->args.size()).arg(params.size()));
        for (int i = 0; i < params.size(); ++i)
            checkArg(*def, i, params.at(i));

        Call call(params, settings);
        call.credentials = credentials;
        if (user) {
            call.m_user = *user;
            // Every session-kind argument is checked before authorise, so authorise sees the
            // account taken from the record.
            for (int i = 0; i < int(def->args.size()); ++i)
                if (def->args[size_t(i)] == ArgKind::Session)
                    checkRecord(call, params.at(i), i);
            authorise(method, *policy, call, call.m_user);
        } else if (policy->access == Access::OpenWrite) {
            limitOpenWrite(r, params);
        }

        // A key argument that is not a string converts to empty, which makes the call unkeyed.
        const QString key = policy->keyArg >= 0 ? params.at(policy->keyArg).toString()
                                                : QString::fromLatin1(r.idempotencyKey);
        const bool keyed = policy->write && !key.isEmpty();
        if (!keyed) {
            FullSync sync(policy->durable);
            def->handler(call);
            // Basic credentials given but no token issued means the sign-in failed, so one sign-in
            // token is consumed.
            if (credentials.given && call.issuedToken.isEmpty())
                takeToken(LimitKind::SignIn, r.source); // a failed sign-in
            return {200, frame(call), call.issuedToken};
        }
        // Owner "u" plus the user number for sessions, otherwise "a" plus the caller's address.
        const IdempotentWrite idem(r, user ? QStringLiteral("u%1").arg(user->sirano) : QStringLiteral("a") + r.source,
                                   key);
        {
            FullSync sync(policy->durable);
            // The transaction is held in an optional so that reset() can roll it back before the
            // second lookup, which runs outside it.
            std::optional<Transaction> t;
            t.emplace();
            // A replay returns the stored answer; leaving the scope rolls the empty transaction
            // back.
            if (const auto first = idem.earlier())
                return {200, *first, {}};
            // The handler's writes and the stored answer commit together, so either both persist
            // or neither does. Keyed answers carry no session token.
            def->handler(call);
            const QByteArray out = frame(call);
            try {
                idem.store(out);
                t->commit();
                return {200, out, {}};
            } catch (const ApiError &e) {
                // Another server stored the same key first: its answer stands, this attempt is undone.
                qInfo("kestro-server: %s not stored (%s); looking for the first answer", qPrintable(method),
                      qPrintable(e.text()));
                // Rolls back this attempt's work, so only the first writer's effects remain.
                t.reset();
            }
        }
        // Looks again now that the other writer's row can be seen. If it is still missing, the
        // call fails with 500.
        if (const auto first = idem.earlier())
            return {200, *first, {}};
        throw ApiError(500, QStringLiteral("İşlem kaydedilemedi"));
    } catch (const ApiError &e) {
        return {e.status(), errorBody(e.text()), {}};
    } catch (const std::exception &e) {
        qWarning("call %s failed: %s", qPrintable(method), e.what());
        // The exception text goes to the caller as well as to the log.
        return {500, errorBody(QStringLiteral("Sunucu hatası: %1").arg(QString::fromUtf8(e.what()))), {}};
    }
}

} // namespace kestro::server
