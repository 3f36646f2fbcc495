/*
 * Builds the read-only panel under an order's lines: a form of processing data, two note boxes and
 * a form of the five totals, side by side. The panel computes nothing: toplamlariYaz writes a
 * SiparisToplamlari in the money formats and dipYaz writes a footer record, optionally adding the
 * seller's note under the distributor's note. Callers reach the labels and memos through the
 * public members.
 */
#include "siparisdip.h"

#include "numberformat.h"
#include "records.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kestro {

namespace {

// A value label named `ad`, shown as plain text and selectable with the mouse; left-aligned unless
// another alignment is given.
QLabel *degerEtiketi(const char *ad, QWidget *parent, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(ad));
    l->setAlignment(align);
    l->setTextFormat(Qt::PlainText); // "&" shows as typed
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Builds the group box titled `baslik`, hands it back through `grup` for the caller to lay out,
// and returns the read-only edit inside it.
QPlainTextEdit *notKutusu(const char *ad, const QString &baslik, QGroupBox *&grup, QWidget *parent)
{
    grup = new QGroupBox(baslik, parent);
    auto *lay = new QVBoxLayout(grup);
    auto *m = new QPlainTextEdit(grup);
    m->setObjectName(QLatin1String(ad));
    m->setReadOnly(true);
    m->setAccessibleName(baslik);
    // Notes are a few lines: the grid above keeps the height.
    m->setMaximumHeight(110);
    m->setMinimumWidth(120);
    lay->addWidget(m);
    return m;
}

} // namespace

SiparisDipPaneli::SiparisDipPaneli(QWidget *parent) : QWidget(parent)
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // A vertical Maximum policy keeps the panel no taller than its hint, leaving extra height to
    // what sits above it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *bilgiler = new QGroupBox(QStringLiteral("Sipariş Bilgileri"), this);
    auto *form = new QFormLayout(bilgiler);
    _sipdurun = degerEtiketi("_sipdurun", bilgiler);
    _teslimcinsi = degerEtiketi("_teslimcinsi", bilgiler);
    _kargocinsi = degerEtiketi("_kargocinsi", bilgiler);
    _kargo = degerEtiketi("_kargo", bilgiler);
    _veren = degerEtiketi("_veren", bilgiler);
    const std::pair<const char *, QLabel *> satirlar[] = {{"Sipariş Durumu:", _sipdurun},
                                                          {"Teslim Cinsi:", _teslimcinsi},
                                                          {"Kargo Cinsi:", _kargocinsi},
                                                          {"Kargo:", _kargo},
                                                          {"Veren:", _veren}};
    for (const auto &[baslik, deger] : satirlar) {
        auto *b = new QLabel(QString::fromUtf8(baslik), bilgiler);
        b->setBuddy(deger);
        // The caption without its colon names the value for accessibility, so "Kargo:" gives
        // "Kargo"; the buddy ties the caption to its value.
        deger->setAccessibleName(QString::fromUtf8(baslik).chopped(1));
        form->addRow(b, deger);
    }
    // The information box and the two note boxes share extra width 2:2:2; the totals box, added
    // with 0, takes none.
    root->addWidget(bilgiler, 2);

    QGroupBox *sizinGrup = nullptr, *bizimGrup = nullptr;
    _sizin = notKutusu("_sizin", QStringLiteral("Mesajınız:"), sizinGrup, this);
    _bizim = notKutusu("_bizim", QStringLiteral("Siparişi Alanın Notu:"), bizimGrup, this);
    root->addWidget(sizinGrup, 2);
    root->addWidget(bizimGrup, 2);

    auto *tutar = new QGroupBox(QStringLiteral("Tutar"), this);
    auto *tform = new QFormLayout(tutar);
    const Qt::Alignment sag = Qt::AlignRight | Qt::AlignVCenter;
    aratoplaml = degerEtiketi("aratoplaml", tutar, sag);
    indiriml = degerEtiketi("indiriml", tutar, sag);
    nettutarl = degerEtiketi("nettutarl", tutar, sag);
    vergil = degerEtiketi("vergil", tutar, sag);
    geneltoplaml = degerEtiketi("geneltoplaml", tutar, sag);
    QFont kalin = geneltoplaml->font();
    kalin.setBold(true);
    geneltoplaml->setFont(kalin);
    const std::pair<const char *, QLabel *> tutarlar[] = {{"Toplam:", aratoplaml},
                                                          {"İndirim Toplam:", indiriml},
                                                          {"Ara Toplam:", nettutarl},
                                                          {"Vergi:", vergil},
                                                          {"Genel Toplam:", geneltoplaml}};
    for (const auto &[baslik, deger] : tutarlar) {
        auto *b = new QLabel(QString::fromUtf8(baslik), tutar);
        b->setBuddy(deger);
        deger->setAccessibleName(QString::fromUtf8(baslik).chopped(1));
        tform->addRow(b, deger);
    }
    root->addWidget(tutar, 0);
}

void SiparisDipPaneli::toplamlariYaz(const SiparisToplamlari &t)
{
    const QString f = QString::fromLatin1(ParaBicimi);
    aratoplaml->setText(FormatFloat(f, t.toplam));
    indiriml->setText(FormatFloat(f, t.indirim));
    vergil->setText(FormatFloat(f, t.vergi));
    nettutarl->setText(FormatFloat(f, t.net));
    // The grand total has its own format, GenelToplamBicimi; the other four share ParaBicimi, and
    // net goes to nettutarl, captioned "Ara Toplam".
    geneltoplaml->setText(FormatFloat(QString::fromLatin1(GenelToplamBicimi), t.genel));
}

void SiparisDipPaneli::dipYaz(const TSiparisDipAyrinti &dip, bool saticiNotu)
{
    _sipdurun->setText(dip.Durumu());
    _teslimcinsi->setText(dip.TeslimCinsi());
    _kargocinsi->setText(dip.KargoCinsi());
    _kargo->setText(dip.Kargo());
    _veren->setText(dip.Veren());
    _sizin->setPlainText(dip.SizinMesaj());
    QString bizim = dip.BizimMesaj();
    // Only with `saticiNotu` and a note that is not blank after trimming; a note of spaces adds
    // nothing.
    if (saticiNotu && !dip.SaticiNotu().trimmed().isEmpty()) {
        // Three lines added below the note; an empty note leaves no blank line above them.
        if (!bizim.isEmpty() && !bizim.endsWith(QLatin1Char('\n')))
            bizim += QLatin1Char('\n');
        // For example "Tamam" becomes "Tamam", the dashes, "Satıcı Notu:" and the note, each on
        // its own line; an empty note of ours starts straight with the dashes.
        bizim += QStringLiteral("----------------------\nSatıcı Notu:\n") + dip.SaticiNotu();
    }
    _bizim->setPlainText(bizim);
}

} // namespace kestro
