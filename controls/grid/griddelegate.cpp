/*
 * Paints the grid's cells from a DataSetModel and measures them. Each view row is mapped through
 * sourceRow, and a negative result means a group header or footer row, which paintGroupRow draws.
 * Data cells are painted by column kind: the custom callback, an icon, a picture from the column's
 * PictureCache, a check box, or text. Text cells shrink numbers that do not fit, mark the
 * incremental-search prefix set by setSearchMark, and elide the rest. helpEvent shows clipped text
 * as a tooltip, and sizeHint reports content widths for fitting columns. The two check-box pixmaps
 * are rendered once and then reused.
 */
#include "griddelegate.h"

#include "datasetmodel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyle>
#include <QStyleOptionButton>

namespace kestro {

namespace {
constexpr int kPadX = 4;

} // namespace

// Shrinks the font in steps of 92%, 84% and 75% of its size, stopping below 8 px or 6 pt, and uses
// the first size that fits. If none fits, it returns "###" in the original font. Example: a 9 px
// font tries 8 px (9 × 0.92 = 8.28); the next step, 7.56, is below 8, so the loop stops.
NumberFit fitNumber(const QFont &font, const QString &text, int width)
{
    if (QFontMetrics(font).horizontalAdvance(text) <= width)
        return {font, text, true};
    const bool pixels = font.pixelSize() > 0;
    const double size = pixels ? font.pixelSize() : font.pointSizeF();
    const double smallest = pixels ? 8.0 : 6.0;
    for (const double factor : {0.92, 0.84, 0.75}) {
        const double s = size * factor;
        if (s < smallest)
            break;
        QFont f = font;
        if (pixels)
            f.setPixelSize(int(s));
        else
            f.setPointSizeF(s);
        if (QFontMetrics(f).horizontalAdvance(text) <= width)
            return {f, text, true};
    }
    return {font, QStringLiteral("###"), false};
}

// Matches the padding paint leaves on both sides of a cell, so the tooltip check in helpEvent uses
// the same width the text was drawn in.
int GridDelegate::innerWidth(int cellWidth) { return cellWidth - 2 * kPadX; }

GridDelegate::GridDelegate(DataSetModel *model, const GridColors *colors, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_colors(colors)
{
}

void GridDelegate::setSearchMark(const QModelIndex &index, const QString &text)
{
    m_searchIndex = index;
    m_searchText = text;
}

// Each state is drawn once, with the style and palette of the first widget asked, and cached.
// Later calls reuse that picture whatever widget they pass.
const QPixmap &GridDelegate::checkPixmap(bool checked, const QWidget *w) const
{
    QPixmap &pm = m_check[checked ? 1 : 0];
    if (pm.isNull()) {
        QStyle *st = w ? w->style() : QApplication::style();
        const int iw = st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
        const int ih = st->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w);
        pm = QPixmap(iw, ih);
        pm.fill(Qt::transparent);
        QPainter g(&pm);
        QStyleOptionButton o;
        o.rect = QRect(0, 0, iw, ih);
        o.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        if (w)
            o.palette = w->palette();
        st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &g, w);
    }
    return pm;
}

void GridDelegate::paint(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const int col = index.column();
    const int srow = m_model->sourceRow(index.row());
    if (srow < 0) {
        paintGroupRow(p, opt, index);
        return;
    }
    const GridColumn &c = m_model->column(col);
    const bool selected = opt.state & QStyle::State_Selected;
    // Stripes follow the view row's parity rather than the dataset row's, so they stay regular
    // after filtering and sorting. Selection overrides the stripe colour.
    const QColor &bg = selected ? m_colors->selected : ((index.row() & 1) ? m_colors->odd : m_colors->even);
    const QColor &fg = selected ? m_colors->selectedText : m_colors->text;
    p->fillRect(opt.rect, bg);
    const QRect inner = opt.rect.adjusted(kPadX, 1, -kPadX, -1);
    const Qt::Alignment align = c.cellAlignment();

    switch (c.kind) {
    case CellKind::Custom:
        // The callback gets the whole cell rect, not the padded one. save and restore keep its
        // pen, font or clip changes from leaking into the next cell.
        if (c.paint && m_model->dataSet()) {
            p->save();
            GridCellPaint cell;
            cell.painter = p;
            cell.rect = opt.rect;
            cell.data = m_model->dataSet();
            cell.row = srow;
            cell.visualRow = index.row();
            cell.selected = selected;
            cell.background = bg;
            cell.foreground = fg;
            p->setPen(fg);
            p->setFont(opt.font);
            c.paint(cell);
            p->restore();
        }
        break;
    case CellKind::Icon:
        if (const IconEntry *e = m_model->iconEntry(col, srow); e && !e->pixmap.isNull()) {
            const QSize s = e->pixmap.deviceIndependentSize().toSize();
            // Drawn at device-independent size so high-DPI icons are not enlarged.
            p->drawPixmap(QStyle::alignedRect(opt.direction, align, s, inner), e->pixmap);
        }
        break;
    case CellKind::Picture:
        paintPicture(p, opt, index, col, srow);
        break;
    case CellKind::Check: {
        const QPixmap &pm = checkPixmap(m_model->isChecked(col, srow), opt.widget);
        p->drawPixmap(QStyle::alignedRect(opt.direction, align, pm.deviceIndependentSize().toSize(), inner), pm);
        break;
    }
    default: {
        const QString text = m_model->cellText(col, srow);
        if (text.isEmpty())
            break;
        const bool wrap = c.kind == CellKind::Memo || c.wordWrap;
        // A number too wide for its cell is shrunk, or shown as "###", rather than elided, because
        // a cut-off number would read as a different value. Wrapped cells are excluded.
        if (!wrap && m_model->showsNumber(col) && opt.fontMetrics.horizontalAdvance(text) > inner.width()) {
            const NumberFit fit = fitNumber(opt.font, text, inner.width());
            p->setPen(fg);
            p->setFont(fit.font);
            p->drawText(inner, int(align), fit.text);
            break;
        }
        // Fills the width of the typed prefix with the search-mark colour and draws the prefix in
        // normal text colour. The remainder is elided into the width left. For example, typing
        // "ab" over "abcdef" marks the span of "ab".
        if (!m_searchText.isEmpty() && m_searchIndex == index && !wrap) {
            // Mark the typed prefix behind the text.
            const int w = opt.fontMetrics.horizontalAdvance(text.left(m_searchText.size()));
            const int full = opt.fontMetrics.horizontalAdvance(text);
            const QRect tr = QStyle::alignedRect(opt.direction, align, QSize(qMin(full, inner.width()), opt.fontMetrics.height()), inner);
            p->fillRect(QRect(tr.left(), tr.top(), qMin(w, tr.width()), tr.height()), m_colors->searchMark);
            p->setPen(m_colors->text);
            p->drawText(QRect(tr.left(), tr.top(), qMin(w, tr.width()), tr.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        text.left(m_searchText.size()));
            p->setPen(fg);
            p->drawText(tr.adjusted(w, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        opt.fontMetrics.elidedText(text.mid(m_searchText.size()), Qt::ElideRight, tr.width() - w));
            break;
        }
        p->setPen(fg);
        p->setFont(opt.font);
        if (wrap)
            p->drawText(inner, int(align) | Qt::TextWordWrap, text);
        else if (opt.fontMetrics.horizontalAdvance(text) <= inner.width())
            p->drawText(inner, int(align), text); // most cells fit: skip building an elided copy
        else
            p->drawText(inner, int(align), opt.fontMetrics.elidedText(text, Qt::ElideRight, inner.width()));
        break;
    }
    }

    // The dotted focus frame takes the opposite colour pair when the cell is selected, so it stays
    // visible on the selection fill.
    if (m_focusCell && (opt.state & QStyle::State_HasFocus)) {
        QPen pen(selected ? m_colors->selectedText : m_colors->selected);
        pen.setStyle(Qt::DotLine);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(opt.rect.adjusted(0, 0, -1, -1));
    }
}

// Draws group rows. Each cell of a header row is painted on its own, so the caption is positioned
// from the first visible column and clipped to this cell. The separate pieces then join into one
// line, and the 4000 px wide text rect lets the caption run past the cell before clipping. The
// leading triangle points down for an expanded group and right for a collapsed one.
void GridDelegate::paintGroupRow(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const bool selected = opt.state & QStyle::State_Selected;
    p->fillRect(opt.rect, selected ? m_colors->selected : m_colors->group);
    p->setPen(selected ? m_colors->selectedText : m_colors->text);
    const int header = m_model->groupOfHeader(index.row());
    if (header >= 0) {
        // The caption runs across the row: each cell draws its slice of it,
        // placed from the row's first shown column.
        const auto *view = qobject_cast<const QTableView *>(opt.widget);
        int left = opt.rect.left();
        if (view) {
            const QHeaderView *h = view->horizontalHeader();
            for (int v = 0; v < h->count(); ++v)
                if (!h->isSectionHidden(h->logicalIndex(v))) {
                    left = view->columnViewportPosition(h->logicalIndex(v));
                    break;
                }
        }
        const QString text = QString(m_model->isGroupExpanded(header) ? QChar(0x25BE) : QChar(0x25B8)) + QLatin1Char(' ')
                             + m_model->groupHeaderText(header);
        QFont f = opt.font;
        f.setBold(true);
        p->save();
        p->setClipRect(opt.rect);
        p->setFont(f);
        p->drawText(QRect(left + kPadX, opt.rect.top(), 4000, opt.rect.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
        p->restore();
        return;
    }
    // On a footer row, data() gives this column's group summaries. They are fitted like numbers
    // and right-aligned, and a line at the top separates the footer from the rows above.
    const QString sums = m_model->data(index).toString(); // the group's summaries under this column
    if (!sums.isEmpty()) {
        const QRect inner = opt.rect.adjusted(kPadX, 1, -kPadX, -1);
        const NumberFit fit = fitNumber(opt.font, sums, inner.width());
        p->setFont(fit.font);
        p->drawText(inner, Qt::AlignRight | Qt::AlignVCenter, fit.text);
    }
    p->setPen(m_colors->text);
    p->drawLine(opt.rect.topLeft(), opt.rect.topRight());
}

void GridDelegate::paintPicture(QPainter *p, const QStyleOptionViewItem &opt, const QModelIndex &index, int col,
                                int srow) const
{
    // The picture cache is requested at device-pixel size, so the picture is sharp on high-DPI
    // screens.
    PictureCache *cache = m_model->pictureCache(col);
    const QByteArray *bytes = m_model->pictureBytes(col, srow);
    if (!cache)
        return;
    const QRect inner = opt.rect.adjusted(1, 1, -1, -1);
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    const QSize target = (QSizeF(inner.size()) * dpr).toSize();
    if (bytes) {
        const QPixmap pm = cache->picture(srow, *bytes, target);
        if (!pm.isNull()) {
            // Made for this size: drawn 1:1. Made for an older size (the cell
            // was resized, the new one is decoding): fitted meanwhile.
            QSizeF s = QSizeF(pm.size()) / dpr;
            // A picture is refitted when it is larger than the cell, or when its size is not what
            // fitting it into the target would give. Either case means it was made for an older
            // cell size.
            if (s.width() > inner.width() + 0.5 || s.height() > inner.height() + 0.5
                || pm.size() != pm.size().scaled(target, Qt::KeepAspectRatio))
                s = s.scaled(QSizeF(inner.size()), Qt::KeepAspectRatio);
            // Centres the picture in the cell.
            const QRectF r(inner.x() + (inner.width() - s.width()) / 2, inner.y() + (inner.height() - s.height()) / 2,
                           s.width(), s.height());
            p->save();
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawPixmap(r, pm, QRectF(pm.rect()));
            p->restore();
        }
    }
    // Rows about to scroll in start decoding now.
    for (int k = 1; k <= 2; ++k) {
        const int v = index.row() + k;
        if (v >= m_model->rowCount())
            break;
        const int next = m_model->sourceRow(v);
        if (next < 0)
            continue; // a group row
        // Prefetches the next two view rows, skipping group rows, and stops at the end of the
        // model.
        if (const QByteArray *b = m_model->pictureBytes(col, next))
            cache->prefetch(next, *b, target);
    }
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                             const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid() && m_model->dataSet()
        && m_model->sourceRow(index.row()) >= 0) {
        const GridColumn &c = m_model->column(index.column());
        // Tooltips are offered only for single-line text cells: not icons, checks, memos or
        // wrapped cells, and custom cells only when they have a text callback. A tooltip appears
        // only when the text is wider than the padded cell.
        const bool textCell = c.kind != CellKind::Icon && c.kind != CellKind::Check && c.kind != CellKind::Memo
                              && !c.wordWrap && (c.kind != CellKind::Custom || bool(c.text));
        if (textCell) {
            const QString text = m_model->cellText(index.column(), m_model->sourceRow(index.row()));
            if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > innerWidth(option.rect.width())) {
                QToolTip::showText(event->globalPos(), text, view, option.rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Measures the width a cell's content needs, used to fit column widths. Memo cells measure their
// widest line, pictures ask for nothing, and text gets 2 px beyond the padding.
int GridDelegate::contentWidth(const QFontMetrics &fm, int column, int srow) const
{
    const GridColumn &c = m_model->column(column);
    switch (c.kind) {
    case CellKind::Icon: {
        const IconEntry *e = m_model->iconEntry(column, srow);
        return (e && !e->pixmap.isNull() ? int(e->pixmap.deviceIndependentSize().width()) : 0) + 2 * kPadX;
    }
    case CellKind::Check: return checkPixmap(false, nullptr).width() + 2 * kPadX;
    case CellKind::Picture: return 0; // pictures fit whatever width the column has
    case CellKind::Memo: {
        int w = 0;
        for (const QString &line : m_model->cellText(column, srow).split(QLatin1Char('\n')))
            w = qMax(w, fm.horizontalAdvance(line));
        return w + 2 * kPadX;
    }
    default: return fm.horizontalAdvance(m_model->cellText(column, srow)) + 2 * kPadX + 2;
    }
}

// Group rows report zero width so their long captions never widen a column. The height is the font
// height plus 4.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem &opt, const QModelIndex &index) const
{
    const int srow = m_model->sourceRow(index.row());
    return {srow >= 0 ? contentWidth(opt.fontMetrics, index.column(), srow) : 0, opt.fontMetrics.height() + 4};
}

} // namespace kestro
