// Sign-in and search over HTTPS against plain HTTP on loopback: two real
// kestro-server processes on copies of one database, one with a certificate
// made for the run. A cold sign-in opens a new link (TCP, and for HTTPS the
// handshake); a warm one reuses the kept link, as the client does within 20 s.
//
//   bench_tls [stocks] [rounds]
#include "connection.h"
#include "proxy.h"
#include "testcertificates.h"
#include "testserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kestro;

namespace {

struct Figures
{
    double median = 0, p95 = 0;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Rounds alternate between the two sides, so a busy moment of the machine falls on both.
void measure(int rounds, const std::function<void(int)> &f, Figures out[2])
{
    std::vector<double> ms[2];
    f(0); // the first round warms caches on both sides
    f(1);
    for (int r = 0; r < rounds; ++r)
        for (int i = 0; i < 2; ++i)
            ms[i].push_back(timed([&] { f(i); }));
    out[0] = figures(ms[0]);
    out[1] = figures(ms[1]);
}

void row(const char *what, const Figures f[2])
{
    std::printf("%-34s %9.2f %9.2f %9.2f %9.2f %7.2fx\n", what, f[0].median, f[0].p95, f[1].median, f[1].p95,
                f[0].median > 0 ? f[1].median / f[0].median : 0.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int stocks = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 50;

    test::TestCertificates certs;
    if (!certs.make())
        qFatal("%s", qPrintable(certs.error()));
    test::TestServer::Options o;
    o.seedStocks = stocks;
    test::TestServer plain(o);
    o.tlsCert = certs.serverCert();
    o.tlsKey = certs.serverKey();
    o.tlsCaFile = certs.caCert();
    test::TestServer tls(o);
    for (test::TestServer *s : {&plain, &tls}) {
        if (!s->start() || !s->registerMachine(QStringLiteral("BENCH-PC"), QStringLiteral("BAYI")))
            qFatal("server: %s", qPrintable(s->lastError()));
    }

    ServerConnection links[2];
    TSonucBilgisi users[2];
    test::TestServer *servers[2] = {&plain, &tls};
    for (ServerConnection &c : links) {
        c.acceptEncoding.clear(); // the same bytes on both links
        c.session = std::make_shared<SessionToken>(); // one signed-in session per server
    }
    const auto signIn = [&](int i) {
        users[i] = servers[i]->signIn(links[i], QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"));
    };
    qsizetype rows = 0;
    const auto search = [&](int i, const QString &text) {
        links[i].open();
        TServerMethods1Client proxy(links[i]);
        rows = proxy.StokAraGetirVosk(text, users[i].kopyasi()).rowCount();
        links[i].close();
    };
    Figures cold[2], warm[2], narrow[2], broad[2];
    measure(rounds, [&](int i) {
        ServerConnection::dropThreadLinks();
        signIn(i);
    }, cold);
    measure(rounds, signIn, warm);
    measure(rounds, [&](int i) { search(i, QStringLiteral("FILTRE")); }, narrow);
    const qsizetype narrowRows = rows;
    measure(std::max(5, rounds / 5), [&](int i) { search(i, QStringLiteral("A")); }, broad);
    std::printf("%d stocks; search FILTRE: %lld rows, search A: %lld rows\n\n", stocks,
                static_cast<long long>(narrowRows), static_cast<long long>(rows));
    std::printf("%-34s %9s %9s %9s %9s %8s\n", "ms per operation", "http med", "http p95", "https med", "https p95",
                "ratio");
    row("sign-in, new link", cold);
    row("sign-in, kept link", warm);
    row("search FILTRE, kept link", narrow);
    row("search A (large answer), kept link", broad);
    return 0;
}
