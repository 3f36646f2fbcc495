// The account screens as the main window wires them: the statement page, the
// general menu's "Sanal Pos" and "Raporlar", the stock list's "Stok Hareketleri".
#include "connectioncheck.h"
#include "datagrid.h"
#include "deploymentsettings.h"
#include "ekstresekmesi.h"
#include "helpers.h"
#include "kayitlimasaustu.h"
#include "mainwindow.h"
#include "proxy.h"
#include "raporform.h"
#include "sanalpos.h"
#include "scriptedseam.h"
#include "sekmeler.h"
#include "servercall.h"
#include "stoklistesi.h"
#include "testserver.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

using namespace kestro;
using S = TForm1::Sekme;

class TestHesapPencere : public QObject
{
    Q_OBJECT

    test::TestServer server;

    QAction *menuEntry(TForm1 &w, const QString &text)
    {
        for (QAction *a : w.Genelmenu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    void signIn(TForm1 &w, const QString &machine, const QString &user)
    {
        server.configure(w.bagc);
        QVERIFY(server.registerMachine(machine, user));
        w.bagc.session->beginSignIn(user, QStringLiteral("1234"));
        SunucuCagir(w.bagc, 1, [&](TServerMethods1Client &p) {
            if (const TSonucBilgisi *r = p.BuyukGetir(machine))
                w.sbilgi.Kopyala(*r);
        });
        QCOMPARE(w.sbilgi.ADI(), user);
        w.KullaniciTipineGoreDuzenle();
    }

private slots:
    void initTestCase()
    {
        setBaglantiDenemeAraligi(5);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        DeploymentSettings::current() = DeploymentSettings::forLocalServer(server.host(), server.port());
        SunucuAdresleriniAyarla();
    }

    void dealerWindow()
    {
        ScriptedSeam seam;
        KayitliMasaustu desktop;
        TForm1 w;
        Sekmeler *k = Sekmeler::Kur(w);
        signIn(w, QStringLiteral("PENCERE-BAYI"), QStringLiteral("BAYI"));

        // The statement page loads when shown; its caption keeps the plain name.
        auto *ekstre = k->sekme<CariEkstreSekmesi>(S::CariEkstre);
        QVERIFY(ekstre);
        w.sayfalar()->setCurrentIndex(int(S::CariEkstre));
        QTRY_VERIFY_WITH_TIMEOUT(!ekstre->yukleniyor() && ekstre->EKSTRE().rowCount() > 0, 20000);
        QCOMPARE(w.sekmeBasligi(S::CariEkstre), QStringLiteral("Cari Ekstre"));

        // "Raporlar" is for staff only; "Sanal Pos" shows the hidden payment page and runs its flow.
        QVERIFY(!w.Raporlar1->isVisible());
        QAction *pos = menuEntry(w, QStringLiteral("Sanal Pos"));
        QVERIFY(pos);
        QVERIFY(!w.sekmeGorunur(S::SanalPos));
        pos->trigger();
        QVERIFY(w.sekmeGorunur(S::SanalPos));
        QCOMPARE(w.sayfalar()->currentIndex(), int(S::SanalPos));
        QCOMPARE(desktop.urls.size(), 1);
        QVERIFY(desktop.urls.first().contains(QStringLiteral("/moravikart.html?carino=%1").arg(w.sbilgi.CARINO())));
        // Chosen again while it is the current page: the flow runs again.
        pos->trigger();
        QCOMPARE(desktop.urls.size(), 2);
        QCOMPARE(w.sayfalar()->currentIndex(), int(S::SanalPos));

        // No balance: the message, and back to the stock list.
        w.bagc.Port = QStringLiteral("1");
        pos->trigger();
        w.bagc.Port = QString::number(server.port());
        QCOMPARE(seam.count(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !")), 1);
        QCOMPARE(w.sayfalar()->currentIndex(), int(S::StokListesi));

        // "Stok Hareketleri" is offered; with no focused stock it opens nothing.
        QAction *hareket = k->stokListesi()->stokHareketleri;
        QVERIFY(hareket->isEnabled());
        int dialogs = 0;
        seam.dialog = [&](QDialog &) -> int { return ++dialogs, 0; };
        hareket->trigger();
        QCOMPARE(dialogs, 0);
    }

    void representativeOpensTheReports()
    {
        ScriptedSeam seam;
        TForm1 w;
        Sekmeler::Kur(w);
        signIn(w, QStringLiteral("PENCERE-TEMSILCI"), QStringLiteral("TEMSILCI"));
        QVERIFY(w.Raporlar1->isVisible());
        QString title;
        seam.dialog = [&](QDialog &d) -> int {
            if (auto *r = qobject_cast<Traporform *>(&d))
                title = r->windowTitle();
            return 0;
        };
        w.Raporlar1->trigger();
        QCOMPARE(title, QStringLiteral("Raporlar"));
    }
};

QTEST_MAIN(TestHesapPencere)
#include "tst_hesappencere.moc"
