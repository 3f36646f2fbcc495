// The daily path against the real server: search, add a stock, change it,
// select it, send the order through the confirmation dialog, find it in the
// order history.
#include "aramametni.h"
#include "connection.h"
#include "datagrid.h"
#include "deploymentsettings.h"
#include "fakeserver.h"
#include "helpers.h"
#include "moneyedit.h"
#include "onaysip.h"
#include "numberformat.h"
#include "proxy.h"
#include "satirhesap.h"
#include "scriptedseam.h"
#include "sepet.h"
#include "sepeteekle.h"
#include "sepetsekmesi.h"
#include "stokayarinti.h"
#include "stoklistesi.h"
#include "testserver.h"
#include "tutarhesapla.h"
#include "yenikampanya.h"

#include "connectioncheck.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace kestro;

// The stock list and cart tabs on one cart, as the main window holds them.
struct Tabs
{
    // Members are built in declaration order. window comes before everything given it as parent,
    // sepet before the flow and tabs that take it by reference, and araedit before the stock tab
    // that takes its address. Destruction runs in reverse, so the children go before window.
    QWidget window;
    Sepet sepet;
    SepeteEkleAkisi ekle{sepet, &window};
    AramaKutusu araedit{&window};
    StokListesiSekmesi stokTab{sepet, ekle, &araedit, nullptr, &window};
    SepetSekmesi cartTab{sepet, nullptr, &window};
    // The cart tab uses the same search box as the stock tab.
    Tabs(ServerConnection &c, TSonucBilgisi &s) : sepet(c, s) { cartTab.setAramaKutusu(&araedit); }
};

class TestSearchToOrder : public QObject
{
    Q_OBJECT

    test::TestServer server;
    // Connection of the signed-in dealer, shared by every test's Sepet. The tests open it directly
    // only around their own proxy calls.
    ServerConnection bagc;
    TSonucBilgisi sbilgi;

private slots:
    void initTestCase()
    {
        // The whole test case is skipped when the server helper gives a reason.
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        setBaglantiDenemeAraligi(5);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        QVERIFY(server.registerMachine(QStringLiteral("E2E-PC"), QStringLiteral("BAYI")));
        // Deployment settings point at the local server before SunucuAdresleriniAyarla takes them
        // up.
        DeploymentSettings::current() = DeploymentSettings::forLocalServer(server.host(), server.port());
        SunucuAdresleriniAyarla();
        // Sign-in must leave a signed-in session on bagc and an account named BAYI.
        sbilgi = server.signIn(bagc, QStringLiteral("E2E-PC"), QStringLiteral("BAYI"));
        QVERIFY(sbilgi.Varmi() && bagc.session->signedIn());
        QCOMPARE(sbilgi.ADI(), QStringLiteral("BAYI"));
    }

    void searchAddChangeSelectSend()
    {
        ScriptedSeam seam;
        Tabs t(bagc, sbilgi);
        auto &[window, sepet, ekle, araedit, stokTab, cartTab] = t;

        // Search.
        QSignalSpy caption(&stokTab, &StokListesiSekmesi::captionChanged);
        // Return starts the search in the background: the box stays disabled until the caption
        // changes once.
        araedit.setText(QStringLiteral("FILTRESI"));
        QTest::keyClick(&araedit, Qt::Key_Return);
        QVERIFY(!araedit.isEnabled()); // searching
        QTRY_COMPARE(caption.count(), 1);
        const int rows = stokTab.stok.rowCount();
        QVERIFY(rows > 0);
        // The caption is the row count, then "=", then the tab name.
        QCOMPARE(caption.last().first().toString(), QString::number(rows) + QStringLiteral("=Stok Listesi"));
        QVERIFY(araedit.isEnabled());
        // No message may appear on a successful search.
        QVERIFY(seam.shown.isEmpty());

        // Add the first row with two parcels.
        DataGrid *grid = stokTab.cxGrid1DBTableView1;
        grid->setFocusedRow(0);
        const int stokno = int(grid->focusedValue(QStringLiteral("STOK_STOKNO")).toLongLong());
        int koli = 0;
        double price = 0;
        std::array<double, 4> rates{};
        // The seam runs this in place of showing the dialog and takes its return value as the
        // result. It records the entry's parcel size, price and rates, asks for two parcels, and
        // rejects any other dialog.
        seam.dialog = [&](QDialog &d) {
            auto *entry = qobject_cast<Tstokayarinti *>(&d);
            if (!entry)
                return int(QDialog::Rejected);
            koli = entry->koliadet();
            price = entry->birimfiyat->value();
            rates = entry->oranlar();
            entry->adet->setValue(koli * 2);
            return int(QDialog::Accepted);
        };
        // Adds the focused row. The server line must hold that stock with two parcels.
        ekle.listedenEkle(*grid, stokTab.stok, StokKaynagi::StokListesi);
        QVERIFY(koli >= 1);
        QCOMPARE(sepet.sepet.rowCount(), 1);
        QCOMPARE(int(sepet.sepet.fieldInt(QStringLiteral("STOKNO"))), stokno);
        QCOMPARE(sepet.sepet.fieldDouble(QStringLiteral("MIKTAR")), double(koli * 2));

        // The server's amounts agree with the dialog's to the cent.
        const SatirTutari expected = TutarHesapla(price, koli * 2, rates, sepet.sepet.fieldDouble("KDV"));
        // The server's net and net unit price must equal TutarHesapla applied to the price, rates
        // and VAT the dialog had.
        QCOMPARE(sepet.sepet.fieldDouble(QStringLiteral("NETTUTAR")), expected.net);
        QCOMPARE(sepet.sepet.fieldDouble(QStringLiteral("NETBIRIMFIYAT")), expected.netBirimFiyat);

        // The same stock again: the change path, with three parcels.
        int quantityShown = 0;
        // Adding the same stock again opens the entry on the existing line. It must show two
        // parcels, and three parcels then replace them in that same line.
        seam.dialog = [&](QDialog &d) {
            auto *entry = qobject_cast<Tstokayarinti *>(&d);
            quantityShown = entry->adet->value();
            entry->adet->setValue(koli * 3);
            return int(QDialog::Accepted);
        };
        ekle.listedenEkle(*grid, stokTab.stok, StokKaynagi::StokListesi);
        QCOMPARE(quantityShown, koli * 2);
        QCOMPARE(sepet.sepet.rowCount(), 1);
        QCOMPARE(sepet.sepet.fieldDouble(QStringLiteral("MIKTAR")), double(koli * 3));

        // Nothing selected yet: no dialog.
        cartTab.Button1Click();
        // With no line selected, sending shows this one message and opens no dialog.
        QCOMPARE(seam.count(QStringLiteral("Gönderilecek Parça Yok ")), 1);

        // Select all, then send through the confirmation dialog.
        cartTab.Button4Click();
        // Button4Click selects every line, so the single line now has SEC 1 and a positive total.
        QCOMPARE(sepet.sepet.asInt(0, sepet.sepet.fieldIndex("SEC")), 1);
        QVERIFY(cartTab.toplamlar.genel > 0);
        QString summary, totalShown;
        // Button1Click is pressed three times: with no cargo kind, then with a kind but no
        // company, then complete, and each early press must raise its warning. The lambda rejects
        // when no delivery kind is preselected or fewer than two cargo kinds exist, so the checks
        // below fail instead of an order being sent.
        seam.dialog = [&](QDialog &d) {
            auto *confirm = qobject_cast<TONAYSIP *>(&d);
            if (!confirm)
                return int(QDialog::Rejected);
            summary = confirm->Label2->text();
            // The cart total is read while the dialog is up, before sending reloads the cart.
            totalShown = cartTab.geneltoplaml->text();
            // The second delivery kind comes preselected; a cargo kind with several companies.
            if (!confirm->teslimbox->checkedButton() || confirm->boxkargo->buttons().size() < 2)
                return int(QDialog::Rejected);
            confirm->Button1Click(); // no cargo kind yet
            confirm->boxkargo->buttons().at(1)->setChecked(true);
            // setChecked does not emit clicked, so the handler is called by hand.
            confirm->boxkargoClick();
            confirm->Button1Click(); // no company yet
            confirm->kargocombo->setCurrentIndex(1);
            confirm->aciklamagir->setPlainText(QStringLiteral("Öğleden önce lütfen"));
            confirm->Button1Click();
            return confirm->result();
        };
        // Each step's message must appear exactly once, and the summary must carry the total that
        // was shown.
        cartTab.Button1Click();
        QCOMPARE(seam.count(QStringLiteral("Lütfen Kargo Türünü Seçiniz !")), 1);
        QCOMPARE(seam.count(QStringLiteral("Lütfen Kargo  Seçiniz !")), 1);
        QCOMPARE(seam.count(QStringLiteral("Siparişiniz Gönderildi !")), 1);
        QVERIFY(summary.contains(QStringLiteral("Tutar    : ") + totalShown));
        QCOMPARE(sepet.sepet.rowCount(), 0); // reloaded: the sent line is gone
        QCOMPARE(cartTab.geneltoplaml->text(), QStringLiteral("0,00")); // and the totals with it

        // The order is in the history with its line.
        bagc.open();
        // The first order returned is taken as the one just sent. It must have one line with this
        // stock, three parcels and the typed note.
        TServerMethods1Client proxy(bagc);
        const DataSet orders = proxy.OncekiSiparisler(sbilgi.CARINO());
        QVERIFY(orders.rowCount() > 0);
        const int orderNo = int(orders.asInt(0, orders.fieldIndex("IDNO")));
        const DataSet lines = proxy.SiparisAyrintisi2(sbilgi.CARINO(), orderNo);
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(int(lines.asInt(0, lines.fieldIndex("STOKNO"))), stokno);
        QCOMPARE(lines.asDouble(0, lines.fieldIndex("MIKTAR")), double(koli * 3));
        QCOMPARE(orders.asString(0, orders.fieldIndex("VERENINNOTU")), QStringLiteral("Öğleden önce lütfen"));
        bagc.close();
    }

    void cartCommands()
    {
        ScriptedSeam seam;
        QWidget window;
        Sepet sepet(bagc, sbilgi);
        SepeteEkleAkisi ekle(sepet, &window);
        SepetSekmesi cartTab(sepet, nullptr, &window);
        // Two lines straight from a search.
        DataSet found;
        {
            bagc.open();
            TServerMethods1Client proxy(bagc);
            found = proxy.StokAraGetirVosk(QStringLiteral("BUJI"), sbilgi.kopyasi());
            bagc.close();
        }
        QVERIFY(found.rowCount() >= 2);
        // The first two found rows are added with quantity 4, at their FIYAT and with only IND1 as
        // discount.
        for (int r = 0; r < 2; ++r) {
            found.setCurrentRow(r);
            ekle.SatirEkle(found, 4, found.fieldDouble("FIYAT"), found.fieldDouble("IND1"), 0, 0, 0);
        }
        QCOMPARE(sepet.sepet.rowCount(), 2);
        // The tab's own load: in the background, then caption and totals.
        QSignalSpy cartCaption(&cartTab, &SepetSekmesi::captionChanged);
        // Loading runs in the background: the grid is disabled until the caption reads "2=Sepet".
        cartTab.ssepetShow();
        QVERIFY(!cartTab.cxGridDBTableView1->isEnabled());
        QTRY_COMPARE(cartCaption.count(), 1);
        QCOMPARE(cartCaption.last().first().toString(), QStringLiteral("2=Sepet"));
        QVERIFY(cartTab.cxGridDBTableView1->isEnabled());
        QCOMPARE(cartTab.cxGridDBTableView1->model()->rowCount(), 2);
        QCOMPARE(cartTab.geneltoplaml->text(), QStringLiteral("0,00")); // nothing selected

        // The "Seç" cell toggles the selection; another cell asks for the change dialog.
        QTableView *view = cartTab.cxGridDBTableView1->view();
        // In column 0 the command toggles SEC and updates the totals. In column 5 it emits
        // satirDegistirIstendi instead.
        view->setCurrentIndex(view->model()->index(0, 0));
        cartTab.Deitir1Click();
        QCOMPARE(sepet.sepet.asInt(0, sepet.sepet.fieldIndex("SEC")), 1);
        QVERIFY(cartTab.toplamlar.genel > 0);
        QSignalSpy change(&cartTab, &SepetSekmesi::satirDegistirIstendi);
        view->setCurrentIndex(view->model()->index(0, 5));
        cartTab.Deitir1Click();
        QCOMPARE(change.count(), 1);
        // SEC must survive a reload from the server, so the toggle was stored there.
        sepet.SepetYenile();
        QCOMPARE(sepet.sepet.asInt(0, sepet.sepet.fieldIndex("SEC")), 1); // mirrored on the server

        // Deleting a line: "Hayır" keeps it, "Evet" removes it.
        view->setCurrentIndex(view->model()->index(1, 5));
        // Answers No whenever the message offers it, and Ok otherwise. The line must stay, and the
        // message must have had No as its default.
        seam.answer = [](const MessageRequest &r) { return r.buttons.contains(MsgBtn::No) ? int(mrNo) : int(mrOk); };
        cartTab.SatrSil1Click();
        QCOMPARE(sepet.sepet.rowCount(), 2);
        QCOMPARE(seam.shown.last().defaultKind, MsgBtn::No);
        // With no scripted answer the deletion goes ahead and is reported once.
        seam.answer = {};
        view->setCurrentIndex(view->model()->index(1, 5));
        cartTab.SatrSil1Click();
        QCOMPARE(seam.count(QStringLiteral("Satır silindi !")), 1);
        QCOMPARE(sepet.sepet.rowCount(), 1);

        // Delete all, then nothing left to ask about.
        cartTab.HepsiniSil1Click();
        QCOMPARE(seam.count(QStringLiteral("Sepet Silindi !")), 1);
        QCOMPARE(sepet.sepet.rowCount(), 0);
        // A second delete-all on the empty cart must show no message at all.
        const int shown = seam.shown.size();
        cartTab.HepsiniSil1Click();
        QCOMPARE(seam.shown.size(), shown);
    }

    // The dialog's "Tutar" is the line's amount on the server, and the totals
    // "Gönder" offers follow every reload: a change, a delete.
    void oneLineOneAmountAndFreshTotals()
    {
        ScriptedSeam seam;
        QWidget window;
        Sepet sepet(bagc, sbilgi);
        SepeteEkleAkisi ekle(sepet, &window);
        SepetSekmesi cartTab(sepet, nullptr, &window);
        DataSet found;
        {
            bagc.open();
            TServerMethods1Client proxy(bagc);
            // The server cart is emptied first so that the one added line is the only line.
            proxy.SepetHepsiniSil(sbilgi.kopyasi());
            found = proxy.StokAraGetirVosk(QStringLiteral("FILTRE"), sbilgi.kopyasi());
            bagc.close();
        }
        // A stock and a quantity where the VAT-inclusive unit price times the
        // quantity is not the line's net plus VAT.
        int row = -1, qty = 0;
        for (int r = 0; r < found.rowCount() && row < 0; ++r) {
            found.setCurrentRow(r);
            const double price = found.fieldDouble("FIYAT");
            const IndirimOranlari rates = {found.fieldDouble("IND1"), found.fieldDouble("IND2"),
                                           found.fieldDouble("IND3"), found.fieldDouble("IND4")};
            const int koli = ekle.KoliAdetiAl(int(found.fieldInt("STOK_STOKNO")));
            for (int q = 2 * koli; q < 40 * koli && row < 0; q += koli) {
                const SatirTutari t = SatirHesapla(price, q, rates, found.fieldDouble("KDV"));
                if (IkiHaneYuvarla(t.kdvDahilBirim * q) != t.genelTutar) {
                    row = r;
                    qty = q;
                }
            }
        }
        QVERIFY2(row >= 0, "no stock shows the difference");
        found.setCurrentRow(row);
        // The line is added with quantity 1 and all four rates, then selected so that it counts.
        // Its one-unit total is kept for comparison.
        ekle.SatirEkle(found, 1, found.fieldDouble("FIYAT"), found.fieldDouble("IND1"), found.fieldDouble("IND2"),
                       found.fieldDouble("IND3"), found.fieldDouble("IND4"));
        QCOMPARE(sepet.sepet.rowCount(), 1);
        cartTab.Button4Click(); // selected: it counts in the totals
        const QString oneUnit = cartTab.geneltoplaml->text();

        // Change the quantity through the product entry.
        QString dialogAmount;
        seam.dialog = [&](QDialog &d) {
            auto *entry = qobject_cast<Tstokayarinti *>(&d);
            entry->adet->setValue(qty);
            dialogAmount = entry->geneltutar->text();
            return int(QDialog::Accepted);
        };
        // The change runs on the line identified by its SIRANO. The dialog's amount is read after
        // the quantity is set.
        ekle.SatirDegistir(int(sepet.sepet.asInt(0, sepet.sepet.fieldIndex("SIRANO"))));
        QCOMPARE(sepet.sepet.fieldDouble(QStringLiteral("MIKTAR")), double(qty));
        // The server's net plus VAT, rounded to cents, must be exactly what both the dialog and
        // the totals label show.
        const double lineAmount = IkiHaneYuvarla(sepet.sepet.fieldDouble(QStringLiteral("NETTUTAR"))
                                                 + sepet.sepet.fieldDouble(QStringLiteral("VERGITUTARI")));
        const QString f = QString::fromLatin1(ParaBicimi);
        QCOMPARE(dialogAmount, FormatFloat(f, lineAmount));
        QCOMPARE(cartTab.geneltoplaml->text(), FormatFloat(f, lineAmount));
        QVERIFY(cartTab.geneltoplaml->text() != oneUnit);

        // "Gönder" offers that amount.
        QString summary;
        // The confirmation is rejected after its summary is read, so nothing is sent.
        seam.dialog = [&](QDialog &d) {
            if (auto *confirm = qobject_cast<TONAYSIP *>(&d))
                summary = confirm->Label2->text();
            return int(QDialog::Rejected);
        };
        cartTab.Button1Click();
        QVERIFY2(summary.endsWith(QStringLiteral("Tutar    : ") + FormatFloat(f, lineAmount)), qPrintable(summary));

        // Deleting the line leaves nothing to total.
        QTableView *view = cartTab.cxGridDBTableView1->view();
        // Deleting through column 5 must reload the totals to zero.
        view->setCurrentIndex(view->model()->index(0, 5));
        cartTab.SatrSil1Click();
        QCOMPARE(sepet.sepet.rowCount(), 0);
        QCOMPARE(cartTab.geneltoplaml->text(), QStringLiteral("0,00"));
    }

    void newAndCampaignListsLoadOnShow()
    {
        ScriptedSeam seam;
        QWidget window;
        Sepet sepet(bagc, sbilgi);
        SepeteEkleAkisi ekle(sepet, &window);
        // Both list kinds are checked in the same way: each tab loads when shown and captions
        // itself with the row count and its own suffix.
        for (const auto &[kaynak, ad] : {std::pair{StokKaynagi::YeniStoklar, QStringLiteral("=Yeni Stoklar")},
                                         std::pair{StokKaynagi::Kampanyali, QStringLiteral("=Kampanyalı")}}) {
            SecilmisStoklarSekmesi tab(kaynak, sepet, ekle, nullptr, &window);
            QSignalSpy caption(&tab, &SecilmisStoklarSekmesi::captionChanged);
            tab.sekmeGosterildi();
            QTRY_COMPARE(caption.count(), 1);
            QVERIFY(tab.liste.rowCount() > 0);
            QCOMPARE(caption.last().first().toString(), QString::number(tab.liste.rowCount()) + ad);
            QVERIFY(tab.liste.hasField(QStringLiteral("IND1")));
            tab.sekmeGosterildi(); // shown again: loaded again
            QTRY_COMPARE(caption.count(), 2);
        }
        QVERIFY(seam.shown.isEmpty());
    }

    void columnsByUserType_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("kalan");
        QTest::addColumn<bool>("durum");
        QTest::addColumn<bool>("kampanya");
        // Types 1 and 2 see the stock and order columns and DURUM. Type 3 sees neither. Type 4
        // loses KALAN and the campaign columns but keeps DURUM.
        QTest::newRow("representative") << 1 << true << true << true;
        QTest::newRow("price authority") << 2 << true << true << true;
        QTest::newRow("customer") << 3 << false << false << true;
        QTest::newRow("no campaigns") << 4 << false << true << false;
    }

    void columnsByUserType()
    {
        QFETCH(int, tip);
        QFETCH(bool, kalan);
        QFETCH(bool, durum);
        QFETCH(bool, kampanya);
        Tabs t(bagc, sbilgi);
        auto &[window, sepet, ekle, araedit, stokTab, cartTab] = t;
        // Both tabs are set up for the same type, and each column is checked for being visible and
        // for being offered.
        stokTab.kullaniciTipineGoreDuzenle(tip);
        cartTab.kullaniciTipineGoreDuzenle(tip);
        DataGrid *stok = stokTab.cxGrid1DBTableView1;
        DataGrid *cart = cartTab.cxGridDBTableView1;
        for (const char *c : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"}) {
            QCOMPARE(stok->isColumnVisible(c), kalan);
            QCOMPARE(stok->isColumnOffered(c), kalan);
        }
        QCOMPARE(cart->isColumnVisible("KALAN"), kalan);
        QCOMPARE(cart->isColumnVisible("DURUM"), durum);
        QCOMPARE(cart->isColumnOffered("DURUM"), durum);
        QCOMPARE(stok->isColumnVisible("K"), kampanya);
        QCOMPARE(stok->isColumnOffered("KAMPFIYAT"), kampanya);
    }

    void widthDecidesThePriceColumns()
    {
        Tabs t(bagc, sbilgi);
        DataGrid *g = t.stokTab.cxGrid1DBTableView1;
        // At width 1152 the prices share one FiyatBilgisi column with rows 100 high. At 1153 the
        // separate price columns appear, with rows 60 high.
        t.stokTab.StokKolonDuzenle(1152);
        QVERIFY(g->isColumnVisible("FiyatBilgisi"));
        QVERIFY(!g->isColumnVisible("NETFIYAT"));
        QCOMPARE(g->rowHeight(), 100);
        t.stokTab.StokKolonDuzenle(1153);
        QVERIFY(!g->isColumnVisible("FiyatBilgisi"));
        for (const char *c : {"KDVDAHIL", "NETFIYAT", "KAMPFIYAT", "LISTEFIYAT1"})
            QVERIFY(g->isColumnVisible(c));
        QCOMPARE(g->rowHeight(), 60);
        t.stokTab.kullaniciTipineGoreDuzenle(4); // no campaigns: a resize must not bring the price back
        // Width 1600 shows NETFIYAT but keeps KAMPFIYAT hidden for type 4.
        t.stokTab.StokKolonDuzenle(1600);
        QVERIFY(!g->isColumnVisible("KAMPFIYAT"));
        QVERIFY(g->isColumnVisible("NETFIYAT"));
    }

    void failedSearchEmptiesListAndSaysSoOnce_data()
    {
        QTest::addColumn<bool>("deadServer");
        QTest::addColumn<int>("attemptMessages"); // -1: not counted
        // With nothing listening the seam's plainCount must be 11. The fake-server row does not
        // count these messages.
        QTest::newRow("nothing listens") << true << 11;
        // The stand-in server answers every table method with a table that has no IND1.
        QTest::newRow("answer without rates") << false << -1;
    }

    void failedSearchEmptiesListAndSaysSoOnce()
    {
        QFETCH(bool, deadServer);
        QFETCH(int, attemptMessages);
        // The fake server exists only in its own row. The dead row connects to port 1 on the local
        // host.
        std::unique_ptr<FakeServer> fake(deadServer ? nullptr : new FakeServer);
        ScriptedSeam seam;
        ServerConnection c;
        c.HostName = QStringLiteral("127.0.0.1");
        c.Port = fake ? QString::number(fake->port()) : QStringLiteral("1");
        // These tabs use this connection, not bagc.
        Tabs t(c, sbilgi);
        auto &[window_, sepet, ekle, araedit, stokTab, cartTab] = t;
        QSignalSpy caption(&stokTab, &StokListesiSekmesi::captionChanged);
        // Return on the empty box still starts a search.
        QTest::keyClick(&araedit, Qt::Key_Return);
        QTRY_COMPARE(caption.count(), 1);
        // Either failure ends the same way: a caption with no count, one connection message, an
        // empty list and the box enabled again.
        QCOMPARE(caption.last().first().toString(), QStringLiteral("Stok Listesi"));
        QCOMPARE(seam.count(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")), 1);
        if (attemptMessages >= 0)
            QCOMPARE(seam.plainCount(), attemptMessages);
        QCOMPARE(stokTab.stok.rowCount(), 0);
        QVERIFY(araedit.isEnabled());
    }
};

QTEST_MAIN(TestSearchToOrder)
#include "tst_searchtoorder.moc"
