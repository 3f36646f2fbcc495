// "Sipariş Hareketleri": the order lines of the account across its orders,
// of one stock or (stock 0) of every stock.
#pragma once

#include "dataset.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace kestro {

class DataGrid;
class ServerConnection;
class TSonucBilgisi;

class Ttumsiparisler : public QDialog
{
    Q_OBJECT
public:
    Ttumsiparisler(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &bilgi, int stokno);
    ~Ttumsiparisler() override;

    // Columns by user type: 1 and 2 see "Eldeki", 3 does not see "Durum".
    void kullaniciTipineGoreDuzenle(int musteriTipi);
    // Loads the lines (mode 1: a connection that cannot be opened has been reported; false then).
    // An error answered by the server passes on.
    bool Getir();
    void Goster(); // left/top 50, the screen less 100 by 150
    void Button2Click(); // "Excel Kaydet"

    const TSonucBilgisi &bilgi;
    int stokno;
    DataSet bakiyesepet;
    DataGrid *cxGridDBTableView1;
    QPushButton *Button1, *Button2;

private:
    std::unique_ptr<ServerConnection> bagim;
};

// Opens the dialog modally for `stokno` (0: all stocks) of the session's account. Nothing opens when
// the lines could not be loaded; an error answered by the server passes on.
void SiparisHareketleriGoster(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &sbilgi, int stokno);

} // namespace kestro
