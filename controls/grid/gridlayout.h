// A grid's saved layout: what the user changed about its columns (order,
// shown columns, dragged widths), and how it is laid over the columns a grid
// has today. No widgets here, so the rules are testable on their own.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kestro {

struct GridLayout
{
    // Widths outside these bounds come from a damaged file, not from a drag.
    static constexpr int MinWidth = 8;
    static constexpr int MaxWidth = 4000;

    struct Column
    {
        QString key;
        std::optional<bool> visible; // the user's choice in the column chooser
        int width = -1;              // dragged by the user; -1: the grid's own width
        bool operator==(const Column &) const = default;
    };
    std::vector<Column> columns; // in display order
    bool ordered = false;        // the user moved columns, so the order above counts

    // Nothing the user chose: the grid's defaults, nothing worth keeping.
    bool isDefault() const;
    QJsonObject toJson() const;
    // Whatever cannot be read is left out entry by entry; never fails.
    static GridLayout fromJson(const QJsonValue &v);
    bool operator==(const GridLayout &) const = default;
};

// A saved layout laid over the current columns (given by key, in definition order).
struct MergedLayout
{
    std::vector<int> order;                  // column indexes in display order; every column once
    std::vector<std::optional<bool>> visible; // per column index
    std::vector<int> width;                  // per column index, -1 none
};

// Keys the grid no longer has are dropped; columns the layout does not name
// keep no choice and, when the order counts, follow their left neighbour of
// the definition (or lead when they are the first).
MergedLayout mergeLayout(const GridLayout &saved, const QStringList &keys);

} // namespace kestro
