/*
 * Keeps a scaled pixmap per row, decoding pictures on a dedicated thread pool and handing results
 * back through a shared Relay. picture() and prefetch() create an entry and start a job tagged
 * with a job number and the current generation. The pool task decodes and scales the image, then
 * queues finished() on the cache's thread if the cache still exists. finished() accepts only the
 * job the entry still wants, counts the pixmap's bytes and trims least recently drawn entries over
 * budget. clear() bumps the generation so queued jobs skip decoding.
 */
#include "picturecache.h"

#include "resim.h"

#include <QImage>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

#include <atomic>

namespace kestro {

struct PictureCache::Relay
{
    // Held by pool tasks through shared_ptr copies, so it outlives the cache while any task still
    // runs.
    QMutex mutex;
    PictureCache *target = nullptr;
    // Atomic because pool threads read it without taking the mutex.
    std::atomic<quint64> generation{0};
};

namespace {

// Pictures decode on a small pool of their own, so a page of large pictures
// never holds up the background loads of the tabs on the global pool.
QThreadPool &decoderPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        // One less than the ideal count, clamped to 1..3: 8 cores give 3 threads, 2 cores give 1.
        p->setMaxThreadCount(qBound(1, QThread::idealThreadCount() - 1, 3));
        return p;
    }();
    return *pool;
}

// Estimate at 4 bytes per pixel: a 100x80 pixmap counts 32000 bytes.
qint64 pixmapBytes(const QPixmap &p) { return qint64(p.width()) * p.height() * 4; }

} // namespace

PictureCache::PictureCache(QObject *parent) : QObject(parent), m_relay(std::make_shared<Relay>())
{
    m_relay->target = this;
}

PictureCache::~PictureCache()
{
    // Taking the mutex waits for any task that is queueing a result right now; after this, no new
    // call to finished() can be queued.
    QMutexLocker lock(&m_relay->mutex);
    m_relay->target = nullptr;
}

PictureCache::Entry &PictureCache::entry(int row)
{
    auto it = m_entries.find(row);
    if (it == m_entries.end()) {
        it = m_entries.insert(row, Entry{});
        m_lru.push_front(row);
        // std::list iterators stay valid across other insertions and erasures, so the stored
        // iterator allows O(1) moves and removal.
        it->lru = m_lru.begin();
    }
    return *it;
}

void PictureCache::touch(Entry &e, int row)
{
    if (e.lru != m_lru.begin()) {
        m_lru.erase(e.lru);
        m_lru.push_front(row);
        e.lru = m_lru.begin();
    }
}

QPixmap PictureCache::picture(int row, const QByteArray &bytes, const QSize &target)
{
    if (bytes.isEmpty() || target.isEmpty())
        return {};
    Entry &e = entry(row);
    touch(e, row);
    // A decode starts only when the entry neither holds nor awaits this size and has not already
    // failed for it. For example, a resize from 64x48 to 80x60 starts a job while the 64x48 pixmap
    // is still returned.
    if (e.target != target && e.pending != target && !(e.failed && e.target == target))
        start(row, e, bytes, target);
    return e.pixmap;
}

void PictureCache::prefetch(int row, const QByteArray &bytes, const QSize &target)
{
    if (bytes.isEmpty() || target.isEmpty())
        return;
    if (m_entries.contains(row))
        return;
    start(row, entry(row), bytes, target);
    // Moved to the back so trim() drops a prefetched picture before any drawn one.
    m_lru.splice(m_lru.end(), m_lru, m_entries[row].lru); // not drawn yet: first to go
}

void PictureCache::start(int row, Entry &e, const QByteArray &bytes, const QSize &target)
{
    e.pending = target;
    // A fresh job id makes any earlier job for this row stale in finished().
    e.job = ++m_jobs;
    const quint64 job = e.job;
    ++m_decodes;
    ++m_running;
    const quint64 generation = m_generation;
    std::shared_ptr<Relay> relay = m_relay;
    decoderPool().start([relay, generation, job, row, bytes, target] {
        QImage image;
        // Decoding produces a QImage because QPixmap may only be made on the GUI thread; the
        // conversion happens in finished().
        if (relay->generation.load() == generation) { // else cleared while queued: only report back
            image = ResimCozIcerikten(bytes);         // refuses absurd sizes before allocating
            // The image's size is fitted to the target, and scaling runs only when the result
            // differs: 400x300 into 80x80 becomes 80x60, and a smaller 40x30 is enlarged the same
            // way.
            if (!image.isNull() && image.size() != image.size().scaled(target, Qt::KeepAspectRatio))
                image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        // The lock is held across the read of target and the queueing, so the destructor cannot
        // clear target between them.
        QMutexLocker lock(&relay->mutex);
        if (PictureCache *cache = relay->target)
            QMetaObject::invokeMethod(
                cache, [cache, job, row, target, image] { cache->finished(job, row, target, image); },
                Qt::QueuedConnection);
    });
}

void PictureCache::finished(quint64 job, int row, QSize target, const QImage &image)
{
    // Decremented before the staleness check because every queued result comes through here
    // exactly once.
    --m_running;
    auto it = m_entries.find(row);
    if (it == m_entries.end() || it->job != job)
        return; // cleared, forgotten or trimmed meanwhile, or a newer size was asked for
    it->pending = QSize();
    // The old pixmap's bytes are removed before replacement, so m_used stays the sum over all
    // entries.
    m_used -= pixmapBytes(it->pixmap);
    it->pixmap = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    // With failed set and target equal to this size, picture() will not retry the same size.
    it->failed = image.isNull();
    it->target = target;
    m_used += pixmapBytes(it->pixmap);
    trim();
    emit ready(row);
}

void PictureCache::trim()
{
    // At least one entry is always kept, so a single picture larger than the budget stays. The
    // loop stops at a still-decoding entry at the back, whose pixmap is not yet counted.
    while (m_used > m_budget && m_lru.size() > 1) {
        const int row = m_lru.back();
        auto it = m_entries.find(row);
        if (it != m_entries.end()) {
            if (!it->pending.isEmpty())
                break; // still decoding: nothing older to drop
            m_used -= pixmapBytes(it->pixmap);
            m_entries.erase(it);
        }
        m_lru.pop_back();
    }
}

void PictureCache::forget(int row)
{
    auto it = m_entries.find(row);
    if (it == m_entries.end())
        return;
    m_used -= pixmapBytes(it->pixmap);
    m_lru.erase(it->lru);
    m_entries.erase(it); // a decode still running for it finds no entry and is dropped
}

void PictureCache::clear()
{
    // m_jobs is not reset, so job ids stay unique, and late results find either no entry or an
    // entry waiting for a different job.
    ++m_generation;
    m_relay->generation.store(m_generation);
    m_entries.clear();
    m_lru.clear();
    m_used = 0;
}

} // namespace kestro
