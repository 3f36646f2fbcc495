#include "gridlayout.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace kestro {

namespace {
const QString kColumns = QStringLiteral("columns");
const QString kOrdered = QStringLiteral("ordered");
const QString kKey = QStringLiteral("key");
const QString kVisible = QStringLiteral("visible");
const QString kWidth = QStringLiteral("width");
} // namespace

bool GridLayout::isDefault() const
{
    if (ordered)
        return false;
    // Vacuously true when there are no columns, so an unordered empty layout counts as default.
    return std::all_of(columns.begin(), columns.end(), [](const Column &c) { return !c.visible && c.width < 0; });
}

QJsonObject GridLayout::toJson() const
{
    QJsonArray cols;
    for (const Column &c : columns) {
        // The key is always written, so an entry with no choices still records its position for an
        // ordered layout.
        QJsonObject o{{kKey, c.key}};
        if (c.visible)
            o.insert(kVisible, *c.visible);
        if (c.width >= 0)
            o.insert(kWidth, c.width);
        cols.append(o);
    }
    return QJsonObject{{kColumns, cols}, {kOrdered, ordered}};
}

GridLayout GridLayout::fromJson(const QJsonValue &v)
{
    GridLayout l;
    const QJsonObject o = v.toObject();
    l.ordered = o.value(kOrdered).toBool(false);
    QSet<QString> seen;
    for (const QJsonValue &e : o.value(kColumns).toArray()) {
        const QJsonObject c = e.toObject();
        const QJsonValue key = c.value(kKey);
        // Entries with a missing, non-string or empty key are dropped.
        if (!key.isString() || key.toString().isEmpty() || seen.contains(key.toString()))
            continue; // a column named twice keeps its first entry
        Column col;
        col.key = key.toString();
        seen.insert(col.key);
        if (const QJsonValue vis = c.value(kVisible); vis.isBool())
            col.visible = vis.toBool();
        if (const QJsonValue w = c.value(kWidth); w.isDouble()) {
            const double d = w.toDouble();
            // NaN fails both comparisons and is dropped; an accepted fraction is truncated, e.g.
            // 120.7 becomes 120.
            if (d >= MinWidth && d <= MaxWidth)
                col.width = int(d);
        }
        l.columns.push_back(col);
    }
    return l;
}

MergedLayout mergeLayout(const GridLayout &saved, const QStringList &keys)
{
    const int n = int(keys.size());
    MergedLayout m;
    m.visible.assign(size_t(n), std::nullopt);
    m.width.assign(size_t(n), -1);
    std::vector<bool> placed(size_t(n), false);
    for (const GridLayout::Column &c : saved.columns) {
        // indexOf gives -1 for a key the grid no longer has. placed skips a key named twice,
        // keeping its first entry.
        const int i = int(keys.indexOf(c.key));
        if (i < 0 || placed[size_t(i)])
            continue;
        placed[size_t(i)] = true;
        m.visible[size_t(i)] = c.visible;
        m.width[size_t(i)] = c.width;
        m.order.push_back(i);
    }
    // Without a user order, the saved sequence is discarded and definition order is used, but the
    // visibility and widths merged above still apply.
    if (!saved.ordered) {
        m.order.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m.order[size_t(i)] = i;
        return m;
    }
    // Columns the layout does not know go right after the column before them
    // in the definition, which is placed by then.
    for (int i = 0; i < n; ++i) {
        if (placed[size_t(i)])
            continue;
        auto at = m.order.begin();
        if (i > 0)
            at = std::find(m.order.begin(), m.order.end(), i - 1) + 1;
        m.order.insert(at, i);
        placed[size_t(i)] = true;
    }
    return m;
}

} // namespace kestro
