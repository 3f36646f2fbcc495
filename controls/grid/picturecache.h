// Pictures of a grid's picture column (CellKind::Picture): each row's bytes
// decoded by content once, on a pool thread, scaled to the cell and kept as a
// pixmap, so painting only draws and scrolling never waits on a decoder.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSize>

#include <list>
#include <memory>

namespace kestro {

class PictureCache : public QObject
{
    Q_OBJECT
public:
    explicit PictureCache(QObject *parent = nullptr);
    ~PictureCache() override;

    // The row's picture fitted into `target` (device pixels), or null while it
    // is decoded (the decode is started then; `ready` follows) or when the bytes
    // are no picture. A picture decoded for another size is returned until the
    // new size is ready, so a resize never blanks the cells.
    QPixmap picture(int row, const QByteArray &bytes, const QSize &target);
    // Starts decoding a row not yet asked for (rows about to scroll in).
    void prefetch(int row, const QByteArray &bytes, const QSize &target);
    // Forget one row (its bytes changed).
    void forget(int row);
    // Forget every row (new dataset content); results still running are dropped.
    void clear();
    // Memory kept for decoded pictures; the least recently drawn go first.
    void setBudget(qint64 bytes) { m_budget = bytes; }

    int decodeCount() const { return m_decodes; } // decodes started, for tests and benchmarks
    bool busy() const { return m_running > 0; }

signals:
    void ready(int row);

private:
    struct Entry
    {
        QPixmap pixmap;
        QSize target;         // the size `pixmap` was made for
        QSize pending;        // size being decoded, empty when none
        bool failed = false;  // not a picture (or refused): never tried again for this size
        quint64 job = 0;      // the decode whose result is wanted
        std::list<int>::iterator lru;
    };
    struct Relay; // hands results from the pool thread to this object while it lives

    Entry &entry(int row);
    void start(int row, Entry &e, const QByteArray &bytes, const QSize &target);
    void finished(quint64 job, int row, QSize target, const QImage &image);
    void touch(Entry &e, int row);
    void trim();

    QHash<int, Entry> m_entries;
    std::list<int> m_lru; // front: most recently drawn
    std::shared_ptr<Relay> m_relay;
    quint64 m_generation = 0;
    quint64 m_jobs = 0;
    qint64 m_budget = 256LL * 1024 * 1024;
    qint64 m_used = 0;
    int m_decodes = 0;
    int m_running = 0;
};

} // namespace kestro
