// The transport on simulated dealer lines: per-call cost, add-to-cart, a
// 5,000-row search packed and plain, and the client's memory for a 50,000-row
// list; and the window during a call that does not end. A real kestro-server
// with 100,000 stocks, reached over loopback or through a simulated line.
//
//   bench_transport [stocks]
//   bench_transport --memory [stocks]   (the client's memory only)
//   bench_transport --window [seconds]   (the window during a call that does not end)
#include "busywait.h"
#include "compress.h"
#include "connection.h"
#include "marshal.h"
#include "proxy.h"
#include "servercall.h"
#include "linerelay.h"
#include "tablecodec.h"
#include "testserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kestro;
using bench::kLines;
using bench::Line;
using bench::LineRelay;

namespace {

// Returns 0 when there are no samples; otherwise the middle value after sorting, the upper middle
// for an even count.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <typename F>
double timeMs(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The second field of /proc/self/statm is resident pages, scaled by the page size in KB. For
// example, 25,000 pages of 4 KB give 100,000 KB. If the file can't be read, the missing field
// converts to 0.
long rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

// Holds what every measurement needs: the address calls go to (switched per line in main), the
// signed-in session shared by all connections, a stock number for the cart calls, and the two
// search texts chosen in main.
struct Fixture
{
    test::TestServer *srv;
    QString host; // the server's, or the simulated line's in front of it
    int port = 0;
    TSonucBilgisi session;
    qint32 stokno = 0;
    QString text5k;
    QString textBroad;
};

// Sets only host and port; every other connection setting keeps its default.
void configure(const Fixture &fx, ServerConnection &c)
{
    c.HostName = fx.host;
    c.Port = QString::number(fx.port);
}

// Like the client before: a new TCP connection, the platform name, then the call; nothing packed.
template <typename F>
void callAsBefore(const Fixture &fx, F &&f)
{
    // Dropping the thread's kept links forces a new TCP connection. Clearing acceptEncoding makes
    // the answer arrive unpacked.
    ServerConnection::dropThreadLinks();
    ServerConnection c;
    configure(fx, c);
    c.acceptEncoding.clear();
    c.open();
    TServerMethods1Client p(c);
    f(p);
}

struct Figures
{
    double perCallBefore = 0, perCall = 0;
    double cartBefore = 0, cart = 0;
    double searchBefore = 0, searchDefault = 0, searchPlain = 0, searchGzip = 0, searchZstd = 0;
};

Figures measure(const Fixture &fx)
{
    Figures f;
    ServerConnection bagc;
    configure(fx, bagc);
    auto count = [&](TServerMethods1Client &p) { p.SepetSayisi(fx.session.kopyasi()); };
    std::vector<double> before, now;
    // Nine cold calls against fifteen calls on one warmed link; each side reports its median.
    for (int i = 0; i < 9; ++i)
        before.push_back(timeMs([&] { callAsBefore(fx, count); }));
    SunucuCagir(bagc, 1, count); // warms the link
    for (int i = 0; i < 15; ++i)
        now.push_back(timeMs([&] { SunucuCagir(bagc, 1, count); }));
    f.perCallBefore = median(before);
    f.perCall = median(now);

    // Add to cart as the search tab does it: the line's unit on a clone, the add,
    // the cart's count, the cart reloaded on a clone.
    auto addToCart = [&](auto &&one) {
        one([&](TServerMethods1Client &p) { p.EnVer(fx.stokno); }, true);
        one([&](TServerMethods1Client &p) {
            p.SepetEkle2(fx.session.kopyasi(), fx.session.CARINO(), fx.stokno, {}, {}, 1, 20, 10, 0,
                         fx.session.Sirano(), 0, 0, 0, 0);
        }, false);
        one(count, false);
        one([&](TServerMethods1Client &p) { p.SepetVer2(fx.session.CARINO()); }, true);
    };
    before.clear();
    now.clear();
    for (int i = 0; i < 5; ++i) {
        // In the old path the clone flag is ignored and every call opens its own connection. In
        // the new path, flagged calls run on a clone through KlonlaCagir and the others go through
        // SunucuCagir on the shared bagc.
        before.push_back(timeMs([&] { addToCart([&](auto &&call, bool) { callAsBefore(fx, call); }); }));
        now.push_back(timeMs([&] {
            addToCart([&](auto &&call, bool clone) {
                if (clone)
                    KlonlaCagir(bagc, 0, call);
                else
                    SunucuCagir(bagc, 1, call);
            });
        }));
    }
    f.cartBefore = median(before);
    f.cart = median(now);

    auto search = [&](TServerMethods1Client &p) { p.StokAraGetirVosk(fx.text5k, fx.session.kopyasi()); };
    // Builds a fresh connection and lets setUp change its settings. One untimed search warms the
    // connection, then the median of five timed searches is returned.
    auto searchOn = [&](auto &&setUp) {
        ServerConnection c;
        configure(fx, c);
        setUp(c);
        SunucuCagir(c, 1, search);
        std::vector<double> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(timeMs([&] { SunucuCagir(c, 1, search); }));
        return median(v);
    };
    // packOnLoopback forces packing even though the server is on this machine; accept picks the
    // coding.
    auto packedWith = [&](const QByteArray &accept) {
        return searchOn([&](ServerConnection &c) {
            c.acceptEncoding = accept;
            c.packOnLoopback = true;
        });
    };
    before.clear();
    for (int i = 0; i < 5; ++i)
        before.push_back(timeMs([&] { callAsBefore(fx, search); }));
    f.searchBefore = median(before);
    // Leaves acceptEncoding as the connection sets it, so this is the client's own choice.
    f.searchDefault = searchOn([](ServerConnection &) {});
    f.searchPlain = searchOn([](ServerConnection &c) { c.acceptEncoding.clear(); });
    f.searchGzip = packedWith("gzip");
    f.searchZstd = packedWith("zstd");
    return f;
}

// The search's answer as it travels unpacked.
QByteArray plainAnswer(const Fixture &fx, const QString &text)
{
    ServerConnection c;
    configure(fx, c);
    c.acceptEncoding.clear();
    c.open();
    QByteArray request = "{\"_parameters\":[";
    appendJsonString(request, text);
    request += ',';
    appendRecordJson(request, &fx.session);
    request += "]}";
    // Returns the raw table answer unpacked, since acceptEncoding was cleared. Its size is the
    // JSON size, and it is the input that packing compresses.
    return c.call(QStringLiteral("StokAraGetirVosk"), request, AnswerKind::Table);
}

void memory(const Fixture &fx)
{
    const qsizetype jsonSize = plainAnswer(fx, fx.textBroad).size();
    ServerConnection c;
    configure(fx, c);
    c.open();
    TServerMethods1Client p(c);
    DataSet held = p.StokAraGetirVosk(fx.textBroad, fx.session.kopyasi());
    const int rows = held.rowCount();
    held = DataSet();
    // The first list is dropped and malloc_trim(0) hands freed heap back, so the baseline resident
    // size excludes it.
    malloc_trim(0);
    const long base = rssKb();
    long worst = 0;
    for (int i = 0; i < 20; ++i) {
        // Each assignment replaces the previous list. worst tracks the peak rise over the baseline
        // during the twenty searches; last is the rise after them.
        held = p.StokAraGetirVosk(fx.textBroad, fx.session.kopyasi()); // the window keeps the last list
        worst = std::max(worst, rssKb() - base);
    }
    const long last = rssKb() - base;
    size_t cells = 0, textBytes = 0;
    for (int col = 0; col < held.fieldCount(); ++col) {
        const DataSet::Column &k = held.column(col);
        // Estimates cell storage: 8 bytes per int and real slot of capacity, one byte per null
        // flag, 8 per text reference. Text bytes are summed separately from their UTF-8 lengths.
        cells += k.ints.capacity() * 8 + k.reals.capacity() * 8 + k.nulls.capacity() + k.texts.size() * 8;
        for (size_t i = 0; i < k.texts.size(); ++i)
            textBytes += size_t(k.texts.utf8(i).size());
    }
    const double dropMs = timeMs([&] { held = DataSet(); }); // the memory handed back included
    std::printf("held list: %.1f MB of cells and references, %.1f MB of text; dropped in %.1f ms\n", cells / 1e6,
                textBytes / 1e6, dropMs);
    // Ratios convert KB to bytes over the JSON size. For example, 61,440 KB held against 30 MB of
    // JSON gives 62,914,560 / 30,000,000 ≈ 2.10x.
    std::printf("\nclient memory: %d-row list, %.1f MB of JSON, held after 20 searches: %.1f MB resident "
                "(%.2fx JSON), worst %.1f MB (%.2fx)\n",
                rows, jsonSize / 1e6, last / 1024.0, last * 1024.0 / double(jsonSize), worst / 1024.0,
                worst * 1024.0 / double(jsonSize));
}

struct Packing
{
    qsizetype plain = 0, gzip = 0, zstd = 0;
};

Packing packing(const Fixture &fx)
{
    const QByteArray json = plainAnswer(fx, fx.text5k);
    Packing k;
    k.plain = json.size();
    for (const char *coding : {"gzip", "zstd"}) {
        QElapsedTimer t;
        t.start();
        const server::PackedBody b = server::packBody(json, coding);
        const double ms = t.nsecsElapsed() / 1e6;
        (QByteArrayView(coding) == "gzip" ? k.gzip : k.zstd) = b.body.size();
        std::printf("answer %.2f MB packed with %s: %.3f MB in %.1f ms\n", json.size() / 1e6, coding,
                    b.body.size() / 1e6, ms);
    }
    return k;
}

// A window that asks for a repaint every 16 ms; the longest gap between two
// paints is what a user sees.
class PaintProbe : public QWidget
{
public:
    // Milliseconds since the clock started, one entry per paintEvent.
    std::vector<qint64> paints;
    QElapsedTimer clock;
    PaintProbe()
    {
        clock.start();
        resize(400, 300);
        show();
        // The timer asks for a repaint every 16 ms, but paints happen only while the event loop
        // runs, so a blocked thread shows up as a gap.
        QObject::connect(&m_repaint, &QTimer::timeout, this, [this] { update(); });
        m_repaint.start(16);
    }
    // Within [from, to], measures from from to the first paint, between consecutive paints, and
    // from the last paint to to. For example, paints at 10, 26 and 300 in [0, 310] give gaps 10,
    // 16, 274 and 10, so it returns 274. Gaps over 40 ms are printed when KESTRO_BENCH_GAPS is
    // set.
    qint64 longestGap(qint64 from, qint64 to) const
    {
        qint64 gap = 0, last = from;
        for (qint64 p : paints)
            if (p >= from && p <= to) {
                if (p - last > 40 && qEnvironmentVariableIsSet("KESTRO_BENCH_GAPS"))
                    std::printf("  gap %lld ms ending at %lld ms\n", p - last, p - from);
                gap = std::max(gap, p - last);
                last = p;
            }
        return std::max(gap, to - last);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Alternating colours make every paint change pixels.
        QPainter(this).fillRect(rect(), (paints.size() % 2) ? Qt::white : Qt::lightGray);
        paints.push_back(clock.elapsed());
    }

private:
    QTimer m_repaint;
};

// A direct call on the window's thread to a server that never answers.
void windowWhileWaiting(int seconds)
{
    // Binding to loopback port 0 and listening lets the kernel complete the handshake, but nothing
    // accepts or answers. A call then waits until responseTimeoutMs runs out.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 8); // the kernel takes the connection; nobody reads or answers
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    {
        // The same window idle in the event loop: what the machine itself allows.
        PaintProbe w;
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        const qint64 from = w.clock.elapsed();
        loop.exec();
        std::printf("%-22s idle %.1f s: longest paint gap %lld ms\n", "window, no call:", seconds * 1.0,
                    w.longestGap(from, w.clock.elapsed()));
    }
    // Runs the same hung call twice: first with no main-thread waiter, then with BeklerkenBoya
    // installed, so the two paint gaps can be compared.
    for (bool painting : {false, true}) {
        ServerConnection::setMainThreadWaiter(painting ? ServerConnection::Waiter(BeklerkenBoya) : nullptr);
        PaintProbe w;
        bool indicator = false, busyCursor = false;
        QTimer look;
        // Every 100 ms, records whether a child widget named sunucuBekleniyor exists or the
        // override cursor is busy. Once seen, each flag stays true.
        QObject::connect(&look, &QTimer::timeout, &w, [&] {
            indicator = indicator || w.findChild<QWidget *>(QStringLiteral("sunucuBekleniyor"));
            busyCursor = busyCursor || (QApplication::overrideCursor()
                                        && QApplication::overrideCursor()->shape() == Qt::BusyCursor);
        });
        look.start(100);
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        // Ten passes let the window show and paint before the timed span begins.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
        ServerConnection c;
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = QString::number(ntohs(a.sin_port));
        c.responseTimeoutMs = seconds * 1000;
        const qint64 from = w.clock.elapsed();
        // open is expected to end with ServerError after the timeout; catching it lets the gap be
        // printed.
        try {
            c.open();
        } catch (const ServerError &) {
        }
        const qint64 to = w.clock.elapsed();
        const qint64 gap = w.longestGap(from, to);
        std::printf("%-22s call %.1f s: longest paint gap %lld ms, busy cursor %s, indicator %s\n",
                    painting ? "window now:" : "window before:", (to - from) / 1000.0, gap, busyCursor ? "yes" : "no",
                    indicator ? "yes" : "no");
    }
    // Resets the waiter so no later call uses it.
    ServerConnection::setMainThreadWaiter(nullptr);
    ::close(fd);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // --window runs only the paint test, 60 s by default, without starting a server.
    if (argc > 1 && QByteArrayView(argv[1]) == "--window") {
        windowWhileWaiting(argc > 2 ? std::atoi(argv[2]) : 60);
        return 0;
    }
    // Shifting past --memory lets the stock count be read from argv[1] in both modes.
    const bool memoryOnly = argc > 1 && QByteArrayView(argv[1]) == "--memory";
    if (memoryOnly) {
        --argc;
        ++argv;
    }
    const int stocks = argc > 1 ? std::atoi(argv[1]) : 100000;
    test::TestServer::Options opt;
    opt.seedStocks = stocks;
    opt.startTimeoutMs = 600000;
    opt.extraArgs = {QStringLiteral("--search-row-cap"), QStringLiteral("50000")};
    test::TestServer srv(opt);
    if (!srv.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(srv.lastError()));
        return 1;
    }
    srv.registerMachine(QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"));
    Fixture fx{&srv, QStringLiteral("127.0.0.1"), srv.port(), {}, 0, {}, {}};
    ServerConnection c;
    srv.configure(c);
    fx.session = srv.signIn(c, QStringLiteral("BENCH-PC"), QStringLiteral("BAYI")); // every connection shares it
    c.open();
    TServerMethods1Client p(c);
    int best = -1;
    int most = -1;
    // The first search with rows supplies stokno from its first row. text5k is the text whose
    // count is closest to 5,000, with ties kept by the earlier text; for example, 4,200 beats
    // 6,100 because 800 < 1,100. textBroad is the text with the most rows.
    for (const QString &t : {QStringLiteral("FILTRESI"), QStringLiteral("AMORTISOR"), QStringLiteral("BOSCH"),
                             QStringLiteral("FREN"), QStringLiteral("BOSCH FREN"), QStringLiteral("YAG"),
                             QStringLiteral("A"), QStringLiteral("1")}) {
        const DataSet d = p.StokAraGetirVosk(t, fx.session.kopyasi());
        const int n = d.rowCount();
        std::printf("search %-12s %6d rows\n", qPrintable(t), n);
        if (n > 0 && fx.stokno == 0)
            fx.stokno = qint32(d.asInt(0, d.fieldIndex(QStringLiteral("STOK_STOKNO"))));
        if (best < 0 || std::abs(n - 5000) < std::abs(best - 5000)) {
            best = n;
            fx.text5k = t;
        }
        if (n > most) {
            most = n;
            fx.textBroad = t;
        }
    }
    c.close();
    memory(fx);
    if (memoryOnly)
        return 0;
    std::printf("\n5,000-row search: \"%s\", %d rows\n", qPrintable(fx.text5k), best);
    const Packing k = packing(fx);

    std::printf("\ntimes in ms, median; \"was\": a new connection, the platform name and nothing packed, as before;\n"
                "bound: add-to-cart over 1.2 x (4 calls x RTT) + its loopback time, search over 1.3 x (RTT + packed "
                "size / bandwidth + its packed loopback time);\n\"client\": the client's own choice (nothing packed from a server on "
                "this machine), then each packing forced\n");
    std::printf("%-12s | %8s %8s %6s | %8s %8s %6s | %8s %8s %8s %8s %8s %6s\n", "line", "call was", "call", "/RTT",
                "cart was", "cart", "bound", "srch was", "client", "plain", "gzip", "zstd", "bound");
    double serverCart = 0, serverSearch = 0;
    for (const Line &l : kLines) {
        fx.host = l.rttMs ? LineRelay::host() : QStringLiteral("127.0.0.1");
        fx.port = l.rttMs ? (new LineRelay(srv.port(), l.rttMs, l.mbit))->port() : srv.port(); // relays live on
        const Figures f = measure(fx);
        // Loopback comes first in kLines, so serverCart and serverSearch are set before the
        // relayed lines use them in their bounds.
        if (l.rttMs == 0) {
            serverCart = f.cart;
            serverSearch = f.searchZstd;
        }
        // Four calls, each crossing one RTT, with 20% margin, plus the loopback time. For example,
        // a 60 ms line with a 15 ms loopback cart gives 1.2*4*60+15 = 303 ms.
        const double cartBound = 1.2 * 4 * l.rttMs + serverCart;
        // The smaller packed size in bits over the line's bits per ms. For example, 400,000 bytes
        // at 10 Mbit gives 3,200,000/10,000 = 320 ms.
        const double wireMs = l.mbit ? std::min(k.zstd, k.gzip) * 8.0 / (l.mbit * 1e3) : 0.0;
        const double searchBound = 1.3 * (l.rttMs + wireMs + serverSearch);
        // A ratio below 1 in a bound column means the measured time beat its bound.
        std::printf("%-12s | %8.1f %8.1f %6.2f | %8.1f %8.1f %6.2f | %8.1f %8.1f %8.1f %8.1f %8.1f %6.2f\n", l.name,
                    f.perCallBefore, f.perCall, l.rttMs ? f.perCall / l.rttMs : 0.0, f.cartBefore, f.cart,
                    f.cart / cartBound, f.searchBefore, f.searchDefault, f.searchPlain, f.searchGzip, f.searchZstd,
                    f.searchDefault / searchBound);
        // Flushing after each line shows results while the slower lines are still running.
        std::fflush(stdout);
    }
    return 0;
}
