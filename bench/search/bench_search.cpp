// Search benchmark: a kestro-server with 100,000 stocks, 1/8/32 concurrent
// clients calling StokAraGetirVosk, and the same FTS5 query run directly on
// the database file through SQLite's C API; prints q/s, p50/p99 and the
// ratio of the server's p50 to the direct one. Given a PostgreSQL
// connection string (a role that may create databases), a second server on
// PostgreSQL with the same seed is measured beside it, its direct figure
// being the server's trigram-indexed query run through Qt's driver.
//
//   bench_search [--postgres CONNINFO] [stocks [text...]]   (default 100000 stocks, four typical texts)
#include "connection.h"
#include "marshal.h"
#include "proxy.h"
#include "search.h"
#include "tablecodec.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace kestro;

namespace {

struct Stats
{
    // Latencies in ms, throughput in queries per second, and the row count of the last answer.
    double p50 = 0, p99 = 0, qps = 0;
    size_t rows = 0;
};

// q/s is the number of samples over the wall time in seconds: 30 repeats in 600 ms give 50 q/s.
// The p99 index is clamped to the last sample.
Stats summarise(std::vector<double> ms, double wallMs, size_t rows)
{
    std::sort(ms.begin(), ms.end());
    Stats s;
    s.p50 = ms[ms.size() / 2];
    s.p99 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    s.qps = ms.size() / (wallMs / 1000.0);
    s.rows = rows;
    return s;
}

// The direct reference: the search's FTS5 query on SQLite's C API (mapped
// pages, as the server reads), the same rows in the same order (the index is
// keyed by each stock's place in code order), every value of every row fetched.
Stats direct(const QString &dbPath, const QString &text, int repeats)
{
    sqlite3 *db = nullptr;
    // Opened read-only; the bench reads the file the server is using.
    if (sqlite3_open_v2(QFile::encodeName(dbPath).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dbPath));
        std::exit(1);
    }
    // Allows up to 1 GiB of the file to be read through memory mapping.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    // Selects 29 columns, the count the fetch loop below reads. The FTS rowid is joined to
    // stoklar.sira.
    const char *sql =
        "SELECT s.stokno, s.barkod, s.adi, s.marka, s.model, s.finishkod, s.kdv, s.kampanya, s.yeni, s.fiyat, "
        "s.kampfiyat, s.ekindirim, s.durum, s.resim_no, s.oem1, s.oem2, s.oem3, s.oem4, s.oemno, s.ureticikodu, "
        "s.digeradi, s.dpkod, s.birim, s.anagrup, s.ozelkod, s.eldeki, s.pkod, s.alinansiparis, s.verilensiparis "
        "FROM stok_ara JOIN stoklar s ON s.sira = stok_ara.rowid WHERE stok_ara MATCH ? "
        "ORDER BY stok_ara.rowid LIMIT 10000";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    // The match expression is built once with the server's own word splitting and expression
    // builder, so both sides run the same match.
    const QByteArray expr = server::ftsExpression(server::searchWords(text)).toUtf8();
    std::vector<double> ms;
    size_t rows = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        // SQLITE_STATIC means SQLite does not copy the text, so expr must stay unchanged until the
        // statement is finalized. The value is rebound on each repeat after the reset.
        sqlite3_bind_text(st, 1, expr.constData(), int(expr.size()), SQLITE_STATIC);
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Every column is read, as text plus its byte length or as a double, so fetching the
            // values is part of the cost.
            for (int c = 0; c < 29; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                    sqlite3_column_text(st, c);
                    sqlite3_column_bytes(st, c);
                } else {
                    sqlite3_column_double(st, c);
                }
            }
            ++rows;
        }
        // Resetting lets the prepared statement run again on the next repeat. rows keeps the count
        // from the last repeat only.
        sqlite3_reset(st);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    const double w = wall.nsecsElapsed() / 1e6;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return summarise(ms, w, rows);
}

// The PostgreSQL reference: the server's query (each word a prefix of a word
// of the search text, answered from the trigram index) run in this process.
Stats directPostgres(const test::TestServer &srv, const QString &text, int repeats)
{
    std::vector<double> ms;
    size_t rows = 0;
    QElapsedTimer wall;
    {
        // The database object lives only inside this block, so it is gone before removeDatabase
        // below.
        QSqlDatabase db = srv.openDatabase(QStringLiteral("direct"));
        if (!db.isOpen()) {
            std::fprintf(stderr, "cannot open the PostgreSQL database\n");
            std::exit(1);
        }
        const QStringList words = server::searchWords(text);
        QString sql = QStringLiteral(
            "SELECT s.stokno, s.barkod, s.adi, s.marka, s.model, s.finishkod, s.kdv, s.kampanya, s.yeni, s.fiyat, "
            "s.kampfiyat, s.ekindirim, s.durum, s.resim_no, s.oem1, s.oem2, s.oem3, s.oem4, s.oemno, s.ureticikodu, "
            "s.digeradi, s.dpkod, s.birim, s.anagrup, s.ozelkod, s.eldeki, s.pkod, s.alinansiparis, s.verilensiparis "
            "FROM stoklar s WHERE 1=1");
        // Adds one LIKE condition per search word. Putting a space before arama lets a word match
        // at the start of any word, including the first one.
        for (int i = 0; i < words.size(); ++i)
            sql += QStringLiteral(" AND (' ' || s.arama) LIKE ?");
        sql += QStringLiteral(" ORDER BY s.sira LIMIT 10000");
        QSqlQuery q(db);
        // Forward-only keeps the driver from holding every fetched row for scrolling back.
        q.setForwardOnly(true);
        q.prepare(sql);
        // Started after prepare, so the q/s figure does not include preparing the query.
        wall.start();
        for (int i = 0; i < repeats; ++i) {
            QElapsedTimer t;
            t.start();
            for (int w = 0; w < words.size(); ++w)
                q.bindValue(w, QStringLiteral("%% %1%").arg(words.at(w)));
            q.exec();
            rows = 0;
            while (q.next()) {
                for (int c = 0; c < 29; ++c)
                    q.value(c);
                ++rows;
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("direct"));
    return summarise(ms, wall.nsecsElapsed() / 1e6, rows);
}

// A started server with the bench's seed and a signed-in dealer.
struct Bench
{
    // Null when that backend was not started; main skips such a bench.
    std::unique_ptr<test::TestServer> srv;
    // Session token shared by every connection made to this server.
    std::shared_ptr<SessionToken> token;
    TSonucBilgisi session;
};

Stats viaServer(const test::TestServer &srv, const std::shared_ptr<SessionToken> &token, const TSonucBilgisi &session,
                const QString &text, int clients, int perClient)
{
    // One sample vector per client, so no two threads push to the same vector.
    std::vector<std::vector<double>> per{size_t(clients)};
    // Each call overwrites this with its row count; the value reported is whichever call stored
    // last.
    std::atomic<size_t> rows{0};
    QElapsedTimer wall;
    // Wall time includes starting the threads and opening the connections, which lowers q/s
    // slightly for short runs.
    wall.start();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // The thread captures c by value and everything else by reference; all references stay
        // valid until the join below.
        threads.emplace_back([&, c] {
            ServerConnection conn;
            srv.configure(conn);
            conn.session = token;
            conn.open();
            TServerMethods1Client proxy(conn);
            for (int i = 0; i < perClient; ++i) {
                QElapsedTimer t;
                t.start();
                DataSet d = proxy.StokAraGetirVosk(text, session.kopyasi());
                per[size_t(c)].push_back(t.nsecsElapsed() / 1e6);
                rows = size_t(d.rowCount());
            }
        });
    }
    for (auto &t : threads)
        t.join();
    std::vector<double> all;
    for (auto &v : per)
        all.insert(all.end(), v.begin(), v.end());
    // q/s is the total number of calls from all clients over the shared wall time.
    return summarise(all, wall.nsecsElapsed() / 1e6, rows);
}

// The server's part alone: the answer's bytes received, nothing decoded (one client).
double serverOnlyP50(const test::TestServer &srv, const std::shared_ptr<SessionToken> &token,
                     const TSonucBilgisi &session, const QString &text, int repeats)
{
    ServerConnection conn;
    srv.configure(conn);
    conn.session = token;
    conn.open();
    // Builds the request body by hand as {"_parameters":[text, session record]}, the two arguments
    // the search proxy sends.
    QByteArray request = "{\"_parameters\":[";
    appendJsonString(request, text);
    request += ',';
    appendRecordJson(request, &session);
    request += "]}";
    std::vector<double> ms;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        // The answer is requested as a table and then discarded, so decoding into a DataSet is
        // left out of the time.
        conn.call(QStringLiteral("StokAraGetirVosk"), request, AnswerKind::Table);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    // The wall time of 1 ms is a placeholder here; only p50 is used.
    return summarise(ms, 1, 0).p50;
}

bool startBench(Bench &b, test::TestServer::Backend backend, int stocks)
{
    test::TestServer::Options opt;
    opt.backend = backend;
    opt.seedStocks = stocks;
    // Allows ten minutes for start-up, because seeding the stocks happens before the server is
    // ready.
    opt.startTimeoutMs = 600000;
    b.srv = std::make_unique<test::TestServer>(opt);
    QElapsedTimer seed;
    // The ready time includes seeding and server start.
    seed.start();
    if (!b.srv->start()) {
        std::fprintf(stderr, "%s\n", qPrintable(b.srv->lastError()));
        return false;
    }
    std::printf("%s server with %d stocks ready in %.1f s (%d hardware threads)\n",
                backend == test::TestServer::Backend::Postgres ? "PostgreSQL" : "SQLite", stocks,
                seed.elapsed() / 1000.0, int(std::thread::hardware_concurrency()));
    b.srv->registerMachine(QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"));
    ServerConnection c;
    c.session = std::make_shared<SessionToken>(); // each server its own session
    b.session = b.srv->signIn(c, QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"));
    // Keeps the token that sign-in filled in on the connection, for the connections opened later.
    b.token = c.session;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString postgres = test::TestServer::takePostgresOption(args);
    // The first positional argument is the stock count; a non-numeric one converts to 0.
    const int stocks = args.isEmpty() ? 100000 : args.first().toInt();
    Bench lite, pg;
    if (!startBench(lite, test::TestServer::Backend::Sqlite, stocks))
        return 1;
    if (!postgres.isEmpty() && !startBench(pg, test::TestServer::Backend::Postgres, stocks))
        return 1;
    QString oem;
    {
        ServerConnection c;
        lite.srv->configure(c);
        c.session = lite.token;
        c.open();
        TServerMethods1Client p(c);
        DataSet d = p.StokAraGetirVosk(QStringLiteral("16-07"), lite.session.kopyasi());
        oem = d.rowCount() ? d.asString(0, d.fieldIndex(QStringLiteral("OEM1"))) : QStringLiteral("1607");
    }
    QStringList texts = {oem, QStringLiteral("BOSCH FREN"), QStringLiteral("AMORTISOR"), QStringLiteral("FILTRESI")};
    // Texts after the stock count replace the four default texts.
    if (args.size() > 1)
        texts = args.mid(1);
    std::printf("%-10s %-14s %6s | %9s %9s | %7s %9s %9s %9s | %9s\n", "backend", "query", "rows", "direct50",
                "direct99", "clients", "q/s", "p50 ms", "p99 ms", "p50/dir");
    for (const QString &t : texts) {
        for (Bench *b : {&lite, &pg}) {
            if (!b->srv)
                continue;
            const bool onPg = b == &pg;
            // The direct reference runs 30 times per text, once for each backend.
            const Stats d = onPg ? directPostgres(*b->srv, t, 30) : direct(b->srv->databasePath(), t, 30);
            for (int clients : {1, 8, 32}) {
                // Calls per client: 1 client makes 120, 8 clients make 15 each, and 32 clients
                // make 4 each (120 / 32 = 3, raised to the floor of 4), so 128 in all.
                const int per = std::max(4, 120 / clients);
                const Stats s = viaServer(*b->srv, b->token, b->session, t, clients, per);
                std::printf("%-10s %-14s %6zu | %9.2f %9.2f | %7d %9.1f %9.2f %9.2f | %9.2f\n",
                            onPg ? "postgres" : "sqlite", qPrintable(t.left(14)), s.rows, d.p50, d.p99, clients, s.qps,
                            s.p50, s.p99, s.p50 / d.p50);
                std::fflush(stdout);
            }
            // The server-only figure uses one client and 30 repeats, and is set against the same
            // direct p50.
            const double server = serverOnlyP50(*b->srv, b->token, b->session, t, 30);
            std::printf("%-10s %-14s        server alone (answer received, not decoded): p50 %.2f ms, %.2f x direct\n",
                        onPg ? "postgres" : "sqlite", qPrintable(t.left(14)), server, server / d.p50);
        }
    }
    return 0;
}
