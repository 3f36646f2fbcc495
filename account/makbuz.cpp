#include "makbuz.h"

#include "helpers.h"
#include "masaustu.h"
#include "messages.h"
#include "servercall.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kestro {

QString MakbuzDosyaYolu(int sirano)
{
    return QDir(BelgelerKlasoruAl()).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
}

QString MakbuzIndir(ServerConnection &con, int sirano)
{
    const QString path = MakbuzDosyaYolu(sirano);
    if (QFile::exists(path))
        QFile::remove(path);
    try {
        SunucuCagir(con, 1, [&](TServerMethods1Client &proxy) {
            qint64 boy = 0;
            // The proxy reads the stream in 1024-byte blocks and keeps it only
            // when its length equals `boy`; otherwise the bytes are empty.
            const QByteArray pdf = proxy.SAnalPosPdfVer(sirano, boy);
            if (boy == 0 || pdf.isEmpty() || qint64(pdf.size()) != boy)
                return;
            QSaveFile f(path);
            if (f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size())
                f.commit();
        });
    } catch (...) {
        // A failed download leaves no file; the user sees nothing open.
    }
    if (!QFile::exists(path))
        return {};
    // Without a viewer the user would see nothing happen: say where the receipt is.
    if (!DosyaAc(path))
        BilgiVer(QStringLiteral("Makbuz kaydedildi ancak açılamadı:\r\n%1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace kestro
