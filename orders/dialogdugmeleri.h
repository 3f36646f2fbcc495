// The order dialogs' bottom row: "Excel Kaydet" on the left, "Kapat" on the right.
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

} // namespace kestro
