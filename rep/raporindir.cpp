// Customer reports: the server builds the PDF, the client saves and opens it.
#include "seccari.h"

#include "belgeindir.h"
#include "helpers.h"
#include "servercall.h"
#include "sonucbilgisi.h"

#include <QDir>

namespace kestro {

QString Tseccari::RaporIndir(int raporno, int carino, const QString &saticiadi, const QDate &tarih1,
                             const QDate &tarih2)
{
    const QString yol = QDir(BelgelerKlasoruAl()).filePath(QStringLiteral("rapor%1.pdf").arg(raporno + carino));
    const int idno = bilgim.Sirano();
    return BelgeIndirVeAc(yol, [&] {
        QByteArray pdf;
        // A connection that cannot be opened is reported; what fails after it is not.
        DogrudanCagir(bag, [&](TServerMethods1Client &p) {
            try {
                qint64 boy = 0;
                pdf = p.RaporGetir(raporno, raporno, idno, carino, saticiadi, TarihSayisi(tarih1.startOfDay()),
                                   TarihSayisi(tarih2.startOfDay()), boy);
            } catch (...) {
                pdf.clear();
            }
        });
        return pdf;
    });
}

} // namespace kestro
