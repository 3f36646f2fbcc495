// "Sipariş Ayrıntısı": one order's lines, its totals, processing data and the
// notes of both sides.
#pragma once

#include "dataset.h"
#include "records.h"
#include "siparistoplam.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace kestro {

class DataGrid;
class ServerConnection;
class SiparisDipPaneli;
class TSonucBilgisi;

class Tayrinti_siparis : public QDialog
{
    Q_OBJECT
public:
    // Loads order `idno` of the session's account on `bagc` (mode 1: a connection that cannot be
    // opened has been reported) and computes the totals; null when the lines could not be loaded.
    // An error answered by the server passes on.
    static std::unique_ptr<Tayrinti_siparis> Ac(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi,
                                                int idno);
    explicit Tayrinti_siparis(QWidget *owner);
    ~Tayrinti_siparis() override;

    DataSet sepet;
    TSiparisDipAyrinti asagi;
    SiparisToplamlari toplamlar;

    DataGrid *cxGridDBTableView1;
    SiparisDipPaneli *dip;
    QPushButton *Button1, *Button2;

    // Totals of the lines into the labels, then DipBilgileriYaz.
    void SepetHesapla();
    // The footer record into the labels and memos, with the seller's note; sizes the dialog.
    void DipBilgileriYaz();
    void Button2Click(); // "Excel Kaydet"
};

} // namespace kestro
