/*
 * Writes a fixed statement for dealer account 100: seven invoices, one of them a return, followed
 * by six payments. The invoices are priced from current stock prices with the account's own
 * discount and term. Nothing is random; only the dates, counted back from today, and the prices
 * read from stoklar vary. The accounts and stocks must already exist. The zero-amount payment sums
 * every document of account 100, so documents written earlier by other seeding count toward it.
 */
#include "seedaccount.h"

#include "core.h"
#include "database.h"
#include "pricing.h"

#include <QDate>

#include <algorithm>

namespace kestro::server {

namespace {

// Every document and payment here belongs to this account.
constexpr int kDealer = 100;

struct Line
{
    int stokno;
    double miktar;
};

struct Invoice
{
    int daysAgo;
    const char *turadi;
    const char *aciklama;
    std::vector<Line> lines;
};

struct Payment
{
    int daysAgo;
    const char *turadi; // Tahsilat: we are paid; Tediye: we pay the dealer
    const char *cins;
    double amount; // 0: the balance of that day plus 1.250,00 paid in advance
    // Adds a sanalpos row and the virtual POS description.
    bool virtualPos;
};

// siparis_idno stays NULL since these documents come from no order; the new id is read back
// through RETURNING.
int insertDocument(const QDate &day, const QString &turadi, const QString &evrakno, double borc, double alacak,
                   const QString &aciklama, const QDate &vade)
{
    QSqlQuery q = run(QStringLiteral("INSERT INTO evraklar (carino, tarih, turadi, evrakno, borc, alacak, aciklama, vade, "
                                     "siparis_idno) VALUES (?,?,?,?,?,?,?,?,NULL) RETURNING idno"),
                      {kDealer, day.toString(Qt::ISODate), turadi, evrakno, borc, alacak, aciklama,
                       vade.toString(Qt::ISODate)});
    q.next();
    return q.value(0).toInt();
}

} // namespace

void seedDealerStatement(int stockCount)
{
    const QDate today = QDate::currentDate();
    // Discount and term come from the account row, so they follow whatever seedAccounts gave it.
    const double cariInd = scalar(QStringLiteral("SELECT indirim FROM cariler WHERE carino = ?"), {kDealer}).toDouble();
    const int vade = scalar(QStringLiteral("SELECT vade FROM cariler WHERE carino = ?"), {kDealer}).toInt();
    // Clamps stock numbers into 1..stockCount. With ten stocks, stock(30) becomes 10, so one
    // invoice can list the same stock on separate lines.
    auto stock = [&](int n) { return std::clamp(n, 1, stockCount); };
    // Stock 1 (code 16-07) recurs, so its movements show several documents.
    const Invoice invoices[] = {
        {185, "Satış Faturası", "Tezgâh satışı", {{stock(1), 10}, {stock(5), 4}, {stock(9), 2}}},
        {150, "Satış Faturası", "Bayi siparişi", {{stock(1), 20}, {stock(12), 6}, {stock(17), 1}, {stock(23), 8}}},
        {118, "Satış Faturası", "Kampanya dönemi siparişi", {{stock(2), 12}, {stock(5), 6}, {stock(30), 2}}},
        {104, "Satış İade Faturası", "Hasarlı ürün iadesi", {{stock(1), 3}, {stock(12), 1}}},
        {72, "Satış Faturası", "Bayi siparişi", {{stock(1), 15}, {stock(8), 4}, {stock(16), 1}, {stock(20), 10},
                                                 {stock(29), 2}}},
        {41, "Satış Faturası", "Acil gönderim", {{stock(3), 5}, {stock(11), 2}}},
        {9, "Satış Faturası", "Bayi siparişi", {{stock(1), 8}, {stock(6), 4}, {stock(25), 3}}},
    };
    const Payment payments[] = {
        {160, "Tahsilat", "Nakit", 0, false}, // the balance of the day and an advance: the account turns to credit
        {125, "Tahsilat", "Kredi Kartı", 12500.00, true},
        {100, "Tediye", "Havale", 2500.00, false},
        {60, "Tahsilat", "Nakit", 20000.00, false},
        {33, "Tahsilat", "Kredi Kartı", 18750.50, true},
        {5, "Tahsilat", "Kredi Kartı", 6400.00, true},
    };
    int seq = 900001;
    for (const Invoice &inv : invoices) {
        const QDate day = today.addDays(-inv.daysAgo);
        // A return is recognised by "İade" in its type name. It is posted as alacak and falls due
        // the same day; a sale is posted as borc and falls due vade days later.
        const bool iade = QByteArray(inv.turadi).contains("İade");
        struct Amounts { Line l; double fiyat; double ek; LineAmounts a; };
        std::vector<Amounts> rows;
        double total = 0;
        for (const Line &l : inv.lines) {
            QSqlQuery s = run(QStringLiteral("SELECT fiyat, ekindirim FROM stoklar WHERE stokno = ?"), {l.stokno});
            // A missing stock row drops that line instead of failing.
            if (!s.next())
                continue;
            const double fiyat = s.value(0).toDouble(), ek = s.value(1).toDouble();
            const LineAmounts a = tutarHesapla(fiyat, l.miktar, Rates{cariInd, ek, 0, 0}, 20);
            rows.push_back({l, fiyat, ek, a});
            total += a.nettutar + a.vergitutari;
        }
        // The document's amount is the sum of its lines with VAT, as the invoice footer shows it.
        total = kurusaYuvarla(total);
        // Invoices and payments draw from one counter starting at 900001, so SF-, SI-, TH- and TD-
        // numbers never repeat a value. The first invoice is SF-900001 and the return is
        // SI-900004.
        const QString no = QStringLiteral("%1-%2").arg(iade ? QStringLiteral("SI") : QStringLiteral("SF")).arg(seq++);
        const int idno = insertDocument(day, QString::fromUtf8(inv.turadi), no, iade ? 0.0 : total, iade ? total : 0.0,
                                        QString::fromUtf8(inv.aciklama), day.addDays(iade ? 0 : vade));
        for (const Amounts &r : rows)
            run(QStringLiteral("INSERT INTO fatura_satirlari (idno, stokno, miktar, birimfiyat, ind1, ind2, kdv, tutar, "
                               "toplamindirim, nettutar, vergi) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                {idno, r.l.stokno, r.l.miktar, r.fiyat, cariInd, r.ek, 20, r.a.tutar, r.a.indirimtutar, r.a.nettutar,
                 r.a.vergitutari});
    }
    static const char *const banks[] = {"Garanti BBVA", "İş Bankası", "Akbank"};
    int bank = 0;
    for (const Payment &p : payments) {
        const QDate day = today.addDays(-p.daysAgo);
        // A Tediye is money paid out and is posted as borc; a Tahsilat is posted as alacak.
        const bool tediye = QByteArray(p.turadi) == "Tediye";
        const QString no = QStringLiteral("%1-%2").arg(tediye ? QStringLiteral("TD") : QStringLiteral("TH")).arg(seq++);
        const QString aciklama = p.virtualPos ? QStringLiteral("Sanal POS tahsilatı")
            : tediye                          ? QStringLiteral("İade bedeli ödemesi")
                                              : QStringLiteral("Kasa tahsilatı");
        // With amount 0, the balance is summed over every document of the account up to and
        // including that day: a balance of 8,000.00 gives a payment of 9,250.00.
        const double amount = p.amount > 0 ? p.amount
            : kurusaYuvarla(scalar(QStringLiteral("SELECT COALESCE(SUM(borc - alacak), 0) FROM evraklar WHERE carino = ? "
                                                 "AND tarih <= ?"), {kDealer, day.toString(Qt::ISODate)}).toDouble() + 1250);
        const int idno = insertDocument(day, QString::fromUtf8(p.turadi), no, tediye ? amount : 0.0,
                                        tediye ? 0.0 : amount, aciklama, day);
        // The time is derived from daysAgo: 125 days ago gives 16:35.
        const QString saat = QStringLiteral("%1:%2").arg(10 + p.daysAgo % 7, 2, 10, QLatin1Char('0'))
                                 .arg((p.daysAgo * 7) % 60, 2, 10, QLatin1Char('0'));
        run(QStringLiteral("INSERT INTO tahsilat_satirlari (idno, tarih, turu, cins, vade, tutar, aciklama, evrakno, ref, "
                           "saat) VALUES (?,?,?,?,?,?,?,?,?,?)"),
            {idno, day.toString(Qt::ISODate), QString::fromUtf8(p.turadi), QString::fromUtf8(p.cins),
             day.toString(Qt::ISODate), amount, aciklama, no, QStringLiteral("R%1").arg(700000 + seq), saat});
        // Card digits and approval codes follow seq, and the three card payments take the banks in
        // turn.
        if (p.virtualPos)
            run(QStringLiteral("INSERT INTO sanalpos (idno, carino, tarih, saat, tutar, kart, banka, onaykodu) "
                               "VALUES (?,?,?,?,?,?,?,?)"),
                {idno, kDealer, day.toString(Qt::ISODate), saat, amount,
                 QStringLiteral("5421 **** **** %1").arg(4000 + seq % 1000), QString::fromUtf8(banks[bank++ % 3]),
                 QString::number(310000 + seq)});
    }
}

} // namespace kestro::server
