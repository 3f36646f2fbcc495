/*
 * Shows stock search results in a grid tab and lets the user add the focused stock to the cart.
 * stokKolonlari defines the columns, including a drawn "Fiyat Bilgisi" column that replaces the
 * four price columns when the window is narrow. A search runs through the tab's load: aramaBaslat
 * calls yukle, yukleHazirla disables the search box and returns the work, which queries the server
 * through stokAra, and yuklemeBitti enables the box again. The box's enabled state therefore marks
 * that no search is running, and resizes and layout changes re-run StokKolonDuzenle only in that
 * state. Row activation or the menu's add action hands the focused row to
 * SepeteEkleAkisi::listedenEkle.
 */
#include "stoklistesi.h"

#include "aramametni.h"
#include "datagrid.h"
#include "helpers.h"
#include "messages.h"
#include "numberformat.h"
#include "sepet.h"
#include "servercall.h"
#include "sepeteekle.h"
#include "sonucbilgisi.h"

#include <QMenu>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// Key of the drawn price column; it has no data field, so it is named, shown and sized through
// this key.
const QString fiyatBilgisi = QStringLiteral("FiyatBilgisi");

std::vector<GridColumn> stokKolonlari()
{
    using C = GridColumn;
    // Two columns carry the caption Liste Fiyatı, one over LISTEFIYAT1 and one over FIYAT.
    std::vector<C> cols = {
        C::make(u"DURUM"_s, u"Durum"_s, 1, true).withIcons(StokDurumIkonlari()),
        C::make(u"OEM1"_s, u"Oem1"_s, 2, false).wrap(),
        C::make(u"OEM2"_s, u"Oem2"_s, 2, false).wrap(),
        C::make(u"OEM3"_s, u"Oem3"_s, 2, false).wrap(),
        C::make(u"BARKOD"_s, u"Barkod"_s, 2, true),
        C::make(u"ADI"_s, u"Açıklama"_s, 3, true),
        C::make(u"OEM4"_s, u"Oem4"_s, 2, false),
        C::make(u"STOK_STOKNO"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"FINISHKOD"_s, u"Finish Kod"_s, 2, false),
        C::make(u"URETICIKODU"_s, u"Üretici Kod"_s, 2, false),
        C::make(u"RESIM"_s, u"Resim"_s, 1, true).withIcons(ResimIkonlari()),
        C::make(u"BARKOD_BARKODNO"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"DIGERADI"_s, u"Diğer Adı"_s, 3, false),
        C::make(u"DPKOD"_s, {}, 2, false).hiddenFromChooser(),
        C::make(u"OEMNO"_s, u"Oem No"_s, 2, false),
        C::make(u"BIRIM"_s, u"Birim"_s, 1, false),
        C::make(u"MARKA"_s, u"Marka"_s, 2, true),
        C::make(u"MODEL"_s, u"Model"_s, 2, true),
        C::make(u"ANAGRUP"_s, u"Ana Grup"_s, 2, false),
        C::make(u"OZELKOD"_s, u"Özel Kod"_s, 2, true),
        C::make(u"KALAN"_s, u"Kalan"_s, 1, false, CellKind::Quantity).hiddenFromChooser(),
        C::make(u"PKOD"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"KDV"_s, u"KDV"_s, 1, false, CellKind::Number),
        C::make(u"ALINANSIPARIS"_s, u"Alınan Sipariş"_s, 1, false, CellKind::Quantity).hiddenFromChooser(),
        C::make(u"VERILENSIPARIS"_s, u"Verilen Sipariş"_s, 1, false, CellKind::Quantity).hiddenFromChooser(),
        C::make(u"LISTEFIYAT1"_s, u"Liste Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"KAMPFIYAT"_s, u"Kampanyalı Fiyat"_s, 2, false, CellKind::Money),
        C::make(u"FIYAT"_s, u"Liste Fiyatı"_s, 2, false, CellKind::Money),
        C::make(u"Y"_s, u"Yeni"_s, 1, true).withIcons(EvetHayirIkonlari(true)),
        C::make(u"K"_s, u"Kampanyalı"_s, 1, true).withIcons(EvetHayirIkonlari(false)),
        C::make(u"INDIRIMYAZI"_s, u"İndirim Oran"_s, 2, true).align(Qt::AlignCenter),
        C::make(u"NETFIYAT"_s, u"Net Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, 3, true, CellKind::Money),
    };
    // The custom column has an empty field name, so it takes its key from fiyatBilgisi and builds
    // its text from the row's price fields.
    C info = C::make({}, u"Fiyat Bilgisi"_s, 2, false, CellKind::Custom);
    info.name = fiyatBilgisi;
    info.text = [](const DataSet &d, int row) {
        // Looks each field up by name on every call, so the text follows the row's current values.
        auto v = [&](const char *f) { return d.asDouble(row, d.fieldIndex(QLatin1String(f))); };
        return FiyatBilgisiMetni(v("LISTEFIYAT1"), v("KAMPFIYAT"), v("NETFIYAT"), v("KDVDAHIL"));
    };
    // Captures its own copy of the text function, so the painter does not depend on info once info
    // is copied into the list.
    info.paint = [text = info.text](const GridCellPaint &p) {
        p.painter->fillRect(p.rect, p.background);
        p.painter->setPen(p.foreground);
        // Leaves 10 pixels at each side, so a 150-pixel column has 130 pixels for text.
        const QRect r = p.rect.adjusted(10, 0, -10, 0);
        // Trimming drops the trailing line break that FiyatBilgisiMetni adds.
        const QString t = text(*p.data, p.row).trimmed();
        // The narrow column is 150 pixels: the font shrinks until the widest line fits.
        QFont f = p.painter->font();
        f.setBold(false);
        // Tries at most four sizes and draws with the last one set. For example, a 12-point font
        // is tried at 12, 10.8, 9.72 and 8.748 points; a pixel-sized font steps down one pixel at
        // a time but never below 8.
        for (int i = 0; i < 4; ++i) {
            p.painter->setFont(f);
            if (p.painter->boundingRect(r, Qt::AlignRight | Qt::AlignVCenter, t).width() <= r.width())
                break;
            if (f.pixelSize() > 0)
                f.setPixelSize(std::max(8, f.pixelSize() - 1));
            else
                f.setPointSizeF(f.pointSizeF() * 0.9);
        }
        p.painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, t);
    };
    cols.push_back(info);
    return cols;
}

// The work of a search; true on failure.
bool stokAra(Sepet &sepet, const QString &text, DataSet &into)
{
    // Starts as failed, so a call that throws or returns without a usable result reports failure.
    bool failed = true;
    try {
        KlonlaCagir(sepet.bagc, 0, [&](TServerMethods1Client &proxy) {
            DataSet result = proxy.StokAraGetirVosk(text, sepet.sbilgi.kopyasi());
            if (!result.hasField(QStringLiteral("IND1")))
                return; // a result without the discount rates is no stock list
            FloatAlanlariBicimle(result);
            // The target is replaced only on success; a failed search leaves it as it was.
            into = std::move(result);
            failed = false;
        });
    } catch (...) {
        failed = true;
    }
    return failed;
}

} // namespace

QString FiyatBilgisiMetni(double listeFiyati, double kampanyaliFiyat, double netFiyat, double kdvliFiyat)
{
    const QString f = QString::fromLatin1(ParaBicimi);
    const QString crlf = QStringLiteral("\r\n");
    QString t = QStringLiteral("Liste Fiyatı: ") + FormatFloat(f, listeFiyati) + crlf;
    // The campaign line appears only for a campaign price above 0, so an item without one gets
    // three lines.
    if (kampanyaliFiyat > 0)
        t += QStringLiteral("Kampanyalı Fiyat: ") + FormatFloat(f, kampanyaliFiyat) + crlf;
    t += QStringLiteral("NetFiyat: ") + FormatFloat(f, netFiyat) + crlf;
    t += QStringLiteral("KDV li Fiyat: ") + FormatFloat(f, kdvliFiyat) + crlf;
    // Every line, the last one included, ends with "\r\n".
    return t;
}

StokListesiSekmesi::StokListesiSekmesi(Sepet &sepet, SepeteEkleAkisi &ekle, AramaKutusu *araedit, QWidget *busy,
                                       QWidget *parent)
    : GridSekmesi(QStringLiteral("Stok Listesi"), busy, parent), stok(veri()), cxGrid1DBTableView1(tablo()),
      m_sepet(sepet), m_ekle(ekle), m_araedit(araedit)
{
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setColumns(stokKolonlari());
    cxGrid1DBTableView1->setLayoutName(QStringLiteral("StokListesi/stoklar"));
    // The narrow layout's fixed widths come back after the user changes a column.
    connect(cxGrid1DBTableView1, &DataGrid::userLayoutChanged, this, [this] {
        if (m_araedit && m_araedit->isEnabled())
            StokKolonDuzenle(window()->width());
    });
    cxGrid1DBTableView1->setHeaderHeight(40);
    cxGrid1DBTableView1->setRowHeight(60);
    cxGrid1DBTableView1->addSummary(u"OEM1"_s, SummaryKind::Count);

    popstok = new QMenu(this);
    // Wrapped in GuvenliCalistir; the menu item and row activation both use this same action,
    // always with the StokListesi source.
    auto sepeteEkle = [this] {
        GuvenliCalistir([this] { m_ekle.listedenEkle(*cxGrid1DBTableView1, stok, StokKaynagi::StokListesi); });
    };
    popstok->addAction(QStringLiteral("Sepete Ekle"), this, sepeteEkle);
    popstok->addSeparator();
    // No handler is attached to this item here.
    popstok->addAction(QStringLiteral("Sipariş Bakiyeleriniz"));
    popstok->addSeparator();
    siparisleriGoster = popstok->addAction(QStringLiteral("Siparişleri Göster"));
    popstok->addSeparator();
    stokHareketleri = popstok->addAction(QStringLiteral("Stok Hareketleri"));
    // Disabled until the window connects them to their dialogs.
    siparisleriGoster->setEnabled(false);
    stokHareketleri->setEnabled(false);
    cxGrid1DBTableView1->setPopupMenu(popstok);
    connect(cxGrid1DBTableView1, &DataGrid::rowActivated, this, sepeteEkle);

    // Without a search box, no key press starts a search.
    if (m_araedit)
        connect(m_araedit, &AramaKutusu::enterBasildi, this, [this] { aramaBaslat(); });

}

GridSekmesi::Is StokListesiSekmesi::yukleHazirla()
{
    emit sekmeyiOneGetir();
    // Stays disabled until yuklemeBitti, which blocks new searches and column re-layout while the
    // load runs.
    m_araedit->setEnabled(false);
    cxGrid1DBTableView1->clearFilters();
    // The search text is copied now, so typing during the load does not change the query; the cart
    // is held by reference and must outlive the work.
    return [&sepet = m_sepet, text = m_araedit->text()](DataSet &into) { return stokAra(sepet, text, into); };
}

void StokListesiSekmesi::yuklemeBitti(bool basarisiz)
{
    // A failed search empties the earlier rows, so no old results remain under the new query.
    if (basarisiz && stok.isOpen())
        stok.emptyRows();
    m_araedit->setEnabled(true);
    m_araedit->selectAll();
    m_araedit->setFocus();
    // Only a failure resets the caption here.
    if (basarisiz)
        emit captionChanged(QStringLiteral("Stok Listesi"));
}

int StokListesiSekmesi::odakStokNo() const
{
    // 0 means there is no focused row.
    if (cxGrid1DBTableView1->focusedRow() < 0)
        return 0;
    return int(cxGrid1DBTableView1->focusedValue(QStringLiteral("STOK_STOKNO")).toLongLong());
}

void StokListesiSekmesi::kullaniciTipineGoreDuzenle(int musteriTipi)
{
    // Types 1 and 2 see, and may choose, the remaining quantity and the two order columns; every
    // other type loses them.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    for (const char *c : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        cxGrid1DBTableView1->setColumnVisible(QLatin1String(c), temsilci);
        cxGrid1DBTableView1->setColumnOffered(QLatin1String(c), temsilci);
    }
    // Type 4 loses the campaign flag and campaign price columns, and m_kampanyasiz keeps
    // StokKolonDuzenle from showing that price again.
    m_kampanyasiz = musteriTipi == 4;
    if (m_kampanyasiz)
        for (const char *c : {"K", "KAMPFIYAT"}) {
            cxGrid1DBTableView1->setColumnVisible(QLatin1String(c), false);
            cxGrid1DBTableView1->setColumnOffered(QLatin1String(c), false);
        }
}

void StokListesiSekmesi::SpeedButton2Click()
{
    if (m_araedit->isEnabled())
        aramaBaslat();
}

void StokListesiSekmesi::aramaBaslat()
{
    // A second Enter or click during a load starts nothing.
    if (!m_araedit->isEnabled() || yukleniyor())
        return;
    yukle();
}

// Runs the same work as a load, called directly.
bool StokListesiSekmesi::StokListesiGetir(const QString &text, DataSet &into) { return stokAra(m_sepet, text, into); }

void StokListesiSekmesi::SpeedButton1Click()
{
    // Does nothing while a search runs.
    if (!m_araedit->isEnabled())
        return;
    if (stok.isOpen()) {
        stok.emptyRows();
        emit captionChanged(QStringLiteral("Stok Listesi"));
    }
    emit sekmeyiOneGetir();
    cxGrid1DBTableView1->clearFilters();
    m_araedit->clear();
    m_araedit->selectAll();
    m_araedit->setFocus();
}

void StokListesiSekmesi::cariDegisti()
{
    stok.emptyRows();
    emit captionChanged(QStringLiteral("0=Stok Listesi"));
}

void StokListesiSekmesi::StokKolonDuzenle(int windowWidth)
{
    DataGrid *g = cxGrid1DBTableView1;
    g->beginUpdate();
    // The layout is wide from a window width of 1153 pixels, so a width of 1152 gives the narrow
    // layout with the drawn price column.
    m_wide = windowWidth >= 1153;
    for (const char *c : {"KDVDAHIL", "NETFIYAT", "LISTEFIYAT1"})
        g->setColumnVisible(QLatin1String(c), m_wide);
    // A user without campaigns never gets the campaign price back from a resize.
    g->setColumnVisible(QStringLiteral("KAMPFIYAT"), m_wide && !m_kampanyasiz);
    // The drawn price column is shown only in the narrow layout, where the separate price columns
    // are hidden.
    g->setColumnVisible(fiyatBilgisi, !m_wide);
    g->setRowHeight(m_wide ? 60 : 100);
    // Widths are first fitted to the grid, and the narrow layout then overrides some of them.
    g->SutunGenislikAyarla(g->width());
    if (!m_wide) {
        for (const char *c : {"OEM1", "OEM2", "OEM3"})
            g->setColumnWidth(QLatin1String(c), 80);
        g->setColumnWidth(fiyatBilgisi, 150);
        g->setRowHeight(100);
        // The fixed 150 pixels come off the description, so the prices stay in view.
        int total = 0;
        for (const QString &key : g->visibleColumns())
            total += g->columnWidth(key);
        // Allows 30 pixels of slack. For example, a 900-pixel grid with columns totalling 950
        // gives 950 − 870 = 80, so ADI loses 80 pixels but stays at least 80 wide.
        const int overflow = total - (g->width() - 30);
        if (overflow > 0)
            g->setColumnWidth(QStringLiteral("ADI"), std::max(80, g->columnWidth(QStringLiteral("ADI")) - overflow));
    }
    // Paired with beginUpdate above, so the grid applies all the changes together.
    g->endUpdate();
}

void StokListesiSekmesi::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Columns follow the window width only while no search runs.
    if (m_araedit && m_araedit->isEnabled())
        StokKolonDuzenle(window()->width());
}

StokListesiSekmesi::~StokListesiSekmesi() = default;

} // namespace kestro
