// Answer times of normal calls while 500 idle, 50 slow-loris and 16 stalled-body
// connections are held open against the server; the goal is a p99 under 50 ms
// on loopback. Also reports how long the server takes to drop the held ones.
//
//   bench_holding [idle slow stalled calls]
#include "connection.h"
#include "heldconnections.h"
#include "proxy.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

using namespace kestro;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each optional positional argument is read with atoi, so a non-numeric argument gives 0 for
    // that count.
    const int idle = argc > 1 ? std::atoi(argv[1]) : 500;
    const int slow = argc > 2 ? std::atoi(argv[2]) : 50;
    const int stalled = argc > 3 ? std::atoi(argv[3]) : 16;
    const int calls = argc > 4 ? std::atoi(argv[4]) : 2000;
    // The request time-out in seconds goes to the server as --request-timeout; it also bounds the
    // final wait for held connections, which gives up (timeout + 30) s after they were opened.
    const int timeout = 30;

    test::TestServer::Options o;
    o.extraArgs = {QStringLiteral("--request-timeout"), QString::number(timeout)};
    test::TestServer server(o);
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.lastError()));
        return 1;
    }
    ServerConnection c;
    // The dealer record signed in here is copied into every fourth call below, which is a search.
    const TSonucBilgisi bayi = server.registerAndSignIn(c, QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"));

    test::HeldConnections held(server.host(), server.port());
    // Started before the held connections open, so the reported drop time counts from their
    // opening and not from the end of the calls.
    QElapsedTimer sinceHeld;
    sinceHeld.start();
    if (!held.open(idle, slow, stalled)) {
        std::fprintf(stderr, "%s\n", qPrintable(held.error()));
        return 1;
    }
    std::atomic<bool> trickling{true};
    // Calls held.trickle() about every 100 ms on its own thread until all measured calls are done.
    std::thread trickler([&] {
        while (trickling) {
            held.trickle();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    std::vector<double> ms;
    int failed = 0;
    // Each sample covers open, call and close. Calls with i % 4 == 0 are searches, so the default
    // 2000 calls give 500 searches and 1500 EnVer calls.
    for (int i = 0; i < calls; ++i) {
        QElapsedTimer t;
        t.start();
        try {
            c.open();
            TServerMethods1Client p(c);
            if (i % 4 == 0)
                p.StokAraGetirVosk(QStringLiteral("FILTRESI"), bayi.kopyasi());
            else
                p.EnVer(1);
            c.close();
        } catch (...) {
            // A failed call is counted, but its elapsed time is still pushed below and counts in
            // the percentiles.
            ++failed;
        }
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    trickling = false;
    trickler.join();
    std::sort(ms.begin(), ms.end());
    // Index size * 99 / 100: with 2000 samples this is index 1980 of the sorted list.
    const double p99 = ms[ms.size() * 99 / 100];
    std::printf("held: %d idle, %d slow-loris, %d stalled bodies (still open after the calls: %d)\n", idle, slow,
                stalled, held.count() - held.closedByServer());
    std::printf("%d calls (open, call, close; every 4th a search): p50 %.2f ms, p99 %.2f ms, max %.2f ms, failed %d -> %s\n",
                calls, ms[ms.size() / 2], p99, ms.back(), failed, p99 < 50 && failed == 0 ? "goal met" : "GOAL MISSED");
    // Polls every 100 ms until the server has closed every held connection or the time limit has
    // passed.
    while (held.closedByServer() < held.count() && sinceHeld.elapsed() < (timeout + 30) * 1000)
        QThread::msleep(100);
    std::printf("all held connections dropped after %.1f s (request time-out %d s): %s\n", sinceHeld.elapsed() / 1000.0,
                timeout, held.closedByServer() == held.count() ? "yes" : "NO");
    // The exit status is 0 whether or not the goal was met.
    return 0;
}
