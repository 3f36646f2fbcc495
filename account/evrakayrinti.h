// The two document dialogs of the statement: an invoice with its lines and
// the server's totals, and a collection with its rows and the receipt download.
#pragma once

#include "dataset.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kestro {

class DataGrid;
class ServerConnection;
class TSonucBilgisi;

// "Hareket İncele": opens the dialog that fits the document kind; kind 0 opens nothing.
void HareketIncele(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, const QString &turAdi,
                   int idno);

// The invoice dialog "Evrak Ayrıntısı".
class Tayrinti_fatura : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_fatura(QWidget *owner);

    DataSet fatura; // the lines
    DataSet alt;    // one row: TOPLAM, TOPLAMINDIRIM, MATRAH, KDVDAHIL, KDVTUTAR
    DataGrid *cxGridDBTableView1;
    QLabel *_tarih, *_evrakcinsi, *_saticiadi, *_evrakno, *_vadegun;
    QLabel *aratoplaml, *indiriml, *nettutarl, *vergil, *geneltoplaml;
    QPushButton *Kapat, *Button2;

    void EnIyile();
    void FaturaBilgileriYaz();
    void Button2Click();
};

// Loads the lines / the footer of an invoice; false when the connection failed (reported).
bool FaturaSatirlariAl(ServerConnection &bagc, const TSonucBilgisi &sbilgi, DataSet &into, int idno);
bool FaturaAltAl(ServerConnection &bagc, DataSet &into, int idno);
void FaturaAyrintisiGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, int idno);

// The collection dialog "Evrak Ayrıntı".
class Tayrinti_tahsilat : public QDialog
{
    Q_OBJECT
public:
    explicit Tayrinti_tahsilat(QWidget *owner);

    DataSet TAH;
    ServerConnection *con = nullptr; // for the receipt download
    int sirano = 0;                  // the virtual-POS receipt number, 0 when none
    DataGrid *cxGridDBTableView1;
    QPushButton *belgeyaz, *Kapat, *Button2;

    void EnIyile();
    void belgeyazClick(); // "PDF Al"
    void Button2Click();

protected:
    void resizeEvent(QResizeEvent *e) override;
};

// Loads the rows and the receipt number; false when the connection failed (reported).
bool TahsilatAl(ServerConnection &bagc, DataSet &into, int idno, int &sirano);
void TahsilatAyrintisiGoster(QWidget *owner, ServerConnection &bagc, int idno);

} // namespace kestro
