/*
 * Turns pasted text or a CSV/XLSX file into quick order lines. HizliSiparisDosyasiOku first
 * flattens a file into text with one "code, tab, quantity" record per line, through csvOku for
 * text files or xlsxOku for the first sheet. HizliSiparisMetniOku then splits any such text at
 * line breaks, drops blanks and a header, and reads each line with satirOku. satirOku checks the
 * quantity with MiktarOku. Each resulting line keeps its 1-based position in the text and either a
 * quantity or the reason it was refused.
 */
#include "hizlisiparismetni.h"

#include "numberformat.h"
#include "satirhesap.h"
#include "xlsxreader.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kestro {

namespace {

// satirOku refuses codes longer than this with "Kod çok uzun".
constexpr int MaxKodUzunlugu = 200;
// A text file larger than this is refused after opening and before anything is read.
constexpr qint64 MaxDosyaBoyu = 32 << 20;

// Used only to recognise a header line: it returns true at the first digit found.
bool rakamVar(const QString &s)
{
    for (QChar c : s)
        if (c.isDigit())
            return true;
    return false;
}

// The line split into code and quantity, or the reason it cannot be.
HizliSiparisSatiri satirOku(int no, const QString &satir)
{
    HizliSiparisSatiri out;
    out.satir = no;
    QString kod, miktar;
    // A tab wins over a semicolon, so "A;B\t5" gives code "A;B" and quantity "5". Only the first
    // two fields are used; further fields are ignored.
    const QChar ayirici = satir.contains(u'\t') ? u'\t' : satir.contains(u';') ? u';' : QChar();
    if (!ayirici.isNull()) {
        QStringList alanlar = satir.split(ayirici);
        for (QString &a : alanlar)
            a = a.trimmed();
        while (!alanlar.isEmpty() && alanlar.last().isEmpty())
            alanlar.removeLast();
        kod = alanlar.value(0);
        miktar = alanlar.value(1);
    } else {
        // Without a separator, runs of blanks collapse and the last word is the quantity only when
        // there are at least two words. "AB CD 3" gives code "AB CD" and quantity 3, while a lone
        // "ABC" is a code with no quantity.
        QStringList kelimeler = satir.simplified().split(u' ');
        if (kelimeler.size() > 1)
            miktar = kelimeler.takeLast();
        kod = kelimeler.join(u' ');
    }
    out.kod = kod;
    // The checks run in this order and the first failure wins. On a bad quantity, MiktarOku writes
    // its own reason into out.hata and miktar stays 0.
    if (kod.isEmpty())
        out.hata = u"Kod yazılmamış"_s;
    else if (kod.size() > MaxKodUzunlugu)
        out.hata = u"Kod çok uzun"_s;
    else if (miktar.isEmpty())
        out.hata = u"Miktar yazılmamış"_s;
    else if (const auto m = MiktarOku(miktar, &out.hata))
        out.miktar = *m;
    return out;
}

// Windows Turkish (1254) where a file is not UTF-8: Latin-1 but for six letters.
QString turkceWindowsCoz(const QByteArray &b)
{
    QString s = QString::fromLatin1(b);
    for (QChar &c : s) {
        switch (c.unicode()) {
        case 0xD0: c = QChar(0x011E); break; // Ğ
        case 0xDD: c = QChar(0x0130); break; // İ
        case 0xDE: c = QChar(0x015E); break; // Ş
        case 0xF0: c = QChar(0x011F); break; // ğ
        case 0xFD: c = QChar(0x0131); break; // ı
        case 0xFE: c = QChar(0x015F); break; // ş
        default: break;
        }
    }
    return s;
}

// Tabs and line breaks inside a cell become spaces, so one cell cannot split a record or add a
// field to the tab-separated text passed on.
QString tekSatir(QString s)
{
    for (QChar &c : s)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return s.trimmed();
}

// Records of a CSV text: fields split at `ayirici` outside quotes, "" a quote.
QString csvOku(const QString &metin)
{
    // The separator is guessed from the first non-blank line within the first 4096 characters:
    // semicolon first, then tab, otherwise comma. A "Kod;Miktar" header therefore picks ';' even
    // when later lines contain commas.
    QChar ayirici = u',';
    for (const QString &l : metin.left(4096).split(u'\n')) {
        if (l.trimmed().isEmpty())
            continue;
        ayirici = l.contains(u';') ? u';' : l.contains(u'\t') ? u'\t' : u',';
        break;
    }
    QStringList satirlar;
    QStringList alanlar;
    QString alan;
    bool tirnakta = false;
    auto alanBitti = [&] { alanlar << tekSatir(alan); alan.clear(); };
    auto kayitBitti = [&] {
        alanBitti();
        // Only the first two fields are kept, joined by a tab. A blank line becomes an empty
        // record, so record numbers keep following the file's lines and HizliSiparisMetniOku skips
        // them.
        satirlar << (alanlar.size() > 1 ? alanlar[0] + u'\t' + alanlar[1] : alanlar[0]);
        alanlar.clear();
    };
    for (qsizetype i = 0; i < metin.size(); ++i) {
        const QChar c = metin[i];
        // Inside quotes, a doubled quote adds one quote character and a lone quote closes the
        // field. Separators and line breaks stay part of the field until then; tekSatir later
        // turns those breaks into spaces.
        if (tirnakta) {
            if (c == u'"' && i + 1 < metin.size() && metin[i + 1] == u'"')
                alan += metin[++i];
            else if (c == u'"')
                tirnakta = false;
            else
                alan += c;
        } else if (c == u'"' && alan.trimmed().isEmpty()) {
            alan.clear();
            tirnakta = true;
        } else if (c == ayirici) {
            alanBitti();
        } else if (c == u'\n') {
            kayitBitti();
        } else if (c != u'\r') {
            alan += c;
        }
    }
    // Flushes a last record that has no closing newline. After a trailing newline nothing is
    // pending, so no extra empty record is added.
    if (!alan.isEmpty() || !alanlar.isEmpty())
        kayitBitti();
    return satirlar.join(u'\n');
}

// A number cell as the text a user would have typed: whole values without
// decimals, others with the Turkish decimal comma (so a fraction is refused).
QString sayiHucresi(const QString &deger)
{
    // Text that is not a finite number is returned unchanged. "3" gives "3". "2.5" gives "2,5",
    // which MiktarOku then refuses as not whole. The 1e15 bound keeps the qint64 conversion in
    // range.
    bool ok = false;
    const double d = deger.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return deger;
    if (d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return turkishLocale().toString(d, 'g', 15);
}

std::optional<QString> xlsxOku(const QString &yol, QString *hata)
{
    const QMap<QString, XlsxCell> hucreler = readXlsxSheet(yol);
    // An empty cell map is the only failure reported for an XLSX file.
    if (hucreler.isEmpty()) {
        *hata = u"Excel dosyası okunamadı ya da ilk sayfası boş"_s;
        return std::nullopt;
    }
    QMap<int, QStringList> satirlar; // row -> columns A and B
    for (auto it = hucreler.cbegin(); it != hucreler.cend(); ++it) {
        int sutun = 0, satir = 0;
        // Only the first two columns are kept, and cells whose reference cannot be parsed are
        // skipped.
        if (!xlsxCellPosition(it.key(), &sutun, &satir) || sutun > 1)
            continue;
        const XlsxCell &h = it.value();
        // A cell with no type or type "n" is treated as a number; any other cell is taken as its
        // value text.
        const bool sayi = h.type.isEmpty() || h.type == u"n";
        QStringList &s = satirlar[satir];
        while (s.size() < 2)
            s << QString();
        s[sutun] = tekSatir(sayi ? sayiHucresi(h.value) : h.value);
    }
    QStringList out;
    for (auto it = satirlar.cbegin(); it != satirlar.cend(); ++it) {
        while (out.size() < it.key())
            out << QString(); // row numbers stay line numbers
        // A row holding only column B becomes "\t5", which satirOku reads as "Kod yazılmamış". A
        // row holding only column A becomes a code with no quantity.
        out << (it.value()[1].isEmpty() ? it.value()[0] : it.value()[0] + u'\t' + it.value()[1]);
    }
    return out.join(u'\n');
}

} // namespace

std::optional<qint64> MiktarOku(const QString &metin, QString *hata)
{
    // The integer part is either plain digits or dot-grouped thousands, followed by an optional
    // fraction after a comma. "1.200" reads as 1200, "3,0" as 3, and "1.5" does not match.
    static const QRegularExpression bicim(u"^(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d+))?$"_s);
    const QString s = metin.trimmed();
    const QRegularExpressionMatch m = bicim.match(s);
    if (!m.hasMatch()) {
        // On a mismatch, a leading minus is reported as not above zero. Digits, a dot and digits
        // that are not a thousands group get the hint that the decimal separator is a comma.
        if (s.startsWith(u'-'))
            *hata = u"Miktar sıfırdan büyük olmalı: %1"_s.arg(s);
        else if (QRegularExpression(u"^\\d+\\.\\d+$"_s).match(s).hasMatch())
            *hata = u"Miktar okunamadı: %1 (ondalık ayırıcı virgüldür)"_s.arg(s);
        else
            *hata = u"Miktar okunamadı: %1"_s.arg(s);
        return std::nullopt;
    }
    const QString tam = m.captured(1).remove(u'.');
    const QString kesir = m.captured(2);
    // A fraction is accepted only when it is all zeros, so "3,00" reads as 3 and "3,5" is refused.
    if (!kesir.isEmpty() && kesir.count(u'0') != kesir.size()) {
        *hata = u"Miktar tam sayı olmalı: %1"_s.arg(s);
        return std::nullopt;
    }
    // Digits only, so the value is exact; anything longer than the limit's digits is over it.
    const QString anlamli = QString(tam).remove(QRegularExpression(u"^0+"_s));
    // "0" or "000" strips to an empty string, toLongLong gives 0, and the check below reports it
    // as not above zero.
    const qint64 v = anlamli.size() > 9 ? qint64(EnFazlaSatirMiktari) + 1 : anlamli.toLongLong();
    if (v <= 0) {
        *hata = u"Miktar sıfırdan büyük olmalı: %1"_s.arg(s);
        return std::nullopt;
    }
    if (v > EnFazlaSatirMiktari) {
        *hata = u"Miktar en fazla %1 olabilir: %2"_s.arg(turkishLocale().toString(EnFazlaSatirMiktari), s);
        return std::nullopt;
    }
    // Cleared on success, so the caller can rely on an empty reason meaning the quantity was read.
    hata->clear();
    return v;
}

QList<HizliSiparisSatiri> HizliSiparisMetniOku(const QString &metin)
{
    QList<HizliSiparisSatiri> out;
    // Line numbers come from the raw split, so skipped blank lines still count toward them.
    const QStringList satirlar = metin.split(u'\n');
    bool ilk = true;
    for (int i = 0; i < satirlar.size(); ++i) {
        const QString s = satirlar[i].trimmed();
        if (s.isEmpty())
            continue;
        // Only the first non-blank line can be a header. It is skipped only when it has no digit
        // and fails for a reason other than a missing quantity. "Kod;Miktar" is dropped, but a
        // lone "ABC" is kept so the user sees "Miktar yazılmamış".
        const bool baslik = ilk && !rakamVar(s);
        ilk = false;
        HizliSiparisSatiri r = satirOku(i + 1, s);
        if (baslik && !r.hata.isEmpty() && r.hata != u"Miktar yazılmamış")
            continue;
        out << r;
    }
    return out;
}

std::optional<QString> HizliSiparisDosyasiOku(const QString &yol, QString *hata)
{
    const QString uzanti = QFileInfo(yol).suffix().toLower();
    // The extension alone picks the reader, and .xlsx files bypass the size and content checks
    // below.
    if (uzanti == u"xlsx")
        return xlsxOku(yol, hata);
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) {
        *hata = u"Dosya açılamadı: %1"_s.arg(f.errorString());
        return std::nullopt;
    }
    if (f.size() > MaxDosyaBoyu) {
        *hata = u"Dosya çok büyük"_s;
        return std::nullopt;
    }
    QByteArray b = f.readAll();
    // A file starting with these bytes is refused with a message to give it the .xlsx extension.
    if (b.startsWith("PK\x03\x04")) {
        *hata = u"Bu bir Excel dosyası; uzantısı .xlsx olmalı"_s;
        return std::nullopt;
    }
    // A leading UTF-8 byte order mark is dropped so it does not become part of the first code.
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString metin = utf8(b);
    // Any decoding error makes the whole buffer be read again as Windows Turkish, not just the bad
    // bytes.
    if (utf8.hasError())
        metin = turkceWindowsCoz(b);
    return csvOku(metin);
}

} // namespace kestro
