/*
 * Shows one stock's movements for the current account in a modal grid dialog.
 * StokHareketleriGoster fetches the packet through KlonlaCagir. Ac then moves the packet into the
 * dialog's `har`, binds and fits the grid and sizes the window, and the caller runs the dialog
 * modally. The constructor is private, so Ac is the way to build one.
 */
#include "hareketstok.h"

#include "datagrid.h"
#include "messages.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestro {

namespace {

// Headers repeat the field names; MIKTAR is a quantity and prices and amounts are numbers, while
// BARKOD, INDIRIM1-8, MASRAF1-2, TOPLAMMASRAF, VADE, STOKCARIKOD and SATICI start hidden.
std::vector<GridColumn> hareketKolonlari()
{
    using C = GridColumn;
    std::vector<C> cols;
    // Headers are the field names.
    for (const char *f : {"TARIH", "TURU", "EVRAKSERI", "EVRAKSIRA"})
        cols.push_back(C::make(QLatin1String(f), QLatin1String(f), 1, true));
    cols.push_back(C::make(QStringLiteral("MIKTAR"), QStringLiteral("MIKTAR"), 1, true, CellKind::Quantity));
    for (const char *f : {"TLBIRIMFIYAT", "TLVERGI", "TLTUTAR", "TOPLAMINDIRIM", "NETBIRIMFIYAT", "NETTLTUTAR",
                          "KDVDAHILBIRIMFIYAT", "KDVDAHILTUTAR"})
        cols.push_back(C::make(QLatin1String(f), QLatin1String(f), 1, true, CellKind::Number));
    cols.push_back(C::make(QStringLiteral("BARKOD"), QStringLiteral("BARKOD"), 1, false));
    for (const char *f : {"INDIRIM1", "INDIRIM2", "INDIRIM3", "INDIRIM4", "INDIRIM5", "INDIRIM6", "INDIRIM7", "INDIRIM8",
                          "MASRAF1", "MASRAF2", "TOPLAMMASRAF"})
        cols.push_back(C::make(QLatin1String(f), QLatin1String(f), 1, false, CellKind::Number));
    for (const char *f : {"VADE", "STOKCARIKOD", "SATICI"})
        cols.push_back(C::make(QLatin1String(f), QLatin1String(f), 1, false));
    return cols;
}

} // namespace

Thareket_stok::Thareket_stok(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("hareket_stok"));
    setWindowTitle(QStringLiteral("Stok Hareketleri"));
    cxGrid1DBTableView1 = new DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setColumns(hareketKolonlari());
    cxGrid1DBTableView1->setLayoutName(QStringLiteral("StokHareketleri/hareketler"));
    cxGrid1DBTableView1->setRowSelect(true);
    cxGrid1DBTableView1->setAccessibleName(QStringLiteral("Stok Hareketleri"));
    // The footer counts movements under MIKTAR and averages the net and tax-inclusive prices and
    // amounts; no sums are kept.
    cxGrid1DBTableView1->addSummary(QStringLiteral("MIKTAR"), SummaryKind::Count);
    for (const char *f : {"NETBIRIMFIYAT", "NETTLTUTAR", "KDVDAHILBIRIMFIYAT", "KDVDAHILTUTAR"})
        cxGrid1DBTableView1->addSummary(QLatin1String(f), SummaryKind::Average);
    auto *kapat = new QPushButton(QStringLiteral("Kapat"), this);
    kapat->setObjectName(QStringLiteral("Button1"));
    connect(kapat, &QPushButton::clicked, this, &QDialog::accept);
    auto *alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(kapat);
    auto *root = new QVBoxLayout(this);
    root->addWidget(cxGrid1DBTableView1, 1);
    root->addLayout(alt);
    // A default size, before Ac fits the columns and sets the width from the screen.
    resize(1200, 500);
}

std::unique_ptr<Thareket_stok> Thareket_stok::Ac(QWidget *owner, DataSet paket)
{
    std::unique_ptr<Thareket_stok> d(new Thareket_stok(owner));
    d->har = std::move(paket);
    // Bound only after the move, so the grid points at the packet the dialog owns, not at the
    // argument.
    d->cxGrid1DBTableView1->setDataSet(&d->har);
    // After fitting, the width becomes min(1560, available width - 40) at height 520; a 1366-wide
    // screen gives 1326 and a 1920-wide one gives 1560.
    d->cxGrid1DBTableView1->bestFit();
    // Wide enough for the shown columns on a common screen, within the screen.
    if (const QScreen *s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        d->resize(std::min(1560, s->availableGeometry().width() - 40), 520);
    return d;
}

void StokHareketleriGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, int stokno)
{
    // A non-positive number means no stock row is focused; no server call is made.
    if (stokno <= 0)
        return;
    DataSet paket;
    // A failed call returns before any dialog is built.
    if (!KlonlaCagir(bagc, 0, [&](TServerMethods1Client &proxy) { paket = proxy.StokHareketVer(sbilgi.CARINO(), stokno); }))
        return;
    // The unique_ptr owns the dialog, so it is deleted when this function returns after the modal
    // run.
    std::unique_ptr<Thareket_stok> d = Thareket_stok::Ac(owner, std::move(paket));
    ModalCalistir(*d);
}

} // namespace kestro
