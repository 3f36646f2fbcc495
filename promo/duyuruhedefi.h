// The announcements' shared rules: the picture text decoding and where a
// search marker takes the user.
#pragma once

#include <QByteArray>
#include <QString>

namespace kestro {

// Two hexadecimal digits per byte, upper or lower case; a single digit left at
// the end is a byte of its own value. A character that is no hexadecimal digit
// raises std::invalid_argument.
QByteArray HexiAkisaCevir(const QString &text);

enum class DuyuruHedefi {
    Yok,      // blank marker: nothing happens
    Kampanya, // "#KAMPANYA#": the campaign stock list
    Yeni,     // "#YENİ#": the new stock list
    Arama,    // any other text: a catalogue search for it, as written
};

// The jump rule: blank is judged after trimming spaces, the markers are
// compared untrimmed and with case.
DuyuruHedefi DuyuruHedefiBul(const QString &arama);

} // namespace kestro
