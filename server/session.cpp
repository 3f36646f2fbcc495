/*
 * Signs users in by machine identity, name and password, issues random session tokens stored only
 * as SHA-256 hashes, and resolves tokens back to active users. signIn looks up the machine's user
 * and compares the credentials with sameText. On a match with an active user it calls openSession.
 * Later requests hand their token to userForToken, and mayActFor decides which accounts that user
 * may work on. registerSignIn exposes signIn as the method BuyukGetir.
 */
#include "session.h"

#include "database.h"
#include "recordjson.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

#include <atomic>

namespace kestro::server {

namespace {

// Session lifetime in seconds, 12 hours by default; atomic, so a change and a read need no lock.
std::atomic<int> g_lifetime{12 * 3600};

QByteArray tokenHash(const QByteArray &token)
{
    // This hex digest is what oturumlar.ozet stores and what userForToken looks up.
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

// Compares without an early exit, so the time taken tells nothing of where two texts differ.
bool sameText(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // Different lengths already make diff nonzero. The loop runs over a's bytes and pads b with
    // zeros, so the time depends only on the length of a.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (qsizetype i = 0; i < x.size(); ++i)
        diff |= unsigned(uchar(x.at(i)) ^ uchar(i < y.size() ? y.at(i) : 0));
    return diff == 0;
}

qint64 nowSecs() { return QDateTime::currentSecsSinceEpoch(); }

} // namespace

// Values under 60 are raised to 60. Only sessions opened afterwards use the new value, since each
// stored expiry is fixed when its session is inserted.
void setSessionLifetime(int seconds) { g_lifetime = std::max(60, seconds); }

QByteArray openSession(int sirano)
{
    quint32 words[8];
    // Eight random 32-bit words give 32 bytes, which unpadded base64url turns into a 43-character
    // token.
    QRandomGenerator::system()->fillRange(words);
    const QByteArray token = QByteArray(reinterpret_cast<const char *>(words), sizeof words)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const qint64 now = nowSecs();
    Transaction t;
    // Expired sessions of every user are purged on each sign-in, in the same transaction as the
    // insert.
    run(QStringLiteral("DELETE FROM oturumlar WHERE bitis < ?"), {now});
    run(QStringLiteral("INSERT INTO oturumlar (ozet, sirano, bitis) VALUES (?, ?, ?)"),
        {QString::fromLatin1(tokenHash(token)), sirano, now + g_lifetime});
    t.commit();
    return token;
}

std::optional<SessionUser> userForToken(const QByteArray &token)
{
    // Tokens that are empty or longer than 200 bytes are refused before any hashing or query.
    if (token.isEmpty() || token.size() > 200)
        return std::nullopt;
    QSqlQuery q = run(QStringLiteral("SELECT u.sirano, u.adi, u.tip, u.carino, u.satici_no FROM oturumlar o "
                                     "JOIN kullanicilar u ON u.sirano = o.sirano "
                                     "WHERE o.ozet = ? AND o.bitis > ? AND u.aktif = 1"),
                      {QString::fromLatin1(tokenHash(token)), nowSecs()});
    if (!q.next())
        return std::nullopt;
    SessionUser u;
    u.sirano = q.value(0).toInt();
    u.adi = q.value(1).toString();
    u.tip = q.value(2).toInt();
    u.carino = q.value(3).toInt();
    // ownCarino holds the user's own account, which mayActFor compares against for
    // non-representatives.
    u.ownCarino = u.carino;
    u.saticiNo = q.value(4).toInt();
    return u;
}

bool mayActFor(const SessionUser &u, int carino)
{
    // Zero or negative account numbers are refused for everyone.
    if (carino <= 0)
        return false;
    if (!u.isRep())
        return carino == u.ownCarino;
    // A representative with price authority serves every account; a plain one
    // serves the accounts assigned to its representative number.
    if (u.tip == 2)
        return scalar(QStringLiteral("SELECT COUNT(*) FROM cariler WHERE carino = ?"), {carino}).toInt() > 0;
    // Otherwise the account must exist and carry the user's saticiNo.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM cariler WHERE carino = ? AND satici_no = ?"),
                  {carino, u.saticiNo}).toInt() > 0;
}

TSonucBilgisi signIn(const QString &machineId, const Credentials &typed, int expectedVersion, QByteArray *token)
{
    TSonucBilgisi r;
    // The version and machine id are set first, so every early return still carries them.
    r.setVersion(expectedVersion);
    r.setBILGISAYARID(machineId);
    // A blank machine id returns that bare record without Varmi being set.
    if (machineId.trimmed().isEmpty())
        return r;
    // The representative details come from the account's satici_no when it has one, and from the
    // user's own otherwise.
    QSqlQuery q = run(QStringLiteral(
        "SELECT u.sirano, u.adi, u.sifre, u.tip, u.aktif, u.carino, u.mail, c.cariadi, c.carikod, "
        "s.satici_no, s.adi, s.telefon, s.mail FROM bilgisayarlar b JOIN kullanicilar u ON u.sirano = b.sirano "
        "LEFT JOIN cariler c ON c.carino = u.carino "
        "LEFT JOIN saticilar s ON s.satici_no = COALESCE(c.satici_no, u.satici_no) WHERE b.bilgisayarid = ?"),
        {machineId});
    if (!q.next())
        return r;
    r.setVarmi(true);
    // Both compared in full, so a wrong name and a wrong password take the same time.
    const bool nameOk = sameText(typed.name, q.value(1).toString());
    const bool passwordOk = sameText(typed.password, q.value(2).toString());
    if (!typed.given || !nameOk || !passwordOk)
        return r; // registered, but nothing of the user for a wrong or missing sign-in
    // Name and password matched: the name says so; an inactive user learns no more.
    r.setADI(q.value(1).toString());
    r.setAKTIF(q.value(4).toInt());
    if (r.AKTIF() != 1)
        return r;
    r.setSirano(q.value(0).toInt());
    r.setMusteriTipi(q.value(3).toInt());
    r.setCARINO(q.value(5).toInt());
    r.setKullanicimail(q.value(6).toString());
    r.setCariAdi(q.value(7).toString());
    r.setcarikod(q.value(8).toString());
    r.setSaticiNo(q.value(9).toInt());
    r.setSaticiAdi(q.value(10).toString());
    r.setSaticiTelefon(q.value(11).toString());
    r.setSaticiMail(q.value(12).toString());
    // With a null token pointer the sign-in succeeds without opening a session.
    if (token)
        *token = openSession(r.Sirano());
    return r;
}

void registerMachine(const QString &machineId, const QString &userName)
{
    if (machineId.trimmed().isEmpty())
        badRequest(QStringLiteral("Bilgisayar kimliği boş olamaz"));
    Transaction t;
    const QVariant sirano = scalar(QStringLiteral("SELECT sirano FROM kullanicilar WHERE adi = ?"), {userName});
    if (!sirano.isValid())
        notFound(QStringLiteral("Kullanıcı bulunamadı: %1").arg(userName));
    // Deleting before inserting keeps one user per machine id; registering the id again moves it
    // to the new user.
    run(QStringLiteral("DELETE FROM bilgisayarlar WHERE bilgisayarid = ?"), {machineId});
    run(QStringLiteral("INSERT INTO bilgisayarlar (bilgisayarid, sirano, kayit_tarihi) VALUES (?, ?, ?)"),
        {machineId, sirano, QDateTime::currentDateTime().toString(Qt::ISODate)});
    t.commit();
}

void registerSignIn(Methods &m)
{
    m.add(QStringLiteral("BuyukGetir"), {ArgKind::Text}, [](Call &c) {
        QByteArray token;
        const TSonucBilgisi r = signIn(c.text(0), c.credentials, c.settings().expectedVersion, &token);
        // On a failed sign-in the token stays empty, since openSession runs only on success.
        c.issuedToken = token;
        c.addJson(recordJson(r));
    });
}

} // namespace kestro::server
