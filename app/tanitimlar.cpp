/*
 * Installs the promotional loaders into the main window and schedules their start-up work. The
 * constructor places the loader's strips and banners and maps its caption slots to tabs. It queues
 * six start-up steps in a fixed order, plus an end step that may show the opening advertisements.
 * It also connects the announcements tab's jumps and hooks the cart's load to the overdue-balance
 * check. DuyuruAtla turns a search text into a tab change or a stock search. AcilisReklamGoster
 * opens the advertisement dialog at most once and passes the text it returns to DuyuruAtla.
 */
#include "tanitimlar.h"

#include "acilisreklam.h"
#include "aramametni.h"
#include "bakiyeuyari.h"
#include "duyuruhedefi.h"
#include "duyurularsekmesi.h"
#include "gorunum.h"
#include "mainwindow.h"
#include "messages.h"
#include "sekmeler.h"
#include "sepetsekmesi.h"
#include "tanitimyukleri.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace kestro {

Tanitimlar *Tanitimlar::Kur(TForm1 &window, Sekmeler &sekmeler) { return new Tanitimlar(window, sekmeler); }

Tanitimlar::Tanitimlar(TForm1 &w, Sekmeler &s) : QObject(&w), m_window(w), m_sekmeler(s)
{
    using S = TForm1::Sekme;
    using B = TanitimYukleri::Baslik;

    yukler = new TanitimYukleri(w.bagc, w.sbilgi, this);
    yukler->Yerlestir(w.haberSeridi(), w.ustBannerSeridi(), w.baslikBanneri());
    // The Baslik value, cast to int, indexes the array, so the array's order must follow the
    // Baslik enumerators. For example, a Baslik whose value is 1 writes the YeniStoklar caption.
    yukler->basligiYaz = [&w](B b, const QString &caption) {
        static constexpr S sekme[] = {S::Sepet, S::YeniStoklar, S::KampanyaliStoklar, S::Duyurular, S::Bakiyeler};
        w.sekmeBasligiYaz(sekme[int(b)], caption);
    };

    // One worker, after the header lines, in this order.
    TanitimYukleri *y = yukler;
    w.baslangicAdimiEkle([y] { y->KayanYaziAl(); });
    w.baslangicAdimiEkle([y] { y->BannerREsimAl(); });
    w.baslangicAdimiEkle([y] { y->BannerREsimAlUst(); });
    w.baslangicAdimiEkle([y] { y->BannerREsimAlAlt(); });
    w.baslangicAdimiEkle([y, &w] {
        // Resetting first means a failing AcilisReklamAdetAl leaves zero rather than an earlier
        // count, so the end step then shows nothing.
        w._acilisadet = 0;
        w._acilisadet = y->AcilisReklamAdetAl();
    });
    w.baslangicAdimiEkle([y] { y->BalonYaz(); });
    // Runs after the start-up steps, when the advertisement count has been stored.
    w.baslangicSonuEkle([this] { AcilisReklamGoster(); });

    duyurular = s.sekme<DuyurularSekmesi>(S::Duyurular);
    connect(duyurular, &DuyurularSekmesi::atla, this, &Tanitimlar::DuyuruAtla);

    // The cart's load clears the warning; a new check starts with every show.
    SepetSekmesi *sepet = s.sepetSekmesi();
    // Runs at the start of every cart load and checks the balance warning again for the current
    // account, writing into the cart tab's label.
    sepet->yuklemeBasliyor = [&w, sepet] { CariBakiyeUyariBak(w.bagc, w.sbilgi.CARINO(), sepet->lbluyarbakiye); };
}

void Tanitimlar::DuyuruAtla(const QString &arama)
{
    using S = TForm1::Sekme;
    // Each target returns at once. Yok does nothing.
    switch (DuyuruHedefiBul(arama)) {
    case DuyuruHedefi::Yok:
        return;
    case DuyuruHedefi::Kampanya:
        // An account without campaigns has no campaign tab to land on.
        if (!m_window.sekmeGorunur(S::KampanyaliStoklar))
            return;
        m_window.sayfalar()->setCurrentIndex(m_window.sekmeIndeksi(S::KampanyaliStoklar));
        return;
    case DuyuruHedefi::Yeni:
        m_window.sayfalar()->setCurrentIndex(m_window.sekmeIndeksi(S::YeniStoklar));
        return;
    case DuyuruHedefi::Arama:
        // The search fills the search box and clicks the search button, the same path a user
        // takes. That button reaches the stock list through the connection made in Sekmeler.
        m_window.araedit->setText(arama);
        m_window.btnara->click();
        return;
    }
}

void Tanitimlar::AcilisReklamGoster()
{
    // Shown at most once per window, and only when the stored count is nonzero. The flag is set
    // before the dialog opens, so a dialog the user cancels is not offered again.
    if (m_window._acilisgoruldu || m_window._acilisadet == 0)
        return;
    m_window._acilisgoruldu = true;
    QString arama;
    {
        std::unique_ptr<Tacilisreklam> d = Tacilisreklam::Ac(&m_window, m_window.bagc, m_window.sbilgi);
        // Any result other than Accepted ends here with no jump.
        if (ModalCalistir(*d) != QDialog::Accepted)
            return;
        arama = d->arama;
    } // freed before the search starts
    DuyuruAtla(arama);
}

} // namespace kestro
