/*
 * Keeps the account's cart in `sepet`: the reload without arguments fills it and emits yenilendi
 * on success, the overload fills another dataset without signalling, and SecimGonder mirrors one
 * line's selection to the server.
 */
#include "sepet.h"

#include "helpers.h"
#include "servercall.h"
#include "sonucbilgisi.h"

namespace kestro {

Sepet::Sepet(ServerConnection &c, TSonucBilgisi &s, QObject *parent) : QObject(parent), bagc(c), sbilgi(s) {}

bool Sepet::SepetYenile(DataSet &into)
{
    return KlonlaCagir(bagc, 1, [&](TServerMethods1Client &proxy) {
        DataSet loaded = proxy.SepetVer2(sbilgi.CARINO());
        FloatAlanlariBicimle(loaded);
        // Assigned last, so a throw before this point leaves `into` unchanged.
        into = std::move(loaded);
    });
}

bool Sepet::SepetYenile()
{
    const bool ok = SepetYenile(sepet);
    if (ok)
        emit yenilendi();
    return ok;
}

void Sepet::SecimGonder(int sirano, int secim)
{
    try {
        KlonlaCagir(bagc, 1, [&](TServerMethods1Client &proxy) { proxy.SepetSecimGuncelle(sirano, secim); });
    } catch (...) {
        // The local flag stays; the next reload shows the server's state.
    }
}

} // namespace kestro
