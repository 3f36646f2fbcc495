// The server-held cart: one per account, amounts computed here.
#include "cart.h"
#include "core.h"
#include "database.h"
#include "lines.h"
#include "pricing.h"

#include <QDateTime>

namespace kestro::server {

namespace {

// Everything a cart line needs from one stock row, priced for one account.
struct StockPrice
{
    QString barkod, adi;
    int kdv = 0;
    AccountPrice price;
};

StockPrice stockPriceFor(int stokno, int carino, int tip)
{
    // Stock and account are joined by their keys, so one missing key gives no row, and that case
    // is reported with the stock message even when the account is what is missing.
    QSqlQuery q = run(QStringLiteral("SELECT s.barkod, s.adi, s.kdv, s.fiyat, s.kampfiyat, s.kampanya, s.ekindirim, "
                                     "c.indirim, s.satista FROM stoklar s, cariler c WHERE s.stokno = ? AND c.carino = ?"),
                      {stokno, carino});
    if (!q.next())
        notFound(QStringLiteral("Stok bulunamadı: %1").arg(stokno));
    // A stock whose satista is 0 is refused, with its barcode and name in the message.
    if (q.value(8).toInt() == 0)
        badRequest(QStringLiteral("%1 %2 artık satılmıyor").arg(q.value(0).toString(), q.value(1).toString()));
    StockPrice p;
    p.barkod = q.value(0).toString();
    p.adi = q.value(1).toString();
    p.kdv = q.value(2).toInt();
    // The campaign flag is kampanya > 0. The user's tip is passed so the price suits the session's
    // kind of user.
    p.price = accountPrice(q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toInt() > 0,
                           q.value(6).toDouble(), q.value(7).toDouble(), tip);
    return p;
}

// A representative may set price and rates; a customer gets the account's own.
void takeRepTerms(const Call &c, const SessionUser &u, AccountPrice &p, double fiyat, const Rates &ind)
{
    Q_UNUSED(c);
    if (!u.isRep())
        return;
    // Writing !(fiyat > 0) also refuses NaN. Fiyat 0, -5 or 2e9 is rejected; 100 with rates {10,
    // 5, 0, 0} is accepted.
    if (!(fiyat > 0) || fiyat > 1e9)
        badRequest(QStringLiteral("Geçersiz birim fiyat: %1").arg(fiyat));
    for (double r : ind)
        if (r < 0 || r > 100)
            badRequest(QStringLiteral("Geçersiz indirim oranı: %1").arg(r));
    p.fiyat = fiyat;
    p.ind = ind;
}

void checkActor(const Call &c, int carino, int verenid)
{
    // Both the account and the giver must be the session's own, so a request cannot act for
    // another account or user.
    if (carino != c.user().carino)
        forbidden(QStringLiteral("Bu cari hesap için işlem yetkiniz yok"));
    if (verenid != c.user().sirano)
        forbidden(QStringLiteral("Veren kullanıcı oturumla uyuşmuyor"));
}

QString now() { return QDateTime::currentDateTime().toString(Qt::ISODate); }

} // namespace

void sepeteEkle(int carino, int stokno, const QString &barkod, const QString &adi, int kdv, double miktar,
                const AccountPrice &price, int verenid)
{
    // One line per stock: adding a stock already in the cart adds to its quantity.
    const QVariant had = scalar(QStringLiteral("SELECT miktar FROM sepet WHERE carino = ? AND stokno = ?"),
                                {carino, stokno});
    // had is invalid when the stock is not yet in the cart. If 4 are already there and 3 are
    // added, total is 7, and that total is checked against MaxLineQuantity.
    const double total = miktar + (had.isValid() ? had.toDouble() : 0.0);
    if (total > MaxLineQuantity)
        badRequest(QStringLiteral("Sepette bu üründen %1 adet var; %2 adet daha eklenemez: bir satır en "
                                  "fazla %3 adet olabilir")
                       .arg(had.toDouble()).arg(miktar).arg(MaxLineQuantity));
    // Amounts are recomputed for the whole new quantity at the price given now.
    const LineAmounts a = tutarHesapla(price.fiyat, total, price.ind, kdv);
    // The upsert needs a unique key on (carino, stokno). On conflict, barkod, stokadi, kdv, sec, k
    // and tarih keep their first values; quantity, price, rates, amounts and verenid are replaced.
    // A new line starts with sec 0.
    run(QStringLiteral(
            "INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, ind2, ind3, "
            "ind4, tutar, indirimtutar, nettutar, netbirimfiyat, vergitutari, sec, k, verenid, tarih) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?) ON CONFLICT (carino, stokno) DO UPDATE SET "
            "miktar = excluded.miktar, birimfiyat = excluded.birimfiyat, ind1 = excluded.ind1, "
            "ind2 = excluded.ind2, ind3 = excluded.ind3, ind4 = excluded.ind4, tutar = excluded.tutar, "
            "indirimtutar = excluded.indirimtutar, nettutar = excluded.nettutar, "
            "netbirimfiyat = excluded.netbirimfiyat, vergitutari = excluded.vergitutari, "
            "verenid = excluded.verenid"),
        {carino, stokno, barkod, adi, total, price.fiyat, kdv, price.ind[0], price.ind[1], price.ind[2],
         price.ind[3], a.tutar, a.indirimtutar, a.nettutar, a.netbirimfiyat, a.vergitutari, price.k, verenid,
         now()});
}

void registerCart(Methods &m)
{
    using A = ArgKind;
    // bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, k, ind2, ind3, ind4
    m.add(QStringLiteral("SepetEkle2"),
          {A::Session, A::Int32, A::Int32, A::Text, A::Text, A::Double, A::Double, A::Double, A::Double, A::Int32,
           A::Int32, A::Double, A::Double, A::Double},
          [](Call &c) {
              const SessionUser &u = c.user();
              const int carino = c.int32(1), stokno = c.int32(2), verenid = c.int32(9);
              const double miktar = c.dbl(5);
              // Checks run before the transaction opens, so a refused request touches nothing.
              checkActor(c, carino, verenid);
              checkQuantity(miktar);
              Transaction t;
              // The barcode, name and KDV come from the stock row, not from the request. The
              // client's price and rates are only taken for representatives.
              StockPrice sp = stockPriceFor(stokno, carino, u.tip);
              takeRepTerms(c, u, sp.price, c.dbl(7), {c.dbl(8), c.dbl(11), c.dbl(12), c.dbl(13)});
              sepeteEkle(carino, stokno, sp.barkod, sp.adi, sp.kdv, miktar, sp.price, verenid);
              t.commit();
              c.addInt(1);
          });
    // bilgim, carino, stokno, barkod, stokadi, miktar, kdv, fiyat, ind1, verenid, _sepetsirano, ind2, ind3, ind4
    m.add(QStringLiteral("SepetGuncelle2"),
          {A::Session, A::Int32, A::Int32, A::Text, A::Text, A::Double, A::Double, A::Double, A::Double, A::Int32,
           A::Int32, A::Double, A::Double, A::Double},
          [](Call &c) {
              const SessionUser &u = c.user();
              const int carino = c.int32(1), verenid = c.int32(9), sepetsirano = c.int32(10);
              const double miktar = c.dbl(5);
              checkActor(c, carino, verenid);
              checkQuantity(miktar);
              Transaction t;
              // Looking the line up with carino as well means another account's line number gives
              // not found.
              QSqlQuery q = run(QStringLiteral("SELECT stokno, birimfiyat, ind1, ind2, ind3, ind4, kdv FROM sepet "
                                               "WHERE sirano = ? AND carino = ?"),
                                {sepetsirano, carino});
              if (!q.next())
                  notFound(QStringLiteral("Sepet satırı bulunamadı: %1").arg(sepetsirano));
              // Customers keep the stored price and rates; only a representative may replace them
              // below.
              AccountPrice p;
              p.fiyat = q.value(1).toDouble();
              p.ind = {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
              const int kdv = q.value(6).toInt();
              takeRepTerms(c, u, p, c.dbl(7), {c.dbl(8), c.dbl(11), c.dbl(12), c.dbl(13)});
              // Only the quantity changes for customers, so amounts follow the new miktar at the
              // stored terms.
              const LineAmounts a = tutarHesapla(p.fiyat, miktar, p.ind, kdv);
              run(QStringLiteral("UPDATE sepet SET miktar = ?, birimfiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?, ind4 = ?, "
                                 "tutar = ?, indirimtutar = ?, nettutar = ?, netbirimfiyat = ?, vergitutari = ?, "
                                 "verenid = ? WHERE sirano = ?"),
                  {miktar, p.fiyat, p.ind[0], p.ind[1], p.ind[2], p.ind[3], a.tutar, a.indirimtutar, a.nettutar,
                   a.netbirimfiyat, a.vergitutari, verenid, sepetsirano});
              t.commit();
              c.addInt(1);
          });
    m.add(QStringLiteral("SepetHepsiniSil"), {A::Session}, [](Call &c) {
        Transaction t;
        // Clears the session account's cart; an already empty cart answers 0.
        const int n = run(QStringLiteral("DELETE FROM sepet WHERE carino = ?"), {c.user().carino}).numRowsAffected();
        t.commit();
        c.addInt(n > 0 ? 1 : 0);
    });
    m.add(QStringLiteral("SepetSatirSil"), {A::Session, A::Int32, A::Text}, [](Call &c) {
        Transaction t;
        // Scoped to the session's account, so a line number from another account deletes nothing
        // and answers 0.
        const int n = run(QStringLiteral("DELETE FROM sepet WHERE sirano = ? AND carino = ?"),
                          {c.int32(1), c.user().carino}).numRowsAffected();
        t.commit();
        c.addInt(n > 0 ? 1 : 0);
    });
    m.add(QStringLiteral("SepetSecimGuncelle"), {A::Int32, A::Int32}, [](Call &c) {
        const int secim = c.int32(1);
        // Any value other than 0 or 1 is refused before the transaction opens.
        if (secim != 0 && secim != 1)
            badRequest(QStringLiteral("Seçim 0 ya da 1 olmalı"));
        Transaction t;
        // The line is chosen by sirano alone, and this handler adds no reply value on success.
        const int n = run(QStringLiteral("UPDATE sepet SET sec = ? WHERE sirano = ?"), {secim, c.int32(0)})
                          .numRowsAffected();
        if (n == 0)
            notFound(QStringLiteral("Sepet satırı bulunamadı: %1").arg(c.int32(0)));
        t.commit();
    });
    m.add(QStringLiteral("SepetVer2"), {A::Int32}, [](Call &c) { c.addTable(cartTable(c.int32(0))); });
}

} // namespace kestro::server
