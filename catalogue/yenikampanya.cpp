/*
 * Sets up the new-stocks and campaign-stocks tabs. Each tab gets its column list, fetches its rows
 * from the server, and hides or offers columns by customer type. Its columns are laid out by
 * screen width. Both lists start from the same shared columns and differ only in their price and
 * flag tail. Activating a row hands the grid and its data to the add-to-cart flow. A load runs
 * either as the background job from yukleHazirla or directly through Getir; both go through
 * listeGetir.
 */
#include "yenikampanya.h"

#include "datagrid.h"
#include "helpers.h"
#include "messages.h"
#include "sepet.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QScreen>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

using C = GridColumn;

// The columns both lists share at their start.
std::vector<C> ortakKolonlar(bool resim)
{
    // STOK_STOKNO is kept in the model for lookups but is never listed in the column chooser.
    std::vector<C> cols = {
        C::make(u"OEM1"_s, u"Oem1"_s, 2, false), C::make(u"OEM2"_s, u"Oem2"_s, 2, false), C::make(u"OEM3"_s, u"Oem3"_s, 2, false),
        C::make(u"BARKOD"_s, u"Barkod"_s, 2, true), C::make(u"ADI"_s, u"Açıklama"_s, 3, true), C::make(u"OEM4"_s, u"Oem4"_s, 2, false),
        C::make(u"STOK_STOKNO"_s, {}, 1, false).hiddenFromChooser(),
    };
    // Only the campaign list asks for the picture column, so it sits right after STOK_STOKNO there
    // and is absent from the new-stocks list.
    if (resim)
        cols.push_back(C::make(u"RESIM"_s, u"Resim"_s, 1, true).withIcons(ResimIkonlari()));
    const std::vector<C> rest = {
        C::make(u"FINISHKOD"_s, u"Finish Kod"_s, 2, true), C::make(u"URETICIKODU"_s, u"Üretici Kod"_s, 2, false),
        C::make(u"BARKOD_BARKODNO"_s, {}, 1, false).hiddenFromChooser(), C::make(u"DIGERADI"_s, u"Diğer Adı"_s, 3, false),
        C::make(u"DPKOD"_s, {}, 2, false).hiddenFromChooser(), C::make(u"OEMNO"_s, u"Oem No"_s, 2, false),
        C::make(u"BIRIM"_s, u"Birim"_s, 1, true), C::make(u"MARKA"_s, u"Marka"_s, 2, true), C::make(u"MODEL"_s, u"Model"_s, 2, true),
        C::make(u"ANAGRUP"_s, u"Ana Grup"_s, 2, false), C::make(u"OZELKOD"_s, u"Özel Kod"_s, 2, false),
        C::make(u"KALAN"_s, u"Kalan"_s, 1, false, CellKind::Quantity).hiddenFromChooser(),
        C::make(u"PKOD"_s, {}, 1, false).hiddenFromChooser(), C::make(u"KDV"_s, u"KDV"_s, 1, false, CellKind::Number),
        C::make(u"ALINANSIPARIS"_s, u"Alınan Sipariş"_s, 1, false, CellKind::Quantity).hiddenFromChooser(),
        C::make(u"VERILENSIPARIS"_s, u"Verilen Sipariş"_s, 1, false, CellKind::Quantity).hiddenFromChooser(),
    };
    cols.insert(cols.end(), rest.begin(), rest.end());
    return cols;
}

// The new-stocks tail shows FIYAT as a second list price next to LISTEFIYAT1 and the separate
// KAMPFIYAT campaign price.
std::vector<C> yeniKolonlari()
{
    std::vector<C> cols = ortakKolonlar(false);
    const std::vector<C> tail = {
        C::make(u"FIYAT"_s, u"Liste Fiyatı2"_s, 2, false, CellKind::Money),
        C::make(u"K"_s, u"Kampanyalı"_s, 1, true).withIcons(EvetHayirIkonlari(true)),
        C::make(u"LISTEFIYAT1"_s, u"Liste Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"KAMPFIYAT"_s, u"Kampanyalı Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"INDIRIMYAZI"_s, u"Indirim Oran"_s, 2, true).align(Qt::AlignCenter),
        C::make(u"INDIRIM"_s, u"İndirim Oran"_s, 1, false).hiddenFromChooser(),
        C::make(u"NETFIYAT"_s, u"Net Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, 2, true, CellKind::Money),
    };
    cols.insert(cols.end(), tail.begin(), tail.end());
    return cols;
}

// In the campaign list the same FIYAT field is captioned as the campaign price, and ESKIFIYAT
// takes the list-price caption.
std::vector<C> kampanyaKolonlari()
{
    std::vector<C> cols = ortakKolonlar(true);
    const std::vector<C> tail = {
        C::make(u"ESKIFIYAT"_s, u"Liste Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"FIYAT"_s, u"Kampanyalı Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"Y"_s, u"Yeni"_s, 1, true).withIcons(EvetHayirIkonlari(true)),
        C::make(u"K"_s, u"Kampanyalı"_s, 1, true).withIcons(EvetHayirIkonlari(false)),
        C::make(u"INDIRIM"_s, u"İndirim Oran"_s, 1, false).hiddenFromChooser(),
        C::make(u"INDIRIMYAZI"_s, u"İndirim Oran"_s, 2, true).align(Qt::AlignCenter),
        C::make(u"NETFIYAT"_s, u"Net Fiyatı"_s, 2, true, CellKind::Money),
        C::make(u"KDVDAHIL"_s, u"KDV Dahil Fiyat"_s, 2, true, CellKind::Money),
        C::make(u"DURUM"_s, u"Durum"_s, 1, true).withIcons(StokDurumIkonlari()),
    };
    cols.insert(cols.end(), tail.begin(), tail.end());
    return cols;
}

// The work of a load; true on failure. An error of the call itself leaves the work.
bool listeGetir(Sepet &sepet, StokKaynagi kaynak, DataSet &into)
{
    // KlonlaCagir reports success as true, so the negation gives the tab's true-on-failure
    // convention. into is replaced only as the lambda's last step, after the float fields are
    // formatted, so a call that does not get that far leaves the old rows in place.
    return !KlonlaCagir(sepet.bagc, 0, [&](TServerMethods1Client &proxy) {
        // The new-stocks call needs only the account number; the campaign call also passes the
        // customer type.
        DataSet result = kaynak == StokKaynagi::YeniStoklar ? proxy.YenilerVer2(sepet.sbilgi.CARINO())
                                                            : proxy.KampanyaliVer2(sepet.sbilgi.CARINO(), sepet.sbilgi.MusteriTipi());
        FloatAlanlariBicimle(result);
        into = std::move(result);
    });
}

} // namespace

// The tab title follows kaynak. liste and grid are bound to the base tab's data set and table, so
// everything below works on those shared objects.
SecilmisStoklarSekmesi::SecilmisStoklarSekmesi(StokKaynagi kaynak, Sepet &sepet, SepeteEkleAkisi &ekle,
                                               QWidget *busy, QWidget *parent)
    : GridSekmesi(kaynak == StokKaynagi::YeniStoklar ? QStringLiteral("Yeni Stoklar") : QStringLiteral("Kampanyalı"),
                  busy, parent),
      liste(veri()), grid(tablo()), m_kaynak(kaynak), m_sepet(sepet), m_ekle(ekle)
{
    const bool yeni = kaynak == StokKaynagi::YeniStoklar;
    // Distinct object and layout names per kind keep the two tabs' saved column layouts apart.
    grid->setObjectName(yeni ? QStringLiteral("cxGridDBTableView5") : QStringLiteral("cxGridDBTableViewkampanyali"));
    grid->setColumns(yeni ? yeniKolonlari() : kampanyaKolonlari());
    grid->setLayoutName(yeni ? QStringLiteral("YeniStoklar/stoklar") : QStringLiteral("KampanyaliStoklar/stoklar"));
    // A 40-pixel header leaves room for more than one caption line, which the grid header wraps
    // long captions into.
    grid->setHeaderHeight(40);
    grid->setRowHeight(40);
    // A count under OEM1 puts the number of rows in the footer.
    grid->addSummary(u"OEM1"_s, SummaryKind::Count);
    // Double-click or a fresh Enter on a row hands this grid, its list and the source kind to the
    // add-to-cart flow, wrapped in GuvenliCalistir.
    connect(grid, &DataGrid::rowActivated, this,
            [this] { GuvenliCalistir([this] { m_ekle.listedenEkle(*grid, liste, m_kaynak); }); });
}

GridSekmesi::Is SecilmisStoklarSekmesi::yukleHazirla()
{
    // The job captures the Sepet by reference and kaynak by value, so it does not touch the tab
    // itself; the Sepet must outlive any running job.
    return [&sepet = m_sepet, kaynak = m_kaynak](DataSet &into) { return listeGetir(sepet, kaynak, into); };
}

void SecilmisStoklarSekmesi::kullaniciTipineGoreDuzenle(int musteriTipi)
{
    // Only customer types 1 and 2 see the quantity and order columns. For every other type these
    // columns are hidden and also left out of the chooser, so the user cannot turn them back on.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    for (const char *c : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
        grid->setColumnVisible(QLatin1String(c), temsilci);
        grid->setColumnOffered(QLatin1String(c), temsilci);
    }
    // Type 4 loses the campaign flag and campaign price only on the new-stocks list; the campaign
    // list keeps them.
    if (musteriTipi == 4 && m_kaynak == StokKaynagi::YeniStoklar)
        for (const char *c : {"K", "KAMPFIYAT"}) {
            grid->setColumnVisible(QLatin1String(c), false);
            grid->setColumnOffered(QLatin1String(c), false);
        }
}

// Does the same load as the background job, but the caller runs it directly.
bool SecilmisStoklarSekmesi::Getir(DataSet &into) { return listeGetir(m_sepet, m_kaynak, into); }

void SecilmisStoklarSekmesi::kolonDuzenle()
{
    const QScreen *s = screen();
    // A screen wider than 1152 pixels gets the weighted layout across the grid. A narrower screen,
    // or no screen yet, fits each column to its content.
    if (s && s->geometry().width() > 1152)
        grid->SutunGenislikAyarla();
    else
        grid->bestFit();
}

void SecilmisStoklarSekmesi::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The campaign grid waits for its load to end; the new-stocks grid does not.
    if (m_kaynak == StokKaynagi::YeniStoklar || grid->isEnabled())
        kolonDuzenle();
}

SecilmisStoklarSekmesi::~SecilmisStoklarSekmesi() = default;

} // namespace kestro
