// HTTPS between the client's transport and the real server, with certificates
// made for the test: sign-in and a search go through, and a server whose
// certificate the client cannot trust is refused with a Turkish message.
#include "connection.h"
#include "deploymentsettings.h"
#include "errors.h"
#include "proxy.h"
#include "testcertificates.h"
#include "testserver.h"
#include "tlstrust.h"

#include <QTest>

using namespace kestro;

class TstTls : public QObject
{
    Q_OBJECT
    test::TestCertificates certs;
    std::unique_ptr<test::TestServer> tls;      // certificate signed by the test CA
    std::unique_ptr<test::TestServer> stranger; // self-signed certificate
    std::unique_ptr<test::TestServer> plain;

    static std::unique_ptr<test::TestServer> startServer(const QString &cert, const QString &key, const QString &ca)
    {
        test::TestServer::Options o;
        o.tlsCert = cert;
        o.tlsKey = key;
        o.tlsCaFile = ca;
        auto s = std::make_unique<test::TestServer>(o);
        if (!s->start())
            qFatal("server did not start: %s", qPrintable(s->lastError()));
        return s;
    }

    // The text the connection refuses `server` with, as seen through `setup`.
    static QString refusal(const test::TestServer &server, const std::function<void(ServerConnection &)> &setup)
    {
        ServerConnection c;
        server.configure(c);
        setup(c);
        try {
            c.open();
        } catch (const ServerError &e) {
            return e.text();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(certs.make(), qPrintable(certs.error()));
        tls = startServer(certs.serverCert(), certs.serverKey(), certs.caCert());
        stranger = startServer(certs.strangerCert(), certs.strangerKey(), certs.strangerCert());
        plain = startServer(QString(), QString(), QString());
        QVERIFY(tls->registerMachine(QStringLiteral("TLS-PC"), QStringLiteral("BAYI")));
    }

    void signInAndSearch()
    {
        ServerConnection c;
        const TSonucBilgisi bayi = tls->signIn(c, QStringLiteral("TLS-PC"), QStringLiteral("BAYI"));
        QVERIFY(c.baseUrl().startsWith(QStringLiteral("https://127.0.0.1:")));
        QVERIFY(bayi.Varmi());
        QCOMPARE(bayi.ADI(), QStringLiteral("BAYI"));
        QVERIFY(c.session->signedIn());

        c.open();
        TServerMethods1Client proxy(c);
        DataSet stocks = proxy.StokAraGetirVosk(QStringLiteral("FILTRE"), bayi.kopyasi());
        QVERIFY(stocks.rowCount() > 0);
        QVERIFY(stocks.hasField(QStringLiteral("FIYAT")));
        // A clone carries the scheme, the trusted certificate and the session.
        auto clone = c.clone();
        clone->open();
        TServerMethods1Client again(*clone);
        QCOMPARE(again.StokAraGetirVosk(QStringLiteral("FILTRE"), bayi.kopyasi()).rowCount(), stocks.rowCount());

        // A wrong password over TLS is still refused by the server.
        ServerConnection other;
        QVERIFY(tls->signIn(other, QStringLiteral("TLS-PC"), QStringLiteral("BAYI"), QStringLiteral("4321")).ADI().isEmpty());
        QVERIFY(!other.session->signedIn());
    }

    // The connection takes its scheme and trusted certificate from the deployment.
    void deploymentDecides()
    {
        DeploymentSettings &d = DeploymentSettings::current();
        const DeploymentSettings saved = d;
        d = DeploymentSettings::forLocalServer(tls->host(), tls->port(), QStringLiteral("https"));
        d.tlsCaFile = certs.caCert();
        ServerConnection c;
        c.HostName = tls->host();
        c.Port = QString::number(tls->port());
        c.open();
        QCOMPARE(c.Scheme, QStringLiteral("https"));
        QCOMPARE(c.clone()->CaFile, certs.caCert());
        c.close();
        d = saved;
        QCOMPARE(ServerConnection().Scheme, QStringLiteral("http")); // the built-in default stays plain
    }

    // Pictures may come from anywhere: the deployment's file is trusted on the maker's hosts only.
    void trustByAddress_data()
    {
        QTest::addColumn<bool>("maker");
        QTest::newRow("the maker's web site") << true;
        // The same certificate on a host the deployment does not name: the system store, which lacks the test CA.
        QTest::newRow("another site") << false;
    }

    void trustByAddress()
    {
        QFETCH(bool, maker);
        DeploymentSettings &d = DeploymentSettings::current();
        const DeploymentSettings saved = d;
        d = DeploymentSettings::forLocalServer(tls->host(), maker ? tls->port() : tls->port() + 1, QStringLiteral("https"));
        d.tlsCaFile = certs.caCert();
        const QByteArray url = QStringLiteral("https://127.0.0.1:%1/ip").arg(tls->port()).toUtf8();
        QCOMPARE(ureticiAdresi(url), maker);
        CURL *h = curl_easy_init();
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        adreseGoreDogrula(h, url);
        const CURLcode rc = curl_easy_perform(h);
        curl_easy_cleanup(h);
        d = saved;
        QCOMPARE(rc, maker ? CURLE_OK : CURLE_PEER_FAILED_VERIFICATION);
    }

    void refused_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("message");
        const QString unverified = QStringLiteral("Sunucunun güvenlik sertifikası doğrulanamadı");
        QTest::newRow("self-signed certificate") << 1 << "127.0.0.1" << "ca" << "https" << unverified;
        QTest::newRow("certificate for another name") << 0 << "localhost" << "ca" << "https" << unverified;
        QTest::newRow("test CA not in the system store") << 0 << "127.0.0.1" << "" << "https" << unverified;
        QTest::newRow("certificate file missing") << 0 << "127.0.0.1" << "missing" << "https"
                                                  << "Güvenilen sertifika dosyası okunamadı";
        QTest::newRow("plain server") << 2 << "127.0.0.1" << "ca" << "https"
                                      << "Sunucu ile güvenli bağlantı kurulamadı";
        QTest::newRow("plain client to a TLS server") << 0 << "127.0.0.1" << "" << "http" << "";
    }

    void refused()
    {
        QFETCH(int, which);
        QFETCH(QString, host);
        QFETCH(QString, caFile);
        QFETCH(QString, scheme);
        QFETCH(QString, message);
        const test::TestServer &server = which == 0 ? *tls : which == 1 ? *stranger : *plain;
        const QString ca = caFile == "ca" ? certs.caCert() : caFile == "missing" ? QStringLiteral("/nonexistent/ca.pem") : QString();
        const QString text = refusal(server, [&](ServerConnection &c) {
            c.HostName = host;
            c.CaFile = ca;
            c.Scheme = scheme;
        });
        QVERIFY2(!text.isEmpty(), "the connection was opened");
        if (!message.isEmpty())
            QVERIFY2(text.startsWith(message), qPrintable(text));
        // The Turkish words first, the transport's own after them for support.
        QVERIFY2(text.contains(QStringLiteral(". (Teknik ayrıntı: ")), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TstTls)
#include "tst_tls.moc"
