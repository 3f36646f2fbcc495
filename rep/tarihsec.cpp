/*
 * Builds the report date dialog: two captioned calendar pickers, each starting at today and shown
 * as dd.MM.yyyy, above a default "Seç" button that accepts the dialog. A caller may call TekTarih
 * before showing it to keep only the first row, then read tarih1 and tarih2 once the dialog has
 * been accepted.
 */
#include "tarihsec.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kestro {

Ttarihsec::Ttarihsec(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("tarihsec"));
    setWindowTitle(QStringLiteral("Tarih Seç"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto *grid = new QGridLayout(this);
    // Adds one grid row, with the caption in column 0 and the picker in column 1. The accessible
    // name counts from the row, so row 0 gives "Tarih 1" and row 1 gives "Tarih 2".
    auto satir = [&](int row, QLabel *&label, QDateEdit *&picker, const char *name) {
        label = new QLabel(QStringLiteral("Tarih 1:"), this);
        picker = new QDateEdit(QDate::currentDate(), this);
        picker->setObjectName(QLatin1String(name));
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        picker->setAccessibleName(QStringLiteral("Tarih %1").arg(row + 1));
        label->setBuddy(picker);
        grid->addWidget(label, row, 0);
        grid->addWidget(picker, row, 1);
    };
    satir(0, Label1, DateTimePicker1, "DateTimePicker1");
    satir(1, Label2, DateTimePicker2, "DateTimePicker2");

    Button1 = new QPushButton(QStringLiteral("Seç"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, pressing Enter inside a picker accepts the dialog.
    Button1->setDefault(true);
    grid->addWidget(Button1, 2, 0, 1, 2, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    DateTimePicker1->setFocus();
    // Owner-centred: QDialog centres itself on its parent when shown.
}

void Ttarihsec::TekTarih()
{
    Label2->hide();
    DateTimePicker2->hide();
    // Shrinks the dialog to the one visible row; tarih2 still answers the hidden picker's date.
    adjustSize();
}

QDate Ttarihsec::tarih1() const { return DateTimePicker1->date(); }

QDate Ttarihsec::tarih2() const { return DateTimePicker2->date(); }

} // namespace kestro
