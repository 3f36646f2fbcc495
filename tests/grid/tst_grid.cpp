/*
 * Qt Test cases for the data grid. DataSetModel shows a DataSet's rows as item-model cells
 * formatted by column kind, with filters, sorting, grouping and summaries. DataGrid puts that
 * model in a view with header, footer, incremental search, a find panel and Excel export. Each
 * test builds a fresh dataset with makeStock or makeLines, sets the columns, attaches the dataset,
 * then drives the grid by calls, synthetic key and mouse events and pixel grabs; because the
 * dataset cursor and the grid's focused row follow each other, many checks read both. Save dialogs
 * and message boxes go through global seams, which tests fill with scripted doubles and set back
 * to null right after the call under test.
 */
#include "cellformat.h"
#include "datagrid.h"
#include "datagrid_p.h"
#include "excelexport.h"
#include "filedialogseam.h"
#include "messages.h"
#include "numberformat.h"
#include "xlsxreader.h"

#include <zlib.h>

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QBuffer>
#include <QTimer>
#include <QToolTip>

using namespace kestro;

namespace {

// Stock-like rows: number, code, name, status, money, selection flag, date, note.
DataSet makeStock()
{
    // Field order matters: tests address fields by index (0 is STOK_STOKNO, 2 is ADI, 4 is
    // NETFIYAT).
    DataSet d;
    d.addField(QStringLiteral("STOK_STOKNO"), FieldType::Int32);
    d.addField(QStringLiteral("BARKOD"), FieldType::WideString);
    d.addField(QStringLiteral("ADI"), FieldType::WideString);
    d.addField(QStringLiteral("DURUM"), FieldType::Int32);
    d.addField(QStringLiteral("NETFIYAT"), FieldType::Float);
    d.addField(QStringLiteral("SEC"), FieldType::Int32);
    d.addField(QStringLiteral("TARIH"), FieldType::Date);
    d.addField(QStringLiteral("NOTU"), FieldType::WideString);
    // Stock 13 is the row with nulls: no barcode, no price and no date, with status 3.
    struct Row { int no; const char *barkod; const char *adi; int durum; double fiyat; int sec; const char *tarih; const char *notu; };
    const Row rows[] = {
        {10, "BA-100", "Çay bardağı", 1, 1234.5, 1, "2026-12-11", "ilk satır\nikinci satır"},
        {11, "CA-200", "Cam silecek", 0, 10.0, 0, "2026-01-02", ""},
        {12, "BB-300", "Dal makas", 1, 0.125, 1, "2025-06-30", ""},
        {13, nullptr, "Ayna", 3, -1, 0, nullptr, ""},
    };
    // A field that is never set stays null, which is how the missing values are made.
    for (const Row &r : rows) {
        const int row = d.appendRow();
        d.setValue(row, 0, r.no);
        if (r.barkod)
            d.setValue(row, 1, QString::fromUtf8(r.barkod));
        d.setValue(row, 2, QString::fromUtf8(r.adi));
        d.setValue(row, 3, r.durum);
        // A negative price marks a null, so stock 13's -1 leaves NETFIYAT unset.
        if (r.fiyat >= 0)
            d.setValue(row, 4, r.fiyat);
        d.setValue(row, 5, r.sec);
        // Dates are given as ISO text; the grid shows them as 11.12.2026.
        if (r.tarih)
            d.setValue(row, 6, QString::fromLatin1(r.tarih));
        d.setValue(row, 7, QString::fromUtf8(r.notu));
    }
    // Puts the cursor on row 0, which tests expect as the focused row right after attaching.
    d.first();
    return d;
}

// Arguments are key, caption, width weight, visibility and kind. DURUM, BARKOD, ADI, NETFIYAT and
// SEC start shown, with weights summing to 9; STOK_STOKNO and SEC stay out of the column chooser.
std::vector<GridColumn> stockColumns()
{
    // The custom column has no field key, so name gives it one for columnOf.
    GridColumn fiyatBilgisi = GridColumn::make({}, QStringLiteral("Fiyat Bilgisi"), 2, false, CellKind::Custom);
    fiyatBilgisi.name = QStringLiteral("FiyatBilgisi");
    // Uses the dataset's own display text rather than the Money kind, so stock 10 reads Net:
    // 1.234,5 with one decimal.
    fiyatBilgisi.text = [](const DataSet &d, int row) {
        return QStringLiteral("Net: ") + d.displayText(row, d.fieldIndex(QStringLiteral("NETFIYAT")));
    };
    return {
        GridColumn::make(QStringLiteral("DURUM"), QStringLiteral("Durum"), 1, true).withIcons(StokDurumIkonlari()),
        GridColumn::make(QStringLiteral("BARKOD"), QStringLiteral("Barkod"), 2, true),
        GridColumn::make(QStringLiteral("ADI"), QStringLiteral("Açıklama"), 3, true),
        GridColumn::make(QStringLiteral("STOK_STOKNO"), {}, 1, false).hiddenFromChooser(),
        GridColumn::make(QStringLiteral("NETFIYAT"), QStringLiteral("Net Fiyatı"), 2, true, CellKind::Money),
        GridColumn::make(QStringLiteral("SEC"), QStringLiteral("Seç"), 1, true, CellKind::Check).hiddenFromChooser(),
        GridColumn::make(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 2, false),
        GridColumn::make(QStringLiteral("NOTU"), QStringLiteral("Not"), 2, false, CellKind::Memo),
        fiyatBilgisi,
    };
}

// Stands in for the save dialog: records caption, filter and number of calls, and returns answer,
// whose empty default means cancel.
class ScriptedSaveDialog : public FileDialogSeam
{
public:
    QString answer;
    QString caption, filter;
    int calls = 0;
    QString saveFileName(QWidget *, const QString &c, const QString &f) override
    {
        ++calls;
        caption = c;
        filter = f;
        return answer;
    }
};

// Records each message request instead of showing it, and answers mrOk so the code under test
// continues.
class RecordingMessages : public DialogSeam
{
public:
    QList<MessageRequest> shown;
    int showMessage(const MessageRequest &r) override
    {
        shown << r;
        return mrOk;
    }
};

// Looks up a cell by view row and column key, and returns its display text.
QString cell(const DataSetModel *m, int viewRow, const QString &key)
{
    return m->index(viewRow, m->columnOf(key)).data().toString();
}

} // namespace

// Each private slot is a test case that QtTest runs in declaration order. A slot ending in _data
// fills the rows that its namesake reads with QFETCH.
class TstGrid : public QObject
{
    Q_OBJECT
private slots:
    void numberPatternMatchesFormatFloat_data();
    void numberPatternMatchesFormatFloat();
    void modelShowsCellsByKind();
    void modelPassesItemModelChecks();
    void modelFollowsDataSetAndUpdates();
    void detachedModelLeavesDataSetAlone();
    void headerFilterByValueName();
    void sortKeepsDataSetCursor_data();
    void sortKeepsDataSetCursor();
    void sutunGenislikAyarla_data();
    void sutunGenislikAyarla();
    void footerSummaries();
    void focusFollowsCursorBothWays();
    void activationByEnterAndDoubleClick();
    void incrementalSearch();
    void columnChooserOffersOnlyOfferedColumns();
    void layoutOptions();
    void paintsEveryKindAndCustomCallbackGetsRowColours();
    void excelFileName_data();
    void excelFileName();
    void excelExportWritesTypedCells();
    void excelCancelWritesNothing();
    void excelWriteFailureIsReported();
    void statusIconsAreTheLegendPictures_data();
    void statusIconsAreTheLegendPictures();
    void flagIconsAreNotStatusPictures();
    void numbersShowWholeOrAsHashes_data();
    void numbersShowWholeOrAsHashes();
    void narrowNumberCellGivesFullValueAsTooltip();
    void weightedWidthsKeepNumbersWhole();
    void headerCaptionsWrapOrElideAtTheEnd_data();
    void headerCaptionsWrapOrElideAtTheEnd();
    void headerDrawsItsCaption();
    void footerSumsAreNeverElided();
    void quantityCellsShowCounts();
    void enterOpensOnAFreshPressOnly();
    void pictureCellsDecodeOnceAndFitTheCell();
    void groupsWithFootersExpandAndCollapse();
    void groupedExcelExportHasEveryGroupExpanded();
    void turkishFolding_data();
    void turkishFolding();
    void findPanelFiltersShownColumns();
};

// 6 patterns times 16 values give 96 rows. Each row is named by pattern and value at 17
// significant digits, so a failure names the exact double.
void TstGrid::numberPatternMatchesFormatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    const QStringList patterns = {QString::fromLatin1(ParaBicimi), QString::fromLatin1(GenelToplamBicimi),
                                  QStringLiteral("#,###,##0.##"), QStringLiteral("0.00"), QStringLiteral("#,###,##.00"),
                                  QStringLiteral("0")};
    // Several values sit on a rounding half (0.005, 0.125, 1.005, 2.675, 999.995), and most of
    // these are not exact in binary. Negatives, large magnitudes and 0.1 + 0.2 are included too.
    const double values[] = {0.0, 0.004, -0.004, 0.005, 0.125, 1.005, 2.675, 12.5, -1234.5, 999.995, 999999.995,
                             1234567.891, -98765432.1, 1e15, 0.1 + 0.2, 7.0};
    for (const QString &p : patterns)
        for (double v : values)
            QTest::addRow("%s %.17g", qPrintable(p), v) << p << v;
}

void TstGrid::numberPatternMatchesFormatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    // NumberPattern with the Turkish locale must give exactly what FormatFloat gives, for every
    // pattern and value.
    QCOMPARE(NumberPattern(pattern, turkishLocale()).format(value), FormatFloat(pattern, value));
}

void TstGrid::modelShowsCellsByKind()
{
    DataSet d = makeStock();
    DataSetModel m;
    m.setColumns(stockColumns());
    m.setDataSet(&d);
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(cell(&m, 0, QStringLiteral("ADI")), QStringLiteral("Çay bardağı"));
    // The Money kind uses two decimals and Turkish separators: 1234.5 becomes 1.234,50.
    QCOMPARE(cell(&m, 0, QStringLiteral("NETFIYAT")), QStringLiteral("1.234,50"));
    // 0.125 rounds up to 0,13.
    QCOMPARE(cell(&m, 2, QStringLiteral("NETFIYAT")), QStringLiteral("0,13"));
    QCOMPARE(cell(&m, 3, QStringLiteral("NETFIYAT")), QString()); // null stays empty
    QCOMPARE(cell(&m, 3, QStringLiteral("BARKOD")), QString());
    QCOMPARE(cell(&m, 0, QStringLiteral("TARIH")), QStringLiteral("11.12.2026"));
    QCOMPARE(cell(&m, 0, QStringLiteral("FiyatBilgisi")), QStringLiteral("Net: 1.234,5"));

    const int durum = m.columnOf(QStringLiteral("durum")); // keys are case-insensitive
    QVERIFY(durum >= 0);
    // An icon column answers the tooltip with the status name for its code: 1 gives Var, 3 gives
    // Yolda.
    QCOMPARE(m.index(0, durum).data(Qt::ToolTipRole).toString(), QStringLiteral("Var"));
    QCOMPARE(m.index(3, durum).data(Qt::ToolTipRole).toString(), QStringLiteral("Yolda"));
    QVERIFY(!m.index(0, durum).data(Qt::DecorationRole).value<QPixmap>().isNull());
    QVERIFY(m.index(0, durum).data().isNull()); // icons only, no text

    const int sec = m.columnOf(QStringLiteral("SEC"));
    // The check column exposes its 0/1 values as check states.
    QCOMPARE(m.index(0, sec).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.index(1, sec).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    const int fiyat = m.columnOf(QStringLiteral("NETFIYAT"));
    QCOMPARE(Qt::Alignment(m.index(0, fiyat).data(Qt::TextAlignmentRole).toInt()), Qt::AlignRight | Qt::AlignVCenter);
    // No cell is ever editable.
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(m.headerData(fiyat, Qt::Horizontal).toString(), QStringLiteral("Net Fiyatı"));

    // A float field with the dataset's own display format uses that format.
    d.setDisplayFormat(d.fieldIndex(QStringLiteral("NETFIYAT")), QString::fromLatin1(GenelToplamBicimi));
    // The field's own display format replaces the Money kind's default.
    QCOMPARE(cell(&m, 2, QStringLiteral("NETFIYAT")), QStringLiteral("00,13"));
}

void TstGrid::modelPassesItemModelChecks()
{
    DataSet d = makeStock();
    DataSetModel m;
    // The tester is attached before columns and data are set, so it checks every reset, change and
    // row signal of the steps below and reports problems as test failures.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setColumns(stockColumns());
    m.setDataSet(&d);
    // Filters and sorting, a data change under a sort, clearing and detaching each have to keep
    // the model consistent.
    m.setFilter(m.columnOf(QStringLiteral("DURUM")), {QStringLiteral("Var")});
    m.sort(m.columnOf(QStringLiteral("ADI")), Qt::DescendingOrder);
    d.setValue(1, 2, QStringLiteral("Değişti"));
    m.clearFilters();
    m.setDataSet(nullptr);
}

void TstGrid::modelFollowsDataSetAndUpdates()
{
    DataSet d = makeStock();
    DataSetModel m;
    m.setColumns(stockColumns());
    m.setDataSet(&d);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // One changed field gives exactly one dataChanged, for that row only.
    d.setValue(1, d.fieldIndex(QStringLiteral("ADI")), QStringLiteral("Yeni ad"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(cell(&m, 1, QStringLiteral("ADI")), QStringLiteral("Yeni ad"));

    // Inside an update nothing reaches the view; one reset at the end.
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    m.beginUpdate();
    // While an update is open, the 50 appended rows stay unseen, and the row count holds at 4
    // until endUpdate sends one reset.
    for (int i = 0; i < 50; ++i)
        d.setValue(d.appendRow(), 0, 100 + i);
    QCOMPARE(m.rowCount(), 4);
    QCOMPARE(resets.count(), 0);
    m.endUpdate();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(m.rowCount(), 54);

    // Both emptyRows and clear leave no rows. Asking for a cell of an empty model gives a null
    // value.
    d.emptyRows();
    QCOMPARE(m.rowCount(), 0);
    d.clear();
    QCOMPARE(m.rowCount(), 0);
    QVERIFY(m.index(0, 0).data().isNull());
}

void TstGrid::detachedModelLeavesDataSetAlone()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    // The grid's model registers itself as the dataset's observer, and detaching removes it again.
    QCOMPARE(d.observer(), static_cast<DataSetObserver *>(g.model()));
    g.setDataSet(nullptr);
    QCOMPARE(d.observer(), nullptr);
    QCOMPARE(g.model()->rowCount(), 0);
    // A background load replaces the content while detached; re-attaching shows it.
    DataSet loaded = makeStock();
    loaded.removeRow(0);
    // Assigning new content while detached: d now holds three rows, stocks 11, 12 and 13.
    d = loaded;
    g.setDataSet(&d);
    QCOMPARE(g.model()->rowCount(), 3);
    // After re-attaching, the first remaining row (stock 11) is focused.
    QCOMPARE(g.focusedValue(QStringLiteral("STOK_STOKNO")).toInt(), 11);
    {
        DataGrid other;
        other.setColumns(stockColumns());
        // loaded has an observer only as long as this grid lives.
        other.setDataSet(&loaded);
    } // destroying a grid unregisters it
    QCOMPARE(loaded.observer(), nullptr);
}

void TstGrid::headerFilterByValueName()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    // A Count summary counts rows, null barcodes included, so it reads 4 when nothing is filtered.
    const int count = g.addSummary(QStringLiteral("BARKOD"), SummaryKind::Count);
    // Filter values are the distinct status names in sorted order. Codes 1, 0, 1, 3 give Var, Yok,
    // Yolda.
    QCOMPARE(g.filterValues(QStringLiteral("DURUM")), (QStringList{QStringLiteral("Var"), QStringLiteral("Yok"), QStringLiteral("Yolda")}));

    std::unique_ptr<QMenu> menu(g.filterMenu(QStringLiteral("DURUM")));
    // The first menu entry is the one that shows all rows.
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("(Tümü)"));
    QAction *var = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Var"))
            var = a;
    QVERIFY(var);
    var->trigger();
    // Var matches the two status-1 rows, stocks 10 and 12; stock 12's Dal makas is second.
    QCOMPARE(g.visibleRowCount(), 2);
    QCOMPARE(g.summaryText(count), QStringLiteral("2"));
    QCOMPARE(cell(g.model(), 1, QStringLiteral("ADI")), QStringLiteral("Dal makas"));
    QVERIFY(g.model()->hasFilter(g.model()->columnOf(QStringLiteral("DURUM"))));

    // Filters of two columns combine; the check box filters by Evet/Hayır.
    g.setFilter(QStringLiteral("SEC"), {QStringLiteral("Evet")});
    g.setFilter(QStringLiteral("ADI"), {QStringLiteral("Dal makas"), QStringLiteral("Ayna")});
    QCOMPARE(g.visibleRowCount(), 1);
    QCOMPARE(g.focusedValue(QStringLiteral("STOK_STOKNO")).toInt(), 12); // focus moved to a row shown
    QCOMPARE(d.fieldInt(QStringLiteral("STOK_STOKNO")), 12);

    menu.reset(g.filterMenu(QStringLiteral("DURUM")));
    // The SEC and name filters still leave only stock 12.
    menu->actions().first()->trigger(); // (Tümü) clears this column only
    QCOMPARE(g.visibleRowCount(), 1);
    g.clearFilters();
    QCOMPARE(g.visibleRowCount(), 4);
    QCOMPARE(g.summaryText(count), QStringLiteral("4"));
}

void TstGrid::sortKeepsDataSetCursor_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("stockNumbers");
    // Turkish collation: C < Ç; nulls first ascending, last descending.
    QTest::newRow("text asc") << "ADI" << int(Qt::AscendingOrder) << QList<int>{13, 11, 10, 12};
    // Names are Çay bardağı (10), Cam silecek (11), Dal makas (12) and Ayna (13).
    QTest::newRow("text desc") << "ADI" << int(Qt::DescendingOrder) << QList<int>{12, 10, 11, 13};
    QTest::newRow("money asc") << "NETFIYAT" << int(Qt::AscendingOrder) << QList<int>{13, 12, 11, 10};
    QTest::newRow("money desc") << "NETFIYAT" << int(Qt::DescendingOrder) << QList<int>{10, 11, 12, 13};
    QTest::newRow("date asc") << "TARIH" << int(Qt::AscendingOrder) << QList<int>{13, 12, 11, 10};
    QTest::newRow("icon asc, stable") << "DURUM" << int(Qt::AscendingOrder) << QList<int>{11, 10, 12, 13};
    // The custom column is compared as text: Net: then nothing for the null row, then 0,125, then
    // 1.234,5 before 10, because the dot comes before the zero.
    QTest::newRow("custom text") << "FiyatBilgisi" << int(Qt::AscendingOrder) << QList<int>{13, 12, 10, 11};
}

void TstGrid::sortKeepsDataSetCursor()
{
    QFETCH(QString, key);
    QFETCH(int, order);
    QFETCH(QList<int>, stockNumbers);
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    // Focuses dataset row 1, stock 11, before sorting.
    g.setFocusedRow(1);
    g.view()->sortByColumn(g.model()->columnOf(key), Qt::SortOrder(order));
    QList<int> got;
    for (int r = 0; r < g.visibleRowCount(); ++r)
        got << d.asInt(g.model()->sourceRow(r), 0);
    QCOMPARE(got, stockNumbers);
    // Sorting moves rows on screen only. The focused dataset row and the dataset cursor stay on
    // row 1, and the view's current index follows it to its new position.
    QCOMPARE(g.focusedRow(), 1);
    QCOMPARE(d.currentRow(), 1);
    QCOMPARE(g.view()->currentIndex().row(), g.model()->viewRow(1));
    // With sorting off, view row 0 is dataset row 0 again.
    g.setSortingEnabled(false); // back to the dataset's order
    QCOMPARE(g.model()->sourceRow(0), 0);
}

void TstGrid::sutunGenislikAyarla_data()
{
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<QList<bool>>("visible");
    QTest::addColumn<int>("gridWidth");
    // The grid keeps 30 px out of the shared width. Here 1030 - 30 = 1000, and the weights sum to
    // 20.
    QTest::addColumn<QList<int>>("widths"); // -1: unchanged
    // Weights summing to 20 in a 1030 px grid: unit 50.
    QTest::newRow("sum 20") << QList<int>{1, 2, 3, 2, 2, 3, 3, 2, 2} << QList<bool>(9, true) << 1030
                            << QList<int>{50, 100, 150, 100, 100, 150, 150, 100, 100};
    // Hidden columns count for nothing and keep their width; the unit truncates.
    QTest::newRow("hidden, truncation") << QList<int>{1, 2, 3, 2} << QList<bool>{true, false, true, true} << 200
                                        << QList<int>{28, -1, 84, 56};
    // Less than 30 px leaves nothing to share, so every weighted column gets 0.
    QTest::newRow("narrower than 30") << QList<int>{1, 2} << QList<bool>{true, true} << 20 << QList<int>{0, 0};
    // A shown weight-0 column keeps its width, which is taken off first.
    QTest::newRow("weight 0 shown") << QList<int>{1, 0, 2} << QList<bool>{true, true, true} << 330
                                    << QList<int>{80, 60, 160};
}

void TstGrid::sutunGenislikAyarla()
{
    QFETCH(QList<int>, tags);
    QFETCH(QList<bool>, visible);
    QFETCH(int, gridWidth);
    QFETCH(QList<int>, widths);
    std::vector<GridColumn> cols;
    // Every column starts 60 px wide, with key Fi and caption Ci.
    for (int i = 0; i < tags.size(); ++i)
        cols.push_back(GridColumn::make(QStringLiteral("F%1").arg(i), QStringLiteral("C%1").arg(i), tags[i], visible[i])
                           .withWidth(60));
    DataGrid g;
    g.setColumns(cols);
    g.SutunGenislikAyarla(gridWidth);
    for (int i = 0; i < tags.size(); ++i) // a hidden column shows again with its old width
        g.setColumnVisible(QStringLiteral("F%1").arg(i), true);
    for (int i = 0; i < tags.size(); ++i)
        QCOMPARE(g.columnWidth(QStringLiteral("F%1").arg(i)), widths[i] < 0 ? 60 : widths[i]);
}

void TstGrid::footerSummaries()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    // The footer appears only once a summary exists.
    QVERIFY(!g.footerVisible());
    const int count = g.addSummary(QStringLiteral("TARIH"), SummaryKind::Count); // under a hidden column
    const int sum = g.addSummary(QStringLiteral("NETFIYAT"), SummaryKind::Sum);
    const int avg = g.addSummary(QStringLiteral("NETFIYAT"), SummaryKind::Average);
    // The fourth argument sums SEC while the result shows under ADI: 1 + 0 + 1 + 0 = 2.
    const int sumOf = g.addSummary(QStringLiteral("ADI"), SummaryKind::Sum, QStringLiteral("SEC"));
    QVERIFY(g.footerVisible());
    // With no dataset, a Count reads 0 while a Sum stays empty.
    QCOMPARE(g.summaryText(count), QStringLiteral("0"));
    QCOMPARE(g.summaryText(sum), QString()); // nothing attached
    g.setDataSet(&d);
    QCOMPARE(g.summaryValue(count), 4.0);
    // 1244.625 is rounded to two places.
    QCOMPARE(g.summaryText(sum), QStringLiteral("1.244,63")); // 1234.5 + 10 + 0.125, null skipped
    // 1244.625 / 3 = 414.875, which rounds to 414,88.
    QCOMPARE(g.summaryText(avg), QStringLiteral("414,88"));   // over the three non-null values
    QCOMPARE(g.summaryText(sumOf), QStringLiteral("2"));
    d.setValue(1, d.fieldIndex(QStringLiteral("NETFIYAT")), 20.0);
    // Changing stock 11 from 10 to 20 adds 10, and the footer updates without any call.
    QCOMPARE(g.summaryText(sum), QStringLiteral("1.254,63"));
    // Yok is status 0, which only stock 11 has, so the count is 1 and the sum is its 20.
    g.setFilter(QStringLiteral("DURUM"), {QStringLiteral("Yok")});
    QCOMPARE(g.summaryText(count), QStringLiteral("1"));
    QCOMPARE(g.summaryText(sum), QStringLiteral("20,00"));
    g.setFilter(QStringLiteral("DURUM"), {QStringLiteral("Yolda")});
    QCOMPARE(g.summaryText(avg), QString()); // only a null left: no average
    g.clearSummaries();
    QVERIFY(!g.footerVisible());
}

void TstGrid::focusFollowsCursorBothWays()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    QSignalSpy focus(&g, &DataGrid::focusedRowChanged);
    // Attaching takes over the dataset cursor, which makeStock left on row 0.
    g.setDataSet(&d);
    QCOMPARE(g.focusedRow(), 0); // the dataset's cursor after a load
    // Moving the dataset cursor moves the grid's focus: stock 12 is dataset row 2, and with no
    // sort also view row 2.
    d.locate(QStringLiteral("STOK_STOKNO"), 12);
    QCOMPARE(g.focusedRow(), 2);
    QCOMPARE(g.focusedValue(QStringLiteral("BARKOD")).toString(), QStringLiteral("BB-300"));
    // The other way round: setting the view's current cell moves the dataset cursor to row 3 and
    // emits focusedRowChanged(3). Column 2 is ADI, which focusedColumn reports by key.
    g.view()->setCurrentIndex(g.model()->index(3, 2));
    QCOMPARE(d.currentRow(), 3);
    QCOMPARE(d.fieldString(QStringLiteral("ADI")), QStringLiteral("Ayna"));
    QCOMPARE(focus.last().at(0).toInt(), 3);
    QCOMPARE(g.focusedColumn(), QStringLiteral("ADI"));
}

void TstGrid::activationByEnterAndDoubleClick()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    g.resize(600, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy activated(&g, &DataGrid::rowActivated);
    QSignalSpy dbl(&g, &DataGrid::rowDoubleClicked);
    g.setFocusedRow(2);
    // Enter activates the focused row and is not counted as a double click.
    QTest::keyClick(g.view(), Qt::Key_Return);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.last().at(0).toInt(), 2);
    QCOMPARE(dbl.count(), 0);

    const QRect r = g.view()->visualRect(g.model()->index(1, g.model()->columnOf(QStringLiteral("ADI"))));
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
    // A double click on a row emits both rowDoubleClicked and rowActivated with that row.
    QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(dbl.count(), 1);
    QCOMPARE(dbl.last().at(0).toInt(), 1);
    QCOMPARE(activated.last().at(0).toInt(), 1);
    // A double click below the last row names no row.
    const QPoint below(r.center().x(), g.view()->viewport()->height() - 3);
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(dbl.count(), 1);
}

void TstGrid::incrementalSearch()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    g.resize(600, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.view()->setFocus();
    // The search runs over the column of the current cell, here ADI.
    g.view()->setCurrentIndex(g.model()->index(0, g.model()->columnOf(QStringLiteral("ADI"))));
    QTest::keyClicks(g.view(), QStringLiteral("d"));
    // The typed prefix jumps to the first matching row; d matches Dal makas at row 2.
    QCOMPARE(g.focusedRow(), 2); // "Dal makas"
    QCOMPARE(g.searchText(), QStringLiteral("d"));
    // A key that would leave no match is dropped, so both the search text and the focus stay.
    QTest::keyClicks(g.view(), QStringLiteral("x")); // no row starts "dx": not taken
    QCOMPARE(g.searchText(), QStringLiteral("d"));
    QCOMPARE(g.focusedRow(), 2);
    // Backspace removes the last search character.
    QTest::keyClick(g.view(), Qt::Key_Backspace);
    QCOMPARE(g.searchText(), QString());
    QTest::keyClicks(g.view(), QStringLiteral("ÇA")); // Turkish letters, any case
    QCOMPARE(g.focusedRow(), 0);
    QCOMPARE(g.searchText(), QStringLiteral("ÇA"));
    // Escape clears the search text.
    QTest::keyClick(g.view(), Qt::Key_Escape);
    QCOMPARE(g.searchText(), QString());
    // On an icon column the search falls back to the first text column.
    g.view()->setCurrentIndex(g.model()->index(0, g.model()->columnOf(QStringLiteral("DURUM"))));
    // DURUM shows only icons, so the search uses BARKOD, the first text column; CA- matches CA-200
    // in row 1.
    QTest::keyClicks(g.view(), QStringLiteral("CA-"));
    QCOMPARE(g.focusedRow(), 1);
    // Moving the focus by other means ends the search.
    QTest::keyClick(g.view(), Qt::Key_Down);
    QCOMPARE(g.searchText(), QString());
    // With incremental search off, typing neither moves the focus nor builds a search text.
    g.setIncrementalSearch(false);
    g.setFocusedRow(0);
    QTest::keyClicks(g.view(), QStringLiteral("d"));
    QCOMPARE(g.focusedRow(), 0);
}

void TstGrid::columnChooserOffersOnlyOfferedColumns()
{
    DataGrid g;
    g.setColumns(stockColumns());
    std::unique_ptr<QMenu> menu(g.columnChooserMenu());
    // The offered columns, then a separator and the reset to the default layout.
    auto offeredIn = [](QMenu &m) {
        QStringList out;
        for (QAction *a : m.actions()) {
            if (a->isSeparator())
                break;
            out << a->text();
        }
        return out;
    };
    QCOMPARE(menu->actions().constLast()->text(), QStringLiteral("Varsayılan Düzen"));
    const QStringList offered = offeredIn(*menu);
    QAction *tarih = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Tarih"))
            tarih = a;
    // Not offered: STOK_STOKNO and SEC, which are hidden from the chooser, so seven of the nine
    // columns appear. Entries are checked when their column is shown, so Tarih starts unchecked.
    QCOMPARE(offered, (QStringList{QStringLiteral("Durum"), QStringLiteral("Barkod"), QStringLiteral("Açıklama"),
                                   QStringLiteral("Net Fiyatı"), QStringLiteral("Tarih"), QStringLiteral("Not"),
                                   QStringLiteral("Fiyat Bilgisi")}));
    QVERIFY(tarih && !tarih->isChecked());
    // Toggling an entry shows or hides its column.
    tarih->toggle();
    QVERIFY(g.isColumnVisible(QStringLiteral("TARIH")));
    QVERIFY(!g.isColumnVisible(QStringLiteral("STOK_STOKNO")));
    // Offering a column adds it to the menu (now eight entries) without showing it.
    g.setColumnOffered(QStringLiteral("STOK_STOKNO"), true); // offered later, by user type
    menu.reset(g.columnChooserMenu());
    QCOMPARE(offeredIn(*menu).size(), 8);
    // visibleColumns lists shown keys in column order. SEC is shown though never offered, and
    // STOK_STOKNO is offered but hidden.
    QCOMPARE(g.visibleColumns(), (QStringList{QStringLiteral("DURUM"), QStringLiteral("BARKOD"), QStringLiteral("ADI"),
                                              QStringLiteral("NETFIYAT"), QStringLiteral("SEC"), QStringLiteral("TARIH")}));
}

void TstGrid::layoutOptions()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    g.resize(700, 400);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setHeaderHeight(40);
    g.setRowHeight(100);
    QCOMPARE(g.view()->horizontalHeader()->height(), 40);
    QCOMPARE(g.view()->rowHeight(3), 100);
    // Clicking selects whole rows unless setRowSelect(false) is called.
    QCOMPARE(g.view()->selectionBehavior(), QAbstractItemView::SelectRows);
    g.setRowSelect(false);
    QCOMPARE(g.view()->selectionBehavior(), QAbstractItemView::SelectItems);
    QCOMPARE(g.view()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Best fit sizes a column to its widest cell, not below its caption.
    g.setColumnVisible(QStringLiteral("NOTU"), true);
    // NOTU is shown first so that bestFit measures it.
    g.bestFit();
    const QFontMetrics fm = g.view()->fontMetrics();
    int widest = 0;
    for (const char *t : {"Çay bardağı", "Cam silecek", "Dal makas", "Ayna"})
        widest = qMax(widest, fm.horizontalAdvance(QString::fromUtf8(t)));
    QVERIFY(g.columnWidth(QStringLiteral("ADI")) >= widest);
    // A width at or above the widest name but within 60 px of it shows the column fits its content
    // rather than the caption or a fixed size.
    QVERIFY(g.columnWidth(QStringLiteral("ADI")) < widest + 60);
    QVERIFY(g.columnWidth(QStringLiteral("NOTU")) >= fm.horizontalAdvance(QStringLiteral("ikinci satır")));
    // A memo is measured by its widest line: wider than ikinci satır alone, narrower than both
    // lines joined.
    QVERIFY(g.columnWidth(QStringLiteral("NOTU")) < fm.horizontalAdvance(QStringLiteral("ilk satır ikinci satır")));
    QSignalSpy resized(&g, &DataGrid::resized);
    // The grid emits resized once for one resize.
    g.resize(800, 400);
    QCOMPARE(resized.count(), 1);
}

void TstGrid::paintsEveryKindAndCustomCallbackGetsRowColours()
{
    DataSet d = makeStock();
    std::vector<GridColumn> cols = stockColumns();
    struct Call { int row; int visualRow; bool selected; QColor bg; };
    QList<Call> calls;
    GridColumn custom = GridColumn::make({}, QStringLiteral("Özel"), 2, true, CellKind::Custom);
    custom.name = QStringLiteral("OZEL");
    // Records what the grid passes for each painted cell and fills the cell magenta, so the grab
    // can find it.
    custom.paint = [&calls](const GridCellPaint &c) {
        calls << Call{c.row, c.visualRow, c.selected, c.background};
        c.painter->fillRect(c.rect, Qt::magenta);
    };
    cols.push_back(custom);
    DataGrid g;
    g.setColumns(cols);
    // Also shows the hidden kinds (date, memo, custom text) so that every kind is painted.
    for (const QString &k : {QStringLiteral("TARIH"), QStringLiteral("NOTU"), QStringLiteral("FiyatBilgisi")})
        g.setColumnVisible(k, true);
    g.setDataSet(&d);
    g.setRowHeight(40);
    g.resize(1400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // Descending by stock number, so dataset row 3 is drawn at view row 0 and the visual row
    // differs from the data row.
    g.view()->sortByColumn(g.model()->columnOf(QStringLiteral("STOK_STOKNO")), Qt::DescendingOrder);
    g.setFocusedRow(3);
    // Drops calls from paints before the grab, so one callback per row is expected.
    calls.clear();
    const QImage shot = g.view()->viewport()->grab().toImage();
    QCOMPARE(calls.size(), 4);
    for (const Call &c : calls) {
        QCOMPARE(c.row, g.model()->sourceRow(c.visualRow));
        // Only the focused row, dataset row 3, is painted as selected.
        QCOMPARE(c.selected, c.row == 3);
        // Alternating colours follow the row's position on screen, not its dataset index.
        const QColor want = c.selected ? g.colors().selected : (c.visualRow % 2 ? g.colors().odd : g.colors().even);
        QCOMPARE(c.bg, want);
    }
    const QRect r = g.view()->visualRect(g.model()->index(1, g.model()->columnOf(QStringLiteral("OZEL"))));
    // Grabs are in device pixels, so logical points are scaled by the device pixel ratio.
    QCOMPARE(shot.pixelColor(r.center() * shot.devicePixelRatio()), QColor(Qt::magenta));
    // The status icon is drawn in its cell (the "Var" icon is green).
    const QRect icon = g.view()->visualRect(g.model()->index(1, g.model()->columnOf(QStringLiteral("DURUM"))));
    const QColor mid = shot.pixelColor(icon.center() * shot.devicePixelRatio());
    // Green must exceed red by more than 50 at the icon's centre.
    QVERIFY2(mid.green() > mid.red() + 50, qPrintable(mid.name()));
}

void TstGrid::excelFileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("xls") << "/tmp/a/sepet.xls" << "/tmp/a/sepet.xlsx";
    // A missing extension is added and any other extension is replaced by .xlsx.
    QTest::newRow("none") << "/tmp/a/sepet" << "/tmp/a/sepet.xlsx";
    QTest::newRow("xlsx") << "/tmp/a/sepet.xlsx" << "/tmp/a/sepet.xlsx";
    // Only the last suffix counts: sepet.2026.csv keeps its .2026.
    QTest::newRow("other") << "/tmp/a/sepet.2026.csv" << "/tmp/a/sepet.2026.xlsx";
    QTest::newRow("dotted dir") << "/tmp/v1.2/sepet" << "/tmp/v1.2/sepet.xlsx";
    // Dots in a folder name, or a name starting with a dot, are not taken as an extension.
    QTest::newRow("hidden name") << "/tmp/a/.sepet" << "/tmp/a/.sepet.xlsx";
}

void TstGrid::excelFileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(ExcelDosyaAdi(chosen), written);
}

void TstGrid::excelExportWritesTypedCells()
{
    QTemporaryDir dir;
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setColumnVisible(QStringLiteral("TARIH"), true);
    // Export follows the grid's current layout: TARIH is shown, BARKOD hidden, and rows sorted by
    // stock number, descending.
    g.setColumnVisible(QStringLiteral("BARKOD"), false);
    g.setDataSet(&d);
    g.view()->sortByColumn(g.model()->columnOf(QStringLiteral("STOK_STOKNO")), Qt::DescendingOrder);
    ScriptedSaveDialog dlg;
    dlg.answer = dir.filePath(QStringLiteral("liste.xls"));
    // The seam is global, so it is set back to null straight after the export for later tests.
    setFileDialogSeam(&dlg);
    const QString path = ExcelKaydet(g);
    setFileDialogSeam(nullptr);
    QCOMPARE(dlg.filter, QStringLiteral("Excel|*.xls*"));
    QCOMPARE(dlg.caption, QStringLiteral("Excel Kaydet"));
    // The .xls answer is written as .xlsx, and that path is returned.
    QCOMPARE(path, dir.filePath(QStringLiteral("liste.xlsx")));

    const auto cells = readXlsxSheet(path);
    // Visible columns in display order: Durum, Açıklama, Net Fiyatı, Seç, Tarih.
    QCOMPARE(cells.value("A1").value, QStringLiteral("Durum"));
    QCOMPARE(cells.value("B1").value, QStringLiteral("Açıklama"));
    QCOMPARE(cells.value("C1").value, QStringLiteral("Net Fiyatı"));
    QCOMPARE(cells.value("D1").value, QStringLiteral("Seç"));
    QCOMPARE(cells.value("E1").value, QStringLiteral("Tarih"));
    QVERIFY(!cells.contains("F1"));
    // Rows in the grid's order: 13, 12, 11, 10.
    QCOMPARE(cells.value("A2").value, QStringLiteral("Yolda"));
    QCOMPARE(cells.value("B2").value, QStringLiteral("Ayna"));
    QVERIFY(!cells.contains("C2")); // null price: empty cell
    QCOMPARE(cells.value("B5").value, QStringLiteral("Çay bardağı"));
    const XlsxCell price = cells.value("C5");
    // Money is written as a number, with no string type, under the #,##0.00 format.
    QCOMPARE(price.type, QString());
    QCOMPARE(price.value.toDouble(), 1234.5);
    QCOMPARE(price.format, QStringLiteral("#,##0.00"));
    // The check column is written as a boolean cell: 1 for stock 10, 0 for stock 11 in row 4.
    QCOMPARE(cells.value("D5").type, QStringLiteral("b"));
    QCOMPARE(cells.value("D5").value, QStringLiteral("1"));
    QCOMPARE(cells.value("D4").value, QStringLiteral("0"));
    const XlsxCell date = cells.value("E5");
    QCOMPARE(date.type, QString());
    // A date is written as a day count from 1899-12-30 with a day.month.year format, so
    // spreadsheets show it as a date.
    QCOMPARE(date.value.toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 11))));
    QCOMPARE(date.format, QStringLiteral("dd.mm.yyyy"));
    // Row 6 is absent because exactly four data rows follow the caption row.
    QVERIFY(!cells.contains("A6"));
}

void TstGrid::excelCancelWritesNothing()
{
    QTemporaryDir dir;
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    ScriptedSaveDialog dlg; // answers with an empty name: cancelled
    setFileDialogSeam(&dlg);
    QCOMPARE(ExcelKaydet(g), QString());
    setFileDialogSeam(nullptr);
    QCOMPARE(dlg.calls, 1);
    // Cancelling leaves the directory empty: no file, not even a partial one.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TstGrid::excelWriteFailureIsReported()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    ScriptedSaveDialog dlg;
    // A folder that does not exist makes the write fail.
    dlg.answer = QStringLiteral("/nonexistent-dir-kestro/liste.xls");
    RecordingMessages msgs;
    setFileDialogSeam(&dlg);
    setDialogSeam(&msgs);
    QCOMPARE(ExcelKaydet(g), QString());
    setDialogSeam(nullptr);
    setFileDialogSeam(nullptr);
    QCOMPARE(msgs.shown.size(), 1);
    QCOMPARE(msgs.shown.first().type, MsgType::Error);
    // The failure is one error message naming the file as it would have been written, with .xlsx.
    QVERIFY(msgs.shown.first().text.contains(QStringLiteral("liste.xlsx")));
}


void TstGrid::statusIconsAreTheLegendPictures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("name");
    // Each row gives a status code, the picture file the legend uses for it and the status name.
    QTest::newRow("0") << 0 << "yok" << "Yok";
    QTest::newRow("1") << 1 << "mevcut" << "Var";
    QTest::newRow("2") << 2 << "telefon" << "Telefon Açınız";
    QTest::newRow("3") << 3 << "yolda" << "Yolda";
    QTest::newRow("4") << 4 << "ozel" << "Özel Sipariş";
    QTest::newRow("5") << 5 << "tedarik" << "Tedarik Sürecinde";
}

void TstGrid::statusIconsAreTheLegendPictures()
{
    QFETCH(int, code);
    QFETCH(QString, picture);
    QFETCH(QString, name);
    // The legend under the main window shows these files; the status column
    // must draw the very same picture for the code the legend names.
    const QImage file(QStringLiteral(KESTRO_GRID_RESOURCES "/durum_%1.png").arg(picture));
    QVERIFY(!file.isNull());
    const IconEntry &e = StokDurumIkonlari().at(code);
    QCOMPARE(e.name, name);
    // Both sides are converted to one pixel format, so only the pixels are compared.
    QCOMPARE(e.pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // Looking the picture up by name gives the same image as looking it up by code.
    QCOMPARE(StokDurumResmi(picture).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             file.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TstGrid::flagIconsAreNotStatusPictures()
{
    // "Yeni"/"Kampanyalı" flags must not read as a status: neither "Evet" nor
    // "Hayır" may look like a legend picture (the "Yok" cross, the "Stok
    // mevcut" tick), and "Hayır" is drawn at all only where asked for.
    const IconMap &both = EvetHayirIkonlari(true);
    // Without the flag, Hayır (code 0) has no picture, so only Evet rows show an icon.
    QVERIFY(EvetHayirIkonlari(false).at(0).pixmap.isNull());
    // Counts opaque pixels whose red beats both green and blue by more than 60.
    auto redDominant = [](const QImage &img) {
        int red = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() > 128 && c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                    ++red;
            }
        return red;
    };
    // Counts opaque pixels whose green beats red by more than 60 and blue by more than 20.
    auto greenDominant = [](const QImage &img) {
        int green = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() > 128 && c.green() > c.red() + 60 && c.green() > c.blue() + 20)
                    ++green;
            }
        return green;
    };
    const QImage hayir = both.at(0).pixmap.toImage();
    const QImage evet = both.at(1).pixmap.toImage();
    QVERIFY(!hayir.isNull() && !evet.isNull());
    QCOMPARE(both.at(0).name, QStringLiteral("Hayır"));
    QCOMPARE(both.at(1).name, QStringLiteral("Evet"));
    // Hayır has no red-dominant pixel and Evet no green-dominant one, so neither can be taken for
    // the red cross or the green tick.
    QCOMPARE(redDominant(hayir), 0);
    QCOMPARE(greenDominant(evet), 0);
    for (const auto &[code, entry] : StokDurumIkonlari()) {
        QVERIFY(entry.pixmap.toImage() != hayir);
        QVERIFY(entry.pixmap.toImage() != evet);
    }
}

void TstGrid::numbersShowWholeOrAsHashes_data()
{
    QTest::addColumn<QString>("text");
    // The cell width is room times the text's width at 15 px: 1.0 fits exactly, 0.9 needs a
    // smaller font, and 0.5 is too narrow even for that.
    QTest::addColumn<double>("room"); // width as a share of the text's width in the cell font
    QTest::addColumn<bool>("sameFont");
    QTest::addColumn<bool>("whole");
    QTest::newRow("fits") << "1.234.567,89" << 1.0 << true << true;
    QTest::newRow("a little short: smaller font") << "1.234.567,89" << 0.9 << false << true;
    QTest::newRow("far too narrow: hashes") << "1.234.567,89" << 0.5 << true << false;
    QTest::newRow("date") << "11.12.2026" << 0.88 << false << true;
}

void TstGrid::numbersShowWholeOrAsHashes()
{
    QFETCH(QString, text);
    QFETCH(double, room);
    QFETCH(bool, sameFont);
    QFETCH(bool, whole);
    QFont font;
    font.setPixelSize(15);
    const int width = int(QFontMetrics(font).horizontalAdvance(text) * room);
    const NumberFit fit = fitNumber(font, text, width);
    QCOMPARE(fit.whole, whole);
    // A whole number in a smaller font means the font changed; hashes keep the original font.
    QCOMPARE(fit.font == font, sameFont);
    QCOMPARE(fit.text, whole ? text : QStringLiteral("###")); // never "1.234…"
    if (whole) {
        QVERIFY(QFontMetrics(fit.font).horizontalAdvance(fit.text) <= width);
        // The font may shrink to no less than three quarters of its size and never below 8 px. For
        // 15 px that is qMax(8, 11) = 11 px, so a width near half cannot be reached and gives
        // hashes.
        QVERIFY(fit.font.pixelSize() >= qMax(8, int(font.pixelSize() * 0.75)));
    }
}

void TstGrid::narrowNumberCellGivesFullValueAsTooltip()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    g.resize(700, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // 30 px is too narrow for 1.234,50, so the cell no longer shows the whole value.
    g.setColumnWidth(QStringLiteral("NETFIYAT"), 30);
    const QModelIndex i = g.model()->index(0, g.model()->columnOf(QStringLiteral("NETFIYAT")));
    const QRect r = g.view()->visualRect(i);
    QStyleOptionViewItem opt;
    opt.initFrom(g.view()->viewport());
    opt.rect = r;
    QHelpEvent help(QEvent::ToolTip, r.center(), g.view()->viewport()->mapToGlobal(r.center()));
    // The delegate handles the tooltip event itself, and the tip carries the full formatted value.
    QVERIFY(g.delegate()->helpEvent(&help, g.view(), opt, i));
    // Polls until the tooltip text is set.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("1.234,50"));
    QToolTip::hideText();
}

void TstGrid::weightedWidthsKeepNumbersWhole()
{
    DataSet d = makeStock();
    d.setValue(2, d.fieldIndex(QStringLiteral("NETFIYAT")), 987654321.25);
    DataGrid g;
    g.setColumns(stockColumns()); // shown: DURUM 1, BARKOD 2, ADI 3, NETFIYAT 2, SEC 1
    g.setDataSet(&d);
    const QFontMetrics fm = g.view()->fontMetrics();
    const int money = fm.horizontalAdvance(QStringLiteral("987.654.321,25"));
    // Shown weights 1 + 2 + 3 + 2 + 1 = 9 share 180 px, a unit of 20, which would leave the money
    // column too narrow for its widest value.
    g.SutunGenislikAyarla(30 + 9 * 20); // unit 20 would give the money column 40 px
    // The money column is widened to its widest value at least, even when that exceeds its
    // weighted share.
    QVERIFY(g.columnWidth(QStringLiteral("NETFIYAT")) >= money);
    // The rest share what is left by weight: (180 - money column) / 7.
    const int unit = (180 - g.columnWidth(QStringLiteral("NETFIYAT"))) / 7;
    QCOMPARE(g.columnWidth(QStringLiteral("ADI")), qMax(0, 3 * unit));
    // A wide grid leaves the weights alone.
    g.SutunGenislikAyarla(30 + 9 * 100);
    QCOMPARE(g.columnWidth(QStringLiteral("NETFIYAT")), 200);
    QCOMPARE(g.columnWidth(QStringLiteral("ADI")), 300);
}

void TstGrid::headerCaptionsWrapOrElideAtTheEnd_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("room"); // the section is as wide as this text
    QTest::addColumn<int>("maxLines");
    // Each expected line is either exact or marked as elided.
    QTest::addColumn<QStringList>("lines"); // "…" marks an elided end
    QTest::newRow("fits") << "Net Fiyatı" << "Net Fiyatı" << 2 << QStringList{"Net Fiyatı"};
    QTest::newRow("wraps") << "Kampanyalı Fiyat" << "Kampanyalı" << 2 << QStringList{"Kampanyalı", "Fiyat"};
    QTest::newRow("one line: ellipsis") << "Kampanyalı Fiyat" << "Kampanyalı" << 1 << QStringList{"Kampanyalı…"};
    // A single word too long for the width is cut at its end rather than broken across lines.
    QTest::newRow("long word") << "Kampanyalı" << "Kampa" << 2 << QStringList{"Kam…"};
    QTest::newRow("three words, two lines") << "KDV Dahil Fiyat Listesi" << "KDV Dahil" << 2
                                            << QStringList{"KDV Dahil", "Fiyat…"};
}

void TstGrid::headerCaptionsWrapOrElideAtTheEnd()
{
    QFETCH(QString, caption);
    QFETCH(QString, room);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    QFont font;
    font.setPixelSize(14);
    const QFontMetrics fm(font);
    // One spare pixel makes the room text itself fit.
    const int width = fm.horizontalAdvance(room) + 1;
    const QStringList got = HeaderCaptionLines(fm, caption, width, maxLines);
    QVERIFY(got.size() <= maxLines);
    QCOMPARE(got.size(), lines.size());
    for (qsizetype k = 0; k < got.size(); ++k) {
        // Every line, elided or not, must fit the width.
        QVERIFY2(fm.horizontalAdvance(got[k]) <= width, qPrintable(got[k]));
        if (lines[k].endsWith(QChar(0x2026))) {
            // Starts as the caption does and ends with an ellipsis.
            QVERIFY2(got[k].endsWith(QChar(0x2026)), qPrintable(got[k]));
            // How many characters fit before the ellipsis depends on the font, so only the first
            // two are checked.
            QVERIFY2(got[k].size() >= 3 && lines[k].startsWith(got[k].chopped(1).left(2)), qPrintable(got[k]));
        } else {
            QCOMPARE(got[k], lines[k]);
        }
    }
    QVERIFY(!got.first().isEmpty());
    QCOMPARE(got.first().at(0), caption.at(0)); // never cut at the start
}

void TstGrid::headerDrawsItsCaption()
{
    DataGrid g;
    g.setColumns({GridColumn::make(QStringLiteral("A"), QStringLiteral("Kampanyalı Fiyat"), 1, true),
                  GridColumn::make(QStringLiteral("B"), QString(), 1, true)});
    // 40 px gives the caption room for two lines.
    g.setHeaderHeight(40);
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const QImage img = g.view()->horizontalHeader()->grab().toImage();
    // Counts dark pixels inside the rectangle the header gives a column's caption.
    auto inkIn = [&](int column) {
        const QRect caption = static_cast<GridHeader *>(g.view()->horizontalHeader())
                                  ->captionRect(QRect(g.view()->horizontalHeader()->sectionViewportPosition(column), 0,
                                                      g.view()->horizontalHeader()->sectionSize(column), 40),
                                                column);
        int dark = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x)
                if (qGray(img.pixel(QPoint(x, y) * img.devicePixelRatio())) < 100)
                    ++dark;
        return dark;
    };
    // A captioned column draws text, and a column with an empty caption draws none.
    QVERIFY(inkIn(0) > 20);
    QCOMPARE(inkIn(1), 0);
}

void TstGrid::footerSumsAreNeverElided()
{
    DataSet d = makeStock();
    d.setValue(0, d.fieldIndex(QStringLiteral("NETFIYAT")), 987654321.25);
    DataGrid g;
    g.setColumns(stockColumns());
    const int count = g.addSummary(QStringLiteral("ADI"), SummaryKind::Count);
    const int sum = g.addSummary(QStringLiteral("NETFIYAT"), SummaryKind::Sum);
    const int sumOf = g.addSummary(QStringLiteral("SEC"), SummaryKind::Sum, QStringLiteral("NETFIYAT"));
    g.setDataSet(&d);
    g.resize(900, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // Columns this narrow cannot hold the sums, and the columns beside them leave no room to
    // borrow.
    g.setColumnWidth(QStringLiteral("NETFIYAT"), 40);
    g.setColumnWidth(QStringLiteral("SEC"), 30);
    auto *footer = g.findChild<GridFooter *>();
    QVERIFY(footer);
    // Too narrow with no room beside: the column widens after a paint.
    auto fits = [footer] {
        const auto now = footer->boxes();
        return std::all_of(now.begin(), now.end(), [](const GridFooter::Box &b) { return b.widen == 0; });
    };
    // Widening happens after a paint, so this polls.
    QTRY_VERIFY(fits());
    const auto boxes = footer->boxes();
    QCOMPARE(int(boxes.size()), 3);
    for (const GridFooter::Box &b : boxes) {
        QCOMPARE(b.text, g.summaryText(b.summary)); // the whole text, no ellipsis
        // Each box holds its text with at least 9 px of its width to spare.
        QVERIFY2(QFontMetrics(b.font).horizontalAdvance(b.text) <= b.rect.width() - 9, qPrintable(b.text));
    }
    // 987654321.25 + 10 + 0.125 = 987654331.375, shown rounded to two decimals.
    QCOMPARE(g.summaryText(sum), QStringLiteral("987.654.331,38"));
    QCOMPARE(g.summaryText(sumOf), g.summaryText(sum));
    // Boxes of one footer line do not overlap.
    QVERIFY(!boxes[size_t(sum)].rect.intersects(boxes[size_t(sumOf)].rect));
    QVERIFY(!boxes[size_t(count)].rect.intersects(boxes[size_t(sum)].rect));
}

void TstGrid::quantityCellsShowCounts()
{
    // The server sends quantities as floats and the load formats every float
    // as money; a quantity column still shows counts.
    DataSet d;
    d.addField(QStringLiteral("MIKTAR"), FieldType::Float);
    for (double v : {250.0, 1250.0, 2.5, 1.0})
        d.setValue(d.appendRow(), 0, v);
    // Loading gives every float field the money format, as the quantity field gets here.
    d.setDisplayFormat(0, QString::fromLatin1(ParaBicimi));
    DataGrid g;
    g.setColumns({GridColumn::make(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 1, true, CellKind::Quantity)});
    const int sum = g.addSummary(QStringLiteral("MIKTAR"), SummaryKind::Sum);
    g.setDataSet(&d);
    // The Quantity kind ignores that format: whole numbers have no decimals, fractions keep
    // theirs, and thousands are still grouped.
    const QStringList want = {QStringLiteral("250"), QStringLiteral("1.250"), QStringLiteral("2,5"), QStringLiteral("1")};
    for (int r = 0; r < 4; ++r)
        QCOMPARE(cell(g.model(), r, QStringLiteral("MIKTAR")), want[r]);
    // 250 + 1250 + 2.5 + 1 = 1503.5, with the quantity style in the footer too.
    QCOMPARE(g.summaryText(sum), QStringLiteral("1.503,5"));
    QCOMPARE(Qt::Alignment(g.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt()), Qt::AlignRight | Qt::AlignVCenter);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("miktar.xlsx"));
    QVERIFY(ExcelYaz(g, path));
    const auto sheet = readXlsxSheet(path);
    QCOMPARE(sheet.value(QStringLiteral("A2")).value, QStringLiteral("250"));
    // The exported cell has no two-decimal money format either.
    QVERIFY(!sheet.value(QStringLiteral("A2")).format.contains(QStringLiteral("0.00")));
}

void TstGrid::enterOpensOnAFreshPressOnly()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    g.setDataSet(&d);
    g.resize(600, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setFocusedRow(1);
    QWidget *view = g.view();
    // Sends one synthetic Return key event; repeat sets the auto-repeat flag.
    auto key = [](QWidget *to, QEvent::Type type, bool repeat) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(to, &e);
    };

    // The row's dialog: closed by an Enter press, as OK buttons are.
    int opened = 0;
    // Activating the row opens a modal dialog, so the key events below reach the grid after the
    // dialog has closed, as the row dialogs in the program do.
    connect(&g, &DataGrid::rowActivated, &g, [&] {
        ++opened;
        QDialog dlg;
        dlg.show();
        // Runs once the dialog's exec loop has started.
        QTimer::singleShot(0, &dlg, [&] {
            key(&dlg, QEvent::KeyRelease, false); // the Enter that opened the dialog is let go
            key(&dlg, QEvent::KeyPress, false);   // a new press closes it...
            dlg.accept();
        });
        dlg.exec();
    });

    // The first press activates the row, whose dialog opens and closes; the press that closed it
    // is treated as still held.
    key(view, QEvent::KeyPress, false);
    QCOMPARE(opened, 1);
    // ...and is still down: its repeats, and a press the platform did not
    // mark as a repeat, reach the grid but never reopen the row.
    key(view, QEvent::KeyPress, true);
    key(view, QEvent::KeyPress, true);
    key(view, QEvent::KeyPress, false);
    QCOMPARE(opened, 1);
    // Only a release without the auto-repeat flag ends the held press.
    key(view, QEvent::KeyRelease, true); // an auto-repeat release is no release
    key(view, QEvent::KeyPress, false);
    QCOMPARE(opened, 1);
    key(view, QEvent::KeyRelease, false);
    // Only after a real release does a press count as fresh and reopen the row.
    key(view, QEvent::KeyPress, false); // a fresh press
    QCOMPARE(opened, 2);
    key(view, QEvent::KeyRelease, false);

    // Holding Enter on the grid alone opens the row once.
    disconnect(&g, &DataGrid::rowActivated, &g, nullptr);
    QSignalSpy activated(&g, &DataGrid::rowActivated);
    // One press, ten auto-repeated presses and one release on the grid give one activation.
    key(view, QEvent::KeyPress, false);
    for (int i = 0; i < 10; ++i)
        key(view, QEvent::KeyPress, true);
    key(view, QEvent::KeyRelease, false);
    QCOMPARE(activated.count(), 1);
}

namespace {

// Encodes img into memory in the named format.
QByteArray encoded(const QImage &img, const char *format)
{
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, format);
    return out;
}

// A solid image of one colour, for checking the picture drawn in a cell.
QImage filled(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A PNG whose header claims `w` x `h` pixels (the rest of the file is a small picture's).
QByteArray pngClaiming(quint32 w, quint32 h)
{
    QByteArray png = encoded(filled(4, 4, Qt::red), "PNG");
    // PNG stores integers big-endian, so the bytes are written high byte first.
    auto put = [&](int at, quint32 v) {
        for (int k = 0; k < 4; ++k)
            png[at + k] = char((v >> (24 - 8 * k)) & 0xff);
    };
    // Width and height go into the IHDR chunk at offsets 16 and 20, and the chunk's CRC at 29 is
    // recomputed, so the only odd thing about the file is its size.
    put(16, w);
    put(20, h);
    put(29, quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + 12), 17))); // IHDR type + data
    return png;
}

} // namespace

void TstGrid::pictureCellsDecodeOnceAndFitTheCell()
{
    // A 1x1 GIF whose only colour is red.
    const QByteArray gif = QByteArray::fromHex("47494638396101000100800000ff00000000002c00000000010001000002024401003b");
    struct Row { QByteArray bytes; QColor colour; };
    // Four decodable pictures, bytes that are no picture, a PNG claiming a huge size, and a null
    // field.
    const QList<Row> rows = {
        {encoded(filled(800, 200, Qt::red), "PNG"), Qt::red},    // wide: fitted, bands above and below
        {encoded(filled(300, 300, Qt::green), "JPEG"), Qt::green},
        {gif, Qt::red},
        {encoded(filled(50, 50, Qt::blue), "BMP"), Qt::blue},
        {QByteArray("no picture at all"), QColor()},
        {pngClaiming(200000, 200000), QColor()}, // refused from its header
        {QByteArray(), QColor()},                // null
    };
    DataSet d;
    d.addField(QStringLiteral("RESIM"), FieldType::Blob);
    d.addField(QStringLiteral("BASLIK"), FieldType::WideString);
    for (const Row &r : rows) {
        const int row = d.appendRow();
        if (!r.bytes.isEmpty())
            d.setValue(row, 0, r.bytes);
        d.setValue(row, 1, QStringLiteral("Duyuru %1").arg(row));
    }
    // Weight 0 keeps the fixed 300 px width. The column's text is the heading in field 1.
    GridColumn pic = GridColumn::make(QStringLiteral("RESIM"), QString(), 0, true, CellKind::Picture).withWidth(300);
    pic.text = [](const DataSet &ds, int row) { return ds.asString(row, 1); };
    DataGrid g;
    g.setColumns({pic});
    g.setRowHeight(100);
    g.setHeaderVisible(false);
    g.setDataSet(&d);
    g.resize(320, 100 * int(rows.size()) + 20);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QVERIFY(!g.headerVisible());
    QVERIFY(g.view()->horizontalHeader()->isHidden());
    PictureCache *cache = g.model()->pictureCache(0);
    QVERIFY(cache);
    // Decoding runs in the background, so the test polls until all six rows with bytes are done
    // and the cache is idle.
    QTRY_VERIFY(cache->decodeCount() >= 6 && !cache->busy());
    g.view()->viewport()->repaint();
    const int decodes = cache->decodeCount();
    // Six, not seven: the null row is never decoded, while the two failures count once each.
    QCOMPARE(decodes, 6); // one per row with bytes, the failures included

    auto shot = [&] { return g.view()->viewport()->grab().toImage(); };
    QImage img = shot();
    auto at = [&](int row, int dx, int dy) {
        const QRect r = g.view()->visualRect(g.model()->index(row, 0));
        return img.pixelColor((r.center() + QPoint(dx, dy)) * img.devicePixelRatio());
    };
    auto near = [](QColor a, QColor b) {
        // Compares channels within 40, so a JPEG's lossy pixels still match.
        return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
    };
    for (int r = 0; r < 4; ++r)
        QVERIFY2(near(at(r, 0, 0), rows[r].colour), qPrintable(QStringLiteral("row %1: %2").arg(r).arg(at(r, 0, 0).name())));
    // The 4:1 picture fills the width and leaves bands above and below.
    QVERIFY(near(at(0, -140, 0), Qt::red));
    QVERIFY(!near(at(0, 0, -45), Qt::red));
    // The garbage, oversized and null rows draw no picture.
    for (int r = 4; r < int(rows.size()); ++r) // nothing drawn
        QVERIFY(!near(at(r, 0, 0), Qt::red) && !near(at(r, 0, 0), Qt::green) && !near(at(r, 0, 0), Qt::blue));

    // Painting again decodes nothing; neither do the failed rows.
    for (int k = 0; k < 3; ++k)
        shot();
    QCOMPARE(cache->decodeCount(), decodes);
    // New bytes in a row: that row alone is decoded again.
    d.setValue(3, 0, encoded(filled(50, 50, Qt::green), "PNG"));
    QTRY_VERIFY(!cache->busy() && cache->decodeCount() == decodes + 1 && near((img = shot(), at(3, 0, 0)), Qt::green));
    // A new size: decoded for it, the old picture shown meanwhile.
    g.setRowHeight(60);
    img = shot();
    QVERIFY(near(at(1, 0, 0), Qt::green));
    QTRY_VERIFY(!cache->busy() && cache->decodeCount() > decodes + 1);
    // Texts for search and export come from the column's text.
    QCOMPARE(g.model()->filterKey(0, 2), QStringLiteral("Duyuru 2"));
}

namespace {

// Lines of two brands; the amounts make each group's sum distinct.
DataSet makeLines()
{
    // Groups by brand: BOSCH sums 300.25, VALEO 30.5 and ÇELİK 7, a total of 337.75.
    DataSet d;
    d.addField(QStringLiteral("NO"), FieldType::Int32);
    d.addField(QStringLiteral("MARKA"), FieldType::WideString);
    d.addField(QStringLiteral("TUTAR"), FieldType::Float);
    const struct { int no; const char *marka; double tutar; } rows[] = {
        {1, "VALEO", 10.5}, {2, "BOSCH", 100}, {3, "VALEO", 20}, {4, "BOSCH", 200.25}, {5, "ÇELİK", 7}};
    for (const auto &r : rows) {
        const int row = d.appendRow();
        d.setValue(row, 0, r.no);
        d.setValue(row, 1, QString::fromUtf8(r.marka));
        d.setValue(row, 2, r.tutar);
    }
    d.first();
    return d;
}

std::vector<GridColumn> lineColumns()
{
    // A number column, a text column to group by, and a money column for the sums.
    return {GridColumn::make(QStringLiteral("NO"), QStringLiteral("No"), 1, true, CellKind::Number),
            GridColumn::make(QStringLiteral("MARKA"), QStringLiteral("Marka"), 2, true),
            GridColumn::make(QStringLiteral("TUTAR"), QStringLiteral("Tutar"), 2, true, CellKind::Money)};
}

} // namespace

void TstGrid::groupsWithFootersExpandAndCollapse()
{
    DataSet d = makeLines();
    DataGrid g;
    g.setColumns(lineColumns());
    const int total = g.addSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
    // Group summaries show in each group's footer row, under their column.
    const int sum = g.addGroupSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
    const int count = g.addGroupSummary(QStringLiteral("NO"), SummaryKind::Count);
    // The average of TUTAR under the MARKA column: VALEO (10.5 + 20) / 2 = 15.25.
    const int avg = g.addGroupSummary(QStringLiteral("MARKA"), SummaryKind::Average, QStringLiteral("TUTAR"));
    g.setDataSet(&d);
    // The tester is attached before sorting and grouping, so it checks the row moves these cause.
    QAbstractItemModelTester tester(g.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    g.view()->sortByColumn(0, Qt::DescendingOrder); // within groups: by number, descending
    g.setGroupBy(QStringLiteral("MARKA"));
    QCOMPARE(g.groupBy(), QStringLiteral("MARKA"));
    QCOMPARE(g.groupCount(), 3);
    DataSetModel *m = g.model();
    // Groups in Turkish order (Ç after B), each: header, rows, footer.
    QStringList shown;
    // Reads each view row as a group header, a group footer (its sum, from column 2) or a data row
    // (its number, from column 0).
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->groupOfHeader(r) >= 0)
            shown << m->index(r, 0).data().toString();
        else if (m->groupOfFooter(r) >= 0)
            shown << QStringLiteral("= ") + m->index(r, 2).data().toString();
        else
            shown << m->index(r, 0).data().toString();
    }
    // Headers give the brand and its row count; rows inside a group keep the descending number
    // sort.
    QCOMPARE(shown, (QStringList{"Marka: BOSCH (2)", "4", "2", "= 300,25", "Marka: ÇELİK (1)", "5", "= 7,00",
                                 "Marka: VALEO (2)", "3", "1", "= 30,50"}));
    // Group index 0 is BOSCH, 2 is VALEO, in the order shown.
    QCOMPARE(g.groupSummaryText(0, count), QStringLiteral("2"));
    QCOMPARE(g.groupSummaryText(2, avg), QStringLiteral("15,25"));
    QCOMPARE(g.groupSummaryText(0, sum), QStringLiteral("300,25"));
    QCOMPARE(g.summaryText(total), QStringLiteral("337,75")); // the grid footer: every row

    // The cursor follows data rows only; group rows never activate.
    g.resize(500, 400);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QSignalSpy activated(&g, &DataGrid::rowActivated);
    g.setFocusedRow(2); // dataset row of NO 3
    // Dataset row 2 (number 3) sits at view row 8: BOSCH takes rows 0 to 3 and ÇELİK 4 to 6, so
    // VALEO's header is at 7.
    QCOMPARE(g.view()->currentIndex().row(), 8);
    QCOMPARE(d.currentRow(), 2);
    g.view()->setCurrentIndex(m->index(0, 1)); // the BOSCH header
    // A header has no dataset row: the focus reads -1 and the dataset cursor stays where it was.
    QCOMPARE(g.focusedRow(), -1);
    QCOMPARE(d.currentRow(), 2);

    // Enter on a header closes it (no activation); Right opens it again.
    QTest::keyClick(g.view(), Qt::Key_Return);
    QVERIFY(!g.isGroupExpanded(0));
    // Collapsing BOSCH hides its two rows and its footer, so 11 rows become 8 while the header
    // stays.
    QCOMPARE(m->rowCount(), 8);
    QCOMPARE(activated.count(), 0);
    QTest::keyClick(g.view(), Qt::Key_Right);
    QVERIFY(g.isGroupExpanded(0));
    QCOMPARE(m->rowCount(), 11);
    // A click on a header toggles it.
    const QRect header = g.view()->visualRect(m->index(4, 1));
    QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, header.center());
    QVERIFY(!g.isGroupExpanded(1));

    g.collapseAll();
    // Fully collapsed, only the three headers remain, and a dataset row inside a group has no view
    // row.
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(g.summaryText(total), QStringLiteral("337,75")); // collapsed rows still count
    QCOMPARE(m->viewRow(2), -1);
    g.expandAll();
    QCOMPARE(m->rowCount(), 11);

    // New content starts collapsed when asked; a filter regroups.
    g.setCollapseGroupsOnLoad(true);
    DataSet again = makeLines();
    // The same model object serves the new dataset. The groups come back collapsed because of the
    // flag.
    g.setDataSet(&again);
    QCOMPARE(m->rowCount(), 3);
    QVERIFY(!g.isGroupExpanded(0) && !g.isGroupExpanded(2));
    // Filtering rebuilds the groups from the remaining rows, and the grid footer counts only those
    // rows.
    g.setFilter(QStringLiteral("MARKA"), {QStringLiteral("VALEO")});
    QCOMPARE(g.groupCount(), 1);
    QCOMPARE(g.summaryText(total), QStringLiteral("30,50"));
    g.clearFilters();
    // An empty key removes grouping, leaving the five data rows.
    g.setGroupBy(QString());
    QCOMPARE(g.groupCount(), 0);
    QCOMPARE(m->rowCount(), 5);
}

void TstGrid::groupedExcelExportHasEveryGroupExpanded()
{
    DataSet d = makeLines();
    DataGrid g;
    g.setColumns(lineColumns());
    g.addGroupSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
    g.setDataSet(&d);
    g.setGroupBy(QStringLiteral("MARKA"));
    // The file does not depend on which groups are expanded on screen.
    g.collapseAll(); // collapsed on screen, expanded in the file
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gruplu.xlsx"));
    QVERIFY(ExcelYaz(g, path));
    const auto sheet = readXlsxSheet(path);
    QCOMPARE(sheet.value(QStringLiteral("A1")).value, QStringLiteral("No"));
    QCOMPARE(sheet.value(QStringLiteral("A2")).value, QStringLiteral("Marka: BOSCH (2)"));
    // Within a group, rows keep dataset order (no sort is set): number 2, then 4.
    QCOMPARE(sheet.value(QStringLiteral("A3")).value, QStringLiteral("2"));
    QCOMPARE(sheet.value(QStringLiteral("B3")).value, QStringLiteral("BOSCH"));
    QCOMPARE(sheet.value(QStringLiteral("A4")).value, QStringLiteral("4"));
    // The group footer is a row of its own; its sum is written as a plain number under the money
    // format.
    QCOMPARE(sheet.value(QStringLiteral("C5")).value, QStringLiteral("300.25")); // BOSCH's sum, under Tutar
    QCOMPARE(sheet.value(QStringLiteral("C5")).format, QStringLiteral("#,##0.00"));
    QCOMPARE(sheet.value(QStringLiteral("A6")).value, QStringLiteral("Marka: ÇELİK (1)"));
    QCOMPARE(sheet.value(QStringLiteral("A9")).value, QStringLiteral("Marka: VALEO (2)"));
    QCOMPARE(sheet.value(QStringLiteral("C12")).value, QStringLiteral("30.5"));
    // 1 caption row, 3 headers, 5 data rows and 3 footers end at row 12.
    QVERIFY(!sheet.contains(QStringLiteral("A13")));
}

void TstGrid::turkishFolding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("dotted and dotless") << "İIıi" << "iiii";
    // Turkish letters lose their marks: Ş, Ğ, Ü, Ö and Ç become s, g, u, o and c.
    QTest::newRow("letters") << "IŞIK ĞÜÖÇ şğüöç" << "isik guoc sguoc";
    QTest::newRow("plain") << "Fren Balatası 12" << "fren balatasi 12";
}

void TstGrid::turkishFolding()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(TurkceKatla(text), folded);
}

void TstGrid::findPanelFiltersShownColumns()
{
    DataSet d = makeStock();
    DataGrid g;
    g.setColumns(stockColumns());
    const int count = g.addSummary(QStringLiteral("ADI"), SummaryKind::Count);
    g.setDataSet(&d);
    g.resize(700, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // The find panel's edit box is found by its object name.
    auto *edit = g.findChild<QLineEdit *>(QStringLiteral("bulKutusu"));
    QVERIFY(edit);
    QVERIFY(!g.findPanelVisible());
    g.view()->setFocus();
    // Ctrl+F on the view opens the panel and moves the keyboard focus into the box.
    QTest::keyClick(g.view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(g.findPanelVisible());
    QTRY_VERIFY(edit->hasFocus());
    // Typed without Turkish letters: the search and the cell text are both folded, so it still
    // matches bardağı.
    QTest::keyClicks(edit, QStringLiteral("BARDAGI")); // "Çay bardağı", folded
    // Filtering may run after typing stops, so this polls.
    QTRY_COMPARE(g.visibleRowCount(), 1);
    QCOMPARE(g.focusedValue(QStringLiteral("STOK_STOKNO")).toInt(), 10);
    // The footer count follows the rows the find text leaves.
    QCOMPARE(g.summaryText(count), QStringLiteral("1"));
    auto rows = [&](const QString &text) {
        // Sets the text directly and returns the stock numbers of the rows left, in view order.
        g.setFindText(text);
        QList<int> out;
        for (int r = 0; r < g.visibleRowCount(); ++r)
            out << d.asInt(g.model()->sourceRow(r), 0);
        return out;
    };
    QCOMPARE(rows(QStringLiteral("çay")), QList<int>{10});
    // The folded text is matched anywhere in a cell: Çay and Cam both contain ca.
    QCOMPARE(rows(QStringLiteral("ca")), (QList<int>{10, 11})); // Çay, Cam
    QCOMPARE(rows(QStringLiteral("yolda")), QList<int>{13});     // a status by its name
    // Every word must match, but each may match in a different column.
    QCOMPARE(rows(QStringLiteral("ca-200 cam")), QList<int>{11}); // words in different columns
    QCOMPARE(rows(QStringLiteral("ca-200 ayna")), QList<int>{});
    QCOMPARE(rows(QStringLiteral("1.234,50")), QList<int>{10});  // money as shown
    // Only shown columns are searched; showing NOTU makes its text match.
    QCOMPARE(rows(QStringLiteral("ikinci")), QList<int>{});      // the note column is hidden
    g.setColumnVisible(QStringLiteral("NOTU"), true);
    QCOMPARE(rows(QStringLiteral("ikinci")), QList<int>{10});
    // An empty find text leaves all four rows.
    QCOMPARE(rows(QString()).size(), 4);
    rows(QStringLiteral("ayna"));
    // Escape closes the panel and clears both the text and its filter.
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!g.findPanelVisible());
    QCOMPARE(g.visibleRowCount(), 4);
    QCOMPARE(g.findText(), QString());
}

// Builds the application object the widget tests need and runs every slot. The moc include is
// needed because TstGrid is declared in this file.
QTEST_MAIN(TstGrid)
#include "tst_grid.moc"
