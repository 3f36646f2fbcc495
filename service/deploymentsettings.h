// Deployment values at run time: built in from CMake, replaceable by tests
// (a test server on a free port, its echo and download addresses).
#pragma once

#include <QString>

namespace kestro {

struct DeploymentSettings
{
    QString serverHost;   // application server host (SunucuAdi)
    QString serverPort;   // application server port
    QString serverScheme; // "http" or "https"
    QString tlsCaFile;    // certificate file trusted for the maker's servers; empty: the system store
    QString updatePublicKey; // Ed25519 key updates are signed with, hex; empty: no update runs
    QString webAddress;   // distributor's web site, with a trailing "/"
    QString paymentHost;  // virtual POS host, "https://host[:port]"
    QString inHouseServerHost;  // the in-house server's address; empty: none
    QString inHousePaymentHost; // payment host used when SunucuAdi is the in-house server
    QString downloadHost; // program update host, "http://host[:port]"
    QString echoUrl;      // external address echo service
    int clientVersion = 2;

    // The values the program runs with; starts from the built-in ones.
    static DeploymentSettings &current();
    static DeploymentSettings builtIn();
    // Points every address at one server, as the local server serves them all.
    static DeploymentSettings forLocalServer(const QString &host, int port,
                                             const QString &scheme = QStringLiteral("http"));
};

} // namespace kestro
