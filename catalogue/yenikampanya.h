// The new-stocks and campaign-stocks tabs: a list the server picks for the
// account, reloaded in the background every time the tab is shown.
#pragma once

#include "gridsekmesi.h"
#include "sepeteekle.h"

namespace kestro {

class DataGrid;
class Sepet;

class SecilmisStoklarSekmesi : public GridSekmesi
{
    Q_OBJECT
public:
    // kaynak: YeniStoklar or Kampanyali.
    SecilmisStoklarSekmesi(StokKaynagi kaynak, Sepet &sepet, SepeteEkleAkisi &ekle, QWidget *busy,
                           QWidget *parent = nullptr);
    ~SecilmisStoklarSekmesi() override;

    DataSet &liste; // YENILER or kampstok
    DataGrid *grid;

    void kullaniciTipineGoreDuzenle(int musteriTipi) override;
    bool Getir(DataSet &into); // YenilerGetir / KampanyalilarGetir; true on failure
    void kolonDuzenle();

protected:
    Is yukleHazirla() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    StokKaynagi m_kaynak;
    Sepet &m_sepet;
    SepeteEkleAkisi &m_ekle;
};

} // namespace kestro
