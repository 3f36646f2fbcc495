/*
 * Adds a stock to the shared cart, or edits the stock's existing cart line, through the entry
 * dialog and server calls. listedenEkle is the entry point: it looks for the focused stock among
 * the cart's lines and goes to SatirDegistir when it finds one, or to SepeteEkle when it finds
 * none. Each of those fills a Tstokayarinti from a data row, runs it modally and, on acceptance,
 * sends the line with SatirEkle or SatirGuncelle. All of them share m_sepet: its cart DataSet, its
 * connection bagc and its sbilgi account data. The cart is reloaded with SepetYenile after a
 * server result of 1.
 */
#include "sepeteekle.h"

#include "datagrid.h"
#include "dataset.h"
#include "messages.h"
#include "moneyedit.h"
#include "sepet.h"
#include "servercall.h"
#include "sonucbilgisi.h"
#include "stokayarinti.h"

#include <QLabel>
#include <QSpinBox>

#include <memory>

namespace kestro {

SepeteEkleAkisi::SepeteEkleAkisi(Sepet &sepet, QWidget *window, QObject *parent)
    : QObject(parent), m_sepet(sepet), m_window(window)
{
}

int SepeteEkleAkisi::KoliAdetiAl(int stokno)
{
    // A zero or negative answer passes through unchanged; setKoliadet raises it to 1 later.
    int n = 1;
    try {
        KlonlaCagir(m_sepet.bagc, 0, [&](TServerMethods1Client &proxy) { n = proxy.EnVer(stokno); });
    } catch (...) {
        n = 1; // the server cannot tell
    }
    return n;
}

void SepeteEkleAkisi::listedenEkle(DataGrid &grid, DataSet &liste, StokKaynagi kaynak)
{
    // With no focused row there is no stock to add, so nothing happens.
    if (grid.focusedRow() < 0)
        return;
    const int stokno = int(grid.focusedValue(QStringLiteral("STOK_STOKNO")).toLongLong());
    // Moves the list's current row to this stock, because the field reads in SepeteEkle and
    // SatirEkle take their values from the current row.
    liste.locate(QStringLiteral("STOK_STOKNO"), stokno);
    DataSet &sepet = m_sepet.sepet;
    // Without a cart to look in, the stock counts as not in the cart.
    if (!sepet.isOpen())
        m_sepet.SepetYenile();
    // If either column is missing, the loop below makes no pass and the stock is added as a new
    // line.
    const int stoknoCol = sepet.fieldIndex(QStringLiteral("STOKNO"));
    const int siranoCol = sepet.fieldIndex(QStringLiteral("SIRANO"));
    for (int r = 0; stoknoCol >= 0 && siranoCol >= 0 && r < sepet.rowCount(); ++r) {
        // Only the first cart line with this stock number is edited, because the search stops
        // there.
        if (sepet.asInt(r, stoknoCol) == stokno) {
            SatirDegistir(int(sepet.asInt(r, siranoCol)));
            return;
        }
    }
    SepeteEkle(liste, kaynak, stokno);
}

namespace {

// Header labels, VAT, price and the four rates from a list row or a cart line.
void dialogDoldur(Tstokayarinti &d, const DataSet &ds, const char *adi, const char *fiyat, const char *oran)
{
    auto text = [&](const char *f) { return ds.fieldString(QLatin1String(f)); };
    d.barkod->setText(text("BARKOD"));
    d.adi->setText(text(adi));
    d.marka->setText(text("MARKA"));
    d.finishkod->setText(text("FINISHKOD"));
    d.model->setText(text("MODEL"));
    d.kdvoran = ds.fieldDouble(QStringLiteral("KDV"));
    d.birimfiyat->setValue(ds.fieldDouble(QLatin1String(fiyat)));
    // Fills the four rate edits from the fields named by oran followed by 1 to 4, so "IND" reads
    // IND1 to IND4.
    ParaEdit *edits[] = {d.edindirim1, d.edindirim2, d.edindirim3, d.edindirim4};
    for (int i = 0; i < 4; ++i)
        edits[i]->setValue(ds.fieldDouble(QLatin1String(oran) + QString::number(i + 1)));
}

} // namespace

Tstokayarinti *SepeteEkleAkisi::dialogAc(int stokno)
{
    // The dialog is created with m_window as its parent; each caller holds it in a unique_ptr, so
    // it is deleted when the caller returns.
    Tstokayarinti *d = Tstokayarinti::Ac(m_window, stokno);
    d->setKoliadet(KoliAdetiAl(stokno));
    const int tip = m_sepet.sbilgi.MusteriTipi();
    // Customer types 1 and 2 may change the price and the rates; for every other type those fields
    // stay read-only.
    d->setFiyatDegistirilebilir(tip == 1 || tip == 2);
    return d;
}

void SepeteEkleAkisi::SepeteEkle(DataSet &liste, StokKaynagi kaynak, int stokno)
{
    std::unique_ptr<Tstokayarinti> d(dialogAc(stokno));
    dialogDoldur(*d, liste, "ADI", "FIYAT", "IND");
    d->kdvlifiyat = liste.fieldDouble(QStringLiteral("KDVDAHIL"));
    // The stock counts as a campaign item when the list's K field is above 0.
    const bool kampanya = liste.fieldDouble(QStringLiteral("K")) > 0;
    const QString yazi = liste.fieldString(QStringLiteral("INDIRIMYAZI"));
    // The two list sources differ only in the spacing of the discount caption; the campaign source
    // always shows the campaign wording.
    switch (kaynak) {
    case StokKaynagi::StokListesi:
        d->Label2->setText(kampanya ? QStringLiteral("Kampanyalı Fiyat:") : QStringLiteral("Fiyat:"));
        d->indirimoran->setText(kampanya ? QStringLiteral("Kampanyalı ") + yazi : QStringLiteral("İndirim: %") + yazi);
        break;
    case StokKaynagi::YeniStoklar:
        d->Label2->setText(kampanya ? QStringLiteral("Kampanyalı Fiyat:") : QStringLiteral("Fiyat:"));
        d->indirimoran->setText(kampanya ? QStringLiteral("Kampanyalı ") + yazi
                                         : QStringLiteral("İndirim:  % ") + yazi);
        break;
    case StokKaynagi::Kampanyali:
        d->Label2->setText(QStringLiteral("Kampanyalı Fiyat:"));
        d->indirimoran->setText(QStringLiteral("Kampanyalı ") + yazi);
        break;
    }
    const int tip = m_sepet.sbilgi.MusteriTipi();
    // The rate panel is shown to types 1 and 2, except for campaign stock.
    d->setIndirimPaneliGorunur((tip == 1 || tip == 2) && kaynak != StokKaynagi::Kampanyali);
    // A rejected dialog sends nothing and leaves the cart as it is.
    if (ModalCalistir(*d) != QDialog::Accepted)
        return;
    // Quantity, price and rates are read after the dialog closes, so they are the values kabulEt
    // left, with the quantity already rounded to parcels.
    SatirEkle(liste, d->miktar(), d->birimfiyat->value(), d->edindirim1->value(), d->edindirim2->value(),
              d->edindirim3->value(), d->edindirim4->value());
}

void SepeteEkleAkisi::SatirDegistir(int sirano)
{
    DataSet &sepet = m_sepet.sepet;
    // If the line is no longer in the cart, no dialog opens and the cart is not reloaded.
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return;
    std::unique_ptr<Tstokayarinti> d(dialogAc(int(sepet.fieldInt(QStringLiteral("STOKNO")))));
    dialogDoldur(*d, sepet, "STOKADI", "BIRIMFIYAT", "INDIRIMORANI");
    // The quantity box holds whole numbers, so a fractional MIKTAR loses its fraction; for
    // example, 2.5 shows as 2.
    d->adet->setValue(int(sepet.fieldDouble(QStringLiteral("MIKTAR"))));
    d->Label2->setText(QStringLiteral("Fiyat:"));
    d->indirimoran->setText(QStringLiteral("İndirim:"));
    const int tip = m_sepet.sbilgi.MusteriTipi();
    d->setIndirimPaneliGorunur(tip == 1 || tip == 2);
    // A change sends the line's rates as the cart holds them: shown, not typed,
    // so the dialog's amounts are the ones the line will carry.
    d->setIndirimlerDegistirilebilir(false);
    if (ModalCalistir(*d) == QDialog::Accepted)
        SatirGuncelle(sirano, d->miktar(), d->birimfiyat->value());
    // The cart is reloaded whether or not the dialog was accepted.
    m_sepet.SepetYenile();
}

void SepeteEkleAkisi::SatirEkle(DataSet &liste, double miktar, double fiyat, double ind1, double ind2,
                                double ind3, double ind4)
{
    int result = 0;
    SunucuCagir(m_sepet.bagc, 1, [&](TServerMethods1Client &proxy) {
        // The VAT rate is sent with its fraction dropped, so 18.9 goes as 18; the stock number,
        // barcode and name come from the list's current row.
        result = proxy.SepetEkle2(m_sepet.sbilgi.kopyasi(), m_sepet.sbilgi.CARINO(),
                                  int(liste.fieldInt(QStringLiteral("STOK_STOKNO"))),
                                  liste.fieldString(QStringLiteral("BARKOD")), liste.fieldString(QStringLiteral("ADI")),
                                  miktar, double(qint64(liste.fieldDouble(QStringLiteral("KDV")))), fiyat, ind1,
                                  m_sepet.sbilgi.Sirano(), int(liste.fieldDouble(QStringLiteral("K"))), ind2, ind3,
                                  ind4);
    });
    // Only a result of 1 reloads the cart; any other value, including the initial 0, leaves the
    // shown cart unchanged.
    if (result == 1)
        m_sepet.SepetYenile();
}

void SepeteEkleAkisi::SatirGuncelle(int sirano, double miktar, double fiyat)
{
    DataSet &sepet = m_sepet.sepet;
    // Moves to the line again so that the barcode, name, VAT and rates below are read from it.
    sepet.locate(QStringLiteral("SIRANO"), sirano);
    int result = 0;
    SunucuCagir(m_sepet.bagc, 1, [&](TServerMethods1Client &proxy) {
        // The four rates are sent as the cart line holds them; only the quantity and the price
        // come from the dialog.
        result = proxy.SepetGuncelle2(m_sepet.sbilgi.kopyasi(), m_sepet.sbilgi.CARINO(), 0,
                                      sepet.fieldString(QStringLiteral("BARKOD")),
                                      sepet.fieldString(QStringLiteral("STOKADI")), miktar,
                                      double(qint64(sepet.fieldDouble(QStringLiteral("KDV")))), fiyat,
                                      sepet.fieldDouble(QStringLiteral("INDIRIMORANI1")), m_sepet.sbilgi.Sirano(),
                                      sirano, sepet.fieldDouble(QStringLiteral("INDIRIMORANI2")),
                                      sepet.fieldDouble(QStringLiteral("INDIRIMORANI3")),
                                      sepet.fieldDouble(QStringLiteral("INDIRIMORANI4")));
    });
    if (result == 1)
        m_sepet.SepetYenile();
}

} // namespace kestro
