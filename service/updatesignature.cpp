/*
 * Signs and checks update files with libsodium detached signatures, with keys as hex text and
 * signatures as base64. Checking validates the key text, then decodes the signature, then asks
 * libsodium, so each failure gets its own ImzaSonucu, which imzaHataMetni turns into the user's
 * message. Every libsodium call is preceded by a one-time hazirla, and the generator and the
 * signer wipe their raw secret-key buffers after use.
 */
#include "updatesignature.h"

#include <sodium.h>

#include <cctype>

namespace kestro {

namespace {

bool hazirla()
{
    static const bool hazir = sodium_init() >= 0; // idempotent, safe from any thread
    return hazir;
}

// Exactly `boy` bytes from hex text, surrounding blanks allowed; empty otherwise.
QByteArray hexCoz(QByteArray hex, qsizetype boy)
{
    // Example: a 32-byte key needs exactly 64 hex digits after trimming; 63 digits, or a g among
    // them, give an empty result.
    hex = hex.trimmed();
    if (hex.size() != boy * 2)
        return {};
    // Checked by hand because QByteArray::fromHex skips non-hex characters instead of failing.
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    return QByteArray::fromHex(hex);
}

} // namespace

ImzaSonucu acikAnahtarDurumu(const QString &acikAnahtarHex)
{
    // Blank or whitespace-only text counts as absent, not broken.
    if (acikAnahtarHex.trimmed().isEmpty())
        return ImzaSonucu::AnahtarYok;
    if (hexCoz(acikAnahtarHex.toLatin1(), crypto_sign_PUBLICKEYBYTES).isEmpty() || !hazirla())
        return ImzaSonucu::AnahtarBozuk;
    return ImzaSonucu::Gecerli;
}

ImzaSonucu guncellemeImzasiniDogrula(const QByteArray &dosya, const QByteArray &imzaMetni, const QString &acikAnahtarHex)
{
    if (const ImzaSonucu durum = acikAnahtarDurumu(acikAnahtarHex); durum != ImzaSonucu::Gecerli)
        return durum;
    const QByteArray anahtar = hexCoz(acikAnahtarHex.toLatin1(), crypto_sign_PUBLICKEYBYTES);
    // AbortOnBase64DecodingErrors rejects any stray character; trimming first lets the trailing
    // newline written by guncellemeImzala pass.
    const auto cozulen = QByteArray::fromBase64Encoding(imzaMetni.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!cozulen || cozulen.decoded.size() != crypto_sign_BYTES)
        return ImzaSonucu::ImzaBozuk;
    const int rc = crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(cozulen.decoded.constData()),
                                               reinterpret_cast<const unsigned char *>(dosya.constData()),
                                               quint64(dosya.size()),
                                               reinterpret_cast<const unsigned char *>(anahtar.constData()));
    // Any nonzero result, whether from a changed file, a changed signature or another key, reads
    // as Gecersiz.
    return rc == 0 ? ImzaSonucu::Gecerli : ImzaSonucu::Gecersiz;
}

QString imzaHataMetni(ImzaSonucu sonuc)
{
    switch (sonuc) {
    case ImzaSonucu::Gecerli:
        break;
    case ImzaSonucu::AnahtarYok:
    case ImzaSonucu::AnahtarBozuk:
        return QStringLiteral("Bu programda güncellemeleri doğrulayacak yayıncı anahtarı yok. "
                              "Güncelleme çalıştırılmadı; lütfen programın yeni sürümünü yetkili satıcınızdan alınız.");
    case ImzaSonucu::ImzaBozuk:
    case ImzaSonucu::Gecersiz:
        return QStringLiteral("İndirilen güncelleme dosyasının imzası geçersiz; dosya değiştirilmiş olabilir. "
                              "Güncelleme çalıştırılmadı.");
    }
    // Gecerli, or any value outside the enum, yields an empty text.
    return {};
}

AnahtarCifti anahtarCiftiUret()
{
    AnahtarCifti c;
    // Both texts stay empty when libsodium cannot start.
    if (!hazirla())
        return c;
    unsigned char acik[crypto_sign_PUBLICKEYBYTES];
    unsigned char gizli[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(acik, gizli);
    c.acikHex = QByteArray(reinterpret_cast<const char *>(acik), sizeof acik).toHex();
    c.gizliHex = QByteArray(reinterpret_cast<const char *>(gizli), sizeof gizli).toHex();
    sodium_memzero(gizli, sizeof gizli);
    return c;
}

QByteArray guncellemeImzala(const QByteArray &dosya, const QByteArray &gizliHex)
{
    QByteArray gizli = hexCoz(gizliHex, crypto_sign_SECRETKEYBYTES);
    if (gizli.isEmpty() || !hazirla())
        return {};
    unsigned char imza[crypto_sign_BYTES];
    crypto_sign_detached(imza, nullptr, reinterpret_cast<const unsigned char *>(dosya.constData()),
                         quint64(dosya.size()), reinterpret_cast<const unsigned char *>(gizli.constData()));
    sodium_memzero(gizli.data(), size_t(gizli.size()));
    return QByteArray(reinterpret_cast<const char *>(imza), sizeof imza).toBase64() + '\n';
}

} // namespace kestro
