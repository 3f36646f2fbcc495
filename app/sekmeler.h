// The feature tabs of the main window, installed from one table: per tab the
// page it fills, the busy indicator its load shows and the factory that makes
// its content. The wiring every tab shares (page, caption, load on show,
// columns by user type) is done once for all rows; actions that open another
// subsystem's dialogs are connected here, so no feature library includes
// another's dialogs.
#pragma once

#include "mainwindow.h"

#include <QObject>

#include <array>

namespace kestro {

class SecilmisStoklarSekmesi;
class SekmeIcerigi;
class Sepet;
class SepeteEkleAkisi;
class SepetSekmesi;
class StokListesiSekmesi;

class Sekmeler : public QObject
{
    Q_OBJECT
public:
    // Installs the tabs into the window; call before FormCreate. The window owns the result.
    static Sekmeler *Kur(TForm1 &window);

    TForm1 &pencere;
    // Shared by the lists and the cart tab.
    Sepet *sepet;
    SepeteEkleAkisi *ekle;

    // The content installed on a page, null for a page without one.
    SekmeIcerigi *icerik(TForm1::Sekme s) const { return m_icerik[size_t(s)]; }
    template <class T> T *sekme(TForm1::Sekme s) const { return qobject_cast<T *>(icerik(s)); }

    StokListesiSekmesi *stokListesi() const;
    SepetSekmesi *sepetSekmesi() const;

private:
    explicit Sekmeler(TForm1 &window);
    void eylemleriBagla();
    std::array<SekmeIcerigi *, TForm1::SekmeSayisi> m_icerik{};
    int m_gosterilen; // the current page, told when another becomes current
};

} // namespace kestro
