/*
 * Builds the cart tab over the Sepet's shared dataset: a grid with a context menu, select-all and
 * clear buttons, an overdue-balance label and a hidden totals box. Background loads go through
 * yukleHazirla and yuklemeBitti, the commands' own reloads emit Sepet::yenilendi, and both paths
 * end in SepetToplamHesapla. Selection changes are posted to the dataset first, then mirrored to
 * the server line by line. "Gönder" opens TONAYSIP, saves the order and reloads the cart.
 */
#include "sepetsekmesi.h"

#include "datagrid.h"
#include "excelexport.h"
#include "helpers.h"
#include "messages.h"
#include "numberformat.h"
#include "onaysip.h"
#include "sepet.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// Visible columns with their width weights come first; the hidden ones follow, built from the
// table below with the fourth argument false.
std::vector<GridColumn> sepetKolonlari()
{
    using C = GridColumn;
    std::vector<C> cols = {
        C::make(u"SEC"_s, u"Seç"_s, 1, true, CellKind::Check).hiddenFromChooser(),
        C::make(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s, 1, true),
        C::make(u"BARKOD"_s, u"Barkod"_s, 2, true),
        C::make(u"FINISHKOD"_s, u"FinishKod"_s, 2, true),
        C::make(u"OEMNO"_s, u"OEMNo"_s, 2, true),
        C::make(u"STOKADI"_s, u"Stok Açıklama"_s, 3, true),
        C::make(u"MIKTAR"_s, u"Miktar"_s, 1, true, CellKind::Quantity),
        C::make(u"BIRIMFIYAT"_s, u"Birim Fiyat"_s, 1, true, CellKind::Money),
        C::make(u"TUTAR"_s, u"Tutar"_s, 1, true, CellKind::Money),
        C::make(u"INDIRIMYAZI"_s, u"İndirim Oran"_s, 2, true).align(Qt::AlignCenter),
        C::make(u"NETBIRIMFIYAT"_s, u"Net Fiyat"_s, 1, true, CellKind::Money),
        C::make(u"KDV"_s, {}, 1, true, CellKind::Number),
        C::make(u"VERGITUTARI"_s, u"Vergi Tutarı"_s, 1, true, CellKind::Money),
        C::make(u"NETTUTAR"_s, u"Net Tutar"_s, 1, true, CellKind::Money),
        C::make(u"VEREN"_s, u"Veren"_s, 1, true),
        C::make(u"DURUM"_s, u"Durum"_s, 1, true).withIcons(StokDurumIkonlari()),
    };
    // Hidden columns; the bookkeeping ones weigh nothing.
    const QList<std::tuple<const char *, const char *, int>> hidden = {
        {"SIRANO", nullptr, 0}, {"SIPARISNO", "Sipariş No", 0}, {"CARINO", nullptr, 0}, {"TARIH", "Tarih", 1},
        {"AKTAR", nullptr, 0}, {"STOKNO", nullptr, 0}, {"INDIRIMORANI1", "İndirim Oranı %", 1},
        {"INDIRIMORANI2", nullptr, 1}, {"INDIRIMORANI3", nullptr, 1}, {"INDIRIMTUTAR", "İndirim Tutar", 1},
        {"KUR", "Kur", 1}, {"KURTL", nullptr, 1}, {"VERENIDNO", nullptr, 1}, {"SAAT", "Saat", 1},
        {"TESLIMID", nullptr, 1}, {"KARGOID", nullptr, 1}, {"ACIKLAMA", "Açıklama", 1}, {"IDNO", nullptr, 1},
        {"VERENSIRANO", nullptr, 1}, {"CARIKOD", "Cari Kod", 1}, {"CARIADI", "Cari Adı", 1},
        {"OEM1", nullptr, 1}, {"OEM2", nullptr, 1}, {"OEM3", nullptr, 1}, {"OEM4", nullptr, 1},
        {"STOK_STOKNO", nullptr, 1}, {"URETICIKODU", nullptr, 1}, {"DIGERADI", nullptr, 1}, {"DPKOD", nullptr, 1},
        {"MARKA", "Marka", 1}, {"MODEL", "Model", 1}, {"ANAGRUP", "Ana Grup", 1}, {"OZELKOD", "Özel Kod", 1},
        {"PKOD", nullptr, 1}, {"KALAN", "Kalan", 1}, {"INDIRIMORANI4", nullptr, 0}};
    // A null caption falls back to the field name, so SIRANO is captioned "SIRANO" and SIPARISNO
    // "Sipariş No"; the third value is passed on as the weight.
    for (const auto &[field, caption, tag] : hidden) {
        C c = C::make(QString::fromLatin1(field), caption ? QString::fromUtf8(caption) : QString::fromLatin1(field),
                      tag, false);
        // Every INDIRIM field in the table, INDIRIMORANI1 to 4 included, is formatted as money and
        // KALAN as a quantity.
        if (QByteArray(field).startsWith("INDIRIM") && QByteArray(field) != "INDIRIMYAZI")
            c.kind = CellKind::Money;
        else if (QByteArray(field) == "KALAN")
            c.kind = CellKind::Quantity;
        cols.push_back(c);
    }
    return cols;
}

QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// Columns, layout name and summaries are set before the dataset is attached; the closing
// SepetToplamHesapla fills the labels before any reload.
SepetSekmesi::SepetSekmesi(Sepet &sepet, QWidget *busy, QWidget *parent)
    : GridSekmesi(QStringLiteral("Sepet"), busy, parent), cxGridDBTableView1(tablo()), m_sepet(sepet)
{
    // The cart reloads itself and reports its own failed connection.
    setIsKendiHatasiniBildirir(true);
    QVBoxLayout *root = duzen();
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(sepetKolonlari());
    cxGridDBTableView1->setLayoutName(QStringLiteral("Sepet/satirlar"));
    cxGridDBTableView1->setRowSelect(false); // cell focus: "Satır Değiştir" looks at the column
    cxGridDBTableView1->addSummary(u"VERILISTARIHI"_s, SummaryKind::Count);
    cxGridDBTableView1->addSummary(u"MIKTAR"_s, SummaryKind::Sum);
    cxGridDBTableView1->addSummary(u"NETTUTAR"_s, SummaryKind::Sum);
    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("Satır Değiştir"), this, [this] { GuvenliCalistir([this] { Deitir1Click(); }); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Satır Sil"), this, [this] { GuvenliCalistir([this] { SatrSil1Click(); }); });
    menu->addSeparator();
    menu->addAction(QStringLiteral("Hepsini Sil"), this, [this] { GuvenliCalistir([this] { HepsiniSil1Click(); }); });
    cxGridDBTableView1->setPopupMenu(menu);
    // Activation runs the "Satır Değiştir" handler, so on the Seç cell it toggles the selection.
    connect(cxGridDBTableView1, &DataGrid::rowActivated, this,
            [this] { GuvenliCalistir([this] { Deitir1Click(); }); });
    connect(cxGridDBTableView1, &DataGrid::resized, this, [this] {
        // A disabled grid is left alone. Screens wider than 1152 pixels get the weighted widths
        // and narrower ones fit to content: 1366 wide takes SutunGenislikAyarla, 1024 takes
        // bestFit.
        if (!cxGridDBTableView1->isEnabled())
            return;
        const QScreen *s = screen();
        if (s && s->geometry().width() > 1152)
            cxGridDBTableView1->SutunGenislikAyarla();
        else
            cxGridDBTableView1->bestFit();
    });

    auto *panelsec = new QWidget(this);
    panelsec->setObjectName(QStringLiteral("panelsec"));
    auto *secRow = new QHBoxLayout(panelsec);
    Button4 = new QPushButton(QStringLiteral("Hepsini Seç"), panelsec);
    Button5 = new QPushButton(QStringLiteral("Seçimleri Kaldır"), panelsec);
    // Cleared when each load starts; its text goes to the confirmation dialog on "Gönder".
    lbluyarbakiye = new QLabel(panelsec);
    lbluyarbakiye->setObjectName(QStringLiteral("lbluyarbakiye"));
    lbluyarbakiye->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    secRow->addWidget(Button4);
    secRow->addWidget(Button5);
    secRow->addWidget(lbluyarbakiye, 1);
    root->addWidget(panelsec);

    auto *bottom = new QWidget(this);
    auto *bottomRow = new QHBoxLayout(bottom);
    Button1 = new QPushButton(QStringLiteral("Gönder"), bottom);
    Button2 = new QPushButton(QStringLiteral("Excel Kaydet"), bottom);
    Button1->setMinimumWidth(140);
    bottomRow->addWidget(Button1);
    bottomRow->addWidget(Button2);
    bottomRow->addStretch();
    // The totals box is kept hidden; its labels carry the totals for "Gönder".
    Mesaj = new QGroupBox(QStringLiteral("Mesaj"), bottom);
    auto *totals = new QGridLayout(Mesaj);
    aratoplaml = valueLabel(Mesaj);
    indiriml = valueLabel(Mesaj);
    nettutarl = valueLabel(Mesaj);
    vergil = valueLabel(Mesaj);
    geneltoplaml = valueLabel(Mesaj);
    geneltoplaml->setObjectName(QStringLiteral("geneltoplaml"));
    const QList<QPair<QString, QLabel *>> rows = {{QStringLiteral("Toplam:"), aratoplaml},
                                                  {QStringLiteral("İndirim Toplam:"), indiriml},
                                                  {QStringLiteral("Ara Toplam:"), nettutarl},
                                                  {QStringLiteral("Vergi:"), vergil},
                                                  {QStringLiteral("Genel Toplam:"), geneltoplaml}};
    for (int i = 0; i < rows.size(); ++i) {
        totals->addWidget(new QLabel(rows[i].first, Mesaj), i, 0);
        totals->addWidget(rows[i].second, i, 1);
    }
    // Hidden yet laid out, so its labels exist for SepetToplamHesapla and Button1Click.
    Mesaj->setVisible(false);
    bottomRow->addWidget(Mesaj);
    root->addWidget(bottom);

    connect(Button4, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { Button4Click(); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { Button5Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { Button2Click(); }); });

    // The grid shows the same dataset veri() hands out, so edits made here are seen by every other
    // user of it.
    cxGridDBTableView1->setDataSet(&m_sepet.sepet);
    // Every reload (a change, a delete, a send, another account) recomputes the
    // totals, so "Gönder" never offers an old amount.
    connect(&m_sepet, &Sepet::yenilendi, this, [this] { SepetToplamHesapla(); });
    SepetToplamHesapla();
}

void SepetSekmesi::kullaniciTipineGoreDuzenle(int musteriTipi)
{
    // Types 1 and 2 see KALAN and may choose it; every other type has it hidden and off the
    // chooser. Type 3 also loses DURUM, which other types leave as it stands.
    const bool temsilci = musteriTipi == 1 || musteriTipi == 2;
    cxGridDBTableView1->setColumnVisible(u"KALAN"_s, temsilci);
    cxGridDBTableView1->setColumnOffered(u"KALAN"_s, temsilci);
    if (musteriTipi == 3) {
        cxGridDBTableView1->setColumnVisible(u"DURUM"_s, false);
        cxGridDBTableView1->setColumnOffered(u"DURUM"_s, false);
    }
}

DataSet &SepetSekmesi::veri() { return m_sepet.sepet; }

// Runs before the background work: clears the warning, calls the hook if one is set, and hands
// back a job that fills the dataset it is given and answers true on failure. The job holds the
// Sepet by reference, so the Sepet must outlive it; this overload emits no yenilendi, which is why
// yuklemeBitti recomputes the totals.
GridSekmesi::Is SepetSekmesi::yukleHazirla()
{
    lbluyarbakiye->clear();
    if (yuklemeBasliyor)
        yuklemeBasliyor();
    // A server error raised by the reload is reported when the load ends.
    return [&sepet = m_sepet](DataSet &into) { return !sepet.SepetYenile(into); };
}

void SepetSekmesi::yuklemeBitti(bool basarisiz)
{
    // On failure the caption carries the row count of the dataset as it stands: 3 rows give
    // "3=Sepet".
    if (basarisiz)
        emit captionChanged(QString::number(m_sepet.sepet.rowCount()) + QStringLiteral("=Sepet"));
    SepetToplamHesapla();
}

void SepetSekmesi::SepetToplamHesapla()
{
    toplamlar = kestro::SepetToplamHesapla(m_sepet.sepet);
    const QString f = QString::fromLatin1(ParaBicimi);
    aratoplaml->setText(FormatFloat(f, toplamlar.araToplam));
    indiriml->setText(FormatFloat(f, toplamlar.indirim));
    nettutarl->setText(FormatFloat(f, toplamlar.net));
    vergil->setText(FormatFloat(f, toplamlar.vergi));
    geneltoplaml->setText(FormatFloat(f, toplamlar.genel));
}

void SepetSekmesi::aramaKutusunaDon()
{
    // Does nothing until setAramaKutusu has given a box, or while that box is disabled.
    if (m_araedit && m_araedit->isEnabled()) {
        m_araedit->selectAll();
        m_araedit->setFocus();
    }
}

void SepetSekmesi::secimleriAyarla(int secim)
{
    DataSet &d = m_sepet.sepet;
    const int sec = d.fieldIndex(QStringLiteral("SEC"));
    const int sirano = d.fieldIndex(QStringLiteral("SIRANO"));
    // Needs both SEC and SIRANO; without either no row changes, but the totals are still
    // recomputed and the focus still returns.
    if (sec >= 0 && sirano >= 0) {
        for (int r = 0; r < d.rowCount(); ++r) {
            // Each row is made current, edited and posted before its selection is mirrored, one
            // server call per row, so 40 lines make 40 calls. A failed call leaves the local flag
            // as set.
            d.setCurrentRow(r);
            d.edit();
            d.setField(QStringLiteral("SEC"), secim);
            d.post();
            m_sepet.SecimGonder(int(d.asInt(r, sirano)), secim);
        }
    }
    SepetToplamHesapla();
    aramaKutusunaDon();
}

void SepetSekmesi::Button4Click() { secimleriAyarla(1); }
void SepetSekmesi::Button5Click() { secimleriAyarla(0); }

void SepetSekmesi::Deitir1Click()
{
    DataSet &d = m_sepet.sepet;
    const int row = cxGridDBTableView1->focusedRow();
    if (row < 0)
        return;
    // The dataset is moved to the focused line by its SIRANO, so the fields read or edited below
    // belong to that line.
    const int sirano = int(cxGridDBTableView1->focusedValue(QStringLiteral("SIRANO")).toLongLong());
    d.locate(QStringLiteral("SIRANO"), sirano);
    const QString col = cxGridDBTableView1->focusedColumn();
    // Any column other than the one captioned "Seç", or no column at all, asks for the line editor
    // through satirDegistirIstendi; the check compares the caption, not the key.
    if (col.isEmpty() || cxGridDBTableView1->column(col).caption != QStringLiteral("Seç")) {
        emit satirDegistirIstendi(sirano);
        return;
    }
    // Toggle: 0 becomes 1 and any other value becomes 0, so 1 and 2 both turn into 0.
    const int secim = d.fieldInt(QStringLiteral("SEC")) == 0 ? 1 : 0;
    d.edit();
    d.setField(QStringLiteral("SEC"), secim);
    d.post();
    m_sepet.SecimGonder(sirano, secim);
    SepetToplamHesapla();
}

void SepetSekmesi::SatrSil1Click()
{
    DataSet &d = m_sepet.sepet;
    if (cxGridDBTableView1->focusedRow() < 0)
        return;
    const int sirano = int(cxGridDBTableView1->focusedValue(QStringLiteral("SIRANO")).toLongLong());
    // Located before the question so the BARKOD-STOKADI note sent with the delete comes from the
    // focused line.
    d.locate(QStringLiteral("SIRANO"), sirano);
    if (!SoruSor(QStringLiteral("Satırı silmek istiyor musunuz "), MsgBtn::No))
        return;
    const QString note = d.fieldString(QStringLiteral("BARKOD")) + QLatin1Char('-') + d.fieldString(QStringLiteral("STOKADI"));
    // When SunucuCagir answers false the cart is not reloaded and no message is shown; a
    // successful reload emits yenilendi and so recomputes the totals.
    if (!SunucuCagir(m_sepet.bagc, 1, [&](TServerMethods1Client &proxy) {
            proxy.SepetSatirSil(m_sepet.sbilgi.kopyasi(), sirano, note);
        }))
        return;
    m_sepet.SepetYenile();
    BilgiVer(QStringLiteral("Satır silindi !"));
}

void SepetSekmesi::HepsiniSil1Click()
{
    DataSet &d = m_sepet.sepet;
    if (!d.isOpen() || d.isEmpty())
        return;
    if (!SoruSor(QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "), MsgBtn::No))
        return;
    if (!SunucuCagir(m_sepet.bagc, 1,
                     [&](TServerMethods1Client &proxy) { proxy.SepetHepsiniSil(m_sepet.sbilgi.kopyasi()); }))
        return;
    // Here the message comes before the reload, the reverse of SatrSil1Click.
    BilgiVer(QStringLiteral("Sepet Silindi !"));
    m_sepet.SepetYenile();
}

bool SepetSekmesi::SiparisGonder(int kargoFirmasi, int kargoTuru, const QString &not_, int teslim)
{
    // Stays false when SunucuCagir does not run the call; otherwise it takes the server's answer.
    bool ok = false;
    SunucuCagir(m_sepet.bagc, 1, [&](TServerMethods1Client &proxy) {
        // The server takes the arguments in a different order from this method: teslim, kargoTuru,
        // the note, the session's Sirano, then kargoFirmasi.
        ok = proxy.SiparisKaydet(m_sepet.sbilgi.kopyasi(), m_sepet.sbilgi.CARINO(), teslim, kargoTuru, not_,
                                 m_sepet.sbilgi.Sirano(), kargoFirmasi);
    });
    return ok;
}

void SepetSekmesi::Button1Click()
{
    // At least one selected line is needed, as SeciliVarmi judges it.
    if (!SeciliVarmi(m_sepet.sepet)) {
        UyariVer(QStringLiteral("Gönderilecek Parça Yok "));
        return;
    }
    SepetToplamHesapla(); // the amount shown is the one of the lines as they stand
    // The dialog gets the overdue-balance text and the grand total as shown; it is owned here and
    // destroyed when the method returns.
    std::unique_ptr<TONAYSIP> dialog(TONAYSIP::Ac(window(), m_sepet.bagc, lbluyarbakiye->text(), m_sepet.sbilgi,
                                                  geneltoplaml->text()));
    if (ModalCalistir(*dialog) != QDialog::Accepted)
        return;
    // KN, kt, td and the note text are read after the dialog has closed.
    if (SiparisGonder(dialog->KN, dialog->kt, dialog->aciklamagir->toPlainText(), dialog->td)) {
        BilgiVer(QStringLiteral("Siparişiniz Gönderildi !"));
        m_sepet.SepetYenile();
    } else {
        HataVer(QStringLiteral("Sipariş Göndermede Hata"));
    }
}

void SepetSekmesi::Button2Click() { ExcelKaydet(*cxGridDBTableView1, this); }

SepetSekmesi::~SepetSekmesi() = default;

} // namespace kestro
