// The user request dialog against the real server: filling, validation, sending.
#include "connection.h"
#include "identity.h"
#include "kullanicikayit.h"
#include "proxy.h"
#include "scriptedseam.h"
#include "sunucuortami.h"

#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

using namespace kestro;

// Each test opens the dialog on a fresh ServerConnection that shares the one session token from
// initTestCase, so the server sign-in happens only once per run.
class TstKullaniciKayit : public QObject
{
    Q_OBJECT
    test::TestServer server;
    // Sign-in result passed to every dialog factory; its ADI and CariAdi are what an opened change
    // request is expected to show.
    TSonucBilgisi oturum;
    // Expected contents of the address, phone and tax boxes when the dialog opens for a change
    // request.
    TMobilCariBilgisi kart;

    std::shared_ptr<SessionToken> jeton; // this computer's user (BAYI), signed in once
    // Aims a connection at the test server and attaches the shared token, so the dialog's calls
    // run as the signed-in user without a new sign-in.
    void sunucuyaBagla(ServerConnection &c)
    {
        server.configure(c);
        c.session = jeton;
    }

    // Every box filled, then the named one blanked.
    static void doldur(Tkullanicikayit &d, const QString &bosKutu)
    {
        // The blanked box gets three spaces rather than an empty string, so a row passes only if
        // the dialog treats whitespace-only text as blank; other boxes get "X " plus their object
        // name, which is never blank.
        for (QLineEdit *e : d.findChildren<QLineEdit *>())
            e->setText(e->objectName() == bosKutu ? QStringLiteral("   ") : QStringLiteral("X ") + e->objectName());
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        istemciyiYonlendir(server);
        ServerConnection c;
        oturum = server.signIn(c, BilgisayarIdAl(), QStringLiteral("BAYI"));
        QVERIFY(oturum.Varmi() && c.session->signedIn());
        // The token is kept and c is reused below to fetch the card before it goes out of scope.
        jeton = c.session;
        c.open();
        TServerMethods1Client proxy(c);
        const TMobilCariBilgisi *k = proxy.MobilCariBilgisiGetir(0, BilgisayarIdAl());
        QVERIFY(k);
        // Copied into kart so later tests compare against these values after this connection is
        // gone.
        kart.Kopyala(*k);
        // An empty card would let the box comparison in sifreDegistirmeAcilisi pass on blank
        // boxes, so it is ruled out here.
        QVERIFY(!kart.ADRES1().isEmpty());
    }

    void sifreDegistirmeAcilisi()
    {
        // Created before the dialog opens so any message shown while opening is recorded; the next
        // check proves none is.
        ScriptedSeam seam;
        ServerConnection c;
        sunucuyaBagla(c);
        auto d = Tkullanicikayit::Ac(nullptr, c, oturum);
        QVERIFY(seam.shown.isEmpty());
        QCOMPARE(d->windowTitle(), QStringLiteral("Şifre Değiştirme İsteği"));
        QCOMPARE(d->durum, teski);
        QCOMPARE(d->lblbilgisayar->text(), "Bilgisayar ID: " + BilgisayarIdAl());
        QCOMPARE(d->kullaniciadi->text(), oturum.ADI());
        QCOMPARE(d->firmaadi->text(), oturum.CariAdi());
        const QStringList kutular{d->adres1->text(), d->adres2->text(), d->ilce->text(), d->sehir->text(),
                                  d->telefon->text(), d->fax->text(), d->vd->text(), d->vn->text()};
        QCOMPARE(kutular, (QStringList{kart.ADRES1(), kart.ADRES2(), kart.ILCE(), kart.SEHIR(), kart.TEL1(),
                                       kart.FAX1(), kart.VERGIDAIRESI(), kart.VERGINO()}));
        // Neither of these boxes is filled from the card, and the password box shows its text in
        // Normal echo mode.
        QVERIFY(d->yetkili->text().isEmpty());
        QVERIFY(d->sifre->text().isEmpty());
        QCOMPARE(d->sifre->echoMode(), QLineEdit::Normal);
    }

    void yeniKullaniciAcilisi()
    {
        ServerConnection c;
        sunucuyaBagla(c);
        auto d = Tkullanicikayit::Yeni(nullptr, c, oturum);
        QCOMPARE(d->windowTitle(), QStringLiteral("B2B İstek Formu"));
        QCOMPARE(d->durum, tyeni);
        for (QLineEdit *e : d->findChildren<QLineEdit *>())
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    }

    // One row per required box with its expected warning, one per optional box where an empty
    // message means the send must succeed, and one new-user row.
    void gonder_data()
    {
        QTest::addColumn<bool>("yeni");
        QTest::addColumn<QString>("bosKutu");
        QTest::addColumn<QString>("mesaj");
        const QList<std::pair<const char *, const char *>> zorunlu{
            {"firmaadi", "Firma Adı boş olamaz !"},   {"adres1", "Adres boş olamaz !"},
            {"ilce", "İlçe Adı boş olamaz !"},        {"sehir", "Şehir Adı boş olamaz !"},
            {"telefon", "Telefon  boş olamaz !"},     {"yetkili", "Yetkili  boş olamaz !"},
            {"kullaniciadi", "Kullanıcı  boş olamaz !"}, {"sifre", "Şifre  boş olamaz !"},
            {"mail", "Mail  boş olamaz !"}};
        for (const auto &[kutu, mesaj] : zorunlu)
            QTest::addRow("%s blank", kutu) << false << kutu << QString::fromUtf8(mesaj);
        for (const char *istege : {"adres2", "fax", "vd", "vn", "kargoambar"})
            QTest::addRow("%s blank is sent", istege) << false << istege << QString();
        QTest::newRow("new user request") << true << "fax" << QString();
    }

    void gonder()
    {
        QFETCH(bool, yeni);
        QFETCH(QString, bosKutu);
        QFETCH(QString, mesaj);
        ServerConnection c;
        sunucuyaBagla(c);
        auto d = yeni ? Tkullanicikayit::Yeni(nullptr, c, oturum) : Tkullanicikayit::Ac(nullptr, c, oturum);
        doldur(*d, bosKutu);
        // The data tag makes the firm name unique per row, so the success check finds this row's
        // send and not an earlier one.
        const QString firma = QStringLiteral("Firma %1").arg(QTest::currentDataTag());
        // When firmaadi is the blanked box its spaces stay, so its warning still fires.
        if (bosKutu != "firmaadi")
            d->firmaadi->setText(firma);
        // Outbox snapshot before the click; only text appended after it counts as this send.
        const QString onceki = gidenKutusu(server);

        ScriptedSeam seam;
        const bool gitti = d->Button2Click();
        // Exactly one message either way: the warning on failure or the confirmation on success.
        QCOMPARE(seam.shown.size(), 1);
        const QString sonraki = gidenKutusu(server);
        if (!mesaj.isEmpty()) {
            QVERIFY(!gitti);
            QCOMPARE(seam.shown[0].text, mesaj);
            QCOMPARE(seam.shown[0].type, MsgType::Warning);
            auto *kutu = d->findChild<QLineEdit *>(bosKutu);
            // On a warning the whole text of the offending box is selected, and nothing reaches
            // the outbox.
            QCOMPARE(kutu->selectedText(), kutu->text());
            QCOMPARE(sonraki, onceki);
        } else {
            QVERIFY(gitti);
            QCOMPARE(seam.shown[0].text, QStringLiteral("İsteğiniz Gönderildi!"));
            QCOMPARE(seam.shown[0].type, MsgType::Information);
            const QString eklenen = sonraki.mid(onceki.size());
            QVERIFY2(eklenen.contains("Firma: " + firma), qPrintable(eklenen));
            QVERIFY(eklenen.contains(yeni ? QStringLiteral("Başlık: B2B Yeni Kullanıcı İstek")
                                          : QStringLiteral("Başlık: Şifre Değiştirme İsteği")));
            QVERIFY(eklenen.contains("kimlik: " + BilgisayarIdAl()));
            // Result 0 means the dialog was neither accepted nor closed.
            QCOMPARE(d->result(), 0); // the dialog stays open for another send
        }
    }

    void sunucuYoksaGonderilmez()
    {
        // Listening and then closing yields a local port with nothing behind it, so every
        // connection attempt fails.
        QTcpServer bos;
        bos.listen(QHostAddress::LocalHost);
        const int port = bos.serverPort();
        bos.close();
        ServerConnection c;
        c.HostName = server.host();
        c.Port = QString::number(port);
        ScriptedSeam seam;
        auto d = Tkullanicikayit::Yeni(nullptr, c, oturum);
        // An empty name blanks no box, so validation passes and the click reaches the connection
        // stage.
        doldur(*d, QString());
        QVERIFY(!d->Button2Click());
        QCOMPARE(seam.plainCount(), BaglantiDenemeSayisi);
        QCOMPARE(seam.shown.last().text, QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"));
        QCOMPARE(seam.count(QStringLiteral("İsteğiniz Gönderildi!")), 0);
        // The filled boxes keep their text after the failed send.
        QVERIFY(d->firmaadi->text().startsWith("X "));
    }
};

QTEST_MAIN(TstKullaniciKayit)
#include "tst_kullanicikayit.moc"
