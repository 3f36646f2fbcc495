/*
 * Fills the database with demonstration promotional content. seedPromoContent stores a marked-up
 * news strip text in the settings, then empties the announcements table and inserts nine rows.
 * Each row carries a JPEG picture that poster draws from the row's title, line, badge and two
 * colours. poster paints a diagonal gradient, translucent stripes, the disc emblem from disk and
 * fitted text, and jpeg encodes the finished image in memory. A failed prepare or insert throws
 * ApiError 500, leaving the rows to the caller's transaction.
 */
#include "promoseed.h"

#include "core.h"
#include "database.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace kestro::server {

namespace {

QByteArray jpeg(const QImage &img)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    // Quality 88 of 100; the bytes go into out through the buffer, with no file involved.
    img.save(&b, "JPG", 88);
    return out;
}

// A brake disc, drawn as the announcements' emblem.
void disk(QPainter &p, const QPointF &c, double r, const QColor &tint)
{
    p.setPen(QPen(QColor(30, 30, 30), 2));
    QRadialGradient g(c, r);
    g.setColorAt(0, QColor(235, 235, 235));
    g.setColorAt(0.8, QColor(150, 150, 155));
    g.setColorAt(1, QColor(90, 90, 95));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    p.setBrush(tint);
    p.drawEllipse(c, r * 0.38, r * 0.38);
    p.setBrush(QColor(40, 40, 40));
    for (int i = 0; i < 5; ++i) {
        // Five bolt holes, 72 degrees apart, on a circle of radius 0.22 r around the centre.
        const double a = i * 2 * M_PI / 5;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.22, r * 0.05, r * 0.05);
    }
}

QImage poster(int w, int h, const QColor &a, const QColor &b, const QString &title, const QString &line,
              const QString &badge)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    // Diagonal stripes across the right side.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 28));
    // Each stripe is a parallelogram 30 px wide whose bottom edge sits h to the left of its top;
    // running x up to w + h lets stripes that start beyond the right edge still cross its lower
    // part.
    for (int x = w / 2; x < w + h; x += 60) {
        QPainterPath s;
        s.moveTo(x, 0);
        s.lineTo(x + 30, 0);
        s.lineTo(x + 30 - h, h);
        s.lineTo(x - h, h);
        p.drawPath(s);
    }
    // The disc sits at the right with radius 0.3 h (121.5 for the 405-high posters), and its hub
    // takes the start colour.
    disk(p, QPointF(w * 0.78, h * 0.52), h * 0.3, a);

    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The title takes the largest size at which it fits above the line.
    const QRect titleBox(24, h / 8, int(w * 0.56), h / 2 - 8);
    // Sizes step down by 2 from h / 9; for h 405 that is 45, 43 ... 11, and if none fits, the last
    // size tried, 11, stays set.
    for (int px = h / 9; px > 10; px -= 2) {
        f.setPixelSize(px);
        if (QFontMetrics(f).boundingRect(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title).height()
            <= titleBox.height())
            break;
    }
    p.setFont(f);
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    f.setBold(false);
    f.setPixelSize(h / 20);
    p.setFont(f);
    // The line starts at five eighths of the height, below the title box.
    p.drawText(QRect(24, h * 5 / 8, int(w * 0.56), h / 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
    if (!badge.isEmpty()) {
        p.setBrush(QColor(255, 210, 0));
        p.setPen(Qt::NoPen);
        // The badge box is 201 x 61 at y 328 for 605 x 405, and holds centred text of h / 16
        // pixels.
        p.drawRoundedRect(QRect(24, h - h / 6 - 10, w / 3, h / 6 - 6), 8, 8);
        p.setPen(QColor(40, 20, 0));
        f.setBold(true);
        f.setPixelSize(h / 16);
        p.setFont(f);
        p.drawText(QRect(24, h - h / 6 - 10, w / 3, h / 6 - 6), Qt::AlignCenter, badge);
    }
    p.setPen(QColor(255, 255, 255, 190));
    f.setBold(false);
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(0, h - 20, w - 10, 18), Qt::AlignRight, QStringLiteral("Kestro Yedek Parça B2B"));
    return img;
}

} // namespace

void seedPromoContent()
{
    // Markup for the strip's renderer: faces, sizes, colours, a link and entities.
    run(QStringLiteral("UPDATE ayarlar SET deger = ? WHERE anahtar = 'kayanyazi'"),
        {QStringLiteral("<b>Kestro Yedek Parça</b> &nbsp;&bull;&nbsp; "
                        "<font color=\"#C00000\"><b>Fren grubunda %15 kampanya!</b></font> &nbsp;&bull;&nbsp; "
                        "<i>Saat 16:00'ya kadar verilen siparişler aynı gün kargoda.</i> &nbsp;&bull;&nbsp; "
                        "<font face=\"DejaVu Serif\" color=\"#0050A0\">MANN &amp; BOSCH filtrelerinde yeni modeller</font>"
                        " &nbsp;&bull;&nbsp; <font size=\"-2\">Ayrıntılar:</font> "
                        "<a href=\"https://www.kestro.com.tr/kampanyalar\"><u><font color=\"#0000C0\">"
                        "www.kestro.com.tr/kampanyalar</font></u></a> &nbsp;&bull;&nbsp; "
                        "Fiyatlara KDV dahil değildir &ndash; <small>stoklarla sınırlıdır</small>")});

    // All announcement rows are deleted first, so sirano restarts at 1 and no old row survives.
    run(QStringLiteral("DELETE FROM duyurular"));
    QSqlQuery q(Db::connection());
    // The statement is prepared once and bound per row; VALUES has no column list, so the five
    // values follow the table's own column order.
    if (!q.prepare(QStringLiteral("INSERT INTO duyurular VALUES (?, ?, ?, ?, ?)")))
        throw ApiError(500, QStringLiteral("Duyurular hazırlanamadı: %1").arg(q.lastError().text()));
    struct Item
    {
        int tur; // 1 announcement, 2 opening advertisement
        const char *baslik, *arama, *satir, *rozet;
        QColor a, b;
    };
    const Item items[] = {
        {1, "Fren Grubunda Kampanya", "#KAMPANYA#", "Balata, disk ve kaliperlerde kampanyalı fiyatlar.", "%15 İNDİRİM",
         QColor(190, 20, 20), QColor(60, 0, 0)},
        {1, "Yeni Ürünler Stokta", "#YENİ#", "Bu hafta eklenen ürünler Yeni Stoklar sekmesinde.", "YENİ",
         QColor(20, 120, 60), QColor(0, 40, 20)},
        {1, "Fren Balatalarında Yeni Modeller", "FREN BALATASI", "Ön ve arka balatalarda geniş model yelpazesi.", "",
         QColor(30, 60, 160), QColor(0, 10, 50)},
        {1, "Filtre Haftası", "FİLTRE", "Yağ, hava, polen ve yakıt filtrelerinde bol stok.", "",
         QColor(200, 140, 0), QColor(80, 40, 0)},
        {1, "Bayram Çalışma Saatleri", "", "Depomuz bayram süresince 09:00 - 13:00 arası açıktır.", "",
         QColor(90, 90, 110), QColor(20, 20, 40)},
        {2, "Kampanyalı Ürünleri Kaçırmayın", "#KAMPANYA#", "Resme tıklayın: Kampanyalı Stoklar açılır.", "KAMPANYA",
         QColor(160, 0, 80), QColor(40, 0, 30)},
        {2, "Yeni Gelen Ürünler", "#YENİ#", "Resme tıklayın: Yeni Stoklar açılır.", "YENİ",
         QColor(0, 110, 140), QColor(0, 30, 50)},
        {2, "Yağ Filtrelerinde Fırsat", "YAĞ FİLTRESİ", "Resme tıklayın: yağ filtreleri aranır.", "FIRSAT",
         QColor(120, 90, 0), QColor(30, 20, 0)},
        {2, "Aynı Gün Kargo", "", "16:00'ya kadar verilen siparişler aynı gün yola çıkar.", "",
         QColor(40, 70, 90), QColor(10, 20, 30)},
    };
    // sirano follows the array order, so announcements get 1 to 5 and opening advertisements get 6
    // to 9; AcilisREklamVer's position 0 is sirano 6.
    int no = 1;
    for (const Item &i : items) {
        const QString baslik = QString::fromUtf8(i.baslik);
        const QImage img = poster(605, 405, i.a, i.b, baslik, QString::fromUtf8(i.satir), QString::fromUtf8(i.rozet));
        const QVariantList v{no++, i.tur, baslik, QString::fromUtf8(i.arama), jpeg(img)};
        for (int k = 0; k < v.size(); ++k)
            q.bindValue(k, bindable(v.at(k)));
        if (!q.exec())
            throw ApiError(500, QStringLiteral("Duyuru yazılamadı: %1").arg(q.lastError().text()));
    }
}

} // namespace kestro::server
