/*
 * Reads the per-line result table of a quick order or reorder into texts and counts for the user.
 * It uses the columns SONUC, MIKTAR, ISTENEN, ADAY, KOD, BARKOD and ADI. Every function goes
 * through HizliSonucu, so all of them treat an unknown SONUC the same way.
 */
#include "hizlisiparissonuc.h"

#include "dataset.h"
#include "numberformat.h"
#include "satirhesap.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// Truncates toward zero and groups digits the Turkish way.
QString adet(double v) { return turkishLocale().toString(qint64(v)); }

} // namespace

HizliSonuc HizliSonucu(const DataSet &t, int row)
{
    const qint64 v = t.asInt(row, t.fieldIndex(u"SONUC"_s));
    // A value outside 0 to 4 counts as not found, so the line is listed among those not added.
    return v >= 0 && v <= 4 ? HizliSonuc(v) : HizliSonuc::Bulunamadi;
}

bool KoliyeYuvarlandi(const DataSet &t, int row)
{
    // A matched line is counted as rounded when MIKTAR differs from ISTENEN. For example, ISTENEN
    // 5 and MIKTAR 6 show "5 → 6".
    return HizliSonucu(t, row) == HizliSonuc::Eslesti
        && t.asDouble(row, t.fieldIndex(u"MIKTAR"_s)) != t.asDouble(row, t.fieldIndex(u"ISTENEN"_s));
}

QString HizliSonucYazisi(const DataSet &t, int row)
{
    switch (HizliSonucu(t, row)) {
    case HizliSonuc::Eslesti:
        if (KoliyeYuvarlandi(t, row))
            return u"Koli adedine yuvarlandı: %1 → %2"_s.arg(adet(t.asDouble(row, t.fieldIndex(u"ISTENEN"_s))),
                                                             adet(t.asDouble(row, t.fieldIndex(u"MIKTAR"_s))));
        return u"Eşleşti"_s;
    case HizliSonuc::Bulunamadi: return u"Bulunamadı"_s;
    case HizliSonuc::BirdenCok:
        return u"Birden çok ürün eşleşti (%1); barkodu yazınız"_s.arg(t.asInt(row, t.fieldIndex(u"ADAY"_s)));
    case HizliSonuc::Satilmiyor: return u"Artık satılmıyor"_s;
    case HizliSonuc::SinirAsiliyor:
        return u"Sepetteki miktarla birlikte %1 adedi aşıyor"_s.arg(adet(EnFazlaSatirMiktari));
    }
    return {};
}

QString EklenmeyenSatirlar(const DataSet &t)
{
    QStringList out;
    const int kod = t.fieldIndex(u"KOD"_s), barkod = t.fieldIndex(u"BARKOD"_s), adi = t.fieldIndex(u"ADI"_s);
    for (int r = 0; r < t.rowCount(); ++r) {
        if (HizliSonucu(t, r) == HizliSonuc::Eslesti)
            continue;
        const QString b = t.asString(r, barkod);
        // The barcode is shown when present, otherwise KOD. Trimming removes the trailing blank
        // left by an empty name.
        const QString ad = u"%1 %2"_s.arg(b.isEmpty() ? t.asString(r, kod) : b, t.asString(r, adi)).trimmed();
        out << u"• %1: %2"_s.arg(ad, HizliSonucYazisi(t, r));
    }
    return out.join(u'\n');
}

int EklenenSatirSayisi(const DataSet &t)
{
    int n = 0;
    for (int r = 0; r < t.rowCount(); ++r)
        n += HizliSonucu(t, r) == HizliSonuc::Eslesti ? 1 : 0;
    return n;
}

QString IslemAnahtariYap() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

} // namespace kestro
