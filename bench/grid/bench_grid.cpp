// Grid speed with 50,000 rows x 20 columns: attach, scroll through every page
// (the viewport rendered offscreen per page), sort, filter, best fit, export.
// Then grouping the 50,000 rows, and a list of large pictures scrolled by pixels (frame times while the
// pictures decode and afterwards). Prints the times; run with
// QT_QPA_PLATFORM=offscreen.
#include "datagrid.h"
#include "excelexport.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace kestro;

namespace {

// Announcement-like list: `count` large JPEGs in 405 px rows, scrolled by 30
// pixels a step as a wheel does. Frames never wait for a decoder: they draw
// what is ready, so the frame time stays flat while the pool decodes.
void benchPictures(int count)
{
    // The JPEGs are encoded up front and timed separately as makeMs, so encoding cost stays out of
    // the scroll times.
    std::vector<QByteArray> jpegs;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i) {
        // Each image is much larger than its 605x405 cell, so every decode costs far more than
        // drawing a cell.
        QImage img(2400, 1600, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 2400, 1600);
        // The hue moves 37 degrees per picture. For example, picture 10 starts at 370 mod 360 =
        // 10, so neighbouring rows look different.
        g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 200, 220));
        g.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(200);
        p.setFont(f);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Duyuru %1").arg(i));
        p.end();
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        // JPEG at quality 85. The size of the first image is printed as the per-picture size.
        img.save(&b, "JPEG", 85);
        jpegs.push_back(bytes);
    }
    const double makeMs = t.nsecsElapsed() / 1e6;
    DataSet d;
    d.addField(QStringLiteral("duyuru"), FieldType::Blob);
    // One blob row per JPEG, in field 0, the only field.
    for (const QByteArray &j : jpegs)
        d.setValue(d.appendRow(), 0, j);
    DataGrid grid;
    // A single picture column, 605 px wide inside the 625 px window.
    grid.setColumns({GridColumn::make(QStringLiteral("duyuru"), QString(), 0, true, CellKind::Picture).withWidth(605)});
    grid.setRowHeight(405);
    grid.setHeaderVisible(false);
    grid.setDataSet(&d);
    grid.resize(625, 900);
    grid.show();
    // Lets the shown grid lay itself out before the viewport size is read for the canvas.
    QCoreApplication::processEvents();
    PictureCache *cache = grid.model()->pictureCache(0);
    QWidget *vp = grid.view()->viewport();
    // Offscreen target the size of the viewport. Each frame renders the viewport into it.
    QImage canvas(vp->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *sb = grid.view()->verticalScrollBar();
    auto scroll = [&] {
        double worst = 0, total = 0;
        int frames = 0;
        // Steps of 30 px up to the scrollbar maximum. With 48 rows of 405 px, about 19,440 px of
        // content minus the viewport height, that is roughly 600 frames.
        for (int v = 0; v <= sb->maximum(); v += 30) {
            QElapsedTimer f;
            f.start();
            sb->setValue(v);
            QPainter p(&canvas);
            vp->render(&p);
            p.end();
            QCoreApplication::processEvents(); // decoded pictures arrive between frames
            const double ms = f.nsecsElapsed() / 1e6;
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
        }
        // Returns the mean and worst frame time in ms and the frame count. There is always at
        // least one frame, because v starts at 0 and 0 <= maximum.
        return std::tuple<double, double, int>(total / frames, worst, frames);
    };
    t.restart();
    // The cold pass runs while decodes are still pending, so frames draw whatever is ready.
    const auto [coldMean, coldWorst, frames] = scroll();
    // Waits up to 50 ms at a time until the cache reports no pending work. decodedMs then covers
    // the cold pass plus this wait.
    while (cache->busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double decodedMs = t.nsecsElapsed() / 1e6;
    // Back to the top. The warm pass draws only pictures that are already decoded.
    sb->setValue(0);
    const auto [warmMean, warmWorst, frames2] = scroll();
    std::printf("\npictures: %d JPEGs 2400x1600 (%.0f KB each), rows 405 px, made in %.0f ms\n", count,
                jpegs.front().size() / 1024.0, makeMs);
    std::printf("scroll cold (%4d frames)  mean %6.2f ms  worst %6.2f ms  (all decoded after %.0f ms, %d decodes)\n",
                frames, coldMean, coldWorst, decodedMs, cache->decodeCount());
    std::printf("scroll warm (%4d frames)  mean %6.2f ms  worst %6.2f ms\n", frames2, warmMean, warmWorst);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An optional first argument sets the row count. atoi returns 0 for text that is not a number.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;

    QElapsedTimer t;
    t.start();
    DataSet d;
    // Nine text fields and six money fields. Together with the five fixed fields, the dataset has
    // 20 columns.
    const char *texts[] = {"BARKOD", "ADI", "MARKA", "MODEL", "OEM1", "OEM2", "OZELKOD", "INDIRIMYAZI", "ANAGRUP"};
    const char *money[] = {"FIYAT", "NETFIYAT", "KDVDAHIL", "LISTEFIYAT1", "KAMPFIYAT", "IND1"};
    d.addField(QStringLiteral("STOK_STOKNO"), FieldType::Int32);
    d.addField(QStringLiteral("DURUM"), FieldType::Int32);
    d.addField(QStringLiteral("Y"), FieldType::Int32);
    d.addField(QStringLiteral("SEC"), FieldType::Int32);
    d.addField(QStringLiteral("TARIH"), FieldType::Date);
    for (const char *n : texts)
        d.addField(QString::fromLatin1(n), FieldType::WideString);
    for (const char *n : money)
        d.addField(QString::fromLatin1(n), FieldType::Float);
    // Fill column-wise as the table codec does.
    for (int c = 0; c < d.fieldCount(); ++c) {
        DataSet::Column &col = d.column(c);
        // One zero per row marks every cell as non-null.
        col.nulls.assign(size_t(rows), 0);
        for (int r = 0; r < rows; ++r) {
            switch (col.storage()) {
            // Column 0 gets the row number, column 1 gets 0..5 (six status values), and the other
            // int columns alternate 0 and 1. For example, row 13 gives 13, 1, 1, 1.
            case DataSet::Storage::Int: col.ints.push_back(c == 0 ? r : (c == 1 ? r % 6 : r % 2)); break;
            // Spreads values over a range. For example, row 3 gives 111 / 7 ≈ 15.86.
            case DataSet::Storage::Real: col.reals.push_back((r * 37 % 100000) / 7.0); break;
            case DataSet::Storage::Text:
                // Column 4 (TARIH) gets a text with month 1 + r % 12 and day 1 + r % 28,
                // zero-padded to two digits. Every other text column gets the field name and (r *
                // 7919) % rows. For example, row 2 of 50,000 gives 15838.
                col.texts.push_back(c == 4 ? QStringLiteral("2026-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0'))
                                           : QStringLiteral("%1 %2 parça").arg(col.name).arg((r * 7919) % rows));
                break;
            // Byte storage gets one empty value per row, so the column length still matches the
            // row count.
            case DataSet::Storage::Bytes: col.bytes.emplace_back(); break;
            }
        }
        if (col.storage() == DataSet::Storage::Real)
            col.displayFormat = QStringLiteral("#,###,##0.00");
    }
    // Finishes the direct column fill with the same row count that every column was given.
    d.finishBulkLoad(rows);
    const double fillMs = t.nsecsElapsed() / 1e6;

    std::vector<GridColumn> cols = {
        GridColumn::make(QStringLiteral("DURUM"), QStringLiteral("Durum"), 1, true).withIcons(StokDurumIkonlari()),
        GridColumn::make(QStringLiteral("Y"), QStringLiteral("Yeni"), 1, true).withIcons(EvetHayirIkonlari(true)),
        GridColumn::make(QStringLiteral("SEC"), QStringLiteral("Seç"), 1, true, CellKind::Check),
        GridColumn::make(QStringLiteral("STOK_STOKNO"), QStringLiteral("No"), 1, true, CellKind::Number),
        GridColumn::make(QStringLiteral("TARIH"), QStringLiteral("Tarih"), 2, true),
    };
    for (const char *n : texts)
        cols.push_back(GridColumn::make(QString::fromLatin1(n), QString::fromLatin1(n), 2, true));
    for (const char *n : money)
        cols.push_back(GridColumn::make(QString::fromLatin1(n), QString::fromLatin1(n), 2, true, CellKind::Money));

    DataGrid grid;
    grid.setColumns(cols);
    grid.addSummary(QStringLiteral("BARKOD"), SummaryKind::Count);
    grid.addSummary(QStringLiteral("NETFIYAT"), SummaryKind::Sum);
    grid.resize(1600, 900);
    grid.show();
    QCoreApplication::processEvents();

    t.restart();
    grid.setDataSet(&d);
    // summaryText(1) is read inside the timed section, so the summary computation is counted in
    // attachMs. The same happens after filtering.
    grid.summaryText(1);
    QCoreApplication::processEvents();
    const double attachMs = t.nsecsElapsed() / 1e6;

    QWidget *vp = grid.view()->viewport();
    QImage canvas(vp->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar *sb = grid.view()->verticalScrollBar();
    auto scrollAll = [&] {
        int pages = 0;
        QElapsedTimer s;
        s.start();
        // Steps one viewport height at a time, so each page is rendered exactly once.
        for (int v = 0; v <= sb->maximum(); v += vp->height()) {
            sb->setValue(v);
            QPainter p(&canvas);
            vp->render(&p);
            ++pages;
        }
        return std::pair<double, int>(s.nsecsElapsed() / 1e6, pages);
    };
    const auto [scrollMs, pages] = scrollAll();

    t.restart();
    grid.view()->sortByColumn(grid.model()->columnOf(QStringLiteral("ADI")), Qt::AscendingOrder);
    const double sortTextMs = t.nsecsElapsed() / 1e6;
    t.restart();
    grid.view()->sortByColumn(grid.model()->columnOf(QStringLiteral("NETFIYAT")), Qt::DescendingOrder);
    const double sortMoneyMs = t.nsecsElapsed() / 1e6;
    // Repeats the page-by-page scroll over the sorted order.
    const auto [scrollSortedMs, pages2] = scrollAll();
    t.restart();
    // Keeps only the DURUM rows whose icon value shows as Var, filtering by the displayed value
    // rather than the stored number.
    grid.setFilter(QStringLiteral("DURUM"), {QStringLiteral("Var")});
    grid.summaryText(1);
    const double filterMs = t.nsecsElapsed() / 1e6;
    t.restart();
    // The distinct-value list for ADI is timed while the DURUM filter is still active. Filters are
    // cleared right after.
    const QStringList values = grid.filterValues(QStringLiteral("ADI"));
    const double valuesMs = t.nsecsElapsed() / 1e6;
    grid.clearFilters();
    t.restart();
    grid.bestFit();
    const double bestFitMs = t.nsecsElapsed() / 1e6;
    t.restart();
    grid.SutunGenislikAyarla();
    const double widthsMs = t.nsecsElapsed() / 1e6;

    // The temporary directory deletes both workbooks when it goes out of scope at the end of main.
    QTemporaryDir dir;
    t.restart();
    // ok records success. A failed write is printed as failed and does not stop the run.
    const bool ok = ExcelYaz(grid, dir.filePath(QStringLiteral("bench.xlsx")));
    const double excelMs = t.nsecsElapsed() / 1e6;

    std::printf("rows %d, columns %d\n", rows, int(cols.size()));
    std::printf("fill dataset          %8.1f ms\n", fillMs);
    std::printf("attach + summaries    %8.1f ms\n", attachMs);
    std::printf("scroll all (%5d pages) %7.1f ms  (%.2f ms/page)\n", pages, scrollMs, scrollMs / pages);
    std::printf("sort text (collated)  %8.1f ms\n", sortTextMs);
    std::printf("sort money            %8.1f ms\n", sortMoneyMs);
    std::printf("scroll sorted (%5d)  %8.1f ms  (%.2f ms/page)\n", pages2, scrollSortedMs, scrollSortedMs / pages2);
    std::printf("filter by icon value  %8.1f ms\n", filterMs);
    std::printf("filter value list     %8.1f ms  (%lld values)\n", valuesMs, qlonglong(values.size()));
    std::printf("best fit (sampled)    %8.1f ms\n", bestFitMs);
    std::printf("SutunGenislikAyarla   %8.1f ms\n", widthsMs);
    std::printf("Excel export          %8.1f ms  (%s)\n", excelMs, ok ? "ok" : "failed");

    // Grouping: six groups (status), then one group per row (the worst case).
    grid.addGroupSummary(QStringLiteral("NETFIYAT"), SummaryKind::Sum);
    grid.addGroupSummary(QStringLiteral("BARKOD"), SummaryKind::Count);
    // DURUM gives six groups (values 0..5). 7919 shares no factor with 50,000, so with the default
    // rows every MARKA text differs and each row becomes its own group.
    for (const char *key : {"DURUM", "MARKA"}) {
        t.restart();
        grid.setGroupBy(QString::fromLatin1(key));
        // Collapsed right after grouping, so the first timing covers grouping plus collapsing.
        grid.collapseAll();
        QCoreApplication::processEvents();
        const double groupMs = t.nsecsElapsed() / 1e6;
        t.restart();
        grid.expandAll();
        QCoreApplication::processEvents();
        const double expandMs = t.nsecsElapsed() / 1e6;
        const auto [groupedScrollMs, groupedPages] = scrollAll();
        t.restart();
        grid.collapseAll();
        // Opens only the middle group, for example group 3 of six.
        grid.setGroupExpanded(grid.groupCount() / 2, true);
        QCoreApplication::processEvents();
        const double oneMs = t.nsecsElapsed() / 1e6;
        t.restart();
        const bool groupedOk = ExcelYaz(grid, dir.filePath(QStringLiteral("grouped.xlsx")));
        const double groupedExcelMs = t.nsecsElapsed() / 1e6;
        std::printf("group by %-6s (%5d groups): group + collapse all %7.1f ms, expand all %7.1f ms, "
                    "scroll %.2f ms/page, collapse all + open one %6.1f ms, Excel %7.1f ms (%s)\n",
                    key, grid.groupCount(), groupMs, expandMs, groupedScrollMs / groupedPages, oneMs, groupedExcelMs,
                    groupedOk ? "ok" : "failed");
    }
    // Removes grouping before the picture bench, which builds its own grid.
    grid.setGroupBy(QString());
    // 48 pictures of 405 px rows give several hundred 30 px frames.
    benchPictures(48);
    return 0;
}
