// The promotions through the real main window, signed in as BAYI against the
// real server: strip, banners, counted captions, the opening advertisement
// with its jump, the announcements tab and the overdue warning; and a server
// with all of it turned off.
#include "acilisreklam.h"
#include "aramametni.h"
#include "datagrid.h"
#include "duyurularsekmesi.h"
#include "identity.h"
#include "loginform.h"
#include "mainwindow.h"
#include "marquee.h"
#include "scriptedseam.h"
#include "sekmeler.h"
#include "sepetsekmesi.h"
#include "sunucuortami.h"
#include "tanitimlar.h"
#include "tanitimyukleri.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace kestro;

namespace {

using S = TForm1::Sekme;

// Signs in through the login dialog; an advertisement dialog, once loaded,
// is answered by `reklam` (null: closed with "Kapat").
void senaryo(ScriptedSeam &seam, int &reklamSayisi, std::function<void(Tacilisreklam &)> reklam)
{
    // The hook answers every modal dialog; reklamSayisi is captured by reference, so the counter
    // must outlive the window.
    seam.dialog = [&reklamSayisi, reklam](QDialog &d) {
        if (auto *g = qobject_cast<Tgirisform *>(&d)) {
            // The single-shot runs after exec has started the dialog's event loop, so the typing
            // and the click reach a live dialog.
            QTimer::singleShot(0, g, [g] {
                QTest::keyClicks(g->adi, QStringLiteral("bayi"));
                QTest::keyClicks(g->sifre, QStringLiteral("1234"));
                QTest::mouseClick(g->Button1, Qt::LeftButton);
            });
            return d.exec();
        }
        if (auto *r = qobject_cast<Tacilisreklam *>(&d)) {
            ++reklamSayisi;
            // The timer is a child of the dialog and dies with it; it polls every 10 ms and stops
            // once loading is done, so reklam runs exactly once.
            auto *zaman = new QTimer(r);
            QObject::connect(zaman, &QTimer::timeout, r, [r, reklam, zaman] {
                if (r->yukleniyor())
                    return;
                zaman->stop();
                if (reklam)
                    reklam(*r);
                else
                    r->Button1xxx->click();
            });
            zaman->start(10);
            return d.exec();
        }
        // Any other dialog is closed as Rejected.
        return int(QDialog::Rejected);
    };
}

// True only when the part before the first '=' is an integer and the rest equals ad exactly:
// "12=Sepet" passes, while "x=Sepet" and "12=Sepet2" fail.
bool sayiliBaslik(const QString &caption, const QString &ad)
{
    bool ok = false;
    caption.section(QLatin1Char('='), 0, 0).toInt(&ok);
    return ok && caption.section(QLatin1Char('='), 1) == ad;
}

} // namespace

class TstTanitimPencere : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode keeps the settings file out of the user's real locations.
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
    }
    // Removing the settings file before each slot makes the login dialog appear every time.
    void init() { QFile::remove(Tgirisform::AyarDosyasi()); }

    void bayiIleTumTanitimlar()
    {
        test::TestServer server;
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        istemciyiYonlendir(server);
        // This computer's own identity is registered as BAYI, as the window signs in with it.
        QVERIFY(server.registerMachine(BilgisayarIdAl(), QStringLiteral("BAYI")));

        ScriptedSeam seam;
        int reklamlar = 0;
        QString gorulenSayac;
        // The first advertisement carries "#KAMPANYA#": a click on it lands on the campaign tab.
        senaryo(seam, reklamlar, [&](Tacilisreklam &r) {
            gorulenSayac = r.Label2->text();
            QCOMPARE(r.arama, QStringLiteral("#KAMPANYA#"));
            r.cxImage1Click();
        });
        TForm1 w;
        Sekmeler *sekmeler = Sekmeler::Kur(w);
        // The spy is created before FormCreate, so the single baslangicBitti signal cannot be
        // missed.
        QSignalSpy bitti(&w, &TForm1::baslangicBitti);
        QVERIFY(w.FormCreate());
        w.show();
        QTRY_COMPARE(bitti.count(), 1);
        QTRY_COMPARE(reklamlar, 1);
        QVERIFY(gorulenSayac.startsWith(QStringLiteral("1 / ")));
        // The click on the campaign advertisement switches the window to the campaign tab.
        QTRY_COMPARE(w.sayfalar()->currentIndex(), w.sekmeIndeksi(S::KampanyaliStoklar));
        QVERIFY(seam.shown.isEmpty());

        auto *t = w.findChild<Tanitimlar *>();
        QVERIFY(t);
        QCOMPARE(t->yukler->kayanyazi->Items()->Count(), 1);
        QVERIFY(t->yukler->kayanyazi->Active());
        QVERIFY(t->yukler->GifResim1->isVisible());
        QVERIFY(w.ustBannerSeridi()->height() > 0);
        QVERIFY(t->yukler->RealTimeMarquee1->isVisible());
        QVERIFY(w.haberSeridi()->height() > 40);
        QVERIFY(sayiliBaslik(w.sekmeBasligi(S::Duyurular), QStringLiteral("Duyurular")));
        // The announcements count equals the denominator of the dialog's counter: "1 / 4" gives
        // "4".
        QCOMPARE(w.sekmeBasligi(S::Duyurular).section(QLatin1Char('='), 0, 0), gorulenSayac.section(QStringLiteral(" / "), 1));
        QVERIFY(sayiliBaslik(w.sekmeBasligi(S::YeniStoklar), QStringLiteral("Yeni Stoklar")));
        QVERIFY(sayiliBaslik(w.sekmeBasligi(S::Bakiyeler), QStringLiteral("Bakiyeler")));
        QVERIFY(sayiliBaslik(w.sekmeBasligi(S::Sepet), QStringLiteral("Sepet")));

        // The announcements tab lists the pictures; a double click jumps.
        auto *duyurular = sekmeler->sekme<DuyurularSekmesi>(S::Duyurular);
        w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::Duyurular));
        QTRY_VERIFY(duyurular->veri().rowCount() > 0 && !duyurular->yukleniyor());
        QCOMPARE(duyurular->tablo()->visibleRowCount(), duyurular->veri().rowCount());
        // Column 2 holds the marker: one row with #YENİ# and one with plain search text are
        // located.
        int arama = -1, yeni = -1;
        for (int r = 0; r < duyurular->veri().rowCount(); ++r) {
            const QString m = duyurular->veri().asString(r, 2);
            if (m == QStringLiteral("#YENİ#"))
                yeni = r;
            else if (!m.trimmed().isEmpty() && !m.startsWith(u'#'))
                arama = r;
        }
        QVERIFY(yeni >= 0 && arama >= 0);
        duyurular->tablo()->setFocusedRow(yeni);
        // The #YENİ# row switches to Yeni Stoklar synchronously, so a plain compare is enough.
        duyurular->cxGridduyuruBandedDuyuruDblClick();
        QCOMPARE(w.sayfalar()->currentIndex(), w.sekmeIndeksi(S::YeniStoklar));
        // Returns to the announcements tab before the second double click.
        w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::Duyurular));
        QTRY_VERIFY(!duyurular->yukleniyor());
        duyurular->tablo()->setFocusedRow(arama);
        duyurular->cxGridduyuruBandedDuyuruDblClick();
        // The search text is copied into the main search box at once, while the switch to the
        // stock list comes later, hence QTRY.
        QCOMPARE(w.araedit->text(), duyurular->veri().asString(arama, 2));
        QTRY_COMPARE(w.sayfalar()->currentIndex(), w.sekmeIndeksi(S::StokListesi));

        // The cart shows the account's overdue warning.
        w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::Sepet));
        QTRY_VERIFY(sekmeler->sepetSekmesi()->lbluyarbakiye->text().startsWith(QStringLiteral("Vadesi geçmiş")));
        QVERIFY(seam.shown.isEmpty());
    }

    void icerikKapaliyken()
    {
        test::TestServer::Options o;
        o.extraArgs = {QStringLiteral("--promo-off"), QStringLiteral("all")};
        test::TestServer server(o);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        istemciyiYonlendir(server);
        QVERIFY(server.registerMachine(BilgisayarIdAl(), QStringLiteral("BAYI")));

        ScriptedSeam seam;
        int reklamlar = 0;
        senaryo(seam, reklamlar, nullptr);
        TForm1 w;
        Sekmeler *sekmeler = Sekmeler::Kur(w);
        QSignalSpy bitti(&w, &TForm1::baslangicBitti);
        QVERIFY(w.FormCreate());
        w.show();
        QTRY_COMPARE(bitti.count(), 1);
        // With no advertisements, the dialog is never opened.
        QCOMPARE(reklamlar, 0);
        QVERIFY(seam.shown.isEmpty());
        auto *t = w.findChild<Tanitimlar *>();
        QCOMPARE(t->yukler->kayanyazi->Items()->Count(), 0);
        QVERIFY(!t->yukler->GifResim1->isVisible());
        QCOMPARE(w.ustBannerSeridi()->height(), 0);
        QCOMPARE(w.haberSeridi()->height(), 40);
        // The caption keeps its counted form even at 0.
        QCOMPARE(w.sekmeBasligi(S::Duyurular), QStringLiteral("0=Duyurular"));

        auto *duyurular = sekmeler->sekme<DuyurularSekmesi>(S::Duyurular);
        w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::Duyurular));
        QTRY_VERIFY(!duyurular->yukleniyor());
        QCOMPARE(duyurular->veri().rowCount(), 0);
        w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::Sepet));
        // The cart tab finishes loading without showing any message.
        QTRY_VERIFY(!sekmeler->sepetSekmesi()->yukleniyor());
        QVERIFY(seam.shown.isEmpty());
    }
};

QTEST_MAIN(TstTanitimPencere)
#include "tst_tanitimpencere.moc"
