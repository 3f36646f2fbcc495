// The customer selection dialog against the real server as TEMSILCI: counters,
// search, state lists, the card, choosing, the reports and the balances entry.
#include "carikarti.h"
#include "connectioncheck.h"
#include "datagrid.h"
#include "fakeserver.h"
#include "helpers.h"
#include "masaustu.h"
#include "scriptedseam.h"
#include "seccari.h"
#include "tarihsec.h"
#include "temsilciortami.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTcpServer>
#include <QtTest>

using namespace kestro;
using namespace Qt::StringLiterals;

namespace {

// Records what would be opened instead of starting a viewer.
struct AcilanDosyalar : DesktopSeam
{
    // Paths that a viewer would have been asked to open, in order.
    QStringList yollar;
    // Result returned by openFile; false stands for a machine with no viewer.
    bool acilabilir = true;
    // Installed for this object's lifetime and removed again in the destructor.
    AcilanDosyalar() { setDesktopSeam(this); }
    ~AcilanDosyalar() override { setDesktopSeam(nullptr); }
    bool openFile(const QString &p) override
    {
        yollar << p;
        return acilabilir;
    }
};

// Answers the date dialog with the given dates, or closes it without "Seç".
struct TarihCevabi
{
    QDate t1, t2;
    bool sec = true;
    // Number of date dialogs answered.
    int sorulan = 0;
    // Recorded before the dates are changed, so a test can see how the dialog was set up.
    bool ikinciGizli = false;
    QStringList basliklar;
    QDate ilkDeger;
    int operator()(QDialog &d)
    {
        // Dialogs other than the date dialog are rejected.
        auto *t = qobject_cast<Ttarihsec *>(&d);
        if (!t)
            return int(QDialog::Rejected);
        ++sorulan;
        ikinciGizli = t->DateTimePicker2->isHidden();
        basliklar = {t->windowTitle(), t->Label1->text(), t->Label2->text(), t->Button1->text()};
        ilkDeger = t->DateTimePicker1->date();
        t->DateTimePicker1->setDate(t1);
        t->DateTimePicker2->setDate(t2);
        if (!sec)
            return int(t->exec() == 0 ? QDialog::Rejected : QDialog::Rejected);
        // Clicking "Seç" sets the dialog's result, which is returned.
        t->Button1->click();
        return t->result();
    }
};

// For example, n = 106 gives rapor106.pdf in the documents folder.
QString raporYolu(int n) { return QDir(BelgelerKlasoruAl()).filePath(QStringLiteral("rapor%1.pdf").arg(n)); }

// Shows `rows` in the dialog as a search would.
void listele(Tseccari &d, DataSet rows)
{
    // Detaches the view before CARILER is replaced, then reattaches it and focuses row 0, as a
    // finished search leaves it.
    d.cxGrid1DBTableView1->setDataSet(nullptr);
    d.CARILER = std::move(rows);
    d.cxGrid1DBTableView1->setDataSet(&d.CARILER);
    d.cxGrid1DBTableView1->setFocusedRow(0);
}

// Returns the first row with that CARINO, or -1 if there is none.
int satirBul(const DataSet &t, int carino)
{
    const int c = t.fieldIndex(QStringLiteral("CARINO"));
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.asInt(r, c) == carino)
            return r;
    return -1;
}

} // namespace

class TstSecCari : public QObject
{
    Q_OBJECT
    test::TestServer server;
    ServerConnection bag;
    TSonucBilgisi temsilci;

    // Uses a fresh connection for each call, so the dialog's own connection bag is never touched.
    DataSet sunucudan(const std::function<DataSet(TServerMethods1Client &)> &call)
    {
        DataSet out;
        ServerConnection c;
        server.configure(c);
        c.open();
        TServerMethods1Client p(c);
        out = call(p);
        c.close();
        return out;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        setBaglantiDenemeAraligi(0);
        QVERIFY2(server.start(), qPrintable(server.lastError()));
        // Signing in makes TEMSILCI's session the program's session for every slot.
        temsilci = oturumAc(server, QStringLiteral("TEMSILCI"));
        QCOMPARE(temsilci.ADI(), QStringLiteral("TEMSILCI"));
        server.configure(bag);
    }

    void gorunum()
    {
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        QCOMPARE(d.windowTitle(), QStringLiteral("Cari Seçimi"));
        QStringList menu;
        for (QAction *a : d.PopupMenu1->actions())
            menu << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(menu, (QStringList{u"Cari Özeti Göster"_s, u"-"_s, u"Bakiyelerini Göster"_s, u"-"_s,
                                    u"Cari Alış Satış Tablosu (Satıcılı)"_s, u"Cari Toplu Alacak Vadeleri"_s}));
        QCOMPARE(d.sepettus->toolTip(), QStringLiteral("Sipariş sepetinde \nstok olan carileri listeler."));
        QCOMPARE(d.alinditus->toolTip(), QStringLiteral("Yeni Alınan \nSiparişleri Listeler"));
        QCOMPARE(d.parcalihazirlandi->toolTip(), QStringLiteral("Eksik Hazırlanan siparişler"));
        QCOMPARE(d.sevktus->toolTip(), QStringLiteral("Sevk Edilen Siparişler"));
        QCOMPARE(d.sBitBtn2->toolTip(), QStringLiteral("Tüm Carileri Listeler"));
        QCOMPARE(d.cxGrid1DBTableView1->visibleColumns(),
                 (QStringList{u"CARIKOD"_s, u"CARIADI"_s, u"SATICISI"_s, u"TLBAKIYE"_s, u"DURUM"_s, u"SEPET"_s, u"ALINDI"_s, u"ONAYLANDI"_s,
                              u"GORULDU"_s, u"HAZIRLANDI"_s, u"PARCALIHAZIRLANDI"_s}));
        // VERGINO is not among the visible columns but can still be offered to the user.
        QVERIFY(d.cxGrid1DBTableView1->isColumnOffered(QStringLiteral("VERGINO")));
        // Nothing is listed before a search; the card waits for a focused row.
        QCOMPARE(d.CARILER.rowCount(), 0);
        QVERIFY(d.cariBilgileri->isHidden());

        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const QRect area = d.screen()->availableGeometry();
        // The dialog fills the screen's available area minus 100 in each direction.
        QCOMPARE(d.geometry().size(), QSize(area.width() - 100, area.height() - 100));
        QTRY_VERIFY(d.NEdit1->hasFocus());
    }

    void sayaclar()
    {
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.SepetSayisiYaz();
        d.TusSonuclari();
        ServerConnection c;
        server.configure(c);
        c.open();
        TServerMethods1Client p(c);
        const qint32 carts = p.SepetSayisi(temsilci.kopyasi());
        const TTusSonuclari *t = p.TusSonuclariVer(temsilci.kopyasi());
        QVERIFY(carts > 0 && t);
        QCOMPARE(d.sepettus->text(), QString::number(carts));
        QCOMPARE(d.alinditus->text(), QString::number(t->Alindi()));
        QCOMPARE(d.onaylanditus->text(), QString::number(t->Onaylandi()));
        QCOMPARE(d.goruldutus->text(), QString::number(t->Goruldu()));
        QCOMPARE(d.parcalihazirlandi->text(), QString::number(t->ParcaliHazirlandi()));
        QCOMPARE(d.hazirlanditus->text(), QString::number(t->Hazirlandi()));
        QCOMPARE(d.sevktus->text(), QString::number(t->SevkEdildi()));
        c.close();
    }

    void arama()
    {
        ScriptedSeam seam;
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const DataSet all = sunucudan([&](TServerMethods1Client &p) { return p.CariAra(temsilci.kopyasi(), QString()); });
        QVERIFY(all.rowCount() > 3);
        const QString ad = all.asString(2, all.fieldIndex(QStringLiteral("CARIADI")));
        const QString kelime = ad.section(QLatin1Char(' '), 0, 0);

        // Typed in small letters with blanks around: capitals, trimmed, sent on Enter.
        d.NEdit1->setFocus();
        // The edit shows lower-case typing in upper case and keeps the blanks.
        QTest::keyClicks(d.NEdit1, QStringLiteral("  ") + kelime.toLower() + QStringLiteral("  "));
        QCOMPARE(d.NEdit1->text(), QStringLiteral("  ") + kelime.toUpper() + QStringLiteral("  "));
        QTest::keyClick(d.NEdit1, Qt::Key_Return);
        // The server is asked for the trimmed upper-case word, as the dialog should have sent it.
        const DataSet expected =
            sunucudan([&](TServerMethods1Client &p) { return p.CariAra(temsilci.kopyasi(), kelime.toUpper()); });
        QVERIFY(expected.rowCount() > 0);
        QCOMPARE(d.CARILER.rowCount(), expected.rowCount());
        QVERIFY(satirBul(d.CARILER, int(all.asInt(2, all.fieldIndex(QStringLiteral("CARINO"))))) >= 0);
        QVERIFY(d.isVisible()); // Enter searched; it did not press a button
        QCOMPARE(d.cxGrid1DBTableView1->focusedRow(), 0);
        QVERIFY(d.cariBilgileri->isVisible());
        QCOMPARE(d.cariBilgileri->deger(QStringLiteral("CariKod:")), d.CARILER.asString(0, d.CARILER.fieldIndex(u"CARIKOD"_s)));
        // After a search, the whole text is selected and focus stays, ready for the next word.
        QCOMPARE(d.NEdit1->selectedText(), d.NEdit1->text());
        QVERIFY(d.NEdit1->hasFocus());
        // Balances are shown as money under Turkish settings.
        QVERIFY(d.cxGrid1DBTableView1->summaryText(0).contains(QString::number(expected.rowCount())));

        // No result: empty grid, no card, "Seç" does nothing.
        d.NEdit1->setText(QStringLiteral("QQXXZZ"));
        QTest::keyClick(d.NEdit1, Qt::Key_Return);
        QCOMPARE(d.CARILER.rowCount(), 0);
        QVERIFY(d.cariBilgileri->isHidden());
        d.Button1->click();
        QVERIFY(d.isVisible());
        // A failed "Seç" leaves the session's account unchanged.
        QCOMPARE(s.CARINO(), temsilci.CARINO());

        // The list-all button empties the box and lists every customer served.
        d.sBitBtn2->click();
        QVERIFY(d.NEdit1->text().isEmpty());
        QCOMPARE(d.CARILER.rowCount(), all.rowCount());
        QVERIFY(seam.shown.isEmpty());
    }

    void durumListeleri_data()
    {
        QTest::addColumn<int>("kod");
        QTest::addColumn<bool>("aramayaDoner");
        // Codes 1 to 7 follow the button order; only the cart list returns focus to the search
        // box.
        QTest::newRow("1 cart") << 1 << true;
        QTest::newRow("2 received") << 2 << false;
        QTest::newRow("3 approved") << 3 << false;
        QTest::newRow("4 seen") << 4 << false;
        QTest::newRow("5 partly prepared") << 5 << false;
        QTest::newRow("6 prepared") << 6 << false;
        QTest::newRow("7 shipped") << 7 << false;
    }

    void durumListeleri()
    {
        QFETCH(int, kod);
        QFETCH(bool, aramayaDoner);
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QPushButton *buttons[] = {d.sepettus, d.alinditus, d.onaylanditus, d.goruldutus, d.parcalihazirlandi,
                                  d.hazirlanditus, d.sevktus};
        const DataSet expected = sunucudan([&](TServerMethods1Client &p) { return p.CariSepetVer(temsilci.kopyasi(), kod); });
        QVERIFY(expected.rowCount() > 0);
        // The code maps to its button: kod 5 gives parcalihazirlandi.
        buttons[kod - 1]->setFocus();
        QTest::mouseClick(buttons[kod - 1], Qt::LeftButton);
        QCOMPARE(d.CARILER.rowCount(), expected.rowCount());
        QCOMPARE(d.cxGrid1DBTableView1->focusedRow(), 0);
        QVERIFY(d.cariBilgileri->isVisible());
        QCOMPARE(d.NEdit1->hasFocus(), aramayaDoner);
    }

    void kart()
    {
        DataSet t;
        // These 19 text fields come first, so index i of values below is field i.
        for (const char *f : {"CARIKOD", "CARIADI", "YETKILI", "OZELKOD", "ANAGRUP", "ALTGRUP", "ADRES1", "ADRES2",
                              "ILCE", "IL", "VERGIDAIRESI", "VERGINO", "TEL1", "TEL2", "FAX1", "FAX2", "GSM", "EMAIL", "DURUM"})
            t.addField(QLatin1String(f), FieldType::WideString);
        t.addField(QStringLiteral("INDIRIM"), FieldType::Float);
        t.addField(QStringLiteral("VADE"), FieldType::Int32);
        t.addField(QStringLiteral("TLBAKIYE"), FieldType::Float);
        t.appendRow();
        const QStringList values = {u"120.01.0120"_s, u"ÖZ OTO"_s, u"Ali Veli"_s, u"A"_s, u"BAYİ"_s, u"İZMİR"_s, u"1. Sanayi Sitesi"_s,
                                    u"B Blok"_s, u"BORNOVA"_s, u"İZMİR"_s, u"BORNOVA V.D."_s, u"1234567890"_s, u"0232 111"_s, u"0232 222"_s,
                                    u"0232 333"_s, u""_s, u"0532 444"_s, u"muhasebe@oz.local"_s, u"Borçlu"_s};
        for (int i = 0; i < values.size(); ++i)
            t.setValue(0, i, values.at(i));
        t.setValue(0, t.fieldIndex(u"INDIRIM"_s), 25.0);
        t.setValue(0, t.fieldIndex(u"VADE"_s), 60);
        t.setValue(0, t.fieldIndex(u"TLBAKIYE"_s), 1234567.5);

        CariKarti k;
        QCOMPARE(k.title(), QStringLiteral("Cari Bilgileri"));
        k.Doldur(t, 0);
        QCOMPARE(k.deger(u"CariKod:"_s), QStringLiteral("120.01.0120"));
        QCOMPARE(k.deger(u"Cari Adı:"_s), QStringLiteral("ÖZ OTO"));
        QCOMPARE(k.deger(u"Yetkili:"_s), QStringLiteral("Ali Veli"));
        QCOMPARE(k.deger(u"Özel Kod:"_s), QStringLiteral("A"));
        QCOMPARE(k.deger(u"Ana Grup:"_s), QStringLiteral("BAYİ"));
        QCOMPARE(k.deger(u"Adres:"_s), QStringLiteral("1. Sanayi Sitesi\nB Blok\nBORNOVA/İZMİR"));
        QCOMPARE(k.deger(u"Vergi D.:"_s), QStringLiteral("BORNOVA V.D./1234567890"));
        QCOMPARE(k.deger(u"Telefon:"_s), QStringLiteral("0232 111\n0232 222"));
        // With FAX2 empty, the two numbers still join with a newline, leaving a trailing one.
        QCOMPARE(k.deger(u"Fax:"_s), QStringLiteral("0232 333\n"));
        QCOMPARE(k.deger(u"Gsm:"_s), QStringLiteral("0532 444"));
        QCOMPARE(k.deger(u"E-mail:"_s), QStringLiteral("muhasebe@oz.local"));
        // 25.0 is shown without decimals.
        QCOMPARE(k.deger(u"İndirim %:"_s), QStringLiteral("25"));
        QCOMPARE(k.deger(u"Vade (Gün):"_s), QStringLiteral("60"));
        // Turkish grouping and a decimal comma with a trailing space: 1234567.5 becomes
        // "1.234.567,50 ".
        QCOMPARE(k.deger(u"Bakiye:"_s), QStringLiteral("1.234.567,50 "));
        QCOMPARE(k.durum()->text(), QStringLiteral("Borçlu"));
        QVERIFY(k.durum()->alignment() & Qt::AlignRight);
    }

    void secim()
    {
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.sBitBtn2->click();
        QVERIFY(d.CARILER.rowCount() > 3);

        // A row without a positive account number is no choice.
        DataSet copy = d.CARILER;
        // Setting row 0's CARINO to 0 tests the rule that an account number must be positive.
        copy.setValue(0, copy.fieldIndex(QStringLiteral("CARINO")), 0);
        listele(d, copy);
        d.Button1->click();
        QVERIFY(d.isVisible());
        QCOMPARE(s.CARINO(), temsilci.CARINO());

        d.sBitBtn2->click();
        const int row = 3;
        const int carino = int(d.CARILER.asInt(row, d.CARILER.fieldIndex(u"CARINO"_s)));
        QVERIFY(carino != temsilci.CARINO());
        QTableView *v = d.cxGrid1DBTableView1->view();
        d.cxGrid1DBTableView1->setFocusedRow(row);
        // The cell's centre must lie inside the viewport, or the clicks would miss the row.
        const QRect cell = v->visualRect(v->currentIndex());
        QVERIFY(v->viewport()->rect().contains(cell.center()));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        // The double click accepts the dialog and writes the row into s.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(s.CARINO(), carino);
        QCOMPARE(s.carikod(), d.CARILER.asString(row, d.CARILER.fieldIndex(u"CARIKOD"_s)));
        QCOMPARE(s.CariAdi(), d.CARILER.asString(row, d.CARILER.fieldIndex(u"CARIADI"_s)));
        // Nothing else of the session changes.
        TSonucBilgisi rest = s;
        // Restoring the three changed fields must give back the original session exactly.
        rest.setCARINO(temsilci.CARINO());
        rest.setcarikod(temsilci.carikod());
        rest.setCariAdi(temsilci.CariAdi());
        QVERIFY(rest == temsilci);
    }

    void vazgec()
    {
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.show();
        d.sBitBtn2->click();
        d.cxGrid1DBTableView1->setFocusedRow(2);
        d.Button2->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(s == temsilci);
    }

    void raporlar()
    {
        ScriptedSeam seam;
        AcilanDosyalar acilan;
        TarihCevabi cevap;
        seam.dialog = [&](QDialog &dlg) { return cevap(dlg); };
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.sBitBtn2->click();
        const int row = 2;
        d.cxGrid1DBTableView1->setFocusedRow(row);
        const int carino = int(d.CARILER.asInt(row, d.CARILER.fieldIndex(u"CARINO"_s)));
        const QString ad = d.CARILER.asString(row, d.CARILER.fieldIndex(u"CARIADI"_s));
        const QString satici = d.CARILER.asString(row, d.CARILER.fieldIndex(u"SATICISI"_s));
        const QDate today = QDate::currentDate();

        // "Cari Özeti Göster": one date, the focused account.
        cevap.t1 = cevap.t2 = today;
        // Removes any old file first; the summary's number is 6 + carino, so carino 42 gives
        // rapor48.pdf.
        QFile::remove(raporYolu(6 + carino));
        d.C1->trigger();
        QCOMPARE(cevap.sorulan, 1);
        QVERIFY(cevap.ikinciGizli);
        // With the second picker hidden, both labels read "Tarih 1:".
        QCOMPARE(cevap.basliklar, (QStringList{u"Tarih Seç"_s, u"Tarih 1:"_s, u"Tarih 1:"_s, u"Seç"_s}));
        QCOMPARE(cevap.ilkDeger, today);
        QCOMPARE(acilan.yollar, QStringList{raporYolu(6 + carino)});
        QString text = pdfMetni(raporYolu(6 + carino));
        QVERIFY2(text.contains(QStringLiteral("Cari Özeti")) && text.contains(ad), qPrintable(text.left(300)));

        // "Cari Alış Satış Tablosu (Satıcılı)": two dates, the session's account with the row's representative.
        cevap.t1 = today.addDays(-200);
        cevap.t2 = today.addDays(-1);
        d.CariAlSatTablosuSatcl1->trigger();
        QVERIFY(!cevap.ikinciGizli);
        // This report uses the session's own account, not the row's, with offset 7.
        const QString yol7 = raporYolu(7 + s.CARINO());
        QCOMPARE(acilan.yollar.last(), yol7);
        text = pdfMetni(yol7);
        QVERIFY2(text.contains(QStringLiteral("Cari Alış Satış Tablosu")), qPrintable(text.left(300)));
        QVERIFY(text.contains(s.CariAdi()));
        QVERIFY(text.contains(satici));
        QVERIFY(text.contains(cevap.t1.toString(QStringLiteral("dd.MM.yyyy"))));
        QVERIFY(text.contains(cevap.t2.toString(QStringLiteral("dd.MM.yyyy"))));

        // "Cari Toplu Alacak Vadeleri": no row needed, account 0, the user's own list.
        d.NEdit1->setText(QStringLiteral("QQXXZZ"));
        d.NEdit1KeyDown();
        QCOMPARE(d.CARILER.rowCount(), 0);
        cevap.t1 = today;
        d.CariTopluAlacakVadeleri1->trigger();
        // Account 0 gives 6 + 0, i.e. rapor6.pdf.
        QCOMPARE(acilan.yollar.last(), raporYolu(6));
        text = pdfMetni(raporYolu(6));
        QVERIFY(text.contains(QStringLiteral("Cari Toplu Alacak Vadeleri")));
        QVERIFY(text.contains(temsilci.SaticiAdi()));
        // Without a focused row the other two ask nothing.
        const int asked = cevap.sorulan;
        d.C1->trigger();
        d.CariAlSatTablosuSatcl1->trigger();
        QCOMPARE(cevap.sorulan, asked);

        // Without a viewer the user is told where the report was saved.
        acilan.acilabilir = false;
        d.CariTopluAlacakVadeleri1->trigger();
        QCOMPARE(seam.shown.size(), 1);
        // The message joins the text and the path with "\r\n".
        QCOMPARE(seam.shown.first().text, QStringLiteral("Belge kaydedildi ancak açılamadı:\r\n") + raporYolu(6));
        seam.shown.clear();
        acilan.acilabilir = true;

        // Closing the date dialog without "Seç" requests nothing: the old file stays.
        cevap.sec = false;
        // Closes the date dialog once it becomes the active modal widget.
        QTimer::singleShot(0, [] {
            if (auto *t = qobject_cast<Ttarihsec *>(QApplication::activeModalWidget()))
                t->close();
        });
        const int opened = acilan.yollar.size();
        d.CariTopluAlacakVadeleri1->trigger();
        QCOMPARE(acilan.yollar.size(), opened);
        QVERIFY(QFile::exists(raporYolu(6)));
        QVERIFY(seam.shown.isEmpty());
    }

    void raporHatalari()
    {
        ScriptedSeam seam;
        AcilanDosyalar acilan;
        TarihCevabi cevap;
        cevap.t1 = cevap.t2 = QDate::currentDate();
        seam.dialog = [&](QDialog &dlg) { return cevap(dlg); };
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.sBitBtn2->click();

        // An account the server refuses: no message, nothing opened, the stale file of that name gone.
        DataSet t = d.CARILER;
        // The server refuses account 101; the summary's path is 6 + 101, i.e. rapor107.pdf.
        t.setValue(0, t.fieldIndex(QStringLiteral("CARINO")), 101);
        listele(d, t);
        QFile stale(raporYolu(107));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old report");
        stale.close();
        d.C1->trigger();
        QVERIFY(!QFile::exists(raporYolu(107)));
        QVERIFY(acilan.yollar.isEmpty());
        QVERIFY(seam.shown.isEmpty());

        // A connection that cannot be opened is reported once; nothing is opened.
        ServerConnection dead;
        // Listening and then closing yields a local port where nothing listens any more.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        dead.HostName = QStringLiteral("127.0.0.1");
        dead.Port = QString::number(probe.serverPort());
        probe.close();
        Tseccari d2(nullptr, dead, s);
        // d2 shows the same rows, so the failed search below can be seen to keep them.
        listele(d2, d.CARILER);
        d2.CariTopluAlacakVadeleri1->trigger();
        QCOMPARE(seam.shown.size(), 1);
        QCOMPARE(seam.shown.first().type, MsgType::Error);
        QVERIFY(acilan.yollar.isEmpty());
        // The same for a search: the list keeps what it showed.
        d2.NEdit1KeyDown();
        QCOMPARE(seam.shown.size(), 2);
        QCOMPARE(d2.CARILER.rowCount(), d.CARILER.rowCount());

        // A stream shorter than announced writes and opens nothing.
        FakeServer fake;
        fake.setFault(QStringLiteral("RaporGetir"), FakeServer::Fault::ShortStream);
        ServerConnection fc;
        fc.HostName = QStringLiteral("127.0.0.1");
        fc.Port = QString::number(fake.port());
        Tseccari d3(nullptr, fc, s);
        QFile::remove(raporYolu(6));
        d3.CariTopluAlacakVadeleri1->trigger();
        QCOMPARE(fake.callCount(QStringLiteral("RaporGetir")), 1);
        const QJsonArray args = fake.lastParameters(QStringLiteral("RaporGetir"));
        // Arguments: report 6, account-derived 6 (6 + 0), the user's number, account 0, the user
        // name and today as a date number.
        QCOMPARE(args.at(0).toInt(), 6);
        QCOMPARE(args.at(1).toInt(), 6);
        QCOMPARE(args.at(2).toInt(), s.Sirano());
        QCOMPARE(args.at(3).toInt(), 0);
        QCOMPARE(args.at(4).toString(), s.ADI());
        QCOMPARE(args.at(5).toDouble(), TarihSayisi(QDate::currentDate().startOfDay()));
        QVERIFY(!QFile::exists(raporYolu(6)));
        QVERIFY(acilan.yollar.isEmpty());
        // Still the two earlier messages: the short stream adds none.
        QCOMPARE(seam.shown.size(), 2);
    }

    void bakiyeler()
    {
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        QVERIFY(!d.B1->isEnabled()); // nothing to open it with yet
        TSonucBilgisi seen;
        int calls = 0;
        connect(&d, &Tseccari::bakiyeleriGosterIstendi, this, [&](const TSonucBilgisi &k) {
            ++calls;
            seen = k;
        });
        // Enabled only once a receiver is connected to bakiyeleriGosterIstendi.
        QVERIFY(d.B1->isEnabled());
        d.B1->trigger();
        QCOMPARE(calls, 0); // no focused row
        d.sBitBtn2->click();
        d.cxGrid1DBTableView1->setFocusedRow(1);
        const int carino = int(d.CARILER.asInt(1, d.CARILER.fieldIndex(u"CARINO"_s)));
        d.B1->trigger();
        QCOMPARE(calls, 1);
        QCOMPARE(seen.CARINO(), carino);
        // Only CARINO comes from the row; the user's number and customer type stay the session's.
        QCOMPARE(seen.Sirano(), temsilci.Sirano());
        QCOMPARE(seen.MusteriTipi(), temsilci.MusteriTipi());
        QVERIFY(s == temsilci);
    }

    // Last: empties carts and one state, so the zero captions can be seen.
    void bosSayaclar()
    {
        {
            // A connection under its own name; the block ends before removeDatabase so that no
            // handle to it remains.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rep-edit"));
            db.setDatabaseName(server.databasePath());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("DELETE FROM sepet")));
            // State 4 is the "seen" list, button 4 in durumListeleri.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM siparisler WHERE durum = 4")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rep-edit"));
        TSonucBilgisi s = temsilci;
        Tseccari d(nullptr, bag, s);
        d.SepetSayisiYaz();
        d.TusSonuclari();
        // Empty carts leave the cart caption blank, while an empty state shows "0".
        QCOMPARE(d.sepettus->text(), QString());
        QCOMPARE(d.goruldutus->text(), QStringLiteral("0"));
        QVERIFY(d.alinditus->text().toInt() > 0);
    }
};

QTEST_MAIN(TstSecCari)
#include "tst_seccari.moc"
