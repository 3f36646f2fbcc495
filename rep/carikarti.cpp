/*
 * Builds a form of read-only, selectable labels, one row per caption in kBasliklar, and fills them
 * by position from one row of a DataSet. m_satirlar keeps the rows in table order, so Doldur can
 * assign its value list index by index and deger can find a label again by its caption. The
 * balance row also carries the status label on its right.
 */
#include "carikarti.h"

#include "dataset.h"
#include "numberformat.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace kestro {

namespace {

// The order must match the value list in Doldur, because values are assigned by index; "Bakiye:"
// is also the caption that gets the status label beside it.
const char *const kBasliklar[] = {"CariKod:", "Cari Adı:", "Yetkili:", "Özel Kod:", "Ana Grup:", "Alt Grup:",
                                  "Adres:", "Vergi D.:", "Telefon:", "Fax:", "Gsm:", "E-mail:", "İndirim %:",
                                  "Vade (Gün):", "Bakiye:"};

} // namespace

CariKarti::CariKarti(QWidget *parent) : QGroupBox(QStringLiteral("Cari Bilgileri"), parent)
{
    setObjectName(QStringLiteral("CariBilgileri"));
    auto *form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignTop);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_durum = new QLabel(this);
    m_durum->setObjectName(QStringLiteral("kartDURUM"));
    m_durum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (const char *b : kBasliklar) {
        const QString baslik = QString::fromUtf8(b);
        auto *deger = new QLabel(this);
        deger->setWordWrap(true);
        deger->setTextInteractionFlags(Qt::TextSelectableByMouse);
        deger->setAccessibleName(baslik);
        auto *etiket = new QLabel(baslik, this);
        etiket->setBuddy(deger);
        m_satirlar.append({baslik, deger});
        if (baslik == QLatin1String("Bakiye:")) {
            auto *satir = new QHBoxLayout;
            satir->addWidget(deger, 1);
            satir->addWidget(m_durum);
            form->addRow(etiket, satir);
        } else {
            form->addRow(etiket, deger);
        }
    }
    setMinimumWidth(240);
}

void CariKarti::Doldur(const DataSet &c, int row)
{
    auto alan = [&](const char *name) {
        const int col = c.fieldIndex(QLatin1String(name));
        // A column missing from the data set gives an empty string instead of a read at column -1.
        return col < 0 ? QString() : c.asString(row, col);
    };
    auto alt = [](const QString &a, const QString &b) { return a + QLatin1Char('\n') + b; };
    const int bakiye = c.fieldIndex(QStringLiteral("TLBAKIYE"));
    // Missing parts keep their separators, so a customer without a tax number shows the office
    // followed by "/", and one without a second phone ends that row with an empty line.
    const QStringList degerler = {
        alan("CARIKOD"),
        alan("CARIADI"),
        alan("YETKILI"),
        alan("OZELKOD"),
        alan("ANAGRUP"),
        alan("ALTGRUP"),
        alt(alt(alan("ADRES1"), alan("ADRES2")), alan("ILCE") + QLatin1Char('/') + alan("IL")),
        alan("VERGIDAIRESI") + QLatin1Char('/') + alan("VERGINO"),
        alt(alan("TEL1"), alan("TEL2")),
        alt(alan("FAX1"), alan("FAX2")),
        alan("GSM"),
        alan("EMAIL"),
        alan("INDIRIM"),
        alan("VADE"),
        (bakiye < 0 ? QString() : FormatFloat(QString::fromLatin1(ParaBicimi), c.asDouble(row, bakiye)))
            + QLatin1Char(' '),
    };
    // Relies on degerler having an entry for every row; both hold 15.
    for (int i = 0; i < m_satirlar.size(); ++i)
        m_satirlar[i].second->setText(degerler.at(i));
    m_durum->setText(alan("DURUM"));
}

QString CariKarti::deger(const QString &caption) const
{
    // Returns the first row with an equal caption; the captions in kBasliklar are all different.
    for (const auto &[baslik, label] : m_satirlar)
        if (baslik == caption)
            return label->text();
    return {};
}

} // namespace kestro
