// The representatives' server methods on the real server: who sees which
// customers, counters that agree with the lists and the database, and the
// customer reports as real PDF files.
#include "errors.h"
#include "helpers.h"
#include "temsilciortami.h"

#include <QDate>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace kestro;

namespace {

// The server's database, read beside it, to check answers against.
struct Veritabani
{
    // A separate connection named "rep-check" to the server's own database, so the test can check
    // the server's answers against the rows themselves.
    QSqlDatabase db;
    explicit Veritabani(const test::TestServer &server) : db(server.openDatabase(QStringLiteral("rep-check"))) {}
    ~Veritabani()
    {
        // Close the connection, then drop the handle before removing the name: Qt warns and keeps
        // the connection alive if removeDatabase is called while a QSqlDatabase still refers to
        // it.
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rep-check"));
    }
    // Runs one query with positional binds and returns the first column of every row as int. A
    // failed prepare or exec yields an empty list, so callers check for non-empty results.
    QList<int> sayilar(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, binds.at(i));
        q.exec();
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

// Collects the CARINO of every row into a set. Several rows of one customer collapse into one
// entry and row order is ignored, which is what comparing against database queries needs.
QSet<int> carinolar(const DataSet &t)
{
    QSet<int> s;
    const int c = t.fieldIndex(QStringLiteral("CARINO"));
    for (int r = 0; r < t.rowCount(); ++r)
        s.insert(int(t.asInt(r, c)));
    return s;
}

// Converts a date, taken at its local midnight, into the server's date number. The reports test
// treats one unit as one day: it subtracts 365 and expects the date 365 days earlier in the PDF.
double gun(const QDate &d) { return TarihSayisi(d.startOfDay()); }

} // namespace

class TstTemsilciSunucu : public QObject
{
    Q_OBJECT
    test::TestServer server;
    // Three sessions, signed in once in initTestCase and shared by every test. Each test switches
    // the connection with oturumuKullan before calling the server as that user.
    TSonucBilgisi temsilci, yetkili, bayi;
    std::unique_ptr<Veritabani> vt;
    // One connection shared by all tests. It is configured and opened once in initTestCase and
    // closed in cleanupTestCase.
    ServerConnection c;

    // The accounts a representative serves, as the database says.
    QString kapsam(const TSonucBilgisi &s) const
    {
        // Gives an SQL condition on the alias c. For the FiyatYetkiliTemsilci type it is always
        // true; otherwise it keeps the rows whose satici_no is that of the user with this Sirano.
        // Callers paste it after WHERE or inside NOT (...).
        return s.MusteriTipi() == FiyatYetkiliTemsilci
                   ? QStringLiteral("1 = 1")
                   : QStringLiteral("c.satici_no = (SELECT satici_no FROM kullanicilar WHERE sirano = %1)").arg(s.Sirano());
    }

private slots:
    void initTestCase()
    {
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        temsilci = oturumAc(server, QStringLiteral("TEMSILCI"));
        yetkili = oturumAc(server, QStringLiteral("YETKILI"));
        bayi = oturumAc(server, QStringLiteral("BAYI"));
        // The later tests rely on these three accounts having the types 1, 2 and 3.
        QCOMPARE(temsilci.MusteriTipi(), 1);
        QCOMPARE(yetkili.MusteriTipi(), 2);
        QCOMPARE(bayi.MusteriTipi(), 3);
        // Opened only after the server has started, because it reads the database the server set
        // up.
        vt = std::make_unique<Veritabani>(server);
        QVERIFY(vt->db.isOpen());
        server.configure(c);
        c.open();
    }

    void cleanupTestCase()
    {
        c.close();
        // Resetting runs the Veritabani destructor, which releases the "rep-check" connection
        // name.
        vt.reset();
    }

    void gorulenCariler_data()
    {
        QTest::addColumn<QString>("kullanici");
        QTest::newRow("TEMSILCI, own customers") << "TEMSILCI";
        QTest::newRow("YETKILI, every customer") << "YETKILI";
    }

    void gorulenCariler()
    {
        QFETCH(QString, kullanici);
        const TSonucBilgisi &s = kullanici == QLatin1String("TEMSILCI") ? temsilci : yetkili;
        oturumuKullan(c, s);
        TServerMethods1Client p(c);
        // An empty search text asks for every customer this user may see.
        const DataSet all = p.CariAra(s.kopyasi(), QString());
        const QList<int> expected = vt->sayilar(QStringLiteral("SELECT c.carino FROM cariler c WHERE ") + kapsam(s));
        // A non-empty expectation keeps two empty sets from passing as equal.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(carinolar(all), QSet<int>(expected.begin(), expected.end()));
        // Every field of the card travels with each row.
        for (const char *f : {"CARINO", "CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM", "SEPET", "ALINDI",
                              "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI", "OZELKOD", "KOD1", "KOD5",
                              "TEL1", "TEL2", "ILCE", "IL", "GSM", "YETKILI", "INDIRIM", "VADE", "VADEKONTROLGUN",
                              "VADEKONTROLAY", "VERGIDAIRESI", "VERGINO", "ADRES1", "ADRES2", "ANAGRUP", "ALTGRUP",
                              "FAX1", "FAX2", "EMAIL"})
            QVERIFY2(all.hasField(QLatin1String(f)), f);
        // The address and tax number must hold values, not just exist as columns.
        QVERIFY(!all.fieldString(QStringLiteral("ADRES1")).isEmpty());
        QVERIFY(!all.fieldString(QStringLiteral("VERGINO")).isEmpty());

        // A search narrows within what the representative serves, never beyond it.
        const QString name = all.asString(1, all.fieldIndex(QStringLiteral("CARIKOD")));
        const DataSet found = p.CariAra(s.kopyasi(), name);
        // The code by itself must narrow the list to exactly that row.
        QCOMPARE(found.rowCount(), 1);
        QCOMPARE(found.fieldString(QStringLiteral("CARIKOD")), name);
    }

    void baskasininCarisiGorunmez()
    {
        TServerMethods1Client p(c);
        // An account of another representative, found by its exact code.
        const QList<int> other = vt->sayilar(QStringLiteral("SELECT carino FROM cariler c WHERE NOT (%1) ORDER BY carino")
                                                 .arg(kapsam(temsilci)));
        QVERIFY(!other.isEmpty());
        oturumuKullan(c, yetkili);
        // If the yetkili's list holds that account, its code is built from the number padded to
        // four digits: 101 gives "120.01.0101". If the account is missing, the code stays empty
        // and the next check fails.
        const QString code = p.CariAra(yetkili.kopyasi(), QString()).locate(QStringLiteral("CARINO"), other.first())
                                 ? QStringLiteral("120.01.%1").arg(other.first(), 4, 10, QLatin1Char('0'))
                                 : QString();
        QVERIFY(!code.isEmpty());
        // The same code finds one row for the yetkili and none for the plain representative.
        QCOMPARE(p.CariAra(yetkili.kopyasi(), code).rowCount(), 1);
        oturumuKullan(c, temsilci);
        QCOMPARE(p.CariAra(temsilci.kopyasi(), code).rowCount(), 0);
        // No state list, from 1 to 7, may contain the foreign account either.
        for (int n = 1; n <= 7; ++n)
            QVERIFY(!carinolar(p.CariSepetVer(temsilci.kopyasi(), n)).contains(other.first()));
        // A dealer has no customer list at all; state codes outside 1..7 are refused.
        oturumuKullan(c, bayi);
        QVERIFY_THROWS_EXCEPTION(ServerError, p.CariAra(bayi.kopyasi(), QString()));
        QVERIFY_THROWS_EXCEPTION(ServerError, p.CariSepetVer(bayi.kopyasi(), 2));
        oturumuKullan(c, temsilci);
        // 0, 8 and -1 all lie outside 1..7.
        for (int n : {0, 8, -1})
            QVERIFY_THROWS_EXCEPTION(ServerError, p.CariSepetVer(temsilci.kopyasi(), n));
    }

    void sayaclarListelerleTutarli_data()
    {
        QTest::addColumn<QString>("kullanici");
        QTest::newRow("TEMSILCI") << "TEMSILCI";
        QTest::newRow("YETKILI") << "YETKILI";
    }

    void sayaclarListelerleTutarli()
    {
        QFETCH(QString, kullanici);
        const TSonucBilgisi &s = kullanici == QLatin1String("TEMSILCI") ? temsilci : yetkili;
        oturumuKullan(c, s);
        TServerMethods1Client p(c);
        const TTusSonuclari *t = p.TusSonuclariVer(s.kopyasi());
        QVERIFY(t);
        // Ordered so that counters[n - 2] belongs to state n: Alindi for 2 and so on up to
        // SevkEdildi for 7.
        const int counters[] = {t->Alindi(), t->Onaylandi(), t->Goruldu(), t->ParcaliHazirlandi(), t->Hazirlandi(),
                                t->SevkEdildi()};
        // State 7 has no per-customer count column (nullptr), so for it only the set of customers
        // is compared.
        const char *columns[] = {"ALINDI", "ONAYLANDI", "GORULDU", "PARCALIHAZIRLANDI", "HAZIRLANDI", nullptr};
        for (int n = 2; n <= 7; ++n) {
            // One row per order in state n within this user's scope. A customer with several
            // orders appears several times, so the size is the number of orders.
            const QString sql = QStringLiteral("SELECT o.carino FROM siparisler o JOIN cariler c ON c.carino = o.carino "
                                               "WHERE o.durum = %1 AND %2").arg(n).arg(kapsam(s));
            const QList<int> orders = vt->sayilar(sql);
            // The demonstration data has orders in every state for these users.
            QVERIFY2(!orders.isEmpty(), qPrintable(QString::number(n)));
            QCOMPARE(counters[n - 2], orders.size());
            const DataSet list = p.CariSepetVer(s.kopyasi(), n);
            // The state's list must name exactly the customers that have such orders.
            QCOMPARE(carinolar(list), QSet<int>(orders.begin(), orders.end()));
            if (const char *col = columns[n - 2]) {
                // Each row's count is positive and the counts add up to the counter: customers
                // with 2 and 3 orders must give 5.
                double sum = 0;
                const int ci = list.fieldIndex(QLatin1String(col));
                for (int r = 0; r < list.rowCount(); ++r) {
                    QVERIFY(list.asInt(r, ci) > 0);
                    sum += list.asDouble(r, ci);
                }
                QCOMPARE(int(sum), counters[n - 2]);
            }
        }
        // Code 1: the customers with goods in their carts, as many as SepetSayisi says.
        const qint32 carts = p.SepetSayisi(s.kopyasi());
        QVERIFY(carts > 0);
        const DataSet withCart = p.CariSepetVer(s.kopyasi(), 1);
        QCOMPARE(withCart.rowCount(), carts);
        for (int r = 0; r < withCart.rowCount(); ++r)
            QVERIFY(withCart.asInt(r, withCart.fieldIndex(QStringLiteral("SEPET"))) > 0);
    }

    void raporlar()
    {
        oturumuKullan(c, temsilci);
        TServerMethods1Client p(c);
        const DataSet own = p.CariAra(temsilci.kopyasi(), QString());
        // More than two rows are required because the report uses the account in row 1.
        QVERIFY(own.rowCount() > 2);
        const int carino = int(own.asInt(1, own.fieldIndex(QStringLiteral("CARINO"))));
        const QString name = own.asString(1, own.fieldIndex(QStringLiteral("CARIADI")));
        const QString code = own.asString(1, own.fieldIndex(QStringLiteral("CARIKOD")));
        const double today = gun(QDate::currentDate());
        // Filled by RaporGetir with the report's length and then compared against the bytes
        // received.
        qint64 size = 0;

        // Report 6 for one account: its summary as of the date.
        QByteArray pdf = p.RaporGetir(6, 6, temsilci.Sirano(), carino, temsilci.SaticiAdi(), today, today, size);
        // Every real PDF begins with "%PDF".
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(qint64(pdf.size()), size);
        // pdfMetni extracts the text. On failure the first 400 characters are printed.
        QString text = pdfMetni(pdf);
        QVERIFY2(text.contains(QStringLiteral("Cari Özeti")), qPrintable(text.left(400)));
        QVERIFY(text.contains(name));
        QVERIFY(text.contains(code));
        QVERIFY(text.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))));

        // Report 6 without an account: the receivables of the accounts served. A plain
        // representative sends its own user name; the list stays its own.
        pdf = p.RaporGetir(6, 6, temsilci.Sirano(), 0, temsilci.ADI(), today, today, size);
        text = pdfMetni(pdf);
        QVERIFY2(text.contains(QStringLiteral("Cari Toplu Alacak Vadeleri")), qPrintable(text.left(400)));
        QVERIFY(text.contains(temsilci.SaticiAdi()));
        oturumuKullan(c, yetkili);
        // 120.01.0101 is a customer the yetkili finds. It must not appear in the plain
        // representative's list but must appear in the yetkili's own, which is requested with "."
        // as the name.
        const QString stranger = p.CariAra(yetkili.kopyasi(), QStringLiteral("120.01.0101")).fieldString(QStringLiteral("CARIKOD"));
        QCOMPARE(stranger, QStringLiteral("120.01.0101"));
        QVERIFY(!text.contains(stranger));
        const QString yetkiliText = pdfMetni(p.RaporGetir(6, 6, yetkili.Sirano(), 0, QStringLiteral("."), today, today, size));
        QVERIFY(yetkiliText.contains(stranger));

        oturumuKullan(c, temsilci);
        // Report 7: purchases and sales of the account between two dates.
        pdf = p.RaporGetir(7, 7, temsilci.Sirano(), carino, temsilci.SaticiAdi(), today - 365, today, size);
        text = pdfMetni(pdf);
        QVERIFY2(text.contains(QStringLiteral("Cari Alış Satış Tablosu")), qPrintable(text.left(400)));
        QVERIFY(text.contains(name));
        QVERIFY(text.contains(QDate::currentDate().addDays(-365).toString(QStringLiteral("dd.MM.yyyy"))));

        // Nobody reads an account they do not serve, and a dealer gets no reports.
        QVERIFY_THROWS_EXCEPTION(ServerError, p.RaporGetir(6, 6, temsilci.Sirano(), 101, QStringLiteral("."), today,
                                                           today, size));
        oturumuKullan(c, bayi);
        // A dealer is refused even the report on its own account.
        QVERIFY_THROWS_EXCEPTION(ServerError, p.RaporGetir(6, 6, bayi.Sirano(), bayi.CARINO(), QStringLiteral("."),
                                                           today, today, size));
        oturumuKullan(c, temsilci);
        // Report number 9 is refused.
        QVERIFY_THROWS_EXCEPTION(ServerError, p.RaporGetir(9, 9, temsilci.Sirano(), carino, QStringLiteral("."), today,
                                                           today, size));
        // An end date two days before the start date is refused.
        QVERIFY_THROWS_EXCEPTION(ServerError, p.RaporGetir(7, 7, temsilci.Sirano(), carino, QStringLiteral("."), today,
                                                           today - 2, size));
    }
};

QTEST_GUILESS_MAIN(TstTemsilciSunucu)
#include "tst_temsilcisunucu.moc"
