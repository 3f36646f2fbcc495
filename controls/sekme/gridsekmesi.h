// A tab whose content is one grid loaded in the background: the load pattern
// (busy indicator on, grid detached, own dataset filled on a worker, moved in
// on the UI thread, caption "N=Name", busy indicator off) written once.
//
// The tab owns its grid, the dataset the grid shows, the dataset the worker
// fills and, destroyed first, the loader, so a load still running when the
// tab goes never writes into freed members. The work a load runs is made on
// the UI thread by yukleHazirla() and captures what it needs by value: it
// never reads the derived tab's members from the worker.
#pragma once

#include "dataset.h"
#include "sekmeicerigi.h"

class QVBoxLayout;

#include <functional>
#include <memory>

namespace kestro {

class DataGrid;
class TabLoader;

class GridSekmesi : public SekmeIcerigi
{
    Q_OBJECT
public:
    // `ad`: the name after "N=" in the caption (empty: the caption is left alone);
    // `busy`: indicator shown while loading (may be null).
    GridSekmesi(QString ad, QWidget *busy, QWidget *parent = nullptr);
    ~GridSekmesi() override;

    // Starts a load; one asked for while a load runs runs once when it has ended.
    void yukle();
    bool yukleniyor() const;
    // Loads on every show unless a tab overrides it.
    void sekmeGosterildi() override { yukle(); }

    DataGrid *tablo() const { return m_grid; }
    // The dataset the grid shows: the tab's own unless a tab shows one it shares.
    virtual DataSet &veri() { return m_veri; }

protected:
    // The tab's layout: the grid, stretched; a tab adds its panels below it.
    QVBoxLayout *duzen() const { return m_duzen; }
    // The work of one load, run on a worker: fills `into`, answers true on failure.
    // An error it raises counts as a failure and is reported with the connection message.
    using Is = std::function<bool(DataSet &into)>;
    // Called on the UI thread when a load starts (after the grid is detached).
    virtual Is yukleHazirla() = 0;
    // UI thread, after a load: the dataset is in place (when it succeeded), the grid attached and enabled.
    virtual void yuklemeBitti(bool basarisiz) { Q_UNUSED(basarisiz); }
    // A work that reports its own failed connection sets this, so the tab does not report it twice.
    void setIsKendiHatasiniBildirir(bool v) { m_isKendiBildirir = v; }

private:
    QVBoxLayout *m_duzen;
    DataGrid *m_grid;
    QWidget *m_busy;
    QString m_ad;
    bool m_isKendiBildirir = false;
    DataSet m_veri;
    // Filled by the worker, moved into veri() by the continuation.
    DataSet m_yuklenen;
    Is m_is;
    bool m_hataFirlatti = false;
    // Last, so it is destroyed first and waits for a load still writing the members above.
    std::unique_ptr<TabLoader> m_loader;
};

} // namespace kestro
