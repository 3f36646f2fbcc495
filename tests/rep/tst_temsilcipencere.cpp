// A representative through the real main window against the real server:
// sign-in opens the customer selection, the chosen account is the one the
// window works for (header, search, cart on the server), "Başka Cari Seç"
// switches it and reloads, "Vazgeç" there keeps it; at sign-in choosing none
// ends the program with exit code 0.
#include "aramametni.h"
#include "bakiyesiparisler.h"
#include "carisecimi.h"
#include "datagrid.h"
#include "errors.h"
#include "helpers.h"
#include "identity.h"
#include "loginform.h"
#include "mainwindow.h"
#include "masaustu.h"
#include "scriptedseam.h"
#include "seccari.h"
#include "sekmeler.h"
#include "sepet.h"
#include "sepetsekmesi.h"
#include "stokayarinti.h"
#include "stoklistesi.h"
#include "sunucuortami.h"
#include "tarihsec.h"
#include "temsilciortami.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace kestro;
using namespace Qt::StringLiterals;

namespace {

using S = TForm1::Sekme;

struct AcilanDosyalar : DesktopSeam
{
    QStringList yollar;
    // Registers itself as the desktop seam for its own lifetime and clears it on destruction, so
    // it must outlive every code path that opens a file; in the test it is declared before the
    // window, which is therefore destroyed first.
    AcilanDosyalar() { setDesktopSeam(this); }
    ~AcilanDosyalar() override { setDesktopSeam(nullptr); }
    bool openFile(const QString &p) override
    {
        // Records each path in call order and reports success, so the caller carries on as if the
        // file had opened; the test compares the whole list, order included.
        yollar << p;
        return true;
    }
};

// What the balances dialog showed when it was opened.
struct GorulenBakiye
{
    int acilma = 0;
    bool buyuk = false;
    int carino = 0;
    // Stays -1 until the balances dialog has been seen, so a comparison with a real row count
    // fails if the dialog never opened.
    int satir = -1;
};

// Answers the dialogs of a session: the login dialog as a user types, the
// customer selection by `secim`, the date dialog with today, the product entry
// with one parcel, the balances dialog noted in `bakiye`; anything else is closed.
void senaryo(ScriptedSeam &seam, std::function<int(Tseccari &)> &secim, GorulenBakiye *bakiye = nullptr)
{
    // `secim` is captured by reference, so a test can reassign it between dialogs and the next
    // customer selection follows the new script; the std::function must outlive every dialog the
    // seam answers.
    seam.dialog = [&secim, bakiye](QDialog &d) {
        if (auto *b = qobject_cast<Tbakiyesiparisler *>(&d)) {
            if (bakiye) {
                ++bakiye->acilma;
                bakiye->buyuk = b->windowState() & Qt::WindowMaximized;
                bakiye->carino = b->bilgi.CARINO();
                bakiye->satir = b->bakiyesepet.rowCount();
            }
            return int(QDialog::Rejected);
        }
        if (auto *g = qobject_cast<Tgirisform *>(&d)) {
            // The keystrokes are queued with a zero timer so they run inside the dialog's own exec
            // loop, after it is shown, and sign-in goes through the real exec result rather than
            // one set before exec started.
            QTimer::singleShot(0, g, [g] {
                QTest::keyClicks(g->adi, QStringLiteral("temsilci"));
                QTest::keyClicks(g->sifre, QStringLiteral("1234"));
                QTest::mouseClick(g->Button1, Qt::LeftButton);
            });
            return d.exec();
        }
        if (auto *s = qobject_cast<Tseccari *>(&d)) {
            // Shown so the simulated clicks land on visible widgets; with an empty `secim` the
            // selection is rejected.
            s->show();
            return secim ? secim(*s) : int(QDialog::Rejected);
        }
        if (auto *t = qobject_cast<Ttarihsec *>(&d)) {
            // The dialog is not run; the confirm click sets its result, which is passed on as is.
            t->Button1->click();
            return t->result();
        }
        if (auto *e = qobject_cast<Tstokayarinti *>(&d)) {
            // Sets the quantity to one parcel and accepts without running the dialog's loop.
            e->adet->setValue(e->koliadet());
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    };
}

// Linear search of the CARINO column returning the first matching row, or -1 when absent; with
// CARINO values 5 and 9, looking for 9 gives row 1.
int satirBul(const DataSet &t, int carino)
{
    const int c = t.fieldIndex(QStringLiteral("CARINO"));
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.asInt(r, c) == carino)
            return r;
    return -1;
}

void ciftTikla(DataGrid *g, int row)
{
    // The focused row must be set first, because the click position is taken from the view's
    // current index.
    g->setFocusedRow(row);
    QTableView *v = g->view();
    const QPoint p = v->visualRect(v->currentIndex()).center();
    // A single click followed by a double click at the cell centre, as a user's mouse would send
    // them.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
}

DataSet sunucudan(test::TestServer &server, const std::function<DataSet(TServerMethods1Client &)> &call)
{
    // Uses its own connection to the test server, separate from the window's, so server state is
    // read independently of anything the window holds.
    ServerConnection c;
    server.configure(c);
    c.open();
    TServerMethods1Client p(c);
    DataSet out = call(p);
    c.close();
    return out;
}

QSet<int> stoklar(const DataSet &cart)
{
    QSet<int> s;
    // Collects STOKNO values into a set, so order and duplicate lines are ignored; an empty cart
    // gives an empty set.
    for (int r = 0; r < cart.rowCount(); ++r)
        s.insert(int(cart.asInt(r, cart.fieldIndex(QStringLiteral("STOKNO")))));
    return s;
}

// The child run of giristeSecilmezseProgramBiter: signs in, leaves the selection
// with "Vazgeç". Prints what it reached; the process should end inside FormCreate.
int giristeVazgecCocugu(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The port comes from argv[2], which main only passes on when at least three arguments are
    // present.
    DeploymentSettings::current() = DeploymentSettings::forLocalServer(QStringLiteral("127.0.0.1"), QString::fromLatin1(argv[2]).toInt());
    ScriptedSeam seam;
    std::function<int(Tseccari &)> secim = [](Tseccari &d) {
        // Printed and flushed before leaving, so the parent can tell the selection was reached
        // even if the process ends right after.
        std::fputs("SECIM\n", stdout);
        std::fflush(stdout);
        d.Button2->click();
        return d.result();
    };
    senaryo(seam, secim);
    TForm1 w;
    Sekmeler::Kur(w);
    // Reaching the lines below means FormCreate returned; "DONDU" and exit code 3 let the parent
    // tell this apart from the expected exit with code 0.
    w.FormCreate();
    std::fputs("DONDU\n", stdout);
    return 3;
}

} // namespace

class TstTemsilciPencere : public QObject
{
    Q_OBJECT
    test::TestServer server;
    // The representative's own session; server queries pass it through kopyasi().
    TSonucBilgisi temsilci;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        istemciyiYonlendir(server);
        temsilci = oturumAc(server, QStringLiteral("TEMSILCI"));
        // Registers this computer's id for TEMSILCI before any test signs in through the window.
        QVERIFY(server.registerMachine(BilgisayarIdAl(), QStringLiteral("TEMSILCI")));
    }

    // Runs before each test, so no test starts with the login settings file an earlier sign-in may
    // have written.
    void init() { QFile::remove(Tgirisform::AyarDosyasi()); }

    void girisSecimVeCariDegistir()
    {
        // Account A: a customer without cart lines whose discount differs from the
        // representative's own account, so prices show whose session the search used.
        const DataSet all = sunucudan(server, [&](TServerMethods1Client &p) { return p.CariAra(temsilci.kopyasi(), {}); });
        const DataSet carts = sunucudan(server, [&](TServerMethods1Client &p) { return p.CariSepetVer(temsilci.kopyasi(), 1); });
        QVERIFY(carts.rowCount() > 0);
        const int ind = all.fieldIndex(QStringLiteral("INDIRIM"));
        const double ownRate = all.asDouble(satirBul(all, temsilci.CARINO()), ind);
        int a = -1;
        // Stops at the first account whose discount differs from the representative's and whose
        // SEPET is 0; a stays -1 when none qualifies.
        for (int r = 0; r < all.rowCount() && a < 0; ++r)
            if (all.asDouble(r, ind) != ownRate && all.asInt(r, all.fieldIndex(u"SEPET"_s)) == 0)
                a = r;
        QVERIFY(a >= 0);
        const int carinoA = int(all.asInt(a, all.fieldIndex(u"CARINO"_s)));
        const QString codeA = all.asString(a, all.fieldIndex(u"CARIKOD"_s));
        const QString nameA = all.asString(a, all.fieldIndex(u"CARIADI"_s));
        // Account B is the first account that has cart lines.
        const int carinoB = int(carts.asInt(0, carts.fieldIndex(u"CARINO"_s)));
        const QString nameB = carts.asString(0, carts.fieldIndex(u"CARIADI"_s));

        ScriptedSeam seam;
        SurecSonuSayaci son;
        AcilanDosyalar acilan;
        GorulenBakiye bakiye;
        int gorulenListe = -1;
        std::function<int(Tseccari &)> secim = [&](Tseccari &d) {
            // A status button lists, then a search by code and a double click choose.
            QTest::mouseClick(d.alinditus, Qt::LeftButton);
            gorulenListe = d.CARILER.rowCount();
            d.NEdit1->setFocus();
            QTest::keyClicks(d.NEdit1, codeA);
            QTest::keyClick(d.NEdit1, Qt::Key_Return);
            // Rejecting unless the code search leaves exactly one row makes the account checks
            // below fail instead of choosing a wrong account.
            if (d.CARILER.rowCount() != 1)
                return int(QDialog::Rejected);
            ciftTikla(d.cxGrid1DBTableView1, 0);
            return d.result();
        };
        senaryo(seam, secim, &bakiye);

        TForm1 w;
        Sekmeler *sekmeler = Sekmeler::Kur(w);
        QSignalSpy bitti(&w, &TForm1::baslangicBitti);
        // Sign-in and selection run synchronously through the seam inside FormCreate; `son.sayi`
        // staying 0 shows no process end was requested.
        QVERIFY(w.FormCreate());
        QCOMPARE(son.sayi, 0);
        QVERIFY(gorulenListe > 0);
        QCOMPARE(w.sbilgi.CARINO(), carinoA);
        QCOMPARE(w.sbilgi.carikod(), codeA);
        QCOMPARE(w.sbilgi.CariAdi(), nameA);
        w.show();
        // The start-up signal is awaited only after show, with QTRY polling the event loop.
        QTRY_COMPARE(bitti.count(), 1);
        QCOMPARE(w.lblfirma->text(), nameA);
        QVERIFY(!w.BaskaCariSec->isHidden());

        // The search is priced for account A.
        StokListesiSekmesi *stok = sekmeler->stokListesi();
        w.araedit->setText(QStringLiteral("FILTRESI"));
        QTest::keyClick(w.araedit, Qt::Key_Return);
        // Waits for both rows and a re-enabled edit, so the search has finished before the prices
        // are read.
        QTRY_VERIFY(stok->stok.rowCount() > 0 && w.araedit->isEnabled());
        // The expected prices are fetched with a copy of the window's session after selection, so
        // both sides use account A.
        TSonucBilgisi forA = w.sbilgi;
        const DataSet expected = sunucudan(server, [&](TServerMethods1Client &p) {
            return p.StokAraGetirVosk(QStringLiteral("FILTRESI"), forA.kopyasi());
        });
        const double rateA = all.asDouble(a, ind);
        QCOMPARE(stok->stok.asDouble(0, stok->stok.fieldIndex(u"INDIRIM"_s)),
                 expected.asDouble(0, expected.fieldIndex(u"INDIRIM"_s)));
        QVERIFY(stok->stok.asDouble(0, stok->stok.fieldIndex(u"INDIRIM"_s)) >= rateA);

        // A stock added from the list lands in A's cart on the server, not in the own account's.
        stok->cxGrid1DBTableView1->setFocusedRow(0);
        const int stokno = stok->odakStokNo();
        // Return on the list adds the focused stock; the server's carts are then read directly,
        // and a one-element set holds only because A was chosen with no cart lines.
        QTest::keyClick(stok->cxGrid1DBTableView1->view(), Qt::Key_Return);
        const DataSet cartA = sunucudan(server, [&](TServerMethods1Client &p) { return p.SepetVer2(carinoA); });
        QCOMPARE(stoklar(cartA), QSet<int>{stokno});
        QVERIFY(!stoklar(sunucudan(server, [&](TServerMethods1Client &p) { return p.SepetVer2(temsilci.CARINO()); }))
                     .contains(stokno));
        w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::Sepet));
        // The tab title carries the line count before "=Sepet".
        QTRY_COMPARE(w.sekmeBasligi(S::Sepet), QStringLiteral("1=Sepet"));
        QCOMPARE(stoklar(sekmeler->sepet->sepet), QSet<int>{stokno});

        // "Başka Cari Seç": the cart button lists B, reports 6 and 7 open, a double click chooses B.
        secim = [&](Tseccari &d) {
            QTest::mouseClick(d.sepettus, Qt::LeftButton);
            const int row = satirBul(d.CARILER, carinoB);
            if (row < 0 || satirBul(d.CARILER, carinoA) < 0)
                return int(QDialog::Rejected);
            d.cxGrid1DBTableView1->setFocusedRow(row);
            d.C1->trigger();
            // Each action opens a report that AcilanDosyalar records in order; the expected names
            // add the account number to 6 or 7, e.g. carinoB 12 gives rapor18.pdf.
            d.CariAlSatTablosuSatcl1->trigger();
            ciftTikla(d.cxGrid1DBTableView1, row);
            return d.result();
        };
        QTest::mouseClick(w.BaskaCariSec, Qt::LeftButton);
        const QString docs = BelgelerKlasoruAl();
        QCOMPARE(acilan.yollar, (QStringList{QDir(docs).filePath(QStringLiteral("rapor%1.pdf").arg(6 + carinoB)),
                                             QDir(docs).filePath(QStringLiteral("rapor%1.pdf").arg(7 + carinoA))}));
        QVERIFY(pdfMetni(acilan.yollar.at(0)).contains(nameB));
        QVERIFY(pdfMetni(acilan.yollar.at(1)).contains(nameA));
        QCOMPARE(w.sbilgi.CARINO(), carinoB);
        QCOMPARE(w.lblfirma->text(), nameB);
        QCOMPARE(w.sekmeBasligi(S::StokListesi), QStringLiteral("0=Stok Listesi"));
        QCOMPARE(w.sayfalar()->currentIndex(), w.sekmeIndeksi(S::StokListesi));
        // Switching accounts resets the stock list tab and empties its rows.
        QCOMPARE(stok->stok.rowCount(), 0);
        // The window's focus widget, whether or not the offscreen window is active.
        QTRY_COMPARE(w.focusWidget(), static_cast<QWidget *>(w.araedit));
        const DataSet cartB = sunucudan(server, [&](TServerMethods1Client &p) { return p.SepetVer2(carinoB); });
        QVERIFY(cartB.rowCount() > 0);
        // The cart tab is reloaded from the server for B and its title follows B's line count.
        QTRY_COMPARE(stoklar(sekmeler->sepet->sepet), stoklar(cartB));
        QCOMPARE(w.sekmeBasligi(S::Sepet), QStringLiteral("%1=Sepet").arg(cartB.rowCount()));

        // "Bakiyelerini Göster" shows another account's open balances, maximised, on a copy of
        // the session; then "Vazgeç" keeps the account and the program.
        int carinoC = 0, balancesC = 0;
        // Takes the first account other than B that has balance rows; carinoC keeps the last value
        // checked.
        for (int r = 0; r < all.rowCount() && !balancesC; ++r) {
            carinoC = int(all.asInt(r, all.fieldIndex(u"CARINO"_s)));
            if (carinoC != carinoB)
                balancesC = sunucudan(server, [&](TServerMethods1Client &p) { return p.BakiyelerVer2(carinoC); }).rowCount();
        }
        QVERIFY(balancesC > 0);
        secim = [&](Tseccari &d) {
            d.sBitBtn2->click();
            d.cxGrid1DBTableView1->setFocusedRow(satirBul(d.CARILER, carinoC));
            // With C focused, B1 opens the balances dialog, which the seam records and rejects;
            // Button2 then leaves the selection.
            d.B1->trigger();
            d.Button2->click();
            return d.result();
        };
        QTest::mouseClick(w.BaskaCariSec, Qt::LeftButton);
        QCOMPARE(bakiye.acilma, 1);
        QVERIFY(bakiye.buyuk);
        QCOMPARE(bakiye.carino, carinoC);
        QCOMPARE(bakiye.satir, balancesC);
        QCOMPARE(son.sayi, 0);
        QCOMPARE(w.sbilgi.CARINO(), carinoB);
        QCOMPARE(w.lblfirma->text(), nameB);
        // No message was shown by the seam during the whole run.
        QVERIFY(seam.shown.isEmpty());
    }

    void sayacHatasiGirisiBosaDondurur()
    {
        // Counters that cannot be filled: the error is shown, sign-in can be tried again.
        ScriptedSeam seam;
        SurecSonuSayaci son;
        std::function<int(Tseccari &)> secim;
        senaryo(seam, secim);
        // The replacement throws on every call; it is reset to nullptr at the end so later tests
        // get the default selection.
        Tgirisform::setCariSecimi([](QWidget *, ServerConnection &, TSonucBilgisi &) -> bool {
            throw ServerError(QStringLiteral("Sayaçlar okunamadı"));
        });
        ServerConnection bagc;
        TSonucBilgisi bilgi;
        Tgirisform g;
        // The dialog is driven directly without exec, so its connection and session point at
        // locals.
        g.bagim = &bagc;
        g.Bilgim = &bilgi;
        QSignalSpy bos(&g, &Tgirisform::girisBasarisiz);
        g.adi->setText(QStringLiteral("TEMSILCI"));
        g.sifre->setText(QStringLiteral("1234"));
        g.Button1Click();
        QTRY_COMPARE(bos.count(), 1);
        // The server error text was shown exactly once.
        QCOMPARE(seam.count(QStringLiteral("Sayaçlar okunamadı")), 1);
        QCOMPARE(son.sayi, 0);
        QVERIFY(g.Button1->isEnabled());
        QVERIFY(g.result() != QDialog::Accepted);
        Tgirisform::setCariSecimi(nullptr);
    }

    void giristeSecilmezseProgramBiter()
    {
        QProcess child;
        // The same binary is started with the flag that main routes to the child, because the
        // program ending on sign-in would otherwise end the test runner itself.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--giriste-vazgec"), QString::number(server.port())});
        // Waits up to 120000 ms, i.e. two minutes, for the child to exit.
        QVERIFY(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(out.contains("SECIM"), out.constData());
        QVERIFY2(!out.contains("DONDU"), out.constData());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    // Checked before QApplication is built here, so the child creates its own application object.
    if (argc >= 3 && qstrcmp(argv[1], "--giriste-vazgec") == 0)
        return giristeVazgecCocugu(argc, argv);
    QApplication app(argc, argv);
    TstTemsilciPencere t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_temsilcipencere.moc"
