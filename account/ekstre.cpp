/*
 * Fills a loaded statement's running balance and side marker on every row, and maps a document
 * kind name to the number that picks its detail dialog.
 */
#include "ekstre.h"

#include "dataset.h"

namespace kestro {

void BakiyeHesapla(DataSet &ekstre)
{
    const int borc = ekstre.fieldIndex(QStringLiteral("BORC"));
    const int alacak = ekstre.fieldIndex(QStringLiteral("ALACAK"));
    const int bakiye = ekstre.fieldIndex(QStringLiteral("BAKIYE"));
    const int d = ekstre.fieldIndex(QStringLiteral("D"));
    // If any of the four fields is absent, the rows and the cursor are left as they were.
    if (borc < 0 || alacak < 0 || bakiye < 0 || d < 0)
        return;
    double balance = 0;
    for (int r = 0; r < ekstre.rowCount(); ++r) {
        // An empty amount counts as 0 (asDouble), so one missing cell cannot stop the pass.
        balance += ekstre.asDouble(r, borc) - ekstre.asDouble(r, alacak);
        // Example: a first row with BORC 100 and a second with ALACAK 150 give BAKIYE 100 with D
        // "B", then -50 with D "A".
        ekstre.setValue(r, bakiye, balance);
        ekstre.setValue(r, d, balance > 0 ? QStringLiteral("B") : balance < 0 ? QStringLiteral("A") : QStringLiteral(" "));
    }
    ekstre.first();
}

int EvrakTuruBul(const QString &turAdi)
{
    if (turAdi == QLatin1String("Tediye") || turAdi == QLatin1String("Tahsilat"))
        return 1;
    if (turAdi.contains(QLatin1String("Fatura")))
        return 2;
    return 0;
}

} // namespace kestro
