/*
 * Reads the first worksheet of an .xlsx package into a map of cells keyed by their reference text.
 * readXlsxSheet reads the whole file and calls unzip once for the workbook and its relationships,
 * so that firstSheetPart can name the sheet's part. It then calls unzip again for the styles, the
 * shared strings and that sheet. Styles and shared strings are parsed before the sheet because
 * each cell points into them by index. The little-endian readers do no bounds checks of their own,
 * so every offset taken from the file is first checked with inside.
 */
#include "xlsxreader.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <zlib.h>

namespace kestro {

namespace {

// Both caps are in bytes. The file cap is checked before readAll, and the part cap is checked
// before a part's output buffer is allocated.
constexpr qint64 MaxZipBytes = 64 << 20;    // the file itself
constexpr quint32 MaxPartBytes = 128 << 20; // one unpacked part

// Reads little-endian, the byte order zip fields use. There is no bounds check here, so each
// caller first proves with inside() that the bytes lie within the array.
quint32 u32(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}
quint16 u16(const QByteArray &b, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Computed in 64 bits so that an offset plus a length read from the file cannot wrap. For example,
// at 10 with n 22 in a 30-byte array fails, because 32 > 30.
bool inside(const QByteArray &b, qint64 at, qint64 n) { return at >= 0 && n >= 0 && at + n <= b.size(); }

// The parts named in `wanted` (all when empty); a damaged entry is left out.
QHash<QString, QByteArray> unzip(const QByteArray &zip, const QSet<QString> &wanted = {})
{
    QHash<QString, QByteArray> out;
    // Searching from the end finds the last matching signature. The record has 22 fixed bytes,
    // with the entry count at offset 10 and the central directory's offset at 16.
    const qsizetype eocd = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0 || !inside(zip, eocd, 22))
        return out;
    const int entries = u16(zip, eocd + 10);
    qint64 p = u32(zip, eocd + 16);
    // The walk stops at the declared count, at a record that would run past the data, or at one
    // without the expected signature. Each central record is 46 fixed bytes followed by its name,
    // extra field and comment.
    for (int i = 0; i < entries && inside(zip, p, 46) && u32(zip, p) == 0x02014b50; ++i) {
        const int method = u16(zip, p + 10);
        const quint32 csize = u32(zip, p + 20), usize = u32(zip, p + 24);
        const int nlen = u16(zip, p + 28), xlen = u16(zip, p + 30), clen = u16(zip, p + 32);
        const qint64 local = u32(zip, p + 42);
        if (!inside(zip, p + 46, nlen))
            break;
        const QString name = QString::fromUtf8(zip.mid(p + 46, nlen));
        // The cursor moves past the whole record before any of the skips below, so a skipped entry
        // never stalls the walk.
        p += 46 + nlen + xlen + clen;
        if ((!wanted.isEmpty() && !wanted.contains(name)) || !inside(zip, local, 30) || usize > MaxPartBytes)
            continue;
        // The data starts after the local header's 30 fixed bytes plus that header's own name and
        // extra lengths, which need not equal the central record's.
        const qint64 data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (!inside(zip, data, csize))
            continue;
        QByteArray raw = zip.mid(data, csize);
        if (method == 8) {
            QByteArray inflated(qsizetype(usize), '\0');
            z_stream z{};
            // Negative window bits make zlib read raw deflate data, with no zlib header or
            // checksum.
            if (inflateInit2(&z, -15) != Z_OK)
                continue;
            z.next_in = reinterpret_cast<Bytef *>(raw.data());
            z.avail_in = uInt(raw.size());
            z.next_out = reinterpret_cast<Bytef *>(inflated.data());
            z.avail_out = uInt(inflated.size());
            // Inflation is done in one call with an output buffer of exactly the declared size.
            // Data that ends early or needs more room fails the stream-end or size check, and the
            // entry is dropped.
            const int rc = inflate(&z, Z_FINISH);
            const uLong produced = z.total_out;
            inflateEnd(&z);
            if (rc != Z_STREAM_END || produced != usize)
                continue;
            raw = inflated;
        } else if (method != 0 || csize != usize) {
            continue;
        }
        out.insert(name, raw);
    }
    return out;
}

// The part of the workbook's first sheet ("xl/worksheets/sheet1.xml" when the
// workbook does not say).
QString firstSheetPart(const QHash<QString, QByteArray> &files)
{
    QString rid;
    {
        QXmlStreamReader x(files.value(QStringLiteral("xl/workbook.xml")));
        // Takes the attribute whose local name is id from the first sheet element; the namespace
        // prefix is not compared.
        while (!x.atEnd() && rid.isEmpty())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == u"id")
                        rid = a.value().toString();
    }
    QXmlStreamReader x(files.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rid.isEmpty() && !x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship"
            && x.attributes().value(QLatin1StringView("Id")) == rid) {
            QString target = x.attributes().value(QLatin1StringView("Target")).toString();
            // A leading slash makes the target package-absolute. Otherwise it is relative to xl,
            // so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

} // namespace

bool xlsxCellPosition(const QString &ref, int *column, int *row)
{
    int c = 0, r = 0, i = 0;
    // Up to three capital ASCII letters are read as bijective base 26. "AA" gives 1*26+1 = 27,
    // which becomes column 26.
    for (; i < ref.size() && ref[i].isUpper() && ref[i].unicode() <= 'Z' && i < 3; ++i)
        c = c * 26 + (ref[i].unicode() - 'A' + 1);
    const int letters = i;
    // Up to seven ASCII digits are read. Lowercase letters, "$", a missing part, trailing text or
    // row 0 all answer false and leave both outputs untouched.
    for (; i < ref.size() && ref[i].isDigit() && ref[i].unicode() <= '9' && i - letters < 7; ++i)
        r = r * 10 + (ref[i].unicode() - '0');
    if (letters == 0 || i == letters || i != ref.size() || r < 1)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

QMap<QString, XlsxCell> readXlsxSheet(const QString &path)
{
    QMap<QString, XlsxCell> cells;
    QFile f(path);
    // An unreadable or oversized file gives an empty map. The size is checked before the whole
    // file is read into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxZipBytes)
        return cells;
    const QByteArray zip = f.readAll();
    QHash<QString, QByteArray> files =
        unzip(zip, {QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels")});
    const QString sheet = firstSheetPart(files);
    // This replaces the first set, which was needed only to find the sheet's part.
    files = unzip(zip, {QStringLiteral("xl/styles.xml"), QStringLiteral("xl/sharedStrings.xml"), sheet});

    // Styles: custom number formats by id, then the cell formats' ids in order.
    // Built-in ids that writers use without declaring them.
    QHash<int, QString> numFmts = {{0, QString()},
                                   {2, QStringLiteral("0.00")},
                                   {3, QStringLiteral("#,##0")},
                                   {4, QStringLiteral("#,##0.00")},
                                   {14, QStringLiteral("m/d/yyyy")}};
    // Entry k is the number-format id of the k-th xf inside cellXfs, so a cell's s attribute
    // indexes it directly.
    QList<int> xfFormat;
    {
        QXmlStreamReader x(files.value(QStringLiteral("xl/styles.xml")));
        bool inXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"numFmt")
                numFmts[x.attributes().value(QLatin1StringView("numFmtId")).toInt()] = x.attributes().value(QLatin1StringView("formatCode")).toString();
            // xf elements also appear in cellStyleXfs; only those inside cellXfs are collected.
            if (x.isStartElement() && x.name() == u"cellXfs")
                inXfs = true;
            if (x.isEndElement() && x.name() == u"cellXfs")
                inXfs = false;
            if (inXfs && x.isStartElement() && x.name() == u"xf")
                xfFormat << x.attributes().value(QLatin1StringView("numFmtId")).toInt();
        }
    }
    // A shared string may be split into runs (<si><r><t>..</t></r>...</si>): one entry per <si>.
    QStringList shared;
    {
        QXmlStreamReader x(files.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            // Each si starts a new entry, and the text of every t inside it, runs included, is
            // appended. This keeps list positions equal to shared-string indexes.
            if (x.isStartElement() && x.name() == u"si")
                shared << QString();
            else if (x.isStartElement() && x.name() == u"t" && !shared.isEmpty())
                shared.last() += x.readElementText();
        }
    }
    QXmlStreamReader x(files.value(sheet));
    QString ref;
    XlsxCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QLatin1StringView("r")).toString();
            cell = {};
            cell.type = x.attributes().value(QLatin1StringView("t")).toString();
            // A missing s reads as 0, the first cell format. An index outside xfFormat falls back
            // to id 0, and an id with no known code gives an empty, General, format.
            const int s = x.attributes().value(QLatin1StringView("s")).toInt();
            cell.format = numFmts.value(s >= 0 && s < xfFormat.size() ? xfFormat[s] : 0);
        } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t")) {
            // For an "s" cell the text read is an index, replaced by that shared string, or by an
            // empty string when the index is out of range.
            cell.value += x.readElementText();
            if (cell.type == u"s")
                cell.value = shared.value(cell.value.toInt());
        } else if (x.isEndElement() && x.name() == u"c") {
            // Keyed by the r text, so QMap orders "A10" before "A2"; xlsxCellPosition gives the
            // numeric place.
            cells.insert(ref, cell);
        }
    }
    return cells;
}

} // namespace kestro
