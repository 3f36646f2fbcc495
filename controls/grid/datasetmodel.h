// Item model over a kestro::DataSet for the data grid.
//
// The model's columns are the grid's column definitions, bound to dataset
// fields by name each time the dataset is reset. Rows can be filtered (header
// filters) and sorted; both work on a vector of dataset row numbers, so the
// dataset itself is never reordered and its cursor keeps meaning a dataset row.
#pragma once

#include "cellformat.h"
#include "gridcolumn.h"
#include "picturecache.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

#include "dataset.h"

#include <memory>
#include <vector>

namespace kestro {

// Text folded for the find panel: lower case, Turkish letters and the four
// i's (i, İ, ı, I) as their plain Latin letter, so "isik" finds "IŞIK".
QString TurkceKatla(const QString &text);

class DataSetModel : public QAbstractTableModel, public DataSetObserver
{
    Q_OBJECT
public:
    enum Roles {
        RawValueRole = Qt::UserRole + 1, // the dataset value (QVariant of its type)
        SourceRowRole,                   // the dataset row of a model row
        FilterKeyRole,                   // the text the header filter and the export use
    };

    explicit DataSetModel(QObject *parent = nullptr);
    ~DataSetModel() override;

    // Columns.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int c) const { return m_columns[size_t(c)]; }
    int columnOf(const QString &key) const; // by name/field, -1 when absent
    int fieldOf(int c) const { return m_fieldIndex[size_t(c)]; } // dataset column, -1 unbound

    // Data source. The dataset holds one observer: attaching registers this
    // model, detaching (nullptr) unregisters it and shows no rows. While
    // detached the model never reads the dataset, so a worker may fill it.
    void setDataSet(DataSet *ds);
    DataSet *dataSet() const { return m_ds; }

    // Between begin and end the model ignores dataset notifications and
    // resets once at the end if anything changed.
    void beginUpdate();
    void endUpdate();
    bool inUpdate() const { return m_updateDepth > 0; }

    // Rows as shown: index into the filtered, sorted view.
    // Group header and footer rows have no dataset row: -1.
    int sourceRow(int viewRow) const
    {
        if (m_identity)
            return viewRow;
        if (m_groupColumn >= 0)
            return qMax(-1, m_shown[size_t(viewRow)]);
        return m_map[size_t(viewRow)];
    }
    int viewRow(int sourceRow) const; // -1 when filtered out or in a collapsed group

    // The dataset rows shown (filtered, sorted; in collapsed groups too), in order.
    int dataRowCount() const { return m_identity ? m_rows : int(m_map.size()); }
    int dataRow(int i) const { return m_identity ? i : m_map[size_t(i)]; }

    // ---- grouping by one column: groups in the column's order, rows sorted
    // within; each group a header row, its rows and (with group summaries) a footer row.
    void setGroupColumn(int column); // -1: no groups
    int groupColumn() const { return m_groupColumn; }
    int groupCount() const { return int(m_groups.size()); }
    QString groupKey(int group) const { return m_groups[size_t(group)].key; }
    // Data rows of a group: dataRow(i) for i in [first, last).
    std::pair<int, int> groupRange(int group) const { return {m_groups[size_t(group)].first, m_groups[size_t(group)].last}; }
    bool isGroupExpanded(int group) const;
    void setGroupExpanded(int group, bool expanded);
    void setAllGroupsExpanded(bool expanded);
    void setCollapseGroupsOnLoad(bool on) { m_collapseOnLoad = on; }
    // Group footers under collapsed group rows as well.
    void setGroupFootersAlwaysShown(bool on);
    // The group a header (footer) row shows, -1 for a data row.
    int groupOfHeader(int viewRow) const;
    int groupOfFooter(int viewRow) const;
    QString groupHeaderText(int group) const; // "Caption: value (n)"
    void setGroupSummaries(std::vector<GridSummary> summaries);
    const std::vector<GridSummary> &groupSummaries() const { return m_groupSummaries; }
    QString groupSummaryText(int group, int summary) const;
    double groupSummaryValue(int group, int summary) const;

    // One summary over data rows [first, last) (dataRow order); `empty` when
    // nothing was summed. The grid footer and the group footers share it.
    double summarize(const GridSummary &s, int first, int last, bool *empty) const;
    QString summaryText(const GridSummary &s, double value) const;

    // Find: keep rows where each word of `text` is in one of `columns` (folded); empty text: all.
    void setFind(const QString &text, const std::vector<int> &columns);
    QString findText() const { return m_findText; }

    // Header filters: keep rows whose filter key in that column is one of `values`.
    void setFilter(int column, const QSet<QString> &values);
    void clearFilter(int column);
    void clearFilters();
    bool hasFilter(int column) const;
    QSet<QString> filterValues(int column) const;
    // The distinct filter keys of a column over all rows, sorted, for the filter list.
    QStringList distinctValues(int column, int limit = 5000) const;

    // Sorting by one column; -1 restores the dataset's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Cell access without QVariant, for the delegate and the export.
    QString cellText(int column, int srow) const;
    const IconEntry *iconEntry(int column, int srow) const;
    bool isChecked(int column, int srow) const;
    QString filterKey(int column, int srow) const;
    // The bytes of a picture cell, nullptr when null or not a bytes field.
    const QByteArray *pictureBytes(int column, int srow) const;
    // The decoded pictures of a picture column (nullptr for other kinds).
    PictureCache *pictureCache(int column) const;
    // A number, money, quantity or date cell: shown whole or not at all.
    bool showsNumber(int column) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The dataset's cursor moved (dataset row, -1 none).
    void dataSetCursorMoved(int row);
    // Rows, values or filters changed: summaries must be recomputed.
    void contentChanged();

private:
    // DataSetObserver
    void dataSetReset() override;
    void dataSetRowChanged(int row) override;
    void dataSetCurrentRowChanged(int row) override;

    void bindFields();
    void rebuildRows(); // filter + sort (+ groups) into m_map
    void sortMap(int column, Qt::SortOrder order); // stable
    void fullReset();

    std::vector<GridColumn> m_columns;
    std::vector<int> m_fieldIndex;
    std::vector<std::unique_ptr<PictureCache>> m_pictures; // per column, picture columns only
    // Number pattern per grid column, re-read when the dataset's display
    // format changes (formats are set after a load without a notification).
    const NumberPattern &patternFor(int column, int field) const;
    mutable std::vector<NumberPattern> m_patterns;
    mutable std::vector<QString> m_patternSource;
    mutable std::vector<uint8_t> m_patternReady;
    DataSet *m_ds = nullptr;
    int m_rows = 0;
    bool m_identity = true;
    std::vector<int> m_map;
    std::vector<int> m_inverse; // source row -> view row when not identity
    std::vector<QSet<QString>> m_filters;
    QString m_findText, m_findFolded;
    QStringList m_findWords;
    std::vector<int> m_findColumns;
    void buildShown(); // group rows and the rows of expanded groups into m_shown
    struct Group
    {
        QString key;
        int first = 0, last = 0; // into m_map
        int header = 0;          // view row of its header
    };
    int m_groupColumn = -1;
    std::vector<Group> m_groups;
    std::vector<int> m_shown; // view rows: dataset row, or -1 - 2g (header of g), -2 - 2g (footer of g)
    QHash<QString, bool> m_groupExpanded; // by group key, over the default
    bool m_groupsExpanded = true;
    bool m_collapseOnLoad = false;
    bool m_footersAlways = false;
    std::vector<GridSummary> m_groupSummaries;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_updateDepth = 0;
    bool m_dirty = false;
};

} // namespace kestro
