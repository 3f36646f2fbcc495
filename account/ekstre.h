// The statement's own rules: the running balance and the kind of a document.
#pragma once

#include <QString>

namespace kestro {

class DataSet;

// Running balance over the rows in the order the server sent them: BAKIYE is
// the sum of BORC - ALACAK up to and including the row, unrounded; D is "B"
// on the debit side, "A" on the credit side, a blank at exactly 0. Starts
// from 0 every time; the cursor ends on the first row.
void BakiyeHesapla(DataSet &ekstre);

// 1: a collection or payment ("Tediye", "Tahsilat", exact); 2: an invoice
// (the name contains "Fatura"); 0: anything else. Case-sensitive.
int EvrakTuruBul(const QString &turAdi);

} // namespace kestro
