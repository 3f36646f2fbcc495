// Totals of an order's lines as the order dialogs show them: running sums
// rounded to the cent after every line, VAT a fixed 20 % of the net amount.
#pragma once

namespace kestro {

class DataSet;

struct SiparisToplamlari
{
    double toplam = 0;  // sum of TUTAR
    double indirim = 0; // sum of INDIRIMTUTAR
    double net = 0;     // toplam - indirim
    double vergi = 0;   // 20 % of net
    double genel = 0;   // net + vergi
};

// Over every line in order; the lines' own KDV and VERGITUTARI are not used.
SiparisToplamlari SiparisToplamHesapla(const DataSet &satirlar);

} // namespace kestro
