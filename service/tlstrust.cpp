#include "tlstrust.h"

#include "deploymentsettings.h"

namespace kestro {

void sunucuSertifikasiniDogrula(CURL *h, const QString &caFile)
{
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (caFile.isEmpty())
        return; // libcurl's own default: the system store
    // The named file alone: a certificate some public CA issued for the host is not enough.
    const QByteArray path = caFile.toLocal8Bit();
    curl_easy_setopt(h, CURLOPT_CAINFO, path.constData()); // libcurl copies the text
    curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
}

void sunucuSertifikasiniDogrula(CURL *h) { sunucuSertifikasiniDogrula(h, DeploymentSettings::current().tlsCaFile); }

} // namespace kestro
