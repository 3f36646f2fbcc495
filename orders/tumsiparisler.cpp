/*
 * Shows one account's order lines, for one stock or for all of them, in a grid dialog.
 * SiparisHareketleriGoster builds the dialog, sets its columns for the user type, loads the lines
 * and runs it modally. The dialog keeps its own clone of the connection. The session object is
 * held by reference, so it must outlive the dialog. The loaded rows live in bakiyesepet, which the
 * grid points at from construction on.
 */
#include "tumsiparisler.h"

#include "datagrid.h"
#include "dialogdugmeleri.h"
#include "excelexport.h"
#include "helpers.h"
#include "messages.h"
#include "satirkolonlari.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kestro {

Ttumsiparisler::Ttumsiparisler(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &b, int s)
    : QDialog(owner), bilgi(b), stokno(s), bagim(bagc.clone())
{
    setObjectName(QStringLiteral("tumsiparisler"));
    setWindowTitle(QStringLiteral("Sipariş Hareketleri"));
    auto *root = new QVBoxLayout(this);
    cxGridDBTableView1 = new DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(siparisSatirKolonlari(SatirGridi::Hareketler));
    cxGridDBTableView1->setLayoutName(QStringLiteral("SiparisHareketleri/satirlar"));
    siparisSatirOzetleri(*cxGridDBTableView1);
    // Columns stretched to the grid's width.
    connect(cxGridDBTableView1, &DataGrid::resized, this, [this] { cxGridDBTableView1->SutunGenislikAyarla(); });
    root->addWidget(cxGridDBTableView1, 1);

    const ExcelKapatDugmeleri dugmeler = excelKapatSatiri(*this, *root, [this] { Button2Click(); });
    Button2 = dugmeler.excel;
    Button1 = dugmeler.kapat;
    // The grid is bound to the still empty data set here; Getir later replaces the set's contents.
    cxGridDBTableView1->setDataSet(&bakiyesepet);
}

Ttumsiparisler::~Ttumsiparisler() = default;

void Ttumsiparisler::kullaniciTipineGoreDuzenle(int musteriTipi)
{
    // Any other user type keeps the grid's default column visibility.
    if (musteriTipi == 1 || musteriTipi == 2)
        kolonGoster(*cxGridDBTableView1, QStringLiteral("ELDEKI"), true);
    if (musteriTipi == 3)
        kolonGoster(*cxGridDBTableView1, QStringLiteral("DURUM"), false);
}

bool Ttumsiparisler::Getir()
{
    return SunucuCagir(*bagim, 1, [&](TServerMethods1Client &proxy) {
        DataSet lines = proxy.TumSiparislerVer(bilgi.CARINO(), stokno);
        FloatAlanlariBicimle(lines);
        // The grid is detached while the data set is replaced by a move and bound again
        // afterwards, so it never reads a data set in the middle of the swap.
        cxGridDBTableView1->setDataSet(nullptr);
        bakiyesepet = std::move(lines);
        cxGridDBTableView1->setDataSet(&bakiyesepet);
    });
}

void Ttumsiparisler::Goster()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // This leaves 50 pixels at the left and top, 50 at the right and 100 below. On a 1920 by 1080
    // screen the dialog is 1820 by 930.
    setGeometry(50, 50, s->geometry().width() - 100, s->geometry().height() - 150);
}

void Ttumsiparisler::Button2Click() { ExcelKaydet(*cxGridDBTableView1, this); }

void SiparisHareketleriGoster(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &sbilgi, int stokno)
{
    Ttumsiparisler d(owner, bagc, sbilgi, stokno);
    // Columns are set before the load. A failed load returns without showing anything.
    d.kullaniciTipineGoreDuzenle(sbilgi.MusteriTipi());
    if (!d.Getir())
        return;
    d.Goster();
    ModalCalistir(d);
}

} // namespace kestro
