/*
 * Builds PDF reports and receipts and registers the two remote calls that return them. Each report
 * function queries the database and fills a PdfDocument with a title, text lines and captioned
 * tables. renderPdf lays that document out on A4 pages and returns the file bytes, which the call
 * adds to its reply as a stream. RaporGetir checks the requesting user in the kullanicilar table,
 * and the account, before it picks a report. dateRange turns the serial day numbers that callers
 * pass into an inclusive ISO range.
 */
#include "reports.h"

#include "account.h"
#include "core.h"
#include "database.h"
#include "session.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace kestro::server {

// Each bound is checked on its own first, so a reversed range is reported only when both values
// are in range. Equal bounds are accepted and give a one-day range.
DateRange dateRange(double tarih1, double tarih2)
{
    // Day 0 of the serial day numbering that callers send.
    const QDate base(1899, 12, 30);
    // 1 Jan 1990 .. 31 Dec 2099: anything else is no date a report can mean.
    auto toDate = [&](double d) {
        // The test runs on the raw double, so NaN and infinities are rejected before any flooring.
        if (!std::isfinite(d) || d < 32874 || d > 73415)
            badRequest(QStringLiteral("Geçersiz tarih değeri: %1").arg(d));
        // Flooring drops the fraction, so 45000.2 and 45000.9 both become day 45000. The time of
        // day never reaches the range.
        return base.addDays(qint64(std::floor(d)));
    };
    const QDate a = toDate(tarih1), b = toDate(tarih2);
    if (b < a)
        badRequest(QStringLiteral("Bitiş tarihi başlangıç tarihinden önce"));
    // Both bounds come back as yyyy-MM-dd text, which is the form the report queries bind against
    // tarih.
    return {a.toString(Qt::ISODate), b.toString(Qt::ISODate)};
}

QByteArray renderPdf(const PdfDocument &doc)
{
    // The whole file is written into this array through the buffer; nothing goes to disk.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and painter live in this inner block, so both are destroyed and the PDF
        // finished before the bytes are searched for the creation stamp below.
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // At 96 dots per inch, the 40-unit margins and 16-unit line height below are measured in
        // 1/96 inch.
        pdf.setResolution(96);
        pdf.setTitle(doc.title);
        pdf.setCreator(QStringLiteral("Kestro B2B Sunucusu"));
        QPainter p(&pdf);
        // The usable area is the painter's viewport shrunk by 40 units on every side. All x
        // positions and the page-break test use it.
        const QRect page = p.viewport().adjusted(40, 40, -40, -40);
        int y = page.top();
        QFont titleFont(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
        QFont body(QStringLiteral("DejaVu Sans"), 8);
        QFont bold(QStringLiteral("DejaVu Sans"), 8, QFont::Bold);
        // Line height shared by text lines, captions and table rows.
        const int lh = 16;
        // Starts a fresh page and moves the cursor back to its top. The current font stays as set.
        auto newPage = [&] {
            pdf.newPage();
            y = page.top();
        };
        // Breaks the page when a block of height h would run past the bottom. A block taller than
        // a page still overflows, because only one break is made.
        auto need = [&](int h) {
            if (y + h > page.bottom())
                newPage();
        };
        p.setFont(titleFont);
        // The title gets a 28-unit box, and the cursor then moves 34 units, leaving 6 units of
        // space.
        p.drawText(QRect(page.left(), y, page.width(), 28), Qt::AlignLeft | Qt::AlignVCenter, doc.title);
        y += 34;
        p.setFont(body);
        // Lines are drawn one per row with no wrapping; text longer than the page width is clipped
        // by its box.
        for (const QString &l : doc.lines) {
            need(lh);
            p.drawText(QRect(page.left(), y, page.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, l);
            y += lh;
        }
        for (const auto &[caption, t] : doc.tables) {
            y += 10;
            // Asks for room for about three rows, so a caption is not left at the foot of a page
            // apart from its header row.
            need(3 * lh);
            p.setFont(bold);
            p.drawText(QRect(page.left(), y, page.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, caption);
            y += lh + 2;
            // The column count comes from the headers alone, and an empty header list still counts
            // as one column, which avoids dividing by zero. Cells past that count are not drawn,
            // and shorter rows leave the remaining columns blank.
            const int n = std::max<int>(1, int(t.headers.size()));
            // Columns have equal widths. For example, a 700-unit area with 6 headers gives
            // 116-unit columns, each cell drawn 112 wide after a 2-unit inset on both sides, with
            // 4 units left over at the right edge.
            const int w = page.width() / n;
            // Every row, header or not, calls need first, so a table can split across pages. The
            // header row is not repeated on the next page.
            auto drawRow = [&](const QStringList &cells, bool header) {
                need(lh);
                p.setFont(header ? bold : body);
                for (int i = 0; i < cells.size() && i < n; ++i) {
                    // Right alignment is decided per cell, by looking up its column index in
                    // rightAligned.
                    const bool right = std::find(t.rightAligned.begin(), t.rightAligned.end(), i) != t.rightAligned.end();
                    // Text too wide for its cell is cut and ended with an ellipsis, measured in
                    // the current font, so neighbouring columns never overlap.
                    p.drawText(QRect(page.left() + i * w + 2, y, w - 4, lh),
                               (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                               p.fontMetrics().elidedText(cells.at(i), Qt::ElideRight, w - 4));
                }
                y += lh;
                // Header-style rows get a rule under them; footers go through this same path.
                if (header)
                    p.drawLine(page.left(), y - 1, page.right(), y - 1);
            };
            drawRow(t.headers, true);
            for (const QStringList &r : t.rows)
                drawRow(r, false);
            // The footer is drawn as a header-style row, with a rule above it and another below.
            if (!t.footer.isEmpty()) {
                p.drawLine(page.left(), y, page.right(), y);
                drawRow(t.footer, true);
            }
        }
        p.end();
    }
    // Without a created time, the writer's own stamp of the moment of writing stays, so two
    // renders of the same document differ.
    if (doc.created.isValid()) {
        // The writer stamps the time of writing; the stamp has a fixed width, so
        // it is replaced in place and no offset of the file moves.
        const QByteArray key("/CreationDate (D:");
        // Only the first occurrence is replaced. The stamp's digits start right after the key.
        const qsizetype at = bytes.indexOf(key);
        // The time is converted to UTC first, so the 14 digits do not depend on the server's time
        // zone.
        const QByteArray stamp = doc.created.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
        // The bytes change only when the key exists, the new stamp is exactly 14 characters and at
        // least 14 bytes follow the key. Otherwise the file is returned as written.
        if (at >= 0 && stamp.size() == 14 && bytes.mid(at + key.size(), 14).size() == 14)
            bytes.replace(at + key.size(), 14, stamp);
    }
    return bytes;
}

namespace {

// Keeps only the first ten characters, so "2024-03-05 10:30" becomes "05.03.2024". Text that is
// not an ISO date gives an empty string.
QString trDate(const QString &iso) { return QDate::fromString(iso.left(10), Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")); }

// Account summary as of a date: card, statement, open balances.
PdfDocument accountSummary(int carino, const QString &asOf)
{
    // The representative comes through a LEFT JOIN, so an account with no representative still
    // gets a summary, with an empty name.
    QSqlQuery q = run(QStringLiteral("SELECT c.carikod, c.cariadi, c.adres1, c.ilce, c.il, c.tel1, c.vergidairesi, "
                                     "c.vergino, sa.adi FROM cariler c LEFT JOIN saticilar sa ON sa.satici_no = c.satici_no "
                                     "WHERE c.carino = ?"), {carino});
    if (!q.next())
        notFound(QStringLiteral("Cari hesap bulunamadı: %1").arg(carino));
    PdfDocument d;
    d.title = QStringLiteral("Cari Özeti — %1").arg(q.value(1).toString());
    d.lines << QStringLiteral("Cari Kod: %1").arg(q.value(0).toString())
            << QStringLiteral("Adres: %1 %2/%3").arg(q.value(2).toString(), q.value(3).toString(), q.value(4).toString())
            << QStringLiteral("Telefon: %1   Vergi D./No: %2/%3").arg(q.value(5).toString(), q.value(6).toString(), q.value(7).toString())
            << QStringLiteral("Temsilci: %1").arg(q.value(8).toString())
            << QStringLiteral("Tarih: %1").arg(trDate(asOf));
    PdfTable st;
    st.headers = {QStringLiteral("Tarih"), QStringLiteral("Tür"), QStringLiteral("Evrak No"), QStringLiteral("Borç"),
                  QStringLiteral("Alacak"), QStringLiteral("Bakiye")};
    st.rightAligned = {3, 4, 5};
    // Rows are sorted by date, then idno, so the running balance below follows entry order within
    // a day.
    QSqlQuery e = run(QStringLiteral("SELECT tarih, turadi, evrakno, borc, alacak FROM evraklar WHERE carino = ? AND tarih <= ? "
                                     "ORDER BY tarih, idno"), {carino, asOf});
    double bakiye = 0, borc = 0, alacak = 0;
    while (e.next()) {
        borc += e.value(3).toDouble();
        alacak += e.value(4).toDouble();
        // For example, entries of 100 debit, 30 credit and 50 credit show balances of 100, 70 and
        // 20. The footer then shows 100, 80 and 20.
        bakiye += e.value(3).toDouble() - e.value(4).toDouble();
        st.rows.push_back({trDate(e.value(0).toString()), e.value(1).toString(), e.value(2).toString(),
                           paraYazi(e.value(3).toDouble()), paraYazi(e.value(4).toDouble()), paraYazi(bakiye)});
    }
    // Empty cells under the type and document number columns keep each total under its own column.
    st.footer = {QStringLiteral("Toplam"), {}, {}, paraYazi(borc), paraYazi(alacak), paraYazi(bakiye)};
    d.tables.push_back({QStringLiteral("Hesap Ekstresi"), st});
    PdfTable bt;
    bt.headers = {QStringLiteral("Sipariş"), QStringLiteral("Tarih"), QStringLiteral("Barkod"), QStringLiteral("Stok"),
                  QStringLiteral("Miktar"), QStringLiteral("Kalan")};
    bt.rightAligned = {4, 5};
    // Lists only lines with something left to deliver (kalan > 0), from orders dated on or before
    // the report date. Quantities are shown as stored, without money formatting.
    QSqlQuery b = run(QStringLiteral("SELECT l.idno, o.tarih, l.barkod, l.stokadi, l.miktar, l.kalan FROM siparis_satirlari l "
                                     "JOIN siparisler o ON o.idno = l.idno WHERE l.carino = ? AND l.kalan > 0 AND o.tarih <= ? "
                                     "ORDER BY l.idno"), {carino, asOf});
    while (b.next())
        bt.rows.push_back({b.value(0).toString(), trDate(b.value(1).toString()), b.value(2).toString(),
                           b.value(3).toString(), b.value(4).toString(), b.value(5).toString()});
    d.tables.push_back({QStringLiteral("Açık Sipariş Bakiyeleri"), bt});
    return d;
}

// Receivables of all served accounts with what is overdue at a date.
PdfDocument receivables(const SessionUser &u, const QString &saticiAdi, const QString &asOf)
{
    PdfDocument d;
    d.title = QStringLiteral("Cari Toplu Alacak Vadeleri");
    d.lines << QStringLiteral("Tarih: %1").arg(trDate(asOf));
    // The two asOf values bind the dated placeholders in the SELECT's subqueries, which come
    // before the WHERE clause, so they must be first. customerScope and the representative filter
    // append their values after them.
    QVariantList binds{asOf, asOf};
    QString where = QStringLiteral("WHERE ") + customerScope(u, binds);
    // "." asks for every representative; a representative of type 1 sends its own
    // user name, whose accounts the scope above already limits to.
    if (saticiAdi != QLatin1String(".") && !saticiAdi.trimmed().isEmpty() && saticiAdi != u.adi) {
        where += QStringLiteral(" AND sa.adi = ?");
        // This value is bound after the scope's own value, matching where " AND sa.adi = ?" sits
        // in the text.
        binds << saticiAdi;
        d.lines << QStringLiteral("Temsilci: %1").arg(saticiAdi);
    } else if (u.tip == 1) {
        d.lines << QStringLiteral("Temsilci: %1")
                       .arg(scalar(QStringLiteral("SELECT adi FROM saticilar WHERE satici_no = ?"), {u.saticiNo}).toString());
    }
    // Two figures per account: the balance up to the date, and the debits due before the date less
    // all of the account's credits, used as the overdue amount.
    QSqlQuery q = run(QStringLiteral(
        "SELECT c.carikod, c.cariadi, sa.adi, (SELECT COALESCE(SUM(e.borc - e.alacak), 0) FROM evraklar e WHERE "
        "e.carino = c.carino AND e.tarih <= ?), (SELECT COALESCE(SUM(e.borc), 0) FROM evraklar e WHERE e.carino = c.carino "
        "AND e.vade < ?) - (SELECT COALESCE(SUM(e.alacak), 0) FROM evraklar e WHERE e.carino = c.carino) "
        "FROM cariler c LEFT JOIN saticilar sa ON sa.satici_no = c.satici_no ") + where + QStringLiteral(" ORDER BY c.cariadi"),
        binds);
    PdfTable t;
    t.headers = {QStringLiteral("Cari Kod"), QStringLiteral("Cari Adı"), QStringLiteral("Temsilci"),
                 QStringLiteral("Bakiye"), QStringLiteral("Vadesi Geçen")};
    t.rightAligned = {3, 4};
    double sum = 0, sumOver = 0;
    while (q.next()) {
        // A negative overdue figure, where credits exceed the debits due, is shown as 0.
        const double bal = q.value(3).toDouble(), over = std::max(0.0, q.value(4).toDouble());
        // Accounts whose balance and overdue amount are both under half a cent in size are left
        // out, and they add nothing to the totals.
        if (std::fabs(bal) < 0.005 && over < 0.005)
            continue;
        sum += bal;
        sumOver += over;
        t.rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), paraYazi(bal), paraYazi(over)});
    }
    t.footer = {QStringLiteral("Toplam"), {}, {}, paraYazi(sum), paraYazi(sumOver)};
    d.tables.push_back({QStringLiteral("Alacaklar"), t});
    return d;
}

// Purchases and sales of one account between two dates.
PdfDocument tradeTable(int carino, const QString &saticiAdi, const DateRange &r)
{
    // The title's account name is read on its own here; RaporGetir checks the caller's right to
    // the account before calling.
    const QString name = scalar(QStringLiteral("SELECT cariadi FROM cariler WHERE carino = ?"), {carino}).toString();
    PdfDocument d;
    d.title = QStringLiteral("Cari Alış Satış Tablosu — %1").arg(name);
    d.lines << QStringLiteral("Dönem: %1 – %2").arg(trDate(r.from), trDate(r.to))
            << QStringLiteral("Temsilci: %1").arg(saticiAdi);
    PdfTable t;
    t.headers = {QStringLiteral("Tarih"), QStringLiteral("Tür"), QStringLiteral("Evrak No"), QStringLiteral("Borç"),
                 QStringLiteral("Alacak")};
    t.rightAligned = {3, 4};
    // Both period bounds are inclusive.
    QSqlQuery q = run(QStringLiteral("SELECT tarih, turadi, evrakno, borc, alacak FROM evraklar WHERE carino = ? AND "
                                     "tarih >= ? AND tarih <= ? ORDER BY tarih, idno"), {carino, r.from, r.to});
    double borc = 0, alacak = 0;
    while (q.next()) {
        borc += q.value(3).toDouble();
        alacak += q.value(4).toDouble();
        t.rows.push_back({trDate(q.value(0).toString()), q.value(1).toString(), q.value(2).toString(),
                          paraYazi(q.value(3).toDouble()), paraYazi(q.value(4).toDouble())});
    }
    t.footer = {QStringLiteral("Toplam"), {}, {}, paraYazi(borc), paraYazi(alacak)};
    d.tables.push_back({QStringLiteral("Hareketler"), t});
    PdfTable s;
    s.headers = {QStringLiteral("Barkod"), QStringLiteral("Stok"), QStringLiteral("Miktar"), QStringLiteral("Net Tutar")};
    s.rightAligned = {2, 3};
    // Invoice lines of the account's documents in the period are summed per stock, with the
    // largest net amount first.
    QSqlQuery sq = run(QStringLiteral("SELECT st.barkod, st.adi, SUM(f.miktar), SUM(f.nettutar) FROM fatura_satirlari f "
                                      "JOIN evraklar e ON e.idno = f.idno JOIN stoklar st ON st.stokno = f.stokno "
                                      "WHERE e.carino = ? AND e.tarih >= ? AND e.tarih <= ? GROUP BY st.stokno, st.barkod, "
                                      "st.adi ORDER BY SUM(f.nettutar) DESC"), {carino, r.from, r.to});
    while (sq.next())
        s.rows.push_back({sq.value(0).toString(), sq.value(1).toString(), sq.value(2).toString(), paraYazi(sq.value(3).toDouble())});
    d.tables.push_back({QStringLiteral("Satılan Stoklar"), s});
    return d;
}

} // namespace

void registerReports(Methods &m)
{
    using A = ArgKind;
    // raporno, bolum, idno (the caller's user number), carino, saticiadi, tarih1, tarih2; out size
    m.add(QStringLiteral("RaporGetir"), {A::Int32, A::Int32, A::Int32, A::Int32, A::Text, A::Double, A::Double},
          [](Call &c) {
              // Argument 2 picks the user whose rights apply; a carino of 0 means no particular
              // account.
              const int raporno = c.int32(0), carino = c.int32(3);
              QSqlQuery q = run(QStringLiteral("SELECT sirano, adi, tip, aktif, carino, satici_no FROM kullanicilar "
                                               "WHERE sirano = ?"), {c.int32(2)});
              // Only active users (aktif 1) of type 1 or 2 may run reports. An unknown user number
              // gets the same refusal.
              if (!q.next() || q.value(3).toInt() != 1 || (q.value(2).toInt() != 1 && q.value(2).toInt() != 2))
                  forbidden(QStringLiteral("Raporlar yalnızca aktif satış temsilcileri içindir"));
              // The user is built from the database row, so the report runs with that user's
              // rights rather than a session's.
              SessionUser u;
              u.sirano = q.value(0).toInt();
              u.adi = q.value(1).toString();
              u.tip = q.value(2).toInt();
              u.saticiNo = q.value(5).toInt();
              // A nonzero account must be one this user may act for. With 0, the receivables scope
              // limits the rows instead.
              if (carino != 0 && !mayActFor(u, carino))
                  forbidden(QStringLiteral("Bu cari hesap için işlem yetkiniz yok"));
              // Both dates are validated, even though report 6 uses only the start date, as its
              // as-of date.
              const DateRange r = dateRange(c.dbl(5), c.dbl(6));
              PdfDocument doc;
              // Report 6 with an account gives that account's summary, and without one the
              // receivables list; report 7 needs an account. A negative carino with report 6
              // passes the mayActFor test above first, then falls to the receivables list.
              if (raporno == 6 && carino > 0)
                  doc = accountSummary(carino, r.from);
              else if (raporno == 6)
                  doc = receivables(u, c.text(4), r.from);
              else if (raporno == 7 && carino > 0)
                  doc = tradeTable(carino, c.text(4), r);
              else
                  badRequest(QStringLiteral("Bilinmeyen rapor: %1").arg(raporno));
              c.addStream(renderPdf(doc));
          });
    // Takes only the receipt number. The row must join to both its account and its document, or
    // the receipt is reported not found.
    m.add(QStringLiteral("SAnalPosPdfVer"), {A::Int32}, [](Call &c) {
        QSqlQuery q = run(QStringLiteral("SELECT p.sirano, p.tarih, p.saat, p.tutar, p.kart, p.banka, p.onaykodu, c.carikod, "
                                         "c.cariadi, e.evrakno FROM sanalpos p JOIN cariler c ON c.carino = p.carino "
                                         "JOIN evraklar e ON e.idno = p.idno WHERE p.sirano = ?"), {c.int32(0)});
        if (!q.next())
            notFound(QStringLiteral("Sanal POS makbuzu bulunamadı: %1").arg(c.int32(0)));
        PdfDocument d;
        d.title = QStringLiteral("Sanal POS Tahsilat Makbuzu");
        // Stamped with the payment's time: every download of a receipt is the same file.
        d.created = QDateTime(QDate::fromString(q.value(1).toString().left(10), Qt::ISODate),
                              QTime::fromString(q.value(2).toString(), QStringLiteral("HH:mm")), Qt::UTC);
        d.lines << QStringLiteral("Kestro Otomotiv Yedek Parça")
                << QStringLiteral("Makbuz No: %1   Tarih: %2 %3")
                       .arg(q.value(0).toInt())
                       .arg(trDate(q.value(1).toString()), q.value(2).toString())
                << QStringLiteral("Bu makbuz sanal POS ile yapılan ödemenin kaydıdır.");
        PdfTable t;
        t.headers = {QStringLiteral("Bilgi"), QStringLiteral("Değer")};
        t.rows = {{QStringLiteral("Cari Kod"), q.value(7).toString()},
                  {QStringLiteral("Cari Adı"), q.value(8).toString()},
                  {QStringLiteral("Evrak No"), q.value(9).toString()},
                  {QStringLiteral("Kart"), q.value(4).toString()},
                  {QStringLiteral("Banka"), q.value(5).toString()},
                  {QStringLiteral("Onay Kodu"), q.value(6).toString()}};
        // The footer's two cells fill both columns: the label, and the amount with its currency.
        t.footer = {QStringLiteral("Tahsil Edilen Tutar"), paraYazi(q.value(3).toDouble()) + QStringLiteral(" TL")};
        d.tables.push_back({QStringLiteral("Ödeme Bilgileri"), t});
        c.addStream(renderPdf(d));
    });
}

} // namespace kestro::server
