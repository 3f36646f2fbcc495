// The stock list tab: searching on the server in the background and the
// width-dependent layout of the result grid.
#pragma once

#include "gridsekmesi.h"

class QAbstractButton;
class QMenu;

namespace kestro {

class AramaKutusu;
class DataGrid;
class Sepet;
class SepeteEkleAkisi;

class StokListesiSekmesi : public GridSekmesi
{
    Q_OBJECT
public:
    StokListesiSekmesi(Sepet &sepet, SepeteEkleAkisi &ekle, AramaKutusu *araedit, QWidget *busy,
                       QWidget *parent = nullptr);
    ~StokListesiSekmesi() override;

    DataSet &stok;
    DataGrid *cxGrid1DBTableView1;
    QMenu *popstok;

    void kullaniciTipineGoreDuzenle(int musteriTipi) override;
    // The list loads on a search, not on show.
    void sekmeGosterildi() override {}

    void SpeedButton2Click(); // "Ara": a search when no search runs
    void SpeedButton1Click(); // "Temizle"
    // Re-lays the grid for the main window's width (wide from 1153 pixels).
    void StokKolonDuzenle(int windowWidth);
    // The work of a search; true on failure.
    bool StokListesiGetir(const QString &text, DataSet &into);
    // The customer account changed: the list is emptied.
    void cariDegisti();

    // The popup's entries that open other subsystems' dialogs: the window
    // connects them and enables them (the focused stock: odakStokNo()).
    QAction *siparisleriGoster = nullptr;
    QAction *stokHareketleri = nullptr;
    // STOK_STOKNO of the focused row, 0 when no row is focused.
    int odakStokNo() const;

signals:
    void sekmeyiOneGetir();

protected:
    Is yukleHazirla() override;
    void yuklemeBitti(bool basarisiz) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void aramaBaslat();
    Sepet &m_sepet;
    SepeteEkleAkisi &m_ekle;
    AramaKutusu *m_araedit;
    bool m_wide = true;
    bool m_kampanyasiz = false;
};

// The text of the narrow layout's price-information cell.
QString FiyatBilgisiMetni(double listeFiyati, double kampanyaliFiyat, double netFiyat, double kdvliFiyat);

} // namespace kestro
