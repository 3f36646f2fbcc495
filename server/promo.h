// Which kinds of promotional content the server offers; each can be turned
// off from the command line so a client's "nothing to show" paths can be tried.
#pragma once

#include <QString>

namespace kestro::server {

enum class PromoIcerik : unsigned {
    Haber = 1,      // news strip text (KayanYaziGetir answers "")
    BannerSag = 2,  // top-right banner (BannerResimVer answers size 0)
    BannerUst = 4,  // top banner strip (BannerResimVer2)
    BannerAlt = 8,  // bottom banner strip (BannerResimVer3)
    Reklam = 16,    // opening advertisements (count 0, none to fetch)
    Duyuru = 32,    // announcements (an empty list)
    Uyari = 64,     // overdue-balance warning (an empty text)
};

// Names for --promo-off: news, banner-right, banner-top, banner-bottom, ads,
// announcements, overdue, all; comma-separated. False with `error` on an unknown name.
bool promoKapat(const QString &list, QString *error);
bool promoKapali(PromoIcerik kind);

} // namespace kestro::server
