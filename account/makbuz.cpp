#include "makbuz.h"

#include "belgeindir.h"
#include "helpers.h"
#include "servercall.h"

#include <QDir>

namespace kestro {

QString MakbuzDosyaYolu(int sirano)
{
    return QDir(BelgelerKlasoruAl()).filePath(QStringLiteral("sanalposodeme%1.pdf").arg(sirano));
}

QString MakbuzIndir(ServerConnection &con, int sirano)
{
    return BelgeIndirVeAc(MakbuzDosyaYolu(sirano), [&] {
        QByteArray pdf;
        try {
            SunucuCagir(con, 1, [&](TServerMethods1Client &proxy) {
                qint64 boy = 0;
                // The proxy reads the stream in 1024-byte blocks and keeps it only
                // when its length equals `boy`; otherwise the bytes are empty.
                pdf = proxy.SAnalPosPdfVer(sirano, boy);
                if (qint64(pdf.size()) != boy)
                    pdf.clear();
            });
        } catch (...) {
            // A failed download says nothing and leaves no file.
            pdf.clear();
        }
        return pdf;
    });
}

} // namespace kestro
