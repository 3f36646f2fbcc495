#include "satirkolonlari.h"

#include "datagrid.h"
#include "gridicons.h"

namespace kestro {

std::vector<GridColumn> siparisSatirKolonlari(SatirGridi g)
{
    using C = GridColumn;
    const bool ayrinti = g == SatirGridi::Ayrinti;
    const bool hareket = g == SatirGridi::Hareketler;
    std::vector<C> cols = {
        C::make("VERILISTARIHI", "Sipariş Tarihi", 1, true),
        C::make("BARKOD", "Barkod", 2, true),
        C::make("FINISHKOD", "FinishKod", 2, true),
        C::make("OEMNO", "OEMNo", 2, true),
        C::make("STOKADI", "Stok Açıklama", 3, true),
        C::make("MIKTAR", "Miktar", 1, true, CellKind::Number),
        C::make("BIRIMFIYAT", "Birim Fiyat", 1, true, CellKind::Money),
        C::make("TUTAR", "Tutar", 1, true, CellKind::Money),
    };
    if (hareket)
        cols.push_back(C::make("INDIRIMORANI1", "İn.Oranı%", 1, true, CellKind::Number));
    else
        cols.push_back(C::make("INDIRIMYAZI", "İn.Oranı%", 2, true).align(Qt::AlignCenter));
    const std::vector<C> rest = {
        C::make("NETBIRIMFIYAT", "Net Fiyat", 1, true, CellKind::Money),
        C::make("KDV", "KDV", 1, true, CellKind::Number),
        C::make("VERGITUTARI", "Vergi Tutarı", 1, true, CellKind::Money),
        C::make("NETTUTAR", "Net Tutar", 1, true, CellKind::Money),
        C::make("VEREN", "Veren", 1, true),
        C::make("TESLIMEDILEN", "Teslim Edilen", 1, true, CellKind::Number),
        C::make("KALAN", "Kalan Bakiye", 1, true, CellKind::Number),
    };
    cols.insert(cols.end(), rest.begin(), rest.end());
    if (!ayrinti)
        cols.push_back(C::make("DURUM", "Durum", 1, true).withIcons(StokDurumIkonlari()));

    // Hidden, offered to the user.
    auto offered = [&](const char *field, const char *caption, int tag = 1, CellKind kind = CellKind::Text) {
        cols.push_back(C::make(QString::fromLatin1(field),
                               caption ? QString::fromUtf8(caption) : QString::fromLatin1(field), tag, false, kind));
    };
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
    if (!ayrinti) {
        never("ILKFIYAT", "İlk Fiyat", CellKind::Money);
        never("ELDEKI", "Eldeki", CellKind::Number);
        never("ALINANSIPARIS", "Alınan Sipariş", CellKind::Number);
        never("VERILENSIPARIS", "Verilen Sipariş", CellKind::Number);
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

void siparisSatirOzetleri(DataGrid &grid)
{
    grid.addSummary("VERILISTARIHI", SummaryKind::Count);
    grid.addSummary("MIKTAR", SummaryKind::Sum);
    grid.addSummary("KALAN", SummaryKind::Sum);
}

void kolonGoster(DataGrid &grid, const QString &key, bool goster)
{
    grid.setColumnVisible(key, goster);
    grid.setColumnOffered(key, goster);
}

} // namespace kestro
