// Opening a web page in the system's browser: Chrome/Chromium when found (for
// pages that need a current browser), else the desktop's default through
// xdg-open. Whether a browser took the page is known only when the opener
// answers, so the outcome arrives later, and a failure is never reported as
// success.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace kestro {

enum class TarayiciTercihi { Chrome, Varsayilan };

// Calls `sonuc` once on the user-interface thread with whether a browser was
// started, unless `baglam` is gone by then.
void TarayicidaAc(const QUrl &adres, TarayiciTercihi tercih, QObject *baglam, std::function<void(bool acildi)> sonuc);

// What to tell the user when no browser could be started: the address to copy.
QString TarayiciAcilamadiMesaji(const QUrl &adres);

// For tests: the programs started instead of the found Chrome and xdg-open
// (an empty Chrome path means none is installed). Empty texts restore the real ones.
void setTarayiciProgramlari(const QString &chrome, const QString &varsayilan);

} // namespace kestro
