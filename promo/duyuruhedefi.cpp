/*
 * Decodes hexadecimal picture text into bytes and sorts a search marker into a jump target.
 */
#include "duyuruhedefi.h"

#include <stdexcept>

namespace kestro {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    throw std::invalid_argument("Resim metninde onaltılık olmayan karakter");
}

} // namespace

QByteArray HexiAkisaCevir(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() / 2 + 1);
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Digit pairs come first: "4A7" gives 0x4A, then the lone final digit gives 0x07.
    for (; i + 1 < n; i += 2)
        out.append(char(hexDigit(text.at(i)) * 16 + hexDigit(text.at(i + 1))));
    if (i < n)
        out.append(char(hexDigit(text.at(i))));
    return out;
}

DuyuruHedefi DuyuruHedefiBul(const QString &arama)
{
    // Example: " #KAMPANYA#" with a leading space is not blank and matches no marker exactly, so
    // it becomes a search.
    if (arama.trimmed().isEmpty())
        return DuyuruHedefi::Yok;
    if (arama == QStringLiteral("#KAMPANYA#"))
        return DuyuruHedefi::Kampanya;
    if (arama == QStringLiteral("#YENİ#"))
        return DuyuruHedefi::Yeni;
    return DuyuruHedefi::Arama;
}

} // namespace kestro
