/*
 * Builds the two bottom button rows of the order dialogs and wires them to the dialog. Both return
 * the new buttons so callers can keep or hide them. Each row is appended to the given root layout,
 * below whatever was added before.
 */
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
    // "Kapat" accepts rather than rejects, so a modal run closed this way returns Accepted.
    QObject::connect(d.kapat, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(d.excel, &QPushButton::clicked, &dialog,
                     [kaydet = std::move(excelKaydet)] { GuvenliCalistir(kaydet); });
    return d;
}

DegistirVazgecDugmeleri degistirVazgecSatiri(QDialog &dialog, QBoxLayout &root)
{
    auto *satir = new QHBoxLayout;
    DegistirVazgecDugmeleri d{new QPushButton(QStringLiteral("Değiştir"), &dialog),
                              new QPushButton(QStringLiteral("Vazgeç"), &dialog)};
    satir->addStretch();
    satir->addWidget(d.degistir);
    satir->addWidget(d.vazgec);
    root.addLayout(satir);
    QObject::connect(d.degistir, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(d.vazgec, &QPushButton::clicked, &dialog, &QDialog::reject);
    return d;
}

} // namespace kestro
