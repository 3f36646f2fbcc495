// Detached Ed25519 signatures of program updates. The maker signs the setup
// program with its secret key (kestro-sign); the client carries the public
// key and runs a downloaded setup only when its signature verifies.
//
// A signature file holds the 64-byte signature in base64 on one line; a key
// travels as hex (public key: 64 digits, secret key: 128).
#pragma once

#include <QByteArray>
#include <QString>

namespace kestro {

enum class ImzaSonucu {
    Gecerli,      // signed with the key's secret half, unchanged since
    AnahtarYok,   // no public key was built in
    AnahtarBozuk, // the built-in key is not a 32-byte hex key
    ImzaBozuk,    // the signature file is not one base64 signature
    Gecersiz,     // the signature does not match the file and the key
};

// Gecerli when `acikAnahtarHex` is a usable public key, AnahtarYok or AnahtarBozuk otherwise.
ImzaSonucu acikAnahtarDurumu(const QString &acikAnahtarHex);
ImzaSonucu guncellemeImzasiniDogrula(const QByteArray &dosya, const QByteArray &imzaMetni, const QString &acikAnahtarHex);

// The user's words for a result other than Gecerli.
QString imzaHataMetni(ImzaSonucu sonuc);

struct AnahtarCifti
{
    QByteArray acikHex;   // for the build (KESTRO_UPDATE_PUBLIC_KEY)
    QByteArray gizliHex;  // kept by the maker only
};
AnahtarCifti anahtarCiftiUret();

// The signature file text for `dosya`; empty when the secret key is not 128 hex digits.
QByteArray guncellemeImzala(const QByteArray &dosya, const QByteArray &gizliHex);

} // namespace kestro
