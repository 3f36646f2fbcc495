// The order dialogs' bottom rows: "Excel Kaydet" and "Kapat" for the lists,
// "Değiştir" and "Vazgeç" for the change dialogs.
#pragma once

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace kestro {

struct ExcelKapatDugmeleri
{
    QPushButton *excel;
    QPushButton *kapat; // accepts the dialog
};

// Adds the row to `root`; `excelKaydet` runs guarded (an error becomes a message).
ExcelKapatDugmeleri excelKapatSatiri(QDialog &dialog, QBoxLayout &root, std::function<void()> excelKaydet);

struct DegistirVazgecDugmeleri
{
    QPushButton *degistir; // accepts the dialog
    QPushButton *vazgec;   // rejects it
};

// Adds the row, both buttons on the right, to `root`.
DegistirVazgecDugmeleri degistirVazgecSatiri(QDialog &dialog, QBoxLayout &root);

} // namespace kestro
