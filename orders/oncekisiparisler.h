// The "Önceki Siparişler" tab: the orders the account has sent, reloaded in
// the background on every show; an order opens in "Sipariş Ayrıntısı".
#pragma once

#include "gridsekmesi.h"

class QAction;
class QMenu;

namespace kestro {

class ServerConnection;
class TSonucBilgisi;

class OncekiSiparislerSekmesi : public GridSekmesi
{
    Q_OBJECT
public:
    OncekiSiparislerSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *busy, QWidget *parent = nullptr);

    DataSet &ONCEKILER;
    DataGrid *cxGridDBTableView2;
    QMenu *poponceki;
    QAction *S1, *TekrarSiparis1, *SipariBakiyeleriniz1, *T1;

    void S1Click(); // "Siparişi İncele", also the double click
    void TekrarSiparis1Click(); // "Tekrar Sipariş Ver": the focused order's lines into the cart
    void SipariBakiyeleriniz1Click();
    void T1Click(); // "Tüm Siparişler"

signals:
    // Lines went into the server's cart: whatever shows it reloads.
    void sepetDegisti();

protected:
    Is yukleHazirla() override;
    void yuklemeBitti(bool basarisiz) override;

private:
    ServerConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
};

} // namespace kestro
