/*
 * Fills the announcements tab. A background job fetches the opening screens through a cloned
 * connection and rebuilds the tab's data set, which the grid shows as tall, headerless picture
 * rows. A double click on a row whose marker is not blank emits atla with that marker.
 */
#include "duyurularsekmesi.h"

#include "datagrid.h"
#include "duyuruhedefi.h"
#include "servercall.h"

#include <QVBoxLayout>

namespace kestro {

namespace {

// The field order is relied on below by index: 0 is the picture, 1 the title, 2 the marker.
DataSet bosDuyurular()
{
    DataSet d;
    d.addField(QStringLiteral("duyuru"), FieldType::Blob);
    d.addField(QStringLiteral("baslik"), FieldType::String);
    d.addField(QStringLiteral("arama"), FieldType::String);
    d.setOpen(true);
    return d;
}

} // namespace

DuyurularSekmesi::DuyurularSekmesi(const ServerConnection &bagc, QWidget *busy, QWidget *parent)
    : GridSekmesi(QStringLiteral("Duyurular"), busy, parent), m_bagc(bagc)
{
    setObjectName(QStringLiteral("sTabSheetduyuruIcerik"));
    veri() = bosDuyurular();

    DataGrid *cxGridduyuru = tablo();
    cxGridduyuru->setObjectName(QStringLiteral("cxGridduyuru"));
    cxGridduyuru->setAccessibleName(QStringLiteral("Duyurular"));
    GridColumn resim = GridColumn::make(QStringLiteral("duyuru"), QString(), 0, true, CellKind::Picture).withWidth(605);
    resim.name = QStringLiteral("cxGridduyuruBandedDuyuruduyuru");
    // The picture cell's text is the title from field 1.
    resim.text = [](const DataSet &d, int row) { return d.asString(row, 1); };
    GridColumn baslik = GridColumn::make(QStringLiteral("baslik"), QString(), 1, false).hiddenFromChooser();
    baslik.name = QStringLiteral("cxGridduyuruBandedDuyurubaslik");
    GridColumn arama = GridColumn::make(QStringLiteral("arama"), QString(), 1, false).hiddenFromChooser();
    arama.name = QStringLiteral("cxGridduyuruBandedDuyuruarama");
    cxGridduyuru->setColumns({resim, baslik, arama});
    cxGridduyuru->setLayoutName(QStringLiteral("Duyurular/duyurular"));
    cxGridduyuru->setRowHeight(405);
    cxGridduyuru->setHeaderFilters(false);
    cxGridduyuru->setSortingEnabled(false);
    cxGridduyuru->setIncrementalSearch(false);
    cxGridduyuru->setHeaderVisible(false);
    cxGridduyuru->view()->setShowGrid(false);
    cxGridduyuru->setDataSet(&veri());

    connect(cxGridduyuru, &DataGrid::rowDoubleClicked, this, [this] { cxGridduyuruBandedDuyuruDblClick(); });
}

DuyurularSekmesi::~DuyurularSekmesi() = default;

GridSekmesi::Is DuyurularSekmesi::yukleHazirla()
{
    const ServerConnection *bagc = &m_bagc; // the window's connection outlives the tab
    // Only the connection's address is captured, not the tab, so the job never touches the tab
    // itself.
    return [bagc](DataSet &into) { return DuyurulariAl(*bagc, into); };
}

bool DuyurularSekmesi::DuyurulariAl(const ServerConnection &bagc, DataSet &into)
{
    TAcilisEkranListesi ekranlar;
    // Returns true when the call did not complete, leaving into as it was, and false after into
    // has been rebuilt.
    if (!KlonlaCagir(bagc, 0, [&](TServerMethods1Client &p) {
            const TAcilisEkranlariki *liste = p.AcilisEkranlarVer2();
            if (liste)
                ekranlar = liste->Ekranlar(); // copied before the proxy goes
        }))
        return true;
    // A null list leaves ekranlar empty, so the grid is cleared rather than kept.
    into = bosDuyurular();
    for (const TAcilisEkran &e : ekranlar) {
        const int row = into.appendRow();
        // An announcement without picture text leaves the picture cell unset; a non-hexadecimal
        // character makes HexiAkisaCevir throw.
        if (!e.Resim().isEmpty())
            into.setValue(row, 0, HexiAkisaCevir(e.Resim()));
        into.setValue(row, 2, e.Arama());
        into.setValue(row, 1, e.Baslik());
    }
    return false;
}

void DuyurularSekmesi::cxGridduyuruBandedDuyuruDblClick()
{
    // Does nothing while the grid is disabled, or when no row has the focus.
    if (!tablo()->isEnabled())
        return;
    const int row = tablo()->focusedRow();
    if (row < 0)
        return;
    const QString arama = veri().asString(row, 2);
    if (DuyuruHedefiBul(arama) == DuyuruHedefi::Yok)
        return;
    // The marker is sent as stored, untrimmed.
    emit atla(arama);
}

} // namespace kestro
