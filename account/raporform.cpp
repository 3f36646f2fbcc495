/*
 * Runs two date-range reports, orders taken and stocks sold, in a maximized dialog with one tab
 * per report. The dialog owns a clone of the caller's connection, and Göster picks the report of
 * the current tab. raporYukle closes the clone, calls the chosen proxy method with the dates as
 * day numbers, formats the result and swaps it into the tab's DataSet with the grid detached. Each
 * report then widens its columns so the footer texts fit.
 */
#include "raporform.h"

#include "connection.h"
#include "datagrid.h"
#include "helpers.h"
#include "messages.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestro {

namespace {

using C = GridColumn;

std::vector<C> siparisKolonlari()
{
    // Headers are the field names.
    auto col = [](const char *f, bool shown, CellKind k = CellKind::Text) {
        // Every column uses its field name as its header; the kind defaults to text.
        return C::make(QLatin1String(f), QLatin1String(f), 1, shown, k);
    };
    const CellKind N = CellKind::Number;
    return {col("SATICIADI", false), col("TARIH", true), col("IDNO", false, N), col("VERGI", true, N),
            col("NETTUTAR", true, N), col("TUTAR", true, N), col("CARINO", false, N), col("KUR", false),
            col("KURTL", false, N), col("VERENIDNO", false, N), col("KARGO", true), col("TESLIM", true),
            col("VEREN", true), col("CARIKOD", true), col("CARIADI", true), col("DURUM", true), col("KARGOADI", true)};
}

std::vector<C> stokKolonlari()
{
    std::vector<C> cols;
    for (const char *f : {"BARKOD", "KOD", "ADI", "DEPARTMAN"})
        cols.push_back(C::make(QLatin1String(f), QLatin1String(f), 1, true));
    cols.push_back(C::make(QStringLiteral("MIKTAR"), QStringLiteral("MIKTAR"), 1, true, CellKind::Quantity));
    for (const char *f : {"NETTUTAR", "TLVERGI", "TUTAR"})
        cols.push_back(C::make(QLatin1String(f), QLatin1String(f), 1, true, CellKind::Number));
    return cols;
}

// Best fit that also leaves room for the footer's sums.
void sigdir(DataGrid &g, const QStringList &toplamlar)
{
    // The i-th summary text is matched to the i-th key, so the list must follow the order in which
    // the summaries were added.
    g.bestFit();
    const QFontMetrics fm(g.font());
    for (int i = 0; i < g.summaryCount() && i < toplamlar.size(); ++i) {
        const QString &key = toplamlar.at(i);
        // Example: a sum text 120 pixels wide makes the column at least 144 pixels wide, even if
        // bestFit chose less.
        g.setColumnWidth(key, std::max(g.columnWidth(key), fm.horizontalAdvance(g.summaryText(i)) + 24));
    }
}

} // namespace

// Example: 1900-01-01 gives 2 and 1899-12-29 gives -1; the result is a whole number of days held
// in a double.
double TarihGunu(const QDate &d) { return double(QDate(1899, 12, 30).daysTo(d)); }

Traporform::Traporform(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &bilgi)
    : QDialog(owner), bag(bagc.clone()), sbilgi(bilgi)
{
    // `bag` is the dialog's own clone, so closing it in raporYukle leaves the caller's connection
    // as it was.
    setObjectName(QStringLiteral("raporform"));
    setWindowTitle(QStringLiteral("Raporlar"));

    auto *ust = new QHBoxLayout;
    auto *etiket = new QLabel(QStringLiteral("Tarihler"), this);
    // Both dates start at today, so the first Göster shows a single day's report.
    tarih1 = new QDateEdit(QDate::currentDate(), this);
    tarih2 = new QDateEdit(QDate::currentDate(), this);
    tarih1->setObjectName(QStringLiteral("tarih1"));
    tarih2->setObjectName(QStringLiteral("tarih2"));
    tarih1->setAccessibleName(QStringLiteral("Başlangıç tarihi"));
    tarih2->setAccessibleName(QStringLiteral("Bitiş tarihi"));
    for (QDateEdit *e : {tarih1, tarih2}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    etiket->setBuddy(tarih1);
    Button1 = new QPushButton(QStringLiteral("Göster"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, Enter pressed in a date field runs the report.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { GuvenliCalistir([this] { Button1Click(); }); });
    ust->addWidget(etiket);
    ust->addWidget(tarih1);
    ust->addWidget(tarih2);
    ust->addWidget(Button1);
    ust->addStretch();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tabsiparis = new QWidget(PageControl1);
    tabsiparis->setObjectName(QStringLiteral("tabsiparis"));
    tabstok = new QWidget(PageControl1);
    tabstok->setObjectName(QStringLiteral("tabstok"));
    PageControl1->addTab(tabsiparis, QStringLiteral("Alınan Siparişler"));
    PageControl1->addTab(tabstok, QStringLiteral("Satılan Stoklar"));

    cxGrid1DBTableView1 = new DataGrid(tabsiparis);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setColumns(siparisKolonlari());
    cxGrid1DBTableView1->setLayoutName(QStringLiteral("Raporlar/siparisler"));
    cxGrid1DBTableView1->setAccessibleName(QStringLiteral("Alınan Siparişler"));
    // The footer sums TUTAR and counts rows under TARIH; sigdir gets the keys in this same order.
    cxGrid1DBTableView1->addSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
    cxGrid1DBTableView1->addSummary(QStringLiteral("TARIH"), SummaryKind::Count);
    // Grouped by representative; after every load only the group rows with their footers show.
    cxGrid1DBTableView1->setGroupBy(QStringLiteral("SATICIADI"));
    cxGrid1DBTableView1->addGroupSummary(QStringLiteral("TUTAR"), SummaryKind::Sum);
    cxGrid1DBTableView1->addGroupSummary(QStringLiteral("TARIH"), SummaryKind::Count);
    cxGrid1DBTableView1->setCollapseGroupsOnLoad(true);
    cxGrid1DBTableView1->setGroupFootersAlwaysVisible(true);
    auto *l1 = new QVBoxLayout(tabsiparis);
    l1->setContentsMargins(0, 0, 0, 0);
    l1->addWidget(cxGrid1DBTableView1);

    cxGridDBTableView1 = new DataGrid(tabstok);
    cxGridDBTableView1->setObjectName(QStringLiteral("cxGridDBTableView1"));
    cxGridDBTableView1->setColumns(stokKolonlari());
    cxGridDBTableView1->setLayoutName(QStringLiteral("Raporlar/stoklar"));
    cxGridDBTableView1->setAccessibleName(QStringLiteral("Satılan Stoklar"));
    for (const char *f : {"MIKTAR", "NETTUTAR", "TLVERGI", "TUTAR"})
        cxGridDBTableView1->addSummary(QLatin1String(f), SummaryKind::Sum);
    auto *l2 = new QVBoxLayout(tabstok);
    l2->setContentsMargins(0, 0, 0, 0);
    l2->addWidget(cxGridDBTableView1);

    auto *root = new QVBoxLayout(this);
    root->addLayout(ust);
    root->addWidget(PageControl1, 1);
    cxGrid1DBTableView1->setDataSet(&siparis);
    cxGridDBTableView1->setDataSet(&stok);
    // Maximized; the size also holds where no window manager maximizes.
    if (const QScreen *scr = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen())
        setGeometry(scr->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

Traporform::~Traporform() = default;

void Traporform::Button1Click()
{
    // Any other current tab does nothing; only these two tabs exist.
    if (PageControl1->currentWidget() == tabsiparis)
        AlinanSiparisleriGetir();
    else if (PageControl1->currentWidget() == tabstok)
        SatilanStoklariGetir();
}

bool Traporform::raporYukle(Rapor rapor, DataSet &into, DataGrid &grid)
{
    bag->close();
    DataSet t;
    // The result lands in the local `t`; on failure the method returns before the grid or the
    // tab's DataSet is touched.
    if (!SunucuCagir(*bag, 0, [&](TServerMethods1Client &proxy) {
            // The pointer to member picks the report; sbilgi is passed as the copy from kopyasi
            // and the dates as day numbers from TarihGunu.
            t = (proxy.*rapor)(sbilgi.kopyasi(), TarihGunu(tarih1->date()), TarihGunu(tarih2->date()));
        }))
        return false;
    FloatAlanlariBicimle(t);
    t.first();
    // The grid is detached before the move-assignment and bound again after it, so it never sees
    // the DataSet while it is being replaced.
    grid.setDataSet(nullptr);
    into = std::move(t);
    grid.setDataSet(&into);
    return true;
}

void Traporform::AlinanSiparisleriGetir()
{
    if (!raporYukle(&TServerMethods1Client::RaporAlinanSiparisler, siparis, *cxGrid1DBTableView1))
        return;
    sigdir(*cxGrid1DBTableView1, {QStringLiteral("TUTAR"), QStringLiteral("TARIH")});
    // Collapsing after fitting leaves only the SATICIADI group rows with their footers.
    cxGrid1DBTableView1->collapseAll();
}

void Traporform::SatilanStoklariGetir()
{
    if (!raporYukle(&TServerMethods1Client::RaporEnCokSatilanStoklar, stok, *cxGridDBTableView1))
        return;
    sigdir(*cxGridDBTableView1, {QStringLiteral("MIKTAR"), QStringLiteral("NETTUTAR"), QStringLiteral("TLVERGI"),
                                 QStringLiteral("TUTAR")});
    cxGridDBTableView1->collapseAll(); // the grid has no groups: nothing changes
}

void RaporlariGoster(QWidget *owner, const ServerConnection &bagc, const TSonucBilgisi &sbilgi)
{
    // The form lives on the stack and is destroyed, with its members, once the modal run returns.
    Traporform f(owner, bagc, sbilgi);
    ModalCalistir(f);
}

} // namespace kestro
