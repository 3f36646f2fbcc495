/*
 * Turns free text of code and quantity lines into basket lines in two server steps. Eslestir
 * parses the text, sends the readable lines to be matched, and fills `satirlar` through
 * sonuclariGoster; only then is "Sepete Ekle" enabled. SepeteEkle sends the matched rows with the
 * key made at match time, refreshes the basket and closes the dialog. Any edit to the text calls
 * eskidi, which marks the match stale and disables adding, so what is added always comes from the
 * last match of the current text. DosyaYukle loads a file into the text and matches it at once.
 */
#include "hizlisiparis.h"

#include "datagrid.h"
#include "filedialogseam.h"
#include "helpers.h"
#include "hizlisiparissonuc.h"
#include "messages.h"
#include "numberformat.h"
#include "sepet.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// SONUC of a line the client could not read; the server's results are 0..4.
constexpr int Okunamadi = -1;

// A matched line is green when the given quantity equals the requested amount and amber when it
// differs (asked 10, given 12). Every other result, unreadable lines included, is red.
QColor durumRengi(const DataSet &d, int row)
{
    const qint64 sonuc = d.asInt(row, d.fieldIndex(u"SONUC"_s));
    if (sonuc == int(HizliSonuc::Eslesti))
        return d.asDouble(row, d.fieldIndex(u"MIKTAR"_s)) != d.asDouble(row, d.fieldIndex(u"ISTENEN"_s))
            ? QColor(176, 96, 0)
            : QColor(0, 120, 40);
    return QColor(190, 0, 0);
}

std::vector<GridColumn> kolonlar()
{
    using C = GridColumn;
    // DURUM draws its own text so its color can follow the row's result; a selected row uses the
    // normal selection foreground instead.
    C durum = C::make(u"DURUM"_s, u"Durum"_s, 3, true, CellKind::Custom);
    durum.text = [](const DataSet &d, int row) { return d.asString(row, d.fieldIndex(u"DURUM"_s)); };
    durum.paint = [](const GridCellPaint &p) {
        p.painter->fillRect(p.rect, p.background);
        p.painter->setPen(p.selected ? p.foreground : durumRengi(*p.data, p.row));
        p.painter->drawText(p.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                            p.data->asString(p.row, p.data->fieldIndex(u"DURUM"_s)));
    };
    return {
        C::make(u"SATIR"_s, u"Satır"_s, 1, true, CellKind::Number),
        C::make(u"KOD"_s, u"Yazılan Kod"_s, 2, true),
        durum,
        C::make(u"BARKOD"_s, u"Barkod"_s, 2, true),
        C::make(u"ADI"_s, u"Stok Açıklama"_s, 3, true),
        C::make(u"MARKA"_s, u"Marka"_s, 1, true),
        C::make(u"ISTENEN"_s, u"İstenen"_s, 1, true, CellKind::Quantity),
        C::make(u"MIKTAR"_s, u"Miktar"_s, 1, true, CellKind::Quantity),
        C::make(u"KOLI"_s, u"Koli"_s, 1, true, CellKind::Number),
        C::make(u"FIYAT"_s, u"Birim Fiyat"_s, 1, true, CellKind::Money),
        C::make(u"NETTUTAR"_s, u"Net Tutar"_s, 1, true, CellKind::Money),
        C::make(u"SONUC"_s, {}, 0, false).hiddenFromChooser(),
        C::make(u"STOK_STOKNO"_s, {}, 0, false).hiddenFromChooser(),
    };
}

DataSet bosSatirlar()
{
    constexpr FieldType I = FieldType::Int32, F = FieldType::Float, S = FieldType::WideString;
    // Field order matters: sonuclariGoster writes SATIR, KOD, DURUM and SONUC by index 0 to 3, and
    // SepeteEkle reads SATIR as column 0.
    static const std::pair<const char *, FieldType> alanlar[] = {
        {"SATIR", I}, {"KOD", S}, {"DURUM", S}, {"SONUC", I}, {"STOK_STOKNO", I}, {"BARKOD", S}, {"ADI", S},
        {"MARKA", S}, {"ISTENEN", F}, {"MIKTAR", F}, {"KOLI", I}, {"FIYAT", F}, {"NETTUTAR", F}};
    DataSet d;
    for (const auto &[ad, tip] : alanlar)
        d.addField(QString::fromLatin1(ad), tip);
    d.setOpen(true);
    return d;
}

} // namespace

THizliSiparis::THizliSiparis(QWidget *owner, Sepet &sepet) : QDialog(owner), m_sepet(sepet)
{
    setObjectName(u"HizliSiparis"_s);
    setWindowTitle(u"Hızlı Sipariş"_s);
    auto *duzen = new QVBoxLayout(this);
    auto *aciklama = new QLabel(u"Her satıra bir kod (barkod, OEM no ya da parça no) ve miktar yazınız ya da "
                                u"Excel'den yapıştırınız; kod ile miktar arasında sekme, noktalı virgül ya da "
                                u"boşluk olabilir. Örnek: 16-07;12"_s,
                                this);
    aciklama->setWordWrap(true);
    duzen->addWidget(aciklama);

    metin = new QPlainTextEdit(this);
    metin->setObjectName(u"metin"_s);
    metin->setAccessibleName(u"Kod ve miktar satırları"_s);
    // Tab stays inside the text, so tab-separated lines can be typed as well as pasted.
    metin->setTabChangesFocus(false);
    metin->setMaximumHeight(180);
    aciklama->setBuddy(metin);
    duzen->addWidget(metin);

    auto *ust = new QHBoxLayout;
    dosyaAc = new QPushButton(u"Dosya Aç..."_s, this);
    dosyaAc->setObjectName(u"dosyaAc"_s);
    kontrolEt = new QPushButton(u"Kontrol Et"_s, this);
    kontrolEt->setObjectName(u"kontrolEt"_s);
    kontrolEt->setToolTip(u"Satırları eşleştirir; sepete henüz bir şey eklenmez (Ctrl+Enter)"_s);
    ust->addWidget(dosyaAc);
    ust->addWidget(kontrolEt);
    ust->addStretch();
    duzen->addLayout(ust);

    sonuclar = new DataGrid(this);
    sonuclar->setObjectName(u"sonuclar"_s);
    sonuclar->setAccessibleName(u"Eşleşme sonuçları"_s);
    sonuclar->setColumns(kolonlar());
    sonuclar->setLayoutName(u"HizliSiparis/satirlar"_s);
    sonuclar->addSummary(u"KOD"_s, SummaryKind::Count);
    sonuclar->addSummary(u"NETTUTAR"_s, SummaryKind::Sum);
    satirlar = bosSatirlar();
    sonuclar->setDataSet(&satirlar);
    duzen->addWidget(sonuclar, 1);

    ozet = new QLabel(this);
    ozet->setObjectName(u"ozet"_s);
    ozet->setWordWrap(true);
    duzen->addWidget(ozet);

    auto *alt = new QHBoxLayout;
    alt->addStretch();
    sepeteEkle = new QPushButton(u"Sepete Ekle"_s, this);
    sepeteEkle->setObjectName(u"sepeteEkle"_s);
    sepeteEkle->setEnabled(false);
    kapat = new QPushButton(u"Kapat"_s, this);
    kapat->setObjectName(u"kapat"_s);
    alt->addWidget(sepeteEkle);
    alt->addWidget(kapat);
    duzen->addLayout(alt);

    connect(dosyaAc, &QPushButton::clicked, this, [this] {
        const QString yol = fileDialogSeam().openFileName(this, u"Hızlı Sipariş Dosyası"_s,
                                                          u"Excel ya da CSV|*.xlsx;*.csv;*.txt|Tüm Dosyalar|*"_s);
        // With no path chosen, nothing is loaded.
        if (!yol.isEmpty())
            GuvenliCalistir([&] { DosyaYukle(yol); });
    });
    connect(kontrolEt, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { Eslestir(); }); });
    connect(sepeteEkle, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { SepeteEkle(); }); });
    connect(kapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(metin, &QPlainTextEdit::textChanged, this, [this] { eskidi(); });
    // Both the main Return key and the keypad Enter, with Ctrl, run the match, as the tooltip
    // says.
    for (const QKeySequence &k : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(k, this), &QShortcut::activated, this, [this] { GuvenliCalistir([this] { Eslestir(); }); });

    // Called once here to set the initial hint and the default button before any match.
    eskidi();
    resize(1400, 700);
    metin->setFocus();
}

void THizliSiparis::eskidi()
{
    m_guncel = false;
    sepeteEkle->setEnabled(false);
    kontrolEt->setDefault(true);
    // When rows from an earlier match are shown, the hint asks for a re-match; with none yet, it
    // explains the two steps.
    if (!satirlar.isEmpty())
        ozet->setText(u"Satırlar değişti; eklemeden önce \"Kontrol Et\" ile yeniden eşleştiriniz."_s);
    else
        ozet->setText(u"Satırları yazınca \"Kontrol Et\": her satırın neyle eşleştiği, koliye yuvarlanıp "
                      u"yuvarlanmadığı burada görünür; sepete ancak \"Sepete Ekle\" ile eklenir."_s);
}

bool THizliSiparis::DosyaYukle(const QString &yol)
{
    QString hata;
    // A file that cannot be read shows the reader's message and leaves the text as it was.
    const std::optional<QString> okunan = HizliSiparisDosyasiOku(yol, &hata);
    if (!okunan) {
        HataVer(hata);
        return false;
    }
    // setPlainText emits textChanged, so eskidi runs before the match.
    metin->setPlainText(*okunan);
    return Eslestir();
}

bool THizliSiparis::Eslestir()
{
    const QList<HizliSiparisSatiri> okunan = HizliSiparisMetniOku(metin->toPlainText());
    QStringList istek;
    for (const HizliSiparisSatiri &s : okunan)
        if (s.hata.isEmpty())
            istek << u"%1\t%2\t%3"_s.arg(s.satir).arg(s.kod).arg(s.miktar);
    // With nothing to send, no server call is made and the grid lists every line as unreadable.
    if (istek.isEmpty()) {
        sonuclariGoster(okunan, DataSet());
        UyariVer(u"Eşleştirilecek satır yok: her satıra bir kod ve bir miktar yazınız."_s);
        return false;
    }
    DataSet cevap;
    const bool baglandi = SunucuCagir(m_sepet.bagc, 1, [&](TServerMethods1Client &proxy) {
        cevap = proxy.HizliSiparisEslestir(m_sepet.sbilgi.kopyasi(), istek.join(u'\n'));
    });
    // On a failed connection, the grid, the key and the add button stay as the last match left
    // them.
    if (!baglandi)
        return false;
    sonuclariGoster(okunan, cevap);
    // Each successful match makes a new key, so adding after a re-match counts as a new operation.
    m_anahtar = IslemAnahtariYap();
    m_guncel = true;
    // Adding is offered only when at least one line matched; focus then moves to "Sepete Ekle".
    const int eslesen = EklenenSatirSayisi(cevap);
    sepeteEkle->setEnabled(eslesen > 0);
    if (eslesen > 0) {
        sepeteEkle->setDefault(true);
        sepeteEkle->setFocus();
    }
    return eslesen > 0;
}

void THizliSiparis::sonuclariGoster(const QList<HizliSiparisSatiri> &okunan, const DataSet &cevap)
{
    QHash<int, int> cevapSatiri; // line number -> row of the answer
    // Answer rows are indexed by their SATIR value, and a repeated number keeps the last row.
    // Without a SATIR field no line finds an answer, and every line shows as unreadable.
    const int satirCol = cevap.fieldIndex(u"SATIR"_s);
    for (int r = 0; satirCol >= 0 && r < cevap.rowCount(); ++r)
        cevapSatiri.insert(int(cevap.asInt(r, satirCol)), r);

    // The grid is detached while its dataset is rebuilt.
    sonuclar->setDataSet(nullptr);
    satirlar = bosSatirlar();
    int eslesti = 0, yuvarlandi = 0, eslesmedi = 0;
    for (const HizliSiparisSatiri &s : okunan) {
        const int row = satirlar.appendRow();
        satirlar.setValue(row, 0, s.satir);
        satirlar.setValue(row, 1, s.kod);
        const auto it = cevapSatiri.constFind(s.satir);
        // A line is unreadable when parsing failed or the server sent nothing for its number; in
        // the latter case the parse error after "Okunamadı: " is empty.
        if (!s.hata.isEmpty() || it == cevapSatiri.constEnd()) {
            satirlar.setValue(row, 2, u"Okunamadı: %1"_s.arg(s.hata));
            satirlar.setValue(row, 3, Okunamadi);
            ++eslesmedi;
            continue;
        }
        const int c = *it;
        // Quantity and money only where a line will be added; other cells stay empty rather than 0.
        const bool eklenecek = HizliSonucu(cevap, c) == HizliSonuc::Eslesti;
        // ISTENEN is copied for every answered line, so the requested amount shows even where the
        // line will not be added.
        for (const char *f : {"SONUC", "STOK_STOKNO", "BARKOD", "ADI", "MARKA", "ISTENEN", "MIKTAR", "KOLI", "FIYAT",
                              "NETTUTAR"}) {
            const QString ad = QString::fromLatin1(f);
            const bool tutar = ad == u"MIKTAR" || ad == u"FIYAT" || ad == u"NETTUTAR";
            if (eklenecek || !tutar)
                satirlar.setValue(row, satirlar.fieldIndex(ad), cevap.value(c, cevap.fieldIndex(ad)));
        }
        // A box size of 0 is shown as an empty cell.
        if (satirlar.asInt(row, satirlar.fieldIndex(u"KOLI"_s)) == 0)
            satirlar.setValue(row, satirlar.fieldIndex(u"KOLI"_s), QVariant());
        satirlar.setValue(row, 2, HizliSonucYazisi(cevap, c));
        // Worked: of 5 lines, 3 match (1 of them rounded to the box), 1 is not found and 1 is
        // unreadable; the summary reads 2 matched, 1 rounded, 2 not matched.
        if (HizliSonucu(cevap, c) != HizliSonuc::Eslesti)
            ++eslesmedi;
        else if (KoliyeYuvarlandi(cevap, c))
            ++yuvarlandi;
        else
            ++eslesti;
    }
    FloatAlanlariBicimle(satirlar);
    // The first row is made current before the grid is reattached.
    satirlar.first();
    sonuclar->setDataSet(&satirlar);
    sonuclar->bestFit();
    ozet->setText(u"%1 satır eşleşti, %2 satır koli adedine yuvarlandı, %3 satır eşleşmedi ya da eklenemez. "
                  u"\"Sepete Ekle\" yalnızca eşleşen satırları ekler."_s
                      .arg(eslesti)
                      .arg(yuvarlandi)
                      .arg(eslesmedi));
}

bool THizliSiparis::SepeteEkle()
{
    // Refuses when the text changed after the last match; the button is disabled in that state
    // too.
    if (!m_guncel)
        return false;
    QStringList istek;
    const int sonuc = satirlar.fieldIndex(u"SONUC"_s), stokno = satirlar.fieldIndex(u"STOK_STOKNO"_s),
              miktar = satirlar.fieldIndex(u"MIKTAR"_s);
    // Sends the line number, stock number and quantity of each matched row. The quantity is cast
    // to a whole number, so 12.0 goes as 12 and 2.7 as 2.
    for (int r = 0; r < satirlar.rowCount(); ++r)
        if (satirlar.asInt(r, sonuc) == int(HizliSonuc::Eslesti))
            istek << u"%1\t%2\t%3"_s.arg(satirlar.asInt(r, 0)).arg(satirlar.asInt(r, stokno))
                         .arg(qint64(satirlar.asDouble(r, miktar)));
    if (istek.isEmpty())
        return false;
    DataSet cevap;
    // The key stays with this match: pressing again after a lost answer cannot add twice.
    const bool baglandi = SunucuCagir(m_sepet.bagc, 1, [&](TServerMethods1Client &proxy) {
        cevap = proxy.HizliSiparisEkle(m_sepet.sbilgi.kopyasi(), m_sepet.sbilgi.Sirano(), istek.join(u'\n'), m_anahtar);
    });
    if (!baglandi)
        return false;
    // The basket is refreshed whenever the call connects, even if nothing was added.
    m_sepet.SepetYenile();
    const int eklenen = EklenenSatirSayisi(cevap);
    QStringList mesaj{u"%1 satır sepete eklendi."_s.arg(eklenen)};
    // Rows that were not sent are counted from the grid: with 10 rows shown and 7 sent, 3 are
    // reported as not added.
    if (const qsizetype disarida = satirlar.rowCount() - istek.size(); disarida > 0)
        mesaj << u"Eşleşmeyen ya da okunamayan %1 satır eklenmedi."_s.arg(disarida);
    // Lines that matched but no longer fit (another user's add in between) are named.
    const QString eklenmeyen = EklenmeyenSatirlar(cevap);
    if (!eklenmeyen.isEmpty())
        mesaj << u"Şu satırlar eklenemedi:\n"_s + eklenmeyen;
    // Any line the server refused turns the summary into a warning instead of information.
    if (eklenmeyen.isEmpty())
        BilgiVer(mesaj.join(u"\n\n"_s));
    else
        UyariVer(mesaj.join(u"\n\n"_s));
    // The dialog closes after every add that reached the server, whatever was added.
    accept();
    return eklenen > 0;
}

void HizliSiparisGoster(QWidget *owner, Sepet &sepet)
{
    // The dialog holds a reference to `sepet`, which must outlive this modal run.
    THizliSiparis d(owner, sepet);
    ModalCalistir(d);
}

} // namespace kestro
