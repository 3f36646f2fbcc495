/*
 * Builds the "Cari Ekstre" tab on top of GridSekmesi. yukleHazirla hands out a worker that
 * captures only the connection and the account number and fills a DataSet through CariEkstreAl.
 * yuklemeBitti then recomputes the running balance on whatever statement is open, formats it and
 * queues yuklendi. The context menu entry and row activation both reach H1Click, which opens the
 * detail dialog of the focused movement through HareketIncele.
 */
#include "ekstresekmesi.h"

#include "datagrid.h"
#include "ekstre.h"
#include "evrakayrinti.h"
#include "helpers.h"
#include "messages.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// CARINO and IDNO are hidden columns kept out of the chooser; H1Click reads IDNO from the focused
// row.
std::vector<GridColumn> ekstreKolonlari()
{
    using C = GridColumn;
    const Qt::Alignment sol = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    return {
        C::make(u"CARINO"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"TARIH"_s, u"Tarih"_s, 2, true).align(sol),
        C::make(u"TURADI"_s, u"Tür Adı"_s, 3, true).align(sol),
        C::make(u"EVRAK"_s, u"Evrak No"_s, 2, true).align(sol),
        C::make(u"BORC"_s, u"Borç"_s, 2, true, CellKind::Money).align(sag),
        C::make(u"ALACAK"_s, u"Alacak"_s, 2, true, CellKind::Money).align(sag),
        C::make(u"KUR"_s, u"Kur"_s, 1, true).align(sol),
        C::make(u"BAKIYE"_s, u"Bakiye"_s, 2, true, CellKind::Money).align(sag),
        C::make(u"D"_s, u"D"_s, 1, true).align(Qt::AlignCenter),
        C::make(u"IDNO"_s, {}, 1, false).hiddenFromChooser(),
        C::make(u"ACIKLAMA"_s, u"Açıklama"_s, 5, true).align(sol),
    };
}

} // namespace

bool CariEkstreAl(const ServerConnection &bagc, int carino, DataSet &into)
{
    // KlonlaCagir reports success as true, so the negation gives the true-on-failure answer;
    // `into` is assigned only if the proxy call returns.
    return !KlonlaCagir(bagc, 0, [&](TServerMethods1Client &proxy) { into = proxy.CariEkstreVer(carino); });
}

CariEkstreSekmesi::CariEkstreSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *busy, QWidget *parent)
    : GridSekmesi(QStringLiteral("Cari Ekstre"), busy, parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
    setObjectName(QStringLiteral("sccariekstre"));
    DataGrid *g = tablo();
    g->setObjectName(QStringLiteral("cxGridDBTableView4"));
    g->setColumns(ekstreKolonlari());
    g->setLayoutName(QStringLiteral("CariEkstre/hareketler"));
    // Sorting stays off because BAKIYE accumulates in the server's row order; a re-sorted grid
    // would show balances that no longer follow down the rows.
    g->setSortingEnabled(false);
    g->setHeaderHeight(40);
    g->setRowHeight(40);
    // Only BORC and ALACAK get footer sums; a sum of BAKIYE would add running totals together.
    g->addSummary(QStringLiteral("BORC"), SummaryKind::Sum);
    g->addSummary(QStringLiteral("ALACAK"), SummaryKind::Sum);
    g->setAccessibleName(QStringLiteral("Cari Ekstre"));

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    QAction *incele = popekstre->addAction(QStringLiteral("Hareket İncele"));
    incele->setObjectName(QStringLiteral("H1"));
    connect(incele, &QAction::triggered, this, [this] { GuvenliCalistir([this] { H1Click(); }); });
    g->setPopupMenu(popekstre);
    connect(g, &DataGrid::rowActivated, this, [this] { GuvenliCalistir([this] { H1Click(); }); });
}

GridSekmesi::Is CariEkstreSekmesi::yukleHazirla()
{
    // The worker gets the connection (which outlives the tab) and the account number, nothing of the tab.
    const ServerConnection &bagc = m_bagc;
    // The account number is read here, before the worker starts, so the worker never touches
    // m_sbilgi.
    const int carino = m_sbilgi.CARINO();
    return [&bagc, carino](DataSet &into) { return CariEkstreAl(bagc, carino, into); };
}

// Runs at the end of every load, failed or not; yuklendi is queued with this tab as the context
// object, so the queued emit is dropped if the tab is destroyed before the event loop runs it.
void CariEkstreSekmesi::yuklemeBitti(bool basarisiz)
{
    // After a failed reload the last statement stays, its balances computed again.
    if (veri().isOpen()) {
        BakiyeHesapla(veri());
        FloatAlanlariBicimle(veri());
    }
    // The caption stays "Cari Ekstre": the statement's tab shows no count.
    emit captionChanged(QStringLiteral("Cari Ekstre"));
    // Once the grid is attached again (the base does that after this step).
    QTimer::singleShot(0, this, [this, basarisiz] { emit yuklendi(basarisiz); });
}

void CariEkstreSekmesi::resizeEvent(QResizeEvent *e)
{
    GridSekmesi::resizeEvent(e);
    tablo()->SutunGenislikAyarla();
}

void CariEkstreSekmesi::H1Click()
{
    const DataGrid *g = tablo();
    if (g->focusedRow() < 0 || !g->dataSet())
        return;
    const QString turAdi = g->focusedValue(QStringLiteral("TURADI")).toString();
    const int idno = g->focusedValue(QStringLiteral("IDNO")).toInt();
    // HareketIncele decides from TURADI which dialog, if any, opens; kinds other than invoices and
    // collections open nothing.
    HareketIncele(window(), m_bagc, m_sbilgi, turAdi, idno);
}

} // namespace kestro
