#include "tekrarsiparis.h"

#include "hizlisiparissonuc.h"
#include "messages.h"
#include "servercall.h"
#include "sonucbilgisi.h"

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// "• CODE NAME" of the lines with result `s`, or of every other line not added.
QString liste(const DataSet &t, bool satilmayanlar)
{
    QStringList out;
    const int kod = t.fieldIndex(u"KOD"_s), barkod = t.fieldIndex(u"BARKOD"_s), adi = t.fieldIndex(u"ADI"_s);
    for (int r = 0; r < t.rowCount(); ++r) {
        const HizliSonuc s = HizliSonucu(t, r);
        if (s == HizliSonuc::Eslesti || (s == HizliSonuc::Satilmiyor) != satilmayanlar)
            continue;
        const QString b = t.asString(r, barkod).isEmpty() ? t.asString(r, kod) : t.asString(r, barkod);
        const QString ad = u"%1 %2"_s.arg(b, t.asString(r, adi)).trimmed();
        out << (satilmayanlar ? u"• %1"_s.arg(ad) : u"• %1: %2"_s.arg(ad, HizliSonucYazisi(t, r)));
    }
    return out.join(u'\n');
}

} // namespace

bool TekrarSiparisVer(ServerConnection &bagc, const TSonucBilgisi &sbilgi, int idno)
{
    DataSet cevap;
    const QString anahtar = IslemAnahtariYap();
    const bool baglandi = SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) {
        cevap = proxy.SiparisiTekrarla(sbilgi.kopyasi(), idno, sbilgi.Sirano(), anahtar);
    });
    if (!baglandi)
        return false;
    const int eklenen = EklenenSatirSayisi(cevap);
    QStringList mesaj;
    mesaj << (eklenen > 0 ? u"%1 numaralı siparişin %2 satırı bugünkü fiyatlarla sepete eklendi."_s.arg(idno).arg(eklenen)
                          : u"%1 numaralı siparişten sepete hiçbir satır eklenmedi."_s.arg(idno));
    const QString satilmayan = liste(cevap, true), diger = liste(cevap, false);
    if (!satilmayan.isEmpty())
        mesaj << u"Şu ürünler artık satılmıyor, sepete eklenmedi:\n"_s + satilmayan;
    if (!diger.isEmpty())
        mesaj << u"Şu satırlar eklenemedi:\n"_s + diger;
    if (satilmayan.isEmpty() && diger.isEmpty())
        BilgiVer(mesaj.join(u"\n\n"_s));
    else
        UyariVer(mesaj.join(u"\n\n"_s));
    return eklenen > 0;
}

} // namespace kestro
