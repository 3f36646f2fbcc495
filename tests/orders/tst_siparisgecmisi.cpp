// Order history and detail against the real server: an order sent through
// the cart appears in "Önceki Siparişler" with the confirmation's total; its
// detail shows the lines, the totals and both notes; the order-lines dialog.
#include "datagrid.h"
#include "messages.h"
#include "numberformat.h"
#include "onaysip.h"
#include "oncekisiparisler.h"
#include "oturum.h"
#include "scriptedseam.h"
#include "sepet.h"
#include "sepeteekle.h"
#include "sepetsekmesi.h"
#include "siparisayrintisi.h"
#include "siparisdip.h"
#include "tumsiparisler.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace kestro;

// Test class for the order history against a live test server: initTestCase signs in once, and the
// slots after it reuse bagc and sbilgi. siparisHareketleri is the exception, since it signs in
// each data row's user on its own connection.
class TstSiparisGecmisi : public QObject
{
    Q_OBJECT

    test::TestServer server;
    ServerConnection bagc;
    TSonucBilgisi sbilgi;

    // Loads the history tab and waits for it.
    static void yukle(OncekiSiparislerSekmesi &t)
    {
        t.sekmeGosterildi();
        // Right after sekmeGosterildi the grid must already be disabled, so the load runs in the
        // background and the table stays locked until it ends. QTRY_VERIFY then polls the event
        // loop until yukleniyor() turns false.
        QVERIFY(!t.tablo()->isEnabled());
        QTRY_VERIFY(!t.yukleniyor());
        QVERIFY(t.tablo()->isEnabled());
    }

private slots:
    void initTestCase()
    {
        // A non-empty skip reason skips the whole test case before the server is started.
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Runs between starting the server and signing in. The sign-in fills bagc and sbilgi,
        // which every later slot except siparisHareketleri uses.
        istemciyiSunucuyaYonlendir(server);
        QVERIFY(oturumAc(server, bagc, sbilgi, QStringLiteral("ORD-PC"), QStringLiteral("BAYI")));
    }

    void gonderilenSiparisGecmisteVeAyrintida()
    {
        ScriptedSeam seam;
        QWidget window;
        Sepet sepet(bagc, sbilgi);
        SepeteEkleAkisi ekle(sepet, &window);
        SepetSekmesi cart(sepet, nullptr, &window);
        // Two lines from a search, selected, sent with a note.
        DataSet found;
        {
            // The connection is opened only around the search call and closed again, so the cart
            // and history code below start from a closed bagc.
            bagc.open();
            TServerMethods1Client proxy(bagc);
            found = proxy.StokAraGetirVosk(QStringLiteral("FILTRE"), sbilgi.kopyasi());
            bagc.close();
        }
        // At least two rows are needed because the loop below adds rows 0 and 1.
        QVERIFY(found.rowCount() >= 2);
        for (int r = 0; r < 2; ++r) {
            found.setCurrentRow(r);
            // The quantity is 3 + r, so the two lines get 3 and 4. These are the values the detail
            // dialog must later show in MIKTAR.
            ekle.SatirEkle(found, 3 + r, found.fieldDouble("FIYAT"), found.fieldDouble("IND1"),
                           found.fieldDouble("IND2"), 0, 0);
        }
        cart.Button4Click();
        QString onayToplami;
        // seam.dialog receives each dialog that would be shown modally. Any dialog other than the
        // confirmation is rejected. The confirmation's total is captured before anything is
        // changed, then the first cargo option, the second carrier entry and a note with an
        // ampersand are set. The dialog's own Button1Click decides the result that is returned.
        seam.dialog = [&](QDialog &d) {
            auto *c = qobject_cast<TONAYSIP *>(&d);
            if (!c)
                return int(QDialog::Rejected);
            onayToplami = c->toplam;
            c->boxkargo->buttons().at(0)->setChecked(true);
            c->boxkargoClick();
            c->kargocombo->setCurrentIndex(1);
            c->aciklamagir->setPlainText(QStringLiteral("Cuma günü teslim & faturalı"));
            c->Button1Click();
            return c->result();
        };
        // The cart totals are copied before sending, so the detail check below compares against
        // the totals the lines had when they were sent.
        const SepetToplamlari sepetToplami = cart.toplamlar;
        cart.Button1Click();
        QCOMPARE(seam.count(QStringLiteral("Siparişiniz Gönderildi !")), 1);
        QVERIFY(!onayToplami.isEmpty());

        // The history: newest first, the confirmation's total to the cent.
        OncekiSiparislerSekmesi tab(bagc, sbilgi, nullptr, &window);
        yukle(tab);
        // More than one row: the new order plus the orders already on the server.
        QVERIFY(tab.ONCEKILER.rowCount() > 1);
        DataGrid *g = tab.cxGridDBTableView2;
        g->setFocusedRow(0);
        // The displayed TUTAR text must equal the confirmation's total string exactly, so both
        // screens must format money the same way.
        QCOMPARE(tab.ONCEKILER.displayText(0, tab.ONCEKILER.fieldIndex("TUTAR")), onayToplami);
        QCOMPARE(tab.ONCEKILER.asString(0, tab.ONCEKILER.fieldIndex("DURUM")), QStringLiteral("Alındı"));
        QCOMPARE(tab.ONCEKILER.asString(0, tab.ONCEKILER.fieldIndex("VERENINNOTU")),
                 QStringLiteral("Cuma günü teslim & faturalı"));
        QCOMPARE(g->columnWidth(QStringLiteral("VERENINNOTU")), 200);
        QCOMPARE(g->columnWidth(QStringLiteral("ALANNOTU")), 200);
        // CARIKOD starts hidden but is still offered, while KURTL is not offered at all.
        QVERIFY(!g->isColumnVisible(QStringLiteral("CARIKOD")));
        QVERIFY(g->isColumnOffered(QStringLiteral("CARIKOD")));
        QVERIFY(!g->isColumnOffered(QStringLiteral("KURTL")));

        // Its detail: the two lines, the totals of the rule, both notes.
        int acilan = 0;
        // This handler replaces the confirmation handler for the rest of the test.
        seam.dialog = [&](QDialog &d) {
            auto *a = qobject_cast<Tayrinti_siparis *>(&d);
            if (!a)
                return int(QDialog::Rejected);
            ++acilan;
            // QCOMPARE and QVERIFY expand to a plain return on failure, which cannot compile
            // inside a lambda returning int. The checks therefore run in an inner void lambda that
            // is invoked at once.
            [&] {
                QCOMPARE(a->windowTitle(), QStringLiteral("Sipariş Ayrıntısı"));
                QCOMPARE(a->sepet.rowCount(), 2);
                QCOMPARE(a->cxGridDBTableView1->model()->rowCount(), 2);
                // Quantities read as counts, not as money.
                const DataSetModel *m = a->cxGridDBTableView1->model();
                // The two cells are sorted before comparing, because the order of the detail lines
                // is not fixed.
                QStringList miktarlar{m->cellText(m->columnOf(QStringLiteral("MIKTAR")), 0),
                                      m->cellText(m->columnOf(QStringLiteral("MIKTAR")), 1)};
                miktarlar.sort();
                QCOMPARE(miktarlar, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
                QCOMPARE(a->toplamlar.toplam, sepetToplami.araToplam);
                QCOMPARE(a->toplamlar.indirim, sepetToplami.indirim);
                QCOMPARE(a->toplamlar.net, sepetToplami.net);
                // VAT is 20 % of the net, rounded twice. Example: net 90,00 gives round(108,00) -
                // 90,00 = 18,00.
                QCOMPARE(a->toplamlar.vergi, IkiHaneYuvarla(IkiHaneYuvarla(a->toplamlar.net * 1.2) - a->toplamlar.net));
                QCOMPARE(a->dip->geneltoplaml->text(), FormatFloat(QStringLiteral("#,###,##00.00"), a->toplamlar.genel));
                QCOMPARE(a->dip->_sizin->toPlainText(), QStringLiteral("Cuma günü teslim & faturalı"));
                QCOMPARE(a->dip->_sipdurun->text(), QStringLiteral("Alındı"));
                QCOMPARE(a->dip->_veren->text(), QStringLiteral("BAYI"));
                QVERIFY(!a->dip->_kargo->text().isEmpty());
            }();
            return int(QDialog::Accepted);
        };
        // S1Click opens the detail of the focused row, which is row 0 (the newest order). The
        // handler must run exactly once.
        tab.S1Click();
        QCOMPARE(acilan, 1);
        QVERIFY(seam.count(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")) == 0);
    }

    void gosterilenSiparisNotlari()
    {
        // The demonstration orders: one in each state, the distributor's note and a seller's note.
        ScriptedSeam seam;
        QWidget window;
        OncekiSiparislerSekmesi tab(bagc, sbilgi, nullptr, &window);
        yukle(tab);
        QSet<QString> durumlar;
        int satici = -1;
        // Gathers every status shown, so that each of the six demonstration states can be checked
        // as present.
        for (int r = 0; r < tab.ONCEKILER.rowCount(); ++r)
            durumlar << tab.ONCEKILER.asString(r, tab.ONCEKILER.fieldIndex("DURUM"));
        for (const char *d : {"Alındı", "Onaylandı", "Görüldü", "Parçalı Hazırlandı", "Hazırlandı", "Sevk Edildi"})
            QVERIFY2(durumlar.contains(QString::fromUtf8(d)), d);
        // The first "Parçalı Hazırlandı" row is used. The status check above ensures one exists,
        // so satici is not left at -1.
        for (int r = 0; r < tab.ONCEKILER.rowCount() && satici < 0; ++r)
            if (tab.ONCEKILER.asString(r, tab.ONCEKILER.fieldIndex("DURUM")) == QStringLiteral("Parçalı Hazırlandı"))
                satici = r;
        tab.cxGridDBTableView2->setFocusedRow(satici);
        QString bizim;
        seam.dialog = [&](QDialog &d) {
            if (auto *a = qobject_cast<Tayrinti_siparis *>(&d))
                bizim = a->dip->_bizim->toPlainText();
            return int(QDialog::Accepted);
        };
        // Double click and Enter open it, as "Siparişi İncele" does.
        emit tab.cxGridDBTableView2->rowActivated(satici);
        // The seller's note is appended after a separator. Because the text does not start with
        // the dashes, the order's own note must come before it.
        QVERIFY(bizim.contains(QStringLiteral("\n----------------------\nSatıcı Notu:\n")));
        QVERIFY(!bizim.startsWith(QStringLiteral("---")));
    }

    void odakYoksaAcilmaz()
    {
        ScriptedSeam seam;
        QWidget window;
        OncekiSiparislerSekmesi tab(bagc, sbilgi, nullptr, &window);
        int acilan = 0;
        seam.dialog = [&](QDialog &) { ++acilan; return int(QDialog::Accepted); };
        // With no rows loaded there is no focused row, so neither the detail dialog nor any
        // message may appear.
        tab.S1Click(); // nothing loaded, nothing focused
        QCOMPARE(acilan, 0);
        QVERIFY(seam.shown.isEmpty());
    }

    void basarisizYenilemeListeyiKorur()
    {
        ScriptedSeam seam;
        QWidget window;
        ServerConnection bozuk;
        // bozuk takes its settings from server.configure and bagc's session instead of signing in.
        // The first load therefore succeeds.
        server.configure(bozuk);
        bozuk.session = bagc.session;
        OncekiSiparislerSekmesi tab(bozuk, sbilgi, nullptr, &window);
        yukle(tab);
        const int rows = tab.ONCEKILER.rowCount();
        QVERIFY(rows > 0);
        // A second load through a dead port must show exactly one connection message and leave
        // both the dataset and the grid model with the rows from the first load.
        bozuk.Port = QStringLiteral("1"); // nothing listens there
        tab.sekmeGosterildi();
        QTRY_VERIFY(!tab.yukleniyor());
        QCOMPARE(seam.count(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")), 1);
        QCOMPARE(tab.ONCEKILER.rowCount(), rows);
        QCOMPARE(tab.cxGridDBTableView2->model()->rowCount(), rows);
    }

    void siparisHareketleri_data()
    {
        QTest::addColumn<QString>("kullanici");
        QTest::addColumn<bool>("eldeki");
        QTest::addColumn<bool>("durum");
        // The dealer sees neither the ELDEKI nor the DURUM column, and neither is offered. The
        // representative sees and is offered both.
        QTest::newRow("dealer") << "BAYI" << false << false;
        QTest::newRow("representative") << "TEMSILCI" << true << true;
    }

    void siparisHareketleri()
    {
        QFETCH(QString, kullanici);
        QFETCH(bool, eldeki);
        QFETCH(bool, durum);
        TSonucBilgisi k;
        ServerConnection c;
        // Each row signs in its own user on a separate connection and TSonucBilgisi, with the
        // computer name built from "ORD-" plus the user.
        QVERIFY(oturumAc(server, c, k, QStringLiteral("ORD-") + kullanici, kullanici));
        ScriptedSeam seam;
        QWidget window;
        int hepsi = -1, birStok = -1;
        int stokno = 0;
        seam.dialog = [&](QDialog &d) {
            auto *t = qobject_cast<Ttumsiparisler *>(&d);
            if (!t)
                return int(QDialog::Rejected);
            [&] {
                QCOMPARE(t->windowTitle(), QStringLiteral("Sipariş Hareketleri"));
                DataGrid *g = t->cxGridDBTableView1;
                QCOMPARE(g->isColumnVisible(QStringLiteral("ELDEKI")), eldeki);
                QCOMPARE(g->isColumnOffered(QStringLiteral("ELDEKI")), eldeki);
                QCOMPARE(g->isColumnVisible(QStringLiteral("DURUM")), durum);
                QCOMPARE(g->isColumnOffered(QStringLiteral("DURUM")), durum);
                const int sn = t->bakiyesepet.fieldIndex(QStringLiteral("STOKNO"));
                const int miktar = g->model()->columnOf(QStringLiteral("MIKTAR"));
                // No MIKTAR cell may contain a comma, so quantities show as whole counts rather
                // than decimals.
                for (int r = 0; r < t->bakiyesepet.rowCount(); ++r)
                    QVERIFY2(!g->model()->cellText(miktar, r).contains(QLatin1Char(',')),
                             qPrintable(g->model()->cellText(miktar, r)));
                // The first call has stokno 0 and lists every line. Its row count and the STOKNO
                // of row 0 are kept for the second call, whose rows must all carry that stock
                // number.
                if (t->stokno == 0) {
                    hepsi = t->bakiyesepet.rowCount();
                    stokno = int(t->bakiyesepet.asInt(0, sn));
                } else {
                    birStok = t->bakiyesepet.rowCount();
                    for (int r = 0; r < birStok; ++r)
                        QCOMPARE(int(t->bakiyesepet.asInt(r, sn)), t->stokno);
                }
            }();
            return int(QDialog::Accepted);
        };
        // The first call passes 0 for every stock and the second passes the number found. The
        // filtered list must be non-empty and shorter than the full one, and neither call may show
        // a message.
        SiparisHareketleriGoster(&window, c, k, 0);
        QVERIFY(hepsi > 1);
        SiparisHareketleriGoster(&window, c, k, stokno);
        QVERIFY(birStok >= 1);
        QVERIFY(birStok < hepsi);
        QVERIFY(seam.shown.isEmpty());
    }
};

QTEST_MAIN(TstSiparisGecmisi)
#include "tst_siparisgecmisi.moc"
