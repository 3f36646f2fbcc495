/*
 * Builds the cart-line and order-line tables with one shared column layout, so the client reads
 * both with the same fields. Each builder runs SQL whose select list follows the order of
 * lineColumns, turns the query into a DataSet, then writes the discount text column from the four
 * discount rates. The order variant appends eight more columns and takes its WHERE clause and
 * binds from the caller. The file also maps order state codes to names and rejects line quantities
 * outside the allowed range.
 */
#include "lines.h"

#include "database.h"
#include "pricing.h"

#include <cmath>

namespace kestro::server {

namespace {

using namespace coltype;

// Positional: the SELECT lists in cartTable and orderLineTable give their columns in exactly this
// order, 52 for the cart, so adding or moving a column here needs the same change in both queries.
// With `order` true the eight order-only columns follow KALAN, making 60.
std::vector<Col> lineColumns(bool order)
{
    std::vector<Col> c = {
        {"SIRANO", I}, {"SEC", I}, {"VERILISTARIHI", DT}, {"BARKOD", S}, {"FINISHKOD", S}, {"OEMNO", S},
        {"STOKADI", S}, {"MIKTAR", F}, {"BIRIMFIYAT", F}, {"TUTAR", F}, {"INDIRIMYAZI", S},
        {"NETBIRIMFIYAT", F}, {"KDV", I}, {"VERGITUTARI", F}, {"NETTUTAR", F}, {"VEREN", S}, {"DURUM", I},
        {"SIPARISNO", I}, {"CARINO", I}, {"TARIH", D}, {"AKTAR", I}, {"STOKNO", I}, {"INDIRIMORANI1", F},
        {"INDIRIMORANI2", F}, {"INDIRIMORANI3", F}, {"INDIRIMORANI4", F}, {"INDIRIMTUTAR", F}, {"KUR", S},
        {"KURTL", F}, {"VERENIDNO", I}, {"SAAT", S}, {"TESLIMID", I}, {"KARGOID", I}, {"ACIKLAMA", S},
        {"IDNO", I}, {"VERENSIRANO", I}, {"CARIKOD", S}, {"CARIADI", S}, {"OEM1", S}, {"OEM2", S},
        {"OEM3", S}, {"OEM4", S}, {"STOK_STOKNO", I}, {"URETICIKODU", S}, {"DIGERADI", S}, {"DPKOD", S},
        {"MARKA", S}, {"MODEL", S}, {"ANAGRUP", S}, {"OZELKOD", S}, {"PKOD", S}, {"KALAN", F}};
    if (order) {
        const std::vector<Col> more = {{"TESLIMEDILEN", F}, {"ELDEKI", F}, {"ILKFIYAT", F},
                                       {"ALINANSIPARIS", F}, {"VERILENSIPARIS", F}, {"STOKHAR_NO", I},
                                       {"TESLIM", S}, {"KARGO", S}};
        c.insert(c.end(), more.begin(), more.end());
    }
    return c;
}

// Both queries return INDIRIMYAZI as an empty string, and it is written here row by row. The rates
// are read from INDIRIMORANI1 and the three columns after it, so those four must stay adjacent in
// lineColumns.
void fillDiscountText(DataSet &t)
{
    const int yazi = t.fieldIndex(QStringLiteral("INDIRIMYAZI"));
    const int r1 = t.fieldIndex(QStringLiteral("INDIRIMORANI1"));
    for (int row = 0; row < t.rowCount(); ++row) {
        Rates r{};
        for (int i = 0; i < 4; ++i)
            r[size_t(i)] = t.asDouble(row, r1 + i);
        t.setValue(row, yazi, indirimYazi(r));
    }
}

// Stock columns shared by both queries; %1 takes the alias of the line table, so STOK_STOKNO comes
// from the line and not from stoklar.
const char *stockPart = "s.oem1, s.oem2, s.oem3, s.oem4, %1.stokno, s.ureticikodu, s.digeradi, s.dpkod, s.marka, "
                        "s.model, s.anagrup, s.ozelkod, s.pkod";

} // namespace

// The inner arg puts alias p into stockPart and the outer one puts the result into the query.
// TARIH and SAAT are cut from the cart's timestamp at characters 1 to 10 and 12 to 19. Columns
// with no cart meaning (SIPARISNO, AKTAR, TESLIMID, KARGOID) are 0, KUR and KURTL are TL and 1,
// IDNO repeats the cart line number, and KALAN carries the stock on hand.
DataSet cartTable(int carino)
{
    const QString sql = QStringLiteral(
        "SELECT p.sirano, p.sec, p.tarih, p.barkod, s.finishkod, s.oemno, p.stokadi, p.miktar, p.birimfiyat, "
        "p.tutar, '', p.netbirimfiyat, p.kdv, p.vergitutari, p.nettutar, u.adi, s.durum, 0, p.carino, "
        "substr(p.tarih, 1, 10), 0, p.stokno, p.ind1, p.ind2, p.ind3, p.ind4, p.indirimtutar, 'TL', 1, "
        "p.verenid, substr(p.tarih, 12, 8), 0, 0, '', p.sirano, p.verenid, c.carikod, c.cariadi, %1, s.eldeki "
        "FROM sepet p JOIN stoklar s ON s.stokno = p.stokno JOIN cariler c ON c.carino = p.carino "
        "LEFT JOIN kullanicilar u ON u.sirano = p.verenid WHERE p.carino = ? ORDER BY p.sirano")
                            .arg(QString::fromLatin1(stockPart).arg(QLatin1String("p")));
    QSqlQuery q = run(sql, {carino});
    DataSet t = tableFromQuery(q, lineColumns(false));
    fillDiscountText(t);
    return t;
}

// `where` is appended after the last join as raw SQL text, so values go in `binds` in placeholder
// order. The line's order number fills SIPARISNO, IDNO and STOKHAR_NO, SEC is always 1, and
// VERILISTARIHI joins the order's date and time with a T.
DataSet orderLineTable(const QString &where, const QVariantList &binds)
{
    const QString sql = QStringLiteral(
        "SELECT l.sirano, 1, o.tarih || 'T' || o.saat, l.barkod, s.finishkod, s.oemno, l.stokadi, l.miktar, "
        "l.birimfiyat, l.tutar, '', l.netbirimfiyat, l.kdv, l.vergitutari, l.nettutar, u.adi, s.durum, l.idno, "
        "l.carino, o.tarih, 0, l.stokno, l.ind1, l.ind2, l.ind3, l.ind4, l.indirimtutar, 'TL', 1, l.verenid, "
        "o.saat, o.teslim_id, o.kargo_id, o.verenin_notu, l.idno, l.verenid, c.carikod, c.cariadi, %1, l.kalan, "
        "l.teslimedilen, s.eldeki, l.ilkfiyat, s.alinansiparis, s.verilensiparis, l.idno, t.adi, k.adi "
        "FROM siparis_satirlari l JOIN siparisler o ON o.idno = l.idno JOIN stoklar s ON s.stokno = l.stokno "
        "JOIN cariler c ON c.carino = l.carino LEFT JOIN kullanicilar u ON u.sirano = l.verenid "
        "LEFT JOIN teslim_cinsleri t ON t.id = o.teslim_id LEFT JOIN kargo_cinsleri k ON k.id = o.kargo_id ")
                            .arg(QString::fromLatin1(stockPart).arg(QLatin1String("l")))
        + where;
    QSqlQuery q = run(sql, binds);
    DataSet t = tableFromQuery(q, lineColumns(true));
    fillDiscountText(t);
    return t;
}

// Codes outside 2..7, 0 and 1 among them, get the fallback name.
QString orderStateName(int durum)
{
    switch (durum) {
    case 2: return QStringLiteral("Alındı");
    case 3: return QStringLiteral("Onaylandı");
    case 4: return QStringLiteral("Görüldü");
    case 5: return QStringLiteral("Parçalı Hazırlandı");
    case 6: return QStringLiteral("Hazırlandı");
    case 7: return QStringLiteral("Sevk Edildi");
    }
    return QStringLiteral("Bilinmiyor");
}

// The negated test also rejects NaN, which fails every comparison: 0, -1 and 2.5 are rejected,
// while 3 passes when it is not above MaxLineQuantity.
void checkQuantity(double miktar)
{
    if (!(miktar > 0) || miktar > MaxLineQuantity || miktar != std::floor(miktar))
        badRequest(QStringLiteral("Geçersiz miktar: %1 (1 ile %2 arasında tam sayı olmalı)")
                       .arg(miktar).arg(MaxLineQuantity));
}

} // namespace kestro::server
