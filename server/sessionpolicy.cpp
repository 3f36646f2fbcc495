/*
 * Maps each remote method name to the access it needs and to checks on its numbered call
 * parameters, then enforces them. table is built once, on first use, and policyFor looks a method
 * up in it. authorise checks the session user against a policy: representative-only methods first,
 * then each ArgCheck in order, with any failure raised through forbidden. Account rules go through
 * mayActFor, and Owned rules first fetch a row's owning account with one of the carino queries
 * below.
 */
#include "sessionpolicy.h"

#include "database.h"
#include "session.h"

#include <QHash>

namespace kestro::server {

namespace {

using R = ArgRule;

// Each owner query takes its row key from the parameter the ArgCheck names and returns the carino
// that row belongs to.
const char *const cartLine = "SELECT carino FROM sepet WHERE sirano = ?";
const char *const document = "SELECT carino FROM evraklar WHERE idno = ?";
const char *const order = "SELECT carino FROM siparisler WHERE idno = ?";
const char *const orderLine = "SELECT carino FROM siparis_satirlari WHERE sirano = ?";
const char *const receipt = "SELECT carino FROM sanalpos WHERE sirano = ?";

const QHash<QString, Policy> &table()
{
    static const QHash<QString, Policy> t = [] {
        QHash<QString, Policy> m;
        const Policy user{Access::User, {}, false, false};
        // Parameter 0 is the account number, which mayActFor must accept.
        const auto account0 = Policy{Access::User, {{R::Account, 0}}, false, false};
        // Shared, non-account data
        for (const char *name : {"AcilisEkranlarVer2", "AcilisReklamAdet", "AcilisREklamVer", "BannerResimVer",
                                 "BannerResimVer2", "BannerResimVer3", "KayanYaziGetir", "TeslimVer", "KargoVer",
                                 "KargolarVer", "EnVer", "StokAraGetirVosk", "BalonGetir", "SepetSayisi",
                                 "TusSonuclariVer"})
            m.insert(QLatin1String(name), user);
        // Sign-in itself needs no session.
        m.insert(QStringLiteral("BuyukGetir"), {Access::Open, {}, false, false});
        m.insert(QStringLiteral("MailGonserCari"), {Access::OpenWrite, {}, true, false});
        m.insert(QStringLiteral("MailGonserCariNormal"), {Access::OpenWrite, {}, true, false});
        // One account's data, by its number
        for (const char *name : {"BakiyelerVer2", "CariDurumVer", "CariEkstreVer", "CariVadeGunGecmismiBul",
                                 "FaturaGetir", "OncekiSiparisler", "SepetVer2", "SiparisAyrintisi2",
                                 "StokHareketVer", "TumSiparislerVer", "YenilerVer2"})
            m.insert(QLatin1String(name), account0);
        // The claimed user type only narrows what the handler shows, so any value is harmless.
        m.insert(QStringLiteral("KampanyaliVer2"), account0);
        // Parameter 0 must be 0 or the session user's number. If the machine id in parameter 1 is
        // registered, it must be registered to that user.
        m.insert(QStringLiteral("MobilCariBilgisiGetir"),
                 {Access::User, {{R::SelfOrZero, 0}, {R::OwnMachine, 1}}, false, false});
        // One account's data, by a document's number
        m.insert(QStringLiteral("FaturaAltGetir"), {Access::User, {{R::Owned, 0, document}}, false, false});
        m.insert(QStringLiteral("Tahsilat"), {Access::User, {{R::Owned, 0, document}}, false, false});
        m.insert(QStringLiteral("SanalposSiranoVer"), {Access::User, {{R::Owned, 0, document}}, false, false});
        m.insert(QStringLiteral("SAnalPosPdfVer"), {Access::User, {{R::Owned, 0, receipt}}, false, false});
        // Parameter 0 may be 0 to skip the account check; parameter 1 is an order number whose
        // account must be allowed.
        m.insert(QStringLiteral("SiparisAytintisiDip"),
                 {Access::User, {{R::AccountOrZero, 0}, {R::Owned, 1, order}}, false, false});
        // Cart and order writes (the session record's account is checked by the dispatcher)
        m.insert(QStringLiteral("SepetEkle2"), {Access::User, {{R::Account, 1}, {R::Self, 9}}, true, false});
        m.insert(QStringLiteral("SepetGuncelle2"),
                 {Access::User, {{R::Account, 1}, {R::Self, 9}, {R::Owned, 10, cartLine}}, true, false});
        m.insert(QStringLiteral("SepetHepsiniSil"), {Access::User, {}, true, false});
        m.insert(QStringLiteral("SepetSatirSil"), {Access::User, {{R::Owned, 1, cartLine}}, true, false});
        m.insert(QStringLiteral("SepetSecimGuncelle"), {Access::User, {{R::Owned, 0, cartLine}}, true, false});
        // Quick order and reorder: the session record names the account; the key of the user's action is a parameter.
        m.insert(QStringLiteral("HizliSiparisEslestir"), user);
        m.insert(QStringLiteral("HizliSiparisEkle"), {Access::User, {{R::Self, 1}}, true, false, 3});
        m.insert(QStringLiteral("SiparisiTekrarla"),
                 {Access::User, {{R::Owned, 1, order}, {R::Self, 2}}, true, false, 3});
        m.insert(QStringLiteral("SiparisKaydet"), {Access::User, {{R::Account, 1}, {R::Self, 5}}, true, true});
        // Parameter 2 is an order line and parameter 3 an order, and both must belong to accounts
        // the user may act for.
        for (const char *name : {"BakiyeDuzenle", "BakiyeDegistir", "BakiyeFiyatDegistir"})
            m.insert(QLatin1String(name),
                     {Access::User, {{R::Owned, 2, orderLine}, {R::Owned, 3, order}}, true, true});
        // Representatives only
        for (const char *name : {"CariAra", "CariSepetVer", "RaporAlinanSiparisler", "RaporEnCokSatilanStoklar"})
            m.insert(QLatin1String(name), {Access::Rep, {}, false, false});
        // Parameter 2 must be the session user's number; parameter 3 is an account, or 0 for none.
        m.insert(QStringLiteral("RaporGetir"), {Access::Rep, {{R::Self, 2}, {R::AccountOrZero, 3}}, false, false});
        return m;
    }();
    return t;
}

[[noreturn]] void refuse() { forbidden(QStringLiteral("Bu cari hesap için işlem yetkiniz yok")); }

} // namespace

const Policy *policyFor(const QString &method)
{
    const auto &t = table();
    const auto it = t.constFind(method);
    // Null means the method has no entry. Otherwise the pointer refers into the static table and
    // stays valid.
    return it == t.constEnd() ? nullptr : &it.value();
}

std::vector<QString> policyMethods()
{
    std::vector<QString> out;
    // Names come out in QHash order, which is not sorted.
    for (auto it = table().constBegin(); it != table().constEnd(); ++it)
        out.push_back(it.key());
    return out;
}

void authorise(const QString &method, const Policy &p, const Call &c, const SessionUser &u)
{
    // A non-representative is refused before any parameter is read.
    if (p.access == Access::Rep && !u.isRep())
        forbidden(QStringLiteral("Bu işlem yalnızca satış temsilcileri içindir"));
    for (const ArgCheck &a : p.checks) {
        switch (a.rule) {
        case R::Account:
            if (!mayActFor(u, c.int32(a.arg)))
                refuse();
            break;
        case R::AccountOrZero:
            if (c.int32(a.arg) != 0 && !mayActFor(u, c.int32(a.arg)))
                refuse();
            break;
        case R::Self:
            // Comparing against u.sirano stops a call from naming another user's number.
            if (c.int32(a.arg) != u.sirano)
                forbidden(QStringLiteral("%1: kullanıcı numarası oturumun kullanıcısına ait değil").arg(method));
            break;
        case R::SelfOrZero:
            if (c.int32(a.arg) != 0 && c.int32(a.arg) != u.sirano)
                forbidden(QStringLiteral("%1: kullanıcı numarası oturumun kullanıcısına ait değil").arg(method));
            break;
        case R::UserType:
            if (c.int32(a.arg) != u.tip)
                forbidden(QStringLiteral("%1: kullanıcı tipi oturumun kullanıcısına uymuyor").arg(method));
            break;
        case R::Owned: {
            // The key is read as a 32-bit integer. When the query finds no row the QVariant is
            // invalid and this check does not refuse.
            const QVariant owner = scalar(QString::fromLatin1(a.ownerSql), {c.int32(a.arg)});
            if (owner.isValid() && !mayActFor(u, owner.toInt()))
                refuse();
            break;
        }
        case R::OwnMachine: {
            const QVariant user = scalar(QStringLiteral("SELECT sirano FROM bilgisayarlar WHERE bilgisayarid = ?"),
                                         {c.text(a.arg)});
            // Likewise an unregistered machine id passes; only one registered to another user is
            // refused.
            if (user.isValid() && user.toInt() != u.sirano)
                forbidden(QStringLiteral("Bu bilgisayar oturumun kullanıcısına kayıtlı değil"));
            break;
        }
        }
    }
}

} // namespace kestro::server
