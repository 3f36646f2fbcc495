/*
 * Shows the account's previous orders in a GridSekmesi whose background load fetches them by the
 * account's CARINO. After each load the columns are fitted to their content. The context menu and
 * row activation open the order detail, place a reorder, show order balances or list all orders;
 * each runs inside GuvenliCalistir. A reorder emits sepetDegisti only when TekrarSiparisVer
 * reports success.
 */
#include "oncekisiparisler.h"

#include "bakiyesiparisler.h"
#include "datagrid.h"
#include "helpers.h"
#include "messages.h"
#include "servercall.h"
#include "siparisayrintisi.h"
#include "sonucbilgisi.h"
#include "tekrarsiparis.h"
#include "tumsiparisler.h"

#include <QMenu>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

std::vector<GridColumn> oncekiKolonlari()
{
    using C = GridColumn;
    // Columns marked hiddenFromChooser carry data the menu actions and the server fields need but
    // are not offered to the user.
    return {
        C::make(u"CARINO"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"IDNO"_s, u"Sipariş No"_s, 1, true, CellKind::Number),
        C::make(u"TARIH"_s, u"Tarih"_s, 1, true),
        C::make(u"KUR"_s, u"Kur"_s, 1, false).hiddenFromChooser(),
        C::make(u"KURTL"_s, u"Kur TL"_s, 1, false).hiddenFromChooser(),
        C::make(u"VERENIDNO"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"KARGO"_s, u"Kargo Türü"_s, 1, true),
        C::make(u"TESLIM"_s, u"Teslim"_s, 1, true),
        C::make(u"VEREN"_s, u"Veren"_s, 1, true),
        C::make(u"CARIKOD"_s, u"Cari Kod"_s, 1, false),
        C::make(u"CARIADI"_s, u"Cari Adı"_s, 1, false),
        C::make(u"VERGI"_s, u"Vergi Tutarı"_s, 1, true, CellKind::Money),
        C::make(u"NETTUTAR"_s, u"Net Tutar"_s, 1, true, CellKind::Money),
        C::make(u"TUTAR"_s, u"Tutar"_s, 1, true, CellKind::Money),
        C::make(u"DURUM"_s, u"Durum"_s, 1, true),
        C::make(u"KARGOADI"_s, u"Kargo Adı"_s, 1, true),
        C::make(u"VERENINNOTU"_s, u"Verenin Notu"_s, 1, true, CellKind::Memo),
        C::make(u"ALANNOTU"_s, u"Alanın Notu"_s, 1, true, CellKind::Memo),
    };
}

} // namespace

OncekiSiparislerSekmesi::OncekiSiparislerSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *busy,
                                                 QWidget *parent)
    : GridSekmesi(QString(), busy, parent), ONCEKILER(veri()), cxGridDBTableView2(tablo()), m_bagc(bagc),
      m_sbilgi(sbilgi)
{
    cxGridDBTableView2->setObjectName(QStringLiteral("cxGridDBTableView2"));
    cxGridDBTableView2->setColumns(oncekiKolonlari());
    cxGridDBTableView2->setLayoutName(QStringLiteral("OncekiSiparisler/siparisler"));
    cxGridDBTableView2->setHeaderHeight(40);
    cxGridDBTableView2->setRowHeight(40);
    // The footer shows the number of orders.
    cxGridDBTableView2->addSummary(u"IDNO"_s, SummaryKind::Count);

    poponceki = new QMenu(this);
    S1 = poponceki->addAction(QStringLiteral("Siparişi İncele"), this, [this] { GuvenliCalistir([this] { S1Click(); }); });
    TekrarSiparis1 = poponceki->addAction(QStringLiteral("Tekrar Sipariş Ver"), this,
                                          [this] { GuvenliCalistir([this] { TekrarSiparis1Click(); }); });
    poponceki->addSeparator();
    SipariBakiyeleriniz1 = poponceki->addAction(QStringLiteral("Sipariş Bakiyeleriniz"), this,
                                                [this] { GuvenliCalistir([this] { SipariBakiyeleriniz1Click(); }); });
    poponceki->addSeparator();
    T1 = poponceki->addAction(QStringLiteral("Tüm Siparişler"), this, [this] { GuvenliCalistir([this] { T1Click(); }); });
    cxGridDBTableView2->setPopupMenu(poponceki);
    // Activating a row does the same as "Siparişi İncele".
    connect(cxGridDBTableView2, &DataGrid::rowActivated, this, [this] { GuvenliCalistir([this] { S1Click(); }); });
}

GridSekmesi::Is OncekiSiparislerSekmesi::yukleHazirla()
{
    // OncekiSiparisleriAl, on a clone of the connection.
    return [&bagc = m_bagc, carino = m_sbilgi.CARINO()](DataSet &into) {
        return !KlonlaCagir(bagc, 0, [&](TServerMethods1Client &proxy) {
            DataSet result = proxy.OncekiSiparisler(carino);
            FloatAlanlariBicimle(result);
            into = std::move(result);
        });
    };
}

void OncekiSiparislerSekmesi::yuklemeBitti(bool)
{
    // Runs whether or not the load failed. The two note columns are set to a fixed width after
    // bestFit so the fit does not widen them.
    cxGridDBTableView2->bestFit();
    cxGridDBTableView2->setColumnWidth(QStringLiteral("VERENINNOTU"), 200);
    cxGridDBTableView2->setColumnWidth(QStringLiteral("ALANNOTU"), 200);
}

void OncekiSiparislerSekmesi::S1Click()
{
    // With no focused row there is no order to open, so the call does nothing.
    if (cxGridDBTableView2->focusedRow() < 0)
        return;
    const int idno = int(cxGridDBTableView2->focusedValue(QStringLiteral("IDNO")).toLongLong());
    // The dialog is shown modally only when Ac returned one.
    std::unique_ptr<Tayrinti_siparis> d = Tayrinti_siparis::Ac(window(), m_bagc, m_sbilgi, idno);
    if (d)
        ModalCalistir(*d);
}

void OncekiSiparislerSekmesi::TekrarSiparis1Click()
{
    if (cxGridDBTableView2->focusedRow() < 0)
        return;
    const int idno = int(cxGridDBTableView2->focusedValue(QStringLiteral("IDNO")).toLongLong());
    // sepetDegisti is emitted only when the reorder reports success, so the cart reloads only
    // then.
    if (TekrarSiparisVer(m_bagc, m_sbilgi, idno))
        emit sepetDegisti();
}

void OncekiSiparislerSekmesi::SipariBakiyeleriniz1Click()
{
    Tbakiyesiparisler::BakiyeSiparisleriGoster(window(), m_bagc, m_sbilgi);
}

void OncekiSiparislerSekmesi::T1Click() { SiparisHareketleriGoster(window(), m_bagc, m_sbilgi, 0); }

} // namespace kestro
