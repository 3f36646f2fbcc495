/*
 * Opens the detail of one order: Ac loads the lines, which it requires, then the footer record,
 * which may be missing, attaches the lines to the grid and computes the totals. The constructor
 * builds the grid with the shared order-line columns and footers, the SiparisDipPaneli and the
 * Excel and close buttons. SepetHesapla writes the totals to the panel, then DipBilgileriYaz
 * writes the footer with the seller's note and sizes the dialog.
 */
#include "siparisayrintisi.h"

#include "datagrid.h"
#include "dialogdugmeleri.h"
#include "excelexport.h"
#include "helpers.h"
#include "messages.h"
#include "satirkolonlari.h"
#include "servercall.h"
#include "siparisdip.h"
#include "sonucbilgisi.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kestro {

std::unique_ptr<Tayrinti_siparis> Tayrinti_siparis::Ac(QWidget *owner, ServerConnection &bagc,
                                                       const TSonucBilgisi &sbilgi, int idno)
{
    // Built before the calls so the lambdas fill its members; when the lines fail, the unique_ptr
    // destroys it on return.
    auto d = std::make_unique<Tayrinti_siparis>(owner);
    // SiparisAyrintisiAl: without its lines the dialog is not opened.
    if (!SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) {
            DataSet lines = proxy.SiparisAyrintisi2(sbilgi.CARINO(), idno);
            FloatAlanlariBicimle(lines);
            d->sepet = std::move(lines);
        }))
        return nullptr;
    // SiparisDipAl: the order is looked up by its number alone; a missing footer leaves it empty.
    SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) {
        if (const TSiparisDipAyrinti *r = proxy.SiparisAytintisiDip(0, idno))
            d->asagi.Kopyala(*r);
    });
    // Attached again now that `sepet` holds the loaded lines.
    d->cxGridDBTableView1->setDataSet(&d->sepet);
    d->SepetHesapla();
    return d;
}

Tayrinti_siparis::Tayrinti_siparis(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_siparis"));
    setWindowTitle(QStringLiteral("Sipariş Ayrıntısı"));
    auto *root = new QVBoxLayout(this);

    cxGridDBTableView1 = new DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(siparisSatirKolonlari(SatirGridi::Ayrinti));
    cxGridDBTableView1->setLayoutName(QStringLiteral("SiparisAyrintisi/satirlar"));
    siparisSatirOzetleri(*cxGridDBTableView1);
    // cxGrid2Resize: always the weighted widths.
    connect(cxGridDBTableView1, &DataGrid::resized, this, [this] { cxGridDBTableView1->SutunGenislikAyarla(); });
    root->addWidget(cxGridDBTableView1, 1);

    dip = new SiparisDipPaneli(this);
    root->addWidget(dip);

    const ExcelKapatDugmeleri dugmeler = excelKapatSatiri(*this, *root, [this] { Button2Click(); });
    Button2 = dugmeler.excel;
    Button1 = dugmeler.kapat;

    cxGridDBTableView1->setDataSet(&sepet);
}

Tayrinti_siparis::~Tayrinti_siparis() = default;

void Tayrinti_siparis::SepetHesapla()
{
    toplamlar = SiparisToplamHesapla(sepet);
    dip->toplamlariYaz(toplamlar);
    DipBilgileriYaz();
}

void Tayrinti_siparis::DipBilgileriYaz()
{
    // This dialog always adds a non-blank seller's note.
    dip->dipYaz(asagi, true);
    // Placed in the middle of the owner when shown.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Screen size less 100 by 150: a 1920×1080 screen gives 1820×930. The primary screen stands in
    // before the dialog is on one; with no screen at all the size is left.
    if (s)
        resize(s->geometry().width() - 100, s->geometry().height() - 150);
}

void Tayrinti_siparis::Button2Click() { ExcelKaydet(*cxGridDBTableView1, this); }

} // namespace kestro
