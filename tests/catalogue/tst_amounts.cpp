// Money of one cart line and of the cart, the price-information text and
// the search box letters.
#include "aramametni.h"
#include "moneyedit.h"
#include "numberformat.h"
#include "dataset.h"
#include "sepettoplam.h"
#include "stoklistesi.h"
#include "tutarhesapla.h"

#include <QtTest>

using namespace kestro;

// Key presses carrying Turkish letters, as a keyboard layout delivers them.
static void type(QWidget *w, const QString &text)
{
    // Each character goes out as a press and a release whose key code is Qt::Key_unknown, so the
    // widget has only the event's text to act on.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class TestAmounts : public QObject
{
    Q_OBJECT
private slots:
    // One rule for the dialog and the server: VAT on the line's net, the line's
    // amount net + VAT, never the VAT-inclusive unit price times the quantity.
    void lineAmounts_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QList<double>>("rates");
        QTest::addColumn<double>("vat");
        // discount, net, VAT, net unit, VAT-incl unit, line amount
        QTest::addColumn<QList<double>>("expected");
        // The expected row assumes discounts applied one after the other. 100 × 2 = 200, less 10%
        // is 180, less 5% is 171, so the discount is 29. VAT at 18% of 171 is 30.78. The net unit
        // is 171 / 2 = 85.5, and 85.5 × 1.18 = 100.89. The line amount is 171 + 30.78 = 201.78.
        QTest::newRow("two rates") << 100.0 << 2.0 << QList<double>{10, 5, 0, 0} << 18.0
                                   << QList<double>{29.0, 171.0, 30.78, 85.5, 100.89, 201.78};
        // 14.81 × 3 would be 44.43; the line's VAT is 7.40 on 37.02.
        QTest::newRow("unit price times quantity differs") << 12.34 << 3.0 << QList<double>{0, 0, 0, 0} << 20.0
                                                           << QList<double>{0.0, 37.02, 7.4, 12.34, 14.81, 44.42};
        // 250 × 6 = 1500, and four 10% cuts leave 1500 × 0.6561 = 984.15, with VAT of 196.83. The
        // net unit 164.025 rounds to 164.03. The VAT-inclusive unit comes from the rounded figure:
        // 164.03 × 1.2 = 196.836, which rounds to 196.84. The line stays 984.15 + 196.83 =
        // 1180.98.
        QTest::newRow("four rates") << 250.0 << 6.0 << QList<double>{10, 10, 10, 10} << 20.0
                                    << QList<double>{515.85, 984.15, 196.83, 164.03, 196.84, 1180.98};
        // 0.125 is exact in binary, so this row is a true half cent, and every figure is expected
        // to round up to 0.13.
        QTest::newRow("half cent up") << 0.125 << 1.0 << QList<double>{0, 0, 0, 0} << 0.0
                                      << QList<double>{0.0, 0.13, 0.0, 0.13, 0.13, 0.13};
        // Zero quantity gives zeros throughout, including the net unit price, which in the other
        // rows is the line's net divided by the quantity.
        QTest::newRow("zero quantity") << 10.0 << 0.0 << QList<double>{0, 0, 0, 0} << 20.0
                                       << QList<double>{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    }

    void lineAmounts()
    {
        QFETCH(double, price);
        QFETCH(double, qty);
        QFETCH(QList<double>, rates);
        QFETCH(double, vat);
        QFETCH(QList<double>, expected);
        // Only the first four rates of a row are passed on.
        const SatirTutari t = TutarHesapla(price, qty, {rates[0], rates[1], rates[2], rates[3]}, vat);
        QCOMPARE(t.indirimTutari, expected[0]);
        QCOMPARE(t.net, expected[1]);
        QCOMPARE(t.vergi, expected[2]);
        QCOMPARE(t.netBirimFiyat, expected[3]);
        QCOMPARE(t.kdvDahilBirim, expected[4]);
        QCOMPARE(t.genelTutar, expected[5]);
        // This holds for every row: the line amount is the rounded sum of net and VAT. That is
        // what rules out 44.43 in the second row.
        QCOMPARE(t.genelTutar, IkiHaneYuvarla(t.net + t.vergi));
        // tutar is not among the expected columns; it is checked only as net plus discount, for
        // example 171 + 29 = 200 in the first row.
        QCOMPARE(t.tutar - t.indirimTutari, t.net);
    }

    // What a user types into a money edit is read exactly or refused.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("expected");
        QTest::newRow("decimal dot, one digit") << "1500.5" << true << 1500.5;
        QTest::newRow("rate with decimal dot") << "12.5" << true << 12.5;
        QTest::newRow("half a percent") << "0.5" << true << 0.5;
        QTest::newRow("decimal dot, two digits") << "75.25" << true << 75.25;
        // A single dot followed by exactly three digits is grouping, so "1.500" is 1500; one or
        // two digits after the dot make it a decimal dot.
        QTest::newRow("thousands dot") << "1.500" << true << 1500.0;
        QTest::newRow("two thousands dots") << "1.234.567" << true << 1234567.0;
        QTest::newRow("Turkish full form") << "1.500,5" << true << 1500.5;
        QTest::newRow("decimal comma") << "1,5" << true << 1.5;
        QTest::newRow("as shown") << "1.234,50" << true << 1234.5;
        QTest::newRow("plain whole") << "1500" << true << 1500.0;
        QTest::newRow("comma first") << ",5" << true << 0.5;
        QTest::newRow("blanks around") << "  42,10 " << true << 42.1;
        // An empty text reads as zero and counts as valid.
        QTest::newRow("empty is zero") << "" << true << 0.0;
        // Refused: four digits after a dot, a grouping dot after a leading zero, a group that is
        // not three digits, comma grouping with a dot decimal, and more than one decimal
        // separator.
        QTest::newRow("dot before four digits") << "1.5000" << false << 0.0;
        QTest::newRow("zero then thousands dot") << "0.500" << false << 0.0;
        QTest::newRow("English grouping") << "1,500.5" << false << 0.0;
        QTest::newRow("short group") << "1.50,5" << false << 0.0;
        QTest::newRow("two decimal dots") << "1.5.5" << false << 0.0;
        QTest::newRow("two commas") << "1,5,5" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("inner blank") << "1 500" << false << 0.0;
        QTest::newRow("dot alone") << "." << false << 0.0;
    }

    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, reads);
        QFETCH(double, expected);
        // v starts at -1 so that a refused text can be seen to leave the output untouched.
        double v = -1;
        QCOMPARE(ParaMetniOku(typed, v), reads);
        if (reads)
            QCOMPARE(v, expected);
        else
            QCOMPARE(v, -1.0);

        // The edit itself: a typed text that reads is the value; one that does
        // not keeps the last good value and is refused.
        ParaEdit edit;
        // The edit holds 7 before clear() empties the box. After a refused text the test expects 7
        // back, and after an empty text it expects 0.
        edit.setReadOnly(false);
        edit.setValue(7);
        edit.show();
        edit.clear();
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.gecerli(), reads);
        QCOMPARE(edit.value(), reads ? expected : 7.0);
    }

    void discountShownOnlyAboveOnePercent()
    {
        // Two half-percent rates stay hidden while 0.5 with 0.6 shows, so a discount of about one
        // percent counts as none.
        QVERIFY(!IndirimVarmi({0.5, 0, 0, 0}));
        QVERIFY(!IndirimVarmi({0.5, 0.5, 0, 0}));
        QVERIFY(IndirimVarmi({0.5, 0.6, 0, 0}));
    }

    void parcelRounding_data()
    {
        QTest::addColumn<int>("qty");
        QTest::addColumn<int>("parcel");
        QTest::addColumn<int>("expected");
        // 8 with a parcel of 6 rounds up to the next multiple, 12. A parcel of zero acts as a
        // parcel of one.
        QTest::newRow("up to next multiple") << 8 << 6 << 12;
        QTest::newRow("already a multiple") << 12 << 6 << 12;
        QTest::newRow("parcel of one") << 7 << 1 << 7;
        QTest::newRow("parcel zero treated as one") << 7 << 0 << 7;
    }

    void parcelRounding()
    {
        QFETCH(int, qty);
        QFETCH(int, parcel);
        QFETCH(int, expected);
        QCOMPARE(KoliyeYuvarla(qty, parcel), expected);
    }

    void cartTotalsOfSelectedLines()
    {
        // SEC is the only Int32 field and the other three are Float. The rows below fill them in
        // this column order.
        DataSet d;
        for (const char *f : {"SEC", "TUTAR", "INDIRIMTUTAR", "VERGITUTARI"})
            d.addField(QLatin1String(f), QByteArray(f) == "SEC" ? FieldType::Int32 : FieldType::Float);
        // Rows hold SEC, TUTAR, INDIRIMTUTAR and VERGITUTARI. The third row is unselected, and
        // none of its figures may reach a total.
        const QList<QList<double>> lines = {{1, 100, 10, 25.2}, {1, 50.25, 0, 9.05}, {0, 999, 9, 99}};
        for (const auto &l : lines) {
            const int r = d.appendRow();
            for (int c = 0; c < 4; ++c)
                d.setValue(r, c, l[c]);
        }
        SepetToplamlari t = SepetToplamHesapla(d);
        // Only selected rows count: a subtotal of 100 + 50.25 = 150.25, a discount of 10, net
        // 140.25, VAT 25.2 + 9.05 = 34.25, and a grand total of 140.25 + 34.25 = 174.5.
        QCOMPARE(t.araToplam, 150.25);
        QCOMPARE(t.indirim, 10.0);
        QCOMPARE(t.net, 140.25);
        QCOMPARE(t.vergi, 34.25);
        QCOMPARE(t.genel, 174.5);
        // Clearing SEC on every row must bring the grand total to zero.
        for (int r = 0; r < d.rowCount(); ++r)
            d.setValue(r, 0, 0);
        t = SepetToplamHesapla(d);
        QCOMPARE(t.genel, 0.0);
    }

    void priceInformationText()
    {
        // The arguments are list price, campaign price, net price and VAT-inclusive price. A zero
        // campaign price leaves its line out. Amounts use dot grouping and a decimal comma, and
        // every line ends in CR LF.
        QCOMPARE(FiyatBilgisiMetni(1234.5, 0, 1000, 1200),
                 QStringLiteral("Liste Fiyatı: 1.234,50\r\nNetFiyat: 1.000,00\r\nKDV li Fiyat: 1.200,00\r\n"));
        QVERIFY(FiyatBilgisiMetni(20, 12.5, 10, 12).contains(QStringLiteral("\r\nKampanyalı Fiyat: 12,50\r\n")));
    }

    void searchBoxLetters()
    {
        AramaKutusu box;
        box.show();
        type(&box, QStringLiteral("şöğüçı"));
        QCOMPARE(box.text(), QStringLiteral("SOGUCI"));
        box.clear();
        type(&box, QStringLiteral("yağ filtre İç"));
        QCOMPARE(box.text(), QStringLiteral("YAG FILTRE IC"));
        QSignalSpy enter(&box, &AramaKutusu::enterBasildi);
        QTest::keyClick(&box, Qt::Key_Return);
        // Return must emit enterBasildi exactly once.
        QCOMPARE(enter.count(), 1);
        box.setText(QStringLiteral("YAĞ")); // text put by the program is not replaced
        QCOMPARE(box.text(), QStringLiteral("YAĞ"));
    }
};

QTEST_MAIN(TestAmounts)
#include "tst_amounts.moc"
