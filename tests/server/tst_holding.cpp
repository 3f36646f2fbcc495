// The server keeps answering while many connections hold on without completing
// a request (idle, slow-loris, stalled bodies), and drops each such connection
// within its request time-out. KESTRO_LONG_CHECKS=1 runs the full-size
// version (500 idle, 50 slow-loris, 16 stalled, 2000 calls); bench/holding
// measures the answer times against their goal.
#include "connection.h"
#include "errors.h"
#include "heldconnections.h"
#include "proxy.h"
#include "testserver.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace kestro;

class TestHolding : public QObject
{
    Q_OBJECT

    static bool longRun() { return qEnvironmentVariableIntValue("KESTRO_LONG_CHECKS") > 0; }
    static int requestTimeout() { return longRun() ? 30 : 8; }

private slots:
    void callsAreAnsweredWhileConnectionsHold()
    {
        test::TestServer::Options o;
        o.extraArgs = {QStringLiteral("--request-timeout"), QString::number(requestTimeout())};
        test::TestServer server(o);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        ServerConnection c;
        const TSonucBilgisi bayi = server.registerAndSignIn(c, QStringLiteral("HOLD-PC"), QStringLiteral("BAYI"));
        // A call the held connections kept waiting fails instead of passing late.
        c.responseTimeoutMs = 2000;

        const int idle = longRun() ? 500 : 150, slow = longRun() ? 50 : 20, stalled = 16;
        const int calls = longRun() ? 2000 : 200;
        test::HeldConnections held(server.host(), server.port());
        QElapsedTimer sinceHeld;
        sinceHeld.start();
        QVERIFY2(held.open(idle, slow, stalled), qPrintable(held.error()));
        QTimer trickle;
        connect(&trickle, &QTimer::timeout, this, [&] { held.trickle(); });
        trickle.start(100);

        std::vector<double> ms;
        for (int i = 0; i < calls; ++i) {
            QElapsedTimer t;
            t.start();
            c.open();
            TServerMethods1Client p(c);
            if (i % 4 == 0)
                QVERIFY(p.StokAraGetirVosk(QStringLiteral("FILTRESI"), bayi.kopyasi()).rowCount() > 0);
            else
                QVERIFY(p.EnVer(1) >= 1);
            c.close();
            ms.push_back(t.nsecsElapsed() / 1e6);
            if (i % 20 == 0)
                QCoreApplication::processEvents(); // keeps the slow-loris connections trickling
        }
        // The calls ran while every held connection was still held.
        QCOMPARE(held.closedByServer(), 0);
        QVERIFY(sinceHeld.elapsed() < requestTimeout() * 1000);
        std::sort(ms.begin(), ms.end());
        qInfo("%d calls beside %d idle, %d slow-loris, %d stalled connections: p50 %.2f ms, p99 %.2f ms, max %.2f ms",
              calls, idle, slow, stalled, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());

        // Each held connection is dropped once it has owed a complete request for the time-out.
        QTRY_COMPARE_WITH_TIMEOUT(held.closedByServer(), held.count(), (requestTimeout() + 5) * 1000);
        QVERIFY(sinceHeld.elapsed() >= (requestTimeout() - 1) * 1000);
        // And the server still serves.
        c.open();
        QVERIFY(TServerMethods1Client(c).EnVer(1) >= 1);
    }
};

QTEST_GUILESS_MAIN(TestHolding)
#include "tst_holding.moc"
