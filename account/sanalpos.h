// The "Sanal Pos" tab: sends the customer to the distributor's payment page
// with the account's balance, opened in Chrome/Chromium or the default browser.
#pragma once

#include "sekmeicerigi.h"

#include <QString>

namespace kestro {

class ServerConnection;
class TSonucBilgisi;

// The payment page's address before encoding: the public payment host, or
// the in-house one when `sunucuAdi` is the in-house server.
QString OdemeAdresi(const QString &sunucuAdi, int carino, const QString &cariAdi, const QString &bakiye);

class SanalPosSekmesi : public SekmeIcerigi
{
    Q_OBJECT
public:
    SanalPosSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent = nullptr);

    // The account's balance text from the server; empty on any failure.
    QString CariDurumAl();
    void ssShow();
    void sekmeGosterildi() override { ssShow(); }

signals:
    // No balance: the window goes back to the stock list.
    void stokListesineDon();

private:
    ServerConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
};

} // namespace kestro
