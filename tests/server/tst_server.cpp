// The real server over loopback HTTP, driven through the client's proxy.
#include "connection.h"
#include "errors.h"
#include "numberformat.h"
#include "proxy.h"
#include "testserver.h"

#include <QtConcurrent/QtConcurrent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace kestro;

namespace {

// Bundles a connection with a proxy built on it. The constructor configures the connection for the
// test server, attaches a session, opens it, and only then creates the proxy.
struct Client
{
    ServerConnection conn;
    std::unique_ptr<TServerMethods1Client> proxy;
    // A connection carrying `session` (a signed-in user's), or none.
    explicit Client(const test::TestServer &s, std::shared_ptr<SessionToken> session = {})
    {
        s.configure(conn);
        if (session)
            conn.session = std::move(session);
        conn.open();
        proxy = std::make_unique<TServerMethods1Client>(conn);
    }
    // Lets `c->Method(...)` reach the proxy directly.
    TServerMethods1Client *operator->() { return proxy.get(); }
};

} // namespace

// Runs every slot against one server, with four users signed in by initTestCase. Each user's
// session is kept by user number, so every Client built with as() sends that user's token.
class TestServerMethods : public QObject
{
    Q_OBJECT

    test::TestServer server;
    // From signInRecord, the customer types are: bayi 3, bayi4 4, temsilci 1, yetkili 2.
    TSonucBilgisi bayi, bayi4, temsilci, yetkili;
    // Keyed by Sirano. Signing in the same user twice keeps only the latest session.
    QHash<int, std::shared_ptr<SessionToken>> sessions; // by user number

    // Each user gets a session of their own, and it is stored before returning, so later Clients
    // reuse the same token instead of signing in again.
    TSonucBilgisi signIn(const QString &machine, const QString &user)
    {
        ServerConnection c;
        c.session = std::make_shared<SessionToken>(); // one session per user
        const TSonucBilgisi s = server.registerAndSignIn(c, machine, user);
        sessions.insert(s.Sirano(), c.session);
        return s;
    }
    // An unknown user gives a null pointer (QHash::value's default), which Client treats as "no
    // session".
    std::shared_ptr<SessionToken> as(const TSonucBilgisi &who) const { return sessions.value(who.Sirano()); }

    // Raw call as the dealer: status and body, for what the proxy would never send.
    QPair<int, QByteArray> raw(const QString &method, const QByteArray &body)
    {
        ServerConnection c;
        server.configure(c);
        c.session = as(bayi);
        c.open();
        try {
            return {200, c.call(method, body)};
        } catch (const ServerError &e) {
            return {400, e.text().toUtf8()};
        }
    }

    // Stocks whose search text has a word starting with each of `words`, in code
    // order (bytes of the code, then stock number), read from the database file
    // without the search index.
    QList<qint64> scanInCodeOrder(const QStringList &words)
    {
        QList<qint64> out;
        {
            QSqlDatabase db = server.openDatabase(QStringLiteral("scan"));
            if (!db.isOpen())
                return out;
            QString sql = QStringLiteral("SELECT stokno FROM stoklar WHERE 1=1");
            for (int i = 0; i < words.size(); ++i)
                sql += QStringLiteral(" AND (' ' || arama) LIKE ?");
            QSqlQuery q(db);
            // On Postgres, COLLATE "C" sorts the code by its bytes, which matches SQLite's default
            // binary ordering, so both back ends give the same order.
            q.prepare(sql + (server.onPostgres() ? QStringLiteral(" ORDER BY barkod COLLATE \"C\", stokno")
                                                 : QStringLiteral(" ORDER BY barkod, stokno")));
            for (int i = 0; i < words.size(); ++i)
                q.bindValue(i, QStringLiteral("%% %1%").arg(words.at(i)));
            q.exec();
            while (q.next())
                out << q.value(0).toLongLong();
        }
        // Runs after the block has destroyed every handle to the "scan" connection.
        QSqlDatabase::removeDatabase(QStringLiteral("scan"));
        return out;
    }

    // Stock numbers of a result, in row order; the column index is looked up once for all rows.
    static QList<qint64> stocksOf(const DataSet &t)
    {
        QList<qint64> out;
        const int col = t.fieldIndex(QStringLiteral("STOK_STOKNO"));
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.asInt(r, col);
        return out;
    }

private slots:
    // Skips the class when the helper gives a reason. Otherwise it starts the server and signs in
    // one user of each of the four customer types.
    void initTestCase()
    {
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        bayi = signIn(QStringLiteral("TEST-BAYI"), QStringLiteral("BAYI"));
        bayi4 = signIn(QStringLiteral("TEST-BAYI4"), QStringLiteral("BAYI4"));
        temsilci = signIn(QStringLiteral("TEST-TEMSILCI"), QStringLiteral("TEMSILCI"));
        yetkili = signIn(QStringLiteral("TEST-YETKILI"), QStringLiteral("YETKILI"));
    }

    // Checks the fields of the sign-in record, then calls BuyukGetir without a session for a
    // machine that does not exist.
    void signInRecord()
    {
        QVERIFY(bayi.Varmi());
        QCOMPARE(bayi.Version(), 2);
        QCOMPARE(bayi.ADI(), QStringLiteral("BAYI"));
        QVERIFY(bayi.SIFRE().isEmpty()); // the password never travels back
        QCOMPARE(bayi.MusteriTipi(), 3);
        QCOMPARE(bayi.AKTIF(), 1);
        QVERIFY(bayi.CARINO() > 0);
        QVERIFY(!bayi.CariAdi().isEmpty());
        QVERIFY(!bayi.SaticiAdi().isEmpty());
        QCOMPARE(bayi4.MusteriTipi(), 4);
        QCOMPARE(temsilci.MusteriTipi(), 1);
        QCOMPARE(yetkili.MusteriTipi(), 2);
        Client c(server);
        const TSonucBilgisi *unknown = c->BuyukGetir(QStringLiteral("NO-SUCH-MACHINE"));
        QVERIFY(unknown);
        // An unknown machine still gets a record, a non-null one with Version 2, but with Varmi
        // false.
        QVERIFY(!unknown->Varmi());
        QCOMPARE(unknown->Version(), 2);
    }

    // Each row searches for text and expects some row's field to contain expected. The rows cover
    // Turkish letters typed or folded, prefixes, and part numbers with any separator or none. They
    // also cover a product found by another of its names.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("turkish folded") << "YAG FILTRESI" << "ADI" << "YAĞ FİLTRESİ";
        QTest::newRow("turkish as typed") << "yağ filtresi" << "ADI" << "YAĞ FİLTRESİ";
        QTest::newRow("prefix") << "AMORT" << "ADI" << "AMORTİSÖR";
        QTest::newRow("dash") << "16-07" << "BARKOD" << "16-07";
        QTest::newRow("dot") << "16.07" << "BARKOD" << "16-07";
        QTest::newRow("slash") << "16/07" << "BARKOD" << "16-07";
        QTest::newRow("bare") << "1607" << "BARKOD" << "16-07";
        QTest::newRow("other name") << "OIL FILTER" << "ADI" << "YAĞ FİLTRESİ";
    }
    // Passes when at least one returned row's field contains expected.
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        Client c(server, as(bayi));
        DataSet t = c->StokAraGetirVosk(text, bayi.kopyasi());
        QVERIFY2(t.rowCount() > 0, qPrintable(text));
        const int col = t.fieldIndex(field);
        bool found = false;
        for (int r = 0; r < t.rowCount(); ++r)
            found = found || t.asString(r, col).contains(expected);
        QVERIFY2(found, qPrintable(text));
    }

    // maxRows is an upper bound; the empty search must return exactly 100.
    void searchIsBoundedAndSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxRows");
        QTest::newRow("empty") << "" << 100;
        // SQL and full-text syntax must come back as zero rows rather than as an error or a
        // changed table.
        QTest::newRow("quotes and sql") << "' OR 1=1; DROP TABLE stoklar; --" << 0;
        QTest::newRow("fts syntax") << "\"NEAR(a b)\" * OR" << 0;
        QTest::newRow("nothing") << "ZZZQQQXXX" << 0;
    }
    void searchIsBoundedAndSafe()
    {
        QFETCH(QString, text);
        QFETCH(int, maxRows);
        Client c(server, as(bayi));
        DataSet t = c->StokAraGetirVosk(text, bayi.kopyasi());
        QVERIFY(t.rowCount() <= maxRows);
        if (text.isEmpty())
            QCOMPARE(t.rowCount(), 100);
        // A normal search still finds rows afterwards, showing the server still answers searches
        // and stoklar still has its matching stocks.
        QVERIFY(c->StokAraGetirVosk(QStringLiteral("FILTRESI"), bayi.kopyasi()).rowCount() > 0);
    }

    // words are what the stored arama text holds for each query. For example, "yağ filtresi" is
    // expected to match YAG and FILTRESI, and "16-07" to match 1607.
    void searchGivesEveryMatchInCodeOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("one word") << "FILTRESI" << QStringList{"FILTRESI"};
        QTest::newRow("prefix") << "AMORT" << QStringList{"AMORT"};
        QTest::newRow("two words") << "BOSCH FREN" << QStringList{"BOSCH", "FREN"};
        QTest::newRow("turkish") << "yağ filtresi" << QStringList{"YAG", "FILTRESI"};
        QTest::newRow("part number") << "16-07" << QStringList{"1607"};
    }
    void searchGivesEveryMatchInCodeOrder()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        const QList<qint64> expected = scanInCodeOrder(words);
        QVERIFY(!expected.isEmpty());
        Client c(server, as(bayi));
        // List equality means the same stocks, in the same order, with none missing and none extra
        // compared with the scan that skips the index.
        QCOMPARE(stocksOf(c->StokAraGetirVosk(text, bayi.kopyasi())), expected);
    }

    // Follows one stock from search to cart, order, order details and balances, and checks the
    // computed amounts at each step. It empties the cart first and last, so the row counts are
    // exact.
    void cartToOrderToHistory()
    {
        Client c(server, as(bayi));
        c->SepetHepsiniSil(bayi.kopyasi());
        DataSet s = c->StokAraGetirVosk(QStringLiteral("FREN BALATASI"), bayi.kopyasi());
        QVERIFY(s.rowCount() >= 2);
        s.first();
        const int stokno = int(s.fieldInt(QStringLiteral("STOK_STOKNO")));
        const double fiyat = s.fieldDouble(QStringLiteral("FIYAT"));
        const double ind1 = s.fieldDouble(QStringLiteral("IND1")), ind2 = s.fieldDouble(QStringLiteral("IND2"));
        const int kdv = int(s.fieldInt(QStringLiteral("KDV")));
        QVERIFY(ind1 > 0); // the account's discount applies
        // Quantity is three packages, as EnVer gives the package size.
        const int koli = c->EnVer(stokno);
        QVERIFY(koli >= 1);
        const double miktar = 3 * koli;
        // A customer cannot choose its price: the server keeps its own.
        QCOMPARE(c->SepetEkle2(bayi.kopyasi(), bayi.CARINO(), stokno, s.fieldString(QStringLiteral("BARKOD")),
                               s.fieldString(QStringLiteral("ADI")), miktar, kdv, 0.01, 99, bayi.Sirano(), 0, 0, 0, 0),
                 1);
        s.next();
        const int other = int(s.fieldInt(QStringLiteral("STOK_STOKNO")));
        QCOMPARE(c->SepetEkle2(bayi.kopyasi(), bayi.CARINO(), other, s.fieldString(QStringLiteral("BARKOD")),
                               s.fieldString(QStringLiteral("ADI")), 1, kdv, s.fieldDouble(QStringLiteral("FIYAT")), 0,
                               bayi.Sirano(), 0, 0, 0, 0),
                 1);
        DataSet cart = c->SepetVer2(bayi.CARINO());
        QCOMPARE(cart.rowCount(), 2);
        // locate moves the cursor to the first stock's line; the field reads that follow refer to
        // that line.
        QVERIFY(cart.locate(QStringLiteral("STOKNO"), stokno));
        // The amounts of the product entry dialog: rates one after the other, VAT on the net.
        double v = fiyat * miktar;
        for (double r : {ind1, ind2})
            if (r > 0)
                v -= v * r / 100;
        const double net = IkiHaneYuvarla(v);
        QCOMPARE(cart.fieldDouble(QStringLiteral("BIRIMFIYAT")), fiyat);
        QCOMPARE(cart.fieldDouble(QStringLiteral("NETTUTAR")), net);
        QCOMPARE(cart.fieldDouble(QStringLiteral("TUTAR")), IkiHaneYuvarla(fiyat * miktar));
        QCOMPARE(cart.fieldDouble(QStringLiteral("VERGITUTARI")), IkiHaneYuvarla(net * kdv / 100));
        QCOMPARE(cart.fieldDouble(QStringLiteral("NETBIRIMFIYAT")), IkiHaneYuvarla(net / miktar));
        // The line number is kept for the update, the selection and the check that the same line
        // survives.
        const int line = int(cart.fieldInt(QStringLiteral("SIRANO")));

        // Changing the line keeps one line and recomputes it.
        QCOMPARE(c->SepetGuncelle2(bayi.kopyasi(), bayi.CARINO(), 0, {}, {}, miktar + koli, kdv, fiyat, ind1,
                                   bayi.Sirano(), line, ind2, 0, 0),
                 1);
        cart = c->SepetVer2(bayi.CARINO());
        QCOMPARE(cart.rowCount(), 2);
        QVERIFY(cart.locate(QStringLiteral("SIRANO"), line));
        QCOMPARE(cart.fieldDouble(QStringLiteral("MIKTAR")), miktar + koli);

        // Nothing selected: no order.
        QVERIFY(!c->SiparisKaydet(bayi.kopyasi(), bayi.CARINO(), 1, 1, QStringLiteral("not"), bayi.Sirano(), 1));
        // Selects only the first stock's line. The second line must stay in the cart after the
        // order.
        c->SepetSecimGuncelle(line, 1);
        QCOMPARE(c->SepetVer2(bayi.CARINO()).rowCount(), 2);
        const int ordersBefore = c->OncekiSiparisler(bayi.CARINO()).rowCount();
        // A note with quotes and non-ASCII letters checks that the text is stored and returned as
        // given.
        QVERIFY(c->SiparisKaydet(bayi.kopyasi(), bayi.CARINO(), 1, 1, QStringLiteral("Acil 'lütfen'"), bayi.Sirano(), 1));

        // Exactly the selected line left the cart.
        cart = c->SepetVer2(bayi.CARINO());
        QCOMPARE(cart.rowCount(), 1);
        QCOMPARE(int(cart.fieldInt(QStringLiteral("STOKNO"))), other);

        DataSet orders = c->OncekiSiparisler(bayi.CARINO());
        QCOMPARE(orders.rowCount(), ordersBefore + 1);
        orders.first(); // newest first
        const int idno = int(orders.fieldInt(QStringLiteral("IDNO")));
        QCOMPARE(orders.fieldString(QStringLiteral("VERENINNOTU")), QStringLiteral("Acil 'lütfen'"));
        DataSet lines = c->SiparisAyrintisi2(bayi.CARINO(), idno);
        QCOMPARE(lines.rowCount(), 1);
        QCOMPARE(int(lines.fieldInt(QStringLiteral("STOK_STOKNO"))), stokno);
        // KALAN is the full updated quantity, since nothing has been delivered.
        QCOMPARE(lines.fieldDouble(QStringLiteral("KALAN")), miktar + koli);
        const double lineNet = lines.fieldDouble(QStringLiteral("NETTUTAR"));
        const double lineVat = lines.fieldDouble(QStringLiteral("VERGITUTARI"));
        // The order's totals equal those of its only line: net as is, and gross as net plus VAT,
        // rounded.
        QCOMPARE(orders.fieldDouble(QStringLiteral("NETTUTAR")), lineNet);
        QCOMPARE(orders.fieldDouble(QStringLiteral("TUTAR")), IkiHaneYuvarla(lineNet + lineVat));
        const TSiparisDipAyrinti *dip = c->SiparisAytintisiDip(bayi.CARINO(), idno);
        QVERIFY(dip);
        QCOMPARE(dip->SizinMesaj(), QStringLiteral("Acil 'lütfen'"));
        QCOMPARE(dip->Durumu(), QStringLiteral("Alındı"));
        QVERIFY(!dip->Kargo().isEmpty());
        QVERIFY(c->SiparisAytintisiDip(0, idno)); // by the order's number alone, as the balances dialog asks
        QVERIFY_THROWS_EXCEPTION(ServerError, c->SiparisAytintisiDip(bayi.CARINO() + 1, idno)); // not its account
        QCOMPARE(c->TumSiparislerVer(bayi.CARINO(), stokno).rowCount() >= 1, true);

        // The undelivered quantity is a balance the change methods edit.
        DataSet bal = c->BakiyelerVer2(bayi.CARINO());
        QVERIFY(bal.locate(QStringLiteral("STOKHAR_NO"), idno));
        const int bline = int(bal.fieldInt(QStringLiteral("SIRANO")));
        // BakiyeDegistir sets the remaining quantity, so KALAN is 2.
        QCOMPARE(c->BakiyeDegistir(bayi.kopyasi(), stokno, bline, idno, 2, 2, {}), 1);
        lines = c->SiparisAyrintisi2(bayi.CARINO(), idno);
        QCOMPARE(lines.fieldDouble(QStringLiteral("KALAN")), 2.0);
        // After BakiyeDuzenle, the line no longer appears among the balances.
        QCOMPARE(c->BakiyeDuzenle(bayi.kopyasi(), stokno, bline, idno, 2, 2, {}), 1);
        bal = c->BakiyelerVer2(bayi.CARINO());
        QVERIFY(!bal.locate(QStringLiteral("SIRANO"), bline));
        c->SepetHepsiniSil(bayi.kopyasi());
        QCOMPARE(c->SepetVer2(bayi.CARINO()).rowCount(), 0);
    }

    // The columns each method's result must carry, as the client reads them. The three stock lists
    // share one base, and the campaign list adds ESKIFIYAT.
    void requiredFields_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("fields");
        const QStringList stock = {"STOK_STOKNO", "BARKOD", "ADI", "MARKA", "MODEL", "FINISHKOD", "KDV", "K", "Y",
                                   "FIYAT", "NETFIYAT", "KDVDAHIL", "LISTEFIYAT1", "KAMPFIYAT", "IND1", "IND2", "IND3",
                                   "IND4", "INDIRIMYAZI", "DURUM", "RESIM", "OEM1", "OEMNO", "URETICIKODU", "KALAN",
                                   "ALINANSIPARIS", "VERILENSIPARIS"};
        QTest::newRow("search") << "StokAraGetirVosk" << stock;
        QTest::newRow("new") << "YenilerVer2" << stock;
        QTest::newRow("campaign") << "KampanyaliVer2" << (stock + QStringList{"ESKIFIYAT"});
        QTest::newRow("orders") << "OncekiSiparisler"
                                << QStringList{"CARINO", "IDNO", "TARIH", "KARGO", "TESLIM", "VEREN", "VERGI",
                                               "NETTUTAR", "TUTAR", "DURUM", "KARGOADI", "VERENINNOTU", "ALANNOTU"};
        QTest::newRow("balances") << "BakiyelerVer2"
                                  << QStringList{"STOK_STOKNO", "SIRANO", "STOKHAR_NO", "IDNO", "MIKTAR", "KALAN",
                                                 "TESLIMEDILEN", "ELDEKI", "BIRIMFIYAT", "INDIRIMORANI1", "ILKFIYAT",
                                                 "TUTAR", "INDIRIMTUTAR", "DURUM"};
        QTest::newRow("statement") << "CariEkstreVer"
                                   << QStringList{"TARIH", "TURADI", "EVRAK", "BORC", "ALACAK", "KUR", "BAKIYE", "D",
                                                  "IDNO", "ACIKLAMA", "CARINO"};
        QTest::newRow("delivery") << "TeslimVer" << QStringList{"ID", "ADI"};
        QTest::newRow("cargo companies") << "KargolarVer" << QStringList{"SIRANO", "ADI", "UYARI"};
        QTest::newRow("customers") << "CariAra"
                                   << QStringList{"CARINO", "CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE", "DURUM",
                                                  "SEPET", "ALINDI", "ONAYLANDI", "GORULDU", "HAZIRLANDI",
                                                  "PARCALIHAZIRLANDI", "INDIRIM", "VADE", "EMAIL"};
        QTest::newRow("report orders") << "RaporAlinanSiparisler"
                                       << QStringList{"SATICIADI", "IDNO", "CARINO", "TARIH", "TUTAR", "DURUM"};
        QTest::newRow("report stocks") << "RaporEnCokSatilanStoklar"
                                       << QStringList{"BARKOD", "KOD", "ADI", "DEPARTMAN", "MIKTAR", "NETTUTAR",
                                                      "TLVERGI", "TUTAR"};
        QTest::newRow("counts") << "BalonGetir" << QStringList{};
    }
    // Calls each method as the user allowed to use it: the dealer for its own lists, the
    // authorised representative for customers and reports. Report ranges run from a year ago to
    // today.
    void requiredFields()
    {
        QFETCH(QString, method);
        QFETCH(QStringList, fields);
        Client c(server, as(bayi));
        Client rc(server, as(yetkili));
        const TSonucBilgisi &rep = yetkili;
        // Report dates are passed as day counts from a fixed base date, as doubles.
        const double from = QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(-365));
        const double to = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        DataSet t;
        if (method == "StokAraGetirVosk") t = c->StokAraGetirVosk(QStringLiteral("FILTRESI"), bayi.kopyasi());
        else if (method == "YenilerVer2") t = c->YenilerVer2(bayi.CARINO());
        else if (method == "KampanyaliVer2") t = c->KampanyaliVer2(bayi.CARINO(), 3);
        else if (method == "OncekiSiparisler") t = c->OncekiSiparisler(bayi.CARINO());
        else if (method == "BakiyelerVer2") t = c->BakiyelerVer2(bayi.CARINO());
        else if (method == "CariEkstreVer") t = c->CariEkstreVer(bayi.CARINO());
        else if (method == "TeslimVer") t = c->TeslimVer();
        else if (method == "KargolarVer") t = c->KargolarVer(1);
        else if (method == "CariAra") t = rc->CariAra(rep.kopyasi(), QString());
        else if (method == "RaporAlinanSiparisler") t = rc->RaporAlinanSiparisler(rep.kopyasi(), from, to);
        else if (method == "RaporEnCokSatilanStoklar") t = rc->RaporEnCokSatilanStoklar(rep.kopyasi(), from, to);
        else if (method == "BalonGetir") {
            // The counts method returns a single row. Column 0 must be Int32 and column 4 Float.
            t = c->BalonGetir(bayi.kopyasi());
            QCOMPARE(t.rowCount(), 1);
            QCOMPARE(t.fieldType(0), FieldType::Int32);
            QCOMPARE(t.fieldType(4), FieldType::Float);
        }
        // Every method must return rows, so the test data has to contain some for each method.
        QVERIFY2(t.rowCount() > 0, qPrintable(method));
        for (const QString &f : fields)
            QVERIFY2(t.hasField(f), qPrintable(method + ": " + f));
        // Any money column that is present must be typed Float.
        for (const char *money : {"FIYAT", "TUTAR", "BORC", "NETTUTAR"})
            if (t.hasField(money))
                QCOMPARE(t.fieldType(t.fieldIndex(money)), FieldType::Float);
    }

    // Walks the dealer's statement and checks each invoice and collection row against the document
    // it points to. It also checks that invoices of another account are refused.
    void statementAgreesWithDocuments()
    {
        Client c(server, as(bayi));
        DataSet e = c->CariEkstreVer(bayi.CARINO());
        bool sawInvoice = false, sawCollection = false;
        for (e.first(); !e.eof(); e.next()) {
            const QString kind = e.fieldString(QStringLiteral("TURADI"));
            const int id = int(e.fieldInt(QStringLiteral("IDNO")));
            if (kind.contains(QStringLiteral("Fatura"))) {
                DataSet alt = c->FaturaAltGetir(id);
                // A sales invoice on the debit side, a return invoice on the credit side.
                QCOMPARE(alt.fieldDouble(QStringLiteral("KDVDAHIL")),
                         e.fieldDouble(QStringLiteral("BORC")) + e.fieldDouble(QStringLiteral("ALACAK")));
                QVERIFY(c->FaturaGetir(bayi.CARINO(), id).rowCount() > 0);
                QVERIFY_THROWS_EXCEPTION(ServerError, c->FaturaGetir(bayi.CARINO() + 1, id)); // not its account
                sawInvoice = true;
            } else if (kind == QStringLiteral("Tahsilat")) {
                DataSet t = c->Tahsilat(id);
                double sum = 0;
                for (t.first(); !t.eof(); t.next())
                    sum += t.fieldDouble(QStringLiteral("Tutar"));
                // A collection's parts must add up to its credit on the statement.
                QCOMPARE(sum, e.fieldDouble(QStringLiteral("ALACAK")));
                QVERIFY(t.hasField(QStringLiteral("Türü")) && t.hasField(QStringLiteral("Açıklama")));
                const int receipt = c->SanalposSiranoVer(id);
                // Only collections with a receipt number above zero have a PDF; the size
                // out-parameter must equal the bytes returned.
                if (receipt > 0) {
                    qint64 size = 0;
                    const QByteArray pdf = c->SAnalPosPdfVer(receipt, size);
                    QCOMPARE(pdf.size(), size);
                    QVERIFY(pdf.startsWith("%PDF"));
                }
                sawCollection = true;
            }
        }
        // The statement data must contain at least one invoice and one collection, or the checks
        // above never ran.
        QVERIFY(sawInvoice && sawCollection);
    }

    // Checks the binary answers: three banner formats, report PDFs with sizes, hex-encoded opening
    // pictures, and advert indices. The advert check shows that the valid indices run from 0 to
    // count − 1.
    void streams()
    {
        Client c(server, as(yetkili));
        qint64 size = 0;
        QVERIFY(c->BannerResimVer(size).startsWith("GIF89a"));
        QVERIFY(QImage::fromData(c->BannerResimVer2(size)).width() > 0);
        const QByteArray bmp = c->BannerResimVer3(size);
        QVERIFY(bmp.startsWith("BM"));
        QVERIFY(!QImage::fromData(bmp, "BMP").isNull());
        const double day = QDate(1899, 12, 30).daysTo(QDate::currentDate());
        // Report 6 is asked for one account and for account 0; both must be PDFs whose size
        // matches the out-parameter.
        for (int carino : {bayi.CARINO(), 0}) {
            const QByteArray pdf = c->RaporGetir(6, 6, yetkili.Sirano(), carino, QStringLiteral("."), day, day, size);
            QVERIFY(pdf.startsWith("%PDF"));
            QCOMPARE(pdf.size(), size);
        }
        QVERIFY(c->RaporGetir(7, 7, yetkili.Sirano(), bayi.CARINO(), QString(), day - 365, day, size).startsWith("%PDF"));
        const TAcilisEkranlariki *a = c->AcilisEkranlarVer2();
        QVERIFY(a && !a->Ekranlar().isEmpty());
        // The picture travels as hex text and is decoded before QImage reads it.
        const QByteArray pic = QByteArray::fromHex(a->Ekranlar().first().Resim().toLatin1());
        QVERIFY(!QImage::fromData(pic).isNull());
        QVERIFY(c->AcilisReklamAdet() > 0);
        QVERIFY(c->AcilisREklamVer(0));
        QVERIFY(!c->AcilisREklamVer(c->AcilisReklamAdet()));
        QVERIFY(!c->KayanYaziGetir().isEmpty());
    }

    // Every refusal leaves the data as it was: the cart of the account named in the call.
    void refusals_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("what");
        QTest::newRow("no session") << 0 << "nosession";
        QTest::newRow("forged token") << 0 << "forged";
        QTest::newRow("record of another user") << 0 << "user";
        QTest::newRow("other account in the record") << 0 << "account";
        QTest::newRow("other account in the argument") << 0 << "argument";
        QTest::newRow("rep's foreign customer") << 1 << "account";
        QTest::newRow("dealer lists customers") << 0 << "customers";
        QTest::newRow("price change without authority") << 1 << "price";
        QTest::newRow("another account's cart line") << 0 << "line";
    }
    // Builds the caller's session and record as the row says, then makes one call that must throw.
    // The authorised representative reads the target cart before and after, to show nothing
    // changed.
    void refusals()
    {
        QFETCH(int, who);
        QFETCH(QString, what);
        const TSonucBilgisi &me = who == 0 ? bayi : temsilci;
        auto session = as(me);
        // A fresh session with no token, so the call goes out unauthenticated.
        if (what == "nosession")
            session = std::make_shared<SessionToken>();
        if (what == "forged") {
            session = std::make_shared<SessionToken>();
            // Installs a fixed token that no sign-in produced, the same way real tokens are
            // installed.
            session->finished(QString(), {}, {}, true, "Zm9yZ2VkLXRva2VuLXRoYXQtbm9ib2R5LWhhcw");
        }
        Client c(server, session);
        Client owner(server, as(yetkili)); // reads what the refused call must not have changed
        TSonucBilgisi s;
        s.Kopyala(me);
        if (what == "user")
            s.setSirano(bayi4.Sirano());
        if (what == "account")
            s.setCARINO(who == 0 ? bayi4.CARINO() : yetkili.CARINO()); // 101 belongs to another representative
        // The argument and line cases aim at bayi4's account directly; the others aim at whatever
        // account the record names.
        const int target = what == "argument" || what == "line" ? bayi4.CARINO() : s.CARINO();
        // Gives bayi4's cart at least one line, whose SIRANO the dealer then tries to select.
        if (what == "line") {
            Client b4(server, as(bayi4));
            b4->SepetEkle2(bayi4.kopyasi(), bayi4.CARINO(), 5, {}, {}, 1, 20, 1, 0, bayi4.Sirano(), 0, 0, 0, 0);
        }
        const DataSet before = owner->SepetVer2(target);
        QVERIFY_THROWS_EXCEPTION(ServerError, {
            if (what == "customers")
                c->CariAra(s.kopyasi(), QString());
            else if (what == "price")
                c->BakiyeFiyatDegistir(s.kopyasi(), 0, 1, 1, 1, 1, {}, 1, 0);
            else if (what == "line")
                c->SepetSecimGuncelle(int(before.asInt(0, before.fieldIndex(QStringLiteral("SIRANO")))), 1);
            else
                c->SepetEkle2(s.kopyasi(), target, 1, {}, {}, 1, 20, 10, 0, s.Sirano(), 0, 0, 0, 0);
        });
        const DataSet after = owner->SepetVer2(target);
        // Comparing SEC row by row catches a selection change, which would leave the row count
        // unchanged.
        QCOMPARE(after.rowCount(), before.rowCount());
        for (int r = 0; r < after.rowCount(); ++r)
            QCOMPARE(after.asInt(r, after.fieldIndex(QStringLiteral("SEC"))), before.asInt(r, before.fieldIndex(QStringLiteral("SEC"))));
    }

    // Reads of another account's data, by account number or by a document's number.
    void otherAccountsAreNotReadable_data()
    {
        QTest::addColumn<QString>("method");
        for (const char *m : {"SepetVer2", "CariEkstreVer", "OncekiSiparisler", "BakiyelerVer2", "CariDurumVer",
                              "YenilerVer2", "KampanyaliVer2", "StokHareketVer", "FaturaGetir", "FaturaAltGetir",
                              "Tahsilat", "SiparisAytintisiDip", "RaporGetir", "CariAra"})
            QTest::newRow(m) << QString::fromLatin1(m);
    }
    // The authorised representative first finds one of bayi4's invoice numbers and bayi4's newest
    // order. The dealer then tries the read, which must throw.
    void otherAccountsAreNotReadable()
    {
        QFETCH(QString, method);
        Client rep(server, as(yetkili));
        const int other = bayi4.CARINO();
        int document = 0, order = 0;
        const DataSet e = rep->CariEkstreVer(other);
        for (int r = 0; r < e.rowCount() && !document; ++r)
            if (e.asString(r, e.fieldIndex(QStringLiteral("TURADI"))).contains(QStringLiteral("Fatura")))
                document = int(e.asInt(r, e.fieldIndex(QStringLiteral("IDNO"))));
        const DataSet o = rep->OncekiSiparisler(other);
        if (o.rowCount())
            order = int(o.asInt(0, o.fieldIndex(QStringLiteral("IDNO"))));
        Client c(server, as(bayi));
        qint64 size = 0;
        QVERIFY_THROWS_EXCEPTION(ServerError, {
            if (method == "SepetVer2") c->SepetVer2(other);
            else if (method == "CariEkstreVer") c->CariEkstreVer(other);
            else if (method == "OncekiSiparisler") c->OncekiSiparisler(other);
            else if (method == "BakiyelerVer2") c->BakiyelerVer2(other);
            else if (method == "CariDurumVer") c->CariDurumVer(other);
            else if (method == "YenilerVer2") c->YenilerVer2(other);
            else if (method == "KampanyaliVer2") c->KampanyaliVer2(other, 3);
            else if (method == "StokHareketVer") c->StokHareketVer(other, 1);
            else if (method == "FaturaGetir") c->FaturaGetir(other, document);
            else if (method == "FaturaAltGetir") { QVERIFY(document); c->FaturaAltGetir(document); }
            else if (method == "Tahsilat") { QVERIFY(document); c->Tahsilat(document); }
            else if (method == "SiparisAytintisiDip") { QVERIFY(order); c->SiparisAytintisiDip(0, order); }
            else if (method == "RaporGetir") c->RaporGetir(6, 6, yetkili.Sirano(), 0, QStringLiteral("."), 1, 1, size);
            else if (method == "CariAra") c->CariAra(bayi.kopyasi(), QString());
        });
    }

    // Name and password must match exactly. Case, padding, an empty password, or another user's
    // password all fail.
    void signInChecksNameAndPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << "BAYI" << "1234" << true;
        QTest::newRow("wrong password") << "BAYI" << "9999" << false;
        QTest::newRow("empty password") << "BAYI" << "" << false;
        QTest::newRow("another user's name") << "BAYI4" << "1234" << false;
        QTest::newRow("lower case name") << "bayi" << "1234" << false;
        QTest::newRow("padded password") << "BAYI" << "1234 " << false;
    }
    // The computer is already registered, so the record comes back in every case. Only an accepted
    // sign-in fills ADI and CARINO and marks the session signed in.
    void signInChecksNameAndPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        ServerConnection c;
        c.session = std::make_shared<SessionToken>();
        const TSonucBilgisi r = server.signIn(c, QStringLiteral("TEST-BAYI"), name, password);
        QVERIFY(r.Varmi()); // the computer is registered either way
        QCOMPARE(c.session->signedIn(), accepted);
        QCOMPARE(r.ADI(), accepted ? QStringLiteral("BAYI") : QString());
        QCOMPARE(r.CARINO(), accepted ? bayi.CARINO() : 0);
        QVERIFY(r.SIFRE().isEmpty());
        // Without the right password nothing of the account is readable.
        c.open();
        TServerMethods1Client p(c);
        if (accepted)
            QCOMPARE(p.SepetVer2(bayi.CARINO()).fieldCount() > 0, true);
        else
            QVERIFY_THROWS_EXCEPTION(ServerError, p.SepetVer2(bayi.CARINO()));
    }

    // Registers a machine for the inactive user, signs in, and checks that the matched user gets
    // no account and no access.
    void inactiveUserIsRefused()
    {
        if (!server.registerMachine(QStringLiteral("TEST-PASIF"), QStringLiteral("PASIF")))
            QFAIL(qPrintable(server.lastError()));
        ServerConnection c;
        c.session = std::make_shared<SessionToken>();
        const TSonucBilgisi pasif = server.signIn(c, QStringLiteral("TEST-PASIF"), QStringLiteral("PASIF"));
        QVERIFY(pasif.Varmi());
        QVERIFY(!c.session->signedIn());
        QCOMPARE(pasif.AKTIF(), 0);
        QCOMPARE(pasif.ADI(), QStringLiteral("PASIF")); // name and password matched
        QCOMPARE(pasif.CARINO(), 0);                     // but nothing of the account
        c.open();
        QVERIFY_THROWS_EXCEPTION(ServerError, TServerMethods1Client(c).SepetSayisi(pasif.kopyasi()));
    }

    // Each body breaks one rule. The cases are: broken JSON, an array instead of an object, zero
    // or two parameters for a one-integer method, and text or a fraction for an integer. Then
    // 99999999999, beyond the 32-bit range, an unknown method, a record of the wrong type or null,
    // selection 7, and a 6 MiB text.
    void badInput_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("malformed json") << "EnVer" << QByteArray("{\"_parameters\":[1");
        QTest::newRow("not an object") << "EnVer" << QByteArray("[1]");
        QTest::newRow("too few") << "EnVer" << QByteArray("{\"_parameters\":[]}");
        QTest::newRow("too many") << "EnVer" << QByteArray("{\"_parameters\":[1,2]}");
        QTest::newRow("text for int") << "EnVer" << QByteArray("{\"_parameters\":[\"1\"]}");
        QTest::newRow("fraction for int") << "EnVer" << QByteArray("{\"_parameters\":[1.5]}");
        QTest::newRow("int out of range") << "EnVer" << QByteArray("{\"_parameters\":[99999999999]}");
        QTest::newRow("unknown method") << "DropEverything" << QByteArray("{\"_parameters\":[]}");
        QTest::newRow("record of wrong type") << "SepetSayisi"
                                              << QByteArray("{\"_parameters\":[{\"type\":\"x.Y\",\"id\":1,\"fields\":{}}]}");
        QTest::newRow("missing record") << "SepetSayisi" << QByteArray("{\"_parameters\":[null]}");
        QTest::newRow("selection 7") << "SepetSecimGuncelle" << QByteArray("{\"_parameters\":[1,7]}");
        QTest::newRow("huge body") << "EnVer" << (QByteArray("{\"_parameters\":[\"") + QByteArray(6 * 1024 * 1024, 'a') + "\"]}");
    }
    // Because raw() turns every ServerError into 400, any refusal passes here. EnVer then shows
    // the server is still answering.
    void badInput()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, body);
        const auto [status, answer] = raw(method, body);
        QCOMPARE(status, 400);
        QVERIFY2(!answer.isEmpty(), "a clear text");
        Client c(server, as(bayi));
        QCOMPARE(c->EnVer(1) >= 1, true); // still serving
    }

    // Quantities the cart must refuse: below zero, zero, not whole, and far too large.
    void absurdQuantities_data()
    {
        QTest::addColumn<double>("miktar");
        QTest::newRow("negative") << -5.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("fraction") << 1.5;
        QTest::newRow("absurd") << 1e12;
    }
    // The cart is emptied first, so its staying empty shows that no line was written before the
    // refusal.
    void absurdQuantities()
    {
        QFETCH(double, miktar);
        Client c(server, as(bayi));
        c->SepetHepsiniSil(bayi.kopyasi());
        QVERIFY_THROWS_EXCEPTION(ServerError, c->SepetEkle2(bayi.kopyasi(), bayi.CARINO(), 2, {}, {}, miktar, 20, 10, 0,
                                                            bayi.Sirano(), 0, 0, 0, 0));
        QCOMPARE(c->SepetVer2(bayi.CARINO()).rowCount(), 0);
    }

    // Sixteen parallel clients each add stock 3 and a stock of their own. The cart must hold 17
    // lines, with stock 3 at quantity 16, so a lost update or a doubled line would show. Sixteen
    // parallel saves must then yield exactly one order.
    void concurrentClientsLoseNothing()
    {
        {
            Client c(server, as(bayi));
            c->SepetHepsiniSil(bayi.kopyasi());
        }
        const int adds = 16;
        QList<int> calls;
        for (int i = 0; i < adds; ++i)
            calls << i;
        // Every client adds one piece of stock 3 and one of its own stock.
        QtConcurrent::blockingMap(calls, [&](int i) {
            Client c(server, as(bayi));
            c->SepetEkle2(bayi.kopyasi(), bayi.CARINO(), 3, {}, {}, 1, 20, 1, 0, bayi.Sirano(), 0, 0, 0, 0);
            c->SepetEkle2(bayi.kopyasi(), bayi.CARINO(), 10 + i, {}, {}, 1, 20, 1, 0, bayi.Sirano(), 0, 0, 0, 0);
        });
        Client c(server, as(bayi));
        DataSet cart = c->SepetVer2(bayi.CARINO());
        QCOMPARE(cart.rowCount(), adds + 1);
        QVERIFY(cart.locate(QStringLiteral("STOKNO"), 3));
        QCOMPARE(cart.fieldDouble(QStringLiteral("MIKTAR")), double(adds));
        // Selects every line so the concurrent saves have something to order.
        for (cart.first(); !cart.eof(); cart.next())
            c->SepetSecimGuncelle(int(cart.fieldInt(QStringLiteral("SIRANO"))), 1);
        const int before = c->OncekiSiparisler(bayi.CARINO()).rowCount();
        // Counts successful saves across pool threads.
        QAtomicInt saved;
        QtConcurrent::blockingMap(calls, [&](int) {
            Client k(server, as(bayi));
            if (k->SiparisKaydet(bayi.kopyasi(), bayi.CARINO(), 1, 1, {}, bayi.Sirano(), 1))
                saved.ref();
        });
        QCOMPARE(saved.loadRelaxed(), 1);
        QCOMPARE(c->OncekiSiparisler(bayi.CARINO()).rowCount(), before + 1);
        QCOMPARE(c->SepetVer2(bayi.CARINO()).rowCount(), 0);
    }

    // The authorised representative sees more customers than the plain representative, whose own
    // list is a non-empty subset. It can search by part of a name, count by status and list carts.
    // The dealer reads its own machine's card, and the representative may not.
    void representativeTools()
    {
        Client c(server, as(yetkili));
        DataSet all = c->CariAra(yetkili.kopyasi(), QString());
        DataSet own = Client(server, as(temsilci))->CariAra(temsilci.kopyasi(), QString());
        QVERIFY(own.rowCount() > 0 && own.rowCount() < all.rowCount());
        DataSet found = c->CariAra(yetkili.kopyasi(), bayi.CariAdi().left(4));
        QVERIFY(found.locate(QStringLiteral("CARINO"), bayi.CARINO()));
        const TTusSonuclari *t = c->TusSonuclariVer(yetkili.kopyasi());
        QVERIFY(t);
        const int alindi = t->Alindi();
        // A non-empty list for status 2 goes with a non-zero Alindi count; status 9 is refused.
        QCOMPARE(c->CariSepetVer(yetkili.kopyasi(), 2).rowCount() > 0, alindi > 0);
        QVERIFY_THROWS_EXCEPTION(ServerError, c->CariSepetVer(yetkili.kopyasi(), 9));
        QCOMPARE(c->CariDurumVer(bayi.CARINO()).contains(QLatin1Char(',')), true);
        Client d(server, as(bayi));
        const TMobilCariBilgisi *card = d->MobilCariBilgisiGetir(0, QStringLiteral("TEST-BAYI"));
        QVERIFY(card);
        QCOMPARE(card->CARINO(), bayi.CARINO());
        QVERIFY(card->SIFRE().isEmpty());
        QVERIFY(!d->MobilCariBilgisiGetir(0, QStringLiteral("NO-SUCH-MACHINE")));
        // Another user's computer: its card is not the representative's to read.
        QVERIFY_THROWS_EXCEPTION(ServerError, c->MobilCariBilgisiGetir(0, QStringLiteral("TEST-BAYI")));
        // MailGonserCariNormal takes seventeen parameters; signed in, it returns 1.
        QCOMPARE(c->MailGonserCariNormal(QStringLiteral("TEST-BAYI"), QStringLiteral("Konu"), {}, {}, {}, {}, {}, {}, {},
                                         {}, {}, {}, {}, {}, {}, {}, QStringLiteral("mesaj")),
                 1);
    }

    // A stock written straight into the database (as another program would)
    // takes its place in code order and becomes searchable at the next start.
    void stockAddedFromOutsideIsFoundAfterRestart()
    {
        // The row is written while the server is stopped. As the last slot in declaration order,
        // this leaves the extra stock only after every other check has run.
        server.stop();
        {
            QSqlDatabase db = server.openDatabase(QStringLiteral("outside"));
            QVERIFY(db.isOpen());
            QVERIFY(db.transaction());
            QSqlQuery q(db);
            // The new stock number is MAX(stokno) + 1. Its arama text is already in the uppercase,
            // space-separated form that the search matches.
            QVERIFY(q.prepare(QStringLiteral(
                "INSERT INTO stoklar (stokno, barkod, adi, kdv, fiyat, kampfiyat, ekindirim, kampanya, yeni, durum, koli, "
                "eldeki, alinansiparis, verilensiparis, arama) SELECT MAX(stokno) + 1, '00-0001', 'ZZYENI FILTRESI', 20, "
                "10, 0, 0, 0, 0, 1, 1, 0, 0, 0, '00 0001 000001 ZZYENI FILTRESI' FROM stoklar")));
            QVERIFY(q.exec());
            QVERIFY(db.commit());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("outside"));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        Client c(server, as(bayi));
        // Lower-case input finds the new stock, so its entry in the search index was built when
        // the server started.
        const DataSet found = c->StokAraGetirVosk(QStringLiteral("zzyeni"), bayi.kopyasi());
        QCOMPARE(found.rowCount(), 1);
        QCOMPARE(found.asString(0, found.fieldIndex(QStringLiteral("BARKOD"))), QStringLiteral("00-0001"));
        // The FILTRESI list now includes the new stock, and it must match the scan of the database
        // in code order.
        QCOMPARE(stocksOf(c->StokAraGetirVosk(QStringLiteral("FILTRESI"), bayi.kopyasi())),
                 scanInCodeOrder({QStringLiteral("FILTRESI")}));
    }
};

// QTEST_MAIN picks the application class from the Qt modules the test is linked with.
QTEST_MAIN(TestServerMethods)
#include "tst_server.moc"
