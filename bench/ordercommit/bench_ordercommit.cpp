// What a durable order commit costs. First the server's order call as it runs
// (SiparisKaydet commits with SQLite synchronous=FULL, or PostgreSQL
// synchronous_commit=on); then the write transaction of an order (the order,
// three lines, the stocks' ordered quantities) on the server's database with
// the commit synced and not synced, the difference being the price of the
// guarantee. The database lives under TMPDIR: put it on the disk to measure.
//
//   bench_ordercommit [--postgres CONNINFO] [orders]   (default 200 orders)
#include "connection.h"
#include "proxy.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestro;

namespace {

// Latency summary in milliseconds.
struct Stats
{
    double p50 = 0, p99 = 0, mean = 0;
};

// Takes the vector by value, so sorting leaves the caller's samples untouched. The p99 index is
// clamped to the last element: 200 samples give index 198, 1 sample gives index 0. The mean is
// built as a sum of v / n.
Stats summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    Stats s;
    s.p50 = ms[ms.size() / 2];
    s.p99 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    for (double v : ms)
        s.mean += v / double(ms.size());
    return s;
}

void print(const char *backend, const char *what, const Stats &s)
{
    std::printf("%-10s %-34s p50 %7.2f ms  p99 %7.2f ms  mean %7.2f ms\n", backend, what, s.p50, s.p99, s.mean);
    // Flushing lets each result line appear at once when output is piped, while later measurements
    // are still running.
    std::fflush(stdout);
}

void check(bool ok, const QSqlQuery &q)
{
    // Any failed statement ends the whole process with the driver's error text, so no later figure
    // is printed from a half-done transaction.
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The server's order call, cart line added (a write without a forced sync: SQLite synchronous=NORMAL, PostgreSQL the cluster's setting)
// and selected before each.
void serverOrders(const char *backend, test::TestServer &srv, int orders)
{
    ServerConnection c;
    // A fresh session token for this connection, used by the sign-in and by every call after it.
    c.session = std::make_shared<SessionToken>();
    const TSonucBilgisi bayi = srv.registerAndSignIn(c, QStringLiteral("BENCH-ORDERS"), QStringLiteral("BAYI"));
    c.open();
    TServerMethods1Client p(c);
    std::vector<double> ms, adds;
    for (int i = 0; i < orders; ++i) {
        QElapsedTimer a;
        a.start();
        // The cart addition is timed on its own. The stock number cycles through 20..29 by i % 10.
        p.SepetEkle2(bayi.kopyasi(), bayi.CARINO(), 20 + i % 10, {}, {}, 1, 20, 1, 0, bayi.Sirano(), 0, 0, 0, 0);
        adds.push_back(a.nsecsElapsed() / 1e6);
        const DataSet cart = p.SepetVer2(bayi.CARINO());
        // Marks every row now in the cart as selected, by its SIRANO, before the order is placed.
        for (int r = 0; r < cart.rowCount(); ++r)
            p.SepetSecimGuncelle(int(cart.asInt(r, cart.fieldIndex(QStringLiteral("SIRANO")))), 1);
        QElapsedTimer t;
        // Only SiparisKaydet is inside this timer; reading and selecting the cart are not.
        t.start();
        // A refused order ends the run, so every sample is a committed order.
        if (!p.SiparisKaydet(bayi.kopyasi(), bayi.CARINO(), 1, 1, {}, bayi.Sirano(), 1)) {
            std::fprintf(stderr, "order refused\n");
            std::exit(1);
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    print(backend, "SepetEkle2 call (no forced sync)", summarise(adds));
    print(backend, "SiparisKaydet call (synced)", summarise(ms));
}

// An order's write transaction committed `orders` times on `db`.
Stats orderTransactions(QSqlDatabase &db, bool postgres, int orders)
{
    QSqlQuery q(db);
    std::vector<double> ms;
    for (int i = 0; i < orders; ++i) {
        QElapsedTimer t;
        t.start();
        // On SQLite, BEGIN IMMEDIATE takes the write lock when the transaction starts; PostgreSQL
        // uses a plain BEGIN.
        check(q.exec(postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE")), q);
        check(q.exec(QStringLiteral(
                  "INSERT INTO siparisler (carino, tarih, saat, teslim_id, kargo_id, kargofirma_id, durum, verenid, "
                  "verenin_notu, alan_notu, satici_notu, tutar, indirimtutar, nettutar, vergi) VALUES "
                  "(100, '2026-01-01', '10:00:00', 1, 1, 1, 2, 1, '', '', '', 36, 0, 30, 6)")),
              q);
        // Each of the three lines takes MAX(idno) of siparisler as its order number, which is the
        // order row inserted just above. The lines use stocks 20, 21 and 22.
        for (int line = 0; line < 3; ++line)
            check(q.exec(QStringLiteral(
                      "INSERT INTO siparis_satirlari (idno, carino, stokno, barkod, stokadi, miktar, teslimedilen, kalan, "
                      "ilkfiyat, birimfiyat, kdv, ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, netbirimfiyat, "
                      "vergitutari, verenid) SELECT MAX(idno), 100, %1, 'B', 'S', 1, 0, 1, 10, 10, 20, 0, 0, 0, 0, 10, 0, "
                      "10, 10, 2, 1 FROM siparisler").arg(20 + line)),
                  q);
        // Raises the ordered quantity of the same three stocks the lines refer to.
        check(q.exec(QStringLiteral("UPDATE stoklar SET alinansiparis = alinansiparis + 1 WHERE stokno IN (20, 21, 22)")), q);
        check(q.exec(QStringLiteral("COMMIT")), q);
        // The sample spans BEGIN to COMMIT, so the commit's sync cost is included.
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return summarise(ms);
}

void measure(test::TestServer::Backend backend, int orders)
{
    const bool postgres = backend == test::TestServer::Backend::Postgres;
    const char *name = postgres ? "postgres" : "sqlite";
    test::TestServer::Options opt;
    opt.backend = backend;
    test::TestServer srv(opt);
    if (!srv.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(srv.lastError()));
        std::exit(1);
    }
    serverOrders(name, srv, orders);
    // The server is stopped before the direct transactions, so the bench writes to the database
    // alone.
    srv.stop();
    {
        QSqlDatabase db = srv.openDatabase(QStringLiteral("bench"));
        QSqlQuery q(db);
        if (postgres) {
            // Shows the cluster's fsync setting, since with fsync off even a synced commit does
            // not reach the disk.
            check(q.exec(QStringLiteral("SHOW fsync")) && q.next(), q);
            std::printf("%-10s (cluster fsync=%s)\n", name, qPrintable(q.value(0).toString()));
        } else {
            // In WAL mode, synchronous=NORMAL does not sync on each commit while FULL does; this
            // is the difference the two passes measure.
            check(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")), q);
        }
        // The synced pass runs first and the unsynced pass second, on the same database; rows from
        // both passes accumulate.
        for (bool synced : {true, false}) {
            check(q.exec(postgres ? QStringLiteral("SET synchronous_commit TO %1").arg(QLatin1String(synced ? "on" : "off"))
                                  : QStringLiteral("PRAGMA synchronous=%1").arg(QLatin1String(synced ? "FULL" : "NORMAL"))),
                  q);
            print(name,
                  postgres ? (synced ? "order transaction, commit synced" : "order transaction, synchronous_commit=off")
                           : (synced ? "order transaction, synchronous=FULL" : "order transaction, synchronous=NORMAL"),
                  orderTransactions(db, postgres, orders));
        }
    }
    // Called after the block, once the QSqlDatabase and QSqlQuery objects using the connection
    // have been destroyed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString postgres = test::TestServer::takePostgresOption(args);
    // The order count has a floor of 10; a non-numeric argument converts to 0 and so becomes 10.
    const int orders = args.isEmpty() ? 200 : std::max(10, args.first().toInt());
    measure(test::TestServer::Backend::Sqlite, orders);
    // PostgreSQL is measured only when a connection string was given.
    if (!postgres.isEmpty())
        measure(test::TestServer::Backend::Postgres, orders);
    return 0;
}
