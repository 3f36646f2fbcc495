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

// The movements dialog of a stock; a stock number of 0 or less (no focused row) opens nothing.
void StokHareketleriGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, int stokno);

} // namespace kestro
