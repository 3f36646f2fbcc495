// Mail dialog, comma-text, update progress text and the update download
// against the real server.
#include "connection.h"
#include "dosyaindir.h"
#include "formistekyeni.h"
#include "identity.h"
#include "mailform.h"
#include "scriptedseam.h"
#include "sunucuortami.h"
#include "tarayici.h"
#include "testcertificates.h"
#include "updatesignature.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace kestro;

namespace {

int bosPort()
{
    // Listens on a free localhost port only to learn its number. The QTcpServer closes when it
    // goes out of scope, so nothing listens there afterwards and connections to it are refused.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// The stored fields of the last outbox entry.
QJsonObject sonGiden(const test::TestServer &server)
{
    const QString liste = gidenKutusu(server);
    // Only the last "İçerik: " entry counts. The 8 skipped characters are that marker's length,
    // and the JSON runs to the end of its line.
    const int i = liste.lastIndexOf(QStringLiteral("İçerik: "));
    if (i < 0)
        return {};
    const QString json = liste.mid(i + 8).section(QLatin1Char('\n'), 0, 0);
    // Gives an empty object both when no entry exists and when the text is not valid JSON.
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

} // namespace

// Test class for the mail form, the text helpers, the update download dialog and the request form.
// It uses one main server and two update servers, plain and HTTPS, which serve the setup from
// kurulumKlasoru.
class TstPromo : public QObject
{
    Q_OBJECT
    test::TestServer server;
    // The update servers, plain and HTTPS, serve what each test puts in the folder.
    QTemporaryDir kurulumKlasoru;
    test::TestCertificates sertifikalar;
    std::unique_ptr<test::TestServer> guncelleme, guvenliGuncelleme;
    // A fresh key pair is made for each run. init installs its public half, and imzaliGuncelleme
    // signs with its secret half.
    AnahtarCifti anahtar = anahtarCiftiUret();

    // Writes the setup file, truncating any earlier one, and always removes the old signature
    // first. A null imza therefore leaves no signature file, which the server answers with 404.
    void kurulumKoy(const QByteArray &program, const QByteArray *imza)
    {
        QFile f(kurulumKlasoru.filePath("KestroSetup.exe"));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(program);
        f.close();
        QFile i(kurulumKlasoru.filePath("KestroSetup.exe.sig"));
        i.remove();
        if (imza) {
            QVERIFY(i.open(QIODevice::WriteOnly));
            i.write(*imza);
        }
    }

private slots:
    void initTestCase()
    {
        // Qt's test mode sends the standard writable locations to test directories, away from the
        // user's own.
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        QVERIFY(!anahtar.acikHex.isEmpty());
        QVERIFY2(sertifikalar.make(), qPrintable(sertifikalar.error()));
        test::TestServer::Options o;
        // Both update servers serve the same folder. The second one is also given a server
        // certificate and key signed by the test CA.
        o.extraArgs = {"--setup-folder", kurulumKlasoru.path()};
        guncelleme = std::make_unique<test::TestServer>(o);
        QVERIFY2(guncelleme->start(), qPrintable(guncelleme->lastError()));
        o.tlsCert = sertifikalar.serverCert();
        o.tlsKey = sertifikalar.serverKey();
        o.tlsCaFile = sertifikalar.caCert();
        guvenliGuncelleme = std::make_unique<test::TestServer>(o);
        QVERIFY2(guvenliGuncelleme->start(), qPrintable(guvenliGuncelleme->lastError()));
    }
    void init()
    {
        // init runs before every test. Reinstalling the public key undoes imzaliGuncelleme rows
        // that clear it or cut it short.
        istemciyiYonlendir(server);
        DeploymentSettings::current().updatePublicKey = QString::fromLatin1(anahtar.acikHex);
    }

    void virgulluMetin_data()
    {
        QTest::addColumn<QStringList>("satirlar");
        QTest::addColumn<QString>("metin");
        QTest::newRow("one word") << QStringList{"Merhaba"} << "Merhaba";
        // A field is quoted when it holds a blank, comma, quote or tab, and inner quotes are
        // doubled. Non-ASCII letters alone do not cause quoting. Lines are joined with commas, and
        // an empty line becomes an empty field.
        QTest::newRow("blank inside") << QStringList{"iki kelime"} << "\"iki kelime\"";
        QTest::newRow("comma") << QStringList{"a,b"} << "\"a,b\"";
        QTest::newRow("quote doubled") << QStringList{"15\" jant"} << "\"15\"\" jant\"";
        QTest::newRow("bare quote") << QStringList{"a\"b"} << "\"a\"\"b\"";
        QTest::newRow("tab") << QStringList{"a\tb"} << "\"a\tb\"";
        QTest::newRow("Turkish letters stay bare") << QStringList{"ŞİŞLİ"} << "ŞİŞLİ";
        QTest::newRow("lines joined") << QStringList{"Sayın yetkili", "fren", "", "teşekkürler."}
                                      << "\"Sayın yetkili\",fren,,teşekkürler.";
    }

    void virgulluMetin()
    {
        QFETCH(QStringList, satirlar);
        QFETCH(QString, metin);
        QCOMPARE(VirgulluMetin(satirlar), metin);
    }

    void metinSatirlari_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QStringList>("satirlar");
        // A final line break adds no empty line, and empty text gives an empty list.
        QTest::newRow("final break") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("empty line inside") << "a\n\nb" << QStringList{"a", "", "b"};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void metinSatirlari()
    {
        QFETCH(QString, metin);
        QFETCH(QStringList, satirlar);
        QCOMPARE(MetinSatirlari(metin), satirlar);
    }

    void mailDogrulama_data()
    {
        QTest::addColumn<QString>("baslik");
        QTest::addColumn<QString>("konu");
        QTest::addColumn<QString>("mesaj");
        // A title of blanks, or a message of only blanks and line breaks, gives a warning.
        QTest::newRow("blank subject with a message") << "   " << "bir mesaj" << "Lütfen Başlık Giriniz !";
        QTest::newRow("blank message") << "Konu" << " \n \n" << "Lütfen Konu Giriniz !";
    }

    void mailDogrulama()
    {
        QFETCH(QString, baslik);
        QFETCH(QString, konu);
        QFETCH(QString, mesaj);
        ServerConnection c;
        server.signIn(c, BilgisayarIdAl(), QStringLiteral("BAYI"));
        ScriptedSeam seam;
        Tmailform f(nullptr, c);
        f.baslik->setText(baslik);
        f.konu->setPlainText(konu);
        f.Button2Click();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, mesaj);
        QCOMPARE(seam.shown[0].type, MsgType::Warning);
        // The button stays enabled after a failed check, so nothing was sent and the user can try
        // again.
        QVERIFY(f.Button2->isEnabled());
    }

    void mailGonderilir()
    {
        ServerConnection c;
        server.signIn(c, BilgisayarIdAl(), QStringLiteral("BAYI"));
        ScriptedSeam seam;
        Tmailform f(nullptr, c);
        QSignalSpy bitti(&f, &Tmailform::gonderimBitti);
        f.baslik->setText(QStringLiteral("Fiyat sorusu"));
        f.konu->setPlainText(QStringLiteral("Sayın yetkili,\nfren\nbalata \"ön\"\n"));
        // Sending runs in the background and the send button stays disabled until gonderimBitti.
        // While that is pending, Button1Click leaves the result at 0 and close() is refused.
        f.Button2Click();
        QVERIFY(!f.Button2->isEnabled());
        f.Button1Click(); // refused while the mail is on its way
        QCOMPARE(f.result(), 0);
        QVERIFY(!f.close());
        QTRY_COMPARE(bitti.count(), 1);
        QCOMPARE(bitti[0][0].toBool(), true);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QStringLiteral("Mail Gönderildi !"));
        QCOMPARE(seam.shown[0].type, MsgType::Information);
        QVERIFY(f.Button2->isEnabled());

        const QJsonObject giden = sonGiden(server);
        QCOMPARE(giden.value("baslik").toString(), QStringLiteral("Fiyat sorusu"));
        // The message is stored as comma text of its lines. "Sayın yetkili," contains a blank and
        // a comma, so it is quoted. The quotes around ön are doubled. The final line break adds no
        // empty field.
        QCOMPARE(giden.value("konu").toString(), QStringLiteral("\"Sayın yetkili,\",fren,\"balata \"\"ön\"\"\""));
        QCOMPARE(giden.value("idsi").toString(), BilgisayarIdAl());
        QVERIFY(!giden.value("firmaadi").toString().isEmpty());
        QCOMPARE(giden.value("kargoambar").toString(), QString());

        // The same dialog sends again.
        f.baslik->setText(QStringLiteral("İkinci"));
        // The second send reuses the message already in the form. After it finishes, Button1Click
        // rejects the dialog.
        f.Button2Click();
        QTRY_COMPARE(bitti.count(), 2);
        QCOMPARE(sonGiden(server).value("baslik").toString(), QStringLiteral("İkinci"));
        f.Button1Click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
    }

    void mailSunucuYoksa()
    {
        ServerConnection c;
        c.HostName = server.host();
        // A free port where nothing listens makes the send fail. The title is kept and the button
        // is enabled again, so the user can resend.
        c.Port = QString::number(bosPort());
        ScriptedSeam seam;
        Tmailform f(nullptr, c);
        QSignalSpy bitti(&f, &Tmailform::gonderimBitti);
        f.baslik->setText(QStringLiteral("Konu"));
        f.konu->setPlainText(QStringLiteral("mesaj"));
        f.Button2Click();
        QTRY_COMPARE(bitti.count(), 1);
        QCOMPARE(bitti[0][0].toBool(), false);
        QCOMPARE(seam.shown.last().text, QStringLiteral("Mail Göndermede Hata\nLütfen Tekrar Deneyin !"));
        QCOMPARE(seam.shown.last().type, MsgType::Error);
        QCOMPARE(f.baslik->text(), QStringLiteral("Konu"));
        QVERIFY(f.Button2->isEnabled());
    }

    void indirmeBilgisi_data()
    {
        QTest::addColumn<qint64>("okunan");
        QTest::addColumn<qint64>("toplam");
        QTest::addColumn<QString>("metin");
        // The percentage uses two decimals, and megabytes are bytes / 1048576 with two decimals.
        // 1000 of 3000 is 33,33 % but 0,00 Mb. 3 GiB is 3072,00 Mb, with no grouping.
        QTest::newRow("start") << qint64(0) << qint64(2 * 1048576) << "Bilgi: %0,00  İndirilen: 0,00/2,00 Mb";
        QTest::newRow("half") << qint64(524288) << qint64(1048576) << "Bilgi: %50,00  İndirilen: 0,50/1,00 Mb";
        QTest::newRow("a third") << qint64(1000) << qint64(3000) << "Bilgi: %33,33  İndirilen: 0,00/0,00 Mb";
        QTest::newRow("large, no grouping") << qint64(3221225472LL) << qint64(3221225472LL)
                                            << "Bilgi: %100,00  İndirilen: 3072,00/3072,00 Mb";
    }

    void indirmeBilgisi()
    {
        QFETCH(qint64, okunan);
        QFETCH(qint64, toplam);
        QFETCH(QString, metin);
        QCOMPARE(IndirmeBilgisi(okunan, toplam), metin);
    }

    void ilerleme()
    {
        Tdosyaindir d(nullptr, 3);
        QCOMPARE(d.sLabel1->text(), QStringLiteral("Kestro Yedek Parça B2B Programının\nYeni versiyonu indirilecektir\n"
                                                   "Lütfen Bekleyiniz...!\nVersion: 3-2"));
        // The download address comes from the server init pointed the client at, followed by
        // exe/KestroSetup.exe.
        QCOMPARE(d.adres, server.baseUrl() + "exe/KestroSetup.exe");
        // The first argument is the total length and the second the bytes read. A total of 0
        // leaves the label and the bar unchanged.
        d.NetHTTPClient1ReceiveData(4000, 1000);
        QCOMPARE(d.bilgi->text(), IndirmeBilgisi(1000, 4000));
        QCOMPARE(d.ProgressBar1->maximum(), 4000);
        QCOMPARE(d.ProgressBar1->value(), 1000);
        // Without a content length nothing changes.
        d.NetHTTPClient1ReceiveData(0, 3000);
        QCOMPARE(d.bilgi->text(), IndirmeBilgisi(1000, 4000));
        QCOMPARE(d.ProgressBar1->value(), 1000);
    }

    // The request form says what happened to the browser, never that it opened when it did not.
    void istekFormuTarayicisi_data()
    {
        QTest::addColumn<QString>("acici");
        QTest::addColumn<bool>("acildi");
        // /bin/true exits with 0, /bin/false exits with 1, and a missing path cannot start, so
        // only the first counts as opened.
        QTest::newRow("browser started") << "/bin/true" << true;
        QTest::newRow("opener fails") << "/bin/false" << false;
        QTest::newRow("no opener installed") << "/yok/xdg-open" << false;
    }
    void istekFormuTarayicisi()
    {
        QFETCH(QString, acici);
        QFETCH(bool, acildi);
        setTarayiciProgramlari(QString(), acici);
        const QUrl adres(server.baseUrl() + QStringLiteral("formmailgonder.aspx?carino=0&kullanici= &id=PC-9"));
        Tformistekyeni f;
        f.Navigate(adres);
        QSignalSpy sonuc(&f, &Tformistekyeni::tarayiciSonucu);
        f.show();
        QTRY_COMPARE(sonuc.count(), 1);
        // The opener is reset before the comparisons, because a failing QCOMPARE returns at once
        // and would otherwise leave it set for later tests.
        setTarayiciProgramlari(QString(), QString());
        QCOMPARE(sonuc[0][0].toBool(), acildi);
        const QString metin = f.bilgi->text();
        QCOMPARE(metin.contains(QStringLiteral("tarayıcısında açıldı")), acildi);
        QCOMPARE(metin.contains(QStringLiteral("Web tarayıcısı açılamadı.")), !acildi);
        // The address appears fully encoded and HTML-escaped: the blank after "kullanici=" becomes
        // %20 and each & becomes &amp;.
        QVERIFY(metin.contains(adres.toString(QUrl::FullyEncoded).toHtmlEscaped()));
    }

    void tarayiciAcilamadiMesaji()
    {
        const QUrl adres(QStringLiteral("http://ornek.local/a b"));
        QCOMPARE(TarayiciAcilamadiMesaji(adres),
                 QStringLiteral("Web tarayıcısı açılamadı.\nAdresi kopyalayıp tarayıcınıza yapıştırabilirsiniz:\n"
                                "http://ornek.local/a%20b"));
    }

    // The update is mandatory: Escape and the close box leave the dialog up.
    void guncellemeAtlanamaz()
    {
        Tdosyaindir d(nullptr, 3);
        d.basladi = true; // no download in this test
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // No close button is offered, Escape is ignored, and close() returns false with the dialog
        // still shown and its result still 0.
        QVERIFY(!(d.windowFlags() & Qt::WindowCloseButtonHint));
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
    }

    // The setup program runs only when its signature verifies with the built-in key.
    void imzaliGuncelleme_data()
    {
        QTest::addColumn<QString>("durum");
        QTest::addColumn<bool>("https");
        QTest::addColumn<QString>("hata"); // empty: the setup runs
        // One text is shared by every row whose signature does not match the served file or the
        // key.
        const QString gecersiz = imzaHataMetni(ImzaSonucu::Gecersiz);
        QTest::newRow("signed") << "imzali" << false << "";
        QTest::newRow("signed, over https") << "imzali" << true << "";
        QTest::newRow("https with an untrusted certificate") << "guvenilmeyen" << true
                                                             << "Sunucunun güvenlik sertifikası doğrulanamadı";
        QTest::newRow("file changed after signing") << "degismis" << false << gecersiz;
        QTest::newRow("signed with another key") << "baskaAnahtar" << false << gecersiz;
        QTest::newRow("signature of another file") << "baskaDosya" << false << gecersiz;
        QTest::newRow("signature not base64") << "bozukImza" << false << gecersiz;
        QTest::newRow("no signature served") << "imzasiz" << false
                                             << "Güncelleme dosyasının imzası alınamadı (Sunucu yanıtı 404). Güncelleme çalıştırılmadı.";
        QTest::newRow("no key built in") << "anahtarsiz" << false << imzaHataMetni(ImzaSonucu::AnahtarYok);
        QTest::newRow("key built in is broken") << "bozukAnahtar" << false << imzaHataMetni(ImzaSonucu::AnahtarBozuk);
    }

    void imzaliGuncelleme()
    {
        QFETCH(QString, durum);
        QFETCH(bool, https);
        QFETCH(QString, hata);
        // The served "setup program" records how it was started.
        QTemporaryDir izKlasoru;
        const QString iz = izKlasoru.filePath("iz.txt");
        // The served setup is a shell script that appends its arguments to iz, so whether and how
        // it was started can be read back afterwards.
        const QByteArray program = QStringLiteral("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(iz).toUtf8();
        QByteArray imza = guncellemeImzala(program, anahtar.gizliHex);
        QByteArray sunulan = program;
        if (durum == "degismis")
            sunulan += QStringLiteral("echo changed >> '%1'\n").arg(iz).toUtf8();
        else if (durum == "baskaAnahtar")
            imza = guncellemeImzala(program, anahtarCiftiUret().gizliHex);
        else if (durum == "baskaDosya")
            imza = guncellemeImzala("another setup", anahtar.gizliHex);
        else if (durum == "bozukImza")
            imza = "bu bir imza değil";
        // The "imzasiz" row writes no signature, so the signature request gets a 404.
        kurulumKoy(sunulan, durum == "imzasiz" ? nullptr : &imza);
        const test::TestServer &kaynak = https ? *guvenliGuncelleme : *guncelleme;
        DeploymentSettings::current().downloadHost = kaynak.baseUrl();
        // For "guvenilmeyen" the trusted CA is an unrelated certificate, so the HTTPS server's
        // certificate does not verify.
        DeploymentSettings::current().tlsCaFile = durum == "guvenilmeyen" ? sertifikalar.strangerCert() : sertifikalar.caCert();
        if (durum == "anahtarsiz")
            DeploymentSettings::current().updatePublicKey.clear();
        else if (durum == "bozukAnahtar")
            DeploymentSettings::current().updatePublicKey = QString::fromLatin1(anahtar.acikHex.left(60));

        // An older file is placed where the download is saved. On any failure it must be gone as
        // well, so it cannot be run.
        QFile eski(KurulumDosyasiYolu());
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("an older setup");
        eski.close();

        ScriptedSeam seam;
        SurecSonuSayaci son;
        Tdosyaindir d(nullptr, 3);
        QSignalSpy baslatildi(&d, &Tdosyaindir::kurulumBaslatildi);
        d.FormActivate();
        d.FormActivate(); // a second activation starts nothing
        // The test waits until son.sayi reaches 1 and checks at the end that it is still 1,
        // despite the second FormActivate.
        QTRY_COMPARE(son.sayi, 1);
        QFile kaydedilen(KurulumDosyasiYolu());
        if (!hata.isEmpty()) {
            QCOMPARE(seam.shown.size(), 1);
            QCOMPARE(seam.shown[0].type, MsgType::Error);
            QVERIFY2(seam.shown[0].text.startsWith(QStringLiteral("Hata Oluştu !\nHata: ") + hata),
                     qPrintable(seam.shown[0].text));
            QCOMPARE(baslatildi.count(), 0);
            // Neither the download nor the older setup is left to be run.
            QVERIFY(!kaydedilen.exists());
            QVERIFY(!QFile::exists(iz));
            return;
        }
        QVERIFY(seam.shown.isEmpty());
        QCOMPARE(baslatildi.count(), 1);
        QVERIFY(baslatildi[0][1].toBool());
        QVERIFY(kaydedilen.open(QIODevice::ReadOnly));
        QCOMPARE(kaydedilen.readAll(), program);
        QFile izDosyasi(iz);
        QTRY_VERIFY(izDosyasi.exists() && izDosyasi.size() > 0);
        QVERIFY(izDosyasi.open(QIODevice::ReadOnly));
        // The setup was started exactly once, with the single argument /silent.
        QCOMPARE(izDosyasi.readAll(), QByteArray("/silent\n"));
        const qint64 boy = kaydedilen.size();
        // After a successful download the label shows the full file size as both read and total.
        QCOMPARE(d.bilgi->text(), IndirmeBilgisi(boy, boy));
        QCOMPARE(son.sayi, 1);
    }

    void indirmeHatasi_data()
    {
        QTest::addColumn<bool>("sunucuVar");
        QTest::addColumn<QString>("hata");
        QTest::newRow("no setup file: 404 is not started") << true << "Sunucu yanıtı 404";
        // The text for a refused connection varies, so only something after the prefix is
        // required. The 404 row must match exactly.
        QTest::newRow("refused connection") << false << "";
    }

    void indirmeHatasi()
    {
        QFETCH(bool, sunucuVar);
        QFETCH(QString, hata);
        if (!sunucuVar)
            DeploymentSettings::current().downloadHost = QStringLiteral("http://127.0.0.1:%1").arg(bosPort());
        // Removing the file first means the final existence check proves that nothing was saved.
        QFile::remove(KurulumDosyasiYolu());
        ScriptedSeam seam;
        SurecSonuSayaci son;
        Tdosyaindir d(nullptr, 3);
        QSignalSpy baslatildi(&d, &Tdosyaindir::kurulumBaslatildi);
        d.FormActivate();
        QTRY_COMPARE(son.sayi, 1);
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].type, MsgType::Error);
        QVERIFY(seam.shown[0].text.startsWith(QStringLiteral("Hata Oluştu !\nHata: ")));
        QVERIFY(seam.shown[0].text.size() > QStringLiteral("Hata Oluştu !\nHata: ").size());
        if (!hata.isEmpty())
            QCOMPARE(seam.shown[0].text, QStringLiteral("Hata Oluştu !\nHata: ") + hata);
        QCOMPARE(baslatildi.count(), 0);
        QVERIFY(!QFile::exists(KurulumDosyasiYolu()));
    }
};

QTEST_MAIN(TstPromo)
#include "tst_promo.moc"
