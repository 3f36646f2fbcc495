/*
 * Hosts the balances dialog inside a tab page. Each show deletes any previous instance, embeds a
 * fresh Tbakiyesiparisler as a plain widget in the zero-margin layout, and loads it. Each hide
 * deletes it.
 */
#include "bakiyelersekmesi.h"

#include "bakiyesiparisler.h"
#include "messages.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kestro {

BakiyelerSekmesi::BakiyelerSekmesi(ServerConnection &bagc, TSonucBilgisi &sbilgi, QWidget *parent)
    : SekmeIcerigi(parent), m_bagc(bagc), m_sbilgi(sbilgi)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
}

BakiyelerSekmesi::~BakiyelerSekmesi() = default;

void BakiyelerSekmesi::sekmeGosterildi()
{
    // Clearing first keeps a single embedded dialog even if a show arrives twice without a hide in
    // between.
    sekmeGizlendi();
    auto *d = new Tbakiyesiparisler(this, m_bagc, m_sbilgi);
    // Borderless inside the tab, without "Kapat".
    d->setWindowFlags(Qt::Widget);
    // Exactly the tab's size, whatever the grid's columns would ask for.
    d->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    d->Button1->hide();
    d->acanaGoreDuzenle(Tbakiyesiparisler::Acan::Sekme);
    layout()->addWidget(d);
    benimbakiyesiparisler = d;
    d->show();
    // The load runs guarded after the widget is already in the layout, so a failed load still
    // leaves the dialog in the tab.
    GuvenliCalistir([d] { d->BakiyeAlalim(); });
}

void BakiyelerSekmesi::sekmeGizlendi()
{
    delete benimbakiyesiparisler;
    benimbakiyesiparisler = nullptr;
}

} // namespace kestro
