/*
 * Provides the data grid widget: a table view over a DataSetModel with its own header, footer,
 * find bar and popup menus. The header wraps captions, draws per-column filter buttons and tells
 * user drags apart from code resizes through asUser. The view adds prefix search by typing, group
 * toggling and an Enter guard, so one key press activates a row at most once. The footer stacks
 * summary boxes under their columns. DataGrid owns the model, view, footer and delegate, and these
 * reach back to it through m_grid. It keeps the view's current row and the data set's cursor in
 * step, and lays out column widths either by weight or by best fit.
 */
#include "datagrid.h"

#include "datagrid_p.h"
#include "numberformat.h"

#include <QApplication>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kestro {

namespace {
// Side of the square filter button drawn at a header section's right edge.
constexpr int kFilterButton = 14;
constexpr int kFooterPad = 10; // a footer box's frame and margins around its text
constexpr int kBestFitRows = 5000; // beyond this, best fit measures an even sample
constexpr int kMinDraggedUnit = 16; // weight unit of the other columns when a drag took the room
// Caption of the filter menu entry that clears the column's filter.
const QString kAll = QStringLiteral("(Tümü)");
} // namespace

// ---- header ----------------------------------------------------------------

GridHeader::GridHeader(DataGrid *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
{
    setSectionsClickable(true);
    setSectionsMovable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap)); // long captions wrap in tall headers
    // A zero minimum lets code shrink a section to nothing; the weighted layout best-fits such
    // zero-width columns.
    setMinimumSectionSize(0);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Only resizes that happen inside a mouse handler wrapped by asUser set the flag, so widths
    // set by code never count as the user's.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (m_byUser)
            m_userResized = true;
    });
}

template<class F> void GridHeader::asUser(F &&handle)
{
    // Restoring the outer value lets asUser nest without clearing the flag early.
    const bool outer = m_byUser;
    m_byUser = true;
    handle();
    m_byUser = outer;
}

QRect GridHeader::filterButtonRect(int logical) const
{
    // No button when filters are off, the index is invalid or hidden, or the section is under 20
    // pixels wide. Example: a section at x 100 and width 80 gets a 14-pixel square at x 163,
    // centred vertically.
    if (!m_grid->headerFilters() || logical < 0 || isSectionHidden(logical))
        return {};
    const int x = sectionViewportPosition(logical);
    const int w = sectionSize(logical);
    if (w < kFilterButton + 6)
        return {};
    return QRect(x + w - kFilterButton - 3, (height() - kFilterButton) / 2, kFilterButton, kFilterButton);
}

// Greedy word wrap into at most maxLines lines. Example: "Kampanyalı Fiyatı" too wide for one line
// gives two lines. With maxLines 1 the loop breaks at the second word and the whole caption is
// elided onto that single line.
QStringList HeaderCaptionLines(const QFontMetrics &fm, const QString &caption, int width, int maxLines)
{
    QStringList lines;
    // A non-positive width or line count yields no lines at all, so nothing is drawn.
    if (width <= 0 || maxLines <= 0)
        return lines;
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    int i = 0;
    while (i < words.size()) {
        const QString candidate = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
        if (fm.horizontalAdvance(candidate) <= width) {
            line = candidate;
            ++i;
            continue;
        }
        // Leaving the loop here keeps i on the first word not yet placed, which the tail below
        // collects.
        if (lines.size() == maxLines - 1)
            break; // the last line: the rest is elided below
        if (line.isEmpty()) {
            lines << fm.elidedText(words[i], Qt::ElideRight, width); // one word wider than the section
            ++i;
        } else {
            lines << line;
            line.clear();
        }
    }
    if (i < words.size()) {
        // More than fits: the last line ends with an ellipsis.
        QString rest = line;
        // The rest starts with the partly filled line and then every word still left over.
        for (int k = i; k < words.size(); ++k)
            rest += (rest.isEmpty() ? QString() : QStringLiteral(" ")) + words[k];
        lines << fm.elidedText(rest, Qt::ElideRight, width);
    } else if (!line.isEmpty()) {
        lines << line;
    }
    return lines;
}

QRect GridHeader::captionRect(const QRect &section, int logical) const
{
    // A 4-pixel inset on the left and 2 pixels top and bottom. The right side also reserves 19
    // pixels for the filter button when it is drawn, and 10 more for the sort arrow on the sorted
    // column. This keeps the caption clear of both.
    int right = 4;
    if (m_grid->headerFilters() && section.width() >= kFilterButton + 6)
        right = kFilterButton + 5;
    if (isSortIndicatorShown() && sortIndicatorSection() == logical)
        right += 10;
    return section.adjusted(4, 2, -right, -2);
}

void GridHeader::paintSection(QPainter *p, const QRect &rect, int logical) const
{
    // The style draws the section and its sort arrow; the caption is laid
    // out here so it wraps, or ends with an ellipsis, and is never cut on
    // both sides as centred clipped text would be.
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logical;
    opt.state |= QStyle::State_Raised;
    if (isEnabled())
        opt.state |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        opt.state |= QStyle::State_Active;
    if (isSortIndicatorShown() && sortIndicatorSection() == logical)
        opt.sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                         : QStyleOptionHeader::SortUp;
    const int visual = visualIndex(logical);
    // The position tells the style which end caps to draw for this section in visual order.
    opt.position = count() == 1 ? QStyleOptionHeader::OnlyOneSection
                   : visual == 0 ? QStyleOptionHeader::Beginning
                   : visual == count() - 1 ? QStyleOptionHeader::End
                                           : QStyleOptionHeader::Middle;
    p->save();
    style()->drawControl(QStyle::CE_Header, &opt, p, this);
    const QRect text = captionRect(rect, logical);
    const QFontMetrics fm(font());
    // Example: a 40-pixel header leaves a 36-pixel text box; with a line spacing of 16 that allows
    // 2 caption lines. At least one line is always tried.
    const int maxLines = qMax(1, text.height() / fm.lineSpacing());
    const QStringList lines = HeaderCaptionLines(fm, m_grid->model()->column(logical).caption, text.width(), maxLines);
    const int h = int(lines.size()) * fm.lineSpacing();
    p->setClipRect(rect); // the style may leave its own clip behind
    // The block of lines is centred vertically in the caption box.
    int y = text.top() + (text.height() - h) / 2;
    p->setPen(palette().color(QPalette::ButtonText));
    p->setFont(font());
    for (const QString &line : lines) {
        p->drawText(QRect(text.left(), y, text.width(), fm.lineSpacing()), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
    p->restore();
    // The button is drawn after restore, so the caption clip does not cut it, and only for
    // sections at least 20 pixels wide, as in filterButtonRect.
    if (!m_grid->headerFilters() || rect.width() < kFilterButton + 6)
        return;
    const QRect b(rect.right() - kFilterButton - 2, rect.top() + (rect.height() - kFilterButton) / 2, kFilterButton,
                  kFilterButton);
    // A column with an active filter gets a button filled in the selection colour.
    const bool active = m_grid->model()->hasFilter(logical);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(active ? m_grid->colors().selected : palette().color(QPalette::Mid));
    p->setBrush(active ? m_grid->colors().selected : palette().color(QPalette::Button));
    p->drawRoundedRect(QRectF(b).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    p->setPen(Qt::NoPen);
    p->setBrush(active ? m_grid->colors().selectedText : palette().color(QPalette::ButtonText));
    const QPointF c = QRectF(b).center();
    const QPointF tri[3] = {{c.x() - 3.5, c.y() - 1.5}, {c.x() + 3.5, c.y() - 1.5}, {c.x(), c.y() + 2.5}};
    p->drawPolygon(tri, 3);
    p->restore();
}

void GridHeader::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        const int logical = logicalIndexAt(e->position().toPoint());
        // A press on the filter button opens the filter popup instead of clicking the section. The
        // matching release is swallowed, so the header does not sort.
        if (filterButtonRect(logical).contains(e->position().toPoint())) {
            m_swallowRelease = true;
            emit filterButtonClicked(logical, mapToGlobal(filterButtonRect(logical).bottomLeft()));
            return;
        }
    }
    // Each press starts a new drag, so a resize flag left from earlier cannot leak into it.
    m_userResized = false;
    asUser([&] { QHeaderView::mousePressEvent(e); });
}

void GridHeader::mouseMoveEvent(QMouseEvent *e)
{
    asUser([&] { QHeaderView::mouseMoveEvent(e); });
}

void GridHeader::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    asUser([&] { QHeaderView::mouseReleaseEvent(e); });
    // exchange reads and clears the flag, so userResizeEnded fires once per drag that actually
    // resized a column.
    if (std::exchange(m_userResized, false))
        emit userResizeEnded();
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_userResized = false;
    // A resize that the base class makes from a double-click is wrapped too, so it counts as the
    // user's.
    asUser([&] { QHeaderView::mouseDoubleClickEvent(e); });
    if (std::exchange(m_userResized, false))
        emit userResizeEnded();
}

// ---- view ------------------------------------------------------------------

namespace {
bool isEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

GridView::GridView(DataGrid *grid, QWidget *parent) : QTableView(parent), m_grid(grid), m_enter(this) {}

// Icon, check and text-less custom columns cannot be searched. The current column is preferred;
// otherwise the first searchable one in visual order is used, and -1 means none.
int GridView::searchColumn() const
{
    auto searchable = [&](int c) {
        const CellKind k = m_grid->model()->column(c).kind;
        return !isColumnHidden(c) && k != CellKind::Icon && k != CellKind::Check
            && (k != CellKind::Custom || bool(m_grid->model()->column(c).text));
    };
    const int cur = currentIndex().column();
    if (cur >= 0 && searchable(cur))
        return cur;
    for (int v = 0; v < horizontalHeader()->count(); ++v) {
        const int c = horizontalHeader()->logicalIndex(v);
        if (searchable(c))
            return c;
    }
    return -1;
}

bool GridView::findFrom(int startRow, int column, const QString &text)
{
    const DataSetModel *m = m_grid->model();
    const int n = m->rowCount();
    if (n == 0 || column < 0)
        return false;
    const QString needle = turkishLocale().toLower(text);
    for (int i = 0; i < n; ++i) {
        // The search wraps around. Example: with 10 rows and startRow 7 it tries rows 7, 8, 9,
        // then 0 to 6.
        const int r = (startRow + i) % n;
        const int sr = m->sourceRow(r);
        if (sr < 0)
            continue; // a group row
        const QString cell = m->cellText(column, sr);
        if (cell.size() >= needle.size() && turkishLocale().toLower(cell.left(needle.size())) == needle) {
            // m_searching tells currentChanged that this move comes from the search, so the typed
            // text is kept.
            m_searching = true;
            setCurrentIndex(m->index(r, column));
            scrollTo(m->index(r, column));
            m_searching = false;
            return true;
        }
    }
    return false;
}

void GridView::setSearch(const QString &text)
{
    searchText = text;
    m_grid->delegate()->setSearchMark(currentIndex(), text);
    viewport()->update();
}

void GridView::keyboardSearch(const QString &search)
{
    if (!incrementalSearch || search.isEmpty() || !search.at(0).isPrint())
        return;
    const int col = searchColumn();
    // Starting at the current row lets a longer prefix stay on the same row while it still
    // matches.
    const int start = qMax(0, currentIndex().row());
    const QString text = searchText + search;
    // A character that matches no row is not taken, so the text typed so far
    // always names a row.
    if (findFrom(start, col, text))
        setSearch(text);
    else
        QApplication::beep();
}

void GridView::keyPressEvent(QKeyEvent *e)
{
    // Escape and Backspace act on the typed text only while a search is running; otherwise they
    // reach the table.
    if (!searchText.isEmpty()) {
        if (e->key() == Qt::Key_Escape) {
            setSearch({});
            return;
        }
        if (e->key() == Qt::Key_Backspace) {
            QString t = searchText;
            t.chop(1);
            // Backspace searches again from the first row with the shorter text. When the text
            // becomes empty, the focus stays where it is and only the mark is cleared.
            if (!t.isEmpty())
                findFrom(0, searchColumn(), t);
            setSearch(t);
            return;
        }
    }
    if (const int g = m_grid->model()->groupOfHeader(currentIndex().row()); g >= 0) {
        // A group header: Right/+ opens, Left/- closes, Enter or space toggles.
        DataSetModel *m = m_grid->model();
        switch (e->key()) {
        case Qt::Key_Right:
        case Qt::Key_Plus: m->setGroupExpanded(g, true); return;
        case Qt::Key_Left:
        case Qt::Key_Minus: m->setGroupExpanded(g, false); return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Auto-repeat is ignored, so holding the key does not open and close the group over
            // and over.
            if (!e->isAutoRepeat())
                m->setGroupExpanded(g, !m->isGroupExpanded(g));
            return;
        default: break;
        }
    }
    // Enter with Ctrl, Shift or Alt falls through to the table; a plain Enter is always consumed,
    // even with no row focused.
    if (isEnterKey(e->key()) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Only a fresh press opens the row: never an auto-repeat, never a
        // press before the Enter that opened (or closed) the last dialog was let go.
        const int row = m_grid->focusedRow();
        if (!e->isAutoRepeat() && row >= 0)
            m_enter.activate([&] { emit m_grid->rowActivated(row); });
        return;
    }
    QTableView::keyPressEvent(e);
}

// down means an Enter press is still held; activating is true while the row's handler runs. The
// filter uninstalls itself once both are false.
bool EnterGuard::eventFilter(QObject *, QEvent *e)
{
    // Watches the Enter key everywhere while a row's activation runs (its
    // dialog gets the keys) and until the key is let go.
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (!isEnterKey(k->key()) || k->isAutoRepeat())
            break;
        if (e->type() == QEvent::KeyRelease)
            down = false;
        else if (activating)
            down = true; // a press inside the dialog, e.g. the one that closes it
        break;
    }
    case QEvent::ApplicationStateChange:
        if (qApp->applicationState() != Qt::ApplicationActive)
            down = false; // the release may go to another program
        break;
    default: break;
    }
    if (!down && !activating)
        qApp->removeEventFilter(this);
    return false;
}

// Example: Enter opens a dialog, and Enter inside the dialog closes it. That press sets down, so
// the grid opens nothing until the key is released and the filter then removes itself.
bool EnterGuard::activate(const std::function<void()> &run)
{
    if (down)
        return false;
    down = true;
    activating = true;
    qApp->installEventFilter(this);
    const QPointer<EnterGuard> alive(this);
    run();
    // The handler may destroy the view, and this guard with it; no member may be touched after
    // that.
    if (!alive)
        return true; // the grid went away with its dialog
    activating = false;
    // If the release has already been seen, the filter goes now; otherwise it stays until the
    // release comes.
    if (!down)
        qApp->removeEventFilter(this);
    return true;
}

void GridView::mousePressEvent(QMouseEvent *e)
{
    const QModelIndex i = indexAt(e->position().toPoint());
    // The group is looked up before the base class handles the press, and toggled after it, so the
    // toggle acts on the header that was clicked.
    const int g = i.isValid() && e->button() == Qt::LeftButton ? m_grid->model()->groupOfHeader(i.row()) : -1;
    QTableView::mousePressEvent(e);
    if (g >= 0) // a click on a group header opens or closes it
        m_grid->model()->setGroupExpanded(g, !m_grid->model()->isGroupExpanded(g));
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A current change made by the user ends the search; one made by the search only moves the
    // mark to the new cell.
    if (!m_searching && !searchText.isEmpty())
        setSearch({});
    else
        m_grid->delegate()->setSearchMark(current, searchText);
    m_grid->onCurrentChanged(current);
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Footer boxes sit at section viewport positions, so a horizontal scroll must redraw them.
    if (dx != 0)
        m_grid->m_footer->update();
}

// ---- footer ----------------------------------------------------------------

GridFooter::GridFooter(DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    setAutoFillBackground(false);
}

int GridFooter::lines() const
{
    // Counts summaries per column key, ignoring case. Example: two under "tutar" and one under
    // "ADET" need 2 footer lines.
    std::map<QString, int> per;
    int most = 0;
    for (const GridSummary &s : m_grid->m_summaries)
        most = qMax(most, ++per[s.under.toUpper()]);
    return most;
}

std::vector<GridFooter::Box> GridFooter::boxes() const
{
    std::vector<Box> out;
    const GridView *v = m_grid->m_view;
    const QHeaderView *h = v->horizontalHeader();
    const int x0 = v->viewport()->geometry().left();
    // Each line is the font height plus 6, matching the footer height that updateFooter sets.
    const int lineH = fontMetrics().height() + 6;
    std::map<int, int> used;
    for (int i = 0; i < m_grid->summaryCount(); ++i) {
        const int c = m_grid->colIndex(m_grid->m_summaries[size_t(i)].under);
        if (c < 0 || h->isSectionHidden(c))
            continue;
        // Several summaries under one column are stacked on successive lines.
        const int line = used[c]++;
        out.push_back({i, c, line, QRect(x0 + h->sectionViewportPosition(c), 2 + line * lineH, h->sectionSize(c), lineH - 2),
                       font(), m_grid->summaryText(i), 0});
    }
    // A sum is never elided: a box too narrow for its text grows into the
    // free footer beside it (left first, as the text is right-aligned), then
    // its font shrinks a little; the text is always drawn whole.
    for (Box &b : out) {
        const int need = fontMetrics().horizontalAdvance(b.text) + kFooterPad;
        if (need <= b.rect.width())
            continue;
        // The free span on this line is bounded by the nearest boxes to the left and right, or by
        // the viewport edges.
        int left = x0, right = x0 + v->viewport()->width();
        for (const Box &o : out) {
            if (&o == &b || o.line != b.line)
                continue;
            if (o.rect.right() < b.rect.left())
                left = qMax(left, o.rect.right() + 1);
            else if (o.rect.left() > b.rect.right())
                right = qMin(right, o.rect.left());
        }
        // Example: a 60-pixel box at x 200 needing 90, with a neighbour ending at 170, grows left
        // by 29 to x 171. It then grows right by 1 to reach 90.
        const int growLeft = qMin(need - b.rect.width(), qMax(0, b.rect.left() - left));
        b.rect.setLeft(b.rect.left() - growLeft);
        if (need > b.rect.width())
            b.rect.setRight(qMin(qMax(b.rect.right(), right - 1), b.rect.left() + need - 1));
        if (need > b.rect.width()) {
            // fitNumber is asked for a font that fits the text within the box's width less
            // padding; when it reports whole, that font is used.
            const NumberFit fit = fitNumber(font(), b.text, b.rect.width() - kFooterPad);
            if (fit.whole) {
                b.font = fit.font;
            } else {
                // Otherwise the box is drawn at its full need, overlapping leftward, and the
                // column is asked to widen.
                b.widen = need - b.rect.width(); // the column must widen (after this paint)
                b.rect.setLeft(b.rect.right() + 1 - need);
            }
        }
    }
    return out;
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    const GridView *v = m_grid->m_view;
    // Clipping to the viewport's span keeps boxes of columns scrolled off to the side from drawing
    // over the margins.
    p.setClipRect(QRect(v->viewport()->geometry().left(), 0, v->viewport()->width(), height()));
    const std::vector<Box> all = boxes();
    std::map<int, int> widen;
    for (const Box &b : all) {
        if (b.widen > 0)
            widen[b.column] = qMax(widen[b.column], b.widen);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(palette().color(QPalette::Window));
        p.drawRect(b.rect.adjusted(1, 1, -2, -1));
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(b.font);
        p.drawText(b.rect.adjusted(4, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, b.text);
    }
    if (!widen.empty()) {
        // No room beside the box and too long for a smaller font: the column
        // grows, once this paint is over.
        QTimer::singleShot(0, this, [this, widen] {
            QHeaderView *h = m_grid->m_view->horizontalHeader();
            for (const auto &[column, more] : widen)
                h->resizeSection(column, h->sectionSize(column) + more);
        });
    }
}

bool GridFooter::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto *he = static_cast<QHelpEvent *>(e);
        // The tooltip shows the whole text of the box under the pointer. Over an empty spot it
        // hides any tooltip and reports the event as handled.
        for (const Box &b : boxes())
            if (b.rect.contains(he->pos()) && !b.text.isEmpty()) {
                QToolTip::showText(he->globalPos(), b.text, this, b.rect);
                return true;
            }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QWidget::event(e);
}

// ---- grid ------------------------------------------------------------------

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), m_model(new DataSetModel(this))
{
    m_view = new GridView(this, this);
    m_footer = new GridFooter(this, this);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    m_findBar = new QWidget(this);
    auto *findLay = new QHBoxLayout(m_findBar);
    findLay->setContentsMargins(4, 2, 4, 2);
    auto *findLabel = new QLabel(QStringLiteral("Bul:"), m_findBar);
    m_findEdit = new QLineEdit(m_findBar);
    m_findEdit->setObjectName(QStringLiteral("bulKutusu"));
    m_findEdit->setAccessibleName(QStringLiteral("Bul"));
    m_findEdit->setClearButtonEnabled(true);
    findLabel->setBuddy(m_findEdit);
    auto *findClose = new QToolButton(m_findBar);
    findClose->setText(QStringLiteral("Kapat"));
    findClose->setAccessibleName(QStringLiteral("Bulmayı Kapat"));
    findLay->addWidget(findLabel);
    findLay->addWidget(m_findEdit, 1);
    findLay->addWidget(findClose);
    m_findBar->hide();
    lay->addWidget(m_findBar);
    lay->addWidget(m_view);
    m_findTimer = new QTimer(this);
    m_findTimer->setSingleShot(true);
    // Typing restarts this single-shot timer, so the filter runs 150 ms after the last keystroke.
    m_findTimer->setInterval(150); // typing runs one filter, not one per letter
    connect(m_findTimer, &QTimer::timeout, this, &DataGrid::applyFind);
    connect(m_findEdit, &QLineEdit::textChanged, m_findTimer, qOverload<>(&QTimer::start));
    connect(findClose, &QToolButton::clicked, this, &DataGrid::hideFindPanel);
    auto *find = new QShortcut(QKeySequence::Find, this);
    // Ctrl+F works anywhere inside the grid. Escape closes the find bar only while its edit has
    // focus, so elsewhere Escape still reaches the view's search.
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &DataGrid::showFindPanel);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), m_findEdit);
    close->setContext(Qt::WidgetShortcut);
    connect(close, &QShortcut::activated, this, &DataGrid::hideFindPanel);
    lay->addWidget(m_footer);
    m_footer->hide();

    auto *header = new GridHeader(this, m_view);
    // The column menu ("Varsayılan Düzen" included) from the keyboard, under the focused column's caption.
    auto *columns = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
    columns->setContext(Qt::WidgetWithChildrenShortcut);
    connect(columns, &QShortcut::activated, this, [this, header] {
        const int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column()
                                                            : header->logicalIndexAt(0);
        const int x = column >= 0 ? header->sectionViewportPosition(column) : 0;
        showChooserPopup(header->mapToGlobal(QPoint(std::max(0, x), header->height())));
    });
    // The custom header replaces the default one before the model is set, so it sees the model's
    // columns from the start.
    m_view->setHorizontalHeader(header);
    // The delegate first: setting the model reports a current change to it.
    m_delegate = new GridDelegate(m_model, &m_colors, this);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setWordWrap(false);
    m_view->setShowGrid(true);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setMinimumSectionSize(1);
    // Default row height from the font, until setRowHeight overrides it.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    // Indicator first: enabling sorting sorts by the indicator's section.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->setSortingEnabled(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(header, &GridHeader::filterButtonClicked, this, &DataGrid::showFilterPopup);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint &pos) { showChooserPopup(header->mapToGlobal(pos)); });
    connect(header, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(header, &QHeaderView::sectionResized, this, [this, header](int logical, int, int size) {
        // Only user drags outside a layout pass are recorded as the user's width for a column.
        if (header->byUser() && m_layoutGuard == 0)
            userResized(logical, size);
    });
    connect(header, &GridHeader::userResizeEnded, this, &DataGrid::userResizeEnded);
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (m_layoutGuard == 0)
            userMoved();
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        // Group rows map to a negative source row and emit nothing. Data rows emit both signals
        // with their source row.
        const int row = m_model->sourceRow(i.row());
        if (row < 0)
            return; // a group row: its click toggles it
        emit rowDoubleClicked(row);
        emit rowActivated(row);
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (!m_popup)
            return;
        // A right-click first makes the cell under the pointer current, so the popup acts on that
        // row.
        const QModelIndex i = m_view->indexAt(pos);
        if (i.isValid())
            m_view->setCurrentIndex(i);
        m_popup->popup(m_view->viewport()->mapToGlobal(pos));
    });
    // When the data set's cursor moves, the view's focus follows it.
    connect(m_model, &DataSetModel::dataSetCursorMoved, this, &DataGrid::syncCurrentFromDataSet);
    connect(m_model, &DataSetModel::contentChanged, this, [this] {
        m_summariesDirty = true;
        m_numberWidths.clear();
        // New values may need wider number columns: the weighted layout runs again.
        if (m_weightedWidth >= 0 && m_model->dataSet())
            SutunGenislikAyarla(m_weightedWidth);
        m_footer->update();
    });
}

DataGrid::~DataGrid()
{
    // The model lets go of the data set while the grid is still whole.
    m_model->setDataSet(nullptr);
}

QTableView *DataGrid::view() const { return m_view; }

int DataGrid::colIndex(const QString &key) const { return m_model->columnOf(key); }

// ---- columns

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    m_model->setColumns(std::move(columns));
    QHeaderView *h = m_view->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->column(c);
        // Widths and visibility start from the column definitions. The saved layout is loaded
        // last, so it overrides them.
        h->resizeSection(c, col.width);
        h->setSectionHidden(c, !col.visible);
    }
    initLayoutState();
    updateFooter();
    loadLayout();
}

int DataGrid::columnCount() const { return m_model->columnCount(); }

const GridColumn &DataGrid::column(const QString &key) const
{
    const int c = colIndex(key);
    Q_ASSERT_X(c >= 0, "DataGrid::column", "unknown column key");
    return m_model->column(c);
}

bool DataGrid::hasColumn(const QString &key) const { return colIndex(key) >= 0; }

void DataGrid::setColumnVisible(const QString &key, bool visible)
{
    const int c = colIndex(key);
    if (c >= 0) {
        // The code's wish is recorded per column; showAsChosen combines it with the user's choice
        // to decide what is shown.
        m_programVisible[size_t(c)] = visible;
        showAsChosen(c);
    }
    m_footer->update();
}

bool DataGrid::isColumnVisible(const QString &key) const
{
    const int c = colIndex(key);
    return c >= 0 && !m_view->horizontalHeader()->isSectionHidden(c);
}

void DataGrid::setColumnWidth(const QString &key, int width)
{
    const int c = colIndex(key);
    if (c >= 0)
        resizeByProgram(c, qMax(0, width));
}

int DataGrid::columnWidth(const QString &key) const
{
    const int c = colIndex(key);
    return c >= 0 ? m_view->horizontalHeader()->sectionSize(c) : 0;
}

void DataGrid::setColumnOffered(const QString &key, bool offered)
{
    const int c = colIndex(key);
    if (c < 0)
        return;
    // Column definitions are the model's; only this flag changes after setup.
    const_cast<GridColumn &>(m_model->column(c)).chooser = offered;
    showAsChosen(c); // the user's choice counts only while the column is offered
}

bool DataGrid::isColumnOffered(const QString &key) const
{
    const int c = colIndex(key);
    return c >= 0 && m_model->column(c).chooser;
}

QStringList DataGrid::visibleColumns() const
{
    QStringList out;
    const QHeaderView *h = m_view->horizontalHeader();
    // Keys come back in visual order, so a moved column is listed where it is shown.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c))
            out << m_model->column(c).key();
    }
    return out;
}

// ---- data source

void DataGrid::setDataSet(DataSet *ds)
{
    m_model->setDataSet(ds);
}

DataSet *DataGrid::dataSet() const { return m_model->dataSet(); }

void DataGrid::beginUpdate()
{
    // Only the outermost beginUpdate turns painting off, and only the matching last endUpdate
    // turns it back on. An endUpdate without a begin is ignored.
    if (m_updateDepth++ == 0)
        setUpdatesEnabled(false);
    m_model->beginUpdate();
}

void DataGrid::endUpdate()
{
    if (m_updateDepth == 0)
        return;
    m_model->endUpdate();
    if (--m_updateDepth == 0)
        setUpdatesEnabled(true);
}

// ---- look

void DataGrid::setRowSelect(bool wholeRow)
{
    m_rowSelect = wholeRow;
    m_view->setSelectionBehavior(wholeRow ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    // Whole-row selection hides the focus-cell frame; cell selection shows it.
    m_delegate->setShowFocusCell(!wholeRow);
    m_view->viewport()->update();
}

void DataGrid::setHeaderVisible(bool on) { m_view->horizontalHeader()->setVisible(on); }
bool DataGrid::headerVisible() const { return !m_view->horizontalHeader()->isHidden(); }

void DataGrid::setHeaderHeight(int h) { m_view->horizontalHeader()->setFixedHeight(h); }
int DataGrid::headerHeight() const { return m_view->horizontalHeader()->height(); }

void DataGrid::setRowHeight(int h) { m_view->verticalHeader()->setDefaultSectionSize(qMax(1, h)); }
int DataGrid::rowHeight() const { return m_view->verticalHeader()->defaultSectionSize(); }

void DataGrid::setColors(const GridColors &c)
{
    m_colors = c;
    m_view->viewport()->update();
}

void DataGrid::setHeaderFilters(bool on)
{
    m_headerFilters = on;
    m_view->horizontalHeader()->viewport()->update();
}

void DataGrid::setIncrementalSearch(bool on) { m_view->incrementalSearch = on; }

void DataGrid::setSortingEnabled(bool on)
{
    m_view->setSortingEnabled(on);
    // Turning sorting off also clears the indicator and returns the model to unsorted order with
    // sort(-1).
    if (!on) {
        m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        m_model->sort(-1);
    }
}

void DataGrid::setPopupMenu(QMenu *menu) { m_popup = menu; }

void DataGrid::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    emit resized();
}

// ---- widths

void DataGrid::SutunGenislikAyarla(int gridWidth)
{
    // The width is remembered, so a content change can rerun the layout with it.
    m_weightedWidth = gridWidth;
    m_bestFitted = false;
    QHeaderView *h = m_view->horizontalHeader();
    // A column is weighted when its tag is positive and the user has not dragged it.
    auto weighted = [&](int c) { return m_model->column(c).tag > 0 && m_userWidth[size_t(c)] < 0; };
    int sum = 0;
    int fixed = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const int tag = m_model->column(c).tag;
        if (m_userWidth[size_t(c)] >= 0) {
            // Dragged by the user: that width stays, the others share the rest.
            sizeSection(c, m_userWidth[size_t(c)]);
            fixed += h->sectionSize(c);
        } else if (tag > 0) {
            sum += tag;
        } else {
            // A fixed column with no width yet is best-fitted first, so it takes real room from
            // the budget.
            if (h->sectionSize(c) <= 0)
                bestFit(m_model->column(c).key());
            fixed += h->sectionSize(c);
        }
    }
    // With no weighted column visible, only the fixed widths are set.
    if (sum <= 0)
        return;
    // A column of numbers is never narrower than its widest number: such a
    // column keeps that width and the others share what is left by weight.
    std::vector<int> pinned(size_t(m_model->columnCount()), 0);
    // 30 pixels are held back from the grid's width before sharing.
    int budget = gridWidth - 30 - fixed;
    // A column dragged wider than the grid leaves the others narrow, never gone:
    // the grid scrolls instead.
    const bool dragged = std::any_of(m_userWidth.begin(), m_userWidth.end(), [](int w) { return w >= 0; });
    const int minUnit = dragged ? kMinDraggedUnit : 0;
    // Example: budget 800 and tags 2, 2 and 4 give a unit of 100. A number column with tag 2
    // needing 260 is pinned, leaving 540 over 6 for a unit of 90. The loop then checks the others
    // again with that unit until nothing more is pinned.
    for (bool changed = true; changed && sum > 0;) {
        changed = false;
        const int unit = qMax(minUnit, budget / sum);
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const int tag = m_model->column(c).tag;
            if (h->isSectionHidden(c) || !weighted(c) || pinned[size_t(c)])
                continue;
            const int need = numberWidth(c);
            if (need > tag * unit) {
                pinned[size_t(c)] = need;
                budget -= need;
                sum -= tag;
                changed = true;
            }
        }
    }
    const int unit = sum > 0 ? qMax(minUnit, budget / sum) : 0;
    const bool wasEnabled = updatesEnabled();
    // Painting is paused for the resizes and then restored, so inside an outer beginUpdate it
    // stays off.
    setUpdatesEnabled(false);
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!h->isSectionHidden(c) && weighted(c))
            resizeByProgram(c, pinned[size_t(c)] ? pinned[size_t(c)] : m_model->column(c).tag * unit);
    setUpdatesEnabled(wasEnabled);
}

int DataGrid::numberWidth(int c) const
{
    // A column that shows no number, or a grid with no data set, has no minimum width.
    if (!m_model->dataSet() || !m_model->showsNumber(c))
        return 0;
    // The cache is rebuilt when the column count changes; -1 marks a column not measured yet.
    if (m_numberWidths.size() != size_t(m_model->columnCount()))
        m_numberWidths.assign(size_t(m_model->columnCount()), -1);
    int &w = m_numberWidths[size_t(c)];
    if (w < 0) {
        const QFontMetrics fm = m_view->fontMetrics();
        const DataSet *ds = m_model->dataSet();
        const int f = m_model->fieldOf(c);
        const int n = m_model->dataRowCount();
        w = 0;
        if (f >= 0 && (ds->column(f).storage() == DataSet::Storage::Int || ds->column(f).storage() == DataSet::Storage::Real)) {
            // The widest number is the largest or the most negative one: two
            // texts measured instead of every row's.
            int hi = -1, lo = -1;
            for (int r = 0; r < n; ++r) {
                const int sr = m_model->dataRow(r);
                if (ds->isNull(sr, f))
                    continue;
                const double v = ds->asDouble(sr, f);
                // hi and lo hold source rows, compared through their values, and null cells are
                // skipped.
                if (hi < 0 || v > ds->asDouble(hi, f))
                    hi = sr;
                if (lo < 0 || v < ds->asDouble(lo, f))
                    lo = sr;
            }
            for (const int sr : {hi, lo})
                if (sr >= 0)
                    w = qMax(w, m_delegate->contentWidth(fm, c, sr));
            // Decimals that only some values show ("2,5" beside "1.250").
            if (w > 0 && ds->column(f).storage() == DataSet::Storage::Real && m_model->column(c).kind != CellKind::Money)
                w += fm.horizontalAdvance(QStringLiteral(",00"));
        } else {
            // Example: 1000 rows give a step of 5, so 200 rows are measured.
            const int step = n > 200 ? n / 200 : 1; // dates: all about as wide
            for (int r = 0; r < n; r += step)
                w = qMax(w, m_delegate->contentWidth(fm, c, m_model->dataRow(r)));
        }
    }
    return w;
}

void DataGrid::bestFit(const QString &key)
{
    const int c = colIndex(key);
    if (c < 0 || m_model->column(c).kind == CellKind::Picture)
        return; // a picture fits the width it has
    const QFontMetrics fm = m_view->fontMetrics();
    const QFontMetrics hfm = m_view->horizontalHeader()->fontMetrics();
    // Room for the caption plus 12 pixels, and for the filter button when filters are on.
    int w = hfm.horizontalAdvance(m_model->column(c).caption) + 12 + (m_headerFilters ? kFilterButton + 4 : 0);
    const int n = m_model->dataRowCount();
    // Example: 12000 rows give a step of 3, so every third row is measured.
    const int step = n > kBestFitRows ? (n + kBestFitRows - 1) / kBestFitRows : 1;
    if (m_model->dataSet())
        for (int r = 0; r < n; r += step)
            w = qMax(w, m_delegate->contentWidth(fm, c, m_model->dataRow(r)));
    resizeByProgram(c, w);
}

void DataGrid::bestFit()
{
    // Best fit replaces the weighted layout, so content changes no longer rerun it.
    m_weightedWidth = -1;
    m_bestFitted = true;
    const bool wasEnabled = updatesEnabled();
    setUpdatesEnabled(false);
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!m_view->horizontalHeader()->isSectionHidden(c))
            bestFit(m_model->column(c).key());
    setUpdatesEnabled(wasEnabled);
}

// ---- footer

int DataGrid::addSummary(const GridSummary &s)
{
    m_summaries.push_back(s);
    m_summariesDirty = true;
    updateFooter();
    // The returned index is the one summaryValue and summaryText take.
    return int(m_summaries.size()) - 1;
}

void DataGrid::clearSummaries()
{
    m_summaries.clear();
    m_summariesDirty = true;
    updateFooter();
}

bool DataGrid::footerVisible() const { return !m_footer->isHidden(); }

void DataGrid::updateFooter()
{
    const int lines = m_footer->lines();
    // No summaries means no footer. The height is the lines times the font height plus 6, plus 4
    // pixels, matching the box rows.
    m_footer->setVisible(lines > 0);
    m_footer->setFixedHeight(lines * (m_footer->fontMetrics().height() + 6) + 4);
    m_footer->update();
}

void DataGrid::computeSummaries() const
{
    // Summaries are computed lazily once after each change and then reused until content or the
    // summary list changes.
    if (!m_summariesDirty)
        return;
    m_summariesDirty = false;
    m_summaryValues.assign(m_summaries.size(), 0.0);
    m_summaryEmpty.assign(m_summaries.size(), true);
    const int n = m_model->dataRowCount(); // every row, in collapsed groups too
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        bool empty = true;
        m_summaryValues[i] = m_model->summarize(m_summaries[i], 0, n, &empty);
        m_summaryEmpty[i] = empty;
    }
}

double DataGrid::summaryValue(int i) const
{
    computeSummaries();
    return (i >= 0 && i < int(m_summaryValues.size())) ? m_summaryValues[size_t(i)] : 0.0;
}

QString DataGrid::summaryText(int i) const
{
    computeSummaries();
    // A summary with no values gives empty text, which the footer shows as an empty box without a
    // tooltip.
    if (i < 0 || i >= int(m_summaries.size()) || m_summaryEmpty[size_t(i)])
        return {};
    return m_model->summaryText(m_summaries[size_t(i)], m_summaryValues[size_t(i)]);
}

// ---- groups

void DataGrid::setGroupBy(const QString &key)
{
    // An empty key removes grouping, as does a key not among the columns.
    m_model->setGroupColumn(key.isEmpty() ? -1 : colIndex(key));
    m_view->viewport()->update();
}

QString DataGrid::groupBy() const
{
    const int c = m_model->groupColumn();
    return c >= 0 ? m_model->column(c).key() : QString();
}

int DataGrid::groupCount() const { return m_model->groupCount(); }
void DataGrid::expandAll() { m_model->setAllGroupsExpanded(true); }
void DataGrid::collapseAll() { m_model->setAllGroupsExpanded(false); }
void DataGrid::setGroupExpanded(int group, bool expanded) { m_model->setGroupExpanded(group, expanded); }
bool DataGrid::isGroupExpanded(int group) const { return m_model->isGroupExpanded(group); }
void DataGrid::setCollapseGroupsOnLoad(bool on) { m_model->setCollapseGroupsOnLoad(on); }

void DataGrid::setGroupFootersAlwaysVisible(bool on) { m_model->setGroupFootersAlwaysShown(on); }

int DataGrid::addGroupSummary(const GridSummary &s)
{
    // The whole list is copied, extended and set back, so the model takes the new list in one
    // call.
    std::vector<GridSummary> all = m_model->groupSummaries();
    all.push_back(s);
    const int number = int(all.size()) - 1;
    m_model->setGroupSummaries(std::move(all));
    return number;
}

QString DataGrid::groupSummaryText(int group, int summary) const
{
    // Out-of-range group or summary numbers give empty text.
    if (group < 0 || group >= m_model->groupCount() || summary < 0
        || summary >= int(m_model->groupSummaries().size()))
        return {};
    return m_model->groupSummaryText(group, summary);
}

// ---- find panel

void DataGrid::showFindPanel()
{
    m_findBar->show();
    m_findEdit->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old text lets the next keystroke replace it.
    m_findEdit->selectAll();
}

void DataGrid::hideFindPanel()
{
    m_findBar->hide();
    // The filter is cleared at once, not after the timer.
    setFindText(QString());
    m_view->setFocus(Qt::OtherFocusReason);
}

bool DataGrid::findPanelVisible() const { return !m_findBar->isHidden(); }

void DataGrid::setFindText(const QString &text)
{
    if (m_findEdit->text() != text) {
        // Blocking signals keeps textChanged from restarting the timer; the find is applied right
        // away below.
        const QSignalBlocker block(m_findEdit);
        m_findEdit->setText(text);
    }
    m_findTimer->stop();
    applyFind();
}

QString DataGrid::findText() const { return m_model->findText(); }

void DataGrid::applyFind()
{
    std::vector<int> shown;
    for (const QString &key : visibleColumns())
        shown.push_back(colIndex(key));
    // The find looks only at the columns currently shown, in visual order.
    m_model->setFind(m_findEdit->text(), shown);
    m_view->viewport()->update();
}

// ---- filters

void DataGrid::setFilter(const QString &key, const QStringList &values)
{
    const int c = colIndex(key);
    if (c >= 0)
        m_model->setFilter(c, QSet<QString>(values.begin(), values.end()));
    m_view->horizontalHeader()->viewport()->update();
}

void DataGrid::clearFilter(const QString &key) { setFilter(key, {}); }

void DataGrid::clearFilters()
{
    m_model->clearFilters();
    m_view->horizontalHeader()->viewport()->update();
}

QStringList DataGrid::filterValues(const QString &key) const
{
    const int c = colIndex(key);
    if (c < 0 || !m_model->dataSet())
        return {};
    QStringList v = m_model->distinctValues(c);
    // Empty values are left out, so no blank entry appears in the menu.
    v.removeAll(QString());
    return v;
}

QMenu *DataGrid::filterMenu(const QString &key, QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    const int c = colIndex(key);
    // An unknown key gives an empty menu, not a null one.
    if (c < 0)
        return menu;
    const QSet<QString> active = m_model->filterValues(c);
    QAction *all = menu->addAction(kAll);
    connect(all, &QAction::triggered, this, [this, key] { clearFilter(key); });
    menu->addSeparator();
    for (const QString &v : filterValues(key)) {
        QAction *a = menu->addAction(v);
        a->setCheckable(true);
        a->setChecked(active.contains(v));
        // Each value entry filters on that single value and replaces any earlier choice; the check
        // marks show the active set.
        connect(a, &QAction::triggered, this, [this, key, v] { setFilter(key, {v}); });
    }
    return menu;
}

QMenu *DataGrid::columnChooserMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent ? parent : this);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn &col = m_model->column(c);
        // Only offered columns appear. A column without a caption is listed by its key.
        if (!col.chooser)
            continue;
        QAction *a = menu->addAction(col.caption.isEmpty() ? col.key() : col.caption);
        a->setCheckable(true);
        a->setChecked(isColumnVisible(col.key()));
        const QString key = col.key();
        connect(a, &QAction::toggled, this, [this, key](bool on) { userSetColumnVisible(key, on); });
    }
    menu->addSeparator();
    QAction *reset = menu->addAction(QStringLiteral("Varsayılan Düzen"));
    reset->setObjectName(QStringLiteral("varsayilanDuzen"));
    connect(reset, &QAction::triggered, this, &DataGrid::resetLayout);
    return menu;
}

void DataGrid::showFilterPopup(int column, const QPoint &global)
{
    QMenu *menu = filterMenu(m_model->column(column).key());
    // The popup deletes itself when it closes, so each opening builds a fresh menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}

void DataGrid::showChooserPopup(const QPoint &global)
{
    QMenu *menu = columnChooserMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(global);
}

// ---- focus

int DataGrid::focusedRow() const
{
    const QModelIndex i = m_view->currentIndex();
    // -1 when nothing is current or a group row is current.
    return i.isValid() ? m_model->sourceRow(i.row()) : -1;
}

void DataGrid::setFocusedRow(int row)
{
    const int v = m_model->viewRow(row);
    if (v < 0)
        return;
    int col = m_view->currentIndex().column();
    // The current column is kept if it is still shown; otherwise the first visible column is used.
    // A row that is not shown is ignored.
    if (col < 0 || m_view->isColumnHidden(col)) {
        const QStringList vis = visibleColumns();
        col = vis.isEmpty() ? 0 : colIndex(vis.first());
    }
    m_view->setCurrentIndex(m_model->index(v, col));
}

QVariant DataGrid::focusedValue(const QString &field) const
{
    const DataSet *ds = m_model->dataSet();
    const int row = focusedRow();
    if (!ds || row < 0)
        return {};
    const int f = ds->fieldIndex(field);
    return f >= 0 ? ds->value(row, f) : QVariant();
}

QString DataGrid::focusedColumn() const
{
    const int c = m_view->currentIndex().column();
    return c >= 0 ? m_model->column(c).key() : QString();
}

int DataGrid::visibleRowCount() const { return m_model->rowCount(); }

QString DataGrid::searchText() const { return m_view->searchText; }

void DataGrid::onCurrentChanged(const QModelIndex &cur)
{
    const int row = cur.isValid() ? m_model->sourceRow(cur.row()) : -1;
    // m_syncing stops the loop between this handler and syncCurrentFromDataSet: moving the data
    // set's cursor fires dataSetCursorMoved back into the grid.
    if (!m_syncing) {
        m_syncing = true;
        if (DataSet *ds = m_model->dataSet(); ds && row >= 0 && ds->currentRow() != row)
            ds->setCurrentRow(row);
        m_syncing = false;
    }
    emit focusedRowChanged(row);
}

void DataGrid::syncCurrentFromDataSet(int row)
{
    if (m_syncing)
        return;
    m_syncing = true;
    int v = m_model->viewRow(row);
    // Example: the cursor sits on row 40, which a filter hides, so the first shown row gets the
    // focus. If that row is a group header, nothing moves.
    if (v < 0 && m_model->rowCount() > 0)
        v = 0; // the cursor's row is filtered out: focus the first row shown
    if (v >= 0 && m_model->sourceRow(v) >= 0) {
        setFocusedRow(m_model->sourceRow(v));
        // The data set's cursor is moved to the row now focused, so the two agree.
        if (DataSet *ds = m_model->dataSet(); ds && ds->currentRow() != m_model->sourceRow(v))
            ds->setCurrentRow(m_model->sourceRow(v));
    }
    m_syncing = false;
}

} // namespace kestro
