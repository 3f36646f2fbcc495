// Announcements and start-up promotions: the picture text, the jump rule,
// the start-up loads against the real server (and with its content turned
// off), the opening advertisement dialog and the overdue warning.
#include "acilisreklam.h"
#include "bakiyeuyari.h"
#include "connection.h"
#include "duyuruhedefi.h"
#include "fakeserver.h"
#include "proxy.h"
#include "scriptedseam.h"
#include "servercall.h"
#include "tanitimyukleri.h"
#include "testserver.h"
#include "zoomresim.h"

#include "connectioncheck.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <stdexcept>

using namespace kestro;

namespace {

// The window parts the loads fill, as the main window lays them out.
struct Pencere
{
    // root is the parent of every other widget here, so all of them are deleted with it when the
    // test's Pencere goes out of scope; the three pointers are never deleted separately.
    QWidget root;
    QWidget *panel5, *ust, *sagUst;
    // Filled by the basligiYaz hook instead of real tab captions, so a test can compare each
    // caption kind with counts it fetches from the server itself.
    std::map<TanitimYukleri::Baslik, QString> basliklar;
    Pencere()
    {
        auto *lay = new QVBoxLayout(&root);
        ust = new QWidget(&root);
        sagUst = new QWidget(&root);
        // sagUst gets a layout of its own before it is handed to Yerlestir.
        new QVBoxLayout(sagUst);
        panel5 = new QWidget(&root);
        // 40 is the base height of the news strip: after the loads its maximum becomes the picture
        // height plus 40, and with content off it stays at 40.
        panel5->setFixedHeight(40);
        lay->addWidget(sagUst);
        lay->addWidget(ust);
        lay->addWidget(panel5);
    }
};

// Runs the start-up loads in their order on one worker, as the window's task does.
qint32 baslangicYukleri(TanitimYukleri &y)
{
    // -1 means the worker never reached the count; -2 marks that BalonYaz threw.
    qint32 adet = -1;
    // The lambda captures y and adet by reference, which holds only because this function waits
    // for the thread to finish before it returns.
    QThread *t = QThread::create([&] {
        y.KayanYaziAl();
        y.BannerREsimAl();
        y.BannerREsimAlUst();
        y.BannerREsimAlAlt();
        adet = y.AcilisReklamAdetAl();
        try {
            y.BalonYaz();
        } catch (...) {
            adet = -2; // the counts must load
        }
    });
    t->start();
    // Waits in 5 ms slices and runs the GUI thread's events in between, so anything the loads post
    // to the main thread is delivered while the worker is still running.
    while (!t->wait(5))
        QCoreApplication::processEvents();
    delete t;
    return adet;
}

// The session the server gives a registered computer of BAYI.
TSonucBilgisi bayiOturumu(test::TestServer &server)
{
    // When registration fails, a default record is returned, and callers then see a CARINO other
    // than 100 or Varmi() false.
    TSonucBilgisi s;
    if (!server.registerMachine(QStringLiteral("TANITIM-PC"), QStringLiteral("BAYI")))
        return s;
    ServerConnection c;
    server.configure(c);
    c.session->beginSignIn(QStringLiteral("BAYI"), QStringLiteral("1234")); // the program's session
    // The record is copied only when BuyukGetir returns a non-null result; otherwise s stays
    // default.
    SunucuCagir(c, 0, [&](TServerMethods1Client &p) {
        if (const TSonucBilgisi *r = p.BuyukGetir(QStringLiteral("TANITIM-PC")))
            s.Kopyala(*r);
    });
    return s;
}

} // namespace

class TstTanitim : public QObject
{
    Q_OBJECT
    test::TestServer server;

private slots:
    void initTestCase()
    {
        setBaglantiDenemeAraligi(0);
        // One server serves every slot of this class, and each slot signs in again through
        // bayiOturumu.
        QVERIFY2(server.start(), qPrintable(server.lastError()));
    }

    void hexiAkisaCevir_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QByteArray>("bytes");
        // Hex digits are read in pairs without regard to case, so "aB" gives one byte; a lone last
        // digit becomes a byte of its own, so "ABc" gives two bytes, the second holding only the
        // low digit.
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("upper") << "FF00A1" << QByteArray("\xFF\x00\xA1", 3);
        QTest::newRow("lower") << "ff0a" << QByteArray("\xFF\x0A", 2);
        QTest::newRow("mixed") << "aB" << QByteArray("\xAB", 1);
        QTest::newRow("odd last digit is a byte of its own") << "ABc" << QByteArray("\xAB\x0C", 2);
        QTest::newRow("single digit") << "7" << QByteArray("\x07", 1);
    }
    void hexiAkisaCevir()
    {
        QFETCH(QString, metin);
        QFETCH(QByteArray, bytes);
        QCOMPARE(HexiAkisaCevir(metin), bytes);
    }
    void hexiAkisaCevirRefusesNonHex_data()
    {
        QTest::addColumn<QString>("metin");
        // Each of these throws std::invalid_argument: a non-hex letter, an embedded space, a bad
        // last digit, or a non-ASCII letter.
        QTest::newRow("letter") << "0G";
        QTest::newRow("space") << "AB CD";
        QTest::newRow("odd last") << "ABz";
        QTest::newRow("Turkish letter") << "Aİ";
    }
    void hexiAkisaCevirRefusesNonHex()
    {
        QFETCH(QString, metin);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, HexiAkisaCevir(metin));
    }

    void duyuruHedefi_data()
    {
        QTest::addColumn<QString>("arama");
        QTest::addColumn<int>("hedef");
        // Only the exact markers "#KAMPANYA#" and "#YENİ#" (with a dotted capital İ) select a tab;
        // any other non-blank text, including plain I, lower case or padding, is a search; empty
        // or all-blank text gives Yok.
        QTest::newRow("campaign") << "#KAMPANYA#" << int(DuyuruHedefi::Kampanya);
        QTest::newRow("new, dotted capital I") << "#YENİ#" << int(DuyuruHedefi::Yeni);
        QTest::newRow("new, plain I is a search") << "#YENI#" << int(DuyuruHedefi::Arama);
        QTest::newRow("new in lower case is a search") << "#yeni̇#" << int(DuyuruHedefi::Arama);
        QTest::newRow("spaces around the marker: a search") << " #KAMPANYA# " << int(DuyuruHedefi::Arama);
        QTest::newRow("text") << "FREN BALATASI" << int(DuyuruHedefi::Arama);
        QTest::newRow("blank") << "" << int(DuyuruHedefi::Yok);
        QTest::newRow("spaces only") << "   " << int(DuyuruHedefi::Yok);
    }
    void duyuruHedefi()
    {
        QFETCH(QString, arama);
        QFETCH(int, hedef);
        QCOMPARE(int(DuyuruHedefiBul(arama)), hedef);
    }

    // Everything the start-up shows agrees with the server's own lists.
    void baslangicYukleriGercekSunucu()
    {
        // ScriptedSeam collects every message the code would show, so an empty seam.shown means no
        // message box appeared.
        ScriptedSeam seam;
        Pencere w;
        ServerConnection bagc;
        server.configure(bagc);
        // bayiOturumu also makes BAYI's session the program's own, so the loads run as that
        // dealer; CARINO 100 confirms that the sign-in worked.
        const TSonucBilgisi s = bayiOturumu(server);
        QCOMPARE(s.CARINO(), 100);
        TanitimYukleri y(bagc, s);
        y.Yerlestir(w.panel5, w.ust, w.sagUst);
        // Captions go into w.basliklar instead of tabs.
        y.basligiYaz = [&](TanitimYukleri::Baslik b, const QString &c) { w.basliklar[b] = c; };
        // The window is shown so that isVisible on the load widgets reflects what the loads set.
        w.root.show();

        // adet is the count AcilisReklamAdetAl returned; -2 here would mean BalonYaz threw.
        const qint32 adet = baslangicYukleri(y);

        QVERIFY(seam.shown.isEmpty());
        QCOMPARE(y.kayanyazi->Items()->Count(), 1);
        QCOMPARE(y.kayanyazi->Items()->Items(0)->Style(), msHTML);
        QVERIFY(y.kayanyazi->Items()->Items(0)->Text().contains(QStringLiteral("<a href=")));
        QVERIFY(y.kayanyazi->Active());
        QVERIFY(y.GifResim1->isVisible());
        QVERIFY(y.GifResim1->isGif());
        QVERIFY(y.GifResim1->isAnimating());
        QVERIFY(y.RxGIFAnimator2->isGif());
        // The top strip takes exactly the height of the second banner picture.
        QCOMPARE(w.ust->height(), y.RxGIFAnimator2->Picture().height());
        QVERIFY(w.ust->height() > 0);
        QVERIFY(y.RealTimeMarquee1->isVisible());
        QVERIFY(y.RealTimeMarquee1->Active());
        // News panel height equals Image3's height plus the fixed 40; for example, a 60 px picture
        // gives 100.
        QCOMPARE(w.panel5->maximumHeight(), y.Image3.height() + 40);

        // The same lists are fetched directly for account 100, so that each caption can be checked
        // against the server's own data.
        DataSet sepet, yeni, kampanya, bakiye;
        qint32 sunucuAdet = 0;
        QVERIFY(SunucuCagir(bagc, 0, [&](TServerMethods1Client &p) {
            sepet = p.SepetVer2(100);
            yeni = p.YenilerVer2(100);
            kampanya = p.KampanyaliVer2(100, s.MusteriTipi());
            bakiye = p.BakiyelerVer2(100);
            sunucuAdet = p.AcilisReklamAdet();
        }));
        // At least three advertisements are needed, because the dialog test steps forward and back
        // through them.
        QVERIFY(sunucuAdet >= 3);
        QCOMPARE(adet, sunucuAdet);
        using B = TanitimYukleri::Baslik;
        // Captions have the form "<count>=<name>", e.g. "4=Duyurular".
        QCOMPARE(w.basliklar[B::Duyurular], QString::number(sunucuAdet) + QStringLiteral("=Duyurular"));
        QCOMPARE(w.basliklar[B::Sepet], QString::number(sepet.rowCount()) + QStringLiteral("=Sepet"));
        QCOMPARE(w.basliklar[B::YeniStoklar], QString::number(yeni.rowCount()) + QStringLiteral("=Yeni Stoklar"));
        QCOMPARE(w.basliklar[B::Kampanyali], QString::number(kampanya.rowCount()) + QStringLiteral("=Kampanyalı"));
        double kalan = 0;
        for (int r = 0; r < bakiye.rowCount(); ++r)
            kalan += bakiye.asDouble(r, bakiye.fieldIndex(QStringLiteral("KALAN")));
        QVERIFY(kalan > 0);
        const QString bakiyeler = w.basliklar[B::Bakiyeler];
        QVERIFY2(bakiyeler.endsWith(QStringLiteral("=Bakiyeler")), qPrintable(bakiyeler));
        QCOMPARE(bakiyeler.section(QLatin1Char('='), 0, 0).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), kalan);
    }

    // With every kind of content off nothing shows and nothing is offered.
    void icerikKapali()
    {
        test::TestServer::Options o;
        // A second server is started with every kind of promotional content turned off.
        o.extraArgs = {QStringLiteral("--promo-off"), QStringLiteral("all")};
        test::TestServer kapali(o);
        QVERIFY2(kapali.start(), qPrintable(kapali.lastError()));
        ScriptedSeam seam;
        Pencere w;
        ServerConnection bagc;
        kapali.configure(bagc);
        const TSonucBilgisi s = bayiOturumu(kapali);
        TanitimYukleri y(bagc, s);
        y.Yerlestir(w.panel5, w.ust, w.sagUst);
        w.root.show();

        // 0 rather than -2 shows that the count loaded and that BalonYaz did not throw even with
        // nothing to show.
        QCOMPARE(baslangicYukleri(y), 0);
        QCOMPARE(s.CARINO(), 100);
        QVERIFY(seam.shown.isEmpty());
        QCOMPARE(y.kayanyazi->Items()->Count(), 0);
        QVERIFY(!y.GifResim1->isVisible());
        // The top banner strip is collapsed to a maximum height of 0.
        QCOMPARE(w.ust->maximumHeight(), 0);
        QVERIFY(!y.RealTimeMarquee1->isVisible());
        // The news panel stays at its base height of 40.
        QCOMPARE(w.panel5->maximumHeight(), 40);

        QLabel uyari;
        // The label starts with text, so the check below proves that the warning clears earlier
        // text.
        uyari.setText(QStringLiteral("eski"));
        CariBakiyeUyariBak(bagc, 100, &uyari);
        // The warning is filled later, so QTRY waits until the text becomes empty.
        QTRY_COMPARE(uyari.text(), QString());
    }

    // A stream shorter than its announced size shows nothing and keeps what
    // the banner showed; only a size of 0 collapses the strip.
    void kisaBannerAkisi()
    {
        FakeServer fake;
        // The fake server sends BannerResimVer2 a stream shorter than its announced size.
        fake.setFault(QStringLiteral("BannerResimVer2"), FakeServer::Fault::ShortStream);
        ScriptedSeam seam;
        Pencere w;
        ServerConnection bagc;
        bagc.HostName = QStringLiteral("127.0.0.1");
        bagc.Port = QString::number(fake.port());
        TSonucBilgisi s;
        TanitimYukleri y(bagc, s);
        y.Yerlestir(w.panel5, w.ust, w.sagUst);
        w.ust->setFixedHeight(60); // as if a strip were showing
        // Called directly on the GUI thread, without the worker.
        y.BannerREsimAlUst();
        QCOMPARE(fake.callCount(QStringLiteral("BannerResimVer2")), 1);
        // The height set above is left unchanged: neither collapsed nor resized.
        QCOMPARE(w.ust->maximumHeight(), 60);
        QVERIFY(seam.shown.isEmpty());
    }

    void vadeUyarisi()
    {
        QVERIFY(bayiOturumu(server).Varmi()); // the program's session is this server's
        ServerConnection bagc;
        server.configure(bagc);
        QLabel uyari;
        CariBakiyeUyariBak(bagc, 100, &uyari);
        // For account 100, the test server reports an overdue balance, so the warning starts with
        // this text.
        QTRY_VERIFY(uyari.text().startsWith(QStringLiteral("Vadesi geçmiş")));
        // A dead server leaves it empty, without a message.
        ScriptedSeam seam;
        ServerConnection olu;
        olu.HostName = QStringLiteral("127.0.0.1");
        // A local port where no server is expected to listen.
        olu.Port = QStringLiteral("1");
        CariBakiyeUyariBak(olu, 100, &uyari);
        QTRY_COMPARE(uyari.text(), QString());
        QVERIFY(seam.shown.isEmpty());
    }

    void acilisReklamDialogu()
    {
        QVERIFY(bayiOturumu(server).Varmi());
        ScriptedSeam seam;
        ServerConnection bagc;
        server.configure(bagc);
        TSonucBilgisi s;
        s.setCARINO(100);
        // Ac returns the dialog while the first picture is still loading, so yukleniyor() is
        // polled before each check.
        std::unique_ptr<Tacilisreklam> d = Tacilisreklam::Ac(nullptr, bagc, s);
        QVERIFY(d->size() == QSize(606, 480));
        QTRY_VERIFY(!d->yukleniyor());
        // The counter reads "<sirasi> / <adet>", starting at 1, e.g. "1 / 3".
        QCOMPARE(d->Label2->text(), QString::number(1) + QStringLiteral(" / ") + QString::number(d->adet));
        QVERIFY(d->adet >= 3);
        QCOMPARE(d->arama, QStringLiteral("#KAMPANYA#"));
        QVERIFY(!d->cxImage1->image().isNull());
        QVERIFY(!d->Label1->text().isEmpty());

        // Left on the first advertisement leaves sirasi at 1.
        QTest::keyClick(d.get(), Qt::Key_Left); // nothing before the first
        QTRY_VERIFY(!d->yukleniyor());
        QCOMPARE(d->sirasi, 1);
        QTest::keyClick(d.get(), Qt::Key_Right);
        QTRY_VERIFY(!d->yukleniyor());
        QCOMPARE(d->sirasi, 2);
        QCOMPARE(d->arama, QStringLiteral("#YENİ#"));
        QCOMPARE(d->Label2->text(), QStringLiteral("2 / ") + QString::number(d->adet));
        // Steps forward with Button2Click, waiting for each load, until the last advertisement is
        // reached.
        while (d->sirasi < d->adet) {
            d->Button2Click();
            QTRY_VERIFY(!d->yukleniyor());
        }
        d->Button2Click(); // nothing after the last
        QCOMPARE(d->sirasi, d->adet);
        QCOMPARE(d->arama.trimmed(), QString()); // the last one has no marker

        // A click on a picture without a marker closes without a jump.
        d->cxImage1Click();
        // With no marker, the click closes the dialog as Rejected.
        QCOMPARE(d->result(), int(QDialog::Rejected));
        // Button1Click steps back to an advertisement that carries a marker, and a click on it
        // accepts.
        d->Button1Click();
        QTRY_VERIFY(!d->yukleniyor());
        QVERIFY(!d->arama.trimmed().isEmpty());
        d->cxImage1Click();
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Any key but the arrows closes with Cancel.
        d->setResult(0);
        QTest::keyClick(d.get(), Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TstTanitim)
#include "tst_tanitim.moc"
