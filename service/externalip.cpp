/*
 * Asks the address echo service for the caller's external address, over a fresh curl handle per
 * attempt, retrying a bounded number of times with a pause between attempts.
 */
#include "externalip.h"

#include "deploymentsettings.h"
#include "tlstrust.h"

#include <QByteArray>
#include <QThread>

#include <curl/curl.h>

namespace kestro {

DisIpAyarlari DisIpAyarlari::deployed()
{
    DisIpAyarlari s;
    s.url = DeploymentSettings::current().echoUrl;
    return s;
}

static size_t collect(char *data, size_t size, size_t n, void *user)
{
    auto *body = static_cast<QByteArray *>(user);
    // The check comes before appending, so the body can exceed 4096 bytes by one chunk; returning
    // 0 makes curl stop the transfer with an error.
    if (body->size() > 4096)
        return 0; // an address is short; anything longer is not one
    body->append(data, qsizetype(size * n));
    return size * n;
}

QString DisIpAl(const DisIpAyarlari &s, QString *guvenlikHatasi)
{
    const QByteArray url = s.url.toUtf8();
    for (int attempt = 0; attempt < s.attempts; ++attempt) {
        // The pause comes only before a retry, never before the first attempt.
        if (attempt > 0)
            QThread::msleep(ulong(s.retryDelayMs));
        CURL *h = curl_easy_init();
        if (!h)
            continue;
        QByteArray body;
        curl_easy_setopt(h, CURLOPT_URL, url.constData());
        // No signals for timeouts, so the call can block on any thread.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        // An empty proxy makes curl ignore any proxy setting, including the environment's.
        curl_easy_setopt(h, CURLOPT_PROXY, "");
        sunucuSertifikasiniDogrula(h);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(s.connectTimeoutMs));
        // The overall limit adds both: by default 15,000 + 1,500 = 16,500 ms per attempt.
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(s.connectTimeoutMs + s.readTimeoutMs));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
        char detail[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
        const CURLcode rc = curl_easy_perform(h);
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(h);
        // Both the transfer and a 200 status are needed; any other answer counts as a failed
        // attempt and is retried.
        if (rc == CURLE_OK && status == 200)
            return QString::fromUtf8(body).trimmed();
        // Overwritten on each failed attempt, so it describes the last one.
        if (guvenlikHatasi)
            *guvenlikHatasi = guvenliBaglantiMesaji(rc, detail);
    }
    return {};
}

} // namespace kestro
