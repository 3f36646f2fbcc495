// Announcements, opening advertisements, banners, the news strip and tab counts.
#include "promo.h"

#include "core.h"
#include "recordjson.h"
#include "database.h"
#include "marshal.h"
#include "records.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

namespace kestro::server {

namespace {

// Bit mask of the PromoIcerik kinds that are turned off; it is atomic because promoKapat writes it
// while request handlers read it.
std::atomic<unsigned> g_kapali{0};

enum DuyuruTuru { Duyuru = 1, AcilisReklami = 2 };

TAcilisEkran screenFrom(QSqlQuery &q)
{
    TAcilisEkran e;
    e.setSiraNo(q.value(0).toInt());
    e.setBaslik(q.value(1).toString());
    e.setArama(q.value(2).toString());
    // The picture column goes out as uppercase hex text.
    e.setResim(QString::fromLatin1(q.value(3).toByteArray().toHex().toUpper()));
    return e;
}


void addBanner(Call &c, int no)
{
    // No banner is size 0, which the client takes as "nothing to show".
    static constexpr PromoIcerik kinds[] = {PromoIcerik::BannerSag, PromoIcerik::BannerUst, PromoIcerik::BannerAlt};
    // no is 1 to 3, from the three banner methods, so no - 1 picks BannerSag, BannerUst or
    // BannerAlt.
    if (promoKapali(kinds[no - 1])) {
        c.addStream(QByteArray());
        return;
    }
    c.addStream(scalar(QStringLiteral("SELECT veri FROM bannerlar WHERE no = ?"), {no}).toByteArray());
}

} // namespace

bool promoKapat(const QString &list, QString *error)
{
    // all is 127, the sum of every kind from 1 to 64.
    static const struct { const char *name; unsigned bits; } names[] = {
        {"news", unsigned(PromoIcerik::Haber)},          {"banner-right", unsigned(PromoIcerik::BannerSag)},
        {"banner-top", unsigned(PromoIcerik::BannerUst)}, {"banner-bottom", unsigned(PromoIcerik::BannerAlt)},
        {"ads", unsigned(PromoIcerik::Reklam)},           {"announcements", unsigned(PromoIcerik::Duyuru)},
        {"overdue", unsigned(PromoIcerik::Uyari)},        {"all", 127u},
    };
    unsigned bits = 0;
    // Empty parts are skipped, so an empty list, or one of only commas, stores 0 and turns
    // everything back on.
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Names match after trimming and lower-casing: " Ads ,news" gives 16 | 1 = 17.
        const QString name = part.trimmed().toLower();
        bool known = false;
        for (const auto &n : names)
            if (name == QLatin1String(n.name)) {
                bits |= n.bits;
                known = true;
            }
        if (!known) {
            if (error)
                *error = QStringLiteral("unknown content kind '%1' (news, banner-right, banner-top, banner-bottom, "
                                        "ads, announcements, overdue, all)").arg(name);
            // Returning here leaves the mask as it was, even for the known names that came before
            // the unknown one.
            return false;
        }
    }
    // The new mask replaces the old one; masks from earlier calls do not accumulate.
    g_kapali = bits;
    return true;
}

bool promoKapali(PromoIcerik kind) { return (g_kapali.load() & unsigned(kind)) != 0; }

void registerPromo(Methods &m)
{
    using A = ArgKind;
    // Announcements are the type 1 rows of duyurular; opening advertisements are the type 2 rows
    // of the same table.
    m.add(QStringLiteral("AcilisEkranlarVer2"), {}, [](Call &c) {
        QSqlQuery q = run(QStringLiteral("SELECT sirano, baslik, arama, resim FROM duyurular WHERE tur = ? ORDER BY sirano"),
                          {int(Duyuru)});
        TAcilisEkranlariki list;
        TAcilisEkranListesi items;
        // Testing the switch before each row leaves the list empty when announcements are off,
        // though the query still runs.
        while (!promoKapali(PromoIcerik::Duyuru) && q.next())
            items.append(screenFrom(q));
        list.setEkranlar(items);
        c.addJson(recordJson(list));
    });
    m.add(QStringLiteral("AcilisReklamAdet"), {}, [](Call &c) {
        if (promoKapali(PromoIcerik::Reklam)) {
            c.addInt(0);
            return;
        }
        c.addInt(scalar(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = ?"), {int(AcilisReklami)}).toInt());
    });
    m.add(QStringLiteral("AcilisREklamVer"), {A::Int32}, [](Call &c) {
        // 0-based position among the opening advertisements; past the end there is none.
        const int sira = c.int32(0);
        // A negative position and disabled advertisements get the same JSON null as a position
        // past the end.
        if (sira < 0 || promoKapali(PromoIcerik::Reklam)) {
            c.addJson(QByteArrayLiteral("null"));
            return;
        }
        // OFFSET counts from 0 in sirano order, so sira 0 is the advertisement with the lowest
        // sirano.
        QSqlQuery q = run(QStringLiteral("SELECT sirano, baslik, arama, resim FROM duyurular WHERE tur = ? "
                                         "ORDER BY sirano LIMIT 1 OFFSET ?"),
                          {int(AcilisReklami), sira});
        if (!q.next()) {
            c.addJson(QByteArrayLiteral("null"));
            return;
        }
        const TAcilisEkran e = screenFrom(q);
        c.addJson(recordJson(e));
    });
    m.add(QStringLiteral("BannerResimVer"), {}, [](Call &c) { addBanner(c, 1); });
    m.add(QStringLiteral("BannerResimVer2"), {}, [](Call &c) { addBanner(c, 2); });
    m.add(QStringLiteral("BannerResimVer3"), {}, [](Call &c) { addBanner(c, 3); });
    m.add(QStringLiteral("KayanYaziGetir"), {}, [](Call &c) {
        if (promoKapali(PromoIcerik::Haber)) {
            c.addText(QString());
            return;
        }
        c.addText(scalar(QStringLiteral("SELECT deger FROM ayarlar WHERE anahtar = 'kayanyazi'"), {}, QString()).toString());
    });
    m.add(QStringLiteral("BalonGetir"), {A::Session}, [](Call &c) {
        // Counts by column position: cart lines, new stocks, campaign stocks, announcements, open balance quantity.
        const int carino = c.user().carino;
        // Columns are filled by index, so their order here must match the setValue calls below.
        DataSet t = emptyTable({{"SEPET", FieldType::Int32}, {"YENI", FieldType::Int32}, {"KAMPANYA", FieldType::Int32},
                                {"DUYURU", FieldType::Int32}, {"BAKIYE", FieldType::Float}});
        const int row = t.appendRow();
        // Only the session account's cart lines are counted here, while new stocks are counted
        // across the whole catalogue.
        t.setValue(row, 0, scalar(QStringLiteral("SELECT COUNT(*) FROM sepet WHERE carino = ?"), {carino}));
        t.setValue(row, 1, scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE yeni = 1")));
        // User type 4 gets 0 campaign stocks, as accountPrice never gives that type a campaign
        // price.
        t.setValue(row, 2, c.user().tip == 4 ? QVariant(0)
                                             : scalar(QStringLiteral("SELECT COUNT(*) FROM stoklar WHERE kampanya > 0 "
                                                                     "AND kampfiyat > 0")));
        t.setValue(row, 3, promoKapali(PromoIcerik::Duyuru) ? QVariant(0) : scalar(QStringLiteral("SELECT COUNT(*) FROM duyurular WHERE tur = ?"), {int(Duyuru)}));
        // Only positive remainders on the account's order lines are summed; COALESCE gives 0 when
        // there are none.
        t.setValue(row, 4, scalar(QStringLiteral("SELECT COALESCE(SUM(kalan), 0) FROM siparis_satirlari WHERE carino = ? "
                                                 "AND kalan > 0"), {carino}));
        c.addTable(t);
    });
}

} // namespace kestro::server
