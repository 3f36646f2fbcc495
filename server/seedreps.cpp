/*
 * Gives the TEMSILCI representative's customers demonstration orders and cart lines.
 * seedRepresentativeDemo finds that user, then the first eight customers of its representative
 * number that are not any user's own account. It gives six of them to order, one per state from 2
 * to 7, and two to cartLine. Both helpers price lines through stock and tutarHesapla, using the
 * customer's discount and the stock's ekindirim at tax rate 20.
 */
#include "seedreps.h"

#include "core.h"
#include "database.h"
#include "numberformat.h"
#include "pricing.h"

#include <QDate>

#include <cmath>

namespace kestro::server {

namespace {

struct Stock
{
    int stokno;
    QString barkod, adi;
    double fiyat, ekindirim;
};

// Reads one stoklar row; a missing stock number raises ApiError 500 instead of skipping the line.
Stock stock(int stokno)
{
    QSqlQuery s = run(QStringLiteral("SELECT stokno, barkod, adi, fiyat, ekindirim FROM stoklar WHERE stokno = ?"), {stokno});
    if (!s.next())
        throw ApiError(500, QStringLiteral("Tanıtım verisi için stok yok: %1").arg(stokno));
    return {s.value(0).toInt(), s.value(1).toString(), s.value(2).toString(), s.value(3).toDouble(), s.value(4).toDouble()};
}

// One order of a few lines in `durum`, as the order screens expect it.
void order(int carino, double cariInd, int verenid, int durum, int daysAgo, const QList<std::pair<int, double>> &lines)
{
    // The caller passes the state itself as daysAgo, so a state-7 order is dated seven days before
    // today.
    const QDate day = QDate::currentDate().addDays(-daysAgo);
    // The time is 10:MM with MM = durum * 7, e.g. 10:14:00 for state 2 and 10:49:00 for state 7.
    // The delivery, cargo and firm ids are all 1. alan_notu is filled from state 4 up and
    // satici_notu from state 3 up, and both stay empty below that.
    QSqlQuery o = run(QStringLiteral(
        "INSERT INTO siparisler (carino, tarih, saat, teslim_id, kargo_id, kargofirma_id, durum, verenid, verenin_notu, "
        "alan_notu, satici_notu, tutar, indirimtutar, nettutar, vergi) VALUES (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0) RETURNING idno"),
        {carino, day.toString(Qt::ISODate), QStringLiteral("10:%1:00").arg(durum * 7, 2, 10, QLatin1Char('0')), 1, 1, 1,
         durum, verenid, QStringLiteral("Temsilci siparişi"), durum >= 4 ? QStringLiteral("Siparişiniz işleme alındı.") : QString(),
         durum >= 3 ? QStringLiteral("Müşteri aranarak teyit alındı.") : QString()});
    // The RETURNING row is read and the query finished before the line inserts run.
    o.next();
    const int idno = o.value(0).toInt();
    o.finish();
    double tutar = 0, indirim = 0, net = 0, vergi = 0;
    for (const auto &[stokno, miktar] : lines) {
        const Stock s = stock(stokno);
        const Rates ind{cariInd, s.ekindirim, 0, 0};
        const LineAmounts a = tutarHesapla(s.fiyat, miktar, ind, 20);
        // Shipped orders are delivered in full, partly prepared ones in half.
        const double teslim = durum == 7 ? miktar : durum == 5 ? std::floor(miktar / 2) : 0;
        run(QStringLiteral(
            "INSERT INTO siparis_satirlari (idno, carino, stokno, barkod, stokadi, miktar, teslimedilen, kalan, ilkfiyat, "
            "birimfiyat, kdv, ind1, ind2, ind3, ind4, tutar, indirimtutar, nettutar, netbirimfiyat, vergitutari, verenid) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,20,?,?,0,0,?,?,?,?,?,?)"),
            {idno, carino, s.stokno, s.barkod, s.adi, miktar, teslim, miktar - teslim, s.fiyat, s.fiyat, ind[0], ind[1],
             a.tutar, a.indirimtutar, a.nettutar, a.netbirimfiyat, a.vergitutari, verenid});
        // tutar adds net and tax per line, and the four sums are rounded only in the closing
        // UPDATE.
        tutar += a.nettutar + a.vergitutari;
        indirim += a.indirimtutar;
        net += a.nettutar;
        vergi += a.vergitutari;
    }
    run(QStringLiteral("UPDATE siparisler SET tutar = ?, indirimtutar = ?, nettutar = ?, vergi = ? WHERE idno = ?"),
        {IkiHaneYuvarla(tutar), IkiHaneYuvarla(indirim), IkiHaneYuvarla(net), IkiHaneYuvarla(vergi), idno});
}

// Puts miktar units of one stock in the customer's cart, dated today and priced like an order
// line; no order row is touched.
void cartLine(int carino, double cariInd, int verenid, int stokno, double miktar)
{
    const Stock s = stock(stokno);
    const Rates ind{cariInd, s.ekindirim, 0, 0};
    const LineAmounts a = tutarHesapla(s.fiyat, miktar, ind, 20);
    run(QStringLiteral(
        "INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, ind2, ind3, ind4, tutar, "
        "indirimtutar, nettutar, netbirimfiyat, vergitutari, sec, k, verenid, tarih) "
        "VALUES (?,?,?,?,?,?,20,?,?,0,0,?,?,?,?,?,1,0,?,?)"),
        {carino, s.stokno, s.barkod, s.adi, miktar, s.fiyat, ind[0], ind[1], a.tutar, a.indirimtutar, a.nettutar,
         a.netbirimfiyat, a.vergitutari, verenid, QDate::currentDate().toString(Qt::ISODate)});
}

} // namespace

void seedRepresentativeDemo()
{
    QSqlQuery u = run(QStringLiteral("SELECT sirano, satici_no FROM kullanicilar WHERE adi = 'TEMSILCI'"));
    // Without a TEMSILCI user nothing is seeded.
    if (!u.next())
        return;
    const int verenid = u.value(0).toInt(), satici = u.value(1).toInt();
    u.finish();
    // Customers of the representative that are nobody's own account, so the
    // dealers' screens keep their data.
    QSqlQuery c = run(QStringLiteral("SELECT carino, indirim FROM cariler WHERE satici_no = ? AND carino NOT IN "
                                     "(SELECT carino FROM kullanicilar) ORDER BY carino LIMIT 8"),
                      {satici});
    QList<std::pair<int, double>> customers;
    while (c.next())
        customers.append({c.value(0).toInt(), c.value(1).toDouble()});
    c.finish();
    const int stocks = scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar")).toInt();
    // Nothing is written either when fewer than eight such customers or fewer than ten stocks
    // exist.
    if (customers.size() < 8 || stocks < 10)
        return;
    // Spreads picks over the catalogue: with 100 stocks, stok(2) = 75 and stok(12) = 45.
    auto stok = [stocks](int i) { return 1 + (i * 37) % stocks; };
    // One order in each processing state, 2 (received) to 7 (shipped).
    for (int durum = 2; durum <= 7; ++durum) {
        // Customers 0 to 5 take states 2 to 7 in order, each with 2 and 4 units of two stocks.
        const auto &[carino, ind] = customers.at(durum - 2);
        order(carino, ind, verenid, durum, durum, {{stok(durum), 2}, {stok(durum + 10), 4}});
    }
    // Two customers with goods waiting in their carts.
    for (int k = 6; k < 8; ++k) {
        // Customers 6 and 7, which the orders do not use, get 3 units of stok(k + 20) and 1 of
        // stok(k + 30).
        const auto &[carino, ind] = customers.at(k);
        cartLine(carino, ind, verenid, stok(k + 20), 3);
        cartLine(carino, ind, verenid, stok(k + 30), 1);
    }
}

} // namespace kestro::server
