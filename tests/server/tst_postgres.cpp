// What only PostgreSQL brings: the search answers exactly as on SQLite from a
// trigram index, and two server processes share one database under
// concurrent clients without doubling or losing a line, an order or a unit.
// Uses the cluster of KESTRO_TEST_POSTGRES (see testserver.h); skipped when
// none answers, except in the CI run.
#include "connection.h"
#include "errors.h"
#include "marshal.h"
#include "proxy.h"
#include "rawhttp.h"
#include "testserver.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <future>
#include <thread>

using namespace kestro;

namespace {

using Backend = test::TestServer::Backend;

// Both backends get the same options so their answers can be compared: 2000 seeded stocks and a
// search cap of 60 rows.
test::TestServer::Options on(Backend backend)
{
    test::TestServer::Options o;
    o.backend = backend;
    o.seedStocks = 2000;
    // A small cap so the common words reach it: the cut must fall at the same place.
    o.extraArgs = {QStringLiteral("--search-row-cap"), QStringLiteral("60")};
    return o;
}

// Serializes the session record as JSON, for raw calls that bypass the generated client.
QByteArray recordJson(const TSonucBilgisi &r)
{
    QByteArray out;
    appendRecordJson(out, &r);
    return out;
}

// Stock numbers in row order, so comparing two lists also compares the ordering and where the cap
// cut it off.
QList<qint64> stocksOf(const DataSet &t)
{
    QList<qint64> out;
    const int col = t.fieldIndex(QStringLiteral("STOK_STOKNO"));
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.asInt(r, col);
    return out;
}

// A signed-in session record together with its bearer token, so new connections can reuse the
// session without signing in again.
struct Dealer
{
    TSonucBilgisi record;
    QByteArray token;
};

} // namespace

class TestPostgres : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TestServer> m_pg, m_lite;
    Dealer m_pgDealer, m_liteDealer;

    // Signs in on a throwaway connection and keeps only the record and the token.
    static Dealer signIn(test::TestServer &server, const QString &machine, const QString &user)
    {
        ServerConnection c;
        c.session = std::make_shared<SessionToken>();
        Dealer d;
        d.record = server.registerAndSignIn(c, machine, user);
        d.token = c.session->token();
        return d;
    }

private slots:
    void initTestCase()
    {
        if (const QString why = test::TestServer::postgresUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_pg = std::make_unique<test::TestServer>(on(Backend::Postgres));
        QVERIFY2(m_pg->start(), qPrintable(m_pg->lastError()));
        m_lite = std::make_unique<test::TestServer>(on(Backend::Sqlite));
        QVERIFY2(m_lite->start(), qPrintable(m_lite->lastError()));
        // One dealer on each server, since the two servers use separate databases.
        m_pgDealer = signIn(*m_pg, QStringLiteral("PG-BAYI"), QStringLiteral("BAYI"));
        m_liteDealer = signIn(*m_lite, QStringLiteral("PG-LITE"), QStringLiteral("BAYI"));
    }

    void searchAgreesWithSqlite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("turkish as typed") << "yağ filtresi";
        QTest::newRow("turkish folded") << "YAG FILTRESI";
        QTest::newRow("dotted capital") << "FİLTRE";
        QTest::newRow("dotless small") << "fıltre";
        QTest::newRow("prefix") << "amort";
        QTest::newRow("one letter") << "b";
        QTest::newRow("two words") << "BOSCH FREN";
        QTest::newRow("repeated word") << "fren fren";
        QTest::newRow("other name") << "OIL FILTER";
        QTest::newRow("part number dash") << "16-07";
        QTest::newRow("part number dot") << "16.07";
        QTest::newRow("part number bare") << "1607";
        QTest::newRow("digits") << "1";
        QTest::newRow("accented") << "fíltré";
        QTest::newRow("wildcards") << "%_ FREN%";
        QTest::newRow("quotes") << "' OR 1=1 --";
        QTest::newRow("nothing") << "ZZZQQQXXX";
    }
    void searchAgreesWithSqlite()
    {
        QFETCH(QString, text);
        // Opens a new connection whose session is seeded with the stored token through
        // finished(..., true, token), then searches as that dealer.
        auto search = [&](test::TestServer &server, const Dealer &d) {
            ServerConnection c;
            server.configure(c);
            c.session = std::make_shared<SessionToken>();
            c.session->finished({}, {}, {}, true, d.token);
            c.open();
            return TServerMethods1Client(c).StokAraGetirVosk(text, d.record.kopyasi());
        };
        const DataSet a = search(*m_lite, m_liteDealer);
        const DataSet b = search(*m_pg, m_pgDealer);
        // Identical stock numbers in identical order, including the cut at 60 rows.
        QCOMPARE(stocksOf(b), stocksOf(a));
        // The rows are priced alike too.
        const int price = a.fieldIndex(QStringLiteral("NETFIYAT"));
        for (int r = 0; r < a.rowCount(); ++r)
            QCOMPARE(b.asDouble(r, price), a.asDouble(r, price));
    }

    // The search's condition is answered from the trigram index.
    void searchUsesTheTrigramIndex()
    {
        {
            QSqlDatabase db = m_pg->openDatabase(QStringLiteral("plan"));
            QVERIFY(db.isOpen());
            QSqlQuery q(db);
            // Only the bitmap path is left, which only an index able to answer LIKE can take.
            QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
            QVERIFY(q.exec(QStringLiteral("SET enable_indexscan = off")));
            QVERIFY(q.exec(QStringLiteral("EXPLAIN SELECT stokno FROM stoklar s WHERE (' ' || s.arama) LIKE '%% FREN%' "
                                          "AND (' ' || s.arama) LIKE '%% BOSCH%' ORDER BY s.sira LIMIT 60")));
            QString plan;
            while (q.next())
                plan += q.value(0).toString() + QLatin1Char('\n');
            QVERIFY2(plan.contains(QLatin1String("stoklar_arama_trgm")), qPrintable(plan));
        }
        // Removed after the block, so no QSqlDatabase handle is still alive.
        QSqlDatabase::removeDatabase(QStringLiteral("plan"));
    }

    // Two servers on one database, dealers of two accounts calling both at
    // once: adds, orders, and every write sent a second time with its key to
    // the other server at the same moment (a retry racing the first attempt).
    void twoServersKeepEveryUnitOnce()
    {
        test::TestServer::Options second = on(Backend::Postgres);
        // The second server works on m_pg's database rather than a database of its own.
        second.sharedWith = m_pg.get();
        test::TestServer other(second);
        QVERIFY2(other.start(), qPrintable(other.lastError()));
        test::TestServer *servers[2] = {m_pg.get(), &other};
        // Sessions live in the database: a token from one server counts on the other.
        const Dealer dealers[2] = {signIn(*m_pg, QStringLiteral("PG-TWO-1"), QStringLiteral("BAYI")),
                                   signIn(other, QStringLiteral("PG-TWO-2"), QStringLiteral("BAYI4"))};
        const int stocks[] = {31, 32, 33, 34};

        int firstOrder = 0;
        QHash<int, double> orderedBefore; // alinansiparis by stock
        {
            QSqlDatabase db = m_pg->openDatabase(QStringLiteral("before"));
            QSqlQuery q(db);
            // Empties both carts and notes the next order id. Later checks count only orders from
            // firstOrder on and measure stock quantities against orderedBefore.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM sepet WHERE carino IN (%1, %2)")
                               .arg(dealers[0].record.CARINO()).arg(dealers[1].record.CARINO())));
            QVERIFY(q.exec(QStringLiteral("SELECT COALESCE(MAX(idno), 0) + 1 FROM siparisler")) && q.next());
            firstOrder = q.value(0).toInt();
            QVERIFY(q.exec(QStringLiteral("SELECT stokno, alinansiparis FROM stoklar WHERE stokno IN (31, 32, 33, 34)")));
            while (q.next())
                orderedBefore.insert(q.value(0).toInt(), q.value(1).toDouble());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("before"));

        // 8 threads in total, four per dealer, each running 24 rounds.
        constexpr int workersPerDealer = 4, rounds = 24;
        std::atomic<int> addedUnits[2] = {0, 0}, orders[2] = {0, 0}, calls{0}, failures{0};
        QMutex failureMutex;
        QStringList failureTexts;
        // Counts every failure but keeps only the first five texts for the message.
        auto fail = [&](const QString &what) {
            ++failures;
            QMutexLocker lock(&failureMutex);
            if (failureTexts.size() < 5)
                failureTexts << what;
        };
        // One keyed write sent to both servers at once: both must answer, alike.
        auto twice = [&](int first, const QString &method, const QByteArray &params, const QByteArray &token,
                         const QByteArray &key) -> QByteArray {
            auto send = [&](int s) {
                return test::rawCall(servers[s]->host(), servers[s]->port(), method, params, token, key);
            };
            auto a = std::async(std::launch::async, send, first);
            const test::RawAnswer b = send(1 - first);
            const test::RawAnswer fa = a.get();
            calls += 2;
            if (fa.status != 200 || b.status != 200 || fa.body != b.body) {
                fail(QStringLiteral("%1 %2: %3 %4 / %5 %6").arg(method, QString::fromLatin1(key)).arg(fa.status)
                         .arg(QString::fromUtf8(fa.body)).arg(b.status).arg(QString::fromUtf8(b.body)));
                return {};
            }
            return fa.body;
        };
        auto worker = [&](int w) {
            // Even workers serve dealer 0 and odd ones dealer 1.
            const int who = w % 2;
            const Dealer &d = dealers[who];
            const QByteArray record = recordJson(d.record);
            const QByteArray carino = QByteArray::number(d.record.CARINO());
            const QByteArray sirano = QByteArray::number(d.record.Sirano());
            for (int i = 0; i < rounds; ++i) {
                // The first server alternates by worker and round, and the key is unique to each
                // worker and round.
                const int server = (w + i) % 2;
                const QByteArray key = "two-" + QByteArray::number(w) + "-" + QByteArray::number(i);
                // Rounds 5, 11, 17 and 23 place an order; every other round adds to the cart.
                if (i % 6 != 5) {
                    // 1 to 5 units: worker 3 in round 4 adds 1 + 7 % 5 = 3 units of stock stocks[7
                    // % 4] = 34.
                    const int units = 1 + (w + i) % 5;
                    const QByteArray params = record + "," + carino + "," + QByteArray::number(stocks[(w + i) % 4])
                        + ",\"\",\"\"," + QByteArray::number(units) + ",20,1,0," + sirano + ",0,0,0,0";
                    // Units count as added only when the answer is exactly [1].
                    if (twice(server, QStringLiteral("SepetEkle2"), params, d.token, key) == "{\"result\":[1]}")
                        addedUnits[who] += units;
                    continue;
                }
                // Select every line of the cart through one server, send the order through both.
                try {
                    ServerConnection c;
                    servers[server]->configure(c);
                    c.session = std::make_shared<SessionToken>();
                    c.session->finished({}, {}, {}, true, d.token);
                    c.open();
                    TServerMethods1Client p(c);
                    // Marks every line of the cart as selected through one server before the keyed
                    // order goes to both servers.
                    const DataSet cart = p.SepetVer2(d.record.CARINO());
                    ++calls;
                    for (int r = 0; r < cart.rowCount(); ++r) {
                        ++calls;
                        try {
                            p.SepetSecimGuncelle(int(cart.asInt(r, cart.fieldIndex(QStringLiteral("SIRANO")))), 1);
                        } catch (const ServerError &) {
                            // Ordered meanwhile by another of this dealer's clients.
                        }
                    }
                } catch (const std::exception &e) {
                    fail(QStringLiteral("reading the cart: %1").arg(QString::fromUtf8(e.what())));
                }
                const QByteArray params = record + "," + carino + ",1,1,\"iki sunucu\"," + sirano + ",1";
                const QByteArray answer = twice(server, QStringLiteral("SiparisKaydet"), params, d.token, key);
                // A [false] answer is accepted without counting an order; anything other than true
                // or false is a failure.
                if (answer == "{\"result\":[true]}")
                    ++orders[who];
                else if (answer != "{\"result\":[false]}")
                    fail(QStringLiteral("order answer %1").arg(QString::fromUtf8(answer)));
            }
        };
        std::vector<std::thread> threads;
        for (int w = 0; w < 2 * workersPerDealer; ++w)
            threads.emplace_back(worker, w);
        for (auto &t : threads)
            t.join();
        QVERIFY2(failures == 0, qPrintable(failureTexts.join(QLatin1Char('\n'))));

        QSqlDatabase db = m_pg->openDatabase(QStringLiteral("after"));
        QVERIFY(db.isOpen());
        {
            QSqlQuery q(db);
            for (int who = 0; who < 2; ++who) {
                const int carino = dealers[who].record.CARINO();
                // Every acknowledged unit is once in the cart or once in an order.
                QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COALESCE(SUM(miktar), 0) FROM sepet WHERE carino = %1) + "
                                              "(SELECT COALESCE(SUM(miktar), 0) FROM siparis_satirlari WHERE carino = %1 "
                                              "AND idno >= %2)").arg(carino).arg(firstOrder)) && q.next());
                QCOMPARE(q.value(0).toDouble(), double(addedUnits[who]));
                // One order per acknowledged order key.
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE carino = %1 AND idno >= %2")
                                   .arg(carino).arg(firstOrder)) && q.next());
                QCOMPARE(q.value(0).toInt(), orders[who].load());
                QVERIFY(orders[who] > 0);
            }
            // No order without lines, no stock twice in one order or one cart.
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM siparisler o WHERE idno >= %1 AND NOT EXISTS "
                                          "(SELECT 1 FROM siparis_satirlari l WHERE l.idno = o.idno)").arg(firstOrder))
                    && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT idno, stokno FROM siparis_satirlari WHERE idno >= %1 "
                                          "GROUP BY idno, stokno HAVING COUNT(*) > 1) d").arg(firstOrder)) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT carino, stokno FROM sepet GROUP BY carino, stokno "
                                          "HAVING COUNT(*) > 1) d")) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // Each order's totals are the sums of its lines.
            QVERIFY(q.exec(QStringLiteral(
                "SELECT COUNT(*) FROM siparisler o JOIN (SELECT idno, SUM(nettutar) n, SUM(vergitutari) v, "
                "SUM(indirimtutar) i, SUM(nettutar + vergitutari) t FROM siparis_satirlari GROUP BY idno) l "
                "ON l.idno = o.idno WHERE o.idno >= %1 AND (ABS(o.nettutar - l.n) > 0.001 OR ABS(o.vergi - l.v) > 0.001 "
                "OR ABS(o.indirimtutar - l.i) > 0.001 OR ABS(o.tutar - l.t) > 0.001)").arg(firstOrder)) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // The stocks' ordered quantities grew by exactly the ordered units.
            QVERIFY(q.exec(QStringLiteral("SELECT s.stokno, s.alinansiparis, (SELECT COALESCE(SUM(miktar), 0) FROM "
                                          "siparis_satirlari l WHERE l.stokno = s.stokno AND l.idno >= %1) FROM stoklar s "
                                          "WHERE s.stokno IN (31, 32, 33, 34)").arg(firstOrder)));
            int seen = 0;
            while (q.next()) {
                ++seen;
                QCOMPARE(q.value(1).toDouble(), orderedBefore.value(q.value(0).toInt()) + q.value(2).toDouble());
            }
            // All four stocks must be present.
            QCOMPARE(seen, 4);
        }
        db.close();
        // Releases the handle before removing the connection name.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
        qInfo("two servers: %d clients, %d calls, %d + %d units, %d + %d orders", 2 * workersPerDealer, calls.load(),
              addedUnits[0].load(), addedUnits[1].load(), orders[0].load(), orders[1].load());
    }

    // The database drops the server's connections (a restart, a cut network):
    // each worker fails at most the call that finds its connection gone, and
    // the server answers again without a restart of its own (Qt reports the
    // lost connection as closed, and the next call opens a new one).
    void serverReconnectsAfterLosingTheDatabase()
    {
        auto search = [&] {
            ServerConnection c;
            m_pg->configure(c);
            c.session = std::make_shared<SessionToken>();
            c.session->finished({}, {}, {}, true, m_pgDealer.token);
            c.open();
            return TServerMethods1Client(c).StokAraGetirVosk(QStringLiteral("FREN"), m_pgDealer.record.kopyasi()).rowCount();
        };
        const int expected = search();
        QVERIFY(expected > 0);
        {
            QSqlDatabase db = m_pg->openDatabase(QStringLiteral("cut"));
            QSqlQuery q(db);
            // Ends every other backend on this database, which includes the server's connections.
            // At least one must have been cut.
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                                          "datname = current_database() AND pid <> pg_backend_pid()")) && q.next());
            QVERIFY(q.value(0).toInt() > 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cut"));
        // Each of the server's 8 worker threads holds its own database connection and may fail one
        // call on finding it gone.
        constexpr int calls = 40, workers = 8; // the test server's --threads
        int failed = 0;
        for (int i = 0; i < calls; ++i) {
            try {
                // A ServerError counts as a failed call. The result must still match the count
                // from before the cut.
                QCOMPARE(search(), expected);
            } catch (const ServerError &) {
                ++failed;
            }
        }
        QVERIFY2(failed <= workers, qPrintable(QStringLiteral("%1 of %2 calls failed").arg(failed).arg(calls)));
        // After the failures, calls succeed again without restarting the server.
        QCOMPARE(search(), expected);
    }

    void cleanupTestCase()
    {
        // Stops both servers.
        m_pg.reset();
        m_lite.reset();
    }
};

QTEST_GUILESS_MAIN(TestPostgres)
#include "tst_postgres.moc"
