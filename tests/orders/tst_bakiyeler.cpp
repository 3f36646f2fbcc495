// Backorder balances against the real server: the list and its totals, the
// footer of the focused line, deleting a balance, changing its quantity and
// (type 2 only) its price, each shown by the reloaded list; the three openers.
#include "bakiyedegistir.h"
#include "bakiyelersekmesi.h"
#include "bakiyesiparisler.h"
#include "datagrid.h"
#include "fiyatdegistir.h"
#include "messages.h"
#include "moneyedit.h"
#include "oturum.h"
#include "scriptedseam.h"
#include "siparisdip.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace kestro;

namespace {

// The row of the first balance line whose delivered quantity is above zero, else the first.
int kismiTeslimSatiri(const DataSet &d)
{
    // Looks up the column once, then returns the first row with a positive delivered quantity. If
    // no row has one, it returns 0, even for an empty set, so callers must already know that a row
    // exists.
    const int t = d.fieldIndex(QStringLiteral("TESLIMEDILEN"));
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.asDouble(r, t) > 0)
            return r;
    return 0;
}

// Finds a line by its SIRANO rather than its position, because the list is reloaded after each
// change and rows can move. It returns -1 when no row carries the number, which the delete check
// uses to prove the line is gone.
int satirBul(const DataSet &d, qint64 sirano)
{
    const int f = d.fieldIndex(QStringLiteral("SIRANO"));
    for (int r = 0; r < d.rowCount(); ++r)
        if (d.asInt(r, f) == sirano)
            return r;
    return -1;
}

} // namespace

// Every slot builds its own form against the one server started in initTestCase and shares the two
// signed-in sessions. Slots run in declaration order against the same data, so later slots see
// what earlier ones changed, such as the quantity of 3 and the deleted line.
class TstBakiyeler : public QObject
{
    Q_OBJECT

    test::TestServer server;
    // Each connection keeps the session token set by oturumAc. bayiFiyatDegistiremez reuses
    // bayiBag's token on a fresh connection.
    ServerConnection bayiBag, yetkiliBag;
    TSonucBilgisi bayi, yetkili;

private slots:
    // Skips the whole suite when the server gives a reason. Otherwise it starts the server, points
    // the client at its host and port, and signs in one machine per user. A failed check here
    // stops the run before any other slot.
    void initTestCase()
    {
        if (const QString why = server.skipReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Must follow start(), because it reads the server's host and port.
        istemciyiSunucuyaYonlendir(server);
        QVERIFY(oturumAc(server, bayiBag, bayi, QStringLiteral("BAK-BAYI"), QStringLiteral("BAYI")));
        QVERIFY(oturumAc(server, yetkiliBag, yetkili, QStringLiteral("BAK-YETKILI"), QStringLiteral("YETKILI")));
    }

    void listeToplamDip()
    {
        ScriptedSeam seam;
        // A null parent makes the form top-level and owned by this stack frame.
        Tbakiyesiparisler d(nullptr, bayiBag, bayi);
        d.acanaGoreDuzenle(Tbakiyesiparisler::Acan::Siparisler);
        // Fills bakiyesepet from the server. A false result fails the test before any row is read.
        QVERIFY(d.BakiyeAlalim());
        const DataSet &b = d.bakiyesepet;
        QVERIFY(b.rowCount() >= 5);
        // Open balances only, on several stocks, some partly delivered.
        QSet<qint64> stoklar;
        bool kismi = false;
        for (int r = 0; r < b.rowCount(); ++r) {
            QVERIFY(b.asDouble(r, b.fieldIndex("KALAN")) > 0);
            stoklar << b.asInt(r, b.fieldIndex("STOK_STOKNO"));
            kismi = kismi || b.asDouble(r, b.fieldIndex("TESLIMEDILEN")) > 0;
        }
        QVERIFY(stoklar.size() >= 3);
        QVERIFY(kismi);
        // The form's total must match the helper run on the very rows it loaded.
        QCOMPARE(d.toplamlar.toplam, SiparisToplamHesapla(b).toplam);
        QVERIFY(d.toplamlar.genel > 0);
        // The focused line's order footer, without the seller's note.
        const int r = kismiTeslimSatiri(b);
        // QTRY_VERIFY polls, so the footer may fill after the focus change rather than at once.
        d.cxGridDBTableView1->setFocusedRow(r);
        QTRY_VERIFY(!d.dip->_sipdurun->text().isEmpty());
        QVERIFY(!d.dip->_bizim->toPlainText().contains(QStringLiteral("Satıcı Notu:")));
        QVERIFY(!d.dip->_sizin->toPlainText().isEmpty() || !d.dip->_bizim->toPlainText().isEmpty());
        // ScriptedSeam records each message box in shown; empty means the load and focus raised
        // none.
        QVERIFY(seam.shown.isEmpty());
    }

    void fiyatDegistirYalnizTip2()
    {
        // Absent for every user type but 2, in all three openers.
        for (const auto &[k, bag, var] : {std::tuple{&bayi, &bayiBag, false}, std::tuple{&yetkili, &yetkiliBag, true}}) {
            for (auto acan : {Tbakiyesiparisler::Acan::Sekme, Tbakiyesiparisler::Acan::Siparisler,
                              Tbakiyesiparisler::Acan::BaskaCari}) {
                // A fresh form for each opener, so one setup cannot carry into the next.
                Tbakiyesiparisler d(nullptr, *bag, *k);
                d.acanaGoreDuzenle(acan);
                QCOMPARE(d.F1->isVisible(), var);
                QCOMPARE(d.cxGridDBTableView1->isColumnVisible(QStringLiteral("ILKFIYAT")), var);
            }
        }
        // The dealer sees no availability column and no stock on hand.
        Tbakiyesiparisler d(nullptr, bayiBag, bayi);
        d.acanaGoreDuzenle(Tbakiyesiparisler::Acan::Sekme);
        // Both the visible and the offered state are checked, so the column is neither shown nor
        // available to be switched on.
        QVERIFY(!d.cxGridDBTableView1->isColumnVisible(QStringLiteral("DURUM")));
        QVERIFY(!d.cxGridDBTableView1->isColumnOffered(QStringLiteral("DURUM")));
        QVERIFY(!d.cxGridDBTableView1->isColumnVisible(QStringLiteral("ELDEKI")));
        QVERIFY(!d.cxGridDBTableView1->isColumnOffered(QStringLiteral("ELDEKI")));
    }

    void miktarDegistirVeSil()
    {
        ScriptedSeam seam;
        Tbakiyesiparisler d(nullptr, bayiBag, bayi);
        d.acanaGoreDuzenle(Tbakiyesiparisler::Acan::Siparisler);
        QVERIFY(d.BakiyeAlalim());
        // SIRANO, delivered and remaining are captured first, because the row index may change
        // after the reload, and these values build the expected texts below.
        const int r = kismiTeslimSatiri(d.bakiyesepet);
        const qint64 sirano = d.bakiyesepet.asInt(r, d.bakiyesepet.fieldIndex("SIRANO"));
        const double teslim = d.bakiyesepet.asDouble(r, d.bakiyesepet.fieldIndex("TESLIMEDILEN"));
        const double kalan = d.bakiyesepet.asDouble(r, d.bakiyesepet.fieldIndex("KALAN"));
        d.cxGridDBTableView1->setFocusedRow(r);

        // "Hayır" to the question: nothing opens, nothing sent.
        seam.answer = [](const MessageRequest &m) { return m.type == MsgType::Confirmation ? int(mrNo) : int(mrOk); };
        int acilan = 0;
        seam.dialog = [&](QDialog &) { ++acilan; return int(QDialog::Rejected); };
        d.B2Click();
        QCOMPARE(acilan, 0);
        QCOMPARE(seam.shown.last().defaultKind, MsgBtn::Yes);

        // "Evet", the dialog shows the line, a new quantity of 3.
        seam.answer = {};
        QString eski, alinan, elimizde;
        bool elimizdeGorunur = true;
        // Rejects any dialog that is not a Tbakiyedegistir. It records what the dialog shows, sets
        // a quantity of 3 and accepts.
        seam.dialog = [&](QDialog &dlg) {
            auto *b = qobject_cast<Tbakiyedegistir *>(&dlg);
            if (!b)
                return int(QDialog::Rejected);
            eski = b->eskibakiye->text();
            alinan = b->alinansiparis->text();
            elimizdeGorunur = !b->elimizde->isHidden();
            b->adet->setValue(3);
            return int(QDialog::Accepted);
        };
        d.B2Click();
        // Worked example: with 2 delivered and 5 remaining, the old balance reads sayiYazi(5) and
        // the ordered quantity reads sayiYazi(7), which is delivered plus remaining.
        QCOMPARE(eski, Tbakiyedegistir::sayiYazi(kalan));
        QCOMPARE(alinan, Tbakiyedegistir::sayiYazi(teslim + kalan));
        QVERIFY(!elimizdeGorunur);
        QCOMPARE(seam.count(QStringLiteral("Bakiye Değiştirildi !")), 1);
        int yeni = satirBul(d.bakiyesepet, sirano);
        QVERIFY(yeni >= 0);
        // After the change, KALAN is the new 3 and MIKTAR is delivered plus 3; with 2 delivered
        // that gives 5.
        QCOMPARE(d.bakiyesepet.asDouble(yeni, d.bakiyesepet.fieldIndex("KALAN")), 3.0);
        QCOMPARE(d.bakiyesepet.asDouble(yeni, d.bakiyesepet.fieldIndex("MIKTAR")), teslim + 3);

        // Delete: "Hayır" keeps it (No is the default), "Evet" removes it from the reloaded list.
        const int once = d.bakiyesepet.rowCount();
        d.cxGridDBTableView1->setFocusedRow(yeni);
        seam.answer = [](const MessageRequest &m) { return m.type == MsgType::Confirmation ? int(mrNo) : int(mrOk); };
        d.B1Click();
        QCOMPARE(seam.shown.last().text, QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"));
        // The delete question defaults to No, unlike the quantity question, which defaults to Yes.
        QCOMPARE(seam.shown.last().defaultKind, MsgBtn::No);
        QCOMPARE(d.bakiyesepet.rowCount(), once);
        seam.answer = {};
        // Counting before the second delete shows that only one more message appears: the
        // question, with no success message.
        const int mesajlar = seam.shown.size();
        d.B1Click();
        QCOMPARE(seam.shown.size(), mesajlar + 1); // the question only, no message after
        QCOMPARE(d.bakiyesepet.rowCount(), once - 1);
        QCOMPARE(satirBul(d.bakiyesepet, sirano), -1);
    }

    void fiyatDegistirYetkili()
    {
        ScriptedSeam seam;
        Tbakiyesiparisler d(nullptr, yetkiliBag, yetkili);
        d.acanaGoreDuzenle(Tbakiyesiparisler::Acan::Sekme);
        QVERIFY(d.BakiyeAlalim());
        QVERIFY(d.bakiyesepet.rowCount() > 0);
        // Row 0 of the representative's list is used; its SIRANO finds the line again after the
        // reload.
        const qint64 sirano = d.bakiyesepet.asInt(0, d.bakiyesepet.fieldIndex("SIRANO"));
        const double eskiFiyat = d.bakiyesepet.asDouble(0, d.bakiyesepet.fieldIndex("BIRIMFIYAT"));
        d.cxGridDBTableView1->setFocusedRow(0);
        double gosterilen = 0;
        // Records the price the dialog opened with, then clears and types both edits with a comma
        // decimal separator. "1234,5" must come back as 1234.5.
        seam.dialog = [&](QDialog &dlg) {
            auto *f = qobject_cast<Tfiyatdegistir *>(&dlg);
            if (!f)
                return int(QDialog::Rejected);
            gosterilen = f->_fiyat->value();
            f->_fiyat->clear();
            QTest::keyClicks(f->_fiyat, QStringLiteral("1234,5"));
            f->_iskonto->clear();
            QTest::keyClicks(f->_iskonto, QStringLiteral("12,5"));
            return int(QDialog::Accepted);
        };
        d.F1Click();
        QCOMPARE(gosterilen, eskiFiyat);
        QCOMPARE(seam.count(QStringLiteral("Fiyat Değiştirildi !")), 1);
        const int r = satirBul(d.bakiyesepet, sirano);
        QVERIFY(r >= 0);
        QCOMPARE(d.bakiyesepet.asDouble(r, d.bakiyesepet.fieldIndex("BIRIMFIYAT")), 1234.5);
        QCOMPARE(d.bakiyesepet.asDouble(r, d.bakiyesepet.fieldIndex("INDIRIMORANI1")), 12.5);

        // A price the server refuses: its own message once, caption "Hata", no success, the dialog usable.
        seam.dialog = [&](QDialog &dlg) {
            auto *f = qobject_cast<Tfiyatdegistir *>(&dlg);
            // A zero price, which the server refuses.
            f->_fiyat->setValue(0);
            return int(QDialog::Accepted);
        };
        d.cxGridDBTableView1->setFocusedRow(r);
        const int mesajlar = seam.shown.size();
        // Goes through the action rather than F1Click, so the refusal is shown on the path a user
        // takes.
        d.F1->trigger();
        QCOMPARE(seam.shown.size(), mesajlar + 1);
        QCOMPARE(seam.shown.last().type, MsgType::Error);
        QCOMPARE(MesajBasligi(seam.shown.last().type), QStringLiteral("Hata"));
        QVERIFY2(seam.shown.last().text.contains(QStringLiteral("Geçersiz birim fiyat")),
                 qPrintable(seam.shown.last().text));
        // Still 1 from the first change: the refused change added no success message.
        QCOMPARE(seam.count(QStringLiteral("Fiyat Değiştirildi !")), 1);
        // The list still reloads after the refusal.
        QVERIFY(d.BakiyeAlalim());
    }

    void bayiFiyatDegistiremez()
    {
        // Even a forged call in the dealer's own session: the server refuses a price change for type 3.
        ServerConnection c;
        server.configure(c);
        c.session = bayiBag.session;
        c.open();
        TServerMethods1Client proxy(c);
        const DataSet b = proxy.BakiyelerVer2(bayi.CARINO());
        QVERIFY(b.rowCount() > 0);
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 proxy.BakiyeFiyatDegistir(bayi.kopyasi(), 0, int(b.asInt(0, b.fieldIndex("SIRANO"))),
                                                           int(b.asInt(0, b.fieldIndex("STOKHAR_NO"))), 1, 1,
                                                           QString(), 1, 0));
        c.close();
    }

    void sekmeHerGosterimdeYeniden()
    {
        ScriptedSeam seam;
        QWidget window;
        BakiyelerSekmesi tab(bayiBag, bayi, &window);
        tab.sekmeGosterildi();
        // A QPointer becomes null when its object is destroyed. After sekmeGizlendi it proves that
        // hiding deletes the form, and showing again builds and loads a new one.
        QPointer<Tbakiyesiparisler> ilk = tab.benimbakiyesiparisler;
        QVERIFY(ilk);
        // Inside the tab, Button1 is hidden and the form is embedded, not a window.
        QVERIFY(ilk->Button1->isHidden());
        QVERIFY(!ilk->isWindow());
        QVERIFY(ilk->bakiyesepet.rowCount() > 0);
        tab.sekmeGizlendi();
        QVERIFY(!ilk);
        QVERIFY(!tab.benimbakiyesiparisler);
        tab.sekmeGosterildi();
        QVERIFY(tab.benimbakiyesiparisler);
        QVERIFY(tab.benimbakiyesiparisler->bakiyesepet.rowCount() > 0);
        QVERIFY(seam.shown.isEmpty());
    }

    void baskaCariIcin()
    {
        // The representative's copy for account 101; the session record itself is unchanged.
        ScriptedSeam seam;
        const int carino = yetkili.CARINO();
        QWidget window;
        int acilan = 0;
        seam.dialog = [&](QDialog &dlg) {
            auto *d = qobject_cast<Tbakiyesiparisler *>(&dlg);
            if (!d)
                return int(QDialog::Rejected);
            ++acilan;
            // QCOMPARE and QVERIFY leave by returning from a void function, so they sit in a void
            // inner lambda. A failure is still recorded, and the outer lambda still returns
            // Accepted.
            [&] {
                QCOMPARE(d->bilgi.CARINO(), 100);
                QVERIFY(d->windowState() & Qt::WindowMaximized);
                QVERIFY(d->F1->isVisible());
                QVERIFY(d->cxGridDBTableView1->isColumnVisible(QStringLiteral("ELDEKI")));
                QVERIFY(d->cxGridDBTableView1->isColumnVisible(QStringLiteral("ALINANSIPARIS")));
                QVERIFY(d->bakiyesepet.rowCount() > 0);
                const int c = d->bakiyesepet.fieldIndex(QStringLiteral("CARINO"));
                for (int r = 0; r < d->bakiyesepet.rowCount(); ++r)
                    QCOMPARE(int(d->bakiyesepet.asInt(r, c)), 100);
            }();
            return int(QDialog::Accepted);
        };
        // Opens the form as a dialog for account 100. acilan must be 1, proving exactly one such
        // dialog was run.
        Tbakiyesiparisler::BaskaCariIcinGoster(&window, yetkiliBag, yetkili, 100);
        QCOMPARE(acilan, 1);
        QCOMPARE(yetkili.CARINO(), carino);
        QVERIFY(seam.shown.isEmpty());
    }
};

// Builds the application and runs the private slots in declaration order.
QTEST_MAIN(TstBakiyeler)
#include "tst_bakiyeler.moc"
