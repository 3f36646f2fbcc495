/*
 * Opens a local file through the desktop, unless a hook was installed with setDosyaAcmaKancasi, in
 * which case the hook alone decides the answer.
 */
#include "dosyaac.h"

#include <QDesktopServices>
#include <QUrl>

namespace kestro {

static std::function<bool(const QString &)> &kanca()
{
    static std::function<bool(const QString &)> k;
    return k;
}

bool DosyaAc(const QString &path)
{
    if (kanca())
        return kanca()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDosyaAcmaKancasi(std::function<bool(const QString &)> hook) { kanca() = std::move(hook); }

} // namespace kestro
