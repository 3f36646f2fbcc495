// The "Cari Ekstre" tab: the account's statement, loaded in the background
// every time the tab is shown, with the running balance computed here.
#pragma once

#include "gridsekmesi.h"

class QMenu;

namespace kestro {

class ServerConnection;
class TSonucBilgisi;

class CariEkstreSekmesi : public GridSekmesi
{
    Q_OBJECT
public:
    CariEkstreSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *busy, QWidget *parent = nullptr);

    DataSet &EKSTRE() { return veri(); }
    DataGrid *cxGridDBTableView4() const { return tablo(); }
    QMenu *popekstre;

    void sccariekstreShow() { yukle(); }
    void H1Click(); // "Hareket İncele" and the double click

signals:
    void yuklendi(bool failed);

protected:
    Is yukleHazirla() override;
    void yuklemeBitti(bool basarisiz) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    ServerConnection &m_bagc;
    TSonucBilgisi &m_sbilgi;
};

// The worker's half of the load (CariEkstreAl): the statement of `carino` on
// a clone of `bagc`; true on failure.
bool CariEkstreAl(const ServerConnection &bagc, int carino, DataSet &into);

} // namespace kestro
