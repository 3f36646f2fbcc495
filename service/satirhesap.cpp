#include "satirhesap.h"

#include "numberformat.h"

#include <charconv>
#include <cmath>

namespace kestro {

double KurusaYuvarla(double v)
{
    if (!std::isfinite(v) || std::fabs(v) >= 1e15)
        return IkiHaneYuvarla(v);
    // Exact ties at the cent are the values with v * 8 odd (x.125, x.375, ...);
    // v * 100 is exact for them, so round() gives half away from zero.
    const double e = v * 8;
    if (e == std::floor(e) && std::fmod(e, 2.0) != 0)
        return std::round(v * 100) / 100;
    // Otherwise the correctly rounded two-decimal text of the stored value.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    double out = 0;
    std::from_chars(buf, r.ptr, out);
    return out == 0 ? 0.0 : out; // no negative zero
}

SatirTutari SatirHesapla(double birimFiyat, double miktar, const IndirimOranlari &oranlar, double kdvOrani)
{
    SatirTutari t;
    const long double gross = static_cast<long double>(birimFiyat) * miktar;
    long double v = gross;
    for (double rate : oranlar)
        if (rate > 0)
            v -= v * rate / 100.0L;
    t.brut = double(gross);
    t.tutar = KurusaYuvarla(double(gross));
    t.net = KurusaYuvarla(double(v));
    t.indirimTutari = KurusaYuvarla(t.tutar - t.net);
    t.netBirimFiyat = miktar != 0 ? KurusaYuvarla(t.net / miktar) : 0.0;
    if (!std::isfinite(t.netBirimFiyat))
        t.netBirimFiyat = 0.0;
    t.vergi = KurusaYuvarla(t.net * kdvOrani / 100.0);
    t.kdvDahilBirim = KurusaYuvarla(t.netBirimFiyat * (kdvOrani / 100.0 + 1.0));
    t.genelTutar = KurusaYuvarla(t.net + t.vergi);
    return t;
}

} // namespace kestro
