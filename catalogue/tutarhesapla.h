// Amounts of one product entry: the shared line rule of satirhesap.h, so the
// dialog's "Tutar" is the amount the cart line will carry.
#pragma once

#include "satirhesap.h"

namespace kestro {

inline SatirTutari TutarHesapla(double birimFiyat, double miktar, const IndirimOranlari &oranlar, double kdvOrani)
{
    return SatirHesapla(birimFiyat, miktar, oranlar, kdvOrani);
}

// True when the rates add up to more than 1 (percent).
bool IndirimVarmi(const IndirimOranlari &oranlar);

// The quantity raised to the next multiple of the parcel quantity.
int KoliyeYuvarla(int miktar, int koliAdet);

} // namespace kestro
