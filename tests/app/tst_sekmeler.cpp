// The tab mechanism: the grid tab base (load pattern, failure reports, a tab
// destroyed during its load) and the window's tab table.
#include "connectioncheck.h"
#include "datagrid.h"
#include "gridsekmesi.h"
#include "hizlisiparis.h"
#include "mainwindow.h"
#include "scriptedseam.h"
#include "sekmeler.h"
#include "sepetsekmesi.h"
#include "stoklistesi.h"
#include "yenikampanya.h"

#include <QLayout>
#include <QMenu>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>

using namespace kestro;

namespace {

const QString baglantiMesaji = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// A grid tab whose work is told from the test: rows to load, fail, raise, or wait for a release.
class DenemeSekmesi : public GridSekmesi
{
public:
    enum class Davranis { Satirlar, Basarisiz, Firlat, Bekle };
    DenemeSekmesi(QWidget *busy, bool kendiBildirir) : GridSekmesi(QStringLiteral("Deneme"), busy)
    {
        tablo()->setColumns({GridColumn::make("AD", "Ad", 1, true)});
        setIsKendiHatasiniBildirir(kendiBildirir);
    }
    Davranis davranis = Davranis::Satirlar;
    int satir = 3;
    std::shared_ptr<QSemaphore> basladi = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> birak = std::make_shared<QSemaphore>();
    QList<bool> bitisler;

protected:
    Is yukleHazirla() override
    {
        return [d = davranis, n = satir, basladi = basladi, birak = birak](DataSet &into) {
            if (d == Davranis::Firlat)
                throw std::runtime_error("sunucu hatası");
            if (d == Davranis::Basarisiz)
                return true;
            into = DataSet();
            into.addField(QStringLiteral("AD"), FieldType::String);
            into.setOpen(true);
            if (d == Davranis::Bekle) {
                basladi->release();
                birak->acquire();
            }
            for (int i = 0; i < n; ++i) {
                into.setValue(into.appendRow(), 0, QString::number(i));
            }
            return false;
        };
    }
    void yuklemeBitti(bool basarisiz) override { bitisler << basarisiz; }
};

} // namespace

class TstSekmeler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { setBaglantiDenemeAraligi(0); }

    void yuklemeDeseni()
    {
        ScriptedSeam seam;
        QWidget busy;
        DenemeSekmesi t(&busy, false);
        QSignalSpy baslik(&t, &SekmeIcerigi::captionChanged);
        t.sekmeGosterildi();
        // While loading: busy indicator on, grid detached and disabled.
        QVERIFY(t.yukleniyor());
        QVERIFY(!busy.isHidden());
        QVERIFY(!t.tablo()->isEnabled());
        QTRY_COMPARE(baslik.count(), 1);
        QCOMPARE(baslik.last().first().toString(), QStringLiteral("3=Deneme"));
        QCOMPARE(t.veri().rowCount(), 3);
        QCOMPARE(t.tablo()->model()->rowCount(), 3);
        QVERIFY(t.tablo()->isEnabled());
        QVERIFY(busy.isHidden());
        QCOMPARE(t.bitisler, QList<bool>{false});
        QVERIFY(seam.shown.isEmpty());

        // Two shows during one load: the second runs once afterwards, on the new rows.
        t.satir = 5;
        t.yukle();
        t.satir = 7;
        t.yukle();
        QTRY_COMPARE(baslik.count(), 3);
        QCOMPARE(baslik.last().first().toString(), QStringLiteral("7=Deneme"));
        QTRY_VERIFY(!t.yukleniyor());
    }

    void basarisizYukleme_data()
    {
        QTest::addColumn<int>("davranis");
        QTest::addColumn<bool>("kendiBildirir");
        QTest::addColumn<int>("mesaj");
        QTest::newRow("failed, reported by the tab") << int(DenemeSekmesi::Davranis::Basarisiz) << false << 1;
        QTest::newRow("failed, reported by the work") << int(DenemeSekmesi::Davranis::Basarisiz) << true << 0;
        QTest::newRow("raised") << int(DenemeSekmesi::Davranis::Firlat) << false << 1;
        QTest::newRow("raised, work reports its connection") << int(DenemeSekmesi::Davranis::Firlat) << true << 1;
    }

    void basarisizYukleme()
    {
        QFETCH(int, davranis);
        QFETCH(bool, kendiBildirir);
        QFETCH(int, mesaj);
        ScriptedSeam seam;
        QWidget busy;
        DenemeSekmesi t(&busy, kendiBildirir);
        t.yukle();
        QTRY_COMPARE(t.veri().rowCount(), 3);
        QSignalSpy baslik(&t, &SekmeIcerigi::captionChanged);
        t.davranis = DenemeSekmesi::Davranis(davranis);
        t.yukle();
        QTRY_COMPARE(t.bitisler.size(), 2);
        QCOMPARE(t.bitisler.last(), true);
        // The shown rows stay, the grid is usable again, no caption from a failed load.
        QCOMPARE(t.veri().rowCount(), 3);
        QCOMPARE(t.tablo()->model()->rowCount(), 3);
        QVERIFY(t.tablo()->isEnabled());
        QVERIFY(busy.isHidden());
        QCOMPARE(baslik.count(), 0);
        QCOMPARE(seam.count(baglantiMesaji), mesaj);
        QCOMPARE(seam.shown.size(), mesaj);
    }

    void yuklenirkenSilinen()
    {
        // A tab destroyed while its work fills the dataset waits for the work; nothing is written after.
        auto *t = new DenemeSekmesi(nullptr, false);
        t->davranis = DenemeSekmesi::Davranis::Bekle;
        t->satir = 20000;
        auto basladi = t->basladi, birak = t->birak;
        t->yukle();
        QVERIFY(basladi->tryAcquire(1, 10000));
        birak->release();
        delete t;
        QVERIFY(birak->available() == 0);
    }

    void pencereTablosu()
    {
        ScriptedSeam seam;
        TForm1 w;
        Sekmeler *k = Sekmeler::Kur(w);
        using S = TForm1::Sekme;
        // Each row fills its page with one content.
        for (S s : {S::StokListesi, S::Sepet, S::YeniStoklar, S::KampanyaliStoklar}) {
            QVERIFY(k->icerik(s));
            QCOMPARE(w.sekmeSayfasi(s)->layout()->count(), 1);
            QCOMPARE(k->icerik(s)->parentWidget(), w.sekmeSayfasi(s));
        }
        QVERIFY(k->stokListesi());
        QVERIFY(k->sepetSekmesi());
        QVERIFY(k->sekme<SecilmisStoklarSekmesi>(S::KampanyaliStoklar));
        QVERIFY(!k->sekme<SepetSekmesi>(S::StokListesi));
        // A content's caption goes to its own tab.
        emit k->icerik(S::YeniStoklar)->captionChanged(QStringLiteral("12=Yeni Stoklar"));
        QCOMPARE(w.sekmeBasligi(S::YeniStoklar), QStringLiteral("12=Yeni Stoklar"));
        QCOMPARE(w.sekmeBasligi(S::Sepet), QStringLiteral("Sepet"));
        // The user-type hook reaches every content.
        w.sbilgi.setMusteriTipi(1);
        w.KullaniciTipineGoreDuzenle();
        QVERIFY(k->stokListesi()->cxGrid1DBTableView1->isColumnVisible(QStringLiteral("KALAN")));
        QVERIFY(k->sepetSekmesi()->cxGridDBTableView1->isColumnVisible(QStringLiteral("KALAN")));
        w.sbilgi.setMusteriTipi(3);
        w.KullaniciTipineGoreDuzenle();
        QVERIFY(!k->sepetSekmesi()->cxGridDBTableView1->isColumnVisible(QStringLiteral("DURUM")));
        // Showing the stock list does not search.
        QSignalSpy ara(k->stokListesi(), &SekmeIcerigi::captionChanged);
        w.sayfalar()->setCurrentIndex(int(S::Sepet));
        w.sayfalar()->setCurrentIndex(int(S::StokListesi));
        QVERIFY(!k->stokListesi()->yukleniyor());
        QTRY_VERIFY(!k->sepetSekmesi()->yukleniyor());
    }

    // "Hızlı Sipariş" in the general menu, with Ctrl+Q held by the window so it works while the menu is closed.
    void hizliSiparisMenusu()
    {
        ScriptedSeam seam;
        TForm1 w;
        Sekmeler::Kur(w);
        QAction *giris = nullptr;
        for (QAction *a : w.Genelmenu->actions())
            if (a->text() == QStringLiteral("Hızlı Sipariş"))
                giris = a;
        QVERIFY(giris);
        QCOMPARE(giris->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QVERIFY(w.actions().contains(giris));
        int acilan = 0;
        seam.dialog = [&](QDialog &d) {
            acilan += qobject_cast<THizliSiparis *>(&d) ? 1 : 0;
            return int(QDialog::Rejected);
        };
        giris->trigger();
        QCOMPARE(acilan, 1);
    }
};

QTEST_MAIN(TstSekmeler)
#include "tst_sekmeler.moc"
