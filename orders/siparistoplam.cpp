/*
 * Accumulates the line totals cent by cent, then derives net, VAT and grand total from them.
 */
#include "siparistoplam.h"

#include "dataset.h"
#include "numberformat.h"

namespace kestro {

SiparisToplamlari SiparisToplamHesapla(const DataSet &satirlar)
{
    SiparisToplamlari t;
    const int tutar = satirlar.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = satirlar.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    // Without either field no line is read and every total stays 0.
    if (tutar >= 0 && indirim >= 0) {
        for (int r = 0; r < satirlar.rowCount(); ++r) {
            t.toplam = IkiHaneYuvarla(t.toplam + satirlar.asDouble(r, tutar));
            t.indirim = IkiHaneYuvarla(t.indirim + satirlar.asDouble(r, indirim));
        }
    }
    t.net = IkiHaneYuvarla(t.toplam - t.indirim);
    // Both terms are whole cents; rounding their difference only drops the binary noise.
    t.vergi = IkiHaneYuvarla(IkiHaneYuvarla(t.net * 1.2) - t.net);
    t.genel = IkiHaneYuvarla(t.net + t.vergi);
    return t;
}

} // namespace kestro
