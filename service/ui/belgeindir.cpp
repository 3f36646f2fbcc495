#include "belgeindir.h"

#include "masaustu.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kestro {

QString BelgeIndirVeAc(const QString &path, const std::function<QByteArray()> &indir)
{
    if (QFile::exists(path))
        QFile::remove(path);
    const QByteArray bytes = indir();
    if (!bytes.isEmpty()) {
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
            f.commit();
    }
    if (!QFile::exists(path))
        return {};
    // Without a viewer the user would see nothing happen: say where the file is.
    if (!DosyaAc(path))
        BilgiVer(QStringLiteral("Belge kaydedildi ancak açılamadı:\r\n%1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace kestro
