#include "dialogdugmeleri.h"

#include "messages.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace kestro {

ExcelKapatDugmeleri excelKapatSatiri(QDialog &dialog, QBoxLayout &root, std::function<void()> excelKaydet)
{
    auto *satir = new QHBoxLayout;
    ExcelKapatDugmeleri d{new QPushButton(QStringLiteral("Excel Kaydet"), &dialog),
                          new QPushButton(QStringLiteral("Kapat"), &dialog)};
    satir->addWidget(d.excel);
    satir->addStretch();
    satir->addWidget(d.kapat);
    root.addLayout(satir);
    QObject::connect(d.kapat, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(d.excel, &QPushButton::clicked, &dialog,
                     [kaydet = std::move(excelKaydet)] { GuvenliCalistir(kaydet); });
    return d;
}

} // namespace kestro
