// The per-line answer of the quick order and the reorder (one table shape for
// both) read for the user: what matched, what was rounded, what stayed out.
#pragma once

#include <QString>

namespace kestro {

class DataSet;

// The SONUC column.
enum class HizliSonuc { Eslesti = 0, Bulunamadi = 1, BirdenCok = 2, Satilmiyor = 3, SinirAsiliyor = 4 };

HizliSonuc HizliSonucu(const DataSet &t, int row);
// True when the line matched and its quantity was raised to whole parcels.
bool KoliyeYuvarlandi(const DataSet &t, int row);
// "Eşleşti", "Koli adedine yuvarlandı: 5 → 6", "Bulunamadı", ...
QString HizliSonucYazisi(const DataSet &t, int row);
// The lines that were not added, one per line: "• CODE NAME: reason"; empty when none.
QString EklenmeyenSatirlar(const DataSet &t);
// How many lines were added.
int EklenenSatirSayisi(const DataSet &t);
// A fresh key for one user action, so repeating that action cannot add twice.
QString IslemAnahtariYap();

} // namespace kestro
