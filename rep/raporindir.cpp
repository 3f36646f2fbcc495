// Customer reports: the server builds the PDF, the client saves and opens it.
#include "seccari.h"

#include "dosyaac.h"
#include "helpers.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace kestro {

QString Tseccari::RaporIndir(int raporno, int carino, const QString &saticiadi, const QDate &tarih1,
                             const QDate &tarih2)
{
    const QString yol = QDir(BelgelerKlasoruAl()).filePath(QStringLiteral("rapor%1.pdf").arg(raporno + carino));
    // An older report of the same name never passes for the new one.
    if (QFile::exists(yol))
        QFile::remove(yol);
    const int idno = bilgim.Sirano();
    // A connection that cannot be opened is reported; what fails after it is not.
    DogrudanCagir(bag, [&](TServerMethods1Client &p) {
        try {
            qint64 boy = 0;
            const QByteArray pdf = p.RaporGetir(raporno, raporno, idno, carino, saticiadi,
                                                TarihSayisi(tarih1.startOfDay()), TarihSayisi(tarih2.startOfDay()), boy);
            // The proxy hands over a stream only when it is complete.
            if (pdf.isEmpty())
                return;
            QSaveFile f(yol);
            if (f.open(QIODevice::WriteOnly) && f.write(pdf) == pdf.size())
                f.commit();
        } catch (...) {
        }
    });
    if (!QFile::exists(yol))
        return {};
    DosyaAc(yol);
    return yol;
}

} // namespace kestro
