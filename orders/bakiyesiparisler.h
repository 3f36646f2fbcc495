// "Bakiye Siparişler": the open balances of one account, the totals of those
// lines, the order data of the focused line, and deleting a balance, changing
// its quantity or (user type 2) its price.
//
// One dialog, three openers: embedded in the "Bakiyeler" tab, modal from the
// order history ("Sipariş Bakiyeleriniz"), and modal and maximised for another
// account from the customer selection (BaskaCariIcinGoster).
#pragma once

#include "dataset.h"
#include "records.h"
#include "siparistoplam.h"

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace kestro {

class DataGrid;
class ServerConnection;
class SiparisDipPaneli;
class TSonucBilgisi;

class Tbakiyesiparisler : public QDialog
{
    Q_OBJECT
public:
    enum class Acan {
        Sekme,     // the "Bakiyeler" tab
        Siparisler, // "Sipariş Bakiyeleriniz" of the order history
        BaskaCari,  // "Bakiyelerini Göster" of the customer selection
    };

    // `bilgi.CARINO` is the account listed; both must outlive the dialog.
    Tbakiyesiparisler(QWidget *owner, ServerConnection &bagim, const TSonucBilgisi &bilgi);
    ~Tbakiyesiparisler() override;

    // Columns and "Fiyat Değiştir" for the opener and `bilgi`'s user type.
    void acanaGoreDuzenle(Acan acan);

    // Loads the balances and the totals (mode 1: a connection that cannot be opened has been
    // reported; false then). An error answered by the server passes on.
    bool BakiyeAlalim();
    void Goster(); // left 50, the screen less 100 by 150
    void ToplamlariHesapla();
    void DipBilgileriGoster();
    void SatirDipAl(int idno);

    // The popup commands on the focused line.
    void B1Click(); // "Bakiyeyi Sil"
    void B2Click(); // "Bakiye Değiştir"
    void F1Click(); // "Fiyat Değiştir"
    void Button2Click(); // "Excel Kaydet"

    ServerConnection &bagim;
    const TSonucBilgisi &bilgi;
    TSiparisDipAyrinti asagi;
    DataSet bakiyesepet;
    SiparisToplamlari toplamlar;
    DataGrid *cxGridDBTableView1;
    SiparisDipPaneli *dip;
    QMenu *PopupMenu1;
    QAction *B1, *B2, *F1;
    QPushButton *Button1, *Button2;

    // The openers. Errors are shown as an error message; the window stays usable.
    // "Sipariş Bakiyeleriniz": modal, the session's own account.
    static void BakiyeSiparisleriGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi);
    // "Bakiyelerini Göster" of the customer selection: modal and maximised, for account `carino` on a
    // copy of the representative's session record (the record itself is not changed).
    static void BaskaCariIcinGoster(QWidget *owner, ServerConnection &bag, const TSonucBilgisi &bilgim, int carino);

private:
    // The focused line's field, or an invalid value when no line is focused.
    QVariant odak(const char *field) const;
    bool kaydiDegistir(const std::function<void(class TServerMethods1Client &)> &call);
};

} // namespace kestro
