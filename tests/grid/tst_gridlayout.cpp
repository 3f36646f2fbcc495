// Saved grid layouts: the user's order, shown columns and dragged widths kept
// in a file, laid over the program's own layout and reset to it.
#include "datagrid.h"
#include "gridlayoutstore.h"

#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kestro;

namespace {

const QString kGrid = QStringLiteral("Deneme/stoklar");

DataSet makeRows()
{
    DataSet d;
    d.addField(QStringLiteral("KOD"), FieldType::WideString);
    d.addField(QStringLiteral("ADI"), FieldType::WideString);
    d.addField(QStringLiteral("MARKA"), FieldType::WideString);
    d.addField(QStringLiteral("MIKTAR"), FieldType::Float);
    d.addField(QStringLiteral("NETFIYAT"), FieldType::Float);
    d.addField(QStringLiteral("NOT"), FieldType::WideString);
    d.addField(QStringLiteral("STOKNO"), FieldType::Int32);
    for (int i = 0; i < 20; ++i) {
        const int r = d.appendRow();
        d.setValue(r, 0, QStringLiteral("K-%1").arg(i));
        d.setValue(r, 1, QStringLiteral("Fren balatası %1").arg(i));
        d.setValue(r, 2, i % 2 ? QStringLiteral("BOSCH") : QStringLiteral("VALEO"));
        d.setValue(r, 3, double(i * 10));
        d.setValue(r, 4, 1250.5 + i);
        d.setValue(r, 5, QString());
        d.setValue(r, 6, 100 + i);
    }
    d.first();
    return d;
}

// Definition order: KOD, ADI, MARKA, MIKTAR, NETFIYAT, NOT (offered, hidden), STOKNO (never offered).
std::vector<GridColumn> columns()
{
    using C = GridColumn;
    return {
        C::make(QStringLiteral("KOD"), QStringLiteral("Kod"), 1, true),
        C::make(QStringLiteral("ADI"), QStringLiteral("Açıklama"), 3, true),
        C::make(QStringLiteral("MARKA"), QStringLiteral("Marka"), 2, true),
        C::make(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), 1, true, CellKind::Quantity),
        C::make(QStringLiteral("NETFIYAT"), QStringLiteral("Net Fiyat"), 2, true, CellKind::Money),
        C::make(QStringLiteral("NOT"), QStringLiteral("Not"), 2, false),
        C::make(QStringLiteral("STOKNO"), {}, 1, false).hiddenFromChooser(),
    };
}

// A grid as a tab has it: weighted widths following its size, named, shown.
struct Grid
{
    // Declared before grid so that it is destroyed after it, because the grid is handed a pointer
    // to this member in the constructor.
    DataSet rows = makeRows();
    DataGrid grid;
    Grid(GridLayoutStore *store, int width = 900)
    {
        grid.setColumns(columns());
        grid.setDataSet(&rows);
        // Refits the columns on every resize, as a tab does. Using the grid as the context object
        // ends the connection together with the grid. draggedWidthSurvivesResizeAndFits depends on
        // this refit happening.
        QObject::connect(&grid, &DataGrid::resized, &grid, [this] { grid.SutunGenislikAyarla(); });
        // With a null store the grid gets no layout name and keeps the program's layout. The reset
        // test uses such a grid as its reference.
        if (store)
            grid.setLayoutName(kGrid, store);
        grid.resize(width, 300);
        grid.show();
    }
    QHeaderView *header() const { return grid.view()->horizontalHeader(); }
    // Returns the model's column index, which is the logical index. After a move it is no longer
    // the visual position.
    int index(const QString &key) const { return grid.model()->columnOf(key); }
    // What the user does with the mouse: drags the right edge of a column's caption.
    void dragEdge(const QString &key, int dx)
    {
        QHeaderView *h = header();
        const int c = index(key);
        // The last pixel of the section in viewport coordinates. The header starts a resize from
        // its edge, so pressing here starts a drag.
        const int edge = h->sectionViewportPosition(c) + h->sectionSize(c) - 1;
        const int y = h->height() / 2;
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        // Moving halfway first and then to the end gives the header a drag in progress before the
        // release, so the width changes the way a hand drag changes it.
        QTest::mouseMove(h->viewport(), QPoint(edge + dx / 2, y));
        QTest::mouseMove(h->viewport(), QPoint(edge + dx, y));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(edge + dx, y));
    }
    // The header's drag and drop ends in this move.
    void moveBefore(const QString &key, const QString &before)
    {
        // moveSection takes visual positions, so both logical indices are converted first. The key
        // column then takes the place of "before", which shifts one step right.
        header()->moveSection(header()->visualIndex(index(key)), header()->visualIndex(index(before)));
    }
    // Picks an entry of the header's context menu.
    void choose(const QString &text)
    {
        // The unique_ptr deletes the menu when this helper returns, whether or not an entry is
        // found.
        std::unique_ptr<QMenu> menu(grid.columnChooserMenu());
        for (QAction *a : menu->actions())
            if (a->text() == text) {
                a->trigger();
                return;
            }
        // QFAIL records the failure and returns from this helper only.
        QFAIL(qPrintable(QStringLiteral("no menu entry ") + text));
    }
    int shownWidth() const
    {
        // Sums the widths of the visible columns only. The fit checks compare this total with the
        // grid's width.
        int w = 0;
        for (const QString &k : grid.visibleColumns())
            w += grid.columnWidth(k);
        return w;
    }
};

// Returns an empty object when the file can't be opened. When the content doesn't parse, it
// returns an object holding only the "bozuk" key. In both cases value("grids").toObject() comes
// out empty.
QJsonObject readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
    return err.error == QJsonParseError::NoError ? doc.object() : QJsonObject{{QStringLiteral("bozuk"), true}};
}

void writeFile(const QString &path, const QByteArray &content)
{
    // The layout file sits in a subfolder of the settings folder, so the folder is created before
    // writing. A QVERIFY failure returns from this helper only.
    QVERIFY(QFileInfo(path).dir().mkpath(QStringLiteral(".")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

} // namespace

class TstGridLayout : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    // The current user's layout file inside the temporary directory. The directory is shared by
    // every test function.
    QString path;

private slots:
    // Runs before each test function. Removing the file means every test starts without saved
    // layouts, whatever an earlier test flushed.
    void init() { path = GridLayoutStore::fileFor(dir.path(), QStringLiteral("BAYİ")); QFile::remove(path); }

    void fileNameStaysInTheSettingsFolder_data();
    void fileNameStaysInTheSettingsFolder();
    void roundTripThroughTheFile();
    void draggedWidthSurvivesResizeAndFits();
    void userChoiceOverProgramWhileOffered();
    void damagedOrForeignLayout_data();
    void damagedOrForeignLayout();
    void resetRestoresDefaultsAndRemovesTheSavedLayout();
    void twoWindowsKeepEachOthersLayouts();
    void columnMenuFromTheKeyboard();
};

void TstGridLayout::fileNameStaysInTheSettingsFolder_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "BAYI" << "BAYI.json";
    // The expected names keep plain ASCII letters and escape other characters with %.
    QTest::newRow("turkish") << "BAYİ" << "BAY%C4%B0.json";
    // Dots and slashes are escaped as well, so "../" can't climb out and the result stays one file
    // in the duzen folder.
    QTest::newRow("path") << "../../etc/x" << "%2E%2E%2F%2E%2E%2Fetc%2Fx.json";
    // A user name of spaces only is expected to give an empty path, meaning no file.
    QTest::newRow("blank") << "  " << QString();
}

void TstGridLayout::fileNameStaysInTheSettingsFolder()
{
    QFETCH(QString, user);
    QFETCH(QString, name);
    const QString f = GridLayoutStore::fileFor(QStringLiteral("/ayar"), user);
    // Expected form: settings folder, then "/duzen/", then the escaped name.
    QCOMPARE(f, name.isEmpty() ? QString() : QStringLiteral("/ayar/duzen/") + name);
}

void TstGridLayout::roundTripThroughTheFile()
{
    GridLayoutStore first;
    first.setFile(path);
    // The spy is attached before the grid exists, so it also catches any write caused by loading
    // the layout.
    QSignalSpy written(&first, &GridLayoutStore::written);
    Grid a(&first);
    QVERIFY(QTest::qWaitForWindowExposed(&a.grid));
    QSignalSpy changed(&a.grid, &DataGrid::userLayoutChanged);
    a.grid.setColumnVisible(QStringLiteral("NOT"), false); // the program's own changes are not the user's
    a.grid.SutunGenislikAyarla();
    // Program-made visibility and width changes must not count as user changes, so nothing may be
    // saved because of them.
    QCOMPARE(changed.count(), 0);
    a.moveBefore(QStringLiteral("MARKA"), QStringLiteral("KOD"));
    a.choose(QStringLiteral("Açıklama")); // hidden
    a.choose(QStringLiteral("Not"));      // shown
    const int before = a.grid.columnWidth(QStringLiteral("KOD"));
    a.dragEdge(QStringLiteral("KOD"), 70);
    const int dragged = a.grid.columnWidth(QStringLiteral("KOD"));
    // A drag of dx pixels must grow the column by exactly dx, here before + 70.
    QCOMPARE(dragged, before + 70);
    QVERIFY(a.grid.isColumnUserSized(QStringLiteral("KOD")));
    // MARKA was moved before KOD, ADI was hidden through the menu, and NOT was shown. STOKNO never
    // appears.
    const QStringList shown{"MARKA", "KOD", "MIKTAR", "NETFIYAT", "NOT"};
    QCOMPARE(a.grid.visibleColumns(), shown);
    // One signal for each user action: the move, two menu choices and the drag.
    QCOMPARE(changed.count(), 4);

    // Written shortly after the change, not when the program ends.
    QTRY_VERIFY(written.count() > 0);
    QVERIFY(!first.pending());
    const QJsonObject grids = readFile(path).value(QStringLiteral("grids")).toObject();
    QVERIFY(grids.contains(kGrid));

    // Another start: a fresh store reads the file; the grid is another size.
    GridLayoutStore second;
    second.setFile(path);
    Grid b(&second, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(&b.grid));
    QCOMPARE(b.grid.visibleColumns(), shown);
    // A user-sized width is kept as an absolute number. It doesn't scale with the wider grid (1200
    // here against 900).
    QCOMPARE(b.grid.columnWidth(QStringLiteral("KOD")), dragged);
    QVERIFY(!b.grid.isColumnUserSized(QStringLiteral("MARKA")));
    QCOMPARE(b.grid.currentLayout(), a.grid.currentLayout());

    // Another user without layouts: the program's layout.
    second.setFile(GridLayoutStore::fileFor(dir.path(), QStringLiteral("DIGER")));
    QCOMPARE(b.grid.visibleColumns(), (QStringList{"KOD", "ADI", "MARKA", "MIKTAR", "NETFIYAT"}));
    QVERIFY(!b.grid.isColumnUserSized(QStringLiteral("KOD")));
}

void TstGridLayout::draggedWidthSurvivesResizeAndFits()
{
    GridLayoutStore store;
    Grid g(&store, 900);
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    const int fitted = g.shownWidth();
    // The fitted columns leave at least 30 pixels of the 900 free.
    QVERIFY(fitted <= 900 - 30);
    const int marka = g.grid.columnWidth(QStringLiteral("MARKA"));
    g.dragEdge(QStringLiteral("ADI"), -60);
    const int adi = g.grid.columnWidth(QStringLiteral("ADI"));
    // The others share what the drag gave back: the grid stays fitted.
    QVERIFY(g.grid.columnWidth(QStringLiteral("MARKA")) > marka);
    // The 60 pixels taken from ADI go to the other columns, so the total stays within 10 pixels of
    // the fitted total.
    QVERIFY(qAbs(g.shownWidth() - fitted) < 10);

    g.grid.resize(1300, 300);
    // The resize is processed through events, so the test waits for the width to change before
    // checking.
    QTRY_COMPARE(g.grid.width(), 1300);
    QCOMPARE(g.grid.columnWidth(QStringLiteral("ADI")), adi);
    QVERIFY(g.grid.columnWidth(QStringLiteral("MARKA")) > marka + 50);
    // With a 1300 grid the total must land between 1240 and 1270: fitted, with the same 30 pixel
    // margin as before.
    QVERIFY(g.shownWidth() <= 1300 - 30 && g.shownWidth() > 1300 - 60);

    // Dragged wider than the grid: the others stay visible, the grid scrolls.
    g.dragEdge(QStringLiteral("KOD"), 1500);
    QVERIFY(g.grid.columnWidth(QStringLiteral("KOD")) > 1300);
    // The other columns keep at least 32 pixels each instead of being squeezed to nothing.
    QVERIFY(g.grid.columnWidth(QStringLiteral("MARKA")) >= 32);
    // Applies a layout that names only ADI, with its earlier dragged width and no visibility
    // choice. This makes ADI user-sized at adi again for the checks below.
    g.grid.applyLayout(GridLayout{{{QStringLiteral("ADI"), std::nullopt, adi}}, false});

    // The program's width requests do not undo the drag; they still reach the others.
    g.grid.setColumnWidth(QStringLiteral("ADI"), 300);
    g.grid.bestFit();
    // For a user-sized column, setColumnWidth and bestFit leave the width as it is.
    QCOMPARE(g.grid.columnWidth(QStringLiteral("ADI")), adi);
    g.grid.setColumnWidth(QStringLiteral("MARKA"), 123);
    // A column the user never sized takes the program's width as given.
    QCOMPARE(g.grid.columnWidth(QStringLiteral("MARKA")), 123);
}

void TstGridLayout::userChoiceOverProgramWhileOffered()
{
    GridLayoutStore store;
    Grid g(&store);
    const QString adi = QStringLiteral("ADI");
    g.choose(QStringLiteral("Açıklama"));
    g.grid.setColumnVisible(adi, true); // e.g. a resize showing its columns again
    // The user's hide wins over a program request to show the column, as long as the column is
    // offered.
    QVERIFY(!g.grid.isColumnVisible(adi));
    g.grid.setColumnOffered(adi, false); // taken off for a user type: the program decides
    // Once the column is no longer offered, the user's choice stops counting and the program's
    // earlier show request takes effect.
    QVERIFY(g.grid.isColumnVisible(adi));
    g.grid.setColumnVisible(adi, false);
    g.grid.setColumnOffered(adi, true);
    QVERIFY(!g.grid.isColumnVisible(adi));

    // The find looks again in the columns the user leaves shown.
    g.grid.setFindText(QStringLiteral("bosch"));
    // "bosch" matches the MARKA value of the 10 odd rows out of 20. Upper-case "BOSCH" is matched,
    // so the find ignores case here.
    QCOMPARE(g.grid.visibleRowCount(), 10);
    g.choose(QStringLiteral("Marka"));
    // No other column contains the text. Hiding MARKA leaves 0 rows, and showing it again brings
    // back the 10.
    QCOMPARE(g.grid.visibleRowCount(), 0);
    g.choose(QStringLiteral("Marka"));
    QCOMPARE(g.grid.visibleRowCount(), 10);
    g.grid.setFindText({});

    // A layout cannot show a column the grid does not offer.
    GridLayout l;
    // STOKNO is never offered to the user, so its visible choice is held back. NOT's choice
    // applies, with -1 given as its width.
    l.columns = {{QStringLiteral("STOKNO"), true, 200}, {QStringLiteral("NOT"), true, -1}};
    g.grid.applyLayout(l);
    QVERIFY(!g.grid.isColumnVisible(QStringLiteral("STOKNO")));
    QVERIFY(g.grid.isColumnVisible(QStringLiteral("NOT")));
    g.grid.setColumnOffered(QStringLiteral("STOKNO"), true); // offered later: the choice counts then
    // The held-back choice is applied as soon as the column is offered.
    QVERIFY(g.grid.isColumnVisible(QStringLiteral("STOKNO")));
}

void TstGridLayout::damagedOrForeignLayout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("userSized");
    // The program's visible columns: every offered column except NOT, in definition order.
    const QStringList defaults{"KOD", "ADI", "MARKA", "MIKTAR", "NETFIYAT"};
    QTest::newRow("not json") << QByteArray("{\"grids\": {\"Deneme/stoklar\": ") << defaults << QStringList();
    // The explicit size of 10 keeps the leading zero byte in the content.
    QTest::newRow("binary") << QByteArray("\x00\xff\x13garbage", 10) << defaults << QStringList();
    QTest::newRow("grids not an object") << QByteArray(R"({"grids": [1, 2]})") << defaults << QStringList();
    QTest::newRow("grid not an object") << QByteArray(R"({"grids": {"Deneme/stoklar": 5}})") << defaults
                                        << QStringList();
    QTest::newRow("columns not a list")
        << QByteArray(R"({"grids": {"Deneme/stoklar": {"columns": {"key": "KOD"}, "ordered": true}}})") << defaults
        << QStringList();
    // Entry by entry: an unknown column, a column named twice (the first counts), a key that is
    // no text, widths that are no text, too wide or negative; the columns it does not name
    // follow their neighbour of the definition.
    QTest::newRow("column by column")
        << QByteArray(R"({"grids": {"Deneme/stoklar": {"ordered": true, "columns": [
               {"key": "YOK", "visible": true, "width": 90},
               {"key": "NETFIYAT", "width": 150},
               {"key": "MARKA", "visible": false},
               {"key": "MARKA", "visible": true},
               {"key": 12, "visible": true},
               {"key": "KOD", "width": "abc", "visible": "evet"},
               {"key": "ADI", "width": 100000},
               {"key": "MIKTAR", "width": -5}]}}})")
        << QStringList{"NETFIYAT", "KOD", "ADI", "MIKTAR"} << QStringList{"NETFIYAT"};
}

// Expected trace: YOK and the numeric key are skipped. NETFIYAT gets 150 and stays visible. The
// first MARKA entry hides it. KOD's bad values fall back to its defaults, and the 100000 and -5
// widths are rejected. NOT stays hidden.
void TstGridLayout::damagedOrForeignLayout()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, userSized);
    writeFile(path, content);
    GridLayoutStore store;
    store.setFile(path);
    Grid g(&store);
    QCOMPARE(g.grid.visibleColumns(), shown);
    QStringList sized;
    for (int c = 0; c < g.grid.columnCount(); ++c)
        if (const QString k = g.grid.model()->column(c).key(); g.grid.isColumnUserSized(k))
            sized << k;
    QCOMPARE(sized, userSized);
    if (!userSized.isEmpty())
        QCOMPARE(g.grid.columnWidth(userSized.first()), 150);

    // The user's next change replaces what could not be read with a sound file.
    g.choose(QStringLiteral("Not"));
    QVERIFY(store.flush());
    const QJsonObject saved = readFile(path).value(QStringLiteral("grids")).toObject().value(kGrid).toObject();
    // Reading the saved entry back must give exactly the grid's current layout, so nothing from
    // the damaged content survives.
    QCOMPARE(GridLayout::fromJson(saved), g.grid.currentLayout());
}

void TstGridLayout::resetRestoresDefaultsAndRemovesTheSavedLayout()
{
    GridLayoutStore store;
    store.setFile(path);
    GridLayout other;
    other.columns = {{QStringLiteral("A"), false, -1}};
    // A second grid's entry in the same file, which the reset must leave alone.
    store.put(QStringLiteral("Deneme/diger"), other);
    // Built with no store, so it keeps the program's order, visibility and widths for comparison.
    Grid fresh(nullptr); // a grid without a saved layout: the program's widths
    Grid g(&store);
    QVERIFY(QTest::qWaitForWindowExposed(&g.grid));
    QVERIFY(QTest::qWaitForWindowExposed(&fresh.grid));
    g.moveBefore(QStringLiteral("NETFIYAT"), QStringLiteral("KOD"));
    g.choose(QStringLiteral("Marka"));
    g.dragEdge(QStringLiteral("ADI"), 80);
    QVERIFY(store.flush());
    QVERIFY(readFile(path).value(QStringLiteral("grids")).toObject().contains(kGrid));

    g.choose(QStringLiteral("Varsayılan Düzen"));
    QCOMPARE(g.grid.visibleColumns(), fresh.grid.visibleColumns());
    for (const QString &k : g.grid.visibleColumns()) {
        QVERIFY(!g.grid.isColumnUserSized(k));
        QCOMPARE(g.grid.columnWidth(k), fresh.grid.columnWidth(k));
    }
    QVERIFY(g.grid.currentLayout().isDefault());
    // After the reset the store holds no entry for this grid at all, not even an empty one.
    QVERIFY(!store.layout(kGrid));
    QVERIFY(store.flush());
    const QJsonObject grids = readFile(path).value(QStringLiteral("grids")).toObject();
    QVERIFY(!grids.contains(kGrid));
    QVERIFY(grids.contains(QStringLiteral("Deneme/diger")));
}

void TstGridLayout::twoWindowsKeepEachOthersLayouts()
{
    GridLayoutStore one, two;
    one.setFile(path);
    two.setFile(path);
    GridLayout a, b;
    a.columns = {{QStringLiteral("KOD"), false, -1}};
    b.columns = {{QStringLiteral("ADI"), std::nullopt, 140}};
    one.put(QStringLiteral("Bir/liste"), a);
    two.put(QStringLiteral("Iki/liste"), b);
    // Two stores write the same file one after the other. The test expects the second flush to
    // keep the first store's entry.
    QVERIFY(one.flush());
    QVERIFY(two.flush());
    GridLayoutStore later;
    later.setFile(path);
    // A store opened later must find both entries equal to what was put.
    QCOMPARE(later.layout(QStringLiteral("Bir/liste")), std::optional<GridLayout>(a));
    QCOMPARE(later.layout(QStringLiteral("Iki/liste")), std::optional<GridLayout>(b));
}

// Ctrl+Shift+D opens the column menu, "Varsayılan Düzen" included, without the mouse.
void TstGridLayout::columnMenuFromTheKeyboard()
{
    Grid g(nullptr);
    // Key events only reach a widget in the active window, so the test waits for activation and
    // gives the view focus first.
    g.grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g.grid));
    g.grid.view()->setFocus();
    QTest::keyClick(g.grid.view(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // The menu appears as the active popup. The test polls for it rather than assuming it opens
    // within the key event.
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    QVERIFY2(texts.contains(QStringLiteral("Varsayılan Düzen")), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("Marka")));
    // Closes the popup so that it doesn't remain open after the test.
    menu->close();
}

// Creates the application object and runs every private slot, each preceded by init.
QTEST_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"
