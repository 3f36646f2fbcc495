// "Stok Hareketleri": every movement of one stock for the current account.
#pragma once

#include "dataset.h"

#include <QDialog>

#include <memory>

namespace kestro {

class DataGrid;
class ServerConnection;
class TSonucBilgisi;

class Thareket_stok : public QDialog
{
    Q_OBJECT
public:
    // The packet becomes the dialog's data as it is, with its own fields and no display formats.
    static std::unique_ptr<Thareket_stok> Ac(QWidget *owner, DataSet paket);

    DataSet har;
    DataGrid *cxGrid1DBTableView1;

private:
    explicit Thareket_stok(QWidget *owner);
};

// The focused stock of `stokListesi` (its STOK_STOKNO); nothing without a focused row.
void StokHareketleriGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi,
                           const DataGrid &stokListesi);
void StokHareketleriGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, int stokno);

} // namespace kestro
