// The columns of the order-line grids: the order detail, the order lines
// across orders and the open balances show the same line table with small
// differences.
#pragma once

#include "gridcolumn.h"

#include <vector>

namespace kestro {

enum class SatirGridi {
    Ayrinti,    // "Sipariş Ayrıntısı"
    Hareketler, // "Sipariş Hareketleri"
    Bakiyeler,  // "Bakiye Siparişler"
};

std::vector<GridColumn> siparisSatirKolonlari(SatirGridi g);

// Footer of the three grids: the count under "Sipariş Tarihi", the sums of MIKTAR and KALAN.
class DataGrid;
void siparisSatirOzetleri(DataGrid &grid);

// Shows a column and offers it to the user, or hides it and takes it off the chooser.
void kolonGoster(DataGrid &grid, const QString &key, bool goster);

} // namespace kestro
