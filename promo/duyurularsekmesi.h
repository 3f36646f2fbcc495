// The "Duyurular" tab: the announcements as large pictures, reloaded every
// time the tab is shown; a double click jumps to what a picture advertises.
#pragma once

#include "gridsekmesi.h"

namespace kestro {

class ServerConnection;

class DuyurularSekmesi : public GridSekmesi
{
    Q_OBJECT
public:
    DuyurularSekmesi(const ServerConnection &bagc, QWidget *busy, QWidget *parent = nullptr);
    ~DuyurularSekmesi() override;

    // Fills `into` (duyuru: the picture bytes, baslik, arama) from
    // AcilisEkranlarVer2; true when the connection failed. Errors of the call
    // and of a picture text pass on. The grid decodes the pictures off the UI thread.
    static bool DuyurulariAl(const ServerConnection &bagc, DataSet &into);
    void cxGridduyuruBandedDuyuruDblClick();

signals:
    // A picture's marker asks for a jump (the marker, untrimmed).
    void atla(const QString &arama);

protected:
    Is yukleHazirla() override;

private:
    const ServerConnection &m_bagc;
};

} // namespace kestro
