/*
 * Builds the icon maps that grid columns share: stock status pictures loaded from the grid
 * resource bundle, plus flag and camera marks drawn by hand onto 16-pixel transparent canvases.
 * Each map is a function-local static, so its pixmaps are made on the first call and the same map
 * object is returned to every later caller. Resource registration runs once, before the first
 * status picture is loaded. The Evet/Hayır maps come in two variants, and in one of them 0 carries
 * a null pixmap.
 */
#include "gridicons.h"

#include <QPainter>
#include <QPainterPath>

// The grid library is static: its pictures are registered on first use.
static void initGridResources() { Q_INIT_RESOURCE(grid); }

namespace kestro {

namespace {

// Edge length of every drawn picture; the box inset and the tick and camera coordinates below are
// laid out for it.
constexpr int kSize = 16;

QPixmap canvas()
{
    QPixmap p(kSize, kSize);
    // A QPixmap made from a size has undefined contents, so it is filled first to keep the corners
    // outside the shapes transparent.
    p.fill(Qt::transparent);
    return p;
}

// A flag box: a rounded square, filled with a white tick for "Evet", an empty
// grey outline with a dash for "Hayır".
QPixmap flagBox(bool yes)
{
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Inset 2.5 gives a box from 2.5 to 13.5 (16 - 5 = 11 wide), and the half-pixel offset puts a
    // 1-pixel antialiased outline on pixel centres.
    const QRectF box(2.5, 2.5, kSize - 5, kSize - 5);
    if (yes) {
        g.setPen(QColor(0x1f, 0x5f, 0xa8));
        g.setBrush(QColor(0x2f, 0x7b, 0xd0));
        g.drawRoundedRect(box, 2, 2);
        g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(5, 8.5);
        path.lineTo(7.2, 10.8);
        path.lineTo(11.2, 5.5);
        // The brush is cleared before drawing so the open tick path is not filled with the box's
        // blue.
        g.setBrush(Qt::NoBrush);
        g.drawPath(path);
    } else {
        g.setPen(QColor(0x9a, 0x9f, 0xa6));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(box, 2, 2);
        g.setPen(QPen(QColor(0x9a, 0x9f, 0xa6), 1.6, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
    }
    return p;
}

QPixmap camera()
{
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(0x34, 0x49, 0x5e));
    g.setBrush(QColor(0x5d, 0x6d, 0x7e));
    g.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 2, 2);
    g.drawRect(QRectF(5.5, 2.5, 5, 2));
    g.setBrush(Qt::white);
    g.drawEllipse(QRectF(5, 6, 6, 6));
    return p;
}

} // namespace

QPixmap StokDurumResmi(const QString &ad)
{
    // The comma expression runs the registration once through thread-safe static initialisation.
    // Q_INIT_RESOURCE may not be called inside a namespace, so it sits in the file-scope wrapper.
    static const bool loaded = (initGridResources(), true);
    Q_UNUSED(loaded);
    // For example, "yok" loads ":/grid/durum_yok.png"; a name with no such resource gives a null
    // pixmap.
    return QPixmap(QStringLiteral(":/grid/durum_%1.png").arg(ad));
}

const IconMap &StokDurumIkonlari()
{
    static const IconMap m = {
        {0, {StokDurumResmi(QStringLiteral("yok")), QStringLiteral("Yok")}},
        {1, {StokDurumResmi(QStringLiteral("mevcut")), QStringLiteral("Var")}},
        {2, {StokDurumResmi(QStringLiteral("telefon")), QStringLiteral("Telefon Açınız")}},
        {3, {StokDurumResmi(QStringLiteral("yolda")), QStringLiteral("Yolda")}},
        {4, {StokDurumResmi(QStringLiteral("ozel")), QStringLiteral("Özel Sipariş")}},
        {5, {StokDurumResmi(QStringLiteral("tedarik")), QStringLiteral("Tedarik Sürecinde")}},
    };
    return m;
}

const IconMap &EvetHayirIkonlari(bool hayirDa)
{
    static const IconMap both = {{1, {flagBox(true), QStringLiteral("Evet")}}, {0, {flagBox(false), QStringLiteral("Hayır")}}};
    // 0 keeps its "Hayır" label, but its picture is a null pixmap.
    static const IconMap yesOnly = {{1, {flagBox(true), QStringLiteral("Evet")}}, {0, {QPixmap(), QStringLiteral("Hayır")}}};
    return hayirDa ? both : yesOnly;
}

const IconMap &ResimIkonlari()
{
    static const IconMap m = {{1, {camera(), QStringLiteral("Var")}}, {0, {QPixmap(), QStringLiteral("Yok")}}};
    return m;
}

} // namespace kestro
