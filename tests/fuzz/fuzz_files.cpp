// Feeds damaged spreadsheet and text files to the quick order reader: a valid
// .xlsx made with libxlsxwriter, then mutated (bytes flipped, sizes and
// offsets of the zip set to extremes, parts cut or repeated), and random
// pasted text, for a given number of seconds.
//
//   kestro-fuzz-files [seconds=60] [seed]
//
// Memory and undefined-behaviour faults are reported by the sanitizers; an
// input that takes longer than the watchdog allows stops the run (exit code 1).

#include "hizlisiparismetni.h"
#include "xlsxreader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace kestro;
using namespace Qt::StringLiterals;

namespace {

// Seeded in main. The printed seed, together with the input number reported for a slow input,
// identifies the case to replay.
std::mt19937_64 rng;

// n below 1 is clamped to 1, so an empty range gives 0 rather than a modulo by zero.
int Pick(int n) { return int(rng() % quint64(std::max(1, n))); }

// Writes a small valid workbook into dir with libxlsxwriter and returns its bytes. Every
// spreadsheet input is mutated from this seed.
QByteArray SeedWorkbook(const QString &dir)
{
    const QByteArray path = (dir + QStringLiteral("/seed.xlsx")).toLocal8Bit();
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Sipariş");
    lxw_format *money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    worksheet_write_string(ws, 0, 0, "Kod", nullptr);
    worksheet_write_string(ws, 0, 1, "Miktar", nullptr);
    const char *codes[] = {"16-07", "0968887", "A286-40", "ŞİĞ-ÖÇ 1", "XK-99999"};
    for (int r = 0; r < 5; ++r) {
        worksheet_write_string(ws, lxw_row_t(r + 1), 0, codes[r], nullptr);
        // Quantities are r * 7 + 1, that is 1, 8, 15, 22 and 29. Rows with odd r (the second and
        // fourth codes) carry the money format.
        worksheet_write_number(ws, lxw_row_t(r + 1), 1, r * 7 + 1, r % 2 ? money : nullptr);
    }
    worksheet_write_number(ws, 6, 0, 8698251300001.0, nullptr); // a barcode stored as a number
    worksheet_write_boolean(ws, 6, 1, 1, nullptr);
    workbook_close(wb);
    QFile f(QString::fromLocal8Bit(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Writes v little-endian, as zip header fields are stored. An offset whose four bytes do not all
// fit is ignored, so mutations near the end never write past the buffer.
void PutLe32(QByteArray &b, int at, quint32 v)
{
    if (at < 0 || at + 4 > b.size())
        return;
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Damages a copy of the seed in one to six rounds. The loop stops early once a cut empties the
// buffer, since every case needs a byte to index.
QByteArray Mutate(const QByteArray &seed)
{
    QByteArray b = seed;
    const int rounds = 1 + Pick(6);
    for (int k = 0; k < rounds && !b.isEmpty(); ++k) {
        switch (Pick(7)) {
        case 0: b[Pick(int(b.size()))] = char(rng()); break;
        case 1: b.truncate(Pick(int(b.size()))); break;
        case 2: { // a zip header field set to an extreme
            // Finds a central-directory or local-header signature at or after a random start, and
            // overwrites one of the eleven 32-bit words 4 to 44 bytes past it.
            const int sig = int(b.indexOf(Pick(2) ? "PK\x01\x02" : "PK\x03\x04", Pick(int(b.size()))));
            if (sig >= 0) {
                // The buffer's own size is among the extremes, so a size or offset can point
                // exactly at the end of the file.
                const quint32 extremes[] = {0, 1, 0x7fffffffu, 0xffffffffu, quint32(b.size()), quint32(rng())};
                PutLe32(b, sig + 4 * (1 + Pick(11)), extremes[Pick(6)]);
            }
            break;
        }
        case 3: { // the end record's directory offset or size
            const int end = int(b.lastIndexOf("PK\x05\x06"));
            if (end >= 0)
                PutLe32(b, end + (Pick(2) ? 12 : 16), quint32(rng()));
            break;
        }
        case 4: { // a piece repeated
            const int from = Pick(int(b.size()));
            b.insert(Pick(int(b.size())), b.mid(from, 1 + Pick(512)));
            break;
        }
        case 5: b.remove(Pick(int(b.size())), 1 + Pick(64)); break;
        default: b[Pick(int(b.size()))] ^= char(1 << Pick(8)); break;
        }
    }
    return b;
}

// Joins up to 59 pieces with no structure: codes, separators, numbers in several notations,
// quotes, a NUL and U+FFFD.
QString RandomText()
{
    static const QString pieces[] = {u"16-07"_s, u"0968887"_s, u";"_s, u"\t"_s, u" "_s, u"\n"_s, u"\r\n"_s,
                                     u"1.000"_s, u"3,0"_s, u"2,5"_s, u"-4"_s, u"99999999999999999999"_s,
                                     u"\""_s, u"Kod;Miktar"_s, u"İı"_s, u"\u0000"_s, u"1e9"_s, u"0x10"_s,
                                     u"١٢"_s, u"\uFFFD"_s, u","_s, u"."_s};
    QString t;
    const int n = Pick(60);
    for (int i = 0; i < n; ++i)
        t += pieces[Pick(int(std::size(pieces)))];
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const quint64 seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : std::random_device{}();
    rng.seed(seed);
    std::printf("seed %llu, %d s\n", static_cast<unsigned long long>(seed), seconds);
    QTemporaryDir dir;
    const QByteArray workbook = SeedWorkbook(dir.path());
    // If the reader rejected the unmutated seed, every round would only test rejection, so the run
    // stops before fuzzing.
    if (readXlsxSheet(dir.path() + QStringLiteral("/seed.xlsx")).isEmpty()) {
        std::fprintf(stderr, "the seed workbook does not read\n");
        return 1;
    }
    const QString xlsx = dir.path() + QStringLiteral("/girdi.xlsx");
    const QString csv = dir.path() + QStringLiteral("/girdi.csv");
    QElapsedTimer total;
    total.start();
    long inputs = 0;
    while (total.elapsed() < seconds * 1000LL) {
        QElapsedTimer one;
        one.start();
        // Two inputs in three are spreadsheets; the rest are pasted text saved as .csv.
        const bool spreadsheet = Pick(3) > 0;
        QFile f(spreadsheet ? xlsx : csv);
        // The same two files are rewritten each round, and Truncate drops the previous round's
        // content.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(spreadsheet ? Mutate(workbook) : RandomText().toUtf8());
        f.close();
        QString hata;
        // When the file yields no text, random text is parsed instead, so the text parser runs
        // every round.
        const std::optional<QString> text = HizliSiparisDosyasiOku(f.fileName(), &hata);
        const QList<HizliSiparisSatiri> lines = HizliSiparisMetniOku(text.value_or(RandomText()));
        // Any negative quantity the text parser produces ends the run with exit code 1.
        for (const HizliSiparisSatiri &l : lines)
            if (l.miktar < 0)
                std::fprintf(stderr, "a negative quantity was read\n"), std::exit(1);
        ++inputs;
        // The two-second limit covers writing, reading and parsing the one input.
        if (one.elapsed() > 2000) {
            std::fprintf(stderr, "one input took %lld ms (seed %llu, input %ld)\n", one.elapsed(),
                         static_cast<unsigned long long>(seed), inputs);
            return 1;
        }
    }
    std::printf("%ld inputs, no fault\n", inputs);
    return 0;
}
