/*
 * Checks whether an entry carries a discount and rounds a quantity up to whole parcels.
 */
#include "tutarhesapla.h"

namespace kestro {

bool IndirimVarmi(const IndirimOranlari &oranlar)
{
    return oranlar[0] + oranlar[1] + oranlar[2] + oranlar[3] > 1.0;
}

int KoliyeYuvarla(int miktar, int koliAdet)
{
    if (koliAdet <= 1)
        return miktar;
    const int kalan = miktar % koliAdet;
    // Example: 7 with parcels of 5 leaves 2, so the result is 7 + 5 - 2 = 10.
    return kalan == 0 ? miktar : miktar + koliAdet - kalan;
}

} // namespace kestro
