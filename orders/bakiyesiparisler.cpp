/*
 * Shows one account's open order balances in a grid, with totals and a footer panel, and runs the
 * delete, quantity-change and price-change commands from the grid's popup menu. Data flows from
 * BakiyeAlalim into `bakiyesepet`, which the grid shows by pointer; ToplamlariHesapla then
 * recomputes `toplamlar` and redraws the footer. Focusing a row fetches that line's order details
 * into `asagi`. Each change goes through kaydiDegistir, which reloads the whole list after the
 * server call. Callers build the dialog, call acanaGoreDuzenle for the opener, and then load; both
 * static openers follow that order.
 */
#include "bakiyesiparisler.h"

#include "bakiyedegistir.h"
#include "datagrid.h"
#include "dialogdugmeleri.h"
#include "excelexport.h"
#include "fiyatdegistir.h"
#include "gridicons.h"
#include "helpers.h"
#include "messages.h"
#include "moneyedit.h"
#include "satirkolonlari.h"
#include "servercall.h"
#include "siparisdip.h"
#include "sonucbilgisi.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestro {

namespace {

// The legend of the availability icons below the grid.
QWidget *durumAciklamasi(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(6, 0, 6, 0);
    lay->setSpacing(2);
    lay->addWidget(new QLabel(QStringLiteral("Durum Açıklaması:    "), w));
    const IconMap &ikonlar = StokDurumIkonlari();
    // Codes are listed in display order rather than by number: 5 comes before 4, and 0 is last. A
    // code missing from the icon map still gets its text, beside an empty label.
    const std::pair<int, const char *> kalemler[] = {{1, " Stok mevcut  "}, {2, " Telefon Açınız  "},
                                                     {3, " Yolda  "},       {5, " Tedarik Sürecinde "},
                                                     {4, " Özel Sipariş  "}, {0, " Yok  "}};
    for (const auto &[kod, yazi] : kalemler) {
        auto *r = new QLabel(w);
        const auto it = ikonlar.find(kod);
        if (it != ikonlar.end())
            r->setPixmap(it->second.pixmap);
        lay->addWidget(r);
        lay->addWidget(new QLabel(QString::fromUtf8(yazi), w));
    }
    lay->addStretch();
    return w;
}

} // namespace

Tbakiyesiparisler::Tbakiyesiparisler(QWidget *owner, ServerConnection &b, const TSonucBilgisi &k)
    : QDialog(owner), bagim(b), bilgi(k)
{
    setObjectName(QStringLiteral("bakiyesiparisler"));
    setWindowTitle(QStringLiteral("Bakiye Siparişler"));
    auto *root = new QVBoxLayout(this);

    cxGridDBTableView1 = new DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(siparisSatirKolonlari(SatirGridi::Bakiyeler));
    cxGridDBTableView1->setLayoutName(QStringLiteral("BakiyeSiparisler/satirlar"));
    siparisSatirOzetleri(*cxGridDBTableView1);
    // On screens wider than 1152 pixels each grid resize calls SutunGenislikAyarla; on narrower
    // ones the columns are fitted to their contents.
    connect(cxGridDBTableView1, &DataGrid::resized, this, [this] {
        const QScreen *s = screen();
        if (s && s->geometry().width() > 1152)
            cxGridDBTableView1->SutunGenislikAyarla();
        else
            cxGridDBTableView1->bestFit();
    });
    connect(cxGridDBTableView1, &DataGrid::focusedRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        // The row argument only tells that some row is focused; the IDNO itself is read through
        // odak from the grid's focused row.
        const int idno = int(odak("IDNO").toLongLong());
        GuvenliCalistir([&] { SatirDipAl(idno); });
    });
    root->addWidget(cxGridDBTableView1, 1);
    root->addWidget(durumAciklamasi(this));

    PopupMenu1 = new QMenu(this);
    // Each menu action runs its handler guarded, so a server error is reported instead of leaving
    // the slot.
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyeyi Sil"), this, [this] { GuvenliCalistir([this] { B1Click(); }); });
    PopupMenu1->addSeparator();
    B2 = PopupMenu1->addAction(QStringLiteral("Bakiye Değiştir"), this,
                               [this] { GuvenliCalistir([this] { B2Click(); }); });
    PopupMenu1->addSeparator();
    F1 = PopupMenu1->addAction(QStringLiteral("Fiyat Değiştir"), this,
                               [this] { GuvenliCalistir([this] { F1Click(); }); });
    // The action stays hidden until acanaGoreDuzenle finds user type 2; F1Click checks the same
    // visibility.
    F1->setVisible(false);
    cxGridDBTableView1->setPopupMenu(PopupMenu1);

    dip = new SiparisDipPaneli(this);
    root->addWidget(dip);
    const ExcelKapatDugmeleri dugmeler = excelKapatSatiri(*this, *root, [this] { Button2Click(); });
    Button2 = dugmeler.excel;
    Button1 = dugmeler.kapat;

    // Until BakiyeAlalim fills it, the grid points at the empty member dataset, and the footer
    // shows the default `toplamlar`.
    cxGridDBTableView1->setDataSet(&bakiyesepet);
    dip->toplamlariYaz(toplamlar);
}

Tbakiyesiparisler::~Tbakiyesiparisler() = default;

void Tbakiyesiparisler::acanaGoreDuzenle(Acan acan)
{
    // Worked cases: type 2 from the tab shows ILKFIYAT, the price action, ELDEKI and both order
    // columns. Type 1 from the order history shows only ELDEKI. Type 3 from the tab shows none of
    // them and hides DURUM. Any type from BaskaCari shows ELDEKI and the order columns and leaves
    // DURUM untouched.
    const int tip = bilgi.MusteriTipi();
    const bool temsilci = tip == 1 || tip == 2;
    DataGrid &g = *cxGridDBTableView1;
    if (tip == 2) {
        kolonGoster(g, QStringLiteral("ILKFIYAT"), true);
        F1->setVisible(true);
    }
    // The order columns need either another account's view or the tab opened by a type 1 or 2
    // user; from the order history they keep the column set's defaults.
    const bool siparisKolonlari = acan == Acan::BaskaCari || (acan == Acan::Sekme && temsilci);
    if (temsilci || acan == Acan::BaskaCari)
        kolonGoster(g, QStringLiteral("ELDEKI"), true);
    if (siparisKolonlari) {
        kolonGoster(g, QStringLiteral("ALINANSIPARIS"), true);
        kolonGoster(g, QStringLiteral("VERILENSIPARIS"), true);
    }
    if (tip == 3 && acan != Acan::BaskaCari)
        kolonGoster(g, QStringLiteral("DURUM"), false);
}

QVariant Tbakiyesiparisler::odak(const char *field) const
{
    if (cxGridDBTableView1->focusedRow() < 0)
        return {};
    return cxGridDBTableView1->focusedValue(QLatin1String(field));
}

bool Tbakiyesiparisler::BakiyeAlalim()
{
    DataSet lines;
    // The new rows are built in a local set, so if the call fails the grid and `bakiyesepet` keep
    // the previous list.
    if (!SunucuCagir(bagim, 1, [&](TServerMethods1Client &proxy) {
            lines = proxy.BakiyelerVer2(bilgi.CARINO());
            FloatAlanlariBicimle(lines);
        }))
        return false;
    // The grid is detached while the member dataset is replaced, then reattached so it reads the
    // new contents.
    cxGridDBTableView1->setDataSet(nullptr);
    bakiyesepet = std::move(lines);
    cxGridDBTableView1->setDataSet(&bakiyesepet);
    ToplamlariHesapla();
    return true;
}

void Tbakiyesiparisler::Goster()
{
    // Falls back to the primary screen while the dialog has none; with no screen at all the
    // geometry is left unchanged.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect g = s->geometry();
    // Keeps the current y. On a 1920×1080 screen the dialog becomes 1820 wide and 930 high, at x
    // 50.
    setGeometry(50, y(), g.width() - 100, g.height() - 150);
}

void Tbakiyesiparisler::ToplamlariHesapla()
{
    // `asagi` is not cleared here, so after a reload the footer keeps the last focused line's
    // details until another row is focused.
    toplamlar = SiparisToplamHesapla(bakiyesepet);
    dip->toplamlariYaz(toplamlar);
    DipBilgileriGoster();
}

void Tbakiyesiparisler::DipBilgileriGoster() { dip->dipYaz(asagi, false); }

void Tbakiyesiparisler::SatirDipAl(int idno)
{
    // If the server returns no record, `asagi` keeps the previous line's data; the footer is
    // redrawn either way.
    SunucuCagir(bagim, 1, [&](TServerMethods1Client &proxy) {
        if (const TSiparisDipAyrinti *r = proxy.SiparisAytintisiDip(0, idno))
            asagi.Kopyala(*r);
    });
    DipBilgileriGoster();
}

bool Tbakiyesiparisler::kaydiDegistir(const std::function<void(TServerMethods1Client &)> &call)
{
    // The change, then the whole list again from the server.
    if (!SunucuCagir(bagim, 1, call))
        return false;
    // The reload's result becomes the caller's, so a failed reload reports false even after the
    // change itself was sent.
    return BakiyeAlalim();
}

void Tbakiyesiparisler::B1Click()
{
    if (cxGridDBTableView1->focusedRow() < 0)
        return;
    // Every value is taken from the focused row before the confirmation question opens.
    const int stokno = int(odak("STOK_STOKNO").toLongLong());
    const int sirano = int(odak("SIRANO").toLongLong());
    const int siparis = int(odak("STOKHAR_NO").toLongLong());
    const double miktar = odak("MIKTAR").toDouble(), kalan = odak("KALAN").toDouble();
    const QString barkod = odak("BARKOD").toString();
    // This question defaults to No, unlike the quantity change, which defaults to Yes.
    if (!SoruSor(QStringLiteral("Sipariş Bakiyesini Silmek İstiyor musunuz ?"), MsgBtn::No))
        return;
    // BakiyeSilGonder
    kaydiDegistir([&](TServerMethods1Client &proxy) {
        proxy.BakiyeDuzenle(bilgi.kopyasi(), stokno, sirano, siparis, miktar, kalan, barkod);
    });
}

void Tbakiyesiparisler::B2Click()
{
    if (cxGridDBTableView1->focusedRow() < 0)
        return;
    const int stokno = int(odak("STOK_STOKNO").toLongLong());
    const int sirano = int(odak("SIRANO").toLongLong());
    const int siparis = int(odak("STOKHAR_NO").toLongLong());
    const QString barkod = odak("BARKOD").toString();
    if (!SoruSor(QStringLiteral("Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"), MsgBtn::Yes))
        return;
    Tbakiyedegistir d(this);
    d.barkod->setText(barkod);
    d.adi->setText(odak("ACIKLAMA").toString());
    d.finishkod->setText(odak("FINISHKOD").toString());
    d.marka->setText(odak("MARKA").toString());
    d.model->setText(odak("MODEL").toString());
    d.alinansiparis->setText(Tbakiyedegistir::sayiYazi(odak("MIKTAR").toDouble()));
    d.teslimedilen->setText(Tbakiyedegistir::sayiYazi(odak("TESLIMEDILEN").toDouble()));
    d.eskibakiye->setText(Tbakiyedegistir::sayiYazi(odak("KALAN").toDouble()));
    // ELDEKI is shown as the grid's plain text, unlike the quantities above, which go through
    // sayiYazi.
    d.elimizde->setText(odak("ELDEKI").toString());
    // Stock on hand is for the distributor's staff only, as in the grids.
    const bool temsilci = bilgi.MusteriTipi() == 1 || bilgi.MusteriTipi() == 2;
    d.elimizde->setVisible(temsilci);
    d.elimizdeBaslik->setVisible(temsilci);
    if (ModalCalistir(d) != QDialog::Accepted)
        return;
    // The spin box yields a whole number from 1 to 1000, widened here to double for the call.
    const double yeni = d.adet->value();
    // BakiyeDegistirGonder: the new quantity as both quantity and balance.
    if (kaydiDegistir([&](TServerMethods1Client &proxy) {
            proxy.BakiyeDegistir(bilgi.kopyasi(), stokno, sirano, siparis, yeni, yeni, barkod);
        }))
        BilgiVer(QStringLiteral("Bakiye Değiştirildi !"));
}

void Tbakiyesiparisler::F1Click()
{
    // Also checking visibility makes the handler do nothing for users other than type 2, however
    // it is reached.
    if (cxGridDBTableView1->focusedRow() < 0 || !F1->isVisible())
        return;
    const double miktar = odak("MIKTAR").toDouble();
    const int sirano = int(odak("SIRANO").toLongLong());
    const int siparis = int(odak("STOKHAR_NO").toLongLong());
    const QString barkod = odak("BARKOD").toString();
    Tfiyatdegistir d(this);
    // The dialog starts from the line's unit price and first discount rate; its net labels stay
    // empty until a key is released in either box.
    d._fiyat->setValue(odak("BIRIMFIYAT").toDouble());
    d._iskonto->setValue(odak("INDIRIMORANI1").toDouble());
    if (ModalCalistir(d) != QDialog::Accepted)
        return;
    // iskonto() clamps to 0..100 even if a rate above 100 is still in the box.
    const double fiyat = d.fiyat(), ind = d.iskonto();
    // FiyatDegistirGonder: the stock number is not sent for a price change.
    if (kaydiDegistir([&](TServerMethods1Client &proxy) {
            // The line's MIKTAR fills both quantity places; only the price and rate come from the
            // dialog.
            proxy.BakiyeFiyatDegistir(bilgi.kopyasi(), 0, sirano, siparis, miktar, miktar, barkod, fiyat, ind);
        }))
        MesajVer(QStringLiteral("Fiyat Değiştirildi !"), MsgType::Information, {MsgBtn::OK}, MsgBtn::OK);
}

void Tbakiyesiparisler::Button2Click() { ExcelKaydet(*cxGridDBTableView1, this); }

void Tbakiyesiparisler::BakiyeSiparisleriGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi)
{
    GuvenliCalistir([&] {
        Tbakiyesiparisler d(owner, bagc, sbilgi);
        d.acanaGoreDuzenle(Acan::Siparisler);
        // If the load fails the dialog is never shown, and it is destroyed when the lambda
        // returns.
        if (!d.BakiyeAlalim())
            return;
        d.Goster();
        ModalCalistir(d);
    });
}

void Tbakiyesiparisler::BaskaCariIcinGoster(QWidget *owner, ServerConnection &bag, const TSonucBilgisi &bilgim,
                                             int carino)
{
    GuvenliCalistir([&] {
        TSonucBilgisi kopya;
        // The account number is set on the local copy, so `bilgim` is left as it was. The dialog's
        // `bilgi` refers to `kopya`, which lives until ModalCalistir returns.
        kopya.Kopyala(bilgim);
        kopya.setCARINO(carino);
        Tbakiyesiparisler d(owner, bag, kopya);
        d.acanaGoreDuzenle(Acan::BaskaCari);
        // Maximised before the load; Goster is not used for this opener.
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        if (!d.BakiyeAlalim())
            return;
        ModalCalistir(d);
    });
}

} // namespace kestro
