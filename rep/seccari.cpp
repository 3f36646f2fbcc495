/*
 * Runs the customer picker. The search box, the list-all button and seven status buttons each
 * fetch a DataSet from the server into CARILER, which listeyiGoster hands to the grid. The focused
 * row drives the customer card and the context-menu actions. Choosing a row with a positive CARINO
 * writes its number, code and name into the shared TSonucBilgisi and accepts the dialog. Reports
 * first ask for dates, then download through RaporIndir. The balances entry is enabled only once
 * something connects to bakiyeleriGosterIstendi, and it works on a copy of the session info.
 */
#include "seccari.h"

#include "buyukharf.h"
#include "carikarti.h"
#include "datagrid.h"
#include "helpers.h"
#include "messages.h"
#include "records.h"
#include "servercall.h"
#include "sonucbilgisi.h"
#include "tarihsec.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kestro {

namespace {

// A small round picture in the state's colour for a status button.
QIcon durumResmi(const QColor &renk)
{
    // A 20×20 transparent square holding a 16 px circle inset by 2 px, with a darker outline of
    // the same colour.
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(renk.darker(140));
    g.setBrush(renk);
    g.drawEllipse(QRectF(2, 2, 16, 16));
    return QIcon(p);
}

std::vector<GridColumn> cariKolonlari()
{
    std::vector<GridColumn> cols;
    // Headers are the field names.
    for (const char *f : {"CARIKOD", "CARIADI", "SATICISI"})
        cols.push_back(GridColumn::make(QLatin1String(f), QLatin1String(f), 1, true));
    cols.push_back(GridColumn::make(QStringLiteral("TLBAKIYE"), QStringLiteral("TLBAKIYE"), 1, true, CellKind::Money));
    cols.push_back(GridColumn::make(QStringLiteral("DURUM"), QStringLiteral("DURUM"), 1, true));
    for (const char *f : {"SEPET", "ALINDI", "ONAYLANDI", "GORULDU", "HAZIRLANDI", "PARCALIHAZIRLANDI"})
        cols.push_back(GridColumn::make(QLatin1String(f), QLatin1String(f), 1, true, CellKind::Number));
    for (const char *f : {"CARINO", "OZELKOD", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5", "TEL1", "TEL2", "ILCE", "IL",
                          "GSM", "YETKILI", "INDIRIM", "VADE", "VADEKONTROLGUN", "VADEKONTROLAY", "VERGIDAIRESI",
                          "VERGINO", "ADRES1", "ADRES2", "ANAGRUP", "ALTGRUP", "FAX1", "FAX2", "EMAIL"}) {
        const QString name = QLatin1String(f);
        // CARINO and every field starting with VADE (VADE, VADEKONTROLGUN, VADEKONTROLAY) are
        // numbers, INDIRIM is money, and the rest are text.
        const bool sayi = name == QLatin1String("CARINO") || name.startsWith(QLatin1String("VADE"));
        cols.push_back(GridColumn::make(name, name, 1, false,
                                        name == QLatin1String("INDIRIM") ? CellKind::Money
                                        : sayi                           ? CellKind::Number
                                                                         : CellKind::Text));
    }
    return cols;
}

} // namespace

Tseccari::Tseccari(QWidget *owner, ServerConnection &bag_, TSonucBilgisi &bilgim_)
    : QDialog(owner), bag(bag_), bilgim(bilgim_)
{
    setObjectName(QStringLiteral("seccari"));
    setWindowTitle(QStringLiteral("Cari Seçimi"));

    // Top panel: the search box, "list all" and the seven status buttons.
    auto *ust = new QWidget(this);
    auto *ustLay = new QHBoxLayout(ust);
    ustLay->setContentsMargins(6, 6, 6, 6);
    NEdit1 = new QLineEdit(ust);
    NEdit1->setObjectName(QStringLiteral("NEdit1"));
    NEdit1->setAccessibleName(QStringLiteral("Cari ara"));
    NEdit1->setPlaceholderText(QStringLiteral("Cari kodu, adı, il, ilçe..."));
    NEdit1->setMinimumWidth(180);
    BuyukHarfZorla(NEdit1);
    NEdit1->installEventFilter(this);
    ustLay->addWidget(NEdit1);
    sBitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), ust);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn2->setToolTip(QStringLiteral("Tüm Carileri Listeler"));
    sBitBtn2->setAccessibleName(QStringLiteral("Tüm Carileri Listeler"));
    ustLay->addWidget(sBitBtn2);
    connect(sBitBtn2, &QPushButton::clicked, this, &Tseccari::sBitBtn2Click);

    // Each entry holds a button member, its object name, tooltip, status code 1–7 and colour; the
    // member pointer lets one loop create all seven buttons and still fill the named fields.
    const struct
    {
        QPushButton *Tseccari::*button;
        const char *name;
        const char *hint;
        int kod;
        QColor renk;
    } durumlar[] = {
        {&Tseccari::sepettus, "sepettus", "Sipariş sepetinde \nstok olan carileri listeler.", 1, QColor(240, 160, 0)},
        {&Tseccari::alinditus, "alinditus", "Yeni Alınan \nSiparişleri Listeler", 2, QColor(220, 40, 40)},
        {&Tseccari::onaylanditus, "onaylanditus", "Onaylanan Siparişler", 3, QColor(40, 120, 220)},
        {&Tseccari::goruldutus, "goruldutus", "Görülen Siparişler", 4, QColor(130, 80, 200)},
        {&Tseccari::parcalihazirlandi, "parcalihazirlandi", "Eksik Hazırlanan siparişler", 5, QColor(200, 120, 60)},
        {&Tseccari::hazirlanditus, "hazirlanditus", "Hazırlanan Siparişler", 6, QColor(40, 160, 80)},
        {&Tseccari::sevktus, "sevktus", "Sevk Edilen Siparişler", 7, QColor(90, 90, 90)},
    };
    for (const auto &d : durumlar) {
        auto *b = new QPushButton(durumResmi(d.renk), QString(), ust);
        b->setObjectName(QLatin1String(d.name));
        const QString hint = QString::fromUtf8(d.hint);
        b->setToolTip(hint);
        // The accessible name is the tooltip without its line break, e.g. "Yeni Alınan Siparişleri
        // Listeler".
        b->setAccessibleName(QString(hint).replace(QLatin1Char('\n'), QString()));
        b->setMinimumWidth(52);
        this->*(d.button) = b;
        ustLay->addWidget(b);
        // The code is copied into the lambda because d refers to a local array that ends with the
        // constructor.
        const int kod = d.kod;
        connect(b, &QPushButton::clicked, this, [this, kod] {
            // Replaces the list with the customers in status kod.
            GuvenliCalistir([&] { DurumaGoreListele(kod); });
            // Only the cart button gives the search box its focus back.
            if (kod == 1)
                aramaKutusunaDon();
        });
    }
    ustLay->addStretch();

    // The grid of customers and, on the right, the card of the focused one.
    cxGrid1DBTableView1 = new DataGrid(this);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1->setColumns(cariKolonlari());
    cxGrid1DBTableView1->setLayoutName(QStringLiteral("CariSecimi/cariler"));
    cxGrid1DBTableView1->addSummary(QStringLiteral("CARIKOD"), SummaryKind::Count);
    cxGrid1DBTableView1->setDataSet(&CARILER);
    cxGrid1DBTableView1->bestFit(); // the headers readable before the first list
    // Activating a row picks it just as the "Seç" button does.
    connect(cxGrid1DBTableView1, &DataGrid::rowActivated, this, [this] { Button1Click(); });
    connect(cxGrid1DBTableView1, &DataGrid::focusedRowChanged, this, &Tseccari::kartiGoster);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    C1 = PopupMenu1->addAction(QStringLiteral("Cari Özeti Göster"), this, &Tseccari::C1Click);
    PopupMenu1->addSeparator();
    B1 = PopupMenu1->addAction(QStringLiteral("Bakiyelerini Göster"), this, &Tseccari::B1Click);
    PopupMenu1->addSeparator();
    CariAlSatTablosuSatcl1 = PopupMenu1->addAction(QStringLiteral("Cari Alış Satış Tablosu (Satıcılı)"), this,
                                                   &Tseccari::CariAlSatTablosuSatcl1Click);
    CariTopluAlacakVadeleri1 = PopupMenu1->addAction(QStringLiteral("Cari Toplu Alacak Vadeleri"), this,
                                                     &Tseccari::CariTopluAlacakVadeleri1Click);
    // Stays disabled until connectNotify sees a connection to bakiyeleriGosterIstendi, so the
    // entry is offered only when something receives it; a later disconnect does not disable it
    // again.
    B1->setEnabled(false);
    cxGrid1DBTableView1->setPopupMenu(PopupMenu1);

    cariBilgileri = new CariKarti(this);
    cariBilgileri->hide();

    auto *orta = new QHBoxLayout;
    orta->addWidget(cxGrid1DBTableView1, 1);
    orta->addWidget(cariBilgileri);

    // Bottom panel.
    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &Tseccari::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tseccari::Button2Click);
    auto *alt = new QHBoxLayout;
    alt->addStretch();
    alt->addWidget(Button1);
    alt->addWidget(Button2);

    // Enter belongs to the search box and the grid, never to a default button.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(ust);
    lay->addLayout(orta, 1);
    lay->addLayout(alt);

    NEdit1->setFocus();
}

Tseccari::~Tseccari()
{
    // Detaches the grid first, because CARILER, a member, is destroyed before the child grid and
    // the grid would otherwise keep a pointer to it.
    cxGrid1DBTableView1->setDataSet(nullptr);
}

void Tseccari::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&Tseccari::bakiyeleriGosterIstendi))
        B1->setEnabled(true);
    QDialog::connectNotify(signal);
}

void Tseccari::SepetSayisiYaz()
{
    qint32 n = 0;
    DogrudanCagir(bag, [&](TServerMethods1Client &p) { n = p.SepetSayisi(bilgim.kopyasi()); });
    // Counts below 1, including the 0 left by a failed call, clear the button text.
    sepettus->setText(n < 1 ? QString() : QString::number(n));
}

void Tseccari::TusSonuclari()
{
    TTusSonuclari t;
    DogrudanCagir(bag, [&](TServerMethods1Client &p) {
        // A null result leaves t default-constructed.
        if (const TTusSonuclari *r = p.TusSonuclariVer(bilgim.kopyasi()))
            t.Kopyala(*r);
    });
    alinditus->setText(QString::number(t.Alindi()));
    onaylanditus->setText(QString::number(t.Onaylandi()));
    goruldutus->setText(QString::number(t.Goruldu()));
    parcalihazirlandi->setText(QString::number(t.ParcaliHazirlandi()));
    hazirlanditus->setText(QString::number(t.Hazirlandi()));
    sevktus->setText(QString::number(t.SevkEdildi()));
}

void Tseccari::listeyiGoster(DataSet &&yeni)
{
    DataGrid *g = cxGrid1DBTableView1;
    // The grid is detached while CARILER is replaced and reformatted, so it holds no pointer to
    // the data set during the move.
    g->setDataSet(nullptr);
    CARILER = std::move(yeni);
    FloatAlanlariBicimle(CARILER);
    g->setDataSet(&CARILER);
    g->bestFit();
    // With no rows the focus is left as the grid has it, and kartiGoster hides the card for an
    // out-of-range row.
    if (CARILER.rowCount() > 0)
        g->setFocusedRow(0);
    kartiGoster(g->focusedRow());
}

void Tseccari::CarileriAra()
{
    // Turns the dotless ı into i and trims surrounding spaces; an empty text is still sent, and
    // sBitBtn2Click relies on this by clearing the box before searching.
    const QString aranan = NEdit1->text().replace(QStringLiteral("ı"), QStringLiteral("i")).trimmed();
    DataSet sonuc;
    DogrudanCagir(bag, [&](TServerMethods1Client &p) { sonuc = p.CariAra(bilgim.kopyasi(), aranan); });
    listeyiGoster(std::move(sonuc));
}

void Tseccari::DurumaGoreListele(int kod)
{
    DataSet sonuc;
    DogrudanCagir(bag, [&](TServerMethods1Client &p) { sonuc = p.CariSepetVer(bilgim.kopyasi(), kod); });
    listeyiGoster(std::move(sonuc));
}

void Tseccari::aramaKutusunaDon()
{
    NEdit1->selectAll();
    NEdit1->setFocus();
}

void Tseccari::NEdit1KeyDown()
{
    // After the search the text is selected, so the next typing replaces it.
    GuvenliCalistir([this] { CarileriAra(); });
    aramaKutusunaDon();
}

void Tseccari::sBitBtn2Click()
{
    NEdit1->clear();
    NEdit1KeyDown();
}

bool Tseccari::eventFilter(QObject *o, QEvent *e)
{
    if (o == NEdit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        // Both Return and keypad Enter run the search and are consumed, so the dialog never
        // receives them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            NEdit1KeyDown();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Tseccari::kartiGoster(int row)
{
    // Covers both no focused row (-1) and an index left over from an earlier, longer list.
    if (row < 0 || row >= CARILER.rowCount()) {
        cariBilgileri->hide();
        return;
    }
    cariBilgileri->Doldur(CARILER, row);
    cariBilgileri->show();
}

int Tseccari::odakCarino() const
{
    const int row = cxGrid1DBTableView1->focusedRow();
    const int col = CARILER.fieldIndex(QStringLiteral("CARINO"));
    // 0 stands for no focused row or no CARINO column; callers treat any value ≤ 0 as no choice.
    if (row < 0 || col < 0)
        return 0;
    return int(CARILER.asInt(row, col));
}

QString Tseccari::odakSaticisi() const
{
    const int row = cxGrid1DBTableView1->focusedRow();
    const int col = CARILER.fieldIndex(QStringLiteral("SATICISI"));
    return row < 0 || col < 0 ? QString() : CARILER.asString(row, col);
}

void Tseccari::CariSec()
{
    const int row = cxGrid1DBTableView1->focusedRow();
    if (row < 0)
        return;
    const int carino = odakCarino();
    // A row without a positive number keeps the dialog open and leaves the session unchanged.
    if (carino <= 0)
        return;
    bilgim.setCARINO(carino);
    bilgim.setcarikod(CARILER.asString(row, CARILER.fieldIndex(QStringLiteral("CARIKOD"))));
    bilgim.setCariAdi(CARILER.asString(row, CARILER.fieldIndex(QStringLiteral("CARIADI"))));
    accept();
}

void Tseccari::Button1Click() { CariSec(); }

// Leaves without a choice; the opener decides what that means (at sign-in the
// program ends, from the main window the current account stays).
void Tseccari::Button2Click() { reject(); }

void Tseccari::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show sizes the dialog, leaving 50 px on each side of the available area; e.g.
    // a 1920×1040 area gives 1820×940. Later shows keep what the user set.
    if (!m_ilkGosterim)
        return;
    m_ilkGosterim = false;
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect alan = s->availableGeometry();
    setGeometry(alan.x() + 50, alan.y() + 50, alan.width() - 100, alan.height() - 100);
}

bool Tseccari::tarihSor(bool ikiTarih, QDate &t1, QDate &t2)
{
    Ttarihsec d(this);
    // In single-date mode t2 is given the same date as t1.
    if (!ikiTarih)
        d.TekTarih();
    // Cancelling leaves t1 and t2 untouched, and no report is fetched.
    if (ModalCalistir(d) != QDialog::Accepted)
        return false;
    t1 = d.tarih1();
    t2 = ikiTarih ? d.tarih2() : d.tarih1();
    return true;
}

void Tseccari::C1Click()
{
    const int carino = odakCarino();
    if (carino <= 0)
        return;
    const QString satici = odakSaticisi();
    QDate t1, t2;
    // Report 6 for the focused customer, with the chosen date as both start and end.
    if (tarihSor(false, t1, t2))
        GuvenliCalistir([&] { RaporIndir(6, carino, satici, t1, t1); });
}

void Tseccari::CariAlSatTablosuSatcl1Click()
{
    if (odakCarino() <= 0)
        return;
    const QString satici = odakSaticisi();
    QDate t1, t2;
    // The session's current account, not the focused row's; the row gives the representative.
    if (tarihSor(true, t1, t2))
        GuvenliCalistir([&] { RaporIndir(7, bilgim.CARINO(), satici, t1, t2); });
}

void Tseccari::CariTopluAlacakVadeleri1Click()
{
    // Report 6 for customer 0; a sales representative sends their own name as seller, and any
    // other user type sends ".".
    const QString satici = bilgim.MusteriTipi() == SatisTemsilcisi ? bilgim.ADI() : QStringLiteral(".");
    QDate t1, t2;
    if (tarihSor(false, t1, t2))
        GuvenliCalistir([&] { RaporIndir(6, 0, satici, t1, t1); });
}

void Tseccari::B1Click()
{
    if (cxGrid1DBTableView1->focusedRow() < 0)
        return;
    // The balances work on a copy: the current account of the session never changes here.
    const std::unique_ptr<TSonucBilgisi> kopya = bilgim.kopyasi();
    // The copy takes the focused CARINO and is passed by reference, living until emit returns.
    kopya->setCARINO(odakCarino());
    GuvenliCalistir([&] { emit bakiyeleriGosterIstendi(*kopya); });
}

} // namespace kestro
