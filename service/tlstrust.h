// How a transfer to one of the maker's servers (the application server, the
// update download, the address echo) checks who answers over HTTPS. The
// certificate is always verified, host name included; there is no switch to
// turn that off.
#pragma once

#include <QString>

#include <curl/curl.h>

namespace kestro {

// Trusts exactly the certificates in `caFile` (a CA or the server's own
// certificate, PEM), or the system store when it is empty.
void sunucuSertifikasiniDogrula(CURL *h, const QString &caFile);
// The same with the deployment's certificate file.
void sunucuSertifikasiniDogrula(CURL *h);

// True when `url` lies on one of the maker's hosts: the application server,
// the web site, the download host or the echo service (same host and port).
bool ureticiAdresi(const QByteArray &url);
// For an address that may lie anywhere (pictures): the deployment's file on
// the maker's hosts, the system store elsewhere; always verified.
void adreseGoreDogrula(CURL *h, const QByteArray &url);

// The user's words for a secure link that failed (certificate refused, the
// trusted file unreadable, no TLS handshake); empty for any other failure.
QString guvenliBaglantiHatasi(CURLcode rc);
// The same words followed by the transport's detail (`errorBuffer`, or
// libcurl's text for `rc`), as the connection messages read; empty likewise.
QString guvenliBaglantiMesaji(CURLcode rc, const char *errorBuffer);

} // namespace kestro
