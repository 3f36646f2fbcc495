// The program's start on simulated dealer lines: from start to the login window,
// and from pressing "Giriş" to the main window and to the end of its start-up
// loads (news strip, banners, counts, lists). A real kestro-server with its
// demonstration data; the real window, offscreen; every connection cold.
//
//   bench_startup [runs]   (default 3 per line; medians)
#include "connection.h"
#include "deploymentsettings.h"
#include "helpers.h"
#include "identity.h"
#include "linerelay.h"
#include "loginform.h"
#include "mainwindow.h"
#include "scriptedseam.h"
#include "sekmeler.h"
#include "testserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kestro;

namespace {

struct Times
{
    double login = 0;     // start -> login window up
    double mainShown = 0; // "Giriş" pressed -> main window shown
    double started = 0;   // "Giriş" pressed -> start-up loads done
};

Times startOnce()
{
    ServerConnection::dropThreadLinks();
    QFile::remove(Tgirisform::AyarDosyasi());
    Times t;
    QElapsedTimer clock;
    qint64 pressed = 0;
    ScriptedSeam seam;
    seam.dialog = [&](QDialog &d) {
        auto *g = qobject_cast<Tgirisform *>(&d);
        if (!g)
            return int(QDialog::Rejected); // the opening advertisement, if any
        QTimer::singleShot(0, g, [&, g] {
            t.login = clock.nsecsElapsed() / 1e6;
            g->adi->setText(QStringLiteral("BAYI"));
            g->sifre->setText(QStringLiteral("1234"));
            pressed = clock.nsecsElapsed();
            QTest::mouseClick(g->Button1, Qt::LeftButton);
        });
        return d.exec();
    };
    clock.start();
    TForm1 w;
    Sekmeler::Kur(w);
    QSignalSpy started(&w, &TForm1::baslangicBitti);
    if (!w.FormCreate())
        qFatal("sign-in failed: %s", seam.shown.isEmpty() ? "" : qPrintable(seam.shown.last().text));
    w.showMaximized();
    QCoreApplication::processEvents();
    t.mainShown = (clock.nsecsElapsed() - pressed) / 1e6;
    if (!started.wait(120000))
        qFatal("the start-up task did not end");
    t.started = (clock.nsecsElapsed() - pressed) / 1e6;
    for (const auto &m : seam.shown)
        std::printf("  (message: %s)\n", qPrintable(m.text));
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    test::TestServer srv;
    if (!srv.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(srv.lastError()));
        return 1;
    }
    srv.registerMachine(BilgisayarIdAl(), QStringLiteral("BAYI"));
    std::printf("times in ms, median of %d cold starts\n%-12s | %12s %14s %16s\n", runs, "line", "start->login",
                "Giriş->window", "Giriş->loaded");
    for (const bench::Line &l : bench::kLines) {
        const bool relayed = l.rttMs > 0;
        const int port = relayed ? (new bench::LineRelay(srv.port(), l.rttMs, l.mbit))->port() : srv.port();
        DeploymentSettings::current() =
            DeploymentSettings::forLocalServer(relayed ? bench::LineRelay::host() : QStringLiteral("127.0.0.1"), port);
        SunucuAdresleriniAyarla();
        std::vector<double> login, shown, loaded;
        for (int i = 0; i < runs; ++i) {
            const Times t = startOnce();
            login.push_back(t.login);
            shown.push_back(t.mainShown);
            loaded.push_back(t.started);
        }
        std::printf("%-12s | %12.0f %14.0f %16.0f\n", l.name, median(login), median(shown), median(loaded));
    }
    return 0;
}
