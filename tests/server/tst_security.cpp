// What a hostile or unlucky client may send: repeated writes, floods without a
// session, malformed calls over every method with tampered sessions, and
// servers killed under load. Each check runs against the real server over
// loopback; KESTRO_LONG_CHECKS=1 runs the longer versions.
#include "connection.h"
#include "errors.h"
#include "marshal.h"
#include "proxy.h"
#include "rawhttp.h"
#include "testserver.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtConcurrent/QtConcurrent>
#include <QtTest>

#include <atomic>

using namespace kestro;

namespace {

// Reads KESTRO_LONG_CHECKS as an integer: unset, zero, negative or non-numeric values all give
// false, and only a positive number turns the long runs on.
bool longRun() { return qEnvironmentVariableIntValue("KESTRO_LONG_CHECKS") > 0; }

// Serialises a sign-in record into the JSON text that raw calls place first in their parameter
// list, by appending it to an empty buffer with appendRecordJson.
QByteArray recordJson(const TSonucBilgisi &r)
{
    QByteArray out;
    appendRecordJson(out, &r);
    return out;
}

// Every server method, for the sweeps below.
const char *const allMethods[] = {
    "AcilisEkranlarVer2", "AcilisReklamAdet", "AcilisREklamVer", "BakiyeDegistir", "BakiyeDuzenle",
    "BakiyeFiyatDegistir", "BakiyelerVer2", "BalonGetir", "BannerResimVer", "BannerResimVer2", "BannerResimVer3",
    "BuyukGetir", "CariAra", "CariDurumVer", "CariEkstreVer", "CariSepetVer", "CariVadeGunGecmismiBul", "EnVer",
    "FaturaAltGetir", "FaturaGetir", "HizliSiparisEkle", "HizliSiparisEslestir", "KampanyaliVer2", "KargolarVer", "KargoVer", "KayanYaziGetir", "MailGonserCari",
    "MailGonserCariNormal", "MobilCariBilgisiGetir", "OncekiSiparisler", "RaporAlinanSiparisler",
    "RaporEnCokSatilanStoklar", "RaporGetir", "SAnalPosPdfVer", "SanalposSiranoVer", "SepetEkle2", "SepetGuncelle2",
    "SepetHepsiniSil", "SepetSatirSil", "SepetSayisi", "SepetSecimGuncelle", "SepetVer2", "SiparisAyrintisi2",
    "SiparisAytintisiDip", "SiparisiTekrarla", "SiparisKaydet", "StokAraGetirVosk", "StokHareketVer", "Tahsilat", "TeslimVer",
    "TumSiparislerVer", "TusSonuclariVer", "YenilerVer2"};

} // namespace

// Keeps one server for all slots plus two dealers signed in by initTestCase. Later slots put these
// dealers' tokens straight into raw calls or into sessions built by hand, so every check depends
// on initTestCase having succeeded.
class TestSecurity : public QObject
{
    Q_OBJECT

    test::TestServer server;
    // The sign-in answers, whose CARINO and Sirano are spliced into raw bodies and passed to proxy
    // calls.
    TSonucBilgisi bayi, bayi4;
    // The bearer strings of the two sessions, copied out after sign-in so raw calls and hand-built
    // sessions can present them.
    QByteArray bayiToken, bayi4Token;

    // A digest of every business table, read from the database file.
    QByteArray digest()
    {
        // The hash takes each table name followed by each column value as text, ending with a 0x1f
        // separator. The session and key tables are left out because every accepted call may write
        // to them. On SQLite, internal tables and those named stok_ara… are left out too.
        QCryptographicHash h(QCryptographicHash::Sha256);
        {
            // The database handle lives only inside this block, so no QSqlDatabase or QSqlQuery
            // copy is alive when removeDatabase runs below.
            QSqlDatabase db = server.openDatabase(QStringLiteral("digest"));
            // An empty digest stands for "could not open"; malformedCallsChangeNothing checks for
            // it before comparing.
            if (!db.isOpen())
                return {};
            QSqlQuery tables(db);
            tables.exec(server.onPostgres()
                            ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                             "AND table_type = 'BASE TABLE' AND table_name NOT IN ('oturumlar', "
                                             "'islem_anahtarlari') ORDER BY table_name")
                            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                             "AND name NOT LIKE 'stok_ara%' AND name NOT IN ('oturumlar', "
                                             "'islem_anahtarlari') ORDER BY name"));
            while (tables.next()) {
                const QString t = tables.value(0).toString();
                QSqlQuery q(db);
                // ORDER BY 1 sorts each table by its first column, so the digest does not depend
                // on the physical order of rows.
                q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t));
                // Hashing the table name before its rows means an empty table still counts, and
                // rows that move from one table to another change the digest.
                h.addData(t.toUtf8());
                while (q.next())
                    for (int i = 0; i < q.record().count(); ++i)
                        h.addData(q.value(i).toString().toUtf8() + '\x1f');
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("digest"));
        // Hex text of a SHA-256 result, which is always 64 characters once the database has
        // opened.
        return h.result().toHex();
    }

    // Reads the cart through the proxy on a fresh connection whose session is given a stored token
    // via finished(…, true, token). bayi's account uses bayiToken and any other number uses
    // bayi4Token. Returns MIKTAR of the first line with this stock, truncated to int, or 0 when
    // the stock is not in the cart.
    int cartQuantity(int carino, int stokno)
    {
        ServerConnection c;
        server.configure(c);
        c.session = std::make_shared<SessionToken>();
        c.session->finished({}, {}, {}, true, carino == bayi.CARINO() ? bayiToken : bayi4Token);
        c.open();
        const DataSet cart = TServerMethods1Client(c).SepetVer2(carino);
        for (int r = 0; r < cart.rowCount(); ++r)
            if (cart.asInt(r, cart.fieldIndex(QStringLiteral("STOKNO"))) == stokno)
                return int(cart.asDouble(r, cart.fieldIndex(QStringLiteral("MIKTAR"))));
        return 0;
    }

private slots:
    // Skips the whole class when the helper reports a reason, such as a database that is not
    // available. Otherwise it starts the server and signs in two dealers on separate sessions so
    // that their tokens differ.
    void initTestCase()
    {
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        ServerConnection a, b;
        a.session = std::make_shared<SessionToken>();
        b.session = std::make_shared<SessionToken>();
        bayi = server.registerAndSignIn(a, QStringLiteral("SEC-BAYI"), QStringLiteral("BAYI"));
        bayi4 = server.registerAndSignIn(b, QStringLiteral("SEC-BAYI4"), QStringLiteral("BAYI4"));
        bayiToken = a.session->token();
        bayi4Token = b.session->token();
    }

    // Raw calls carry the idempotency key so the test controls it directly. The key is reused on
    // purpose to check that a replay returns the stored answer and does not add to the cart again.
    void repeatedKeyAnswersTheFirstAnswer()
    {
        // The body lists bayi's record, its account number and stock 7, then empty barcode and
        // name. Next comes quantity 3, then the same 20, 1, 0 that the proxy calls below pass,
        // then bayi's user number and four zeros.
        const QByteArray add = recordJson(bayi) + "," + QByteArray::number(bayi.CARINO())
            + ",7,\"\",\"\",3,20,1,0," + QByteArray::number(bayi.Sirano()) + ",0,0,0,0";
        // The count starts from whatever is already in the cart, so the later checks compare
        // against this value and not against zero.
        const int before = cartQuantity(bayi.CARINO(), 7);
        const test::RawAnswer first = test::rawCall(server.host(), server.port(), QStringLiteral("SepetEkle2"), add,
                                                    bayiToken, "retry-key-1");
        QCOMPARE(first.status, 200);
        // The answer was lost; the client repeats the same call with the same key.
        const test::RawAnswer again = test::rawCall(server.host(), server.port(), QStringLiteral("SepetEkle2"), add,
                                                    bayiToken, "retry-key-1");
        QCOMPARE(again.status, 200);
        // A byte-for-byte equal body shows that the stored first answer was replayed.
        QCOMPARE(again.body, first.body);
        // Only one of the two calls took effect: starting from 0, the cart holds 3, not 6.
        QCOMPARE(cartQuantity(bayi.CARINO(), 7), before + 3);
        // The same key for another request is a client fault, not a repeat.
        const QByteArray other = QByteArray(add).replace(",3,20,", ",4,20,");
        QCOMPARE(test::rawCall(server.host(), server.port(), QStringLiteral("SepetEkle2"), other, bayiToken,
                               "retry-key-1").status, 422);
        // Another user's key space is its own.
        const QByteArray add4 = recordJson(bayi4) + "," + QByteArray::number(bayi4.CARINO())
            + ",7,\"\",\"\",3,20,1,0," + QByteArray::number(bayi4.Sirano()) + ",0,0,0,0";
        // bayi4 may use the same key text, because keys are kept per user. This adds to bayi4's
        // cart, not bayi's.
        QCOMPARE(test::rawCall(server.host(), server.port(), QStringLiteral("SepetEkle2"), add4, bayi4Token,
                               "retry-key-1").status, 200);
        // A new key is a new action.
        QCOMPARE(test::rawCall(server.host(), server.port(), QStringLiteral("SepetEkle2"), add, bayiToken,
                               "retry-key-2").status, 200);
        // Of the five calls, only the first and the retry-key-2 call change bayi's cart: the
        // replay, the 422 refusal and bayi4's call add nothing. That gives 3 + 3 = before + 6.
        QCOMPARE(cartQuantity(bayi.CARINO(), 7), before + 6);
    }

    // The client keeps the key of a call that got no answer and uses it again
    // for the same call; an answered call frees it.
    void clientReusesTheKeyOnlyAfterNoAnswer()
    {
        // A standalone session with no server, which checks only how requestHeaders picks a key
        // for a method and body.
        SessionToken s;
        QByteArray k1, k2, k3, k4;
        s.requestHeaders(QStringLiteral("SepetEkle2"), "{1}", &k1);
        // answered=false marks the call as left without an answer, so its key stays reserved for
        // the same method and body.
        s.finished(QStringLiteral("SepetEkle2"), "{1}", k1, false, {});
        s.requestHeaders(QStringLiteral("SepetEkle2"), "{2}", &k2);
        QVERIFY(k2 != k1); // another call
        // The same method and body as the unanswered call get k1 back, even though a different
        // call came in between.
        s.requestHeaders(QStringLiteral("SepetEkle2"), "{1}", &k3);
        QCOMPARE(k3, k1); // the repeat of the unanswered one
        // answered=true releases the key.
        s.finished(QStringLiteral("SepetEkle2"), "{1}", k3, true, {});
        s.requestHeaders(QStringLiteral("SepetEkle2"), "{1}", &k4);
        QVERIFY(k4 != k1); // answered: the next identical call is a new action
    }

    void writesWithoutSessionAreLimited()
    {
        const QString outboxBefore = QString::number(0);
        QByteArray texts;
        // Sixteen quoted "x" texts separated by commas; the subject added on each call makes
        // seventeen parameters.
        for (int i = 0; i < 16; ++i)
            texts += (i ? ",\"" : "\"") + QByteArray("x") + "\"";
        int accepted = 0, limited = 0;
        // Twenty calls without a token, so the limit for writes without a session applies.
        for (int i = 0; i < 20; ++i) {
            const int st = test::rawCall(server.host(), server.port(), QStringLiteral("MailGonserCariNormal"),
                                         texts + ",\"konu\"").status;
            accepted += st == 200;
            limited += st == 429;
        }
        // The exact allowance is not pinned down: at least one call must pass and at most eight.
        QVERIFY2(accepted >= 1 && accepted <= 8, qPrintable(QString::number(accepted)));
        // Every answer is either 200 or 429; any other status makes the sum fall short of 20.
        QCOMPARE(accepted + limited, 20);
        // Too long a text is refused whatever the rate.
        const QByteArray huge = "\"" + QByteArray(5000, 'a') + "\"";
        QByteArray big;
        for (int i = 0; i < 16; ++i)
            big += (i ? "," : "") + huge;
        // A 429 is also accepted here, because the loop above may already have used up the
        // allowance before the size check can answer.
        QVERIFY(test::rawCall(server.host(), server.port(), QStringLiteral("MailGonserCari"), big).status == 413
                || test::rawCall(server.host(), server.port(), QStringLiteral("MailGonserCari"), big).status == 429);
        // The web request form shares the limit.
        const test::RawAnswer form = test::rawRequest(server.host(), server.port(), "POST", "/formmailgonder.aspx",
                                                      {{"Content-Type", "application/x-www-form-urlencoded"}},
                                                      "firmaadi=X&id=1");
        // The form post counts against the same allowance that the preceding calls have used up,
        // so it must be 429 rather than processed.
        QCOMPARE(form.status, 429);
        // A signed-in user is not limited.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(test::rawCall(server.host(), server.port(), QStringLiteral("MailGonserCariNormal"),
                                   texts + ",\"konu\"", bayiToken).status, 200);
    }

    // Every method, called wrongly or by someone it does not belong to:
    // refused with a 4xx, never a 5xx, and the data unchanged.
    void malformedCallsChangeNothing()
    {
        // The digest is taken before any call. A non-empty value confirms the database could be
        // read, so the final comparison means something.
        const QByteArray before = digest();
        QVERIFY(!before.isEmpty());
        // otherUser is bayi's record carrying bayi4's user number; otherAccount is bayi's record
        // carrying bayi4's account number.
        TSonucBilgisi otherUser;
        otherUser.Kopyala(bayi);
        otherUser.setSirano(bayi4.Sirano());
        TSonucBilgisi otherAccount;
        otherAccount.Kopyala(bayi);
        otherAccount.setCARINO(bayi4.CARINO());
        const QByteArray c4 = QByteArray::number(bayi4.CARINO());
        // Only the second element of each pair is sent. The bodies are: an empty body, null, stray
        // texts, and extreme numbers. Then two add-to-cart bodies aimed at bayi4's account with a
        // tampered record, a short numeric body, a record followed by numbers, and a record whose
        // FSirano field is text.
        const QList<QPair<QByteArray, QByteArray>> bodies = {
            {"", ""},
            {"", "null"},
            {"", "\"x\",\"y\",\"z\""},
            {"", "1.5,1e308,-1"},
            {"", recordJson(otherUser) + "," + c4 + ",1,\"\",\"\",1,20,1,0," + QByteArray::number(bayi.Sirano()) + ",1,0,0,0"},
            {"", recordJson(otherAccount) + "," + c4 + ",1,\"\",\"\",1,20,1,0," + QByteArray::number(bayi.Sirano()) + ",1,0,0,0"},
            {"", c4 + ",1"},
            {"", recordJson(otherAccount) + ",1,1,1,1,1,\"\""},
            {"", "{\"type\":\"baglantiu.TSonucBilgisi\",\"id\":1,\"fields\":{\"FSirano\":\"x\"}}"},
        };
        // No token, damaged or forged ones: every body is refused. The dealer's own
        // token: bodies naming another account or user.
        const QList<QByteArray> tokens = {QByteArray(), bayiToken, bayiToken.left(10), bayiToken + "A", "Zm9yZ2Vk"};
        int calls = 0;
        for (const char *m : allMethods) {
            if (QByteArray(m) == "BuyukGetir" || QByteArray(m).startsWith("MailGonser"))
                continue; // answer anyone by design; limited above
            for (const QByteArray &token : tokens) {
                for (const auto &b : bodies) {
                    // With the dealer's own token a call of its own could change data legitimately.
                    if (token == bayiToken && (b.second.isEmpty() || QByteArray(m) == "SepetSecimGuncelle"))
                        continue;
                    const test::RawAnswer a = test::rawCall(server.host(), server.port(), QString::fromLatin1(m),
                                                            b.second, token);
                    ++calls;
                    // The failure message shows the method, the first 60 bytes of the body, the
                    // status and the answer, so a failing combination can be spotted in the log.
                    QVERIFY2(a.status >= 400 && a.status < 500,
                             qPrintable(QStringLiteral("%1 %2: %3 %4").arg(QLatin1String(m), QString::fromLatin1(b.second.left(60)))
                                            .arg(a.status).arg(QString::fromUtf8(a.body))));
                    // Refusals must also carry a JSON error object, not just a status code.
                    QVERIFY2(a.body.startsWith("{\"error\":"), m);
                }
            }
        }
        // With 53 methods, 3 skipped, 5 tokens and 9 bodies, the loop makes 2192 calls, well above
        // this floor.
        QVERIFY(calls > 300);
        // Any write that slipped through a refusal would change the digest taken at the start.
        QCOMPARE(digest(), before);
    }

    // Clients adding and ordering while the server is killed and restarted:
    // after every restart the database is sound, every acknowledged order is
    // there with its lines, and no order or line is doubled.
    void killedUnderLoadKeepsWhatItAcknowledged()
    {
        // Three kill-and-restart rounds normally, 25 when long checks are on.
        const int rounds = longRun() ? 25 : 3;
        QSet<int> acknowledged;
        // The next order number before the first round. The duplicate-line check below looks only
        // at orders numbered from here on, which are the orders this slot can have created.
        int firstNewOrder = 0;
        {
            QSqlDatabase db = server.openDatabase(QStringLiteral("first"));
            QVERIFY(db.isOpen());
            QSqlQuery q(db);
            // COALESCE makes the first new number 1 when siparisler is empty.
            QVERIFY(q.exec(QStringLiteral("SELECT COALESCE(MAX(idno), 0) + 1 FROM siparisler")) && q.next());
            firstNewOrder = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first"));
        for (int round = 0; round < rounds; ++round) {
            // stop is read by all four workers without a lock. ackMutex guards acknowledged, which
            // the workers insert into from pool threads.
            std::atomic<bool> stop{false};
            QMutex ackMutex;
            // Each worker w adds its own stock 20+w in a loop until stop is set. It reconnects on
            // every pass, so it picks up the restarted server.
            auto worker = [&](int w) {
                ServerConnection c;
                server.configure(c);
                // Short timeouts let a worker stuck on the dead server give up within about 1 s on
                // connect and 3 s on a response.
                c.connectTimeoutMs = 1000;
                c.responseTimeoutMs = 3000;
                c.session = std::make_shared<SessionToken>();
                // Installs bayi's token the same way cartQuantity does, so every call runs as
                // bayi.
                c.session->finished({}, {}, {}, true, bayiToken);
                for (int i = 0; !stop; ++i) {
                    try {
                        c.open();
                        TServerMethods1Client p(c);
                        p.SepetEkle2(bayi.kopyasi(), bayi.CARINO(), 20 + w, {}, {}, 1, 20, 1, 0, bayi.Sirano(), 0, 0, 0, 0);
                        // On every third pass (i = 2, 5, 8 …) the worker selects every line in
                        // bayi's shared cart, including other workers' lines, and saves an order.
                        if (i % 3 == 2) {
                            const DataSet cart = p.SepetVer2(bayi.CARINO());
                            for (int r = 0; r < cart.rowCount(); ++r)
                                p.SepetSecimGuncelle(int(cart.asInt(r, cart.fieldIndex(QStringLiteral("SIRANO")))), 1);
                            // An order counts as acknowledged only when SiparisKaydet returned
                            // true and the order list then grew. In that case the first row, which
                            // is the newest, is recorded.
                            const int before = p.OncekiSiparisler(bayi.CARINO()).rowCount();
                            if (p.SiparisKaydet(bayi.kopyasi(), bayi.CARINO(), 1, 1, {}, bayi.Sirano(), 1)) {
                                const DataSet orders = p.OncekiSiparisler(bayi.CARINO());
                                QMutexLocker lock(&ackMutex);
                                if (orders.rowCount() > before)
                                    acknowledged.insert(int(orders.asInt(0, orders.fieldIndex(QStringLiteral("IDNO")))));
                            }
                        }
                        // Closing after each pass forces the next open to reconnect, which is how
                        // workers reach the restarted server.
                        c.close();
                    } catch (const ServerError &) {
                        QThread::msleep(20); // the server is down for a moment
                    }
                }
            };
            QList<int> ws = {0, 1, 2, 3};
            // QtConcurrent::map runs the four workers on the global thread pool and returns at
            // once.
            QFuture<void> load = QtConcurrent::map(ws, worker);
            // The load time cycles by round: 300, 400, 500, 600 ms, then 300 again.
            QThread::msleep(300 + 100 * (round % 4));
            // The server is killed before stop is set, so workers are likely to be in the middle
            // of a call when it dies.
            server.stop(); // kill -9
            stop = true;
            // Blocks until all four workers have seen stop and returned, so nothing writes while
            // the database is checked.
            load.waitForFinished();
            // The server is restarted first, then the database is checked, so the checks see the
            // state the server recovered.
            QVERIFY2(server.start(), qPrintable(server.lastError()));

            QSqlDatabase db = server.openDatabase(QStringLiteral("check"));
            QVERIFY(db.isOpen());
            {
                QSqlQuery q(db);
                if (!server.onPostgres()) {
                    // Only for SQLite: the first row of integrity_check is "ok" when the file is
                    // sound.
                    QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
                    QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
                }
                // No order without lines, no line counted twice, one cart line per stock.
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM siparisler o WHERE NOT EXISTS "
                                              "(SELECT 1 FROM siparis_satirlari l WHERE l.idno = o.idno)")) && q.next());
                QCOMPARE(q.value(0).toInt(), 0);
                // Counts (order, stock) pairs that appear more than once among this slot's orders;
                // a line written twice across a restart would show here.
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT idno, stokno FROM siparis_satirlari "
                                              "WHERE idno >= %1 GROUP BY idno, stokno HAVING COUNT(*) > 1) d")
                                   .arg(firstNewOrder)) && q.next());
                QCOMPARE(q.value(0).toInt(), 0);
                // Counts cart lines of the same stock for the same account, across all accounts.
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT carino, stokno FROM sepet "
                                              "GROUP BY carino, stokno HAVING COUNT(*) > 1) d")) && q.next());
                QCOMPARE(q.value(0).toInt(), 0);
                // Every order the client saw confirmed must exist exactly once after the kill.
                for (int id : std::as_const(acknowledged)) {
                    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM siparisler WHERE idno = %1").arg(id)) && q.next());
                    QVERIFY2(q.value(0).toInt() == 1, qPrintable(QStringLiteral("order %1 lost").arg(id)));
                }
            }
            // The handle is closed and replaced by an empty one before removeDatabase, so no open
            // copy of the connection remains.
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("check"));
        }
        qInfo("%d restarts, %d acknowledged orders all kept", rounds, int(acknowledged.size()));
    }
};

// Runs the slots in declaration order with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSecurity)
#include "tst_security.moc"
