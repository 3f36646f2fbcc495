// A stock search from Enter to the rows in the grid's model against the real
// server, beside the bare HTTP fetch of the same answer with curl.
#include "aramametni.h"
#include "connection.h"
#include "datagrid.h"
#include "deploymentsettings.h"
#include "helpers.h"
#include "marshal.h"
#include "proxy.h"
#include "sepet.h"
#include "sepeteekle.h"
#include "stoklistesi.h"
#include "tablecodec.h"
#include "testserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

using namespace kestro;

namespace {

// curl's write callback. It appends each block of s*n bytes to the QByteArray given as the write
// data and returns the full count, because any other return makes curl abort the transfer.
size_t collect(char *d, size_t s, size_t n, void *u)
{
    static_cast<QByteArray *>(u)->append(d, qsizetype(s * n));
    return s * n;
}

// What the client's call costs on the wire: a new connection, the opening
// request, then the search, with the body read to its last byte.
double bareFetchMs(const QString &base, const QByteArray &token, const QByteArray &body, QByteArray *answer)
{
    // The clock starts before curl_easy_init, so handle setup and the connect are part of the
    // measured time.
    QElapsedTimer t;
    t.start();
    CURL *h = curl_easy_init();
    QByteArray out;
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    headers = curl_slist_append(headers, ("Authorization: Bearer " + token).constData());
    curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &out);
    const QByteArray open = (base + QLatin1String("datasnap/rest/DSAdmin/GetPlatformName")).toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, open.constData());
    // The opening request goes out before the JSON and bearer headers are attached. Its body lands
    // in out and is cleared at once, so answer holds only the search's bytes.
    curl_easy_perform(h);
    out.clear();
    const QByteArray url = (base + QLatin1String("datasnap/rest/TServerMethods1/%22StokAraGetirVosk%22")).toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(body.size()));
    // Reusing the same easy handle lets curl keep the connection from the opening request. The
    // time is therefore one connect plus two requests.
    curl_easy_perform(h);
    curl_easy_cleanup(h);
    curl_slist_free_all(headers);
    if (answer)
        *answer = out;
    return t.nsecsElapsed() / 1e6;
}

// Takes the samples by value, so sorting leaves the caller's vector alone. For the five runs per
// query it returns index 2; for an even count it returns the upper of the two middle values. It
// needs at least one sample.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the real widgets run and lay out without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TestServer::Options opts;
    opts.seedStocks = 100000;
    // The server cuts search answers at 50,000 rows, so the broadest query against the 100,000
    // seeded stocks stops at that cap.
    opts.extraArgs = {QStringLiteral("--search-row-cap"), QStringLiteral("50000")};
    test::TestServer server(opts);
    if (!server.start() || !server.registerMachine(QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"))) {
        std::fprintf(stderr, "server: %s\n%s\n", qPrintable(server.lastError()), qPrintable(server.serverLog()));
        return 1;
    }
    // The deployment settings must point at the test server before the address helper reads them
    // and before signing in.
    DeploymentSettings::current() = DeploymentSettings::forLocalServer(server.host(), server.port());
    SunucuAdresleriniAyarla();
    ServerConnection bagc;
    TSonucBilgisi sbilgi = server.signIn(bagc, QStringLiteral("BENCH-PC"), QStringLiteral("BAYI"));

    QWidget window;
    window.resize(1600, 900);
    Sepet sepet(bagc, sbilgi);
    SepeteEkleAkisi ekle(sepet, &window);
    AramaKutusu araedit(&window);
    StokListesiSekmesi tab(sepet, ekle, &araedit, nullptr, &window);
    tab.resize(1600, 800);
    window.show();

    // Queries whose answers are about 500, 5,000 and (capped) 50,000 rows on this catalogue.
    const QStringList queries = qEnvironmentVariableIsSet("BENCH_QUERIES")
        ? qEnvironmentVariable("BENCH_QUERIES").split(QLatin1Char(','))
        : QStringList{QStringLiteral("BOSCH FREN"), QStringLiteral("AMORTISOR"), QStringLiteral("F")};
    std::printf("%-14s %7s %9s %13s %12s %16s %8s\n", "query", "rows", "MB", "Enter->model", "bare fetch",
                "client share*", "ratio");
    for (const QString &q : queries) {
        std::vector<double> total, bare, share;
        int rows = 0;
        double mb = 0;
        for (int i = 0; i < 5; ++i) {
            // A new spy for each run, created before Enter, so only the caption change caused by
            // this search ends the wait below.
            QSignalSpy caption(&tab, &StokListesiSekmesi::captionChanged);
            araedit.setText(q);
            QElapsedTimer t;
            t.start();
            QTest::keyClick(&araedit, Qt::Key_Return);
            // Waits in slices of at most 5 ms until captionChanged fires. That signal marks the
            // tab's search as done, so total covers the whole client path from the key press.
            while (caption.isEmpty())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
            total.push_back(t.nsecsElapsed() / 1e6);
            rows = tab.cxGrid1DBTableView1->model()->rowCount();

            // The same answer, fetched bare, then decoded and shown as the client does.
            QByteArray body = "{\"_parameters\":[";
            // The body is the JSON parameter array [search text, session record], as sent by the
            // client. bareFetchMs posts it to the same method.
            appendJsonString(body, q);
            body += ",";
            appendRecordJson(body, &sbilgi);
            body += "]}";
            QByteArray answer;
            bare.push_back(bareFetchMs(server.baseUrl(), bagc.session->token(), body, &answer));
            // Megabytes here are decimal: 1e6 bytes.
            mb = answer.size() / 1e6;
            answer.reserve(answer.size() + 64);
            QElapsedTimer d;
            // This clock starts with the bytes already in hand. It times decoding, display
            // formatting and attaching to the view, with no network in it.
            d.start();
            DataSet decoded;
            decodeTableAnswer(answer, decoded);
            FloatAlanlariBicimle(decoded);
            // The view is detached from tab.stok before the move replaces its contents, so it
            // never points at a dataset being overwritten. It is then reattached to the new rows.
            tab.cxGrid1DBTableView1->setDataSet(nullptr);
            tab.stok = std::move(decoded);
            tab.cxGrid1DBTableView1->setDataSet(&tab.stok);
            share.push_back(d.nsecsElapsed() / 1e6);
        }
        // The ratio divides the two medians. For example, a 30 ms client share against a 120 ms
        // bare fetch prints 0.25.
        const double s = median(share), b = median(bare);
        std::printf("%-14s %7d %9.2f %10.1f ms %9.1f ms %13.1f ms %8.2f\n", qPrintable(q), rows, mb, median(total), b,
                    s, s / b);
    }
    std::printf("* client share: from the last byte received to the rows in the grid's model "
                "(decode, display formats, attach); ratio = client share / bare fetch\n");
    return 0;
}
