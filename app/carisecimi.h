// Customer selection for representatives in the shell: at sign-in, from
// "Başka Cari Seç", and the balances of another account opened from it.
#pragma once

#include "seccari.h"

#include <QObject>

namespace kestro {

class Sekmeler;
class TForm1;

class CariSecimi : public QObject
{
    Q_OBJECT
public:
    // Installs the selection into the sign-in and the window's button. The window owns the result.
    static CariSecimi *Kur(TForm1 &window, Sekmeler &sekmeler);

    // Opens the selection on `bilgi` itself with its counters filled; true when
    // a customer was chosen. Errors filling the counters pass on (the dialog is not shown).
    static bool Ac(QWidget *owner, ServerConnection &bag, TSonucBilgisi &bilgi);

    // "Başka Cari Seç": choose again, then refresh what depends on the account.
    void CariDegistir();

private:
    CariSecimi(TForm1 &window, Sekmeler &sekmeler);
    TForm1 &m_window;
    Sekmeler &m_sekmeler;
};

} // namespace kestro
