// The product entry dialog: parcel multiples, amounts, F4, Enter.
#include "moneyedit.h"
#include "numberformat.h"
#include "satirhesap.h"
#include "scriptedseam.h"
#include "stokayarinti.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace kestro;

class TestProductEntry : public QObject
{
    Q_OBJECT

    std::unique_ptr<Tstokayarinti> dialog(int koli, double price, std::array<double, 4> rates = {0, 0, 0, 0})
    {
        // The unique_ptr owns the dialog that Ac returns. The helper then sets parcel size, VAT
        // rate 18, unit price and the four discount rates directly.
        std::unique_ptr<Tstokayarinti> d(Tstokayarinti::Ac(nullptr, 1607));
        d->setKoliadet(koli);
        d->kdvoran = 18;
        d->birimfiyat->setValue(price);
        d->edindirim1->setValue(rates[0]);
        d->edindirim2->setValue(rates[1]);
        d->edindirim3->setValue(rates[2]);
        d->edindirim4->setValue(rates[3]);
        return d;
    }

private slots:
    void parcelQuantityBoundsAndSteps()
    {
        auto d = dialog(6, 10);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        // With a parcel of 6, the quantity starts at one parcel, which is also the minimum.
        QCOMPARE(d->adet->value(), 6);
        QCOMPARE(d->adet->minimum(), 6);
        QCOMPARE(d->adet->maximum(), 9996); // whole parcels within the line limit
        // Typing 8 over the selection leaves a value that is not a multiple of 6. It is rounded
        // only once focus moves, so QTRY_COMPARE waits for 12.
        d->adet->selectAll();
        QTest::keyClicks(d->adet, QStringLiteral("8"));
        d->ParcaliTus2->setFocus(); // leaving the box rounds up to the parcel multiple
        QTRY_COMPARE(d->adet->value(), 12);
        // One step is one whole parcel: 12 + 6 = 18.
        d->adet->stepUp();
        QCOMPARE(d->adet->value(), 18);
    }

    void cartLineBelowParcelShowsParcel()
    {
        auto d = dialog(6, 10);
        // 4 is below one parcel of 6, so the box shows 6.
        d->adet->setValue(4);
        QCOMPARE(d->adet->value(), 6);
    }

    void zeroParcelIsOne()
    {
        auto d = dialog(0, 10);
        // A parcel size of zero is stored as 1, and the quantity starts at 1.
        QCOMPARE(d->koliadet(), 1);
        QCOMPARE(d->adet->value(), 1);
    }

    void amountsFollowQuantity()
    {
        // These are the same figures as the "two rates" amount row: 100 × 2 less 10% and 5% gives
        // a discount of 29,00, a VAT-inclusive unit of 100,89 and a line of 201,78, all shown with
        // a decimal comma.
        auto d = dialog(1, 100, {10, 5, 0, 0});
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->adet->setValue(2);
        QCOMPARE(d->indtutar->text(), QStringLiteral("29,00"));
        QCOMPARE(d->kdvdahiltutar->text(), QStringLiteral("100,89"));
        QCOMPARE(d->geneltutar->text(), QStringLiteral("201,78"));
        // A discount well above one percent makes both discount labels visible.
        QVERIFY(d->indtutar->isVisible());
        QVERIFY(d->indirimoran->isVisible());
    }

    void smallDiscountHidden()
    {
        // A single 0.5% rate is under the threshold that IndirimVarmi applies, so both labels stay
        // hidden.
        auto d = dialog(1, 100, {0.5, 0, 0, 0});
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QVERIFY(!d->indtutar->isVisible());
        QVERIFY(!d->indirimoran->isVisible());
    }

    // F4 changes only a price that will be sent: a dealer's price is the
    // account's own, so F4 leaves it; a representative's is taken as typed.
    void f4OnlyWhereThePriceIsCharged_data()
    {
        QTest::addColumn<bool>("representative");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("vatIncluded");
        // Dealer: F4 leaves 120, shown VAT-inclusive as 120 × 1.18 = 141,60. Representative: F4
        // sets 100, and 100 × 1.18 = 118,00.
        QTest::newRow("dealer") << false << 120.0 << QStringLiteral("141,60");
        QTest::newRow("representative") << true << 100.0 << QStringLiteral("118,00");
    }
    void f4OnlyWhereThePriceIsCharged()
    {
        QFETCH(bool, representative);
        QFETCH(double, price);
        QFETCH(QString, vatIncluded);
        auto d = dialog(1, 120);
        // The flag decides whether the price may be changed. F4 then goes to the focused price
        // edit.
        d->setFiyatDegistirilebilir(representative);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->birimfiyat->setFocus();
        QTest::keyClick(d->birimfiyat, Qt::Key_F4);
        QCOMPARE(d->birimfiyat->value(), price);
        QCOMPARE(d->kdvdahiltutar->text(), vatIncluded);
    }

    void representativesEditPrice_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("price");
        QTest::newRow("decimal comma") << "75,5" << 75.5;
        QTest::newRow("decimal dot") << "1500.5" << 1500.5;
        QTest::newRow("Turkish grouping") << "1.500,5" << 1500.5;
    }
    void representativesEditPrice()
    {
        QFETCH(QString, typed);
        QFETCH(double, price);
        auto d = dialog(1, 50);
        d->setFiyatDegistirilebilir(true);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->birimfiyat->setFocus();
        d->birimfiyat->selectAll();
        // Each format must read to the same value it has in the typed-amount tests.
        QTest::keyClicks(d->birimfiyat, typed);
        QCOMPARE(d->birimfiyat->value(), price);
        // The line amount for 3 units must match SatirHesapla at 18% VAT, formatted with
        // ParaBicimi.
        d->adet->setValue(3);
        const SatirTutari t = SatirHesapla(price, 3, {0, 0, 0, 0}, 18);
        QCOMPARE(d->geneltutar->text(), FormatFloat(QString::fromLatin1(ParaBicimi), t.genelTutar));
        // ParcaliTus1 accepts the dialog, and the typed price must survive the acceptance.
        QTest::mouseClick(d->ParcaliTus1, Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->birimfiyat->value(), price);
    }

    void unreadablePriceIsRefusedNotGuessed()
    {
        ScriptedSeam seam;
        auto d = dialog(1, 50);
        d->setFiyatDegistirilebilir(true);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->birimfiyat->setFocus();
        d->birimfiyat->selectAll();
        // "1.5000" is a text the reader refuses, so the acceptance that follows must fail.
        QTest::keyClicks(d->birimfiyat, QStringLiteral("1.5000"));
        QTest::mouseClick(d->ParcaliTus1, Qt::LeftButton);
        // The dialog stays open with result 0 and shows one warning carrying the reader's error
        // text. Focus goes back to the price, and the value stays 50.
        QVERIFY(d->isVisible());
        QCOMPARE(d->result(), 0);
        QTRY_COMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown[0].text, ParaMetniHatasi(QStringLiteral("1.5000")));
        QCOMPARE(seam.shown[0].type, MsgType::Warning);
        QVERIFY(d->birimfiyat->hasFocus());
        QCOMPARE(d->birimfiyat->value(), 50.0); // nothing guessed
    }

    // One limit for the dialog and the server, in whole parcels.
    void quantityLimitIsTheLineLimit()
    {
        auto d = dialog(6, 10);
        // Integer division drops any part of a parcel past the limit, so the maximum is the
        // largest multiple of 6 that is not above it.
        QCOMPARE(d->adet->maximum(), EnFazlaSatirMiktari / 6 * 6);
        // Setting the limit itself lands on a multiple of 6 within the limit.
        d->adet->setValue(EnFazlaSatirMiktari);
        QCOMPARE(d->adet->value() % 6, 0);
        QVERIFY(d->adet->value() <= EnFazlaSatirMiktari);
    }

    void enterAcceptsWithParcelRounding()
    {
        auto d = dialog(6, 10);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        d->adet->setFocus();
        d->adet->selectAll();
        // 7 is rounded up to 12 when Return accepts, without focus leaving the box first.
        QTest::keyClicks(d->adet, QStringLiteral("7"));
        QTest::keyClick(d->adet, Qt::Key_Return);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->miktar(), 12);
    }

    void cancelRejects()
    {
        auto d = dialog(1, 10);
        d->show();
        // ParcaliTus2 rejects the dialog.
        QTest::mouseClick(d->ParcaliTus2, Qt::LeftButton);
        QCOMPARE(d->result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestProductEntry)
#include "tst_productentry.moc"
