// The promotional parts of the main window: news strip and banners, the
// start-up loads and counts, the opening advertisements, the "Duyurular" tab,
// its jumps and the overdue warning under the cart.
#pragma once

#include <QObject>
#include <QString>

namespace kestro {

class DuyurularSekmesi;
class Sekmeler;
class TForm1;
class TanitimYukleri;

class Tanitimlar : public QObject
{
    Q_OBJECT
public:
    // Installs into the window; call before FormCreate. The window owns the result.
    static Tanitimlar *Kur(TForm1 &window, Sekmeler &sekmeler);

    // The jump of a marker: campaign tab, new-stock tab or a search.
    void DuyuruAtla(const QString &arama);
    // Offers the opening advertisements once, when the server has any.
    void AcilisReklamGoster();

    TanitimYukleri *yukler;
    DuyurularSekmesi *duyurular;

private:
    Tanitimlar(TForm1 &window, Sekmeler &sekmeler);
    TForm1 &m_window;
    Sekmeler &m_sekmeler;
};

} // namespace kestro
