// The account screens against the real server: BAYI's statement, its invoice
// and collection documents with the receipt, the payment page, and the staff
// reports and stock movements.
#include "connection.h"
#include "connectioncheck.h"
#include "datagrid.h"
#include "deploymentsettings.h"
#include "ekstre.h"
#include "ekstresekmesi.h"
#include "evrakayrinti.h"
#include "filedialogseam.h"
#include "hareketstok.h"
#include "helpers.h"
#include "kayitlimasaustu.h"
#include "makbuz.h"
#include "numberformat.h"
#include "proxy.h"
#include "servercall.h"
#include "raporform.h"
#include "sanalpos.h"
#include "scriptedseam.h"
#include "testserver.h"

#include <QDateEdit>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

using namespace kestro;

namespace {

// Answers the save dialog with a fixed path.
struct KayitYolu : FileDialogSeam
{
    QString path;
    // Installs itself as the file-dialog seam on construction and restores the default on
    // destruction, so it must outlive the save it answers.
    explicit KayitYolu(QString p) : path(std::move(p)) { setFileDialogSeam(this); }
    ~KayitYolu() override { setFileDialogSeam(nullptr); }
    // Every save dialog gets this path whatever its caption and filter; the test below expects the
    // export to add .xlsx to it.
    QString saveFileName(QWidget *, const QString &, const QString &) override { return path; }
};

// The text openWithRetries raises through HataVer when every attempt fails in mode 1; counting it
// tells whether a connection failure was reported.
const QString kBaglanti = QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");

// The first row for which the predicate holds, or -1 when none does or the set is empty.
int satirBul(const DataSet &d, const std::function<bool(int)> &uyan)
{
    for (int r = 0; r < d.rowCount(); ++r)
        if (uyan(r))
            return r;
    return -1;
}

} // namespace

class TestHesap : public QObject
{
    Q_OBJECT

    test::TestServer server;
    // One connection per signed-in user, as each program has its own.
    ServerConnection bagc, bagcTemsilci, bagcYetkili;
    // Filled once in initTestCase and shared by every test.
    TSonucBilgisi bayi, temsilci, yetkili;

    // Registers the machine for the user, starts a sign-in and fetches the user's record through
    // SunucuCagir in mode 1; a failed registration or call leaves the result empty, which
    // initTestCase's comparisons then catch.
    TSonucBilgisi oturum(ServerConnection &c, const QString &machine, const QString &user)
    {
        TSonucBilgisi s;
        server.configure(c);
        if (!server.registerMachine(machine, user))
            return s;
        // Each user signs in on a session of its own.
        c.session = std::make_shared<SessionToken>();
        c.session->beginSignIn(user, QStringLiteral("1234"));
        SunucuCagir(c, 1, [&](TServerMethods1Client &p) {
            if (const TSonucBilgisi *r = p.BuyukGetir(machine))
                s.Kopyala(*r);
        });
        return s;
    }

    // The statement as the tab shows it after a load.
    void yukle(CariEkstreSekmesi &tab)
    {
        // The spy exists before the show call, so a load that finishes at once is still counted;
        // each call gets a fresh spy, so exactly one signal is expected within 20 seconds.
        QSignalSpy spy(&tab, &CariEkstreSekmesi::yuklendi);
        tab.sccariekstreShow();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
    }

private slots:
    void initTestCase()
    {
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        // A 5 ms retry pause keeps the failing-connection tests short; the setting is global and
        // holds for the whole run.
        setBaglantiDenemeAraligi(5);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Points the program's server settings at the local test server before any user connection
        // is configured.
        DeploymentSettings::current() = DeploymentSettings::forLocalServer(server.host(), server.port());
        SunucuAdresleriniAyarla();
        bayi = oturum(bagc, QStringLiteral("HESAP-BAYI"), QStringLiteral("BAYI"));
        temsilci = oturum(bagcTemsilci, QStringLiteral("HESAP-TEMSILCI"), QStringLiteral("TEMSILCI"));
        yetkili = oturum(bagcYetkili, QStringLiteral("HESAP-YETKILI"), QStringLiteral("YETKILI"));
        // The server must tell the three users apart: BAYI by name, TEMSILCI and YETKILI by
        // MusteriTipi 1 and 2, which the report test relies on.
        QCOMPARE(bayi.ADI(), QStringLiteral("BAYI"));
        QCOMPARE(temsilci.MusteriTipi(), 1);
        QCOMPARE(yetkili.MusteriTipi(), 2);
    }

    void statementBalancesAgreeWithDocuments()
    {
        ScriptedSeam seam;
        CariEkstreSekmesi tab(bagc, bayi, nullptr);
        yukle(tab);
        const DataSet &e = tab.EKSTRE();
        // The test server's data holds at least 12 rows for BAYI; the failure message shows the
        // actual count.
        QVERIFY2(e.rowCount() >= 12, qPrintable(QString::number(e.rowCount())));
        // No message may be shown during a successful load.
        QCOMPARE(seam.shown.size(), 0);
        QVERIFY(tab.cxGridDBTableView4()->isEnabled());
        QCOMPARE(tab.cxGridDBTableView4()->dataSet(), &tab.EKSTRE());

        // Columns are looked up by name, as the server's statement has more fields than the
        // offline test builds.
        const int borc = e.fieldIndex(QStringLiteral("BORC")), alacak = e.fieldIndex(QStringLiteral("ALACAK"));
        const int bakiye = e.fieldIndex(QStringLiteral("BAKIYE")), d = e.fieldIndex(QStringLiteral("D"));
        const int tur = e.fieldIndex(QStringLiteral("TURADI")), idno = e.fieldIndex(QStringLiteral("IDNO"));
        const int tarih = e.fieldIndex(QStringLiteral("TARIH"));
        double balance = 0, borcSum = 0, alacakSum = 0;
        QSet<QString> kinds;
        bool sawCredit = false;
        for (int r = 0; r < e.rowCount(); ++r) {
            // The running balance is recomputed independently from 0: BORC minus ALACAK row by
            // row, with side B above zero, A below and a blank at exactly zero.
            balance += e.asDouble(r, borc) - e.asDouble(r, alacak);
            borcSum += e.asDouble(r, borc);
            alacakSum += e.asDouble(r, alacak);
            QCOMPARE(e.asDouble(r, bakiye), balance);
            QCOMPARE(e.asString(r, d), balance > 0 ? QStringLiteral("B") : balance < 0 ? QStringLiteral("A") : QStringLiteral(" "));
            sawCredit = sawCredit || balance < 0;
            // Rows must come in non-decreasing date order.
            if (r > 0)
                QVERIFY(e.value(r - 1, tarih).toDate() <= e.value(r, tarih).toDate());
            kinds << e.asString(r, tur);
            // Every document's amount is what its own detail adds up to.
            const int id = int(e.asInt(r, idno));
            // A document's amount is taken as BORC plus ALACAK.
            const double amount = e.asDouble(r, borc) + e.asDouble(r, alacak);
            // Kind 2 is checked against the invoice detail's KDVDAHIL rounded to two places, kind
            // 1 against the sum of its lines' Tutar; other kinds have no detail.
            if (EvrakTuruBul(e.asString(r, tur)) == 2) {
                DataSet alt;
                QVERIFY(FaturaAltAl(bagc, alt, id));
                QCOMPARE(IkiHaneYuvarla(alt.fieldDouble(QStringLiteral("KDVDAHIL"))), amount);
            } else if (EvrakTuruBul(e.asString(r, tur)) == 1) {
                DataSet rows;
                int sirano = -1;
                QVERIFY(TahsilatAl(bagc, rows, id, sirano));
                double sum = 0;
                for (int i = 0; i < rows.rowCount(); ++i)
                    sum += rows.asDouble(i, rows.fieldIndex(QStringLiteral("Tutar")));
                QCOMPARE(IkiHaneYuvarla(sum), amount);
            }
        }
        // Each listed kind must appear, so both detail branches and the opening row are exercised.
        for (const char *k : {"Açılış Fişi", "Satış Faturası", "Satış İade Faturası", "Tahsilat", "Tediye"})
            QVERIFY2(kinds.contains(QString::fromUtf8(k)), k);
        // Some balance must fall below zero, so side A is covered.
        QVERIFY(sawCredit);
        // Footer: the sums of BORC and ALACAK.
        QCOMPARE(tab.cxGridDBTableView4()->summaryValue(0), borcSum);
        QCOMPARE(tab.cxGridDBTableView4()->summaryValue(1), alacakSum);
        // The footer text is the BORC sum in the program's money format.
        QCOMPARE(tab.cxGridDBTableView4()->summaryText(0), FormatFloat(QString::fromLatin1(ParaBicimi), borcSum));

        // Showing the tab again reloads and gives the same balances.
        const double last = e.asDouble(e.rowCount() - 1, bakiye);
        yukle(tab);
        QCOMPARE(tab.EKSTRE().asDouble(tab.EKSTRE().rowCount() - 1, bakiye), last);
    }

    void failedReloadKeepsTheLastStatement()
    {
        ScriptedSeam seam;
        CariEkstreSekmesi tab(bagc, bayi, nullptr);
        yukle(tab);
        const int rows = tab.EKSTRE().rowCount();
        const double last = tab.EKSTRE().asDouble(rows - 1, tab.EKSTRE().fieldIndex(QStringLiteral("BAKIYE")));
        // Port 1 makes the reload fail; the shared connection gets its port back right after, so
        // later tests reach the server.
        const QString port = bagc.Port;
        bagc.Port = QStringLiteral("1");
        yukle(tab);
        bagc.Port = port;
        // The failed load shows the final connection message exactly once, and the grid keeps the
        // earlier rows, balance and data set, still enabled.
        QCOMPARE(seam.count(kBaglanti), 1);
        QCOMPARE(tab.EKSTRE().rowCount(), rows);
        QCOMPARE(tab.EKSTRE().asDouble(rows - 1, tab.EKSTRE().fieldIndex(QStringLiteral("BAKIYE"))), last);
        QVERIFY(tab.cxGridDBTableView4()->isEnabled());
        QCOMPARE(tab.cxGridDBTableView4()->dataSet(), &tab.EKSTRE());
    }

    void invoiceOpensWithTheServersTotals()
    {
        ScriptedSeam seam;
        CariEkstreSekmesi tab(bagc, bayi, nullptr);
        yukle(tab);
        const DataSet &e = tab.EKSTRE();
        // The first sales invoice; the server's data must hold one.
        const int r = satirBul(e, [&](int i) { return e.asString(i, e.fieldIndex(QStringLiteral("TURADI"))) == QStringLiteral("Satış Faturası"); });
        QVERIFY(r >= 0);
        const QString evrak = e.asString(r, e.fieldIndex(QStringLiteral("EVRAK")));
        const double borc = e.asDouble(r, e.fieldIndex(QStringLiteral("BORC")));
        int opened = 0;
        QString title, evrakNo, cinsi, satici, genel, ara;
        int lines = 0;
        double countFooter = -1;
        // Called in place of running each dialog: the invoice fields are read while it is open,
        // Excel save is pressed, and 0 is returned.
        seam.dialog = [&](QDialog &d) -> int {
            ++opened;
            if (auto *f = qobject_cast<Tayrinti_fatura *>(&d)) {
                title = f->windowTitle();
                lines = f->fatura.rowCount();
                evrakNo = f->_evrakno->text();
                cinsi = f->_evrakcinsi->text();
                satici = f->_saticiadi->text();
                genel = f->geneltoplaml->text();
                ara = f->aratoplaml->text();
                countFooter = f->cxGridDBTableView1->summaryValue(0);
                f->Button2->click(); // "Excel Kaydet"
            }
            return 0;
        };
        QTemporaryDir dir;
        // Saves land in the temporary directory, which is removed with it.
        KayitYolu save(dir.filePath(QStringLiteral("fatura")));
        // H1Click acts on the focused row, so the row is focused first.
        tab.cxGridDBTableView4()->setFocusedRow(r);
        tab.H1Click();
        QCOMPARE(opened, 1);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("fatura.xlsx"))).size() > 0);
        QCOMPARE(title, QStringLiteral("Evrak Ayrıntısı"));
        QVERIFY(lines > 0);
        QCOMPARE(evrakNo, evrak);
        QCOMPARE(cinsi, QStringLiteral("Satış Faturası"));
        QVERIFY(!satici.isEmpty());
        // The grand total equals the row's BORC in the money format, the subtotal only has to
        // carry a decimal comma, and the count footer equals the line count.
        QCOMPARE(genel, FormatFloat(QString::fromLatin1(ParaBicimi), borc));
        QVERIFY(ara.contains(QLatin1Char(',')));
        QCOMPARE(countFooter, double(lines));
        QCOMPARE(seam.shown.size(), 0);
    }

    void collectionOffersTheReceiptOnlyWhenPaidByCard()
    {
        ScriptedSeam seam;
        // Records files opened through the desktop instead of launching a viewer.
        KayitliMasaustu desktop;
        CariEkstreSekmesi tab(bagc, bayi, nullptr);
        yukle(tab);
        const DataSet &e = tab.EKSTRE();
        const int aciklama = e.fieldIndex(QStringLiteral("ACIKLAMA"));
        // Rows are found by description and kind; the server's data must hold each.
        const int pos = satirBul(e, [&](int i) { return e.asString(i, aciklama) == QStringLiteral("Sanal POS tahsilatı"); });
        const int cash = satirBul(e, [&](int i) { return e.asString(i, aciklama) == QStringLiteral("Kasa tahsilatı"); });
        const int tediye = satirBul(e, [&](int i) { return e.asString(i, e.fieldIndex(QStringLiteral("TURADI"))) == QStringLiteral("Tediye"); });
        const int acilis = satirBul(e, [&](int i) { return e.asString(i, e.fieldIndex(QStringLiteral("TURADI"))) == QStringLiteral("Açılış Fişi"); });
        QVERIFY(pos >= 0 && cash >= 0 && tediye >= 0 && acilis >= 0);

        QString receipt;
        int sirano = 0;
        bool pdfShown = false;
        int opened = 0;
        QString title;
        int tahRows = 0;
        seam.dialog = [&](QDialog &d) -> int {
            ++opened;
            auto *t = qobject_cast<Tayrinti_tahsilat *>(&d);
            if (!t)
                return 0;
            title = t->windowTitle();
            tahRows = t->TAH.rowCount();
            pdfShown = !t->belgeyaz->isHidden();
            sirano = t->sirano;
            if (pdfShown) {
                // A stale file of the same name is replaced by the download.
                QFile old(MakbuzDosyaYolu(sirano));
                if (old.open(QIODevice::WriteOnly))
                    old.write("eski");
                old.close();
                // Clicked twice: each click must download and open again, as the two recorded
                // paths below show.
                t->belgeyaz->click();
                t->belgeyaz->click();
                receipt = MakbuzDosyaYolu(sirano);
            }
            return 0;
        };
        tab.cxGridDBTableView4()->setFocusedRow(pos);
        tab.H1Click();
        QCOMPARE(title, QStringLiteral("Evrak Ayrıntı"));
        QVERIFY(tahRows > 0);
        QVERIFY(pdfShown);
        QVERIFY(sirano > 0);
        // The receipt goes into the documents folder as sanalposodeme followed by sirano and .pdf.
        QCOMPARE(QFileInfo(receipt).fileName(), QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
        QCOMPARE(QFileInfo(receipt).absolutePath(), QFileInfo(BelgelerKlasoruAl()).absoluteFilePath());
        QCOMPARE(desktop.files, (QStringList{receipt, receipt}));
        QByteArray expected;
        // The PDF is fetched again straight from the server; its reported size must match its
        // bytes, and the stored file must match them exactly.
        SunucuCagir(bagc, 1, [&](TServerMethods1Client &p) {
            qint64 boy = 0;
            expected = p.SAnalPosPdfVer(sirano, boy);
            QCOMPARE(qint64(expected.size()), boy);
        });
        QFile f(receipt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), expected);
        QVERIFY(expected.startsWith("%PDF"));

        for (int row : {cash, tediye}) {
            // Set to true so the dialog must report the button hidden for the check to pass.
            pdfShown = true;
            tab.cxGridDBTableView4()->setFocusedRow(row);
            tab.H1Click();
            QVERIFY(!pdfShown);
            QCOMPARE(sirano, 0);
        }
        // The opening is no document with details: nothing opens, nothing is said.
        opened = 0;
        tab.cxGridDBTableView4()->setFocusedRow(acilis);
        tab.H1Click();
        QCOMPARE(opened, 0);
        QCOMPARE(seam.shown.size(), 0);
    }

    void noFocusedRowOpensNothing()
    {
        ScriptedSeam seam;
        int opened = 0;
        seam.dialog = [&](QDialog &) -> int { return ++opened, 0; };
        CariEkstreSekmesi tab(bagc, bayi, nullptr);
        tab.H1Click(); // nothing loaded
        StokHareketleriGoster(nullptr, bagc, bayi, 0); // the stock list's odakStokNo() with no focused row
        QCOMPARE(opened, 0);
        QCOMPARE(seam.shown.size(), 0);
    }

    void paymentPageShowsTheAccount()
    {
        ScriptedSeam seam;
        KayitliMasaustu desktop;
        SanalPosSekmesi tab(bagc, bayi);
        QSignalSpy back(&tab, &SanalPosSekmesi::stokListesineDon);
        // The balance text ssShow puts into the address, fetched through the same tab.
        const QString bakiye = tab.CariDurumAl();
        QVERIFY(!bakiye.isEmpty());
        tab.ssShow();
        QCOMPARE(back.count(), 0);
        QCOMPARE(seam.shown.size(), 0);
        // The server base without its trailing slash, the page path, carino 100, branch MERKEZ,
        // the account's CariAdi and the balance, encoded by UrlKodla.
        const QString expected = UrlKodla(server.baseUrl().chopped(1) + QStringLiteral("/moravikart.html?carino=100&sube=MERKEZ&firmasi=")
                                          + bayi.CariAdi() + QStringLiteral("&bakiye=") + bakiye);
        // Exactly one address reached the seam, so the page was opened once.
        QCOMPARE(desktop.urls, QStringList{expected});

        // The server's demonstration page shows the values it received.
        QNetworkAccessManager nam;
        // TolerantMode keeps the escapes as they are, as DesktopSeam::openUrl does, so the request
        // sends what the browser would get.
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(expected, QUrl::TolerantMode)));
        QSignalSpy done(reply, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        const QString page = QString::fromUtf8(reply->readAll());
        reply->deleteLater();
        QVERIFY2(page.contains(QStringLiteral("<td>100</td>")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("MERKEZ")));
        // The name appears HTML-escaped in the page.
        QVERIFY(page.contains(bayi.CariAdi().toHtmlEscaped()));
        QVERIFY(page.contains(bakiye));

        // No browser could be started: said so, never claimed as opened.
        desktop.answer = false;
        tab.ssShow();
        // A false answer from the seam shows this message once and does not go back to the stock
        // list.
        QCOMPARE(seam.count(QStringLiteral("Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz")), 1);
        QCOMPARE(back.count(), 0);
    }

    void paymentWithoutBalanceGoesBack()
    {
        ScriptedSeam seam;
        KayitliMasaustu desktop;
        // Port 1 on the local host: opening fails on every attempt.
        ServerConnection dead;
        dead.HostName = QStringLiteral("127.0.0.1");
        dead.Port = QStringLiteral("1");
        SanalPosSekmesi tab(dead, bayi);
        QSignalSpy back(&tab, &SanalPosSekmesi::stokListesineDon);
        tab.ssShow();
        // Without a balance the tab signals one return to the stock list, shows the connection
        // error and opens no page.
        QCOMPARE(back.count(), 1);
        QCOMPARE(seam.count(QStringLiteral("Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !")), 1);
        QCOMPARE(seam.count(kBaglanti), 0); // mode 0: no final connection dialog
        QVERIFY(desktop.urls.isEmpty());
    }

    void reportsLoadOnlyTheVisibleTab()
    {
        for (TSonucBilgisi *who : {&temsilci, &yetkili}) {
            ScriptedSeam seam;
            // Each user's form runs on that user's own connection.
            Traporform f(nullptr, who == &temsilci ? bagcTemsilci : bagcYetkili, *who);
            QCOMPARE(f.windowTitle(), QStringLiteral("Raporlar"));
            QCOMPARE(f.tarih1->date(), QDate::currentDate());
            QCOMPARE(f.tarih2->date(), QDate::currentDate());
            QCOMPARE(f.PageControl1->currentWidget(), f.tabsiparis);
            // Moving the start 200 days back brings in the server's orders; Button1 loads only the
            // current tab, so stok stays empty.
            f.tarih1->setDate(QDate::currentDate().addDays(-200));
            f.Button1->click();
            QVERIFY(f.siparis.rowCount() > 0);
            QCOMPARE(f.stok.rowCount(), 0);
            const int tutar = f.siparis.fieldIndex(QStringLiteral("TUTAR"));
            const int satici = f.siparis.fieldIndex(QStringLiteral("SATICIADI"));
            double sum = 0;
            QSet<QString> reps;
            for (int r = 0; r < f.siparis.rowCount(); ++r) {
                sum += f.siparis.asDouble(r, tutar);
                reps << f.siparis.asString(r, satici);
            }
            QCOMPARE(f.cxGrid1DBTableView1->summaryValue(0), sum);
            // The order footer holds the TUTAR sum and the row count.
            QCOMPARE(f.cxGrid1DBTableView1->summaryValue(1), double(f.siparis.rowCount()));
            // A plain representative sees his own accounts; one with price authority sees every representative.
            if (who == &yetkili)
                QVERIFY2(reps.size() >= 3, qPrintable(QString::number(reps.size())));
            else
                QCOMPARE(reps, QSet<QString>{temsilci.SaticiAdi()});
            // One group per representative, collapsed, each footer with its sum of TUTAR and count of TARIH.
            DataGrid &g = *f.cxGrid1DBTableView1;
            // Grouped by SATICIADI, one group per representative seen in the rows.
            QCOMPARE(g.groupBy(), QStringLiteral("SATICIADI"));
            QCOMPARE(g.groupCount(), int(reps.size()));
            double groupsTotal = 0;
            int groupsCount = 0;
            for (int i = 0; i < g.groupCount(); ++i) {
                QVERIFY(!g.isGroupExpanded(i));
                // Footers are Turkish-formatted text: dots are removed as thousands separators
                // before parsing, so 1.250,50 becomes 1250,50 and reads as 1250.5.
                groupsTotal += turkishLocale().toDouble(g.groupSummaryText(i, 0).remove(QLatin1Char('.')));
                groupsCount += g.groupSummaryText(i, 1).toInt();
            }
            // The tolerance allows one cent of display rounding per group.
            QVERIFY(qAbs(groupsTotal - sum) < 0.01 * g.groupCount());
            // Collapsed: a group row and its footer per representative, nothing else.
            QCOMPARE(g.view()->model()->rowCount(), 2 * g.groupCount());
            // The group counts add up to every order row.
            QCOMPARE(groupsCount, f.siparis.rowCount());

            // On the stock tab Button1 loads stok, whose footer holds the MIKTAR sum.
            f.PageControl1->setCurrentWidget(f.tabstok);
            f.Button1->click();
            QVERIFY(f.stok.rowCount() > 0);
            double miktar = 0;
            for (int r = 0; r < f.stok.rowCount(); ++r)
                miktar += f.stok.asDouble(r, f.stok.fieldIndex(QStringLiteral("MIKTAR")));
            QCOMPARE(f.cxGridDBTableView1->summaryValue(0), miktar);
            QCOMPARE(seam.shown.size(), 0);
        }
    }

    void stockMovementsOfTheAccount()
    {
        ScriptedSeam seam;
        int rows = -1;
        double avg = 0, expectedAvg = 0;
        QString title;
        bool shownRight = false;
        double countFooter = -1;
        // Reads the movement dialog while it is open: its rows, a mean of NETTLTUTAR computed
        // here, and the footers.
        seam.dialog = [&](QDialog &d) -> int {
            auto *h = qobject_cast<Thareket_stok *>(&d);
            if (!h)
                return 0;
            title = h->windowTitle();
            rows = h->har.rowCount();
            const int c = h->har.fieldIndex(QStringLiteral("NETTLTUTAR"));
            expectedAvg = 0;
            // Each value is divided before adding, so this mean may differ from the grid's in the
            // last bits, hence the 1e-6 tolerance below.
            for (int r = 0; r < rows; ++r)
                expectedAvg += h->har.asDouble(r, c) / rows;
            countFooter = h->cxGrid1DBTableView1->summaryValue(0);
            avg = h->cxGrid1DBTableView1->summaryValue(2);
            // KDVDAHILTUTAR must be shown and BARKOD hidden yet offered.
            shownRight = h->cxGrid1DBTableView1->isColumnVisible(QStringLiteral("KDVDAHILTUTAR"))
                && !h->cxGrid1DBTableView1->isColumnVisible(QStringLiteral("BARKOD"))
                && h->cxGrid1DBTableView1->isColumnOffered(QStringLiteral("BARKOD"));
            return 0;
        };
        // Stock 1 recurs in BAYI's invoices and its return.
        StokHareketleriGoster(nullptr, bagc, bayi, 1);
        QVERIFY2(rows >= 5, qPrintable(QString::number(rows)));
        QCOMPARE(title, QStringLiteral("Stok Hareketleri"));
        QVERIFY(shownRight);
        // Footer 0 counts the rows; footer 2 is their average.
        QCOMPARE(countFooter, double(rows));
        QVERIFY(qAbs(avg - expectedAvg) < 1e-6);
        // A stock the account never bought opens an empty dialog.
        rows = -1;
        StokHareketleriGoster(nullptr, bagc, bayi, 299);
        // rows was reset to -1, so 0 proves the dialog opened.
        QCOMPARE(rows, 0);
        QCOMPARE(seam.shown.size(), 0);
    }
};

// A full application, as the tabs and dialogs are widgets.
QTEST_MAIN(TestHesap)
#include "tst_hesap.moc"
