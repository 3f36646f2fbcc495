/*
 * Holds a table column by column: each Column fills only the vector its storage() picks, plus a
 * nulls vector, and every change to the shape keeps all of them at m_rows entries. Cells are read
 * by row and column with conversions, while access by field name goes through the cursor and,
 * during an edit, the edit buffer that post() writes back. Changes are reported to the attached
 * observer: a reset for shape and bulk changes, a row change from setValue, a cursor move from
 * setCurrentRow. Codecs fill columns through column() and then call finishBulkLoad.
 */
#include "dataset.h"

#include "numberformat.h"

#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kestro {

namespace {

// A large list leaves its memory in the allocator's free lists, where the next
// search's list cannot always reuse it: the window would hold two lists' worth
// for good. Dropping one hands the memory back to the system.
void releaseColumns(std::vector<DataSet::Column> &&columns)
{
    // 1 << 20 is 1,048,576 cells; for example 10 columns of 200,000 rows count 2,000,000 and
    // trigger the trim, while small lists skip its cost.
    constexpr size_t LargeCells = size_t(1) << 20;
    size_t cells = 0;
    for (const DataSet::Column &c : columns)
        cells += c.nulls.size();
    // Swapping with an empty vector frees the capacity too, which clear() would keep.
    std::vector<DataSet::Column>().swap(columns);
#if defined(__GLIBC__)
    // malloc_trim is glibc's, so elsewhere the memory only goes back to the allocator.
    if (cells >= LargeCells)
        malloc_trim(0);
#endif
}

} // namespace

// Accepts exactly the codes FieldType names, so a wire code can be checked before it is cast to
// FieldType.
bool isKnownFieldType(int code)
{
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 11: case 18: case 24: case 25: case 26:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(FieldType t)
{
    // Boolean counts as an integer: it is stored in ints as 0 or 1.
    return t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Int64
        || t == FieldType::Boolean;
}

bool isNumericType(FieldType t)
{
    return isIntegerType(t) || t == FieldType::Float || t == FieldType::Bcd
        || t == FieldType::Currency;
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::WideString;
}

DataSet::Storage DataSet::Column::storage() const
{
    if (isIntegerType(type))
        return Storage::Int;
    if (isNumericType(type))
        return Storage::Real;
    if (type == FieldType::Blob)
        return Storage::Bytes;
    // Date, DateTime and Timestamp land here together with String and WideString.
    return Storage::Text; // texts, and dates as ISO-8601 text
}

// Members start from their defaults, so the new object has no observer and the reset it sends
// reaches nobody.
DataSet::DataSet(DataSet &&o) noexcept { *this = std::move(o); }

DataSet::~DataSet() { releaseColumns(std::move(m_columns)); }

DataSet &DataSet::operator=(DataSet &&o) noexcept
{
    if (this == &o)
        return *this;
    // The observer belongs to this object's model; the data is what moves.
    releaseColumns(std::exchange(m_columns, std::move(o.m_columns)));
    m_rows = o.m_rows;
    m_current = o.m_current;
    m_eof = o.m_eof;
    m_open = o.m_open;
    m_editing = false;
    m_editBuffer.clear();
    o.m_rows = 0;
    o.m_current = -1;
    o.m_open = false;
    // Clearing after the move leaves the source with no columns whatever the moved-from vector
    // held, matching its zero rows.
    o.m_columns.clear();
    notifyReset();
    return *this;
}

// Delegates to copy assignment after default-initialising, so the copy starts with no observer and
// no edit in progress.
DataSet::DataSet(const DataSet &o) { *this = o; }

DataSet &DataSet::operator=(const DataSet &o)
{
    if (this == &o)
        return *this;
    // The observer pointer is not copied; each object keeps the observer of its own model.
    m_columns = o.m_columns;
    m_rows = o.m_rows;
    m_current = o.m_current;
    m_eof = o.m_eof;
    m_open = o.m_open;
    m_editing = false;
    m_editBuffer.clear();
    notifyReset();
    return *this;
}

void DataSet::notifyReset()
{
    if (m_observer)
        m_observer->dataSetReset();
}

void DataSet::clear()
{
    // Unlike emptyRows, this also drops names, types and display formats.
    releaseColumns(std::move(m_columns));
    m_rows = 0;
    m_current = -1;
    m_eof = true;
    m_open = false;
    m_editing = false;
    m_editBuffer.clear();
    notifyReset();
}

void DataSet::emptyRows()
{
    // Names, types and display formats stay; only the cells go, and m_open is left as it was.
    for (Column &c : m_columns) {
        c.ints.clear();
        c.reals.clear();
        c.texts.clear();
        c.bytes.clear();
        c.nulls.clear();
    }
    m_rows = 0;
    m_current = -1;
    m_eof = true;
    m_editing = false;
    notifyReset();
}

int DataSet::addField(const QString &name, FieldType type)
{
    Column c;
    c.name = name;
    c.type = type;
    // A field added after rows exist gets one null cell per row, so the columns stay aligned: with
    // 5 rows it starts with 5 nulls and 5 zero or empty values.
    c.nulls.assign(size_t(m_rows), 1);
    switch (c.storage()) {
    case Storage::Int: c.ints.assign(size_t(m_rows), 0); break;
    case Storage::Real: c.reals.assign(size_t(m_rows), 0.0); break;
    case Storage::Text:
        for (int i = 0; i < m_rows; ++i)
            c.texts.emplace_back();
        break;
    case Storage::Bytes: c.bytes.resize(size_t(m_rows)); break;
    }
    m_columns.push_back(std::move(c));
    m_open = true;
    // The index of the new column; duplicate names are not checked, and fieldIndex finds the
    // first.
    return int(m_columns.size()) - 1;
}

int DataSet::fieldIndex(const QString &name) const
{
    // Case-insensitive and first match wins, so "Tutar" and "TUTAR" name the same field.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataSet::setDisplayFormat(int col, const QString &format)
{
    // No bounds check: col must be a valid column.
    m_columns[size_t(col)].displayFormat = format;
}

void DataSet::setOpen(bool open)
{
    m_open = open;
    notifyReset();
}

static bool validCell(const DataSet &d, int row, int col)
{
    // Every cell getter goes through this check, so a row of -1 (no current row) or past the end
    // reads as null.
    return row >= 0 && row < d.rowCount() && col >= 0 && col < d.fieldCount();
}

bool DataSet::isNull(int row, int col) const
{
    // Out-of-range cells read as null, so value gives an invalid QVariant and the as* getters give
    // 0 or empty.
    return !validCell(*this, row, col) || m_columns[size_t(col)].nulls[size_t(row)] != 0;
}

QVariant DataSet::value(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const Column &c = m_columns[size_t(col)];
    const size_t r = size_t(row);
    switch (c.type) {
    case FieldType::Boolean: return c.ints[r] != 0;
    case FieldType::Int16:
    case FieldType::Int32: return int(c.ints[r]);
    case FieldType::Int64: return c.ints[r];
    case FieldType::Float:
    case FieldType::Bcd:
    case FieldType::Currency: return c.reals[r];
    // Dates live as ISO-8601 text; a text that does not parse gives an invalid QDate.
    case FieldType::Date: return QDate::fromString(c.texts[r], Qt::ISODate);
    case FieldType::DateTime:
    case FieldType::Timestamp: return QDateTime::fromString(c.texts[r], Qt::ISODate);
    case FieldType::Blob: return c.bytes[r];
    case FieldType::String:
    case FieldType::WideString: return c.texts[r];
    }
    return {};
}

double DataSet::asDouble(int row, int col) const
{
    if (isNull(row, col))
        return 0.0;
    const Column &c = m_columns[size_t(col)];
    switch (c.storage()) {
    case Storage::Int: return double(c.ints[size_t(row)]);
    case Storage::Real: return c.reals[size_t(row)];
    case Storage::Text: return c.texts[size_t(row)].toDouble();
    case Storage::Bytes: return 0.0;
    }
    return 0.0;
}

qint64 DataSet::asInt(int row, int col) const
{
    if (isNull(row, col))
        return 0;
    const Column &c = m_columns[size_t(col)];
    switch (c.storage()) {
    case Storage::Int: return c.ints[size_t(row)];
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
    case Storage::Real: return qint64(c.reals[size_t(row)]);
    case Storage::Text: return c.texts[size_t(row)].toLongLong();
    case Storage::Bytes: return 0;
    }
    return 0;
}

QString DataSet::asString(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const Column &c = m_columns[size_t(col)];
    switch (c.storage()) {
    case Storage::Int:
        if (c.type == FieldType::Boolean)
            return c.ints[size_t(row)] ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(c.ints[size_t(row)]);
    // 15 significant digits, so 0.1 reads as "0.1" rather than its full binary expansion.
    case Storage::Real: return QString::number(c.reals[size_t(row)], 'g', 15);
    case Storage::Text: return c.texts[size_t(row)];
    case Storage::Bytes: return QString::fromUtf8(c.bytes[size_t(row)]);
    }
    return {};
}

QString DataSet::displayText(int row, int col) const
{
    if (isNull(row, col))
        return {};
    const Column &c = m_columns[size_t(col)];
    // Any non-text column with a format goes through asDouble: integers and booleans format as
    // numbers, and Blob cells as 0.
    if (!c.displayFormat.isEmpty() && c.storage() != Storage::Text)
        return FormatFloat(c.displayFormat, asDouble(row, col));
    switch (c.type) {
    case FieldType::Float:
    case FieldType::Bcd:
    // The Turkish locale writes the decimal separator as a comma.
    case FieldType::Currency: return turkishLocale().toString(c.reals[size_t(row)], 'g', 15);
    case FieldType::Date: return turkishLocale().toString(value(row, col).toDate(), QStringLiteral("dd.MM.yyyy"));
    case FieldType::DateTime:
    case FieldType::Timestamp:
        return turkishLocale().toString(value(row, col).toDateTime(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    default: return asString(row, col);
    }
}

void DataSet::setValue(int row, int col, const QVariant &v)
{
    // Writes outside the table are ignored without notice.
    if (!validCell(*this, row, col))
        return;
    Column &c = m_columns[size_t(col)];
    const size_t r = size_t(row);
    // Both an invalid QVariant and a typed null store a null cell, with the storage reset to 0 or
    // empty.
    const bool null = !v.isValid() || v.isNull();
    c.nulls[r] = null ? 1 : 0;
    switch (c.storage()) {
    case Storage::Int: c.ints[r] = null ? 0 : v.toLongLong(); break;
    case Storage::Real: c.reals[r] = null ? 0.0 : v.toDouble(); break;
    case Storage::Bytes: c.bytes[r] = null ? QByteArray() : v.toByteArray(); break;
    // A QDate going into a Date column is kept as an ISO date; any QDateTime is kept as ISO
    // date-time text, even in a Date column.
    case Storage::Text:
        if (null)
            c.texts.set(r, QStringView());
        else if (c.type == FieldType::Date && v.metaType().id() == QMetaType::QDate)
            c.texts.set(r, v.toDate().toString(Qt::ISODate));
        else if (v.metaType().id() == QMetaType::QDateTime)
            c.texts.set(r, v.toDateTime().toString(Qt::ISODate));
        else
            c.texts.set(r, v.toString());
        break;
    }
    // Only the row is reported, not a reset, since the shape did not change.
    if (m_observer)
        m_observer->dataSetRowChanged(row);
}

int DataSet::appendRow()
{
    // Each column gains one null cell, so all stay at m_rows + 1 entries.
    for (Column &c : m_columns) {
        c.nulls.push_back(1);
        switch (c.storage()) {
        case Storage::Int: c.ints.push_back(0); break;
        case Storage::Real: c.reals.push_back(0.0); break;
        case Storage::Text: c.texts.emplace_back(); break;
        case Storage::Bytes: c.bytes.emplace_back(); break;
        }
    }
    m_open = true;
    ++m_rows;
    m_current = m_rows - 1;
    m_eof = false;
    notifyReset();
    return m_current;
}

void DataSet::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    // The row goes from every column's nulls and typed vector together to keep them aligned.
    for (Column &c : m_columns) {
        c.nulls.erase(c.nulls.begin() + row);
        switch (c.storage()) {
        case Storage::Int: c.ints.erase(c.ints.begin() + row); break;
        case Storage::Real: c.reals.erase(c.reals.begin() + row); break;
        case Storage::Text: c.texts.erase(size_t(row)); break;
        case Storage::Bytes: c.bytes.erase(c.bytes.begin() + row); break;
        }
    }
    --m_rows;
    // With 3 rows and the cursor on row 2, removing row 2 moves it to row 1; removing the last row
    // leaves -1.
    if (m_current >= m_rows)
        m_current = m_rows - 1;
    m_eof = m_rows == 0;
    notifyReset();
}

void DataSet::setCurrentRow(int row)
{
    // Any out-of-range row, including -1, means no current row and eof.
    m_current = (row >= 0 && row < m_rows) ? row : -1;
    m_eof = m_current < 0;
    if (m_observer)
        m_observer->dataSetCurrentRowChanged(m_current);
}

void DataSet::next()
{
    if (m_current + 1 < m_rows) {
        setCurrentRow(m_current + 1);
    } else {
        // Past the last row the cursor stays where it is and only eof is set, so a first()/next()
        // loop ends on the last row.
        m_eof = true;
    }
}

bool DataSet::locate(const QString &fieldName, const QVariant &v)
{
    const int col = fieldIndex(fieldName);
    if (col < 0)
        return false;
    const Column &c = m_columns[size_t(col)];
    // Text is compared as UTF-8 bytes, so the match is exact and case-sensitive even though the
    // field name is not.
    const QByteArray text = c.storage() == Storage::Text ? v.toString().toUtf8() : QByteArray();
    for (int r = 0; r < m_rows; ++r) {
        // Null cells never match, whatever v is.
        if (c.nulls[size_t(r)])
            continue;
        bool match = false;
        switch (c.storage()) {
        case Storage::Int: match = c.ints[size_t(r)] == v.toLongLong(); break;
        case Storage::Real: match = c.reals[size_t(r)] == v.toDouble(); break;
        case Storage::Text: match = c.texts.utf8(size_t(r)) == text; break;
        case Storage::Bytes: match = c.bytes[size_t(r)] == v.toByteArray(); break;
        }
        if (match) {
            // Stops at the first matching row.
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QVariant DataSet::field(const QString &name) const
{
    const int col = fieldIndex(name);
    if (col < 0)
        return {};
    // While editing, an unposted value wins over the stored cell.
    if (m_editing)
        for (const auto &[c, val] : m_editBuffer)
            if (c == col)
                return val;
    // With no current row this gives an invalid QVariant, through the null check on row -1.
    return value(m_current, col);
}

double DataSet::fieldDouble(const QString &name) const { return field(name).toDouble(); }
qint64 DataSet::fieldInt(const QString &name) const { return field(name).toLongLong(); }
QString DataSet::fieldString(const QString &name) const { return field(name).toString(); }

void DataSet::edit()
{
    // Without a current row there is nothing to edit and the call does nothing.
    if (m_current < 0)
        return;
    m_editing = true;
    // Starting an edit discards any earlier buffered values that were not posted.
    m_editBuffer.clear();
}

void DataSet::setField(const QString &name, const QVariant &v)
{
    const int col = fieldIndex(name);
    if (col < 0 || m_current < 0)
        return;
    // Outside an edit the value is written, and reported, at once.
    if (!m_editing) {
        setValue(m_current, col, v);
        return;
    }
    // A second set of the same field replaces its buffered value instead of adding another entry.
    for (auto &entry : m_editBuffer)
        if (entry.first == col) {
            entry.second = v;
            return;
        }
    m_editBuffer.emplace_back(col, v);
}

void DataSet::post()
{
    if (!m_editing)
        return;
    m_editing = false;
    // Values are written in the order their fields were first set, each reported as a row change.
    for (const auto &[col, v] : m_editBuffer)
        setValue(m_current, col, v);
    m_editBuffer.clear();
}

void DataSet::cancel()
{
    m_editing = false;
    m_editBuffer.clear();
}

void DataSet::finishBulkLoad(int rows)
{
    // Trusts the codec: every column must already hold `rows` entries, or later reads index past
    // their ends.
    m_rows = rows;
    m_open = true;
    // The cursor lands on the first row, or on none when the table is empty.
    m_current = rows > 0 ? 0 : -1;
    m_eof = rows == 0;
    m_editing = false;
    notifyReset();
}

} // namespace kestro
