// Quick order and reorder: reading pasted lines and files, matching by the real
// server (codes in any punctuation, not found, ambiguous, out of sale, parcel
// rounding, the line limit), the add in one call that a repeated action key
// does not double, and a reorder at today's prices naming a stock out of sale.
#include "datagrid.h"
#include "errors.h"
#include "excelexport.h"
#include "hizlisiparis.h"
#include "hizlisiparismetni.h"
#include "hizlisiparissonuc.h"
#include "oncekisiparisler.h"
#include "oturum.h"
#include "scriptedseam.h"
#include "sepet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace kestro;

namespace {

// Stocks the tests change so the cases are known: a code spelled with
// punctuation, a twin barcode, a parcel of six.
struct Katalog
{
    // Stock numbers chosen in initTestCase: kolili gets a parcel of 6 and a part number, ikiz1 and
    // ikiz2 share one barcode, and oemli supplies an OEM number.
    int kolili = 0, ikiz1 = 0, ikiz2 = 0, oemli = 0;
    QString oem;      // the OEM number of `oemli`, digits only
    QString uretici;  // the part number of `kolili`, as stored ("A123/45")
};

} // namespace

// One server, one dealer session and one named database connection serve every slot. init empties
// the cart before each test, and cagir opens and closes the server connection around each call.
class TstHizliSiparis : public QObject
{
    Q_OBJECT

    test::TestServer server;
    ServerConnection bagc;
    TSonucBilgisi sbilgi;
    Katalog k;

    // Reuses the named connection once it exists, so the many sql() calls share one and do not
    // open a new one each time.
    QSqlDatabase db()
    {
        const QString name = QStringLiteral("hizli-db");
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        return server.openDatabase(name);
    }
    // Binds values by position in list order. Any failed statement aborts the whole run, printing
    // the query text. It returns the first column of the first row, or an invalid QVariant when
    // there is no row, so a missing row reads as 0 through toInt().
    QVariant sql(const QString &q, const QVariantList &binds = {})
    {
        QSqlQuery s(db());
        s.prepare(q);
        for (const QVariant &b : binds)
            s.addBindValue(b);
        if (!s.exec())
            qFatal("%s", qPrintable(q));
        return s.next() ? s.value(0) : QVariant();
    }

    // The return type follows f. Kapat's destructor closes bagc when the scope ends, also when f
    // throws, as in the QVERIFY_THROWS_EXCEPTION cases, so the next call can open it again.
    template <typename F>
    auto cagir(F f)
    {
        bagc.open();
        TServerMethods1Client proxy(bagc);
        struct Kapat { ServerConnection &c; ~Kapat() { c.close(); } } kapat{bagc};
        return f(proxy);
    }
    DataSet eslestir(const QString &satirlar)
    {
        return cagir([&](TServerMethods1Client &p) { return p.HizliSiparisEslestir(sbilgi.kopyasi(), satirlar); });
    }
    DataSet sepetiAl()
    {
        return cagir([&](TServerMethods1Client &p) { return p.SepetVer2(sbilgi.CARINO()); });
    }
    void sepetiBosalt()
    {
        cagir([&](TServerMethods1Client &p) { return p.SepetHepsiniSil(sbilgi.kopyasi()); });
    }
    // Quantity of the first cart line for stokno. An absent stock and a zero quantity both give 0.
    static double sepetMiktari(const DataSet &s, int stokno)
    {
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.asInt(r, s.fieldIndex("STOKNO")) == stokno)
                return s.asDouble(r, s.fieldIndex("MIKTAR"));
        return 0;
    }

private slots:
    void initTestCase()
    {
        if (const QString reason = server.skipReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        istemciyiSunucuyaYonlendir(server);
        QVERIFY(oturumAc(server, bagc, sbilgi, QStringLiteral("HIZLI-PC"), QStringLiteral("BAYI")));
        // The stock numbers are taken as present in the server's data; the UPDATEs below do not
        // check how many rows they changed.
        k.kolili = 11;
        k.ikiz1 = 21;
        k.ikiz2 = 22;
        k.oemli = 31;
        // Fails if stock oemli has no OEM number, which eslestirme needs.
        k.oem = sql("SELECT oem1 FROM stoklar WHERE stokno = ?", {k.oemli}).toString();
        QVERIFY(!k.oem.isEmpty());
        sql("UPDATE stoklar SET koli = 6, ureticikodu = 'A123/45' WHERE stokno = ?", {k.kolili});
        k.uretici = QStringLiteral("A123/45");
        // A parcel of 1 keeps the quantities of these stocks unrounded, so the tests can compare
        // them exactly.
        sql("UPDATE stoklar SET koli = 1 WHERE stokno IN (1, ?, ?)", {k.ikiz1, k.oemli});
        sql("UPDATE stoklar SET barkod = 'TWIN-01' WHERE stokno IN (?, ?)", {k.ikiz1, k.ikiz2});
    }

    // Runs before each test, and before each data row of okuma, so every add and reorder starts
    // from an empty cart.
    void init() { sepetiBosalt(); }

    // Each row gives the pasted text, the line numbers of the entries read (counted from 1 over
    // all lines), and the expected codes, quantities and error prefixes. Blank lines give no entry
    // but still count toward the numbering.
    void okuma_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QList<int>>("satirlar");
        QTest::addColumn<QStringList>("kodlar");
        QTest::addColumn<QList<qint64>>("miktarlar");
        QTest::addColumn<QStringList>("hatalar"); // the start of each line's error, empty when read

        using L = QList<int>;
        using M = QList<qint64>;
        // Tab, semicolon and a run of spaces all split a code from its quantity. Punctuation
        // inside the code stays as written.
        QTest::newRow("tab, semicolon, blanks") << "16-07\t12\n16.07;3\n16 07   4" << L{1, 2, 3}
                                                << QStringList{"16-07", "16.07", "16 07"} << M{12, 3, 4}
                                                << QStringList{"", "", ""};
        // A dot groups thousands and a comma marks decimals: "1.000" gives 1000, and "12,000" and
        // "3,0" give 12 and 3. "2,5" has a fraction and "1.5" is not a valid grouping, so both are
        // errors with quantity 0.
        QTest::newRow("turkish quantities") << "A;1.000\nB;3,0\nC;2,5\nD;1.5\nE;12,000" << L{1, 2, 3, 4, 5}
                                            << QStringList{"A", "B", "C", "D", "E"} << M{1000, 3, 0, 0, 12}
                                            << QStringList{"", "", "Miktar tam sayı olmalı: 2,5",
                                                           "Miktar okunamadı: 1.5 (ondalık ayırıcı virgüldür)",
                                                           ""};
        // 0 and -2 are refused. "10.001" is 10001, one over the limit of 10000. A 20-digit number
        // is reported as over the limit, not as unreadable. "10.000" is accepted at the limit.
        QTest::newRow("limits") << "A;0\nB;-2\nC;10.001\nD;99999999999999999999\nE;10.000" << L{1, 2, 3, 4, 5}
                                << QStringList{"A", "B", "C", "D", "E"} << M{0, 0, 0, 0, 10000}
                                << QStringList{"Miktar sıfırdan büyük olmalı", "Miktar sıfırdan büyük olmalı",
                                               "Miktar en fazla 10.000 olabilir", "Miktar en fazla 10.000 olabilir",
                                               ""};
        QTest::newRow("blank and garbage") << "\n   \nKOD\n;5\nX;abc\nY\t7\tnot\n\r\n" << L{3, 4, 5, 6}
                                           << QStringList{"KOD", "", "X", "Y"} << M{0, 0, 0, 7}
                                           << QStringList{"Miktar yazılmamış", "Kod yazılmamış",
                                                          "Miktar okunamadı: abc", ""};
        // The caption line gives no entry but keeps its number, so the data line is 2.
        QTest::newRow("header line skipped") << "Kod;Miktar\nabc-1;2" << L{2} << QStringList{"abc-1"} << M{2}
                                             << QStringList{""};
    }
    void okuma()
    {
        QFETCH(QString, metin);
        QFETCH(QList<int>, satirlar);
        QFETCH(QStringList, kodlar);
        QFETCH(QList<qint64>, miktarlar);
        QFETCH(QStringList, hatalar);
        const QList<HizliSiparisSatiri> r = HizliSiparisMetniOku(metin);
        QCOMPARE(r.size(), satirlar.size());
        for (int i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].satir, satirlar[i]);
            QCOMPARE(r[i].kod, kodlar[i]);
            QCOMPARE(r[i].miktar, miktarlar[i]);
            // An empty expectation requires no error at all. Otherwise only the start is compared,
            // and the actual message is printed on failure.
            if (hatalar[i].isEmpty())
                QVERIFY2(r[i].hata.isEmpty(), qPrintable(r[i].hata));
            else
                QVERIFY2(r[i].hata.startsWith(hatalar[i]), qPrintable(r[i].hata));
        }
    }

    // A spreadsheet's CSV (semicolons, quotes, Windows Turkish letters) and an
    // .xlsx written by the grid's own export read as the same lines.
    void dosyalar()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("liste.csv"));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines end in CRLF. Quoted fields may hold a semicolon and doubled quotes without
        // splitting, and "1.200" is read as 1200.
        f.write("Kod;Miktar\r\n\"16-07\";\"1.200\"\r\n\"A;B \"\"X\"\"\";3\r\n\xDE\xDD\xD0-1;2\r\n");
        f.close();
        QString hata;
        // The result converts to false on failure, with the reason left in hata; otherwise it
        // holds the text that HizliSiparisMetniOku reads.
        const auto metin = HizliSiparisDosyasiOku(csv, &hata);
        QVERIFY2(metin, qPrintable(hata));
        const QList<HizliSiparisSatiri> r = HizliSiparisMetniOku(*metin);
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].kod, QStringLiteral("16-07"));
        QCOMPARE(r[0].miktar, 1200);
        QCOMPARE(r[1].kod, QStringLiteral("A;B \"X\""));
        QCOMPARE(r[1].miktar, 3);
        QCOMPARE(r[2].kod, QStringLiteral("ŞİĞ-1"));

        // The workbook is written by ExcelYaz from a DataGrid, so the reader is tested against the
        // program's own export. The caption row it writes is skipped like the CSV header.
        DataSet d;
        d.addField(QStringLiteral("KOD"), FieldType::WideString);
        d.addField(QStringLiteral("MIKTAR"), FieldType::Float);
        d.setOpen(true);
        const QList<std::pair<QString, double>> satirlar = {{"16-07", 12}, {"8690000123456", 2}, {"X", 2.5}};
        for (const auto &[kod, miktar] : satirlar) {
            const int row = d.appendRow();
            d.setValue(row, 0, kod);
            d.setValue(row, 1, miktar);
        }
        DataGrid grid;
        grid.setColumns({GridColumn::make("KOD", "Kod", 1, true),
                         GridColumn::make("MIKTAR", "Miktar", 1, true, CellKind::Quantity)});
        grid.setDataSet(&d);
        const QString xlsx = dir.filePath(QStringLiteral("liste.xlsx"));
        QVERIFY(ExcelYaz(grid, xlsx));
        const auto x = HizliSiparisDosyasiOku(xlsx, &hata);
        QVERIFY2(x, qPrintable(hata));
        const QList<HizliSiparisSatiri> xr = HizliSiparisMetniOku(*x);
        QCOMPARE(xr.size(), 3);
        QCOMPARE(xr[0].satir, 2); // the sheet's row, after its caption row
        QCOMPARE(xr[0].kod, QStringLiteral("16-07"));
        QCOMPARE(xr[0].miktar, 12);
        QCOMPARE(xr[1].kod, QStringLiteral("8690000123456"));
        // The 2.5 stored as a float comes back as "2,5", so the reader gives the same error as for
        // pasted text.
        QCOMPARE(xr[2].hata, QStringLiteral("Miktar tam sayı olmalı: 2,5"));

        // Not a spreadsheet at all: refused with a reason, nothing read.
        QFile bozuk(dir.filePath(QStringLiteral("bozuk.xlsx")));
        QVERIFY(bozuk.open(QIODevice::WriteOnly));
        // A file with the workbook's extension whose bytes are not a readable workbook.
        bozuk.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\xff'));
        bozuk.close();
        QVERIFY(!HizliSiparisDosyasiOku(bozuk.fileName(), &hata));
        QVERIFY(!hata.isEmpty());
    }

    void eslestirme()
    {
        // The price the stock list shows this account is the price matched.
        const DataSet liste = cagir([&](TServerMethods1Client &p) {
            return p.StokAraGetirVosk(QStringLiteral("16-07"), sbilgi.kopyasi());
        });
        QVERIFY(liste.rowCount() >= 1);
        QCOMPARE(liste.asInt(0, liste.fieldIndex("STOK_STOKNO")), 1);
        const double listeFiyati = liste.asDouble(0, liste.fieldIndex("FIYAT"));

        // Example: an OEM number "123456789" becomes "123.456-789". The match must ignore the
        // added dot and dash.
        const QString oemNoktali = k.oem.left(3) + QLatin1Char('.') + k.oem.mid(3, 3) + QLatin1Char('-') + k.oem.mid(6);
        const QString metin = QStringList{
            QStringLiteral("1\t16.07\t2"),                        // barcode, other punctuation
            QStringLiteral("2\t1607\t1"),                         // without it
            QStringLiteral("3\t") + oemNoktali + QStringLiteral("\t3"), // OEM number with punctuation
            QStringLiteral("4\ta123-45\t5"),                      // part number, lower case: 5 -> 6 (parcel)
            QStringLiteral("5\tYOK-999-ZZ\t1"),                   // not found
            QStringLiteral("6\ttwin 01\t1"),                      // two stocks share the barcode
            QStringLiteral("7\tES 4410\t1"),                      // out of sale
            QStringLiteral("8\tA12345\t9999"),                    // rounds to 10.002: over the line limit
        }.join(QLatin1Char('\n'));
        const DataSet t = eslestir(metin);
        // One result row per input line, in input order.
        QCOMPARE(t.rowCount(), 8);
        auto sonuc = [&](int r) { return HizliSonucu(t, r); };
        auto stok = [&](int r) { return t.asInt(r, t.fieldIndex("STOK_STOKNO")); };
        auto miktar = [&](int r) { return t.asDouble(r, t.fieldIndex("MIKTAR")); };
        QCOMPARE(sonuc(0), HizliSonuc::Eslesti);
        QCOMPARE(stok(0), 1);
        QCOMPARE(t.asDouble(0, t.fieldIndex("FIYAT")), listeFiyati);
        QCOMPARE(sonuc(1), HizliSonuc::Eslesti);
        QCOMPARE(stok(1), 1);
        QCOMPARE(sonuc(2), HizliSonuc::Eslesti);
        QCOMPARE(stok(2), k.oemli);
        QCOMPARE(sonuc(3), HizliSonuc::Eslesti);
        QCOMPARE(stok(3), k.kolili);
        // Worked rounding: 5 ordered with a parcel of 6 becomes 6. The status text names both
        // quantities.
        QCOMPARE(miktar(3), 6.0);
        QVERIFY(KoliyeYuvarlandi(t, 3));
        QCOMPARE(HizliSonucYazisi(t, 3), QStringLiteral("Koli adedine yuvarlandı: 5 → 6"));
        QCOMPARE(sonuc(4), HizliSonuc::Bulunamadi);
        QCOMPARE(sonuc(5), HizliSonuc::BirdenCok);
        // ADAY counts the candidates; two stocks carry TWIN-01.
        QCOMPARE(t.asInt(5, t.fieldIndex("ADAY")), 2);
        QCOMPARE(sonuc(6), HizliSonuc::Satilmiyor);
        // "ES 4410" matched the stored "ES-4410", and the row reports that barcode as stored.
        QCOMPARE(t.asString(6, t.fieldIndex("BARKOD")), QStringLiteral("ES-4410"));
        // Worked: A12345 matches kolili's part number A123/45. 9999 divided by 6 is 1666.5, which
        // rounds up to 1667 parcels, that is 10002, over 10000.
        QCOMPARE(sonuc(7), HizliSonuc::SinirAsiliyor);
        // Matching writes nothing.
        QCOMPARE(sepetiAl().rowCount(), 0);
    }

    // The add is one call; the same action key again answers the same and adds nothing more.
    void eklemeTekrarlananAnahtar()
    {
        // Two lines: kolili by its stock number with 6, already one parcel, and stock 1 with 2.
        const QString satirlar = QStringLiteral("1\t%1\t6\n2\t1\t2").arg(k.kolili);
        const QString anahtar = IslemAnahtariYap();
        auto ekle = [&](const QString &s, const QString &a) {
            return cagir([&](TServerMethods1Client &p) {
                return p.HizliSiparisEkle(sbilgi.kopyasi(), sbilgi.Sirano(), s, a);
            });
        };
        const DataSet ilk = ekle(satirlar, anahtar);
        QCOMPARE(EklenenSatirSayisi(ilk), 2);
        DataSet sepet = sepetiAl();
        QCOMPARE(sepetMiktari(sepet, k.kolili), 6.0);
        QCOMPARE(sepetMiktari(sepet, 1), 2.0);
        // The same lines under the same key report the same two lines added, but the cart still
        // has 2 lines and kolili stays at 6, not 12.
        const DataSet ikinci = ekle(satirlar, anahtar);
        QCOMPARE(EklenenSatirSayisi(ikinci), 2);
        sepet = sepetiAl();
        QCOMPARE(sepet.rowCount(), 2);
        QCOMPARE(sepetMiktari(sepet, k.kolili), 6.0);
        // The key of one action cannot carry another.
        QVERIFY_THROWS_EXCEPTION(ServerError, ekle(QStringLiteral("1\t1\t4"), anahtar));
        // A new action adds to the lines, up to the line limit, which the cart's quantity counts towards.
        const DataSet ucuncu = ekle(QStringLiteral("1\t1\t3\n2\t%1\t9995").arg(k.kolili), IslemAnahtariYap());
        QCOMPARE(EklenenSatirSayisi(ucuncu), 1);
        QCOMPARE(HizliSonucu(ucuncu, 1), HizliSonuc::SinirAsiliyor);
        sepet = sepetiAl();
        QCOMPARE(sepetMiktari(sepet, 1), 5.0);
        QCOMPARE(sepetMiktari(sepet, k.kolili), 6.0);
        // A stock out of sale cannot be added by its number either.
        const int eski = sql("SELECT stokno FROM stoklar WHERE barkod = 'ES-4410'").toInt();
        QCOMPARE(HizliSonucu(ekle(QStringLiteral("1\t%1\t1").arg(eski), IslemAnahtariYap()), 0), HizliSonuc::Satilmiyor);
        // Nor through the product entry's call, and no list offers it.
        QVERIFY_THROWS_EXCEPTION(ServerError, cagir([&](TServerMethods1Client &p) {
            return p.SepetEkle2(sbilgi.kopyasi(), sbilgi.CARINO(), eski, QStringLiteral("ES-4410"), QString(), 1, 20,
                                185.9, 0, sbilgi.Sirano(), 0, 0, 0, 0);
        }));
        // The stock search returns no row for it.
        QCOMPARE(cagir([&](TServerMethods1Client &p) {
                     return p.StokAraGetirVosk(QStringLiteral("ES-4410"), sbilgi.kopyasi());
                 }).rowCount(),
                 0);
        QCOMPARE(sepetMiktari(sepetiAl(), eski), 0.0);
    }

    // The dialog: paste, match, the lines shown before anything is added, one add, the cart reloaded.
    void diyalog()
    {
        ScriptedSeam seam;
        QWidget window;
        // Sepet holds the cart for this connection and record, and the form adds through it.
        Sepet sepet(bagc, sbilgi);
        THizliSiparis d(&window, sepet);
        d.metin->setPlainText(QStringLiteral("16-07;2\n%1 5\nYOK-999\t1\nbozuk satır\nX;2,5").arg(k.uretici));
        // Adding stays disabled until a match has run.
        QVERIFY(!d.sepeteEkle->isEnabled());
        QVERIFY(d.Eslestir());
        QCOMPARE(d.satirlar.rowCount(), 5);
        const int durum = d.satirlar.fieldIndex("DURUM");
        QCOMPARE(d.satirlar.asString(0, durum), QStringLiteral("Eşleşti"));
        QCOMPARE(d.satirlar.asString(1, durum), QStringLiteral("Koli adedine yuvarlandı: 5 → 6"));
        QCOMPARE(d.satirlar.asString(2, durum), QStringLiteral("Bulunamadı"));
        // "bozuk satır" splits at the space, so "satır" is taken as the quantity and cannot be
        // read.
        QCOMPARE(d.satirlar.asString(3, durum), QStringLiteral("Okunamadı: Miktar okunamadı: satır"));
        QCOMPARE(d.satirlar.asString(4, durum), QStringLiteral("Okunamadı: Miktar tam sayı olmalı: 2,5"));
        // 1 matched, 1 rounded, and 3 not added: one not found and two unreadable.
        QVERIFY(d.ozet->text().startsWith(QStringLiteral("1 satır eşleşti, 1 satır koli adedine yuvarlandı, 3 satır")));
        QCOMPARE(sepetiAl().rowCount(), 0); // nothing added before "Sepete Ekle"
        QVERIFY(d.sepeteEkle->isEnabled());

        // A changed text must be matched again before it can be added.
        d.metin->appendPlainText(QStringLiteral("1607 1"));
        QVERIFY(!d.sepeteEkle->isEnabled());
        QVERIFY(d.Eslestir());
        QVERIFY(d.SepeteEkle());
        QCOMPARE(seam.shown.size(), 1);
        // The three added are 16-07, kolili and 1607. The three left out are the not-found line
        // and the two unreadable lines.
        QCOMPARE(seam.shown[0].text,
                 QStringLiteral("3 satır sepete eklendi.\n\nEşleşmeyen ya da okunamayan 3 satır eklenmedi."));
        // 16-07 with 2 and 1607 with 1 are both stock 1, so they merge into one line of 3.
        QCOMPARE(sepet.sepet.rowCount(), 2); // reloaded: 16-07 twice is one line
        QCOMPARE(sepetMiktari(sepet.sepet, 1), 3.0);
        QCOMPARE(sepetMiktari(sepet.sepet, k.kolili), 6.0);
    }

    // 500 pasted lines: one call to match, one to add.
    void besYuzSatir()
    {
        QStringList metin;
        QSqlQuery q(db());
        // 250 on-sale barcodes, skipping the shared one so each matches a single stock. Each is
        // written twice, once with a tab and once with a semicolon.
        QVERIFY(q.exec(QStringLiteral("SELECT barkod FROM stoklar WHERE satista = 1 AND barkod <> 'TWIN-01' "
                                      "ORDER BY stokno LIMIT 250")));
        while (q.next())
            metin << q.value(0).toString() + QStringLiteral("\t1") << q.value(0).toString() + QStringLiteral(";2");
        QCOMPARE(metin.size(), 500);
        ScriptedSeam seam;
        QWidget window;
        Sepet sepet(bagc, sbilgi);
        THizliSiparis d(&window, sepet);
        d.metin->setPlainText(metin.join(QLatin1Char('\n')));
        QElapsedTimer t;
        t.start();
        QVERIFY(d.Eslestir());
        const qint64 eslestirme = t.restart();
        QCOMPARE(d.satirlar.rowCount(), 500);
        int eslesen = 0;
        for (int r = 0; r < 500; ++r)
            eslesen += HizliSonucu(d.satirlar, r) == HizliSonuc::Eslesti;
        // At least 400 of the 500 lines must match.
        QVERIFY2(eslesen >= 400, qPrintable(QString::number(eslesen))); // random codes may repeat
        QVERIFY(d.SepeteEkle());
        // The timing is only logged, never asserted.
        qInfo("500 lines: match %lld ms, add and cart reload %lld ms", eslestirme, t.elapsed());
        // The two lines per barcode merge into one cart line, so up to 250 lines; 200 leaves room.
        QVERIFY(sepet.sepet.rowCount() >= 200);
    }

    void tekrarSiparis()
    {
        // The showcase order of this account that holds the stock out of sale.
        const int idno = sql("SELECT l.idno FROM siparis_satirlari l JOIN stoklar s ON s.stokno = l.stokno "
                             "WHERE l.carino = ? AND s.satista = 0 ORDER BY l.idno LIMIT 1",
                             {sbilgi.CARINO()}).toInt();
        QVERIFY(idno > 0);
        QSqlQuery q(db());
        // From that order, the first line still on sale, with the price and quantity it was
        // ordered at.
        q.prepare(QStringLiteral("SELECT l.stokno, l.birimfiyat, l.miktar FROM siparis_satirlari l JOIN stoklar s "
                                 "ON s.stokno = l.stokno WHERE l.idno = ? AND s.satista = 1 ORDER BY l.sirano"));
        q.addBindValue(idno);
        QVERIFY(q.exec() && q.next());
        const int stokno = q.value(0).toInt();
        const double eskiFiyat = q.value(1).toDouble();
        // Today's price differs from the order's; koli 1 so the quantity stays.
        sql("UPDATE stoklar SET fiyat = ?, koli = 1, kampanya = 0 WHERE stokno = ?", {eskiFiyat + 37.5, stokno});

        ScriptedSeam seam;
        QWidget window;
        OncekiSiparislerSekmesi tab(bagc, sbilgi, nullptr, &window);
        tab.sekmeGosterildi();
        // Waits until the tab has finished loading its orders before searching them.
        QTRY_VERIFY(!tab.yukleniyor());
        int row = -1;
        for (int r = 0; r < tab.ONCEKILER.rowCount() && row < 0; ++r)
            if (tab.ONCEKILER.asInt(r, tab.ONCEKILER.fieldIndex("IDNO")) == idno)
                row = r;
        QVERIFY(row >= 0);
        tab.cxGridDBTableView2->setFocusedRow(row);
        QSignalSpy degisti(&tab, &OncekiSiparislerSekmesi::sepetDegisti);
        QCOMPARE(tab.TekrarSiparis1->text(), QStringLiteral("Tekrar Sipariş Ver"));
        tab.TekrarSiparis1->trigger();
        // One sepetDegisti signal and one warning message for the whole reorder.
        QCOMPARE(degisti.count(), 1);
        QCOMPARE(seam.shown.size(), 1);
        const QString mesaj = seam.shown[0].text;
        QVERIFY2(mesaj.contains(QStringLiteral("Şu ürünler artık satılmıyor, sepete eklenmedi:\n• ES-4410 "
                                               "Distribütör Kapağı Eski Tip")),
                 qPrintable(mesaj));
        // The order's two on-sale lines are added at today's prices.
        QVERIFY(mesaj.startsWith(QStringLiteral("%1 numaralı siparişin 2 satırı bugünkü fiyatlarla").arg(idno)));
        QCOMPARE(seam.shown[0].type, MsgType::Warning);

        const DataSet sepet = sepetiAl();
        QCOMPARE(sepet.rowCount(), 2);
        // Worked: if the order had 100, the cart line shows 137.5, today's price and not the
        // order's.
        for (int r = 0; r < sepet.rowCount(); ++r)
            if (sepet.asInt(r, sepet.fieldIndex("STOKNO")) == stokno)
                QCOMPARE(sepet.asDouble(r, sepet.fieldIndex("BIRIMFIYAT")), eskiFiyat + 37.5);
    }

    // Another account's order or account: refused, nothing added.
    void baskaHesap()
    {
        // Account 101's order; 101 differs from this session's account in the checks below.
        const int baskaSiparis = sql("SELECT idno FROM siparisler WHERE carino = 101 LIMIT 1").toInt();
        QVERIFY(baskaSiparis > 0);
        QVERIFY_THROWS_EXCEPTION(ServerError, cagir([&](TServerMethods1Client &p) {
            return p.SiparisiTekrarla(sbilgi.kopyasi(), baskaSiparis, sbilgi.Sirano(), IslemAnahtariYap());
        }));
        // A copy of the session record is given account 101, so the server must check the account
        // against the session and not trust the record it is sent.
        auto baska = sbilgi.kopyasi();
        baska->setCARINO(101);
        QVERIFY_THROWS_EXCEPTION(ServerError, cagir([&](TServerMethods1Client &p) {
            return p.HizliSiparisEkle(std::move(baska), sbilgi.Sirano(), QStringLiteral("1\t1\t1"), IslemAnahtariYap());
        }));
        QCOMPARE(sepetiAl().rowCount(), 0);
        // Nothing reached account 101's cart either.
        QCOMPARE(sql("SELECT COUNT(*) FROM sepet WHERE carino = 101").toInt(), 0);

        // A representative serving both accounts still reorders only for the account chosen.
        ServerConnection tbag;
        TSonucBilgisi temsilci;
        // A representative session for the same server; its record is pointed at account 100.
        QVERIFY(oturumAc(server, tbag, temsilci, QStringLiteral("HIZLI-TEMSILCI"), QStringLiteral("YETKILI")));
        temsilci.setCARINO(100);
        tbag.open();
        TServerMethods1Client p(tbag);
        // If the call returns without throwing, QFAIL fails the test. The refusal must read as
        // "order not found", so it does not reveal the other account's order.
        try {
            p.SiparisiTekrarla(temsilci.kopyasi(), baskaSiparis, temsilci.Sirano(), IslemAnahtariYap());
            QFAIL("another account's order was reordered");
        } catch (const ServerError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("Sipariş bulunamadı")), qPrintable(e.text()));
        }
        tbag.close();
        // The dealer's cart is still empty after all the refused calls.
        QCOMPARE(sepetiAl().rowCount(), 0);
    }
};

// Builds the application and runs the private slots in declaration order, calling init before each
// one.
QTEST_MAIN(TstHizliSiparis)
#include "tst_hizlisiparis.moc"
