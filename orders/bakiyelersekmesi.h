// The "Bakiyeler" tab: the balances dialog embedded, built and loaded anew on
// every show and freed when another tab is shown.
#pragma once

#include "sekmeicerigi.h"

namespace kestro {

class ServerConnection;
class Tbakiyesiparisler;
class TSonucBilgisi;

class BakiyelerSekmesi : public SekmeIcerigi
{
    Q_OBJECT
public:
    BakiyelerSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent = nullptr);
    ~BakiyelerSekmesi() override;

    void sekmeGosterildi() override; // sTabbakiyelerShow
    void sekmeGizlendi() override;   // sTabbakiyelerHide

    // The embedded dialog while the tab is shown, else null.
    Tbakiyesiparisler *benimbakiyesiparisler = nullptr;

private:
    ServerConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
};

} // namespace kestro
