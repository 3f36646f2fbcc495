/*
 * Builds the price-change dialog: two amount edits for unit price and discount rate, two labels
 * for the results, and the Değiştir/Vazgeç row. Each key release in either edit recomputes the net
 * and VAT-inclusive labels through NetFiyatHesapla. After an accepted run the caller reads fiyat()
 * and iskonto().
 */
#include "fiyatdegistir.h"

#include "dialogdugmeleri.h"
#include "moneyedit.h"
#include "numberformat.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kestro {

Tfiyatdegistir::Tfiyatdegistir(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fiyatdegistir"));
    setWindowTitle(QStringLiteral("Fiyat Değiştir"));
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Each row puts the caption, the widget and an optional unit label in columns 0 to 2. The
    // widget's accessible name is the caption minus its final character, so "Net Fiyat:" gives
    // "Net Fiyat".
    auto satir = [&](int r, const QString &baslik, QWidget *w, const QString &birim) {
        auto *c = new QLabel(baslik, this);
        c->setBuddy(w);
        w->setAccessibleName(baslik.chopped(1));
        grid->addWidget(c, r, 0);
        grid->addWidget(w, r, 1);
        if (!birim.isEmpty())
            grid->addWidget(new QLabel(birim, this), r, 2);
    };
    // The amounts are read exactly from the edit; the currency stands beside it.
    _fiyat = new ParaEdit(this);
    _fiyat->setObjectName(QStringLiteral("_fiyat"));
    _iskonto = new ParaEdit(this);
    _iskonto->setObjectName(QStringLiteral("_iskonto"));
    LBLNET = new QLabel(this);
    LBLNET->setObjectName(QStringLiteral("LBLNET"));
    LABELKDV = new QLabel(this);
    LABELKDV->setObjectName(QStringLiteral("LABELKDV"));
    for (QLabel *l : {LBLNET, LABELKDV})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    satir(0, QStringLiteral("Fiyat:"), _fiyat, QStringLiteral("TL"));
    satir(1, QStringLiteral("İndirim Oranı %:"), _iskonto, QString());
    satir(2, QStringLiteral("Net Fiyat:"), LBLNET, QStringLiteral("TL"));
    satir(3, QStringLiteral("KDV Dahil Fiyat:"), LABELKDV, QStringLiteral("TL"));
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);

    const DegistirVazgecDugmeleri dugmeler = degistirVazgecSatiri(*this, *root);
    Button1 = dugmeler.degistir;
    Button2 = dugmeler.vazgec;
    connect(_fiyat, &ParaEdit::keyReleased, this, [this] { NetFiyatHesapla(); });
    connect(_iskonto, &ParaEdit::keyReleased, this, [this] { NetFiyatHesapla(); });
    // The rate goes no higher than 100 once it is left.
    connect(_iskonto, &QLineEdit::editingFinished, this, [this] {
        if (_iskonto->value() > 100)
            _iskonto->setValue(100);
    });
    resize(360, sizeHint().height());
}

double Tfiyatdegistir::fiyat() const { return _fiyat->value(); }

double Tfiyatdegistir::iskonto() const { return std::clamp(_iskonto->value(), 0.0, 100.0); }

void Tfiyatdegistir::NetFiyatHesapla()
{
    const double price = _fiyat->value();
    const double rate = _iskonto->value();
    // Worked: price 250 with rate 10 gives 250 - 10*250/100 = 225, and the VAT label shows 225*1.2
    // = 270. A zero or negative rate leaves the net equal to the price.
    const double net = rate > 0 ? price - rate * price / 100 : price;
    const QString f = QString::fromLatin1(GenelToplamBicimi);
    LBLNET->setText(FormatFloat(f, net));
    LABELKDV->setText(FormatFloat(f, net * 1.2));
}

} // namespace kestro
