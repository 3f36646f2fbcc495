// Reading quick order lines: a code (barcode, OEM or part number) and a
// quantity per line, pasted or from a CSV or XLSX file. Nothing here knows of
// widgets or the server.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kestro {

struct HizliSiparisSatiri
{
    int satir = 0;     // line of the text, from 1
    QString kod;
    qint64 miktar = 0; // 0 when the line cannot be read
    QString hata;      // why the line cannot be read; empty when it can
};

// A quantity as written under Turkish settings ("12", "1.200", "3,0"): read
// exactly, whole and between 1 and EnFazlaSatirMiktari; otherwise nullopt and
// the reason in `hata`.
std::optional<qint64> MiktarOku(const QString &metin, QString *hata);

// One line per code: code and quantity separated by a tab or a semicolon, or
// by blanks (the last word is the quantity). Blank lines are skipped; a first
// line without any digit is taken for a header ("Kod;Miktar") and skipped.
QList<HizliSiparisSatiri> HizliSiparisMetniOku(const QString &metin);

// The lines of a .csv (UTF-8, else Windows Turkish; ";", tab or "," between
// fields, quotes as spreadsheets write them) or .xlsx file (its first sheet,
// columns A and B) as text for HizliSiparisMetniOku: code, tab, quantity.
// nullopt with the reason in `hata` when the file cannot be read.
std::optional<QString> HizliSiparisDosyasiOku(const QString &yol, QString *hata);

} // namespace kestro
