// Cart writes shared by the product entry, the quick order and the reorder.
#pragma once

#include "pricing.h"

#include <QString>

namespace kestro::server {

// Adds `miktar` of a stock to the account's cart at `price`: a stock already
// in the cart adds to its line, whose amounts are computed again. Raises 400
// when the line would exceed MaxLineQuantity. Runs inside the caller's transaction.
void sepeteEkle(int carino, int stokno, const QString &barkod, const QString &adi, int kdv, double miktar,
                const AccountPrice &price, int verenid);

} // namespace kestro::server
