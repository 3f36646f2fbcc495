/*
 * Seeds two dealer accounts with the same eight demonstration orders, covering processing states 2
 * to 7, from the fixed table that siparisler returns. hesapEkle maps the table's stock indexes
 * onto ten catalogue stock numbers for each account. It then inserts each order header with zero
 * totals, prices each line from its stoklar row with tutarHesapla, and writes the summed totals
 * back to the header. seedOrderShowcase calls it once per account, passing that account's users,
 * discount and stock offset.
 */
#include "seedorders.h"

#include "core.h"
#include "database.h"
#include "numberformat.h"
#include "pricing.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace kestro::server {

namespace {

struct Satir
{
    // hesapEkle turns -1 into stockCount + 1, the number one past the stock count.
    int stok;      // index into the account's stock choice; -1 the stock out of sale
    double miktar;
    double teslim; // delivered so far
};

struct Siparis
{
    int gunOnce;   // days before today
    int durum;     // 2 Alındı .. 7 Sevk Edildi
    // These are stored unchanged as teslim_id, kargo_id and kargofirma_id of the order.
    int teslim, kargo, firma;
    bool temsilci; // placed by the account's representative
    const char *verenNotu;
    const char *alanNotu;
    const char *saticiNotu;
    // kalan is written as miktar - teslim, so a line of {3, 6, 5} leaves one unit open.
    std::vector<Satir> satirlar;
};

// Newest first in the history: the list is ordered by order number, so the oldest is inserted first.
const std::vector<Siparis> &siparisler()
{
    static const std::vector<Siparis> s = {
        {20, 7, 1, 1, 1, false, "Servis için ikişer adet.", "Siparişiniz eksiksiz sevk edildi.", "",
         {{0, 2, 2}, {-1, 1, 1}, {5, 4, 4}}},
        {12, 7, 1, 1, 1, false, "Faturayı e-posta ile gönderin.", "Siparişiniz eksiksiz sevk edildi.",
         "Müşteri ödemelerini düzenli yapıyor.", {{0, 4, 4}, {1, 2, 2}, {2, 10, 10}}},
        {9, 7, 1, 3, 6, false, "Hafta içi teslim lütfen.",
         "Sevk edildi; fren diski bir adet eksik, gelince gönderilecek.", "", {{3, 6, 5}, {4, 2, 2}}},
        {7, 6, 2, 2, 4, true, "", "Depoda hazır, teslim alabilirsiniz.",
         "Depodan teslim alacak; arayıp haber verin.", {{5, 3, 0}, {6, 8, 0}}},
        {5, 5, 1, 1, 2, false, "Acil: araç serviste bekliyor!",
         "Parçalı hazırlandı; kalanlar tedarik sürecinde.", "Kalan parçalar için tedarikçiye sipariş geçildi.",
         {{7, 10, 6}, {8, 4, 1}, {9, 5, 5}, {0, 2, 0}}},
        {3, 4, 3, 3, 7, false, "Ambar ile gönderim, Salı günü.", "Siparişiniz görüldü, hazırlanıyor.", "",
         {{1, 12, 0}, {2, 6, 0}}},
        {2, 3, 1, 2, 5, true, "", "Fiyatlar teyit edildi, onaylandı.",
         "Kampanya fiyatı uygulandı, bir sonraki siparişte kontrol.", {{3, 3, 0}, {9, 1, 0}}},
        {0, 2, 1, 1, 3, false, "Öğleden önce teslim lütfen.", "", "", {{4, 5, 0}, {6, 2, 0}, {8, 1, 0}}},
    };
    return s;
}

// Inserts every order of siparisler for account carino. The order's temsilci flag decides whether
// bayiKullanici or temsilciKullanici becomes verenid, and kaydir shifts which stocks the account
// gets.
void hesapEkle(int carino, int bayiKullanici, int temsilciKullanici, double cariIndirim, int stockCount, int kaydir)
{
    const QDate today = QDate::currentDate();
    // Ten different stocks for this account, spread over the catalogue.
    std::vector<int> stoklar;
    for (int i = 0; i < 10; ++i)
        stoklar.push_back(1 + (kaydir + i * 7) % std::max(10, stockCount));
    // Order times cycle through the hours 09 to 17, because saat++ % 9 + 9 yields 9, 10, ... 17
    // and then 9 again.
    int saat = 9;
    for (const Siparis &o : siparisler()) {
        const int veren = o.temsilci ? temsilciKullanici : bayiKullanici;
        const QDate day = today.addDays(-o.gunOnce);
        // The header goes in with zero totals first because the lines need its idno; the UPDATE
        // after the loop fills in the totals.
        const int idno = scalar(QStringLiteral(
            "INSERT INTO siparisler (carino, tarih, saat, teslim_id, kargo_id, kargofirma_id, durum, verenid, "
            "verenin_notu, alan_notu, satici_notu, tutar, indirimtutar, nettutar, vergi) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0) RETURNING idno"),
            {carino, day.toString(Qt::ISODate), QStringLiteral("%1:15:00").arg(saat++ % 9 + 9, 2, 10, QLatin1Char('0')),
             o.teslim, o.kargo, o.firma, o.durum, veren, QString::fromUtf8(o.verenNotu),
             QString::fromUtf8(o.alanNotu), QString::fromUtf8(o.saticiNotu)}).toInt();
        double tutar = 0, indirim = 0, net = 0, vergi = 0;
        for (const Satir &l : o.satirlar) {
            const int stokno = l.stok < 0 ? stockCount + 1 : stoklar[size_t(l.stok)];
            QSqlQuery s = run(QStringLiteral("SELECT barkod, adi, fiyat, ekindirim FROM stoklar WHERE stokno = ?"),
                              {stokno});
            // A stock number with no row writes no line and adds nothing to the order's totals.
            if (!s.next())
                continue;
            const double fiyat = s.value(2).toDouble();
            // ind1 is the account's discount and ind2 the stock's own ekindirim, while the other
            // two stay zero; 20 is the tax rate passed to tutarHesapla and also stored as kdv.
            const Rates ind{cariIndirim, s.value(3).toDouble(), 0, 0};
            const LineAmounts a = tutarHesapla(fiyat, l.miktar, ind, 20);
            run(QStringLiteral(
                "INSERT INTO siparis_satirlari (idno, carino, stokno, barkod, stokadi, miktar, teslimedilen, kalan, "
                "ilkfiyat, birimfiyat, kdv, ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, netbirimfiyat, "
                "vergitutari, verenid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 20, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?)"),
                {idno, carino, stokno, s.value(0), s.value(1), l.miktar, l.teslim, l.miktar - l.teslim, fiyat, fiyat,
                 ind[0], ind[1], a.tutar, a.indirimtutar, a.nettutar, a.netbirimfiyat, a.vergitutari, veren});
            // The order's tutar is net plus tax, while indirim, net and vergi each sum their own
            // part; all four are rounded by IkiHaneYuvarla only once, after the loop.
            tutar += a.nettutar + a.vergitutari;
            indirim += a.indirimtutar;
            net += a.nettutar;
            vergi += a.vergitutari;
        }
        run(QStringLiteral("UPDATE siparisler SET tutar = ?, indirimtutar = ?, nettutar = ?, vergi = ? WHERE idno = ?"),
            {IkiHaneYuvarla(tutar), IkiHaneYuvarla(indirim), IkiHaneYuvarla(net), IkiHaneYuvarla(vergi), idno});
    }
}

} // namespace

void seedOrderShowcase(int stockCount)
{
    // BAYI (and TEMSILCI for it) on account 100; BAYI4 (and YETKILI) on 101. The discounts are the accounts'.
    hesapEkle(100, 1, 3, 20, stockCount, 1);
    // Offset 4 shifts account 101's stocks three places from account 100's: with 50 stocks it gets
    // 5, 12, 19 where account 100 has 2, 9, 16.
    hesapEkle(101, 2, 4, 25, stockCount, 4);
}

} // namespace kestro::server
