// Quick order and reorder: many lines matched, priced and added in one call each.
#include "cart.h"
#include "core.h"
#include "database.h"
#include "lines.h"
#include "pricing.h"
#include "search.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <optional>

namespace kestro::server {

namespace {

// What became of one requested line (the SONUC column).
enum Sonuc { Eslesti = 0, Bulunamadi = 1, BirdenCok = 2, Satilmiyor = 3, SinirAsiliyor = 4 };

constexpr int MaxSatir = 5000;
constexpr int MaxKodUzunlugu = 200;

struct Istek
{
    int satir = 0;
    QString kod;     // as the user typed it (or the order line's code)
    int stokno = 0;  // given instead of a code: the preview's match, an order line's stock
    double istenen = 0;
    QString adi;     // an order line's name, shown when its stock is gone
};

struct Stok
{
    int stokno = 0;
    QString barkod, adi, marka;
    int kdv = 0, koli = 1;
    double fiyat = 0, kampfiyat = 0, ekindirim = 0;
    bool kampanya = false, satista = true;
};

struct Sonuclu
{
    Istek istek;
    Sonuc sonuc = Bulunamadi;
    int aday = 0;
    std::optional<Stok> stok;
    double miktar = 0;
    AccountPrice fiyat;
    LineAmounts tutar;
};

// "SATIR \t KOD-or-STOKNO \t MIKTAR" lines; anything else is a faulty client.
std::vector<Istek> istekleriOku(const QString &metin, bool stoknoIle)
{
    std::vector<Istek> out;
    const QStringList satirlar = metin.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (satirlar.size() > MaxSatir)
        badRequest(QStringLiteral("Bir seferde en fazla %1 satır gönderilebilir").arg(MaxSatir));
    for (const QString &s : satirlar) {
        const QStringList f = s.split(QLatin1Char('\t'));
        bool okSatir = false, okMiktar = false;
        Istek i;
        i.satir = f.size() == 3 ? f[0].toInt(&okSatir) : 0;
        i.istenen = f.size() == 3 ? f[2].toDouble(&okMiktar) : 0;
        if (!okSatir || !okMiktar || i.satir < 0 || !(i.istenen >= 1) || i.istenen > 1e9
            || i.istenen != std::floor(i.istenen))
            badRequest(QStringLiteral("Geçersiz satır: %1").arg(s.left(80)));
        if (stoknoIle) {
            bool ok = false;
            i.stokno = f[1].toInt(&ok);
            if (!ok || i.stokno <= 0)
                badRequest(QStringLiteral("Geçersiz stok numarası: %1").arg(f[1].left(20)));
        } else {
            i.kod = f[1].trimmed();
            if (i.kod.isEmpty() || i.kod.size() > MaxKodUzunlugu)
                badRequest(QStringLiteral("Geçersiz kod: %1").arg(i.kod.left(80)));
        }
        out.push_back(std::move(i));
    }
    return out;
}

// Stocks whose barcode, OEM or part number is one of the wanted bare codes:
// barcode matches and other code matches apart, both by code. One pass over
// the catalogue, so 500 lines cost what one line does.
struct KodEslesmeleri
{
    QHash<QByteArray, QList<int>> barkod, diger;
};

constexpr int KodSutunlari = 7; // barkod first, then the OEM numbers and the part number
const char *const kodSorgusu = "SELECT stokno, barkod, oemno, oem1, oem2, oem3, oem4, ureticikodu FROM stoklar";

// bareCode of UTF-8 text into `out`: plain ASCII without a detour through QString.
void ciplakKod(const char *p, size_t n, QByteArray &out)
{
    out.clear();
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c >= 0x80) {
            out = bareCode(QString::fromUtf8(p, qsizetype(n))).toUtf8();
            return;
        }
        if (c >= 'a' && c <= 'z')
            out += char(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += char(c);
    }
}

class KodTarayici
{
public:
    explicit KodTarayici(const QSet<QByteArray> &kodlar) : m_kodlar(kodlar) {}
    void kod(int stokno, int sutun, const char *p, size_t n)
    {
        if (n == 0)
            return;
        ciplakKod(p, n, m_kod);
        if (m_kod.isEmpty() || !m_kodlar.contains(m_kod))
            return;
        QList<int> &l = sutun == 0 ? e.barkod[m_kod] : e.diger[m_kod];
        if (!l.contains(stokno))
            l << stokno;
    }
    KodEslesmeleri e;

private:
    const QSet<QByteArray> &m_kodlar;
    QByteArray m_kod;
};

KodEslesmeleri kodlariBul(const QSet<QByteArray> &kodlar)
{
    KodTarayici t(kodlar);
    if (kodlar.isEmpty())
        return t.e;
    if (Db::isPostgres()) {
        QSqlQuery q = run(QString::fromLatin1(kodSorgusu));
        while (q.next())
            for (int c = 0; c < KodSutunlari; ++c) {
                const QByteArray u = q.value(c + 1).toString().toUtf8();
                t.kod(q.value(0).toInt(), c, u.constData(), size_t(u.size()));
            }
        return t.e;
    }
    ReadQuery q(kodSorgusu);
    sqlite3_stmt *st = q.statement();
    while (q.next()) {
        const int stokno = sqlite3_column_int(st, 0);
        for (int c = 0; c < KodSutunlari; ++c) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c + 1));
            if (p)
                t.kod(stokno, c, p, size_t(sqlite3_column_bytes(st, c + 1)));
        }
    }
    return t.e;
}

QHash<int, Stok> stoklariOku(const QSet<int> &stoknolar)
{
    QHash<int, Stok> out;
    if (stoknolar.isEmpty())
        return out;
    QStringList liste; // numbers only, so they may stand in the text
    for (int n : stoknolar)
        liste << QString::number(n);
    QSqlQuery q = run(QStringLiteral("SELECT stokno, barkod, adi, marka, kdv, koli, fiyat, kampfiyat, ekindirim, "
                                     "kampanya, satista FROM stoklar WHERE stokno IN (%1)")
                          .arg(liste.join(QLatin1Char(','))));
    while (q.next()) {
        Stok s;
        s.stokno = q.value(0).toInt();
        s.barkod = q.value(1).toString();
        s.adi = q.value(2).toString();
        s.marka = q.value(3).toString();
        s.kdv = q.value(4).toInt();
        s.koli = std::max(1, q.value(5).toInt());
        s.fiyat = q.value(6).toDouble();
        s.kampfiyat = q.value(7).toDouble();
        s.ekindirim = q.value(8).toDouble();
        s.kampanya = q.value(9).toInt() > 0;
        s.satista = q.value(10).toInt() != 0;
        out.insert(s.stokno, s);
    }
    return out;
}

// Every line matched, rounded up to whole parcels and priced for the account
// as it stands now; the cart's quantities and the lines before count towards
// the line limit, as repeated adds of the product entry do.
std::vector<Sonuclu> degerlendir(const std::vector<Istek> &istekler, int carino, int tip)
{
    QSet<QByteArray> kodlar;
    for (const Istek &i : istekler)
        if (i.stokno == 0)
            kodlar.insert(bareCode(i.kod).toUtf8());
    const KodEslesmeleri e = kodlariBul(kodlar);

    std::vector<QList<int>> adaylar;
    QSet<int> stoknolar;
    for (const Istek &i : istekler) {
        QList<int> a;
        if (i.stokno > 0) {
            a << i.stokno;
        } else {
            const QByteArray kod = bareCode(i.kod).toUtf8();
            a = e.barkod.value(kod);
            if (a.isEmpty())
                a = e.diger.value(kod);
        }
        for (int n : a)
            stoknolar.insert(n);
        adaylar.push_back(a);
    }
    const QHash<int, Stok> stoklar = stoklariOku(stoknolar);
    const double cariIndirim = scalar(QStringLiteral("SELECT indirim FROM cariler WHERE carino = ?"), {carino}, 0.0).toDouble();
    QHash<int, double> sepette;
    for (QSqlQuery q = run(QStringLiteral("SELECT stokno, miktar FROM sepet WHERE carino = ?"), {carino}); q.next();)
        sepette[q.value(0).toInt()] += q.value(1).toDouble();

    std::vector<Sonuclu> out;
    out.reserve(istekler.size());
    for (size_t k = 0; k < istekler.size(); ++k) {
        Sonuclu r;
        r.istek = istekler[k];
        QList<const Stok *> satilan, hepsi;
        for (int n : adaylar[k]) {
            const auto it = stoklar.constFind(n);
            if (it == stoklar.constEnd())
                continue;
            hepsi << &it.value();
            if (it->satista)
                satilan << &it.value();
        }
        r.aday = int(satilan.isEmpty() ? hepsi.size() : satilan.size());
        if (hepsi.isEmpty()) {
            r.sonuc = Bulunamadi;
        } else if (satilan.size() > 1) {
            r.sonuc = BirdenCok;
        } else if (satilan.isEmpty()) {
            r.sonuc = hepsi.size() > 1 ? BirdenCok : Satilmiyor;
            if (hepsi.size() == 1)
                r.stok = *hepsi.first();
        } else {
            const Stok &s = *satilan.first();
            r.stok = s;
            r.miktar = std::ceil(r.istek.istenen / s.koli) * s.koli;
            r.fiyat = accountPrice(s.fiyat, s.kampfiyat, s.kampanya, s.ekindirim, cariIndirim, tip);
            double &toplam = sepette[s.stokno];
            if (toplam + r.miktar > MaxLineQuantity) {
                r.sonuc = SinirAsiliyor;
            } else {
                toplam += r.miktar;
                r.sonuc = Eslesti;
                r.tutar = tutarHesapla(r.fiyat.fiyat, r.miktar, r.fiyat.ind, s.kdv);
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

const std::vector<Col> &sonucKolonlari()
{
    constexpr FieldType I = FieldType::Int32, F = FieldType::Float, S = FieldType::WideString;
    static const std::vector<Col> cols = {
        {"SATIR", I}, {"KOD", S}, {"SONUC", I}, {"ADAY", I}, {"STOK_STOKNO", I}, {"BARKOD", S}, {"ADI", S},
        {"MARKA", S}, {"ISTENEN", F}, {"MIKTAR", F}, {"KOLI", I}, {"FIYAT", F}, {"IND1", F}, {"IND2", F},
        {"IND3", F}, {"IND4", F}, {"KDV", I}, {"K", I}, {"TUTAR", F}, {"NETTUTAR", F}, {"VERGITUTARI", F}};
    return cols;
}

DataSet sonucTablosu(const std::vector<Sonuclu> &sonuclar)
{
    DataSet t = emptyTable(sonucKolonlari());
    for (const Sonuclu &r : sonuclar) {
        const int row = t.appendRow();
        const Stok s = r.stok.value_or(Stok{});
        const bool eslesti = r.sonuc == Eslesti || r.sonuc == SinirAsiliyor;
        const QVariantList v = {
            r.istek.satir, r.istek.kod, int(r.sonuc), r.aday, s.stokno, s.barkod,
            s.adi.isEmpty() ? r.istek.adi : s.adi, s.marka, r.istek.istenen, r.miktar, r.stok ? s.koli : 0,
            eslesti ? r.fiyat.fiyat : 0.0, r.fiyat.ind[0], r.fiyat.ind[1], r.fiyat.ind[2], r.fiyat.ind[3], s.kdv,
            r.fiyat.k, r.tutar.tutar, r.tutar.nettutar, r.tutar.vergitutari};
        for (int c = 0; c < int(v.size()); ++c)
            t.setValue(row, c, v[c]);
    }
    t.first();
    return t;
}

// Adds the matched lines to the cart; the others stay out and are reported.
void ekle(const std::vector<Sonuclu> &sonuclar, int carino, int verenid)
{
    Transaction t;
    for (const Sonuclu &r : sonuclar)
        if (r.sonuc == Eslesti)
            sepeteEkle(carino, r.stok->stokno, r.stok->barkod, r.stok->adi, r.stok->kdv, r.miktar, r.fiyat, verenid);
    t.commit();
}

} // namespace

void registerQuickOrder(Methods &m)
{
    using A = ArgKind;
    // bilgim, satirlar ("SATIR \t KOD \t MIKTAR" per line): nothing is written
    m.add(QStringLiteral("HizliSiparisEslestir"), {A::Session, A::Text}, [](Call &c) {
        c.addTable(sonucTablosu(degerlendir(istekleriOku(c.text(1), false), c.user().carino, c.user().tip)));
    });
    // bilgim, verenid, satirlar ("SATIR \t STOKNO \t MIKTAR"), islemanahtari
    m.add(QStringLiteral("HizliSiparisEkle"), {A::Session, A::Int32, A::Text, A::Text}, [](Call &c) {
        const auto sonuclar = degerlendir(istekleriOku(c.text(2), true), c.user().carino, c.user().tip);
        ekle(sonuclar, c.user().carino, c.int32(1));
        c.addTable(sonucTablosu(sonuclar));
    });
    // bilgim, idno, verenid, islemanahtari: the order's lines at today's prices
    m.add(QStringLiteral("SiparisiTekrarla"), {A::Session, A::Int32, A::Int32, A::Text}, [](Call &c) {
        const int carino = c.user().carino, idno = c.int32(1);
        // Only an order of the account the session acts for, whoever else the user may serve.
        if (!scalar(QStringLiteral("SELECT 1 FROM siparisler WHERE idno = ? AND carino = ?"), {idno, carino}).isValid())
            notFound(QStringLiteral("Sipariş bulunamadı: %1").arg(idno));
        std::vector<Istek> istekler;
        QSqlQuery q = run(QStringLiteral("SELECT sirano, stokno, barkod, stokadi, miktar FROM siparis_satirlari "
                                         "WHERE idno = ? ORDER BY sirano"),
                          {idno});
        for (int satir = 1; q.next(); ++satir)
            istekler.push_back({satir, q.value(2).toString(), q.value(1).toInt(),
                                std::max(1.0, std::ceil(q.value(4).toDouble())), q.value(3).toString()});
        const auto sonuclar = degerlendir(istekler, carino, c.user().tip);
        ekle(sonuclar, carino, c.int32(2));
        c.addTable(sonucTablosu(sonuclar));
    });
}

} // namespace kestro::server
