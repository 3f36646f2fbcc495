// The "Duyurular" tab: the announcements as large pictures, reloaded every
// time the tab is shown; a double click jumps to what a picture advertises.
#pragma once

#include "gridsekmesi.h"

#include <QImage>

#include <memory>
#include <vector>

namespace kestro {

class ServerConnection;

class DuyurularSekmesi : public GridSekmesi
{
    Q_OBJECT
public:
    DuyurularSekmesi(const ServerConnection &bagc, QWidget *busy, QWidget *parent = nullptr);
    ~DuyurularSekmesi() override;

    using Resimler = std::vector<QImage>;
    // Fills `into` (duyuru: the picture bytes, baslik, arama) from
    // AcilisEkranlarVer2 and decodes the pictures on the calling worker; true
    // when the connection failed. Errors of the call and of a picture text pass on.
    static bool DuyurulariAl(const ServerConnection &bagc, DataSet &into, Resimler &resimler);
    void cxGridduyuruBandedDuyuruDblClick();

signals:
    // A picture's marker asks for a jump (the marker, untrimmed).
    void atla(const QString &arama);

protected:
    Is yukleHazirla() override;
    void yuklemeBitti(bool basarisiz) override;

private:
    const ServerConnection &m_bagc;
    Resimler m_resimler;                     // decoded pictures of the shown rows
    std::shared_ptr<Resimler> m_yuklenenler; // filled by the running load's worker
};

} // namespace kestro
