// No answer of any server may crash the client: the real transport and proxy
// against raw answers, known killers first, then seeded mutations.
#include "connection.h"
#include "errors.h"
#include "malformed.h"
#include "proxy.h"
#include "rawserver.h"

#include <QtTest>

using namespace kestro;

namespace {

enum class Phase { Open, Call };

// Opens and searches once; answers false when the transport or the decoder refused.
bool openAndSearch(ServerConnection &c, int *rows = nullptr)
{
    try {
        c.open();
        TServerMethods1Client proxy(c);
        const DataSet t = proxy.KargoVer();
        if (rows)
            *rows = t.rowCount();
        c.close();
        return true;
    } catch (const ServerError &e) {
        // Every refusal speaks Turkish to the user.
        if (e.text().isEmpty())
            qFatal("an empty error text");
        c.close();
        return false;
    }
}

bool isOpen(const QByteArray &request) { return request.startsWith("GET "); }

// The open answered well on a kept connection, the call with `bad`; or `bad` for everything.
RawServer::Script feeding(Phase phase, const QByteArray &bad)
{
    return [phase, bad](const QByteArray &request) -> RawServer::Reply {
        if (phase == Phase::Call && isOpen(request))
            return {malformed::platformAnswer(), false};
        return {bad, true};
    };
}

RawServer::Reply wellFormed(const QByteArray &request)
{
    return {isOpen(request) ? malformed::platformAnswer() : malformed::tableAnswer(), false};
}

} // namespace

class TestTransport : public QObject
{
    Q_OBJECT

    RawServer server;

    std::unique_ptr<ServerConnection> connection()
    {
        auto c = std::make_unique<ServerConnection>();
        c->HostName = QStringLiteral("127.0.0.1");
        c->Port = QString::number(server.port());
        c->connectTimeoutMs = 2000;
        c->responseTimeoutMs = 2000;
        return c;
    }

    void recovers()
    {
        server.setScript(wellFormed);
        auto c = connection();
        int rows = 0;
        QVERIFY(openAndSearch(*c, &rows));
        QCOMPARE(rows, 1);
    }

private slots:
    void wellFormedAnswersWork()
    {
        server.setScript(wellFormed);
        auto c = connection();
        int rows = 0;
        QVERIFY(openAndSearch(*c, &rows));
        QCOMPARE(rows, 1);
    }

    // The open and the calls after it travel on one kept TCP link, each on a
    // fresh curl handle; a warm open adds no request of its own.
    void callsShareOneLink()
    {
        ServerConnection::dropThreadLinks();
        RawServer own;
        own.setScript(wellFormed);
        auto c = connection();
        c->Port = QString::number(own.port());
        c->open();
        TServerMethods1Client proxy(*c);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(proxy.KargoVer().rowCount(), 1);
        c->close();
        QVERIFY(c->openWarm(nullptr));
        QCOMPARE(proxy.KargoVer().rowCount(), 1);
        QCOMPARE(own.requests(), 5);
        QCOMPARE(own.connections(), 1);

        // A link whose last exchange failed is not warm.
        own.setScript([](const QByteArray &) -> RawServer::Reply { return {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n{", true}; });
        QVERIFY_THROWS_EXCEPTION(ServerError, proxy.KargoVer());
        c->close();
        QVERIFY(!c->openWarm(nullptr));
    }

    // Packing costs more than it saves on this machine: a loopback server is asked for plain answers.
    void packedAnswersOnlyFromElsewhere()
    {
        RawServer own;
        QByteArray seen;
        own.setScript([&seen](const QByteArray &request) {
            seen = request;
            return wellFormed(request);
        });
        auto c = connection();
        c->Port = QString::number(own.port());
        QVERIFY(openAndSearch(*c));
        QVERIFY2(!seen.toLower().contains("accept-encoding"), seen.constData());
        c->packOnLoopback = true; // as a simulated line in front of the server does
        QVERIFY(openAndSearch(*c));
        QVERIFY2(seen.contains("zstd, gzip"), seen.constData());
    }

    // Answers that lack what the screens read are refused, not shown with defaults.
    void incompleteAnswersAreRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("stock list without FIYAT")
            << QByteArray("StokAraGetirVosk")
            << QByteArray(R"([{"table":[["STOK_STOKNO",6,0,0,0,4,0,0,false,false,0,false,false]],"STOK_STOKNO":[1]}])")
            << QStringLiteral("sütunu yok");
        QTest::newRow("cart as null") << QByteArray("SepetVer2") << QByteArray("[null]") << QStringLiteral("tablo yok");
        const QByteArray user = R"([{"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":5,"FSirano":2,"FVarmi":true,"FAKTIF":1,"FADI":"B"TYPE,"FVersion":2}}])";
        QTest::newRow("sign-in without user type")
            << QByteArray("BuyukGetir") << QByteArray(user).replace("TYPE", "") << QStringLiteral("FMusteriTipi");
        QTest::newRow("sign-in with user type 99")
            << QByteArray("BuyukGetir") << QByteArray(user).replace("TYPE", R"(,"FMusteriTipi":99)")
            << QStringLiteral("kullanıcı tipi 99");
        // Read as the default version it would start a program update.
        QTest::newRow("sign-in without version")
            << QByteArray("BuyukGetir")
            << QByteArray(user).replace("TYPE", R"(,"FMusteriTipi":3)").replace(R"(,"FVersion":2)", "")
            << QStringLiteral("FVersion alanı yok");
    }

    void incompleteAnswersAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, result);
        QFETCH(QString, complaint);
        server.setScript([result](const QByteArray &request) -> RawServer::Reply {
            if (isOpen(request))
                return {malformed::platformAnswer(), false};
            return {malformed::answer("{\"result\":" + result + "}"), false};
        });
        auto c = connection();
        c->open();
        TServerMethods1Client proxy(*c);
        try {
            if (method == "StokAraGetirVosk")
                proxy.StokAraGetirVosk(QStringLiteral("A"), std::make_unique<TSonucBilgisi>());
            else if (method == "SepetVer2")
                proxy.SepetVer2(5);
            else
                proxy.BuyukGetir(QStringLiteral("PC"));
            QFAIL("an incomplete answer was taken");
        } catch (const ServerError &e) {
            QVERIFY2(e.text().contains(complaint), qPrintable(e.text()));
        }
    }

    void knownKillers_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<QByteArray>("bad");
        const QList<QByteArray> cases = malformed::knownCases();
        for (int i = 0; i < cases.size(); ++i) {
            QTest::addRow("open-%d", i) << int(Phase::Open) << cases[i];
            QTest::addRow("call-%d", i) << int(Phase::Call) << cases[i];
        }
    }

    void knownKillers()
    {
        QFETCH(int, phase);
        QFETCH(QByteArray, bad);
        server.setScript(feeding(Phase(phase), bad));
        auto c = connection();
        // No answer here is a valid search answer, so every one must be refused.
        QVERIFY(!openAndSearch(*c));
    }

    void mutatedAnswers()
    {
        uint64_t state = 20261212;
        const QByteArray seeds[] = {malformed::platformAnswer(), malformed::tableAnswer()};
        for (int round = 0; round < 300; ++round) {
            const int which = round % 2;
            server.setScript(feeding(Phase(which), malformed::mutate(seeds[which], state)));
            auto c = connection();
            openAndSearch(*c); // a mutation may still be a valid answer; it must just not crash
        }
        recovers();
    }
};

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
