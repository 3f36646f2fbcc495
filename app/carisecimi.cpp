#include "carisecimi.h"

#include "aramametni.h"
#include "bakiyesiparisler.h"
#include "loginform.h"
#include "mainwindow.h"
#include "messages.h"
#include "sekmeler.h"
#include "sepetsekmesi.h"
#include "stoklistesi.h"

#include <QPushButton>
#include <QTabWidget>

namespace kestro {

CariSecimi *CariSecimi::Kur(TForm1 &window, Sekmeler &sekmeler) { return new CariSecimi(window, sekmeler); }

CariSecimi::CariSecimi(TForm1 &w, Sekmeler &s) : QObject(&w), m_window(w), m_sekmeler(s)
{
    Tgirisform::setCariSecimi(&CariSecimi::Ac);
    connect(w.BaskaCariSec, &QPushButton::clicked, this, &CariSecimi::CariDegistir);
}

bool CariSecimi::Ac(QWidget *owner, ServerConnection &bag, TSonucBilgisi &bilgi)
{
    Tseccari d(owner, bag, bilgi);
    // "Bakiyelerini Göster": the balances dialog of orders/, for the copy's account.
    connect(&d, &Tseccari::bakiyeleriGosterIstendi, &d, [&d, &bag](const TSonucBilgisi &kopya) {
        Tbakiyesiparisler::BaskaCariIcinGoster(&d, bag, kopya, kopya.CARINO());
    });
    d.SepetSayisiYaz();
    d.TusSonuclari();
    return ModalCalistir(d) == QDialog::Accepted;
}

void CariSecimi::CariDegistir()
{
    TForm1 &w = m_window;
    // Counters that cannot be filled leave everything as it was.
    if (!GuvenliCalistir([&] { Ac(&w, w.bagc, w.sbilgi); }))
        return;
    // The rest runs whether or not another account was chosen.
    w.AnaBilgiAl();
    m_sekmeler.sepetSekmesi()->ssepetShow();
    m_sekmeler.stokListesi()->cariDegisti();
    w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(TForm1::Sekme::StokListesi));
    w.araedit->selectAll();
    w.araedit->setFocus();
}

} // namespace kestro
