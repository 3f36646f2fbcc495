/*
 * Builds a tab holding one DataGrid and drives its loads through a TabLoader given three steps:
 * preparation on the UI thread, the work on a worker, and a continuation on the UI thread. Between
 * the first and last steps the grid is detached and held in an update. The worker writes only
 * m_yuklenen, through the work that yukleHazirla put into m_is.
 */
#include "gridsekmesi.h"

#include "background.h"
#include "datagrid.h"
#include "messages.h"

#include <QVBoxLayout>

namespace kestro {

GridSekmesi::GridSekmesi(QString ad, QWidget *busy, QWidget *parent)
    : SekmeIcerigi(parent), m_busy(busy), m_ad(std::move(ad))
{
    m_duzen = new QVBoxLayout(this);
    m_duzen->setContentsMargins(0, 0, 0, 0);
    m_grid = new DataGrid(this);
    m_duzen->addWidget(m_grid, 1);

    m_loader = std::make_unique<TabLoader>(TabLoader::Steps{
        [this] {
            if (m_busy)
                m_busy->show();
            m_grid->setEnabled(false);
            m_grid->setDataSet(nullptr);
            // Paired with endUpdate in the continuation, which runs whether or not the load
            // failed.
            m_grid->beginUpdate();
            m_is = yukleHazirla();
            m_hataFirlatti = false;
        },
        [this] {
            try {
                // An empty work counts as success, so an empty dataset is moved in. Any exception
                // becomes a failure and is flagged for the message below.
                return m_is ? m_is(m_yuklenen) : false;
            } catch (...) {
                m_hataFirlatti = true;
                return true;
            }
        },
        [this](bool basarisiz) {
            // The worker filled a dataset of its own: the shown one changes only on this thread.
            if (!basarisiz) {
                veri() = std::move(m_yuklenen);
                if (!m_ad.isEmpty())
                    emit captionChanged(QString::number(veri().rowCount()) + QLatin1Char('=') + m_ad);
            }
            // Cleared on both outcomes, so rows from a failed load never reach the next one.
            m_yuklenen = DataSet();
            m_grid->setDataSet(&veri());
            m_grid->endUpdate();
            m_grid->setEnabled(true);
            yuklemeBitti(basarisiz);
            if (m_busy)
                m_busy->hide();
            // The message appears when the work threw, or when it failed without reporting the
            // failure itself.
            if (basarisiz && (m_hataFirlatti || !m_isKendiBildirir))
                HataVer(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        },
        false});
    // The first setDataSet happens in a derived constructor if veri() is overridden there.
    m_grid->setDataSet(&m_veri);
}

GridSekmesi::~GridSekmesi() = default;

void GridSekmesi::yukle() { m_loader->start(); }

bool GridSekmesi::yukleniyor() const { return m_loader->running(); }

} // namespace kestro
