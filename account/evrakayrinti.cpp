/*
 * Opens the detail dialog behind a statement movement: HareketIncele maps the document kind name
 * through EvrakTuruBul to either the invoice dialog or the collection dialog. Each ...Goster
 * function builds its dialog on the stack and detaches the grid. It then fetches the data into the
 * dialog's own DataSet members through SunucuCagir, reattaches the grid, formats the data, fits
 * the columns and runs the dialog modally. The invoice dialog also writes the server's footer
 * totals and the first line's document fields into labels. The collection dialog shows a PDF
 * button only when the server gave a receipt number.
 */
#include "evrakayrinti.h"

#include "datagrid.h"
#include "ekstre.h"
#include "excelexport.h"
#include "helpers.h"
#include "makbuz.h"
#include "messages.h"
#include "numberformat.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

using C = GridColumn;

// Three groups in order: shown columns, hidden ones the user can turn on, and the never list
// appended at the end, hidden and also removed from the chooser.
std::vector<C> faturaKolonlari()
{
    const CellKind N = CellKind::Number;
    std::vector<C> cols = {
        C::make(u"OEMNO"_s, u"Oem No"_s, 2, true), C::make(u"STOKADI"_s, u"Açıklama"_s, 4, true),
        C::make(u"FINISHKOD"_s, u"Finish Kod"_s, 2, true), C::make(u"MARKA"_s, u"Marka"_s, 2, true),
        C::make(u"MODEL"_s, u"Model"_s, 2, true), C::make(u"ANAGRUP"_s, u"Ana Grup"_s, 2, true), C::make(u"BIRIM"_s, u"Birim"_s, 1, true),
        C::make(u"STOKHAR_MIKTAR"_s, u"Miktar"_s, 1, true, CellKind::Quantity), C::make(u"STOKHAR_TLBIRIMFIYATI"_s, u"Birim Fiyat"_s, 2, true, N),
        C::make(u"STOKHAR_TLTUTAR"_s, u"Tutar"_s, 2, true, N), C::make(u"STOKHAR_INDIRIM1"_s, u"%İnd1 "_s, 1, true, N),
        C::make(u"STOKHAR_INDIRIM2"_s, u"%İnd2"_s, 1, true, N), C::make(u"KDV"_s, u"Kdv"_s, 1, true, N),
        C::make(u"STOKHAR_TOPLAMINDIRIM"_s, u"İndirim Tutarı"_s, 2, true, N),
        C::make(u"STOKHAR_TOPLAMMASRAF"_s, u"Masraf Toplamı"_s, 2, true, N),
        C::make(u"STOKHAR_NETTLBIRIMFIYATI"_s, u"Net Birim Fiyat"_s, 2, true, N),
        C::make(u"STOKHAR_NETTLTUTAR"_s, u"Net Tutar"_s, 2, true, N),
        // Hidden, offered to the user.
        C::make(u"OZELKOD"_s, u"Özel Kod"_s, 1, false), C::make(u"BARKOD"_s, u"Barkod"_s, 2, false),
        C::make(u"STOKHAR_HAREKETTARIHI"_s, u"Tarih"_s, 1, false), C::make(u"STOKHAR_HAREKETTIPI2"_s, u"Türü"_s, 2, false),
        C::make(u"EVRAKNO"_s, u"Evrak No"_s, 2, false), C::make(u"STOKHAR_TLVERGI"_s, u"Vergi"_s, 2, false, N),
        C::make(u"IRSALIYEEVRAKNO"_s, u"İrsaliye No"_s, 2, false), C::make(u"STOKHAR_IRSTARIHI"_s, u"İrsaliye Tarihi"_s, 1, false),
        C::make(u"SATIRACIKLMASI"_s, u"Açıklama"_s, 3, false), C::make(u"STOKHAR_SAAT"_s, u"Saat"_s, 1, false),
        C::make(u"STOKHAR_VADE"_s, u"Vade(Gün)"_s, 1, false, N), C::make(u"SIPARISEVRAKNO"_s, u"Sipariş EvrakNo"_s, 1, false),
        C::make(u"SIPARISTARIHI"_s, u"Sipariş Tarihi"_s, 1, false), C::make(u"IRSALIYETIP2"_s, u"İrsaliye Tipi"_s, 2, false),
    };
    // Never shown.
    const struct { const char *field, *caption; } never[] = {
        {"STOKHAR_INDIRIM3", "%İnd3"}, {"STOKHAR_INDIRIM4", "%İnd4"}, {"STOKHAR_INDIRIM5", "%İnd5"},
        {"STOKHAR_INDIRIM6", "%İnd6"}, {"STOKHAR_INDIRIM7", "%İnd7"}, {"STOKHAR_INDIRIM8", "%İnd8"},
        {"STOKHAR_DOVIZBIRIMFIYATI", "Döviz Birim Fiyat"}, {"STOKHAR_DOVIZVERGI", "Döviz Vergi"},
        {"STOKHAR_DOVIZTUTAR", "Döviz Tutar"}, {"STOKHAR_PARTI", "Parti"}, {"STOKHAR_BEDEN", "Beden"},
        {"STOKHAR_RENK", "Renk"}, {"STOKHAR_MASRAF1", "%Masraf1"}, {"STOKHAR_MASRAF2", "%Masraf2"},
        {"STOKHAR_DOVIZTOPLAMINDIRIM", "Döviz İndirim Tutar"}, {"STOKHAR_DOVIZTOPLAMMASRAF", "Döviz Masraf Tutarı"},
        {"STOKHAR_NETDOVIZBIRIMFIYATI", "Net Döviz Birim Fiyat"}, {"STOKHAR_NETDOVIZTUTAR", "Net Döviz Tutar"},
        {"STOKHAR_KURTL", "KurTL"}, {"SIPARISTIPI", ""}, {"IRSALIYETIPINO", ""}, {"STOKCARIKOD", ""}, {"SUBE_NO", ""},
        {"STOKHAR_CARINO", ""}, {"KUR_KURSIMGE", ""}, {"SATICIADI", "Satıcısı"}, {"URETICIKODU", ""}, {"DPKOD", ""},
        {"ENADI", ""}, {"PKOD", ""}, {"BELGENO", ""}, {"IDNO", ""},
    };
    // Each entry becomes a hidden column left out of the chooser; captions go through fromUtf8
    // because several hold non-ASCII letters.
    for (const auto &n : never)
        cols.push_back(C::make(QLatin1String(n.field), QString::fromUtf8(n.caption), 1, false).hiddenFromChooser());
    return cols;
}

// The field names here hold spaces and non-ASCII letters, so both name and caption go through
// fromUtf8; Kur, KurTL and Döviz Tutar are hidden and cannot be chosen.
std::vector<C> tahsilatKolonlari()
{
    // The columns carry no captions: the headers show the field names.
    std::vector<C> cols;
    for (const char *f : {"Tarih", "Türü", "Cins", "Vade"})
        cols.push_back(C::make(QString::fromUtf8(f), QString::fromUtf8(f), 1, true));
    cols.push_back(C::make(QStringLiteral("Tutar"), QStringLiteral("Tutar"), 1, true, CellKind::Number));
    cols.push_back(C::make(QStringLiteral("Açıklama"), QStringLiteral("Açıklama"), 3, true));
    for (const char *f : {"EvrakNo", "Ref", "Saat"})
        cols.push_back(C::make(QString::fromUtf8(f), QString::fromUtf8(f), 1, false));
    for (const char *f : {"Kur", "KurTL", "Döviz Tutar"})
        cols.push_back(C::make(QString::fromUtf8(f), QString::fromUtf8(f), 1, false).hiddenFromChooser());
    return cols;
}

// Every value label is created as plain text with an object name and an alignment; the totals
// panel passes right alignment.
QLabel *degerEtiketi(QWidget *parent, const char *name, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText); // no accelerator or markup in values
    l->setAlignment(align);
    return l;
}

QPushButton *dugme(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A caption with its value, the caption naming the value for screen readers.
void satir(QFormLayout *form, const QString &caption, QLabel *value)
{
    // The caption is parented to the value's widget, so both live in the same group box or panel.
    auto *c = new QLabel(caption, value->parentWidget());
    c->setBuddy(value);
    // The accessible name is the caption without its colon; for example, "Evrak No:" becomes
    // "Evrak No".
    value->setAccessibleName(QString(caption).remove(QLatin1Char(':')));
    form->addRow(c, value);
}

} // namespace

void HareketIncele(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, const QString &turAdi, int idno)
{
    // Kind 2 (the name contains "Fatura") opens the invoice dialog and kind 1 (Tediye or Tahsilat)
    // the collection dialog; the collection call needs no account information.
    switch (EvrakTuruBul(turAdi)) {
    case 2: FaturaAyrintisiGoster(owner, bagc, sbilgi, idno); break;
    case 1: TahsilatAyrintisiGoster(owner, bagc, idno); break;
    default: break;
    }
}

// ---- invoice

Tayrinti_fatura::Tayrinti_fatura(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_fatura"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntısı"));

    // The left group holds document fields taken from the first invoice line; the right panel
    // holds the footer totals.
    auto *bilgi = new QGroupBox(QStringLiteral("Evrak Bilgileri"), this);
    auto *bilgiForm = new QFormLayout(bilgi);
    _tarih = degerEtiketi(bilgi, "_tarih");
    _evrakcinsi = degerEtiketi(bilgi, "_evrakcinsi");
    _saticiadi = degerEtiketi(bilgi, "_saticiadi");
    _evrakno = degerEtiketi(bilgi, "_evrakno");
    _vadegun = degerEtiketi(bilgi, "_vadegun");
    satir(bilgiForm, QStringLiteral("Tarih:"), _tarih);
    satir(bilgiForm, QStringLiteral("Evrak Cinsi:"), _evrakcinsi);
    satir(bilgiForm, QStringLiteral("Temsilci:"), _saticiadi);
    satir(bilgiForm, QStringLiteral("Evrak No:"), _evrakno);
    satir(bilgiForm, QStringLiteral("Vade (Gün):"), _vadegun);

    auto *toplamlar = new QWidget(this);
    toplamlar->setObjectName(QStringLiteral("toplamlar"));
    auto *toplamForm = new QFormLayout(toplamlar);
    const Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    aratoplaml = degerEtiketi(toplamlar, "aratoplaml", sag);
    indiriml = degerEtiketi(toplamlar, "indiriml", sag);
    nettutarl = degerEtiketi(toplamlar, "nettutarl", sag);
    vergil = degerEtiketi(toplamlar, "vergil", sag);
    geneltoplaml = degerEtiketi(toplamlar, "geneltoplaml", sag);
    // Only the grand total and its caption are bold; the font is copied from the label before the
    // change.
    QFont kalin = geneltoplaml->font();
    kalin.setBold(true);
    geneltoplaml->setFont(kalin);
    // Keeps the five right-aligned amounts from shrinking below 140 pixels.
    for (QLabel *l : {aratoplaml, indiriml, nettutarl, vergil, geneltoplaml})
        l->setMinimumWidth(140);
    satir(toplamForm, QStringLiteral("Toplam:"), aratoplaml);
    satir(toplamForm, QStringLiteral("İndirim Toplam:"), indiriml);
    satir(toplamForm, QStringLiteral("Ara Toplam:"), nettutarl);
    satir(toplamForm, QStringLiteral("Vergi:"), vergil);
    satir(toplamForm, QStringLiteral("Genel Toplam:"), geneltoplaml);
    // labelForField finds the caption label that satir created for this value, so the caption can
    // be bolded too.
    toplamForm->labelForField(geneltoplaml)->setFont(kalin);

    auto *ust = new QHBoxLayout;
    ust->addWidget(bilgi, 1);
    ust->addWidget(toplamlar);

    cxGridDBTableView1 = new DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(faturaKolonlari());
    cxGridDBTableView1->setLayoutName(QStringLiteral("FaturaAyrintisi/satirlar"));
    cxGridDBTableView1->addSummary(QStringLiteral("OEMNO"), SummaryKind::Count);
    cxGridDBTableView1->addSummary(QStringLiteral("STOKHAR_MIKTAR"), SummaryKind::Sum);
    cxGridDBTableView1->setAccessibleName(QStringLiteral("Fatura satırları"));

    Kapat = dugme(this, QStringLiteral("Kapat"), "Kapat");
    Button2 = dugme(this, QStringLiteral("Excel Kaydet"), "Button2");
    connect(Kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_fatura::Button2Click);
    auto *alt_ = new QHBoxLayout;
    alt_->addWidget(Button2);
    alt_->addStretch();
    alt_->addWidget(Kapat);

    auto *root = new QVBoxLayout(this);
    root->addLayout(ust);
    root->addWidget(cxGridDBTableView1, 1);
    root->addLayout(alt_);
    // The grid is bound to `fatura` here; FaturaAyrintisiGoster detaches it while the set is
    // replaced and binds it again afterwards.
    cxGridDBTableView1->setDataSet(&fatura);
}

void Tayrinti_fatura::EnIyile()
{
    // Writes the labels and sizes the dialog, then fits the grid columns to the loaded lines;
    // called once both data sets are filled.
    FaturaBilgileriYaz();
    cxGridDBTableView1->bestFit();
}

void Tayrinti_fatura::FaturaBilgileriYaz()
{
    // Each footer amount is read from the current row of `alt` and formatted with ParaBicimi.
    const QString bicim = QString::fromLatin1(ParaBicimi);
    auto para = [&](const char *field) { return FormatFloat(bicim, alt.fieldDouble(QLatin1String(field))); };
    // `alt` holds one row; first() puts the cursor on it before the fields are read.
    alt.first();
    aratoplaml->setText(para("TOPLAM"));
    indiriml->setText(para("TOPLAMINDIRIM"));
    nettutarl->setText(para("MATRAH"));
    geneltoplaml->setText(para("KDVDAHIL"));
    vergil->setText(para("KDVTUTAR"));

    // The document fields come from the first invoice line, read through displayText after
    // FloatAlanlariBicimle has run on the lines.
    FloatAlanlariBicimle(fatura);
    fatura.first();
    auto goster = [&](const char *field) {
        const int c = fatura.fieldIndex(QLatin1String(field));
        // A missing field or an empty line set gives an empty label instead of reading row -1.
        return c < 0 || fatura.currentRow() < 0 ? QString() : fatura.displayText(fatura.currentRow(), c);
    };
    _tarih->setText(goster("STOKHAR_HAREKETTARIHI"));
    _evrakcinsi->setText(goster("STOKHAR_HAREKETTIPI2"));
    _saticiadi->setText(goster("SATICIADI"));
    _evrakno->setText(goster("EVRAKNO"));
    _vadegun->setText(goster("STOKHAR_VADE"));

    // Falls back to the primary screen before the dialog is shown on one; with neither, the size
    // is left unchanged.
    if (const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        // Example: an available area of 1920x1040 gives 1840x890; the floors of 600 and 400 apply
        // on small screens.
        resize(std::max(600, g.width() - 80), std::max(400, g.height() - 150));
        // Centers the dialog over the owner's top-level window.
        if (parentWidget())
            move(parentWidget()->window()->geometry().center() - rect().center());
    }
}

void Tayrinti_fatura::Button2Click() { ExcelKaydet(*cxGridDBTableView1, this); }

bool FaturaSatirlariAl(ServerConnection &bagc, const TSonucBilgisi &sbilgi, DataSet &into, int idno)
{
    // The lines are asked for with the current account's CARINO and the movement's id, while the
    // footer below needs only the id.
    return SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) { into = proxy.FaturaGetir(sbilgi.CARINO(), idno); });
}

bool FaturaAltAl(ServerConnection &bagc, DataSet &into, int idno)
{
    return SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) { into = proxy.FaturaAltGetir(idno); });
}

void FaturaAyrintisiGoster(QWidget *owner, ServerConnection &bagc, const TSonucBilgisi &sbilgi, int idno)
{
    Tayrinti_fatura d(owner);
    // A failed connection has been reported; the dialog does not open without its data.
    d.cxGridDBTableView1->setDataSet(nullptr);
    // Lines are fetched first; the footer is fetched only when they arrived, and either failure
    // returns before the dialog opens.
    if (!FaturaSatirlariAl(bagc, sbilgi, d.fatura, idno) || !FaturaAltAl(bagc, d.alt, idno))
        return;
    d.cxGridDBTableView1->setDataSet(&d.fatura);
    // EnIyile runs only now, with both sets filled: it reads `alt`'s single row and the first
    // line.
    d.EnIyile();
    ModalCalistir(d);
}

// ---- collection

Tayrinti_tahsilat::Tayrinti_tahsilat(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ayrinti_tahsilat"));
    setWindowTitle(QStringLiteral("Evrak Ayrıntı"));
    cxGridDBTableView1 = new DataGrid(this);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(tahsilatKolonlari());
    cxGridDBTableView1->setLayoutName(QStringLiteral("TahsilatAyrintisi/satirlar"));
    cxGridDBTableView1->setAccessibleName(QStringLiteral("Tahsilat satırları"));

    belgeyaz = dugme(this, QStringLiteral("PDF Al"), "belgeyaz");
    // Hidden until TahsilatAyrintisiGoster knows the receipt number; it is shown only for a
    // positive one.
    belgeyaz->setVisible(false);
    Kapat = dugme(this, QStringLiteral("Kapat"), "Kapat");
    Button2 = dugme(this, QStringLiteral("Excel Kaydet"), "Button2");
    connect(belgeyaz, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { belgeyazClick(); }); });
    connect(Kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &Tayrinti_tahsilat::Button2Click);
    auto *alt_ = new QHBoxLayout;
    alt_->addWidget(Button2);
    alt_->addWidget(belgeyaz);
    alt_->addStretch();
    alt_->addWidget(Kapat);

    auto *root = new QVBoxLayout(this);
    root->addWidget(cxGridDBTableView1, 1);
    root->addLayout(alt_);
    // A fixed starting size; the columns then share its width through resizeEvent.
    resize(900, 360);
    cxGridDBTableView1->setDataSet(&TAH);
}

void Tayrinti_tahsilat::EnIyile()
{
    FloatAlanlariBicimle(TAH);
    cxGridDBTableView1->bestFit();
}

void Tayrinti_tahsilat::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // Few columns: they share the dialog's width.
    cxGridDBTableView1->SutunGenislikAyarla();
}

void Tayrinti_tahsilat::belgeyazClick()
{
    // Needs both the connection and a positive receipt number, which TahsilatAyrintisiGoster sets
    // after the data arrive; before that, or with no receipt, the click does nothing.
    if (con && sirano > 0)
        MakbuzIndir(*con, sirano);
}

void Tayrinti_tahsilat::Button2Click() { ExcelKaydet(*cxGridDBTableView1, this); }

bool TahsilatAl(ServerConnection &bagc, DataSet &into, int idno, int &sirano)
{
    return SunucuCagir(bagc, 1, [&](TServerMethods1Client &proxy) {
        // The rows wait in a local, and `into` is replaced only after both calls have returned.
        DataSet rows = proxy.Tahsilat(idno);
        sirano = proxy.SanalposSiranoVer(idno);
        into = std::move(rows);
    });
}

void TahsilatAyrintisiGoster(QWidget *owner, ServerConnection &bagc, int idno)
{
    Tayrinti_tahsilat d(owner);
    // Starts at 0, so a collection without a receipt leaves the PDF button hidden.
    int sirano = 0;
    d.cxGridDBTableView1->setDataSet(nullptr);
    TahsilatAl(bagc, d.TAH, idno, sirano);
    d.cxGridDBTableView1->setDataSet(&d.TAH);
    d.EnIyile();
    d.belgeyaz->setVisible(sirano > 0);
    // The connection and the receipt number are stored only now, after the load, for
    // belgeyazClick.
    d.con = &bagc;
    d.sirano = sirano;
    ModalCalistir(d);
}

} // namespace kestro
