// The money of one cart or order line, computed the same way by the product
// entry dialog and by the server, so a user never sees two amounts for one line.
//
// The rule (every step on the line as a whole, never unit price × quantity):
//   1. gross       = unit price × quantity
//   2. v           = gross; for rate 1..4 in order, when rate > 0:
//                    v = v − v × rate / 100   (each rate on what the previous left)
//   3. net         = round(v)                                   NETTUTAR
//      tutar       = round(gross)                               TUTAR
//      discount    = tutar − net                                INDIRIMTUTAR
//   4. VAT         = round(net × VAT rate / 100)                VERGITUTARI
//   5. line total  = net + VAT                                  what the order charges
// Unit prices are for display only and are never multiplied back:
//      net unit    = round(net / quantity)                      NETBIRIMFIYAT
//      VAT-incl.   = round(net unit × (1 + VAT rate / 100))
// round() is to the cent, half away from zero, on the value as stored
// (KurusaYuvarla, equal to IkiHaneYuvarla). A cart's totals are sums of these
// line figures (SepetToplamHesapla).
#pragma once

#include <array>

namespace kestro {

using IndirimOranlari = std::array<double, 4>;

struct SatirTutari
{
    double brut = 0;          // unit price × quantity, not rounded
    double tutar = 0;         // gross rounded to the cent
    double indirimTutari = 0; // tutar − net
    double net = 0;
    double netBirimFiyat = 0;
    double vergi = 0;         // VAT of the line
    double kdvDahilBirim = 0; // VAT-inclusive net unit price, display only
    double genelTutar = 0;    // net + VAT: the line's amount
};

SatirTutari SatirHesapla(double birimFiyat, double miktar, const IndirimOranlari &oranlar, double kdvOrani);

// Two-decimal rounding, half away from zero, without IkiHaneYuvarla's text round trip.
double KurusaYuvarla(double v);

// The largest quantity of one line, in the product entry and on the server alike.
inline constexpr int EnFazlaSatirMiktari = 10000;

} // namespace kestro
