// DataGrid: the user's layout (order, shown columns, dragged widths) over the
// program's, and its saving in a GridLayoutStore.
#include "datagrid.h"

#include "datagrid_p.h"
#include "gridlayoutstore.h"

namespace kestro {

// Copies the program's visibility and width for every model column and clears every user choice; a
// user visibility of nullopt and a user width of -1 both mean no choice, so the program's value
// applies.
void DataGrid::initLayoutState()
{
    const size_t n = size_t(m_model->columnCount());
    m_programVisible.assign(n, true);
    m_programWidth.assign(n, 0);
    for (size_t c = 0; c < n; ++c) {
        m_programVisible[c] = m_model->column(int(c)).visible;
        m_programWidth[c] = m_model->column(int(c)).width;
    }
    m_userVisible.assign(n, std::nullopt);
    m_userWidth.assign(n, -1);
    m_userOrdered = false;
}

// A user choice counts only for a column whose chooser flag is set; otherwise, or with no choice
// made, the program's visibility decides.
bool DataGrid::shownByChoice(int c) const
{
    const std::optional<bool> &user = m_userVisible[size_t(c)];
    return user && m_model->column(c).chooser ? *user : m_programVisible[size_t(c)];
}

void DataGrid::showAsChosen(int c)
{
    QHeaderView *h = m_view->horizontalHeader();
    // Returns early when the header already matches, so no hide or show call is made.
    if (h->isSectionHidden(c) == !shownByChoice(c))
        return;
    // m_layoutGuard is a counter, so nested guarded calls keep it raised until the outermost one
    // ends.
    ++m_layoutGuard;
    h->setSectionHidden(c, !shownByChoice(c));
    --m_layoutGuard;
}

void DataGrid::sizeSection(int c, int width)
{
    ++m_layoutGuard;
    m_view->horizontalHeader()->resizeSection(c, width);
    --m_layoutGuard;
}

void DataGrid::resizeByProgram(int c, int width)
{
    // The program's width is always recorded but applied only while the user has not dragged the
    // column (user width below 0); clearUserLayout falls back to it later.
    m_programWidth[size_t(c)] = width;
    if (m_userWidth[size_t(c)] < 0)
        sizeSection(c, width);
}

bool DataGrid::isColumnUserSized(const QString &key) const
{
    const int c = colIndex(key);
    return c >= 0 && m_userWidth[size_t(c)] >= 0;
}

void DataGrid::refit()
{
    if (m_weightedWidth >= 0)
        SutunGenislikAyarla(m_weightedWidth);
    m_footer->update();
}

void DataGrid::userResized(int c, int width)
{
    // Only records and saves; the refit and userLayoutChanged wait for userResizeEnded.
    m_userWidth[size_t(c)] = width;
    saveLayout();
}

void DataGrid::userResizeEnded()
{
    refit(); // a fitted grid shares the rest among the columns not dragged
    saveLayout();
    emit userLayoutChanged();
}

void DataGrid::userMoved()
{
    // One move marks the whole order as the user's, so every position is saved and restored.
    m_userOrdered = true;
    saveLayout();
    emit userLayoutChanged();
}

void DataGrid::userSetColumnVisible(const QString &key, bool visible)
{
    const int c = colIndex(key);
    if (c < 0)
        return;
    m_userVisible[size_t(c)] = visible;
    showAsChosen(c);
    // With a find active it runs again, so the find follows the new set of shown columns.
    if (!m_model->findText().isEmpty())
        applyFind(); // the find looks in the columns shown
    refit();
    saveLayout();
    emit userLayoutChanged();
}

GridLayout DataGrid::currentLayout() const
{
    GridLayout l;
    const QHeaderView *h = m_view->horizontalHeader();
    // Walks visual positions, so the saved list is in on-screen order; each entry keeps nullopt
    // and -1 when the user made no choice.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        l.columns.push_back({m_model->column(c).key(), m_userVisible[size_t(c)], m_userWidth[size_t(c)]});
    }
    l.ordered = m_userOrdered;
    return l;
}

void DataGrid::clearUserLayout()
{
    QHeaderView *h = m_view->horizontalHeader();
    const int n = m_model->columnCount();
    // Dragged columns are noted before the reset, so only they get a width again at the end.
    std::vector<int> dragged;
    for (int c = 0; c < n; ++c)
        if (m_userWidth[size_t(c)] >= 0)
            dragged.push_back(c);
    m_userVisible.assign(size_t(n), std::nullopt);
    m_userWidth.assign(size_t(n), -1);
    m_userOrdered = false;
    ++m_layoutGuard;
    // Moving each logical column c to position c in rising order restores model order, since
    // positions before c are already settled.
    for (int c = 0; c < n; ++c)
        if (h->visualIndex(c) != c)
            h->moveSection(h->visualIndex(c), c);
    --m_layoutGuard;
    for (int c = 0; c < n; ++c)
        showAsChosen(c);
    for (const int c : dragged) {
        // A best-fitted grid fits a formerly dragged column to its contents instead of using the
        // program's width.
        if (m_bestFitted)
            bestFit(m_model->column(c).key());
        else
            sizeSection(c, m_programWidth[size_t(c)]);
    }
}

void DataGrid::applyLayout(const GridLayout &layout)
{
    // Starts from the program's layout, so whatever the saved layout lacks falls back to it.
    clearUserLayout();
    QStringList keys;
    for (int c = 0; c < m_model->columnCount(); ++c)
        keys << m_model->column(c).key();
    const MergedLayout m = mergeLayout(layout, keys);
    m_userVisible = m.visible;
    m_userWidth = m.width;
    m_userOrdered = layout.ordered;
    QHeaderView *h = m_view->horizontalHeader();
    ++m_layoutGuard;
    // m.order lists logical columns; each is moved into visual positions 0, 1, 2 in turn.
    if (layout.ordered)
        for (int v = 0; v < int(m.order.size()); ++v)
            h->moveSection(h->visualIndex(m.order[size_t(v)]), v);
    --m_layoutGuard;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        showAsChosen(c);
        if (m_userWidth[size_t(c)] >= 0)
            sizeSection(c, m_userWidth[size_t(c)]);
    }
    refit();
}

void DataGrid::resetLayout()
{
    clearUserLayout();
    refit();
    if (m_layoutStore && !m_layoutName.isEmpty() && m_layoutStore->layout(m_layoutName))
        m_layoutStore->remove(m_layoutName);
    emit userLayoutChanged();
}

void DataGrid::saveLayout()
{
    if (!m_layoutStore || m_layoutName.isEmpty())
        return;
    const GridLayout l = currentLayout();
    // A layout equal to the program's is not kept; any stored entry is removed instead.
    if (!l.isDefault())
        m_layoutStore->put(m_layoutName, l);
    else if (m_layoutStore->layout(m_layoutName))
        m_layoutStore->remove(m_layoutName);
}

void DataGrid::loadLayout()
{
    // When nothing is stored, an empty GridLayout is applied, which resets to the program's
    // layout.
    if (!m_layoutStore || m_layoutName.isEmpty() || m_model->columnCount() == 0)
        return;
    applyLayout(m_layoutStore->layout(m_layoutName).value_or(GridLayout{}));
}

void DataGrid::setLayoutName(const QString &name, GridLayoutStore *store)
{
    if (m_layoutStore)
        disconnect(m_layoutStore, &GridLayoutStore::fileChanged, this, &DataGrid::loadLayout);
    m_layoutName = name;
    // A null store means the shared one, so m_layoutStore is never null after this.
    m_layoutStore = store ? store : &GridLayoutStore::shared();
    connect(m_layoutStore, &GridLayoutStore::fileChanged, this, &DataGrid::loadLayout);
    loadLayout();
}

} // namespace kestro
