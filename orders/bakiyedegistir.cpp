/*
 * Builds the "Bakiye Değiştir" dialog: read-only labels that the caller fills with one balance
 * line's data, and a spin box for the new quantity. After an accepted run the caller reads `adet`.
 * Enter in the box is handled by eventFilter, which accepts only a typed value inside the box's
 * range. sayiYazi formats the quantities shown in the labels.
 */
#include "bakiyedegistir.h"

#include "dialogdugmeleri.h"
#include "numberformat.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kestro {

Tbakiyedegistir::Tbakiyedegistir(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("bakiyedegistir"));
    setWindowTitle(QStringLiteral("Bakiye Değiştir"));
    setWindowFlag(Qt::Tool);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Each call adds one form row: a plain-text value label with its caption as buddy. The value
    // label's accessible name is the caption minus its last character, so "Marka:" gives "Marka".
    // captionOut hands back the caption so it can be hidden together with its value, as
    // elimizdeBaslik is.
    auto etiket = [&](const char *ad, const char *baslik, QLabel **captionOut = nullptr) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(ad));
        l->setTextFormat(Qt::PlainText);
        auto *c = new QLabel(QString::fromUtf8(baslik), this);
        c->setBuddy(l);
        l->setAccessibleName(QString::fromUtf8(baslik).chopped(1));
        form->addRow(c, l);
        if (captionOut)
            *captionOut = c;
        return l;
    };
    barkod = etiket("barkod", "Barkod:");
    adi = etiket("adi", "Açıklama:");
    finishkod = etiket("finishkod", "Finish Kod:");
    marka = etiket("marka", "Marka:");
    model = etiket("model", "Model:");
    alinansiparis = etiket("alinansiparis", "Alınan sipariş:");
    teslimedilen = etiket("teslimedilen", "Teslim Edilen:");
    elimizde = etiket("elimizde", "Elimizde:", &elimizdeBaslik);
    eskibakiye = etiket("eskibakiye", "Eski bakiye:");
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // This range is also what eventFilter checks, so a typed 0 or 1001 is refused on Enter and the
    // dialog stays open.
    adet->setRange(1, 1000);
    adet->setValue(1);
    adet->setAccessibleName(QStringLiteral("Yeni bakiye"));
    auto *yeni = new QLabel(QStringLiteral("Yeni bakiye:"), this);
    yeni->setBuddy(adet);
    form->addRow(yeni, adet);
    root->addLayout(form);

    const DegistirVazgecDugmeleri dugmeler = degistirVazgecSatiri(*this, *root);
    Button1 = dugmeler.degistir;
    Button2 = dugmeler.vazgec;
    // Enter is handled by the quantity box itself, never by a default button.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    adet->installEventFilter(this);
    // The filter sits on both the spin box and its inner line edit, so Enter is caught whichever
    // of the two receives the key press.
    adet->findChild<QLineEdit *>()->installEventFilter(this);
    adet->setFocus();
}

bool Tbakiyedegistir::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Closes with OK only for a quantity the box accepts; consumed either way.
            bool ok = false;
            // The typed text is read directly and committed with setValue, so the caller's
            // adet->value() is the number that was on screen: typing "25" then Enter gives 25,
            // inside 1..1000, and the dialog accepts.
            const int v = adet->cleanText().toInt(&ok);
            if (ok && v >= adet->minimum() && v <= adet->maximum()) {
                adet->setValue(v);
                accept();
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QString Tbakiyedegistir::sayiYazi(double v)
{
    QLocale l = turkishLocale();
    // Without the group separator 1500 shows as "1500"; 'g' with FloatingPointShortest gives the
    // fewest digits that read back to the same double, so 12.0 shows as "12".
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace kestro
