/*
 * Builds the main window's feature tabs from a table whose rows each name a page, an optional busy
 * indicator and a factory for the page's content. The constructor creates the shared cart and
 * add-to-cart flow first, because the factories read them through the Sekmeler reference. It then
 * puts each content into its page's layout, records it by page value, forwards caption changes to
 * the tab title, and tells contents when they are hidden or shown as the current tab changes.
 * Sign-in hooks reload grid layouts and pass the user type to every content. Cross-tab commands
 * are wired once all contents exist, and then Tanitimlar and CariSecimi are installed with this
 * object.
 */
#include "sekmeler.h"

#include "aramametni.h"
#include "bakiyelersekmesi.h"
#include "carisecimi.h"
#include "duyurularsekmesi.h"
#include "ekstresekmesi.h"
#include "gorunum.h"
#include "gridlayoutstore.h"
#include "hareketstok.h"
#include "hizlisiparis.h"
#include "identity.h"
#include "messages.h"
#include "oncekisiparisler.h"
#include "raporform.h"
#include "sanalpos.h"
#include "sekmeicerigi.h"
#include "sepet.h"
#include "sepeteekle.h"
#include "sepetsekmesi.h"
#include "stoklistesi.h"
#include "tanitimlar.h"
#include "tumsiparisler.h"
#include "yenikampanya.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

namespace kestro {

namespace {

using S = TForm1::Sekme;
using Y = TForm1::Yukleme;

// One table row. The factory is a capture-less lambda converted to a plain function pointer, so
// the whole table can be a const array built without running any code.
struct SekmeSatiri
{
    S sayfa;
    std::optional<Y> mesgul; // the busy indicator of the tab's load, if it has one
    // Called once per row by the constructor. It receives the indicator widget, or null when
    // mesgul is empty, and returns the content that the constructor adds to the page layout.
    SekmeIcerigi *(*yap)(Sekmeler &k, QWidget *mesgul);
};

// One row per tab. A new tab is one row here: its page, its busy indicator and its factory.
const SekmeSatiri kSekmeTablosu[] = {
    {S::StokListesi, Y::StokAra,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * {
         // Factories run inside the constructor, so k.sepet and k.ekle must already be set. The
         // constructor creates both before the loop.
         return new StokListesiSekmesi(*k.sepet, *k.ekle, k.pencere.araedit, m);
     }},
    {S::Sepet, Y::Sepet,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * {
         // The cart tab gets the window's search box after construction through setAramaKutusu,
         // not as a constructor argument.
         auto *t = new SepetSekmesi(*k.sepet, m);
         t->setAramaKutusu(k.pencere.araedit);
         return t;
     }},
    {S::OncekiSiparisler, Y::OncekiSiparisler,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * { return new OncekiSiparislerSekmesi(k.pencere.bagc, k.pencere.sbilgi, m); }},
    {S::YeniStoklar, Y::YeniStoklar,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * {
         // This row and the campaign row use the same class. Only the StokKaynagi value tells the
         // new-stock list from the campaign list.
         return new SecilmisStoklarSekmesi(StokKaynagi::YeniStoklar, *k.sepet, *k.ekle, m);
     }},
    {S::KampanyaliStoklar, Y::KampanyaliStoklar,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * {
         return new SecilmisStoklarSekmesi(StokKaynagi::Kampanyali, *k.sepet, *k.ekle, m);
     }},
    {S::CariEkstre, Y::CariEkstre,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * { return new CariEkstreSekmesi(k.pencere.bagc, k.pencere.sbilgi, m); }},
    {S::SanalPos, std::nullopt,
     [](Sekmeler &k, QWidget *) -> SekmeIcerigi * { return new SanalPosSekmesi(k.pencere.bagc, k.pencere.sbilgi); }},
    {S::Duyurular, Y::Duyurular,
     [](Sekmeler &k, QWidget *m) -> SekmeIcerigi * { return new DuyurularSekmesi(k.pencere.bagc, m); }},
    {S::Bakiyeler, std::nullopt,
     [](Sekmeler &k, QWidget *) -> SekmeIcerigi * { return new BakiyelerSekmesi(k.pencere.bagc, k.pencere.sbilgi); }},
};

} // namespace

// Returns a raw pointer. The window is the QObject parent set in the constructor and owns the
// result.
Sekmeler *Sekmeler::Kur(TForm1 &window) { return new Sekmeler(window); }

// m_gosterilen starts at the tab widget's current index, so the first currentChanged can tell the
// page that was showing before that it is now hidden.
Sekmeler::Sekmeler(TForm1 &w) : QObject(&w), pencere(w), m_gosterilen(w.sayfalar()->currentIndex())
{
    // Created before the table loop because the factories dereference these two members. Both have
    // this object as their parent.
    sepet = new Sepet(w.bagc, w.sbilgi, this);
    ekle = new SepeteEkleAkisi(*sepet, &w, this);

    for (const SekmeSatiri &satir : kSekmeTablosu) {
        // Rows without an indicator pass null. Rows with one ask the window for the widget that
        // belongs to their Yukleme value.
        SekmeIcerigi *t = satir.yap(*this, satir.mesgul ? w.mesgulGostergesi(*satir.mesgul) : nullptr);
        w.sekmeSayfasi(satir.sayfa)->layout()->addWidget(t);
        // Indexed by the page enum's integer value. Pages without a row keep the null they got
        // from the value-initialized array.
        m_icerik[size_t(satir.sayfa)] = t;
        // The page is copied so the lambda captures it by value. Capturing the loop reference
        // instead would leave it dangling after the loop ends.
        const S sayfa = satir.sayfa;
        connect(t, &SekmeIcerigi::captionChanged, this, [&w, sayfa](const QString &c) { w.sekmeBasligiYaz(sayfa, c); });
    }
    connect(w.sayfalar(), &QTabWidget::currentChanged, this, [this](int index) {
        // Treats the tab index as the page enum value. Indexes outside 0..SekmeSayisi-1, such as
        // -1 when no tab is current, give null.
        auto icerik = [this](int i) { return i >= 0 && i < TForm1::SekmeSayisi ? m_icerik[size_t(i)] : nullptr; };
        // The previous content is told it is hidden only when the index really changed. For
        // example, moving from 2 to 5 hides content 2 and then shows content 5.
        if (SekmeIcerigi *onceki = icerik(m_gosterilen); onceki && m_gosterilen != index)
            onceki->sekmeGizlendi();
        // Stored before sekmeGosterildi runs. If a show handler switches tabs again, the nested
        // call then sees the new index as the one being left.
        m_gosterilen = index;
        if (SekmeIcerigi *t = icerik(index))
            t->sekmeGosterildi();
    });
    // Each user's grid layouts come back at sign-in, from the settings folder.
    w.duzenKancasiEkle([&w](int) {
        // Points the shared layout store at a per-user file in the data folder, named from the
        // signed-in user's name. The int argument is ignored.
        GridLayoutStore::shared().setFile(GridLayoutStore::fileFor(VeriKlasoruAl(), w.sbilgi.ADI()));
    });
    // Passes the user type to every installed content. Empty slots are skipped.
    w.duzenKancasiEkle([this](int tip) {
        for (SekmeIcerigi *t : m_icerik)
            if (t)
                t->kullaniciTipineGoreDuzenle(tip);
    });
    // Must come after the loop, because it looks up contents through sekme<>, and that returns
    // null for pages not yet installed.
    eylemleriBagla();
    // Both installers read tab contents from this object, so they run last.
    Tanitimlar::Kur(w, *this);
    CariSecimi::Kur(w, *this);
}

// qobject_cast gives null if the page holds content of another type.
StokListesiSekmesi *Sekmeler::stokListesi() const { return sekme<StokListesiSekmesi>(S::StokListesi); }

SepetSekmesi *Sekmeler::sepetSekmesi() const { return sekme<SepetSekmesi>(S::Sepet); }

// Commands that cross tabs or subsystems.
void Sekmeler::eylemleriBagla()
{
    TForm1 &w = pencere;
    StokListesiSekmesi *stok = stokListesi();
    // Lets the stock list ask to become the current page. The window turns the page enum into a
    // tab index.
    connect(stok, &StokListesiSekmesi::sekmeyiOneGetir, this,
            [&w] { w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::StokListesi)); });
    // The window's search and clear buttons drive the stock list. Using stok as the context object
    // means Qt drops these connections if stok is destroyed.
    connect(w.btnara, &QPushButton::clicked, stok, [stok] { stok->SpeedButton2Click(); });
    connect(w.btntemizle, &QPushButton::clicked, stok, [stok] { stok->SpeedButton1Click(); });
    // Row edits asked for by the cart tab go through the shared add flow. Like every dialog call
    // here, they are wrapped in GuvenliCalistir.
    connect(sepetSekmesi(), &SepetSekmesi::satirDegistirIstendi, this,
            [this](int sirano) { GuvenliCalistir([&] { ekle->SatirDegistir(sirano); }); });

    // Account: the stock's movements, the reports, the payment page.
    stok->stokHareketleri->setEnabled(true);
    // The focused stock number is read when the action fires, not when it is connected.
    connect(stok->stokHareketleri, &QAction::triggered, this, [&w, stok] {
        GuvenliCalistir([&] { StokHareketleriGoster(&w, w.bagc, w.sbilgi, stok->odakStokNo()); });
    });
    connect(w.Raporlar1, &QAction::triggered, this,
            [&w] { GuvenliCalistir([&w] { RaporlariGoster(&w, w.bagc, w.sbilgi); }); });
    auto *sanalPos = sekme<SanalPosSekmesi>(S::SanalPos);
    connect(sanalPos, &SanalPosSekmesi::stokListesineDon, this,
            [&w] { w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::StokListesi)); });
    // The payment tab has no button of its own; the general menu's entry makes it the active page.
    w.Genelmenu->addSeparator();
    QAction *sanalPosMenu = w.Genelmenu->addAction(QStringLiteral("Sanal Pos"));
    sanalPosMenu->setObjectName(QStringLiteral("SanalPos1"));
    connect(sanalPosMenu, &QAction::triggered, this, [&w] {
        const int i = w.sekmeIndeksi(S::SanalPos);
        // The payment tab may be hidden, so it is made visible before it is selected.
        w.sayfalar()->setTabVisible(i, true);
        // Selecting the tab that is already current emits no currentChanged. Switching to the
        // stock list first forces a hide and then a fresh show.
        if (w.sayfalar()->currentIndex() == i)
            w.sayfalar()->setCurrentIndex(w.sekmeIndeksi(S::StokListesi)); // shown again: the flow runs again
        w.sayfalar()->setCurrentIndex(i);
    });

    // Quick order from the general menu (Ctrl+Q); a reorder from the order history. Both fill the shared cart.
    QAction *hizliSiparis = w.Genelmenu->addAction(QStringLiteral("Hızlı Sipariş"));
    hizliSiparis->setObjectName(QStringLiteral("HizliSiparis1"));
    hizliSiparis->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // With ApplicationShortcut, Ctrl+Q fires from any window of the application, not only the main
    // one.
    hizliSiparis->setShortcutContext(Qt::ApplicationShortcut);
    w.addAction(hizliSiparis); // the shortcut works while the menu is closed
    // The quick-order dialog fills the shared cart directly.
    connect(hizliSiparis, &QAction::triggered, this, [this, &w] { GuvenliCalistir([&] { HizliSiparisGoster(&w, *sepet); }); });
    // When the order history changes the cart, the cart reloads its lines.
    connect(sekme<OncekiSiparislerSekmesi>(S::OncekiSiparisler), &OncekiSiparislerSekmesi::sepetDegisti, this,
            [this] { sepet->SepetYenile(); });

    // Stock list popup "Siparişleri Göster": the order lines of the focused stock (orders/).
    stok->siparisleriGoster->setEnabled(true);
    connect(stok->siparisleriGoster, &QAction::triggered, this, [&w, stok] {
        const int stokno = stok->odakStokNo();
        // A stock number of zero opens no dialog.
        if (stokno == 0)
            return;
        GuvenliCalistir([&] { SiparisHareketleriGoster(&w, w.bagc, w.sbilgi, stokno); });
    });
}

} // namespace kestro
