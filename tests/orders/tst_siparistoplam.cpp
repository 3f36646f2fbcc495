// The order dialogs' money rules without a server: totals rounded after
// every line with a fixed 20 % VAT, the footer notes, the price dialog's net
// price on key release and the quantity dialog's Enter rule.
#include "bakiyedegistir.h"
#include "dataset.h"
#include "fiyatdegistir.h"
#include "moneyedit.h"
#include "records.h"
#include "scriptedseam.h"
#include "siparisdip.h"
#include "siparistoplam.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

using namespace kestro;

namespace {

// Builds an open in-memory dataset with TUTAR as column 0 and INDIRIMTUTAR as column 1. setValue
// addresses the fields by index, so the order of addField matters. Each pair becomes one row.
DataSet satirlar(const QList<std::pair<double, double>> &tutarIndirim)
{
    DataSet d;
    d.addField(QStringLiteral("TUTAR"), FieldType::Float);
    d.addField(QStringLiteral("INDIRIMTUTAR"), FieldType::Float);
    d.setOpen(true);
    for (const auto &[t, i] : tutarIndirim) {
        const int r = d.appendRow();
        d.setValue(r, 0, t);
        d.setValue(r, 1, i);
    }
    return d;
}

} // namespace

class TstSiparisToplam : public QObject
{
    Q_OBJECT

private slots:
    void toplamlar_data()
    {
        QTest::addColumn<QList<double>>("tutarlar");
        QTest::addColumn<QList<double>>("indirimler");
        QTest::addColumn<QStringList>("yazilar"); // Toplam, İndirim, Ara Toplam, Vergi, Genel Toplam
        // The grand total always has at least two integer digits ("00,00", "05,50"), while the
        // other four labels do not.
        QTest::newRow("no lines") << QList<double>{} << QList<double>{}
                                  << QStringList{"0,00", "0,00", "0,00", "0,00", "00,00"};
        // 100 - 10 = 90 net, 90 × 1,2 = 108 grand, so VAT is 18.
        QTest::newRow("one line") << QList<double>{100} << QList<double>{10}
                                  << QStringList{"100,00", "10,00", "90,00", "18,00", "108,00"};
        QTest::newRow("two lines") << QList<double>{50, 25} << QList<double>{5, 0}
                                   << QStringList{"75,00", "5,00", "70,00", "14,00", "84,00"};
        // Rounded after every line: 3 × 0,334 is 0,99, not 1,00.
        QTest::newRow("running rounding") << QList<double>{0.334, 0.334, 0.334} << QList<double>{0, 0, 0}
                                          << QStringList{"0,99", "0,00", "0,99", "0,20", "01,19"};
        // 5,5 / 1,2 = 4,5833 rounds to 4,58. Then 4,58 × 1,2 = 5,496 rounds to 5,50, and 5,50 -
        // 4,58 gives 0,92 VAT.
        QTest::newRow("grand below ten") << QList<double>{5.5 / 1.2} << QList<double>{0}
                                         << QStringList{"4,58", "0,00", "4,58", "0,92", "05,50"};
        // 1234,5 + 8765,49 = 9999,99 and the discounts sum to 235,49, leaving 9764,50 net. Then
        // 9764,50 × 1,2 = 11717,40, so VAT is 1952,90. Thousands are grouped with dots.
        QTest::newRow("thousands") << QList<double>{1234.5, 8765.49} << QList<double>{234.5, 0.99}
                                   << QStringList{"9.999,99", "235,49", "9.764,50", "1.952,90", "11.717,40"};
    }

    void toplamlar()
    {
        QFETCH(QList<double>, tutarlar);
        QFETCH(QList<double>, indirimler);
        QFETCH(QStringList, yazilar);
        QList<std::pair<double, double>> rows;
        // Lines are paired by index, so each data row must give as many discounts as amounts.
        for (int i = 0; i < tutarlar.size(); ++i)
            rows << std::pair{tutarlar[i], indirimler[i]};
        SiparisDipPaneli p;
        p.toplamlariYaz(SiparisToplamHesapla(satirlar(rows)));
        // The labels are collected in the same order as the yazilar column.
        QCOMPARE((QStringList{p.aratoplaml->text(), p.indiriml->text(), p.nettutarl->text(), p.vergil->text(),
                              p.geneltoplaml->text()}),
                 yazilar);
    }

    void saticiNotu_data()
    {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<bool>("goster");
        QTest::addColumn<QString>("beklenen");
        // A seller's note of only blanks is left out. A non-blank note is kept untrimmed after the
        // separator. Without an own note the text begins at the separator. When goster is false
        // the seller's note is never added.
        QTest::newRow("blank seller's note") << "Alındı." << "   " << true << "Alındı.";
        QTest::newRow("seller's note") << "Alındı." << " Ara " << true
                                       << "Alındı.\n----------------------\nSatıcı Notu:\n Ara ";
        QTest::newRow("no own note") << "" << "Ara" << true << "----------------------\nSatıcı Notu:\nAra";
        QTest::newRow("balances leave it out") << "Alındı." << "Ara" << false << "Alındı.";
    }

    void saticiNotu()
    {
        QFETCH(QString, bizim);
        QFETCH(QString, satici);
        QFETCH(bool, goster);
        QFETCH(QString, beklenen);
        TSiparisDipAyrinti d;
        d.setBizimMesaj(bizim);
        d.setSaticiNotu(satici);
        d.setSizinMesaj(QStringLiteral("Acil & önemli"));
        d.setKargo(QStringLiteral("Yurtiçi & Aras"));
        SiparisDipPaneli p;
        p.dipYaz(d, goster);
        QCOMPARE(p._bizim->toPlainText(), beklenen);
        QCOMPARE(p._sizin->toPlainText(), QStringLiteral("Acil & önemli"));
        QCOMPARE(p._kargo->text(), QStringLiteral("Yurtiçi & Aras"));
        // Plain text format makes the ampersand in the cargo text show literally rather than being
        // read as markup.
        QCOMPARE(p._kargo->textFormat(), Qt::PlainText);
    }

    void netFiyat_data()
    {
        QTest::addColumn<QString>("fiyat");
        QTest::addColumn<QString>("oran");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("kdvli");
        // Net is price × (1 - rate/100) and the VAT-inclusive price is net × 1,2. Example: 100 at
        // 10 % gives 90,00 and 108,00, and 1234,5 at 10 % gives 1111,05 and 1333,26.
        QTest::newRow("10 %") << "100" << "10" << "90,00" << "108,00";
        QTest::newRow("no rate") << "100" << "0" << "100,00" << "120,00";
        QTest::newRow("below ten") << "5" << "0" << "05,00" << "06,00";
        QTest::newRow("decimal comma") << "1234,5" << "10" << "1.111,05" << "1.333,26";
        QTest::newRow("grouped") << "1.234,50" << "0" << "1.234,50" << "1.481,40";
    }

    void netFiyat()
    {
        QFETCH(QString, fiyat);
        QFETCH(QString, oran);
        QFETCH(QString, net);
        QFETCH(QString, kdvli);
        Tfiyatdegistir d(nullptr);
        d._fiyat->setValue(80);
        d._iskonto->setValue(5);
        // Not worked out when the dialog opens.
        QVERIFY(d.LBLNET->text().isEmpty());
        d._fiyat->clear();
        // The values are typed key by key instead of set with setValue, because the net price is
        // shown only after keys are released.
        QTest::keyClicks(d._fiyat, fiyat);
        d._iskonto->clear();
        QTest::keyClicks(d._iskonto, oran);
        QCOMPARE(d.LBLNET->text(), net);
        QCOMPARE(d.LABELKDV->text(), kdvli);
    }

    void oranEnFazlaYuz()
    {
        Tfiyatdegistir d(nullptr);
        d._iskonto->clear();
        // Typing 150 gives an iskonto() of 100, and when editing finishes the field itself is set
        // back to 100.
        QTest::keyClicks(d._iskonto, QStringLiteral("150"));
        QCOMPARE(d.iskonto(), 100.0);
        emit d._iskonto->editingFinished();
        QCOMPARE(d._iskonto->value(), 100.0);
    }

    void adetEnter_data()
    {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<bool>("kapanir");
        QTest::addColumn<int>("deger");
        // 0 is below the spin box minimum of 1, so Enter leaves the dialog open. 1000 is the
        // maximum and is accepted.
        QTest::newRow("zero") << "0" << false << 0;
        QTest::newRow("five") << "5" << true << 5;
        QTest::newRow("the most") << "1000" << true << 1000;
    }

    void adetEnter()
    {
        QFETCH(QString, yazilan);
        QFETCH(bool, kapanir);
        QFETCH(int, deger);
        Tbakiyedegistir d(nullptr);
        QCOMPARE(d.adet->minimum(), 1);
        QCOMPARE(d.adet->maximum(), 1000);
        QCOMPARE(d.adet->value(), 1);
        d.show();
        d.adet->setFocus();
        // The initial 1 is selected so the typed text replaces it instead of being appended.
        d.adet->selectAll();
        QTest::keyClicks(d.adet, yazilan);
        QTest::keyClick(d.adet, Qt::Key_Return);
        QCOMPARE(d.result() == QDialog::Accepted, kapanir);
        QCOMPARE(d.isVisible(), !kapanir);
        if (kapanir)
            QCOMPARE(d.adet->value(), deger);
    }

    void sayiYazisi()
    {
        // Whole numbers show without decimals or grouping, and fractions use a decimal comma.
        QCOMPARE(Tbakiyedegistir::sayiYazi(5), QStringLiteral("5"));
        QCOMPARE(Tbakiyedegistir::sayiYazi(2.5), QStringLiteral("2,5"));
        QCOMPARE(Tbakiyedegistir::sayiYazi(1200), QStringLiteral("1200"));
    }
};

QTEST_MAIN(TstSiparisToplam)
#include "tst_siparistoplam.moc"
