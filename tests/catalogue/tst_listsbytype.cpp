// The new and campaign lists against the real server: each priced for the
// account's real type, so a list never offers a price the cart will not
// give; and one quantity limit for a line.
#include "connection.h"
#include "errors.h"
#include "proxy.h"
#include "satirhesap.h"
#include "testserver.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace kestro;

class TestListsByType : public QObject
{
    Q_OBJECT

    test::TestServer server;
    // A single connection serves every call. actFor swaps its session, so each proxy call goes out
    // under the account chosen last.
    ServerConnection conn;
    // Created in initTestCase once conn is open, and bound to conn for every later call.
    std::unique_ptr<TServerMethods1Client> proxy;
    // Sign-in results of the two test users. bayi4 is checked in initTestCase to be of type 4.
    TSonucBilgisi bayi, bayi4;
    // Filled once by the fixture in initTestCase and read by newListPricesAreTheCartsPrices.
    QList<qint64> newOnCampaign; // new stocks put on campaign by the fixture

    // Filled by signIn under each returned account number.
    QHash<int, std::shared_ptr<SessionToken>> sessions; // by account: each user signs in on its own session

    // Registers the machine for the user, and aborts the whole run with the server's error if that
    // fails. It then signs in on a fresh SessionToken, stores that token under the returned
    // account number, and leaves conn on it.
    TSonucBilgisi signIn(const QString &machine, const QString &user)
    {
        if (!server.registerMachine(machine, user))
            qFatal("%s", qPrintable(server.lastError()));
        // A new token per user keeps the first user's session alive in sessions after the second
        // user signs in.
        conn.session = std::make_shared<SessionToken>();
        conn.session->beginSignIn(user, QStringLiteral("1234"));
        TSonucBilgisi s;
        s.Kopyala(*proxy->BuyukGetir(machine));
        sessions.insert(s.CARINO(), conn.session);
        return s;
    }
    // The calls that follow act as the user of `carino`.
    void actFor(int carino) { conn.session = sessions.value(carino); }

    // A linear scan of STOK_STOKNO that returns the first matching row, or -1 when the stock is
    // not listed.
    static int rowOf(const DataSet &t, qint64 stokno)
    {
        const int col = t.fieldIndex(QStringLiteral("STOK_STOKNO"));
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.asInt(r, col) == stokno)
                return r;
        return -1;
    }

    static double num(const DataSet &t, int row, const char *field)
    {
        // The field's index is looked up again on every call.
        return t.asDouble(row, t.fieldIndex(QLatin1String(field)));
    }

private slots:
    void initTestCase()
    {
        // start must succeed before configure points conn at the server.
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        server.configure(conn);
        conn.open();
        proxy = std::make_unique<TServerMethods1Client>(conn);
        bayi = signIn(QStringLiteral("LIST-BAYI"), QStringLiteral("BAYI"));
        bayi4 = signIn(QStringLiteral("LIST-BAYI4"), QStringLiteral("BAYI4"));
        // The second account must be of type 4, since the no-campaign rows below depend on it.
        QCOMPARE(bayi4.MusteriTipi(), 4);
        // Few demonstration stocks are both new and on campaign: make two so.
        {
            // Opens the server's SQLite file directly under its own connection name, so the
            // fixture changes sit beneath the server.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(server.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Takes the two new stocks with the lowest numbers; exactly two must exist.
            QVERIFY(q.exec(QStringLiteral("SELECT stokno FROM stoklar WHERE yeni = 1 ORDER BY stokno LIMIT 2")));
            while (q.next())
                newOnCampaign << q.value(0).toLongLong();
            QCOMPARE(newOnCampaign.size(), 2);
            // Each is put on campaign at its price times 0.8, rounded, plus 0.9. A price of 100
            // gives 80.9.
            for (qint64 s : newOnCampaign)
                QVERIFY(q.exec(QStringLiteral("UPDATE stoklar SET kampanya = 1, kampfiyat = round(fiyat * 0.8) + 0.9 "
                                              "WHERE stokno = %1").arg(s)));
            db.close();
        }
        // removeDatabase runs after the block so that db and q are already destroyed; Qt warns
        // when a connection is removed while still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    void newListPricesAreTheCartsPrices_data()
    {
        QTest::addColumn<bool>("noCampaigns");
        QTest::newRow("dealer") << false;
        QTest::newRow("dealer without campaigns") << true;
    }
    void newListPricesAreTheCartsPrices()
    {
        QFETCH(bool, noCampaigns);
        // The type-4 account serves the no-campaign row.
        const TSonucBilgisi &who = noCampaigns ? bayi4 : bayi;
        actFor(who.CARINO());
        const DataSet yeni = proxy->YenilerVer2(who.CARINO());
        QVERIFY(yeni.rowCount() > 0);
        // For the type-4 account, every row of the list must have zero in K and in KAMPFIYAT.
        for (int r = 0; r < yeni.rowCount(); ++r) {
            if (noCampaigns) {
                QCOMPARE(num(yeni, r, "K"), 0.0);
                QCOMPARE(num(yeni, r, "KAMPFIYAT"), 0.0);
            }
        }
        // The cart is emptied first so that the line looked up below is the one just added.
        proxy->SepetHepsiniSil(who.kopyasi());
        for (qint64 stokno : newOnCampaign) {
            const int r = rowOf(yeni, stokno);
            QVERIFY(r >= 0);
            // The fixture's two stocks have a non-zero K only for the dealer.
            QCOMPARE(num(yeni, r, "K") > 0, !noCampaigns);
            // The search, which knows the caller, offers the same.
            const QString barkod = yeni.asString(r, yeni.fieldIndex(QStringLiteral("BARKOD")));
            // A search by the list row's barcode must give the same six figures for that stock.
            const DataSet found = proxy->StokAraGetirVosk(barkod, who.kopyasi());
            const int f = rowOf(found, stokno);
            QVERIFY(f >= 0);
            for (const char *field : {"FIYAT", "NETFIYAT", "KDVDAHIL", "K", "IND1", "IND2"})
                QCOMPARE(num(yeni, r, field), num(found, f, field));
            // And the cart charges it.
            QCOMPARE(proxy->SepetEkle2(who.kopyasi(), who.CARINO(), int(stokno), barkod, QString(), 1,
                                       num(yeni, r, "KDV"), num(yeni, r, "FIYAT"), 0, who.Sirano(),
                                       int(num(yeni, r, "K")), 0, 0, 0),
                     1);
            // Quantity 1 is added, so the line's BIRIMFIYAT must equal the list's FIYAT and its
            // NETTUTAR the list's NETFIYAT.
            const DataSet cart = proxy->SepetVer2(who.CARINO());
            const int c = [&] {
                for (int i = 0; i < cart.rowCount(); ++i)
                    if (cart.asInt(i, cart.fieldIndex(QStringLiteral("STOKNO"))) == stokno)
                        return i;
                return -1;
            }();
            QVERIFY(c >= 0);
            QCOMPARE(num(cart, c, "BIRIMFIYAT"), num(yeni, r, "FIYAT"));
            QCOMPARE(num(cart, c, "NETTUTAR"), num(yeni, r, "NETFIYAT"));
        }
        // Emptying the cart again leaves no line behind for later tests.
        proxy->SepetHepsiniSil(who.kopyasi());
    }

    // The type a caller claims may take campaigns away, never add them or show
    // the distributor's own figures.
    void campaignListByType_data()
    {
        QTest::addColumn<int>("carino");
        QTest::addColumn<int>("claimed");
        QTest::addColumn<bool>("rows");
        QTest::newRow("dealer") << 100 << 3 << true;
        // Claiming type 4 does not empty a dealer's list, and claiming type 3 does not fill one
        // for the account without campaigns. Claiming type 1 still gives rows.
        QTest::newRow("dealer claiming no campaigns: answered for its signed-in type") << 100 << 4 << true;
        QTest::newRow("account without campaigns") << 101 << 4 << false;
        QTest::newRow("account without campaigns claiming a dealer") << 101 << 3 << false;
        QTest::newRow("claiming staff") << 100 << 1 << true;
    }
    void campaignListByType()
    {
        QFETCH(int, carino);
        QFETCH(int, claimed);
        QFETCH(bool, rows);
        // Needs a session signed in for that account number in initTestCase. A missing key gives
        // an empty session pointer.
        actFor(carino);
        const DataSet t = proxy->KampanyaliVer2(carino, claimed);
        QCOMPARE(t.rowCount() > 0, rows);
        // Whatever type is claimed, every row shows zero for KALAN and ALINANSIPARIS.
        for (int r = 0; r < t.rowCount(); ++r) {
            QCOMPARE(num(t, r, "KALAN"), 0.0);
            QCOMPARE(num(t, r, "ALINANSIPARIS"), 0.0);
        }
    }

    // One limit: what the product entry allows is what the server keeps,
    // repeated adds included.
    void oneQuantityLimit()
    {
        actFor(bayi.CARINO());
        // The cart starts empty so that the quantities add up from zero.
        proxy->SepetHepsiniSil(bayi.kopyasi());
        // Adds stock 1 with price 10, VAT 20 and no discounts for the dealer, and returns the
        // server's result, which is 1 when the line is accepted.
        auto add = [&](double miktar) {
            return proxy->SepetEkle2(bayi.kopyasi(), bayi.CARINO(), 1, QString(), QString(), miktar, 20, 10, 0,
                                     bayi.Sirano(), 0, 0, 0, 0);
        };
        // One below the limit is accepted.
        QCOMPARE(add(EnFazlaSatirMiktari - 1), 1);
        try {
            // Adding 2 more would pass the limit by one, so the server must refuse with an error
            // text that names the limit.
            add(2);
            QFAIL("a line over the limit was accepted");
        } catch (const ServerError &e) {
            QVERIFY2(e.text().contains(QString::number(EnFazlaSatirMiktari)), qPrintable(e.text()));
        }
        // Adding 1 more reaches the limit exactly and is still accepted.
        QCOMPARE(add(1), 1);
        const DataSet cart = proxy->SepetVer2(bayi.CARINO());
        // Repeated adds of one stock build one line, and that line holds exactly the limit.
        QCOMPARE(cart.rowCount(), 1);
        QCOMPARE(num(cart, 0, "MIKTAR"), double(EnFazlaSatirMiktari));
        const int sirano = int(cart.asInt(0, cart.fieldIndex(QStringLiteral("SIRANO"))));
        // Updating that line to one over the limit throws.
        QVERIFY_THROWS_EXCEPTION(ServerError,
                                 proxy->SepetGuncelle2(bayi.kopyasi(), bayi.CARINO(), 0, QString(), QString(),
                                                       EnFazlaSatirMiktari + 1, 20, 10, 0, bayi.Sirano(), sirano, 0,
                                                       0, 0));
        // After the refused update, the stored quantity is still the limit.
        QCOMPARE(num(proxy->SepetVer2(bayi.CARINO()), 0, "MIKTAR"), double(EnFazlaSatirMiktari));
        proxy->SepetHepsiniSil(bayi.kopyasi());
    }
};

QTEST_MAIN(TestListsByType)
#include "tst_listsbytype.moc"
