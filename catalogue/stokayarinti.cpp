/*
 * Builds the modal entry dialog for one stock's cart line: header labels, a picture, the quantity
 * box, price and amount fields, and a hidden panel of four discount rates. Callers create it with
 * Ac, set the parcel size, permissions and values, and then run it. The first showEvent reads
 * those values to decide whether the discount rows appear and to compute the amounts, so filling
 * must come before showing. Each change of quantity and each key release in a money field
 * recomputes the amounts through TutarHesapla. Enter in the quantity box, or the add button,
 * accepts through kabulEt, which checks the typed amounts and rounds the quantity to whole parcels
 * first.
 */
#include "stokayarinti.h"

#include "resim.h"
#include "helpers.h"
#include "moneyedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace kestro {

namespace {

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

ParaEdit *moneyEdit(QWidget *parent)
{
    auto *e = new ParaEdit(parent);
    // Money fields start read-only; only setFiyatDegistirilebilir and
    // setIndirimlerDegistirilebilir open them for typing.
    e->setReadOnly(true);
    e->setMinimumWidth(140);
    return e;
}

} // namespace

Tstokayarinti *Tstokayarinti::Ac(QWidget *AOwner, int _stokno) { return new Tstokayarinti(AOwner, _stokno); }

Tstokayarinti::Tstokayarinti(QWidget *owner, int stokno) : QDialog(owner), m_stokno(stokno)
{
    setObjectName(QStringLiteral("stokayarinti"));
    setWindowTitle(QStringLiteral("Sepete Ekle"));
    resize(820, 640);

    auto *root = new QVBoxLayout(this);

    // Header strip: what the product is.
    auto *header = new QGridLayout;
    barkod = new QLabel(this);
    adi = new QLabel(this);
    finishkod = new QLabel(this);
    marka = new QLabel(this);
    model = new QLabel(this);
    const QList<QPair<QString, QLabel *>> heads = {{QStringLiteral("Barkod:"), barkod},
                                                   {QStringLiteral("Açıklama:"), adi},
                                                   {QStringLiteral("Finish Kod:"), finishkod},
                                                   {QStringLiteral("Marka:"), marka},
                                                   {QStringLiteral("Model:"), model}};
    // Each header row puts a right-aligned caption in column 0 and the value label in column 1,
    // which takes the spare width.
    for (int i = 0; i < heads.size(); ++i) {
        header->addWidget(captionLabel(heads[i].first, this), i, 0);
        // The value label is named after its caption without the colon, so "Barkod:" gives
        // "Barkod".
        heads[i].second->setObjectName(heads[i].first.chopped(1));
        heads[i].second->setTextInteractionFlags(Qt::TextSelectableByMouse);
        header->addWidget(heads[i].second, i, 1);
    }
    header->setColumnStretch(1, 1);
    root->addLayout(header);

    AsyncResim1 = new TAsyncResim(this);
    AsyncResim1->setMinimumSize(320, 240);
    AsyncResim1->setProportional(true);
    AsyncResim1->setCenter(true);
    root->addWidget(AsyncResim1, 1);

    // Quantity and amounts.
    auto *amounts = new QGridLayout;
    adet = new QSpinBox(this);
    adet->setObjectName(QStringLiteral("adet"));
    // The quantity starts at one piece; setKoliadet later narrows the range to whole parcels.
    adet->setRange(1, EnFazlaSatirMiktari);
    adet->setValue(1);
    adet->setSingleStep(1);
    adet->setMinimumWidth(120);
    adet->setAlignment(Qt::AlignRight);
    birimfiyat = moneyEdit(this);
    birimfiyat->setObjectName(QStringLiteral("birimfiyat"));
    indtutar = moneyEdit(this);
    indtutar->setObjectName(QStringLiteral("indtutar"));
    kdvdahiltutar = moneyEdit(this);
    kdvdahiltutar->setObjectName(QStringLiteral("kdvdahiltutar"));
    geneltutar = moneyEdit(this);
    geneltutar->setObjectName(QStringLiteral("geneltutar"));
    Label2 = captionLabel(QStringLiteral("Fiyat:"), this);
    indirimoran = captionLabel(QStringLiteral("İndirim:"), this);
    amounts->addWidget(captionLabel(QStringLiteral("Adet:"), this), 0, 0);
    amounts->addWidget(adet, 0, 1);
    amounts->addWidget(Label2, 0, 2);
    amounts->addWidget(birimfiyat, 0, 3);
    amounts->addWidget(indirimoran, 1, 0);
    amounts->addWidget(indtutar, 1, 1);
    amounts->addWidget(captionLabel(QStringLiteral("KDV Dahil:"), this), 1, 2);
    amounts->addWidget(kdvdahiltutar, 1, 3);
    amounts->addWidget(captionLabel(QStringLiteral("Tutar:"), this), 2, 2);
    amounts->addWidget(geneltutar, 2, 3);
    root->addLayout(amounts);

    GridPanel2 = new QWidget(this);
    auto *discounts = new QHBoxLayout(GridPanel2);
    discounts->setContentsMargins(0, 0, 0, 0);
    edindirim1 = moneyEdit(GridPanel2);
    edindirim2 = moneyEdit(GridPanel2);
    edindirim3 = moneyEdit(GridPanel2);
    edindirim4 = moneyEdit(GridPanel2);
    const QStringList iskCaptions = {QStringLiteral("İsk"), QStringLiteral("İsk2"), QStringLiteral("İsk3"),
                                     QStringLiteral("İsk4")};
    const QList<ParaEdit *> isk = {edindirim1, edindirim2, edindirim3, edindirim4};
    for (int i = 0; i < 4; ++i) {
        isk[i]->setObjectName(QStringLiteral("edindirim%1").arg(i + 1));
        isk[i]->setMinimumWidth(80);
        discounts->addWidget(captionLabel(iskCaptions[i], GridPanel2));
        discounts->addWidget(isk[i]);
    }
    // The rate panel stays hidden until a caller shows it with setIndirimPaneliGorunur.
    GridPanel2->setVisible(false);
    root->addWidget(GridPanel2);

    auto *buttons = new QHBoxLayout;
    ParcaliTus1 = new QPushButton(QStringLiteral("Sipariş ekle"), this);
    ParcaliTus2 = new QPushButton(QStringLiteral("Vazgeç"), this);
    // Enter presses neither button; eventFilter handles Enter instead, and it accepts only from
    // the quantity box.
    ParcaliTus1->setAutoDefault(false);
    ParcaliTus2->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ParcaliTus1);
    buttons->addWidget(ParcaliTus2);
    root->addLayout(buttons);

    connect(adet, &QSpinBox::valueChanged, this, [this] { TutarHesapla(); });
    adet->installEventFilter(this);
    birimfiyat->installEventFilter(this);
    for (ParaEdit *e : {birimfiyat, indtutar, kdvdahiltutar, geneltutar, edindirim1, edindirim2, edindirim3,
                        edindirim4})
        connect(e, &ParaEdit::keyReleased, this, [this](int key) {
            if (key == Qt::Key_F4)
                KdvCikar();
            TutarHesapla();
        });
    connect(ParcaliTus1, &QPushButton::clicked, this, [this] { kabulEt(); });
    // Vazgeç rejects without any checks.
    connect(ParcaliTus2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    adet->setFocus();
}

void Tstokayarinti::setKoliadet(int n)
{
    // A parcel quantity below 1 would make the rounding divide by zero.
    n = std::clamp(n, 1, EnFazlaSatirMiktari);
    m_koliadet = n;
    // The arrows move the quantity by one whole parcel.
    adet->setSingleStep(n);
    // The largest whole number of parcels within the line limit, so rounding
    // up never passes the limit.
    adet->setMaximum(EnFazlaSatirMiktari / n * n);
    // The maximum is set first and is never below n, so the value n fits; the minimum then locks
    // it. For example, n = 12 under a limit of 1000 gives a range of 12 to 996 in steps of 12.
    adet->setValue(n);
    adet->setMinimum(n);
}

void Tstokayarinti::setFiyatDegistirilebilir(bool on)
{
    for (ParaEdit *e : {birimfiyat, edindirim1, edindirim2, edindirim3, edindirim4})
        e->setReadOnly(!on);
}

void Tstokayarinti::setIndirimPaneliGorunur(bool on) { GridPanel2->setVisible(on); }

std::array<double, 4> Tstokayarinti::oranlar() const
{
    return {edindirim1->value(), edindirim2->value(), edindirim3->value(), edindirim4->value()};
}

int Tstokayarinti::miktar() const
{
    // What the box shows, also while a typed value is not yet committed.
    bool ok = false;
    // Typed text is returned as it stands, even outside the box's range; adetExit later brings it
    // back within the range.
    const int typed = adet->cleanText().toInt(&ok);
    return ok ? typed : adet->value();
}

SatirTutari Tstokayarinti::TutarHesapla()
{
    // Uses the price, the possibly uncommitted quantity, the four rates and kdvoran, and writes
    // the discount amount, the VAT-inclusive unit price and the total back into the read-only
    // fields.
    const SatirTutari t = kestro::TutarHesapla(birimfiyat->value(), miktar(), oranlar(), kdvoran);
    indtutar->setValue(t.indirimTutari);
    kdvdahiltutar->setValue(t.kdvDahilBirim);
    geneltutar->setValue(t.genelTutar);
    return t;
}

void Tstokayarinti::adetExit()
{
    const int q = miktar();
    // The rounded quantity is clamped to the box's range, so it stays between one parcel and the
    // largest whole number of parcels.
    const int rounded = std::clamp(KoliyeYuvarla(q, m_koliadet), adet->minimum(), adet->maximum());
    // Also writes when only the typed text differs from the committed value, so the box never
    // keeps text that its value does not match.
    if (rounded != adet->value() || q != adet->value())
        adet->setValue(rounded);
}

void Tstokayarinti::KdvCikar()
{
    // Only a price the user may set is sent; for a dealer the server charges
    // the account's own price, so F4 must not show another one.
    if (birimfiyat->isReadOnly())
        return;
    // Divides the shown price by 1.2, so 120.00 becomes 100.00; each further F4 press divides
    // again.
    birimfiyat->setValue(birimfiyat->value() / 1.2);
}

void Tstokayarinti::setIndirimlerDegistirilebilir(bool on)
{
    for (ParaEdit *e : {edindirim1, edindirim2, edindirim3, edindirim4})
        e->setReadOnly(!on);
}

bool Tstokayarinti::kabulEt()
{
    // The first field that fails dogrula stops acceptance, so the dialog stays open and the
    // quantity is not rounded.
    for (ParaEdit *e : {birimfiyat, edindirim1, edindirim2, edindirim3, edindirim4})
        if (!e->dogrula())
            return false;
    // Rounding comes before closing, so the miktar() a caller reads after the dialog returns is
    // the parcel quantity.
    adetExit();
    done(QDialog::Accepted);
    return true;
}

void Tstokayarinti::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show sets up the dialog; later shows skip the calculation and the recentring.
    if (m_shown)
        return;
    m_shown = true;
    // The discount caption and amount appear only when the rates the caller filled in carry a
    // discount.
    const bool indirim = IndirimVarmi(oranlar());
    indirimoran->setVisible(indirim);
    indtutar->setVisible(indirim);
    TutarHesapla();
    // The picture address is ResimAdresi with the stock number appended.
    AsyncResim1->setUrl(ResimAdresi + QString::number(m_stokno));
    // Centres the dialog on the available area of its screen; if there is no screen, the position
    // is left as it is.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    adet->setFocus();
    // Queued to run after the pending show and focus events, so the whole quantity is selected and
    // the first key replaces it.
    QTimer::singleShot(0, adet, &QSpinBox::selectAll);
}

bool Tstokayarinti::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == adet && enter) {
            // Enter accepts like "Sipariş ekle", with the same parcel rounding.
            kabulEt();
            // The key is consumed even when kabulEt refuses, so Enter never reaches the dialog's
            // own handling.
            return true;
        }
        // Enter in the price field is consumed and does nothing.
        if (o == birimfiyat && enter)
            return true;
    }
    // Leaving the quantity box rounds it to whole parcels, and the event still passes on to the
    // base filter.
    if (o == adet && e->type() == QEvent::FocusOut)
        adetExit();
    return QDialog::eventFilter(o, e);
}

} // namespace kestro
