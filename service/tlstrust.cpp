/*
 * Turns on libcurl's peer and host verification for a transfer and chooses the certificates it
 * trusts: the deployment's file for the maker's own addresses, the system store otherwise.
 * ureticiAdresi decides by comparing a URL's host and port with each configured address. The
 * message functions turn the TLS-related libcurl codes into Turkish text for the user.
 */
#include "tlstrust.h"

#include "deploymentsettings.h"

#include <QUrl>

namespace kestro {

void sunucuSertifikasiniDogrula(CURL *h, const QString &caFile)
{
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // Level 2 makes libcurl require that the certificate names the host being contacted.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile.isEmpty())
        return; // libcurl's own default: the system store
    // The named file alone: a certificate some public CA issued for the host is not enough.
    const QByteArray path = caFile.toLocal8Bit();
    curl_easy_setopt(h, CURLOPT_CAINFO, path.constData()); // libcurl copies the text
    // Clearing CAPATH leaves no certificate directory alongside the file.
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
}

QString guvenliBaglantiHatasi(CURLcode rc)
{
    switch (rc) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("Sunucunun güvenlik sertifikası doğrulanamadı; bağlantı güvenli olmadığı için kesildi");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Güvenilen sertifika dosyası okunamadı; sunucuya güvenli bağlanılamıyor");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
        return QStringLiteral("Sunucu ile güvenli bağlantı kurulamadı");
    default:
        return {};
    }
}

QString guvenliBaglantiMesaji(CURLcode rc, const char *errorBuffer)
{
    const QString words = guvenliBaglantiHatasi(rc);
    if (words.isEmpty())
        return {};
    // An empty or null error buffer falls back to libcurl's generic text for the code.
    const char *detail = errorBuffer && errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    return QStringLiteral("%1. (Teknik ayrıntı: %2)").arg(words, QString::fromUtf8(detail));
}

namespace {

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return a.isValid() && b.isValid() && !a.host().isEmpty()
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

} // namespace

bool ureticiAdresi(const QByteArray &url)
{
    const QUrl u = QUrl::fromEncoded(url);
    const DeploymentSettings &d = DeploymentSettings::current();
    // The application server's address is built from its scheme, host and port, so it can be
    // compared like the other addresses.
    const QString server = QStringLiteral("%1://%2:%3/").arg(d.serverScheme, d.serverHost, d.serverPort);
    for (const QString &maker : {server, d.webAddress, d.downloadHost, d.echoUrl})
        if (sameOrigin(u, QUrl(maker)))
            return true;
    return false;
}

void adreseGoreDogrula(CURL *h, const QByteArray &url)
{
    sunucuSertifikasiniDogrula(h, ureticiAdresi(url) ? DeploymentSettings::current().tlsCaFile : QString());
}

void sunucuSertifikasiniDogrula(CURL *h) { sunucuSertifikasiniDogrula(h, DeploymentSettings::current().tlsCaFile); }

} // namespace kestro
