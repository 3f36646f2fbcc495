#include "duyurularsekmesi.h"

#include "datagrid.h"
#include "duyuruhedefi.h"
#include "resim.h"
#include "servercall.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kestro {

namespace {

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
    GridColumn resim = GridColumn::make(QStringLiteral("duyuru"), QString(), 0, true, CellKind::Custom).withWidth(605);
    resim.name = QStringLiteral("cxGridduyuruBandedDuyuruduyuru");
    resim.paint = [this](const GridCellPaint &c) {
        c.painter->fillRect(c.rect, c.background);
        if (c.row < 0 || size_t(c.row) >= m_resimler.size())
            return;
        const QImage &img = m_resimler[size_t(c.row)];
        if (img.isNull())
            return;
        const QSize s = img.size().scaled(c.rect.size(), Qt::KeepAspectRatio);
        const QRect r(c.rect.x() + (c.rect.width() - s.width()) / 2, c.rect.y() + (c.rect.height() - s.height()) / 2,
                      s.width(), s.height());
        c.painter->setRenderHint(QPainter::SmoothPixmapTransform);
        c.painter->drawImage(r, img);
    };
    resim.text = [](const DataSet &d, int row) { return d.asString(row, 1); };
    GridColumn baslik = GridColumn::make(QStringLiteral("baslik"), QString(), 1, false).hiddenFromChooser();
    baslik.name = QStringLiteral("cxGridduyuruBandedDuyurubaslik");
    GridColumn arama = GridColumn::make(QStringLiteral("arama"), QString(), 1, false).hiddenFromChooser();
    arama.name = QStringLiteral("cxGridduyuruBandedDuyuruarama");
    cxGridduyuru->setColumns({resim, baslik, arama});
    cxGridduyuru->setRowHeight(405);
    cxGridduyuru->setHeaderFilters(false);
    cxGridduyuru->setSortingEnabled(false);
    cxGridduyuru->setIncrementalSearch(false);
    cxGridduyuru->view()->horizontalHeader()->hide();
    cxGridduyuru->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    cxGridduyuru->view()->verticalScrollBar()->setSingleStep(30);
    cxGridduyuru->view()->setShowGrid(false);
    cxGridduyuru->setDataSet(&veri());

    connect(cxGridduyuru, &DataGrid::rowDoubleClicked, this, [this] { cxGridduyuruBandedDuyuruDblClick(); });
}

DuyurularSekmesi::~DuyurularSekmesi() = default;

GridSekmesi::Is DuyurularSekmesi::yukleHazirla()
{
    auto resimler = std::make_shared<Resimler>();
    m_yuklenenler = resimler;
    const ServerConnection *bagc = &m_bagc; // the window's connection outlives the tab
    return [bagc, resimler](DataSet &into) { return DuyurulariAl(*bagc, into, *resimler); };
}

void DuyurularSekmesi::yuklemeBitti(bool basarisiz)
{
    if (!basarisiz && m_yuklenenler)
        m_resimler = std::move(*m_yuklenenler);
    m_yuklenenler.reset();
}

bool DuyurularSekmesi::DuyurulariAl(const ServerConnection &bagc, DataSet &into, Resimler &resimler)
{
    TAcilisEkranListesi ekranlar;
    if (!KlonlaCagir(bagc, 0, [&](TServerMethods1Client &p) {
            const TAcilisEkranlariki *liste = p.AcilisEkranlarVer2();
            if (liste)
                ekranlar = liste->Ekranlar(); // copied before the proxy goes
        }))
        return true;
    into = bosDuyurular();
    resimler.clear();
    for (const TAcilisEkran &e : ekranlar) {
        const int row = into.appendRow();
        resimler.emplace_back();
        if (!e.Resim().isEmpty()) {
            const QByteArray bytes = HexiAkisaCevir(e.Resim());
            into.setValue(row, 0, bytes);
            // Decoded once here, on the worker: painting only draws.
            resimler.back() = ResimCozIcerikten(bytes);
        }
        into.setValue(row, 2, e.Arama());
        into.setValue(row, 1, e.Baslik());
    }
    return false;
}

void DuyurularSekmesi::cxGridduyuruBandedDuyuruDblClick()
{
    if (!tablo()->isEnabled())
        return;
    const int row = tablo()->focusedRow();
    if (row < 0)
        return;
    const QString arama = veri().asString(row, 2);
    if (DuyuruHedefiBul(arama) == DuyuruHedefi::Yok)
        return;
    emit atla(arama);
}

} // namespace kestro
