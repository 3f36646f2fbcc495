// Icon maps shared by the program's grids. The pictures are loaded or drawn
// once and cached; every grid showing the same codes shares the same pixmaps.
#pragma once

#include "gridcolumn.h"

namespace kestro {

// Stock status codes of the DURUM columns: 0 "Yok", 1 "Var", 2 "Telefon Açınız",
// 3 "Yolda", 4 "Özel Sipariş", 5 "Tedarik Sürecinde". The pictures are those
// of the status legend under the main window (StokDurumResmi).
const IconMap &StokDurumIkonlari();
// One picture of the status legend by its name: "mevcut", "kritik",
// "telefon", "yolda", "tedarik", "ozel", "yok". The legend and every status
// column take their pictures from here, so they cannot disagree.
QPixmap StokDurumResmi(const QString &ad);
// "Evet" for 1; "Hayır" for 0 only when `hayirDa` (otherwise 0 draws nothing).
// Square marks, so a flag never reads as a round status picture.
const IconMap &EvetHayirIkonlari(bool hayirDa);
// A picture icon for 1, nothing for 0 (the RESIM column).
const IconMap &ResimIkonlari();

} // namespace kestro
