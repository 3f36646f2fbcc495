/*
 * Presents a DataSet as a table model in which each view row maps to a source row after per-column
 * value filters, a multi-word find, sorting and optional grouping. rebuildRows builds m_map (kept
 * source rows in order) and m_inverse (source row to view row), or sets m_identity when nothing
 * filters, sorts or groups. With grouping, buildShown lays out m_shown, where negative entries
 * stand for group headers and footers. The model observes its DataSet and resets on its changes,
 * deferring them while beginUpdate and endUpdate calls are nested. Cell text goes through number
 * patterns cached per column against the field's display format, and summaries are computed over
 * runs of m_map.
 */
#include "datasetmodel.h"

#include "numberformat.h"

#include <QCollator>

#include <algorithm>
#include <limits>
#include <numeric>

namespace kestro {

QString TurkceKatla(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u'İ': case u'I': case u'ı': c = QLatin1Char('i'); break;
        case u'Ş': case u'ş': c = QLatin1Char('s'); break;
        case u'Ğ': case u'ğ': c = QLatin1Char('g'); break;
        case u'Ü': case u'ü': c = QLatin1Char('u'); break;
        case u'Ö': case u'ö': c = QLatin1Char('o'); break;
        case u'Ç': case u'ç': c = QLatin1Char('c'); break;
        default: c = c.toLower();
        }
    }
    return out;
}

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel()
{
    // Detaches only while this model is still the observer, so a DataSet already observed by
    // another model is left alone.
    if (m_ds && m_ds->observer() == this)
        m_ds->setObserver(nullptr);
}

void DataSetModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Every old filter is dropped, and the filter and picture vectors take the new column count.
    m_filters.assign(m_columns.size(), {});
    m_pictures.clear();
    m_pictures.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].kind != CellKind::Picture)
            continue;
        // Only Picture columns get a cache; every other entry stays null, as pictureCache returns
        // it.
        m_pictures[i] = std::make_unique<PictureCache>();
        // Captures the column index; when a picture for source row srow is ready, only that cell's
        // decoration is reported, and nothing is reported when the row is not shown (viewRow is
        // -1).
        connect(m_pictures[i].get(), &PictureCache::ready, this, [this, i](int srow) {
            const int v = viewRow(srow);
            if (v >= 0)
                emit dataChanged(index(v, int(i)), index(v, int(i)), {Qt::DecorationRole});
        });
    }
    // The sort is cleared with the columns; the group column is kept, and rebuildRows ignores it
    // if it is out of range.
    m_sortColumn = -1;
    bindFields();
    rebuildRows();
    endResetModel();
    emit contentChanged();
}

int DataSetModel::columnOf(const QString &key) const
{
    // Keys are tried first, case-insensitively; field names are tried only when no key matches, so
    // a key wins over another column's field of the same name.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].key().compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataSetModel::setDataSet(DataSet *ds)
{
    // Setting the same DataSet again does nothing, not even a reset.
    if (ds == m_ds)
        return;
    if (m_ds && m_ds->observer() == this)
        m_ds->setObserver(nullptr);
    m_ds = ds;
    if (m_ds)
        m_ds->setObserver(this);
    // A pending deferred reset is dropped, since fullReset runs now.
    m_dirty = false;
    fullReset();
}

void DataSetModel::beginUpdate()
{
    ++m_updateDepth;
}

void DataSetModel::endUpdate()
{
    // An endUpdate without a matching beginUpdate is ignored, so the depth never goes below zero.
    if (m_updateDepth == 0)
        return;
    // Only the outermost endUpdate resets, and only if a change arrived meanwhile; begin, begin,
    // change, end, end gives one reset, at the last end.
    if (--m_updateDepth == 0 && m_dirty) {
        m_dirty = false;
        fullReset();
    }
}

void DataSetModel::bindFields()
{
    m_fieldIndex.assign(m_columns.size(), -1);
    m_patterns.assign(m_columns.size(), NumberPattern());
    m_patternSource.assign(m_columns.size(), QString());
    m_patternReady.assign(m_columns.size(), 0);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const GridColumn &c = m_columns[i];
        // -1 means the column has no field in this DataSet, or there is no DataSet; cellText then
        // uses the column's text function.
        const int f = (m_ds && !c.field.isEmpty()) ? m_ds->fieldIndex(c.field) : -1;
        m_fieldIndex[i] = f;
        if (f >= 0)
            patternFor(int(i), f);
    }
}

const NumberPattern &DataSetModel::patternFor(int column, int f) const
{
    const DataSet::Column &dc = m_ds->column(f);
    QString &source = m_patternSource[size_t(column)];
    NumberPattern &p = m_patterns[size_t(column)];
    // Const, yet it fills the caches; a pattern is reused while the field's display format equals
    // the one it was built from.
    if (m_patternReady[size_t(column)] && dc.displayFormat == source)
        return p;
    m_patternReady[size_t(column)] = 1;
    source = dc.displayFormat;
    p = NumberPattern();
    // Text and byte fields get an invalid pattern, so cellText shows their display text.
    if (dc.storage() == DataSet::Storage::Text || dc.storage() == DataSet::Storage::Bytes)
        return p;
    QString pattern = dc.displayFormat;
    const CellKind kind = m_columns[size_t(column)].kind;
    // Quantity always uses MiktarBicimi; Money uses ParaBicimi only when the field has no format
    // of its own; any other kind uses the field's format, or none.
    if (kind == CellKind::Quantity)
        pattern = QString::fromLatin1(MiktarBicimi); // a count, whatever format the load gave the field
    else if (pattern.isEmpty() && kind == CellKind::Money)
        pattern = QString::fromLatin1(ParaBicimi);
    if (!pattern.isEmpty())
        p = NumberPattern(pattern, turkishLocale());
    return p;
}

void DataSetModel::fullReset()
{
    beginResetModel();
    // Per-group states and the all-expanded default are forgotten, so every group starts collapsed
    // after a load.
    if (m_collapseOnLoad) {
        m_groupExpanded.clear();
        m_groupsExpanded = false;
    }
    for (auto &p : m_pictures)
        if (p)
            p->clear();
    bindFields();
    // A closed DataSet, or none, shows no rows.
    m_rows = (m_ds && m_ds->isOpen()) ? m_ds->rowCount() : 0;
    rebuildRows();
    endResetModel();
    emit contentChanged();
    if (m_ds)
        emit dataSetCursorMoved(m_ds->currentRow());
}

void DataSetModel::dataSetReset()
{
    // Within beginUpdate and endUpdate only a flag is set; the outermost endUpdate does the reset.
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    fullReset();
}

void DataSetModel::dataSetRowChanged(int row)
{
    if (m_updateDepth > 0) {
        m_dirty = true;
        return;
    }
    for (auto &p : m_pictures)
        if (p)
            p->forget(row);
    const int v = viewRow(row);
    // The whole row is reported; the row's place under the filters and sort is not worked out
    // again here, and a row not shown only gets contentChanged.
    if (v >= 0 && !m_columns.empty())
        emit dataChanged(index(v, 0), index(v, int(m_columns.size()) - 1));
    emit contentChanged();
}

void DataSetModel::dataSetCurrentRowChanged(int row)
{
    // Cursor moves during an update are not reported; only a reset at its end reports the current
    // row.
    if (m_updateDepth == 0)
        emit dataSetCursorMoved(row);
}

int DataSetModel::viewRow(int srow) const
{
    // Out-of-range rows give -1, as does a missing inverse; in identity mode a view row equals its
    // source row.
    if (srow < 0 || srow >= m_rows || (!m_identity && m_inverse.empty()))
        return -1;
    return m_identity ? srow : m_inverse[size_t(srow)];
}

// ---- filter and sort -------------------------------------------------------

void DataSetModel::rebuildRows()
{
    const bool finding = !m_findFolded.isEmpty();
    // A find counts as a filter, so it alone leaves identity mode.
    const bool filtered = finding
                          || std::any_of(m_filters.begin(), m_filters.end(), [](const auto &s) { return !s.isEmpty(); });
    const bool sorted = m_sortColumn >= 0 && m_sortColumn < int(m_columns.size());
    const bool grouped = m_groupColumn >= 0 && m_groupColumn < int(m_columns.size());
    m_identity = !filtered && !sorted && !grouped;
    m_map.clear();
    m_inverse.clear();
    m_groups.clear();
    m_shown.clear();
    // Without a DataSet the model also stays in identity mode, with every mapping left empty.
    if (m_identity || !m_ds) {
        m_identity = true;
        return;
    }
    m_map.reserve(size_t(m_rows));
    for (int r = 0; r < m_rows; ++r) {
        bool keep = true;
        // Filters combine across columns: a row must pass each set filter, and it passes one when
        // its filter key is among the chosen values.
        for (size_t c = 0; keep && c < m_filters.size(); ++c)
            if (!m_filters[c].isEmpty())
                keep = m_filters[c].contains(filterKey(int(c), r));
        if (keep && finding) {
            // Every typed word in some shown column ("bosch arka": the brand in
            // one column, the name in another).
            QStringList cells;
            // Cells are folded the same way as the find text, so matching is a substring test that
            // ignores case and the folded Turkish letters; with no find columns, no row passes.
            for (int c : m_findColumns)
                cells << TurkceKatla(filterKey(c, r));
            for (const QString &word : m_findWords)
                if (keep)
                    keep = std::any_of(cells.begin(), cells.end(), [&](const QString &t) { return t.contains(word); });
        }
        if (keep)
            m_map.push_back(r);
    }
    // Group order follows the sort order only when the grouping is by the sort column; otherwise
    // groups go ascending.
    if (sorted)
        sortMap(m_sortColumn, m_sortOrder);
    if (grouped) {
        // Stable: rows keep the sort order within their group.
        sortMap(m_groupColumn, m_sortColumn == m_groupColumn ? m_sortOrder : Qt::AscendingOrder);
        // m_map now holds runs of equal group keys; each Group covers its run as [first, last) of
        // m_map, e.g. keys A A B give runs 0 to 2 and 2 to 3.
        for (int i = 0; i < int(m_map.size()); ++i) {
            const QString key = filterKey(m_groupColumn, m_map[size_t(i)]);
            if (m_groups.empty() || m_groups.back().key != key)
                m_groups.push_back({key, i, i, 0});
            m_groups.back().last = i + 1;
        }
        buildShown();
        return;
    }
    // Without grouping, the inverse maps each kept source row to its place in m_map; dropped rows
    // stay -1.
    m_inverse.assign(size_t(m_rows), -1);
    for (size_t v = 0; v < m_map.size(); ++v)
        m_inverse[size_t(m_map[v])] = int(v);
}

// Each group adds a header entry -1-2g, then its rows if expanded, then a footer entry -2-2g when
// group summaries exist; group 1 thus uses -3 and -4, and source rows are never negative.
void DataSetModel::buildShown()
{
    m_shown.clear();
    m_shown.reserve(m_map.size() + 2 * m_groups.size());
    // Rows of collapsed groups keep -1 here, so viewRow reports them as not shown.
    m_inverse.assign(size_t(m_rows), -1);
    const bool footers = !m_groupSummaries.empty();
    for (size_t g = 0; g < m_groups.size(); ++g) {
        Group &gr = m_groups[g];
        gr.header = int(m_shown.size());
        m_shown.push_back(-1 - 2 * int(g));
        if (!isGroupExpanded(int(g))) {
            if (footers && m_footersAlways)
                m_shown.push_back(-2 - 2 * int(g));
            continue;
        }
        for (int i = gr.first; i < gr.last; ++i) {
            m_inverse[size_t(m_map[size_t(i)])] = int(m_shown.size());
            m_shown.push_back(m_map[size_t(i)]);
        }
        if (footers)
            m_shown.push_back(-2 - 2 * int(g));
    }
}

void DataSetModel::sortMap(int c, Qt::SortOrder order)
{
    const int f = m_fieldIndex[size_t(c)];
    const bool desc = order == Qt::DescendingOrder;
    // Nulls sort first when ascending and last when descending; two nulls compare equal, and
    // stable_sort keeps ties in their earlier order.
    auto nullsFirst = [&](int a, int b, auto &&less) {
        const bool na = f >= 0 ? m_ds->isNull(a, f) : false, nb = f >= 0 ? m_ds->isNull(b, f) : false;
        if (na || nb)
            return desc ? (nb && !na) : (na && !nb);
        return desc ? less(b, a) : less(a, b);
    };
    // A column without a field sorts as text on its filter key.
    const DataSet::Column *col = f >= 0 ? &m_ds->column(f) : nullptr;
    const auto storage = col ? col->storage() : DataSet::Storage::Text;
    // Int and Real fields compare their stored numbers, not their formatted text.
    if (col && storage == DataSet::Storage::Int) {
        std::stable_sort(m_map.begin(), m_map.end(), [&](int a, int b) {
            return nullsFirst(a, b, [&](int x, int y) { return col->ints[size_t(x)] < col->ints[size_t(y)]; });
        });
    } else if (col && storage == DataSet::Storage::Real) {
        std::stable_sort(m_map.begin(), m_map.end(), [&](int a, int b) {
            return nullsFirst(a, b, [&](int x, int y) { return col->reals[size_t(x)] < col->reals[size_t(y)]; });
        });
    } else if (col && (col->type == FieldType::Date || col->type == FieldType::DateTime
                       || col->type == FieldType::Timestamp)) {
        // ISO text sorts in time order.
        std::stable_sort(m_map.begin(), m_map.end(), [&](int a, int b) {
            return nullsFirst(a, b, [&](int x, int y) { return col->texts[size_t(x)] < col->texts[size_t(y)]; });
        });
    } else {
        // Text: Turkish collation through precomputed keys.
        QCollator coll(turkishLocale());
        coll.setCaseSensitivity(Qt::CaseInsensitive);
        // One collation key is built per kept row before sorting; slot maps a source row to its
        // key, since the comparator sees source rows.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(m_rows));
        std::vector<int> slot(size_t(m_rows), -1);
        for (int r : m_map) {
            slot[size_t(r)] = int(keys.size());
            // A field-backed column compares its formatted cell text.
            keys.push_back(coll.sortKey(col ? cellText(c, r) : filterKey(c, r)));
        }
        std::stable_sort(m_map.begin(), m_map.end(), [&](int a, int b) {
            return nullsFirst(a, b, [&](int x, int y) {
                return keys[size_t(slot[size_t(x)])].compare(keys[size_t(slot[size_t(y)])]) < 0;
            });
        });
    }
}

void DataSetModel::setFilter(int column, const QSet<QString> &values)
{
    // An out-of-range column is ignored; an empty set clears that column's filter, as clearFilter
    // relies on.
    if (column < 0 || column >= int(m_filters.size()))
        return;
    beginResetModel();
    m_filters[size_t(column)] = values;
    rebuildRows();
    endResetModel();
    emit contentChanged();
    if (m_ds)
        emit dataSetCursorMoved(m_ds->currentRow());
}

void DataSetModel::setFind(const QString &text, const std::vector<int> &columns)
{
    beginResetModel();
    m_findText = text;
    // m_findText keeps the text as typed; the folded, trimmed text is split at blanks, and each
    // word must appear (see rebuildRows), e.g. " Bosch  arka " gives "bosch" and "arka".
    m_findFolded = TurkceKatla(text).trimmed();
    m_findWords = m_findFolded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_findColumns.clear();
    // Out-of-range indexes and Check and Picture columns are left out of the find.
    for (int c : columns)
        if (c >= 0 && c < int(m_columns.size()) && m_columns[size_t(c)].kind != CellKind::Check
            && m_columns[size_t(c)].kind != CellKind::Picture)
            m_findColumns.push_back(c);
    rebuildRows();
    endResetModel();
    emit contentChanged();
    if (m_ds)
        emit dataSetCursorMoved(m_ds->currentRow());
}

void DataSetModel::clearFilter(int column)
{
    setFilter(column, {});
}

void DataSetModel::clearFilters()
{
    // With no filter set there is no reset at all.
    if (!std::any_of(m_filters.begin(), m_filters.end(), [](const auto &s) { return !s.isEmpty(); }))
        return;
    beginResetModel();
    for (auto &f : m_filters)
        f.clear();
    rebuildRows();
    endResetModel();
    emit contentChanged();
    if (m_ds)
        emit dataSetCursorMoved(m_ds->currentRow());
}

bool DataSetModel::hasFilter(int column) const
{
    return column >= 0 && column < int(m_filters.size()) && !m_filters[size_t(column)].isEmpty();
}

QSet<QString> DataSetModel::filterValues(int column) const
{
    return hasFilter(column) ? m_filters[size_t(column)] : QSet<QString>();
}

// Scans every loaded row, filtered out or not, and stops after limit distinct values, so later
// values can be missing; numeric collation puts "2" before "10".
QStringList DataSetModel::distinctValues(int column, int limit) const
{
    QSet<QString> seen;
    for (int r = 0; r < m_rows && seen.size() < limit; ++r)
        seen.insert(filterKey(column, r));
    QStringList out(seen.begin(), seen.end());
    QCollator coll(turkishLocale());
    coll.setNumericMode(true);
    std::sort(out.begin(), out.end(), [&](const QString &a, const QString &b) { return coll.compare(a, b) < 0; });
    return out;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    // A negative column clears the sort in rebuildRows; one past the columns is ignored.
    if (column >= int(m_columns.size()))
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are turned into source rows before the rebuild and mapped back after, so
    // the selection and current cell follow their rows; rows no longer shown get an invalid index.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> sources;
    sources.reserve(size_t(before.size()));
    for (const QModelIndex &i : before)
        sources.push_back(sourceRow(i.row()));
    m_sortColumn = column;
    m_sortOrder = order;
    rebuildRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int v = viewRow(sources[size_t(i)]);
        after.push_back(v >= 0 ? index(v, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- groups ----------------------------------------------------------------

void DataSetModel::setGroupColumn(int column)
{
    // Any out-of-range column means no grouping.
    if (column >= int(m_columns.size()))
        column = -1;
    if (column == m_groupColumn)
        return;
    beginResetModel();
    m_groupColumn = column;
    rebuildRows();
    endResetModel();
    if (m_ds)
        emit dataSetCursorMoved(m_ds->currentRow());
}

bool DataSetModel::isGroupExpanded(int group) const
{
    if (group < 0 || group >= int(m_groups.size()))
        return false;
    // State is kept by group key rather than index, so it outlives rebuilds that renumber groups;
    // unknown keys use m_groupsExpanded.
    return m_groupExpanded.value(m_groups[size_t(group)].key, m_groupsExpanded);
}

void DataSetModel::setGroupExpanded(int group, bool expanded)
{
    if (group < 0 || group >= int(m_groups.size()) || isGroupExpanded(group) == expanded)
        return;
    const Group &g = m_groups[size_t(group)];
    // A footer shown for collapsed groups too stays when the group opens or closes.
    const int rows = (g.last - g.first) + (m_groupSummaries.empty() || m_footersAlways ? 0 : 1);
    // rows counts the data rows plus the footer when the footer shows only while expanded; e.g. a
    // 3-row group with summaries, footers not always shown, inserts 4 rows below its header.
    const int header = g.header;
    if (expanded)
        beginInsertRows({}, header + 1, header + rows);
    else
        beginRemoveRows({}, header + 1, header + rows);
    // buildShown must run between the begin and end calls, as QAbstractItemModel requires.
    m_groupExpanded.insert(g.key, expanded);
    buildShown();
    if (expanded)
        endInsertRows();
    else
        endRemoveRows();
}

void DataSetModel::setGroupFootersAlwaysShown(bool on)
{
    if (m_footersAlways == on)
        return;
    beginResetModel();
    m_footersAlways = on;
    // m_shown exists only in grouped, non-identity mode, so there is otherwise nothing to rebuild.
    if (m_groupColumn >= 0 && !m_identity)
        buildShown();
    endResetModel();
}

void DataSetModel::setAllGroupsExpanded(bool expanded)
{
    beginResetModel();
    m_groupExpanded.clear();
    m_groupsExpanded = expanded;
    if (m_groupColumn >= 0 && !m_identity)
        buildShown();
    endResetModel();
    if (m_ds)
        emit dataSetCursorMoved(m_ds->currentRow());
}

int DataSetModel::groupOfHeader(int viewRow) const
{
    if (m_groupColumn < 0 || m_identity || viewRow < 0 || viewRow >= int(m_shown.size()))
        return -1;
    const int v = m_shown[size_t(viewRow)];
    // A header entry -1-2g gives an even -1-v; e.g. -5 gives 4, so group 2.
    return (v < 0 && (-1 - v) % 2 == 0) ? (-1 - v) / 2 : -1;
}

int DataSetModel::groupOfFooter(int viewRow) const
{
    if (m_groupColumn < 0 || m_identity || viewRow < 0 || viewRow >= int(m_shown.size()))
        return -1;
    const int v = m_shown[size_t(viewRow)];
    // A footer entry -2-2g gives an odd -1-v; e.g. -6 gives 5, and (-2+6)/2 is group 2.
    return (v < 0 && (-1 - v) % 2 == 1) ? (-2 - v) / 2 : -1;
}

QString DataSetModel::groupHeaderText(int group) const
{
    const Group &g = m_groups[size_t(group)];
    const GridColumn &c = m_columns[size_t(m_groupColumn)];
    const QString caption = c.caption.isEmpty() ? c.key() : c.caption;
    // The count is of every kept row in the group, including rows hidden while it is collapsed; an
    // empty key shows a placeholder.
    return QStringLiteral("%1: %2 (%3)").arg(caption, g.key.isEmpty() ? QStringLiteral("(Boş)") : g.key).arg(g.last - g.first);
}

void DataSetModel::setGroupSummaries(std::vector<GridSummary> summaries)
{
    beginResetModel();
    m_groupSummaries = std::move(summaries);
    if (m_groupColumn >= 0 && !m_identity)
        buildShown();
    endResetModel();
}

double DataSetModel::groupSummaryValue(int group, int summary) const
{
    const Group &g = m_groups[size_t(group)];
    bool empty = true;
    // The empty flag is dropped here, so a group with no values gives 0.
    return summarize(m_groupSummaries[size_t(summary)], g.first, g.last, &empty);
}

QString DataSetModel::groupSummaryText(int group, int summary) const
{
    const Group &g = m_groups[size_t(group)];
    bool empty = true;
    const GridSummary &s = m_groupSummaries[size_t(summary)];
    const double v = summarize(s, g.first, g.last, &empty);
    // A result with no non-null value gives empty text rather than a zero.
    return empty ? QString() : summaryText(s, v);
}

double DataSetModel::summarize(const GridSummary &s, int first, int last, bool *empty) const
{
    *empty = true;
    // Count counts every row in the range, nulls included, and needs no DataSet.
    if (s.kind == SummaryKind::Count) {
        *empty = false;
        return last - first;
    }
    if (!m_ds)
        return 0;
    // The summed field is s.of, or else the field of the column named by s.under.
    QString field = s.of;
    if (field.isEmpty()) {
        const int c = columnOf(s.under);
        field = c >= 0 ? m_columns[size_t(c)].field : QString();
    }
    const int f = m_ds->fieldIndex(field);
    if (f < 0)
        return 0;
    double acc = 0;
    int count = 0;
    // Starting at plus and minus infinity lets the first value set both bounds.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (int i = first; i < last; ++i) {
        const int sr = dataRow(i);
        if (m_ds->isNull(sr, f))
            continue;
        const double v = m_ds->asDouble(sr, f);
        acc += v;
        lo = qMin(lo, v);
        hi = qMax(hi, v);
        ++count;
    }
    // With no non-null value the result is 0 and *empty stays true.
    if (count == 0)
        return 0;
    *empty = false;
    switch (s.kind) {
    case SummaryKind::Sum: return acc;
    case SummaryKind::Average: return acc / count;
    case SummaryKind::Min: return lo;
    case SummaryKind::Max: return hi;
    case SummaryKind::Count: break;
    }
    return count;
}

QString DataSetModel::summaryText(const GridSummary &s, double v) const
{
    if (s.kind == SummaryKind::Count)
        return QString::number(qint64(v));
    QString format = s.format;
    if (format.isEmpty()) {
        const int c = columnOf(s.under);
        // The column's kind picks the default format only when the summary uses that column's own
        // field (s.of empty).
        const CellKind kind = c >= 0 && s.of.isEmpty() ? m_columns[size_t(c)].kind : CellKind::Number;
        format = QString::fromLatin1(kind == CellKind::Money      ? ParaBicimi
                                     : kind == CellKind::Quantity ? MiktarBicimi
                                                                  : "#,###,##0.##");
    }
    return FormatFloat(format, v);
}

// ---- cells -----------------------------------------------------------------

QString DataSetModel::cellText(int column, int srow) const
{
    const GridColumn &c = m_columns[size_t(column)];
    const int f = m_fieldIndex[size_t(column)];
    // Columns without a field, and Picture columns, take text from their text function, or get
    // empty text when there is none.
    if (f < 0 || c.kind == CellKind::Picture)
        return (c.text && m_ds) ? c.text(*m_ds, srow) : QString();
    if (m_ds->isNull(srow, f))
        return {};
    const NumberPattern &p = patternFor(column, f);
    if (p.isValid())
        return p.format(m_ds->asDouble(srow, f));
    return m_ds->displayText(srow, f);
}

const IconEntry *DataSetModel::iconEntry(int column, int srow) const
{
    const int f = m_fieldIndex[size_t(column)];
    if (f < 0 || m_ds->isNull(srow, f))
        return nullptr;
    const IconMap &m = m_columns[size_t(column)].icons;
    // Icons are looked up by the field's integer value; a null or unmapped value gives none.
    const auto it = m.find(m_ds->asInt(srow, f));
    return it == m.end() ? nullptr : &it->second;
}

bool DataSetModel::isChecked(int column, int srow) const
{
    const int f = m_fieldIndex[size_t(column)];
    // A column without a field is never checked; any non-zero value is.
    return f >= 0 && m_ds->asInt(srow, f) != 0;
}

const QByteArray *DataSetModel::pictureBytes(int column, int srow) const
{
    const int f = m_fieldIndex[size_t(column)];
    if (f < 0 || !m_ds || m_ds->isNull(srow, f))
        return nullptr;
    const DataSet::Column &dc = m_ds->column(f);
    // Only byte storage yields picture bytes.
    return dc.storage() == DataSet::Storage::Bytes ? &dc.bytes[size_t(srow)] : nullptr;
}

PictureCache *DataSetModel::pictureCache(int column) const { return m_pictures[size_t(column)].get(); }

bool DataSetModel::showsNumber(int column) const
{
    const GridColumn &c = m_columns[size_t(column)];
    // A Text column also counts as a number when its field is stored as int or real or is a date
    // or time type.
    if (c.isNumeric())
        return true;
    const int f = m_fieldIndex[size_t(column)];
    if (c.kind != CellKind::Text || f < 0 || !m_ds)
        return false;
    const DataSet::Column &dc = m_ds->column(f);
    return dc.storage() == DataSet::Storage::Int || dc.storage() == DataSet::Storage::Real
           || dc.type == FieldType::Date || dc.type == FieldType::DateTime || dc.type == FieldType::Timestamp;
}

QString DataSetModel::filterKey(int column, int srow) const
{
    const GridColumn &c = m_columns[size_t(column)];
    // A text function overrides the kind for filtering, finding and grouping alike, since all of
    // them read this key.
    if (c.text)
        return m_ds ? c.text(*m_ds, srow) : QString();
    switch (c.kind) {
    case CellKind::Icon: {
        // An icon with a name filters by that name; otherwise the cell text is used.
        if (const IconEntry *e = iconEntry(column, srow); e && !e->name.isEmpty())
            return e->name;
        break;
    }
    case CellKind::Check:
        // Check columns filter by fixed words for the two states rather than by the check state.
        return isChecked(column, srow) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    default: break;
    }
    return cellText(column, srow);
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_identity)
        return m_rows;
    // Grouped, the count includes header and footer rows.
    return m_groupColumn >= 0 ? int(m_shown.size()) : int(m_map.size());
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_ds || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int col = index.column();
    const int srow = sourceRow(index.row());
    if (srow < 0) {
        // A group row: its caption in the first column, its sums under theirs.
        const int hg = groupOfHeader(index.row());
        // A group header shows its text only in the first column.
        if (role == Qt::DisplayRole && hg >= 0 && col == 0)
            return groupHeaderText(hg);
        const int fg = groupOfFooter(index.row());
        if (role == Qt::DisplayRole && fg >= 0) {
            QStringList parts;
            // A footer cell joins, with blanks, the texts of every summary placed under its
            // column; a column with none shows nothing.
            for (size_t i = 0; i < m_groupSummaries.size(); ++i)
                if (columnOf(m_groupSummaries[i].under) == col)
                    parts << groupSummaryText(fg, int(i));
            return parts.isEmpty() ? QVariant() : QVariant(parts.join(QLatin1Char(' ')));
        }
        return {};
    }
    const GridColumn &c = m_columns[size_t(col)];
    switch (role) {
    case Qt::DisplayRole:
        // Icon, Check and Picture cells show no text; their other roles carry the content.
        if (c.kind == CellKind::Icon || c.kind == CellKind::Check || c.kind == CellKind::Picture)
            return {};
        return cellText(col, srow);
    case Qt::DecorationRole:
        if (c.kind == CellKind::Icon)
            if (const IconEntry *e = iconEntry(col, srow); e && !e->pixmap.isNull())
                return e->pixmap;
        return {};
    case Qt::ToolTipRole:
        if (c.kind == CellKind::Icon)
            if (const IconEntry *e = iconEntry(col, srow))
                return e->name;
        return {};
    case Qt::CheckStateRole:
        if (c.kind == CellKind::Check)
            return isChecked(col, srow) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return int(c.cellAlignment());
    case RawValueRole: {
        const int f = m_fieldIndex[size_t(col)];
        return f >= 0 ? m_ds->value(srow, f) : QVariant();
    }
    case SourceRowRole: return srow;
    case FilterKeyRole: return filterKey(col, srow);
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && section >= 0 && section < int(m_columns.size())) {
        if (role == Qt::DisplayRole)
            return m_columns[size_t(section)].caption;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    // Vertical headers number view rows from 1, group rows included.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No editable or user-checkable flag is set, so check cells only display their state.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace kestro
