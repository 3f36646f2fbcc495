/*
 * Turns the compiled-in deployment values into one settings object, keeps a single program-wide
 * copy that can be replaced, and builds a variant that points every address at one local server.
 */
#include "deploymentsettings.h"

#include <deployment.h>

namespace kestro {

DeploymentSettings DeploymentSettings::builtIn()
{
    // Copies the compile-time values; every string is read as UTF-8.
    DeploymentSettings s;
    s.serverHost = QString::fromUtf8(deployment::serverHost);
    s.serverPort = QString::number(deployment::serverPort);
    s.serverScheme = QString::fromUtf8(deployment::serverScheme);
    s.tlsCaFile = QString::fromUtf8(deployment::tlsCaFile);
    s.updatePublicKey = QString::fromUtf8(deployment::updatePublicKey);
    s.webAddress = QString::fromUtf8(deployment::webAddress);
    s.paymentHost = QString::fromUtf8(deployment::paymentHost);
    s.inHouseServerHost = QString::fromUtf8(deployment::inHouseServerHost);
    s.inHousePaymentHost = QString::fromUtf8(deployment::inHousePaymentHost);
    s.downloadHost = QString::fromUtf8(deployment::downloadHost);
    s.echoUrl = QString::fromUtf8(deployment::echoUrl);
    s.clientVersion = deployment::clientVersion;
    return s;
}

DeploymentSettings &DeploymentSettings::current()
{
    // Built once on first use; handing back a reference lets tests replace the values for the
    // whole program.
    static DeploymentSettings s = builtIn();
    return s;
}

DeploymentSettings DeploymentSettings::forLocalServer(const QString &host, int port, const QString &scheme)
{
    DeploymentSettings s = builtIn();
    const QString base = QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
    s.serverScheme = scheme;
    s.serverHost = host;
    s.serverPort = QString::number(port);
    s.webAddress = base + QLatin1Char('/');
    s.paymentHost = base;
    s.downloadHost = base;
    s.echoUrl = base + QStringLiteral("/ip");
    return s;
}

} // namespace kestro
