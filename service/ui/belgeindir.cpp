#include "belgeindir.h"

#include "masaustu.h"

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
    DosyaAc(path);
    return path;
}

} // namespace kestro
