#include "ekstresekmesi.h"

#include "background.h"
#include "datagrid.h"
#include "ekstre.h"
#include "evrakayrinti.h"
#include "helpers.h"
#include "messages.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QMenu>
#include <QVBoxLayout>

namespace kestro {

namespace {

std::vector<GridColumn> ekstreKolonlari()
{
    using C = GridColumn;
    const Qt::Alignment sol = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    return {
        C::make("CARINO", {}, 1, false).hiddenFromChooser(),
        C::make("TARIH", "Tarih", 1, true).align(sol),
        C::make("TURADI", "Tür Adı", 2, true).align(sol),
        C::make("EVRAK", "Evrak No", 2, true).align(sol),
        C::make("BORC", "Borç", 2, true, CellKind::Money).align(sag),
        C::make("ALACAK", "Alacak", 2, true, CellKind::Money).align(sag),
        C::make("KUR", "Kur", 1, true).align(sol),
        C::make("BAKIYE", "Bakiye", 2, true, CellKind::Money).align(sag),
        C::make("D", "D", 1, true).align(Qt::AlignCenter),
        C::make("IDNO", {}, 1, false).hiddenFromChooser(),
        C::make("ACIKLAMA", "Açıklama", 4, true).align(sol),
    };
}

} // namespace

CariEkstreSekmesi::CariEkstreSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *busy, QWidget *parent)
    : QWidget(parent), m_bagc(bagc), m_sbilgi(sbilgi), m_busy(busy)
{
    setObjectName(QStringLiteral("sccariekstre"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    cxGridDBTableView4 = new DataGrid(this);
    cxGridDBTableView4->setObjectName(QStringLiteral("cxGridDBTableView4"));
    cxGridDBTableView4->setColumns(ekstreKolonlari());
    cxGridDBTableView4->setSortingEnabled(false);
    cxGridDBTableView4->setHeaderHeight(40);
    cxGridDBTableView4->setRowHeight(40);
    cxGridDBTableView4->addSummary(QStringLiteral("BORC"), SummaryKind::Sum);
    cxGridDBTableView4->addSummary(QStringLiteral("ALACAK"), SummaryKind::Sum);
    cxGridDBTableView4->setAccessibleName(QStringLiteral("Cari Ekstre"));
    root->addWidget(cxGridDBTableView4);

    popekstre = new QMenu(this);
    popekstre->setObjectName(QStringLiteral("popekstre"));
    QAction *incele = popekstre->addAction(QStringLiteral("Hareket İncele"));
    incele->setObjectName(QStringLiteral("H1"));
    connect(incele, &QAction::triggered, this, [this] { GuvenliCalistir([this] { H1Click(); }); });
    cxGridDBTableView4->setPopupMenu(popekstre);
    connect(cxGridDBTableView4, &DataGrid::rowActivated, this, [this] { GuvenliCalistir([this] { H1Click(); }); });

    m_loader = std::make_unique<TabLoader>(TabLoader::Steps{
        [this] {
            if (m_busy)
                m_busy->show();
            cxGridDBTableView4->setEnabled(false);
            cxGridDBTableView4->setDataSet(nullptr);
            cxGridDBTableView4->beginUpdate();
        },
        [this] { return CariEkstreAl(m_yuklenen); },
        [this](bool failed) {
            if (!failed)
                EKSTRE = std::move(m_yuklenen);
            // After a failed reload the last statement stays, its balances computed again.
            if (EKSTRE.isOpen()) {
                BakiyeHesapla(EKSTRE);
                FloatAlanlariBicimle(EKSTRE);
            }
            cxGridDBTableView4->setDataSet(&EKSTRE);
            cxGridDBTableView4->endUpdate();
            cxGridDBTableView4->setEnabled(true);
            if (m_busy)
                m_busy->hide();
        },
        true});
    connect(m_loader.get(), &TabLoader::finished, this, &CariEkstreSekmesi::yuklendi);
    cxGridDBTableView4->setDataSet(&EKSTRE);
}

CariEkstreSekmesi::~CariEkstreSekmesi() = default;

void CariEkstreSekmesi::sccariekstreShow() { m_loader->start(); }

bool CariEkstreSekmesi::yukleniyor() const { return m_loader->running(); }

bool CariEkstreSekmesi::CariEkstreAl(DataSet &into)
{
    return !KlonlaCagir(m_bagc, 0, [&](TServerMethods1Client &proxy) {
        into = proxy.CariEkstreVer(m_sbilgi.CARINO());
    });
}

void CariEkstreSekmesi::H1Click()
{
    const int row = cxGridDBTableView4->focusedRow();
    if (row < 0 || !cxGridDBTableView4->dataSet())
        return;
    const QString turAdi = cxGridDBTableView4->focusedValue(QStringLiteral("TURADI")).toString();
    const int idno = cxGridDBTableView4->focusedValue(QStringLiteral("IDNO")).toInt();
    HareketIncele(window(), m_bagc, m_sbilgi, turAdi, idno);
}

} // namespace kestro
