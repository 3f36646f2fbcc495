// Column definitions of the data grid.
#pragma once

#include <QPixmap>
#include <QRect>
#include <QColor>
#include <QString>

#include <functional>
#include <map>

class QPainter;

namespace kestro {

class DataSet;

// Quantity cells: whole counts without decimals, fractions to three places.
inline constexpr const char *MiktarBicimi = "#,###,##0.###";

enum class CellKind {
    Text,   // the dataset's display text
    Number, // right-aligned number as the dataset shows it
    Money,  // right-aligned, "#,###,##0.00" under Turkish settings
    Quantity, // right-aligned count: whole values without decimals ("1.250"), even
              // when the server sends a float the dataset formats as money
    Icon,   // a picture chosen by the integer value (IconMap)
    Check,  // check box: checked for a non-zero value
    Memo,   // multi-line, word-wrapped text, top-aligned
    Custom, // drawn by the column's paint callback
    Picture, // the field's bytes (JPEG, PNG, GIF, BMP) as a picture fitted into the cell
};

// One entry of an icon column: the picture and the name used by the header
// filter list, tooltips and the Excel export. A null pixmap draws nothing.
struct IconEntry
{
    QPixmap pixmap;
    QString name;
};
using IconMap = std::map<qint64, IconEntry>;

// What a custom-drawn cell gets. `background` is the colour the grid would
// fill the cell with (selection, odd or even row), so the callback can paint
// the same background before its own content.
struct GridCellPaint
{
    QPainter *painter = nullptr;
    QRect rect;
    const DataSet *data = nullptr;
    int row = -1;        // dataset row
    int visualRow = -1;  // row as shown (after filter and sort)
    bool selected = false;
    QColor background;
    QColor foreground;
};

enum class SummaryKind { Count, Sum, Average, Min, Max };

struct GridSummary
{
    QString under;  // key of the column the summary is shown under
    SummaryKind kind = SummaryKind::Count;
    QString of;     // field summed / averaged; empty: the field of `under`
    QString format; // number pattern; empty: money columns "#,###,##0.00", others "#,###,##0.##"
};

struct GridColumn
{
    QString field;   // dataset field; empty for an unbound (custom) column
    QString caption;
    QString name;    // key for summaries and lookups; defaults to field
    int tag = 1;     // width weight for SutunGenislikAyarla
    bool visible = true;     // shown at start
    bool chooser = true;     // offered in the column chooser
    CellKind kind = CellKind::Text;
    Qt::Alignment alignment = {}; // empty: by kind (numbers right, icons centred, text left)
    bool wordWrap = false;   // wrap text cells (memo cells always wrap)
    int width = 80;          // initial width in pixels
    IconMap icons;           // for CellKind::Icon
    std::function<void(const GridCellPaint &)> paint; // for CellKind::Custom
    // Text of the cell for export, header filters and incremental search when
    // the cell is not a plain dataset value (custom cells); optional.
    std::function<QString(const DataSet &, int row)> text;

    QString key() const { return name.isEmpty() ? field : name; }
    bool isNumeric() const { return kind == CellKind::Number || kind == CellKind::Money || kind == CellKind::Quantity; }
    // The alignment the column's cells use: its own, else by kind.
    Qt::Alignment cellAlignment() const
    {
        if (alignment)
            return alignment;
        switch (kind) {
        case CellKind::Number:
        case CellKind::Money:
        case CellKind::Quantity: return Qt::AlignRight | Qt::AlignVCenter;
        case CellKind::Icon:
        case CellKind::Check:
        case CellKind::Picture: return Qt::AlignCenter;
        case CellKind::Memo: return Qt::AlignLeft | Qt::AlignTop;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }

    // Builders, so column tables read as one line per column.
    static GridColumn make(const QString &field, const QString &caption, int tag, bool visible,
                           CellKind kind = CellKind::Text)
    {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.tag = tag;
        c.visible = visible;
        c.kind = kind;
        return c;
    }
    GridColumn &hiddenFromChooser() { chooser = false; return *this; }
    GridColumn &align(Qt::Alignment a) { alignment = a; return *this; }
    GridColumn &wrap() { wordWrap = true; return *this; }
    GridColumn &withIcons(IconMap m) { kind = CellKind::Icon; icons = std::move(m); return *this; }
    GridColumn &withWidth(int w) { width = w; return *this; }
};

} // namespace kestro
