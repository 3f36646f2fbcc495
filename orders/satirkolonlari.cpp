/*
 * Builds the column lists for order-line grids, varying with SatirGridi: Ayrinti, Hareketler and
 * any other kind. Each list is ordered as the visible columns, the discount column, the remaining
 * visible columns and, outside Ayrinti, DURUM. Columns the user may switch on come next, followed
 * by columns kept out of the chooser. siparisSatirOzetleri and kolonGoster work on a grid that
 * already has these columns.
 */
#include "satirkolonlari.h"

#include "datagrid.h"
#include "gridicons.h"

using namespace Qt::StringLiterals;

namespace kestro {

std::vector<GridColumn> siparisSatirKolonlari(SatirGridi g)
{
    using C = GridColumn;
    const bool ayrinti = g == SatirGridi::Ayrinti;
    const bool hareket = g == SatirGridi::Hareketler;
    std::vector<C> cols = {
        C::make(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s, 1, true),
        C::make(u"BARKOD"_s, u"Barkod"_s, 2, true),
        C::make(u"FINISHKOD"_s, u"FinishKod"_s, 2, true),
        C::make(u"OEMNO"_s, u"OEMNo"_s, 2, true),
        C::make(u"STOKADI"_s, u"Stok Açıklama"_s, 3, true),
        C::make(u"MIKTAR"_s, u"Miktar"_s, 1, true, CellKind::Quantity),
        C::make(u"BIRIMFIYAT"_s, u"Birim Fiyat"_s, 1, true, CellKind::Money),
        C::make(u"TUTAR"_s, u"Tutar"_s, 1, true, CellKind::Money),
    };
    // Hareketler shows INDIRIMORANI1 as a number. The other grids show the INDIRIMYAZI text
    // centred and offer the four INDIRIMORANI columns hidden instead.
    if (hareket)
        cols.push_back(C::make(u"INDIRIMORANI1"_s, u"İn.Oranı%"_s, 1, true, CellKind::Number));
    else
        cols.push_back(C::make(u"INDIRIMYAZI"_s, u"İn.Oranı%"_s, 2, true).align(Qt::AlignCenter));
    const std::vector<C> rest = {
        C::make(u"NETBIRIMFIYAT"_s, u"Net Fiyat"_s, 1, true, CellKind::Money),
        C::make(u"KDV"_s, u"KDV"_s, 1, true, CellKind::Number),
        C::make(u"VERGITUTARI"_s, u"Vergi Tutarı"_s, 1, true, CellKind::Money),
        C::make(u"NETTUTAR"_s, u"Net Tutar"_s, 1, true, CellKind::Money),
        C::make(u"VEREN"_s, u"Veren"_s, 1, true),
        C::make(u"TESLIMEDILEN"_s, u"Teslim Edilen"_s, 1, true, CellKind::Quantity),
        C::make(u"KALAN"_s, u"Kalan Bakiye"_s, 1, true, CellKind::Quantity),
    };
    cols.insert(cols.end(), rest.begin(), rest.end());
    // DURUM with stock icons is left out of Ayrinti.
    if (!ayrinti)
        cols.push_back(C::make(u"DURUM"_s, u"Durum"_s, 1, true).withIcons(StokDurumIkonlari()));

    // Hidden, offered to the user.
    auto offered = [&](const char *field, const char *caption, int tag = 1, CellKind kind = CellKind::Text) {
        cols.push_back(C::make(QString::fromLatin1(field),
                               caption ? QString::fromUtf8(caption) : QString::fromLatin1(field), tag, false, kind));
    };
    // SIPARISNO is offered only in Ayrinti; elsewhere it is added below as never shown, so each
    // grid gets it exactly once.
    if (ayrinti)
        offered("SIPARISNO", "Sipariş No", 0, CellKind::Number);
    offered("TARIH", "Tarih");
    if (!hareket) {
        offered("INDIRIMORANI1", "İn.Oranı%", 1, CellKind::Number);
        offered("INDIRIMORANI2", nullptr, 1, CellKind::Number);
        offered("INDIRIMORANI3", nullptr, 1, CellKind::Number);
        offered("INDIRIMORANI4", nullptr, 1, CellKind::Number);
    }
    for (const char *f : {"KUR"})
        offered(f, "Kur");
    offered("SAAT", "Saat");
    offered("ACIKLAMA", "Açıklama");
    for (const char *f : {"OEM1", "OEM2", "OEM3", "OEM4", "DIGERADI", "DPKOD"})
        offered(f, nullptr);
    offered("MARKA", "Marka");
    offered("MODEL", "Model");
    offered("ANAGRUP", "Ana Grup");
    offered("OZELKOD", "Özel Kod");
    offered("PKOD", nullptr);

    // Shown by the opener for some user types; hidden and not offered until then.
    auto never = [&](const char *field, const char *caption, CellKind kind = CellKind::Text) {
        cols.push_back(C::make(QString::fromLatin1(field),
                               caption ? QString::fromUtf8(caption) : QString::fromLatin1(field), 1, false, kind)
                           .hiddenFromChooser());
    };
    // ILKFIYAT, ELDEKI, ALINANSIPARIS and VERILENSIPARIS exist only outside Ayrinti.
    if (!ayrinti) {
        never("ILKFIYAT", "İlk Fiyat", CellKind::Money);
        never("ELDEKI", "Eldeki", CellKind::Quantity);
        never("ALINANSIPARIS", "Alınan Sipariş", CellKind::Quantity);
        never("VERILENSIPARIS", "Verilen Sipariş", CellKind::Quantity);
    }
    // Bookkeeping columns, never shown.
    never("SIRANO", nullptr);
    if (!ayrinti)
        never("SIPARISNO", "Sipariş No");
    never("INDIRIMTUTAR", "İndirim Tutar", CellKind::Money);
    for (const char *f : {"CARINO", "AKTAR", "STOKNO", "KURTL", "VERENIDNO", "TESLIMID", "KARGOID", "IDNO",
                          "VERENSIRANO", "STOK_STOKNO", "URETICIKODU", "TESLIM", "KARGO", "STOKHAR_NO"})
        never(f, nullptr);
    never("CARIKOD", "Cari Kod");
    never("CARIADI", "Cari Adı");
    return cols;
}

// The footer counts rows under VERILISTARIHI and sums MIKTAR and KALAN.
void siparisSatirOzetleri(DataGrid &grid)
{
    grid.addSummary(u"VERILISTARIHI"_s, SummaryKind::Count);
    grid.addSummary(u"MIKTAR"_s, SummaryKind::Sum);
    grid.addSummary(u"KALAN"_s, SummaryKind::Sum);
}

void kolonGoster(DataGrid &grid, const QString &key, bool goster)
{
    // Visibility and chooser offering are set together, so a column the opener shows also becomes
    // choosable, and hiding it removes it from both.
    grid.setColumnVisible(key, goster);
    grid.setColumnOffered(key, goster);
}

} // namespace kestro
