/*
 * Copies a past order's lines into the cart on the server and tells the user what happened: how
 * many lines went in, which were raised to whole parcels, which are out of sale and which failed
 * otherwise. It answers true only when at least one line was added.
 */
#include "tekrarsiparis.h"

#include "hizlisiparissonuc.h"
#include "messages.h"
#include "numberformat.h"
#include "servercall.h"
#include "sonucbilgisi.h"

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

QString satirAdi(const DataSet &t, int r)
{
    // Barcode, or KOD when the barcode is empty, then ADI, trimmed; a line with neither code gives
    // just the name.
    const QString b = t.asString(r, t.fieldIndex(u"BARKOD"_s));
    return u"%1 %2"_s.arg(b.isEmpty() ? t.asString(r, t.fieldIndex(u"KOD"_s)) : b, t.asString(r, t.fieldIndex(u"ADI"_s)))
        .trimmed();
}

// "• CODE NAME: 2 → 10" of the added lines raised to whole parcels.
QString yuvarlananlar(const DataSet &t)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        if (KoliyeYuvarlandi(t, r))
            out << u"• %1: %2 → %3"_s.arg(satirAdi(t, r),
                                          turkishLocale().toString(t.asInt(r, t.fieldIndex(u"ISTENEN"_s))),
                                          turkishLocale().toString(t.asInt(r, t.fieldIndex(u"MIKTAR"_s))));
    return out.join(u'\n');
}

// "• CODE NAME" of the lines out of sale, or "• CODE NAME: reason" of the other lines not added.
QString liste(const DataSet &t, bool satilmayanlar)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        const HizliSonuc s = HizliSonucu(t, r);
        // Matched lines never appear; `satilmayanlar` true keeps only the out-of-sale lines, false
        // keeps every other result.
        if (s == HizliSonuc::Eslesti || (s == HizliSonuc::Satilmiyor) != satilmayanlar)
            continue;
        out << (satilmayanlar ? u"• %1"_s.arg(satirAdi(t, r)) : u"• %1: %2"_s.arg(satirAdi(t, r), HizliSonucYazisi(t, r)));
    }
    return out.join(u'\n');
}

} // namespace

bool TekrarSiparisVer(ServerConnection &bagc, const TSonucBilgisi &sbilgi, int idno)
{
    DataSet cevap;
    // A new key is made for each call and sent with the request.
    const QString anahtar = IslemAnahtariYap();
    const bool baglandi = SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) {
        cevap = proxy.SiparisiTekrarla(sbilgi.kopyasi(), idno, sbilgi.Sirano(), anahtar);
    });
    // A call that could not be made ends here with no message of its own.
    if (!baglandi)
        return false;
    const int eklenen = EklenenSatirSayisi(cevap);
    QStringList mesaj;
    mesaj << (eklenen > 0 ? u"%1 numaralı siparişin %2 satırı bugünkü fiyatlarla sepete eklendi."_s.arg(idno).arg(eklenen)
                          : u"%1 numaralı siparişten sepete hiçbir satır eklenmedi."_s.arg(idno));
    if (const QString y = yuvarlananlar(cevap); !y.isEmpty())
        mesaj << u"Koli adedine yuvarlanan satırlar:\n"_s + y;
    const QString satilmayan = liste(cevap, true), diger = liste(cevap, false);
    if (!satilmayan.isEmpty())
        mesaj << u"Şu ürünler artık satılmıyor, sepete eklenmedi:\n"_s + satilmayan;
    if (!diger.isEmpty())
        mesaj << u"Şu satırlar eklenemedi:\n"_s + diger;
    // Information when every line went in or was only rounded, a warning when any line is listed
    // as not added.
    if (satilmayan.isEmpty() && diger.isEmpty())
        BilgiVer(mesaj.join(u"\n\n"_s));
    else
        UyariVer(mesaj.join(u"\n\n"_s));
    return eklenen > 0;
}

} // namespace kestro
