// The real main window offscreen: sign-in, layout by user type, header lines,
// start-up task, menu and closing.
#include "datagrid.h"
#include "gorunum.h"
#include "gridlayoutstore.h"
#include "identity.h"
#include "loginform.h"
#include "aramametni.h"
#include "mainwindow.h"
#include "sekmeler.h"
#include "stoklistesi.h"
#include "scriptedseam.h"
#include "sunucuortami.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace kestro;

namespace {

// Answers the login dialog as a user would: types the name and password and presses "Giriş".
void girisYapacak(ScriptedSeam &seam, const QString &ad, const QString &sifre)
{
    // Every dialog reaches this lambda. Non-login dialogs are rejected without being shown. For
    // the login dialog, the typing is queued with a zero timer so that it runs inside d.exec()'s
    // event loop, and exec returns once Button1 closes the dialog.
    seam.dialog = [ad, sifre](QDialog &d) {
        auto *g = qobject_cast<Tgirisform *>(&d);
        if (!g)
            return int(QDialog::Rejected);
        QTimer::singleShot(0, g, [g, ad, sifre] {
            QTest::keyClicks(g->adi, ad);
            QTest::keyClicks(g->sifre, sifre);
            QTest::mouseClick(g->Button1, Qt::LeftButton);
        });
        return d.exec();
    };
}

} // namespace

class TstAnaPencere : public QObject
{
    Q_OBJECT
    test::TestServer server;

private slots:
    void initTestCase()
    {
        // Test mode moves the standard paths, so the settings and layout files written here stay
        // apart from a real user's files.
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        istemciyiYonlendir(server);
    }

    // Each test starts with no remembered name or password.
    void init() { QFile::remove(Tgirisform::AyarDosyasi()); }

    void girisVeDuzen_data()
    {
        QTest::addColumn<QString>("kullanici");
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("temsilci");  // "Başka Cari Seç" and "Raporlar"
        QTest::addColumn<bool>("kampanyali"); // the campaign tab
        // The type column is the number MusteriTipi() must return for that user. The two flags say
        // which representative-only items and whether the campaign tab should show.
        QTest::newRow("BAYI") << "BAYI" << 3 << false << true;
        QTest::newRow("BAYI4") << "BAYI4" << 4 << false << false;
        QTest::newRow("TEMSILCI") << "TEMSILCI" << 1 << true << true;
        QTest::newRow("YETKILI") << "YETKILI" << 2 << true << true;
    }

    void girisVeDuzen()
    {
        QFETCH(QString, kullanici);
        QFETCH(int, tip);
        QFETCH(bool, temsilci);
        QFETCH(bool, kampanyali);
        QVERIFY(server.registerMachine(BilgisayarIdAl(), kullanici));

        ScriptedSeam seam;
        SurecSonuSayaci son;
        girisYapacak(seam, kullanici.toLower(), QStringLiteral("1234"));
        TForm1 w;
        QList<int> kancaTipleri;
        // A hook list equal to {tip} means the layout step ran exactly once, with the signed-in
        // type.
        w.duzenKancasiEkle([&](int t) { kancaTipleri << t; });
        QSignalSpy bitti(&w, &TForm1::baslangicBitti);
        // FormCreate returns true only after a sign-in. son.sayi staying 0 shows the process was
        // not ended along the way.
        QVERIFY(w.FormCreate());
        QCOMPARE(son.sayi, 0);
        QVERIFY(seam.shown.isEmpty());

        QCOMPARE(w.windowTitle(), QStringLiteral("Kestro Yedek Parça B2B Programı"));
        QCOMPARE(w.sbilgi.MusteriTipi(), tip);
        QCOMPARE(kancaTipleri, QList<int>{tip});
        QCOMPARE(!w.BaskaCariSec->isHidden(), temsilci);
        QCOMPARE(w.Raporlar1->isVisible(), temsilci);
        QCOMPARE(w.sekmeGorunur(TForm1::Sekme::KampanyaliStoklar), kampanyali);
        QVERIFY(!w.sekmeGorunur(TForm1::Sekme::SanalPos));
        QCOMPARE(w.bagc.Port, QString::number(server.port()));

        // The header labels are filled by the start-up task, so they are read only after
        // baslangicBitti has fired once.
        QTRY_COMPARE(bitti.count(), 1);
        QCOMPARE(w.lblkullanici->text(), kullanici);
        QVERIFY(!w.lblfirma->text().isEmpty());
        QCOMPARE(w.lblfirma->text(), w.sbilgi.CariAdi());
        QVERIFY(!w.sbilgi.SaticiAdi().isEmpty());
        QCOMPARE(w.lbltemsilci->text(), w.sbilgi.SaticiAdi() + " Telefonu: " + w.sbilgi.SaticiTelefon()
                                            + " email: " + w.sbilgi.SaticiMail());

        // After the maximized show, the stock list is the current page and the search box takes
        // focus, which QTRY waits for.
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
        QCOMPARE(w.sayfalar()->currentIndex(), int(TForm1::Sekme::StokListesi));
        QTRY_VERIFY(w.araedit->hasFocus());
        QVERIFY(server.registerMachine(BilgisayarIdAl(), QStringLiteral("BAYI")));
    }

    void sekmelerVeMenu()
    {
        TForm1 w;
        QStringList basliklar;
        // The title list fixes both the count and the order of the pages. The loop below checks
        // that each page sits at the tab index equal to its enum value.
        for (int i = 0; i < TForm1::SekmeSayisi; ++i)
            basliklar << w.sekmeBasligi(TForm1::Sekme(i));
        QCOMPARE(basliklar, (QStringList{"Stok Listesi", "Sepet", "Önceki Siparişler", "Cari Ekstre", "Yeni Stoklar",
                                         "Kampanyalı Stoklar", "Duyurular", "Bakiyeler", "Sanal Pos"}));
        for (int i = 0; i < TForm1::SekmeSayisi; ++i) {
            QWidget *sayfa = w.sekmeSayfasi(TForm1::Sekme(i));
            QCOMPARE(w.sayfalar()->indexOf(sayfa), i);
            QVERIFY(sayfa->layout());
            // No Sekmeler::Kur is called here, so every page keeps its empty layout.
            QCOMPARE(sayfa->layout()->count(), 0); // empty until its feature fills it
        }
        // Sepet is index 1, so the tab text at 1 changes to the string written.
        w.sekmeBasligiYaz(TForm1::Sekme::Sepet, "3=Sepet");
        QCOMPARE(w.sayfalar()->tabText(1), QStringLiteral("3=Sepet"));

        QStringList menu;
        for (QAction *a : w.Genelmenu->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        // A separator is recorded as "-". The one empty string is an entry whose text is empty.
        QCOMPARE(menu, (QStringList{"Mail Gönder", "-", "Şifre Değiştirme İsteği", "-", QString(), "-", "Çıkış", "-", "Raporlar"}));
        QVERIFY(!w.Raporlar1->isVisible());

        for (int i = 0; i < TForm1::YuklemeSayisi; ++i)
            QVERIFY(w.mesgulGostergesi(TForm1::Yukleme(i))->isHidden());
        QCOMPARE(w.haberSeridi()->height(), 40);
        QCOMPARE(w.ustBannerSeridi()->maximumHeight(), 0);

        // Typed in small letters, the search text comes back in capitals.
        QTest::keyClicks(w.araedit, QStringLiteral("fren balatasi"));
        QCOMPARE(w.araedit->text(), QStringLiteral("FREN BALATASI"));
    }

    void baslangicAdimlari()
    {
        TForm1 w;
        w.sbilgi.setADI("BAYI");
        QStringList sira;
        QThread *ui = QThread::currentThread();
        bool isciUzerinde = true;
        w.baslangicAdimiEkle([&] {
            // The && keeps isciUzerinde false once any step is seen running on the UI thread.
            isciUzerinde = isciUzerinde && QThread::currentThread() != ui;
            // "bir:BAYI" proves that the user label was already written when the first step ran,
            // and the throw checks that a failing step does not stop the next one.
            sira << "bir:" + w.lblkullanici->text();
            throw std::runtime_error("a failing load");
        });
        w.baslangicAdimiEkle([&] {
            isciUzerinde = isciUzerinde && QThread::currentThread() != ui;
            sira << "iki";
        });
        w.baslangicSonuEkle([&] { sira << (QThread::currentThread() == ui ? "son" : "son (worker)"); });
        QSignalSpy bitti(&w, &TForm1::baslangicBitti);
        w.BaslangicGoreviniBaslat();
        QTRY_COMPARE(bitti.count(), 1);
        // The header lines come first, a failing step does not stop the next, the end runs on the UI thread.
        QCOMPARE(sira, (QStringList{"bir:BAYI", "iki", "son"}));
        QVERIFY(isciUzerinde);
    }

    void kapatma_data()
    {
        QTest::addColumn<int>("cevap");
        QTest::addColumn<int>("sonlanma");
        // Only Yes ends the process, once. No and a closed box both leave it running.
        QTest::newRow("Evet") << int(mrYes) << 1;
        QTest::newRow("Hayır") << int(mrNo) << 0;
        QTest::newRow("closed box") << int(mrCancel) << 0;
    }

    void kapatma()
    {
        QFETCH(int, cevap);
        QFETCH(int, sonlanma);
        ScriptedSeam seam;
        seam.answer = [cevap](const MessageRequest &) { return cevap; };
        SurecSonuSayaci son;
        TForm1 w;
        w.show();
        // G1Click asks for confirmation through the seam; seam.answer supplies the button that the
        // row chose.
        w.G1Click();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, QStringLiteral("Programdan Çıkmak İstiyor musunuz ?"));
        QCOMPARE(seam.shown[0].type, MsgType::Confirmation);
        QCOMPARE(seam.shown[0].buttons, (QList<MsgBtn>{MsgBtn::Yes, MsgBtn::No}));
        QCOMPARE(seam.shown[0].defaultKind, MsgBtn::Yes);
        QCOMPARE(son.sayi, sonlanma);
        QVERIFY(w.isVisible()); // the window is never closed; only the process ends
    }

    void girisVazgecilirse()
    {
        ScriptedSeam seam;
        // Button2 cancels the login. FormCreate then returns false and the process is ended.
        seam.dialog = [](QDialog &d) {
            auto *g = qobject_cast<Tgirisform *>(&d);
            QTimer::singleShot(0, g, [g] { QTest::mouseClick(g->Button2, Qt::LeftButton); });
            return d.exec();
        };
        SurecSonuSayaci son;
        TForm1 w;
        QVERIFY(!w.FormCreate());
        QVERIFY(son.sayi > 0);
    }

    void duzenYenidenAcilistaGeriGelir()
    {
        // A column moved and one hidden in the stock list come back after the window is started again.
        QVERIFY(server.registerMachine(BilgisayarIdAl(), QStringLiteral("BAYI")));
        // The layout file is kept per user inside the data folder. It is removed so that the first
        // start begins from the default columns.
        const QString dosya = GridLayoutStore::fileFor(VeriKlasoruAl(), QStringLiteral("BAYI"));
        QFile::remove(dosya);
        // The helper signs in, builds the tabs, waits up to 20 s for the start-up task and shows
        // the window. On any failure it returns null, which QVERIFY(g) then reports.
        auto ac = [](TForm1 &w, ScriptedSeam &seam) -> DataGrid * {
            girisYapacak(seam, QStringLiteral("bayi"), QStringLiteral("1234"));
            Sekmeler *k = Sekmeler::Kur(w);
            QSignalSpy bitti(&w, &TForm1::baslangicBitti);
            if (!w.FormCreate() || !QTest::qWaitFor([&] { return bitti.count() > 0; }, 20000))
                return nullptr;
            w.show(); // the stock list lays its price columns out for the window's width
            if (!QTest::qWaitForWindowExposed(&w))
                return nullptr;
            return k->stokListesi()->cxGrid1DBTableView1;
        };
        QStringList beklenen;
        {
            ScriptedSeam seam;
            SurecSonuSayaci son;
            TForm1 w;
            DataGrid *g = ac(w, seam);
            QVERIFY(g);
            QHeaderView *h = g->view()->horizontalHeader();
            h->moveSection(h->visualIndex(g->model()->columnOf(QStringLiteral("MARKA"))),
                           h->visualIndex(g->model()->columnOf(QStringLiteral("BARKOD"))));
            std::unique_ptr<QMenu> menu(g->columnChooserMenu());
            for (QAction *a : menu->actions())
                if (a->text() == QStringLiteral("Model"))
                    a->trigger();
            beklenen = g->visibleColumns();
            QVERIFY(!beklenen.contains(QStringLiteral("MODEL")));
            QVERIFY(beklenen.indexOf(QStringLiteral("MARKA")) < beklenen.indexOf(QStringLiteral("BARKOD")));
            // "Çıkış" right after the change: the process ends at once, and the change is on disk.
            seam.answer = [](const MessageRequest &) { return int(mrYes); };
            w.G1Click();
            QCOMPARE(son.sayi, 1);
            QVERIFY(QFile::exists(dosya));
        }
        // Clearing the shared store's file drops the in-memory layout, so the second start can
        // only get the columns back from disk.
        GridLayoutStore::shared().setFile({}); // nothing kept in memory, as in a new process
        QFile::remove(Tgirisform::AyarDosyasi()); // the name is typed again, not remembered
        ScriptedSeam seam;
        SurecSonuSayaci son;
        TForm1 w;
        DataGrid *g = ac(w, seam);
        QVERIFY(g);
        QCOMPARE(g->visibleColumns(), beklenen);
    }
};

QTEST_MAIN(TstAnaPencere)
#include "tst_anapencere.moc"
