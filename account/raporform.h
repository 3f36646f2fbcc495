// "Raporlar" for the distributor's staff: orders received, grouped by sales
// representative, and stocks sold, over a date range.
#pragma once

#include "dataset.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QDateEdit;
class QPushButton;
class QTabWidget;

namespace kestro {

class DataGrid;
class ServerConnection;
class TServerMethods1Client;
class TSonucBilgisi;

// A date as the wire carries it: days since 1899-12-30.
double TarihGunu(const QDate &d);

class Traporform : public QDialog
{
    Q_OBJECT
public:
    // `bagc` is cloned into the dialog's own connection; `sbilgi` is the window's record itself.
    Traporform(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &sbilgi);
    ~Traporform() override;

    std::unique_ptr<ServerConnection> bag;
    const TSonucBilgisi &sbilgi;
    DataSet siparis, stok;
    QDateEdit *tarih1, *tarih2;
    QPushButton *Button1;
    QTabWidget *PageControl1;
    QWidget *tabsiparis, *tabstok;
    DataGrid *cxGrid1DBTableView1; // received orders
    DataGrid *cxGridDBTableView1;  // sold stocks

    void Button1Click(); // "Göster": loads the visible report only
    void AlinanSiparisleriGetir();
    void SatilanStoklariGetir();

private:
    // One report into its table and grid on the dialog's connection; false when it could not be opened.
    using Rapor = DataSet (TServerMethods1Client::*)(std::unique_ptr<TSonucBilgisi>, double, double);
    bool raporYukle(Rapor rapor, DataSet &into, DataGrid &grid);
};

// R1Click: opens the dialog modally.
void RaporlariGoster(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &sbilgi);

} // namespace kestro
