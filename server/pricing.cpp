/*
 * Turns prices and discount rates into line amounts. tutarHesapla copies SatirHesapla's result
 * into the server's LineAmounts fields. unitAmounts repeats the same discount chain for one unit
 * and rounds only the net and the VAT-inclusive price. indirimYazi joins the non-zero rates with
 * '+'. accountPrice chooses between the campaign price and the list price carrying the account's
 * and the stock's discounts.
 */
#include "pricing.h"

#include <QLocale>
#include <QStringList>

namespace kestro::server {

LineAmounts tutarHesapla(double birimfiyat, double miktar, const Rates &ind, int kdv)
{
    const SatirTutari t = SatirHesapla(birimfiyat, miktar, ind, kdv);
    LineAmounts a;
    a.tutar = t.tutar;
    a.indirimtutar = t.indirimTutari;
    a.nettutar = t.net;
    a.netbirimfiyat = t.netBirimFiyat;
    a.vergitutari = t.vergi;
    a.kdvdahil = t.kdvDahilBirim;
    return a;
}

UnitAmounts unitAmounts(double birimfiyat, const Rates &ind, int kdv)
{
    // tutarHesapla's steps for miktar 1; rounding a rounded amount again changes nothing.
    long double v = birimfiyat;
    for (double r : ind)
        if (r > 0)
            v = v - v * r / 100.0L;
    UnitAmounts a;
    a.net = kurusaYuvarla(double(v));
    a.kdvdahil = kurusaYuvarla(a.net * (kdv / 100.0 + 1.0));
    return a;
}

QString indirimYazi(const Rates &ind)
{
    QStringList parts;
    for (double r : ind)
        if (r > 0)
            parts << QLocale::c().toString(r, 'g', 6);
    return parts.join(QLatin1Char('+'));
}

AccountPrice accountPrice(double listPrice, double campaignPrice, bool campaign, double stockDiscount,
                          double accountDiscount, int userType)
{
    AccountPrice p;
    if (campaign && campaignPrice > 0 && userType != 4) {
        p.fiyat = campaignPrice;
        p.k = 1;
        return p;
    }
    p.fiyat = listPrice;
    p.ind = {accountDiscount, stockDiscount, 0, 0};
    return p;
}

} // namespace kestro::server
