/*
 * Writes the rows the grid shows into an .xlsx workbook through libxlsxwriter and wraps that in a
 * save dialog. ExcelKaydet gets a path through the file-dialog seam, forces the ".xlsx" extension
 * with ExcelDosyaAdi, then calls ExcelYaz. ExcelYaz reads the grid's visible columns and the
 * model's row order. It writes a bold caption row, then either one block per group (header line,
 * data rows, summary line) or the view rows in order. All cell formats are created before any row
 * is written, and the file is only complete once workbook_close succeeds.
 */
#include "excelexport.h"

#include "datagrid.h"
#include "filedialogseam.h"
#include "messages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <xlsxwriter.h>

namespace kestro {

// Only the last dot of the file name itself is cut, so dots in folder names survive. A name
// starting with a dot keeps its whole text as the base. Examples: "C:/a.b/rapor.xls" gives
// "C:/a.b/rapor.xlsx", and "C:/x/.liste" gives "C:/x/.liste.xlsx".
QString ExcelDosyaAdi(const QString &chosen)
{
    const QFileInfo fi(chosen);
    const QString name = fi.fileName();
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    const QString base = dot > 0 ? name.left(dot) : name;
    // The folder part is whatever precedes the file name, so the separators the user chose are
    // kept as they were.
    const QString dir = chosen.left(chosen.size() - name.size());
    return dir + base + QStringLiteral(".xlsx");
}

namespace {

// Converts a date-time into the library's broken-down form. It returns false for invalid values
// and for years before 1900, which Excel date serials cannot hold, and the caller then writes the
// cell's text instead. Milliseconds go into fractional seconds: 12:30:05.250 gives sec 5.25.
bool toLxw(const QDateTime &dt, lxw_datetime &out)
{
    if (!dt.isValid() || dt.date().year() < 1900)
        return false;
    out.year = dt.date().year();
    out.month = dt.date().month();
    out.day = dt.date().day();
    out.hour = dt.time().hour();
    out.min = dt.time().minute();
    out.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return true;
}

} // namespace

bool ExcelYaz(const DataGrid &grid, const QString &path, QString *error)
{
    const DataSetModel *m = grid.model();
    const DataSet *ds = m->dataSet();
    const QByteArray file = QFile::encodeName(path);

    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE; // rows go straight to disk, memory stays flat
    const QByteArray tmp = QFile::encodeName(QDir::tempPath());
    // The library keeps this pointer, so tmp must outlive workbook_close. It does, because it
    // lives until the function returns.
    options.tmpdir = const_cast<char *>(tmp.constData());
    // In constant-memory mode the library writes a row out once a later row is started. Cells must
    // therefore be written in row order, which is why xr only ever increases.
    lxw_workbook *wb = workbook_new_opt(file.constData(), &options);
    if (!wb) {
        if (error)
            *error = QStringLiteral("Dosya oluşturulamadı");
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    lxw_format *head = workbook_add_format(wb);
    format_set_bold(head);
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format *date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format *dateTime = workbook_add_format(wb);
    format_set_num_format(dateTime, "dd.mm.yyyy hh:mm:ss");

    // Each entry is a model column index, in display order. A position i in this list is the sheet
    // column i.
    std::vector<int> cols;
    for (const QString &key : grid.visibleColumns())
        cols.push_back(m->columnOf(key));

    for (size_t i = 0; i < cols.size(); ++i) {
        const GridColumn &c = m->column(cols[i]);
        const lxw_col_t xc = lxw_col_t(i);
        // Pixel widths are converted at 7 pixels per Excel width unit and clamped to 4..80. For
        // example, a 140 px column becomes 20.
        worksheet_set_column(ws, xc, xc, qBound(4.0, grid.columnWidth(c.key()) / 7.0, 80.0), nullptr);
        worksheet_write_string(ws, 0, xc, c.caption.toUtf8().constData(), head);
    }

    // Writes one dataset row into sheet row xr. Null fields, empty custom text and byte fields
    // leave the cell blank.
    auto writeRow = [&](int srow, lxw_row_t xr) {
        for (size_t i = 0; i < cols.size(); ++i) {
            const int gc = cols[i];
            const GridColumn &c = m->column(gc);
            const lxw_col_t xc = lxw_col_t(i);
            const int f = m->fieldOf(gc);
            // Custom and unbound columns have only their text callback to offer. Without one, the
            // cell stays empty.
            if (c.kind == CellKind::Custom || f < 0) {
                if (c.text) {
                    const QString t = c.text(*ds, srow);
                    if (!t.isEmpty())
                        worksheet_write_string(ws, xr, xc, t.toUtf8().constData(), nullptr);
                }
                continue;
            }
            if (ds->isNull(srow, f))
                continue;
            if (c.kind == CellKind::Check) {
                worksheet_write_boolean(ws, xr, xc, m->isChecked(gc, srow), nullptr);
                continue;
            }
            // Writes the icon's name when the value maps to a named entry. Otherwise it writes the
            // raw integer, so the value is not lost.
            if (c.kind == CellKind::Icon) {
                const IconEntry *e = m->iconEntry(gc, srow);
                if (e && !e->name.isEmpty())
                    worksheet_write_string(ws, xr, xc, e->name.toUtf8().constData(), nullptr);
                else
                    worksheet_write_number(ws, xr, xc, double(ds->asInt(srow, f)), nullptr);
                continue;
            }
            const FieldType t = ds->fieldType(f);
            switch (ds->column(f).storage()) {
            case DataSet::Storage::Int:
                if (t == FieldType::Boolean)
                    worksheet_write_boolean(ws, xr, xc, ds->asInt(srow, f) != 0, nullptr);
                else
                    worksheet_write_number(ws, xr, xc, double(ds->asInt(srow, f)),
                                           c.kind == CellKind::Money ? money : nullptr);
                break;
            case DataSet::Storage::Real: {
                // A Real field gets the money format in a Money column. It also gets it when the
                // dataset has a display format for the field and the column is not a Quantity. For
                // example, a float shown in a Number column with a display format is written as
                // "#,##0.00".
                const bool isMoney = c.kind == CellKind::Money
                                     || (c.kind != CellKind::Quantity && !ds->displayFormat(f).isEmpty());
                worksheet_write_number(ws, xr, xc, ds->asDouble(srow, f), isMoney ? money : nullptr);
                break;
            }
            case DataSet::Storage::Text: {
                // Dates are stored as text here. They are parsed back through value() so Excel
                // receives a real date, with a Date taken at the start of its day. If the
                // conversion fails, control falls through and the stored text is written instead.
                if (t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Timestamp) {
                    const QVariant v = ds->value(srow, f);
                    lxw_datetime dt{};
                    const QDateTime when = t == FieldType::Date ? v.toDate().startOfDay() : v.toDateTime();
                    if (toLxw(when, dt)) {
                        worksheet_write_datetime(ws, xr, xc, &dt, t == FieldType::Date ? date : dateTime);
                        break;
                    }
                }
                const QByteArray s = ds->column(f).texts[size_t(srow)].toUtf8();
                worksheet_write_string(ws, xr, xc, s.constData(), nullptr);
                break;
            }
            case DataSet::Storage::Bytes: break; // pictures and blobs stay out of the sheet
            }
        }
    };
    lxw_row_t xr = 1;
    if (ds && m->groupColumn() >= 0) {
        // Grouped: every group expanded, a header line before its rows and the
        // group summaries after them, under their columns.
        lxw_format *groupHead = workbook_add_format(wb);
        format_set_bold(groupHead);
        for (int g = 0; g < m->groupCount(); ++g) {
            // Group rows are written with every group expanded, whatever the grid's collapse
            // state, and the header text goes in the first sheet column.
            worksheet_write_string(ws, xr++, 0, m->groupHeaderText(g).toUtf8().constData(), groupHead);
            const auto [first, last] = m->groupRange(g);
            for (int i = first; i < last; ++i)
                writeRow(m->dataRow(i), xr++);
            bool any = false;
            for (size_t s = 0; s < m->groupSummaries().size(); ++s) {
                const GridSummary &sum = m->groupSummaries()[s];
                // A summary appears only when its column is among the visible ones. Its sheet
                // column is that column's position in cols.
                const auto at = std::find(cols.begin(), cols.end(), m->columnOf(sum.under));
                if (at == cols.end())
                    continue;
                const lxw_col_t xc = lxw_col_t(at - cols.begin());
                // Only Sum, Average, Min or Max over the column's own field in a Money column gets
                // the money format. Every other summary is written in the bold group format.
                const bool isMoney = sum.kind != SummaryKind::Count && sum.of.isEmpty()
                                     && m->column(*at).kind == CellKind::Money;
                worksheet_write_number(ws, xr, xc, m->groupSummaryValue(g, int(s)), isMoney ? money : groupHead);
                any = true;
            }
            // The row advances only if a summary was written, so a group without visible summaries
            // is followed directly by the next header.
            if (any)
                ++xr;
        }
    } else {
        // Without groups the model's view rows are used, so the header filters, find text and sort
        // all apply.
        const int rows = ds ? m->rowCount() : 0;
        for (int r = 0; r < rows; ++r)
            writeRow(m->sourceRow(r), xr++);
    }
    // The workbook is only assembled on close. Its error code is turned into the reason text with
    // lxw_strerror.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

QString ExcelKaydet(DataGrid &grid, QWidget *parent)
{
    // When no parent is given, the grid itself parents the dialog.
    const QString chosen = fileDialogSeam().saveFileName(parent ? parent : &grid, QStringLiteral("Excel Kaydet"),
                                                         QString::fromLatin1(ExcelFiltresi));
    if (chosen.isEmpty())
        return {};
    const QString path = ExcelDosyaAdi(chosen);
    QString error;
    if (!ExcelYaz(grid, path, &error)) {
        // A failed write is reported here with the native path, and the empty return tells the
        // caller nothing was saved.
        HataVer(QStringLiteral("Dosya kaydedilemedi: %1\n%2").arg(QDir::toNativeSeparators(path), error));
        return {};
    }
    return path;
}

} // namespace kestro
