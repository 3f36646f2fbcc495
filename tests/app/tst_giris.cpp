// Sign-in against the real server: every outcome through the message seam,
// and the settings file.
#include "connection.h"
#include "dosyaindir.h"
#include "formistekyeni.h"
#include "gorunum.h"
#include "identity.h"
#include "loginform.h"
#include "scriptedseam.h"
#include "sonucbilgisi.h"
#include "sunucuortami.h"
#include "testcertificates.h"

#include <httplib.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/stat.h>

using namespace kestro;

namespace {

// One warning text covers every rejected name or password in the girisSonuclari rows.
const QString kHatali = QStringLiteral("Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !");

// One login dialog wired to its own connection and session record, as the main window does.
struct Giris
{
    // bagc and bilgi are declared before form, so they are built before the form that points at
    // them and destroyed after it.
    ServerConnection bagc;
    TSonucBilgisi bilgi;
    Tgirisform form;
    Giris()
    {
        form.bagim = &bagc;
        form.Bilgim = &bilgi;
    }
    void yaz(const QString &ad, const QString &sifre)
    {
        form.adi->setText(ad);
        form.sifre->setText(sifre);
    }
    // The attempt is over once the dialog is accepted or no sign-in is running any more; QTRY
    // polls this.
    bool bitti() const { return form.result() == QDialog::Accepted || !form.girisSuruyor(); }
};

// The QTcpServer closes when s goes out of scope, so the returned port is free and no longer has a
// listener.
int bosPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// The settings file is read in INI format, the same form that AyarKaydet writes.
QSettings ayarlar() { return QSettings(Tgirisform::AyarDosyasi(), QSettings::IniFormat); }

} // namespace

class TstGiris : public QObject
{
    Q_OBJECT
    test::TestServer server;
    // This computer's id is read once and registered to a different user by each row.
    QString kimlik;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        kimlik = BilgisayarIdAl();
        QVERIFY(!kimlik.isEmpty());
    }

    void init()
    {
        istemciyiYonlendir(server);
        QFile::remove(Tgirisform::AyarDosyasi());
        Tgirisform::setCariSecimi(nullptr);
    }

    void girisSonuclari_data()
    {
        QTest::addColumn<QString>("kayitli"); // the user this computer is registered to
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<bool>("kabul");
        QTest::addColumn<bool>("ayarYazildi");

        // An inactive account is refused, yet its settings file is still written; every other
        // refusal leaves no file.
        QTest::newRow("bayi, small letters forced to capitals") << "BAYI" << "bayi" << "1234" << true << true;
        QTest::newRow("bayi4") << "BAYI4" << "BAYI4" << "1234" << true << true;
        QTest::newRow("representative keeps own account") << "TEMSILCI" << "TEMSILCI" << "1234" << true << true;
        QTest::newRow("wrong password") << "BAYI" << "BAYI" << "4321" << false << false;
        QTest::newRow("another user's name") << "BAYI" << "BAYI4" << "1234" << false << false;
        // A trailing blank makes the name differ from the registered one and is refused, because
        // the name is not trimmed.
        QTest::newRow("trailing blank is not trimmed") << "BAYI" << "BAYI " << "1234" << false << false;
        QTest::newRow("inactive account") << "PASIF" << "PASIF" << "1234" << false << true;
    }

    void girisSonuclari()
    {
        QFETCH(QString, kayitli);
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(bool, kabul);
        QFETCH(bool, ayarYazildi);
        QVERIFY2(server.registerMachine(kimlik, kayitli), qPrintable(server.lastError()));

        ScriptedSeam seam;
        SurecSonuSayaci son;
        Giris g;
        g.yaz(ad, sifre);
        // Button1Click starts the attempt without waiting. The button is disabled and relabelled
        // at once, before any answer arrives.
        g.form.Button1Click();
        QCOMPARE(g.form.Button1->text(), QStringLiteral("Bağlanıyor..."));
        QVERIFY(!g.form.Button1->isEnabled());
        QTRY_VERIFY(g.bitti());

        QCOMPARE(son.sayi, 0);
        QCOMPARE(QFile::exists(Tgirisform::AyarDosyasi()), ayarYazildi);
        if (kabul) {
            QCOMPARE(g.form.result(), int(QDialog::Accepted));
            QVERIFY(seam.shown.isEmpty());
            QCOMPARE(g.bilgi.ADI(), ad.toUpper());
            QCOMPARE(g.bilgi.BILGISAYARID(), kimlik);
            // The outside address comes from the test server's echo service.
            QCOMPARE(g.bilgi.Disip(), QStringLiteral("127.0.0.1"));
            QCOMPARE(ayarlar().value("kullanici/isim").toString(), ad.toUpper());
            QCOMPARE(ayarlar().value("kullanici/sifre").toString(), sifre);
            QCOMPARE(ayarlar().value(QStringLiteral("kullanici/hatırla")).toBool(), true);
        } else {
            QCOMPARE(seam.shown.size(), 1);
            QCOMPARE(seam.shown[0].text, kHatali);
            QCOMPARE(seam.shown[0].type, MsgType::Warning);
            QVERIFY(g.form.Button1->isEnabled());
            // After a refusal, the whole name is selected so that the next typing replaces it.
            QCOMPARE(g.form.adi->selectedText(), g.form.adi->text());
            QVERIFY(g.form.result() != QDialog::Accepted);
        }
        // The default registration is restored for the tests that follow.
        QVERIFY(server.registerMachine(kimlik, QStringLiteral("BAYI")));
    }

    void disAdresYok()
    {
        ScriptedSeam seam;
        Giris g;
        // The echo URL points at a free port and allows one attempt. The outcome is a single Error
        // message rather than the per-attempt messages of sunucuYok.
        g.form.disIpAyarlari.url = QStringLiteral("http://127.0.0.1:%1/ip").arg(bosPort());
        g.form.disIpAyarlari.attempts = 1;
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        QTRY_VERIFY(g.bitti());
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !"));
        QCOMPARE(seam.shown[0].type, MsgType::Error);
        QVERIFY(g.form.Button1->isEnabled());
        QVERIFY(g.form.result() != QDialog::Accepted);
    }

    void sunucuYok()
    {
        // With the server port pointing at nothing, each connection try shows one plain message
        // and then a final Error message follows. With BaglantiDenemeSayisi at 3, four messages
        // would be shown.
        DeploymentSettings::current().serverPort = QString::number(bosPort());
        ScriptedSeam seam;
        Giris g;
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        QTRY_VERIFY(g.bitti());
        QCOMPARE(seam.plainCount(), BaglantiDenemeSayisi);
        QCOMPARE(seam.shown.size(), BaglantiDenemeSayisi + 1);
        QCOMPARE(seam.shown.last().text, QStringLiteral("Bağlantı Kurulamadı !"));
        QCOMPARE(seam.shown.last().type, MsgType::Error);
        QVERIFY(g.form.Button1->isEnabled());
        QCOMPARE(g.form.adi->selectedText(), QStringLiteral("BAYI"));
    }

    void kayitsizBilgisayar()
    {
        ScriptedSeam seam;
        QString baslik, adres;
        // An unregistered id opens the request form. Its title and fully encoded address are
        // recorded, and it is rejected, after which the process ends.
        seam.dialog = [&](QDialog &d) {
            if (auto *f = qobject_cast<Tformistekyeni *>(&d)) {
                baslik = f->windowTitle();
                adres = f->adres().toString(QUrl::FullyEncoded);
            }
            return int(QDialog::Rejected);
        };
        SurecSonuSayaci son;
        Giris g;
        g.form.idsi = QStringLiteral("KAYITSIZ-PC-1");
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        QTRY_VERIFY(son.sayi > 0);
        QCOMPARE(baslik, QStringLiteral("Kestro Yedek Parça B2B İstek Formu"));
        // carino=0 and the encoded blank in kullanici show that the address is built without any
        // signed-in record.
        QCOMPARE(adres, server.baseUrl() + QStringLiteral("formmailgonder.aspx?carino=0&kullanici=%20&id=KAYITSIZ-PC-1"));
        QVERIFY(seam.shown.isEmpty());
        QVERIFY(g.form.result() != QDialog::Accepted);
        QVERIFY(!QFile::exists(Tgirisform::AyarDosyasi()));
    }

    void yeniSurumIstenir()
    {
        // This server expects a different version, so the sign-in opens the file-download dialog
        // instead of accepting.
        test::TestServer::Options o;
        o.expectedVersion = 3;
        test::TestServer yeni(o);
        QVERIFY2(yeni.start(), qPrintable(yeni.lastError()));
        istemciyiYonlendir(yeni);

        ScriptedSeam seam;
        QStringList acilanlar;
        QString mesaj;
        seam.dialog = [&](QDialog &d) {
            acilanlar << d.metaObject()->className();
            if (auto *di = qobject_cast<Tdosyaindir *>(&d))
                mesaj = di->sLabel1->text();
            return int(QDialog::Rejected);
        };
        SurecSonuSayaci son;
        Giris g;
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        QTRY_VERIFY(son.sayi > 0);
        // Exactly one dialog opens, and it is the download dialog. The string compared is the
        // class name from Qt's meta-object.
        QCOMPARE(acilanlar, QStringList{"kestro::Tdosyaindir"});
        QVERIFY(mesaj.endsWith(QStringLiteral("Version: 3-2")));
        // Should the update dialog ever return, the outdated program still does not sign in.
        QVERIFY(g.form.result() != QDialog::Accepted);
        QVERIFY(!QFile::exists(Tgirisform::AyarDosyasi()));
    }

    // The whole sign-in over HTTPS, and a certificate the client does not trust.
    void tlsIleGiris_data()
    {
        // With yankiDuzHttp, the echo request goes to the plain server, so the certificate failure
        // moves on to the server connection itself.
        QTest::addColumn<bool>("guvenilir");
        QTest::addColumn<bool>("yankiDuzHttp"); // the echo service on the plain server
        QTest::newRow("trusted certificate") << true << false;
        QTest::newRow("untrusted: the echo step refuses it") << false << false;
        QTest::newRow("untrusted: the server connection refuses it") << false << true;
    }

    void tlsIleGiris()
    {
        QFETCH(bool, guvenilir);
        QFETCH(bool, yankiDuzHttp);
        test::TestCertificates sertifikalar;
        QVERIFY2(sertifikalar.make(), qPrintable(sertifikalar.error()));
        test::TestServer::Options o;
        o.tlsCert = sertifikalar.serverCert();
        o.tlsKey = sertifikalar.serverKey();
        o.tlsCaFile = sertifikalar.caCert();
        test::TestServer guvenli(o);
        QVERIFY2(guvenli.start(), qPrintable(guvenli.lastError()));
        QVERIFY(guvenli.registerMachine(kimlik, QStringLiteral("BAYI")));
        DeploymentSettings &d = DeploymentSettings::current();
        // Every address uses https on the secure server. The trust file is either the CA that
        // signed the server certificate or an unrelated certificate.
        d = DeploymentSettings::forLocalServer(guvenli.host(), guvenli.port(), QStringLiteral("https"));
        d.tlsCaFile = guvenilir ? sertifikalar.caCert() : sertifikalar.strangerCert();
        if (yankiDuzHttp)
            d.echoUrl = server.baseUrl() + QStringLiteral("ip");

        ScriptedSeam seam;
        SurecSonuSayaci son;
        Giris g;
        g.form.disIpAyarlari.attempts = 1;
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        QTRY_VERIFY(g.bitti());
        QCOMPARE(son.sayi, 0);
        const QString sertifika = QStringLiteral("Sunucunun güvenlik sertifikası doğrulanamadı");
        if (guvenilir) {
            QVERIFY(seam.shown.isEmpty());
            QCOMPARE(g.form.result(), int(QDialog::Accepted));
            QCOMPARE(g.bilgi.ADI(), QStringLiteral("BAYI"));
            QVERIFY(g.bagc.baseUrl().startsWith(QStringLiteral("https://")));
            QVERIFY(g.bagc.session->signedIn());
            return;
        }
        QVERIFY(g.form.result() != QDialog::Accepted);
        QVERIFY(g.bilgi.ADI().isEmpty());
        // With the echo step refused, a single message is shown: the connection text, a newline,
        // the certificate text and a technical detail.
        if (!yankiDuzHttp) {
            QCOMPARE(seam.shown.size(), 1);
            const QString ilk = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyiniz !\n");
            QVERIFY2(seam.shown[0].text.startsWith(ilk + sertifika), qPrintable(seam.shown[0].text));
            QVERIFY(seam.shown[0].text.contains(QStringLiteral("(Teknik ayrıntı: ")));
            return;
        }
        // Every attempt names the certificate, then the sign-in's own message.
        QCOMPARE(seam.plainCount(), BaglantiDenemeSayisi);
        // Once the echo passes, each connection attempt shows the certificate text, and the
        // sign-in's own final message comes last.
        QVERIFY2(seam.shown[0].text.startsWith(sertifika), qPrintable(seam.shown[0].text));
        QVERIFY(seam.shown[0].text.contains(QStringLiteral("(Teknik ayrıntı: ")));
        QCOMPARE(seam.shown.last().text, QStringLiteral("Bağlantı Kurulamadı !"));
    }

    // A sign-in answer that does not say which version the server expects never starts an update.
    void surumsuzYanitGuncellemeBaslatmaz()
    {
        // The fake server answers BuyukGetir with a record that carries no version field. The
        // sign-in must neither open any dialog nor accept, and it ends on the final connection
        // message.
        httplib::Server sahte;
        sahte.Get("/ip", [](const httplib::Request &, httplib::Response &res) { res.set_content("127.0.0.1", "text/plain"); });
        sahte.Get("/datasnap/rest/DSAdmin/GetPlatformName", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"result":["Sahte"]})", "application/json");
        });
        sahte.Post(R"(/datasnap/rest/TServerMethods1/.*BuyukGetir.*)", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"result":[{"type":"baglantiu.TSonucBilgisi","id":1,"fields":{"FCARINO":5,"FSirano":2,)"
                            R"("FVarmi":true,"FAKTIF":1,"FADI":"BAYI","FMusteriTipi":3}}]})",
                            "application/json");
        });
        const int port = sahte.bind_to_any_port("127.0.0.1");
        std::thread t([&] { sahte.listen_after_bind(); });
        // The guard stops the server and joins the thread on every exit, including an early return
        // from a failed QTRY. A joinable std::thread left behind would end the program.
        auto dur = qScopeGuard([&] {
            sahte.stop();
            t.join();
        });
        DeploymentSettings::current() = DeploymentSettings::forLocalServer(QStringLiteral("127.0.0.1"), port);

        ScriptedSeam seam;
        QStringList acilanlar;
        seam.dialog = [&](QDialog &dlg) {
            acilanlar << dlg.metaObject()->className();
            return int(QDialog::Rejected);
        };
        SurecSonuSayaci son;
        Giris g;
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        QTRY_VERIFY(g.bitti());
        QVERIFY(acilanlar.isEmpty());
        QCOMPARE(son.sayi, 0);
        QCOMPARE(seam.shown.last().text, QStringLiteral("Bağlantı Kurulamadı !"));
        QVERIFY(g.form.result() != QDialog::Accepted);
    }

    void cariSecimi_data()
    {
        QTest::addColumn<bool>("secildi");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void cariSecimi()
    {
        QFETCH(bool, secildi);
        QVERIFY(server.registerMachine(kimlik, QStringLiteral("YETKILI")));
        int tip = 0;
        // The hook runs for the authorized user with the fetched record. Its return value decides
        // the outcome: true accepts the dialog, false ends the process.
        Tgirisform::setCariSecimi([&](QWidget *, ServerConnection &, TSonucBilgisi &b) {
            tip = b.MusteriTipi();
            return secildi;
        });
        ScriptedSeam seam;
        SurecSonuSayaci son;
        Giris g;
        g.yaz("YETKILI", "1234");
        g.form.Button1Click();
        // Both outcomes are waited for, because a cancelled choice ends the process rather than
        // finishing the dialog.
        QTRY_VERIFY(g.bitti() || son.sayi > 0);
        QCOMPARE(tip, int(FiyatYetkiliTemsilci));
        QCOMPARE(g.form.result() == QDialog::Accepted, secildi);
        QCOMPARE(son.sayi > 0, !secildi);
        QVERIFY(server.registerMachine(kimlik, QStringLiteral("BAYI")));
    }

    void ikinciGirisBaslamaz()
    {
        // An echo service that holds its answer until released keeps the first attempt running.
        httplib::Server echo;
        // The handler blocks on cv until birak is set, which keeps the first attempt in flight.
        // istek counts how many echo requests arrived.
        std::mutex m;
        std::condition_variable cv;
        bool birak = false;
        std::atomic<int> istek{0};
        echo.Get("/ip", [&](const httplib::Request &, httplib::Response &res) {
            ++istek;
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [&] { return birak; });
            res.set_content("127.0.0.1", "text/plain");
        });
        const int port = echo.bind_to_any_port("127.0.0.1");
        std::thread t([&] { echo.listen_after_bind(); });
        // The guard releases a handler that is still waiting before it stops the server. Without
        // that, the handler would never return and join would hang.
        auto serbest = qScopeGuard([&] {
            {
                std::lock_guard<std::mutex> l(m);
                birak = true;
            }
            cv.notify_all();
            echo.stop();
            t.join();
        });

        ScriptedSeam seam;
        Giris g;
        g.form.disIpAyarlari.url = QStringLiteral("http://127.0.0.1:%1/ip").arg(port);
        g.yaz("BAYI", "1234");
        g.form.Button1Click();
        // The first attempt is known to be mid-flight once its echo request has arrived.
        QTRY_COMPARE(istek.load(), 1);
        // The pool's active count is taken as a baseline. Return in the password box and a second
        // click must add no new work to it.
        const int calisan = QThreadPool::globalInstance()->activeThreadCount();
        QTest::keyClick(g.form.sifre, Qt::Key_Return);
        g.form.Button1Click();
        QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), calisan);
        {
            std::lock_guard<std::mutex> l(m);
            birak = true;
        }
        cv.notify_all();
        QTRY_COMPARE(g.form.result(), int(QDialog::Accepted));
        // Still one echo request after release: neither the second trigger nor the Return key
        // reached the server.
        QCOMPARE(istek.load(), 1);
        QVERIFY(seam.shown.isEmpty());
    }

    void enterTusu_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("sifre");
        QTest::addColumn<QString>("kutu");
        QTest::addColumn<QString>("mesaj");
        QTest::addColumn<bool>("girisBasladi");
        // A name of blanks counts as empty and is refused before any sign-in starts.
        QTest::newRow("empty name") << "  " << "1234" << "adi" << "Lütfen kullanıcı adını giriniz !" << false;
        QTest::newRow("empty password") << "BAYI" << " " << "sifre" << "Lütfen kullanıcı şifresini giriniz !" << false;
        QTest::newRow("name filled") << "BAYI" << "1234" << "adi" << "" << false;
        QTest::newRow("password filled") << "BAYI" << "1234" << "sifre" << "" << true;
    }

    void enterTusu()
    {
        QFETCH(QString, ad);
        QFETCH(QString, sifre);
        QFETCH(QString, kutu);
        QFETCH(QString, mesaj);
        QFETCH(bool, girisBasladi);
        ScriptedSeam seam;
        Giris g;
        g.yaz(ad, sifre);
        // Return is pressed in the box that the row names.
        QLineEdit *e = kutu == "adi" ? g.form.adi : g.form.sifre;
        QTest::keyClick(e, Qt::Key_Return);
        QCOMPARE(g.form.girisSuruyor(), girisBasladi);
        if (mesaj.isEmpty()) {
            QVERIFY(seam.shown.isEmpty());
        } else {
            QCOMPARE(seam.shown.size(), 1);
            QCOMPARE(seam.shown[0].text, mesaj);
            QCOMPARE(e->selectedText(), e->text());
        }
        // Return in a filled name box only moves on to the password box, selecting its text.
        // Return in a filled password box starts the sign-in.
        if (girisBasladi)
            QTRY_COMPARE(g.form.result(), int(QDialog::Accepted));
        else if (kutu == "adi" && mesaj.isEmpty())
            QCOMPARE(g.form.sifre->selectedText(), sifre); // on to the password box
    }

    void ayarDosyasi_data()
    {
        QTest::addColumn<bool>("hatirla");
        QTest::addColumn<bool>("eskiDosya"); // a file left world-readable by an older version
        QTest::newRow("remembered, new file") << true << false;
        QTest::newRow("not remembered, new file") << false << false;
        QTest::newRow("remembered, old readable file") << true << true;
    }

    void ayarDosyasi()
    {
        QFETCH(bool, hatirla);
        QFETCH(bool, eskiDosya);
        const QString yol = Tgirisform::AyarDosyasi();
        if (eskiDosya) {
            QFile f(yol);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[kullanici]\nisim=ESKI\n");
            f.close();
            // In Qt's flags this sets owner read and write plus group and other read, so the file
            // starts wider than 0600.
            QVERIFY(QFile::setPermissions(yol, QFile::Permissions(0x6644)));
        }
        // A permissive umask is set so that the 0600 checked below must come from AyarKaydet
        // itself and not from the process umask.
        const mode_t eski = umask(022);
        {
            Tgirisform g;
            g.adi->setText("BAYI");
            g.sifre->setText("1234");
            g.CheckBox1->setChecked(hatirla);
            // The form is destroyed at the end of this block, before the file mode and contents
            // are read.
            g.AyarKaydet();
        }
        umask(eski);

        struct stat st{};
        QCOMPARE(stat(QFile::encodeName(yol).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QSettings ini = ayarlar();
        QCOMPARE(ini.value("kullanici/isim").toString(), QStringLiteral("BAYI"));
        // The name is always saved; the password only when remembering is on.
        QCOMPARE(ini.contains("kullanici/sifre"), hatirla);

        // A new form reads the file in its constructor and fills the boxes only when remembering
        // is on.
        Tgirisform sonraki;
        QCOMPARE(sonraki.CheckBox1->isChecked(), hatirla);
        QCOMPARE(sonraki.adi->text(), hatirla ? QStringLiteral("BAYI") : QString());
        QCOMPARE(sonraki.sifre->text(), hatirla ? QStringLiteral("1234") : QString());
    }

    void ayarDosyasiOkunur_data()
    {
        QTest::addColumn<QByteArray>("icerik");
        QTest::addColumn<bool>("hatirla");
        QTest::addColumn<QString>("ad");
        // The remember key is written as raw UTF-8 bytes. "0" turns the box off and leaves the
        // name empty, while "true" keeps the name.
        QTest::newRow("raw UTF-8 key, off") << QByteArray("[kullanici]\r\nisim=BAYI\r\nsifre=1234\r\nhat\xc4\xb1rla=0\r\n") << false << "";
        // QSettings caches a file by size and time: the rows differ in size so each is read afresh.
        QTest::newRow("raw UTF-8 key, on") << QByteArray("[kullanici]\r\nisim=BAYI\r\nsifre=1234\r\nhat\xc4\xb1rla=true\r\n") << true << "BAYI";
        // With no remember key, the box defaults to on and the name is read. An empty file also
        // leaves the box on, with no name.
        QTest::newRow("no remember key") << QByteArray("[kullanici]\r\nisim=BAYI4\r\n") << true << "BAYI4";
        QTest::newRow("empty file") << QByteArray() << true << "";
    }

    void ayarDosyasiOkunur()
    {
        QFETCH(QByteArray, icerik);
        QFETCH(bool, hatirla);
        QFETCH(QString, ad);
        QFile f(Tgirisform::AyarDosyasi());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(icerik);
        f.close();
        Tgirisform g;
        QCOMPARE(g.CheckBox1->isChecked(), hatirla);
        QCOMPARE(g.adi->text(), ad);
    }

    void dosyaYoksaBosKutular()
    {
        // With no settings file at all, the box starts checked, both fields are empty and the
        // password is hidden.
        Tgirisform g;
        QVERIFY(g.CheckBox1->isChecked());
        QVERIFY(g.adi->text().isEmpty());
        QVERIFY(g.sifre->text().isEmpty());
        QCOMPARE(g.sifre->echoMode(), QLineEdit::Password);
    }
};

QTEST_MAIN(TstGiris)
#include "tst_giris.moc"
