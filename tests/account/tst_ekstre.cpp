// The statement's rules without a server: the running balance, the document
// kinds and the payment page's address.
#include "dataset.h"
#include "deploymentsettings.h"
#include "ekstre.h"
#include "helpers.h"
#include "sanalpos.h"

#include <QtTest>

using namespace kestro;

using Rows = QList<QPair<double, double>>;

namespace {

// Builds an open DataSet with BORC, ALACAK, BAKIYE and D in that order, one row per pair,
// pre-filling BAKIYE with 999 and D with X so the tests see both replaced.
DataSet ekstre(const Rows &rows)
{
    DataSet d;
    d.addField(QStringLiteral("BORC"), FieldType::Float);
    d.addField(QStringLiteral("ALACAK"), FieldType::Float);
    d.addField(QStringLiteral("BAKIYE"), FieldType::Float);
    d.addField(QStringLiteral("D"), FieldType::WideString);
    d.setOpen(true);
    for (const auto &[borc, alacak] : rows) {
        const int r = d.appendRow();
        d.setValue(r, 0, borc);
        d.setValue(r, 1, alacak);
        d.setValue(r, 2, 999.0); // whatever the server sent is overwritten
        d.setValue(r, 3, QStringLiteral("X"));
    }
    return d;
}

} // namespace

class TestEkstre : public QObject
{
    Q_OBJECT

private slots:
    void runningBalanceAndSide_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<double>>("balances");
        QTest::addColumn<QStringList>("sides");
        // Worked: 100, then 100-30 = 70, then 70-70 = 0; a zero balance expects a single blank,
        // not a letter.
        QTest::newRow("debit paid off to zero") << Rows{{100, 0}, {0, 30}, {0, 70}} << QList<double>{100, 70, 0}
                                                << QStringList{"B", "B", " "};
        QTest::newRow("credit first") << Rows{{0, 50}} << QList<double>{-50} << QStringList{"A"};
        // Worked: 10, then 10-25.5 = -15.5 with A, then -15.5+40 = 24.5 with B.
        QTest::newRow("crosses zero both ways") << Rows{{10, 0}, {0, 25.5}, {40, 0}}
                                                << QList<double>{10, -15.5, 24.5} << QStringList{"B", "A", "B"};
        // No rows: nothing to compare, and the current row must be -1.
        QTest::newRow("empty statement") << Rows{} << QList<double>{} << QStringList{};
    }

    void runningBalanceAndSide()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<double>, balances);
        QFETCH(QStringList, sides);
        DataSet d = ekstre(rows);
        // A second pass over the same rows gives the same values: it starts from 0.
        for (int pass = 0; pass < 2; ++pass) {
            BakiyeHesapla(d);
            QCOMPARE(d.rowCount(), balances.size());
            for (int r = 0; r < d.rowCount(); ++r) {
                QCOMPARE(d.asDouble(r, 2), balances.at(r));
                QCOMPARE(d.asString(r, 3), sides.at(r));
            }
            // After each pass the current row is the first, or -1 when empty.
            QCOMPARE(d.currentRow(), d.isEmpty() ? -1 : 0);
        }
    }

    void balanceIsNotRounded()
    {
        // Ten rows of 0.1: rounding each step would give exactly 1.00; the pass adds as the values come.
        DataSet d = ekstre(Rows(10, {0.1, 0}));
        BakiyeHesapla(d);
        // The expected value adds the same terms in the same order, so an exact comparison holds.
        double expected = 0;
        for (int i = 0; i < 10; ++i)
            expected += 0.1 - 0;
        QCOMPARE(d.asDouble(9, 2), expected);
        // Ten additions of 0.1 in double give just under 1.0, so the inequality shows no rounding
        // took place.
        QVERIFY(d.asDouble(9, 2) != 1.0);
    }

    void documentKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // The expected kinds require exact names: lower case, a trailing blank or an unknown name
        // give 0, and a name ending in Faturası is 2 even when it begins with Tahsilat.
        QTest::newRow("collection") << "Tahsilat" << 1;
        QTest::newRow("payment") << "Tediye" << 1;
        QTest::newRow("sales invoice") << "Satış Faturası" << 2;
        QTest::newRow("return invoice") << "Satış İade Faturası" << 2;
        QTest::newRow("collection invoice is an invoice") << "Tahsilat Faturası" << 2;
        QTest::newRow("lower case collection") << "tahsilat" << 0;
        QTest::newRow("lower case invoice") << "satış faturası" << 0;
        QTest::newRow("collection with a blank") << "Tahsilat " << 0;
        QTest::newRow("opening") << "Açılış Fişi" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void documentKinds()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(EvrakTuruBul(name), kind);
    }

    void paymentAddress()
    {
        DeploymentSettings &d = DeploymentSettings::current();
        // DeploymentSettings::current() is global, so a copy is kept and restored at the end.
        const DeploymentSettings saved = d;
        d.paymentHost = QStringLiteral("https://pos.example.com");
        d.inHouseServerHost = QStringLiteral("10.0.0.5");
        d.inHousePaymentHost = QStringLiteral("http://10.0.0.9:8080/");
        const QString query = QStringLiteral("/moravikart.html?carino=120&sube=MERKEZ&firmasi=ABC OTO&bakiye=1.250,00");
        // Any host other than inHouseServerHost gets paymentHost.
        QCOMPARE(OdemeAdresi(QStringLiteral("b2b.example.com"), 120, QStringLiteral("ABC OTO"), QStringLiteral("1.250,00")),
                 QStringLiteral("https://pos.example.com") + query);
        // The in-house server's host gets inHousePaymentHost, with its trailing slash dropped
        // before the path.
        QCOMPARE(OdemeAdresi(QStringLiteral("10.0.0.5"), 120, QStringLiteral("ABC OTO"), QStringLiteral("1.250,00")),
                 QStringLiteral("http://10.0.0.9:8080") + query);
        // Encoded only when handed to the browser: the blank and the Turkish letters, not the separators.
        QCOMPARE(UrlKodla(OdemeAdresi(QStringLiteral("x"), 7, QStringLiteral("ÖZ OTO"), QStringLiteral("-15,50"))),
                 QStringLiteral("https://pos.example.com/moravikart.html?carino=7&sube=MERKEZ&firmasi=%C3%96Z%20OTO"
                                "&bakiye=-15,50"));
        d = saved;
    }
};

// A core application without a GUI suffices, since nothing here shows a widget.
QTEST_GUILESS_MAIN(TestEkstre)
#include "tst_ekstre.moc"
