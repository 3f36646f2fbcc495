// Shared set-up of the order suites: a real server and a signed-in session.
#pragma once

#include "connection.h"
#include "connectioncheck.h"
#include "deploymentsettings.h"
#include "helpers.h"
#include "proxy.h"
#include "sonucbilgisi.h"
#include "testserver.h"

// Binds `machine` to `user` and fills `sbilgi` with the server's session record for it.
inline bool oturumAc(kestro::test::TestServer &server, kestro::ServerConnection &bagc, kestro::TSonucBilgisi &sbilgi,
                     const QString &machine, const QString &user)
{
    if (!server.registerMachine(machine, user))
        return false;
    server.configure(bagc);
    bagc.session = std::make_shared<kestro::SessionToken>(); // one session per signed-in user
    bagc.session->beginSignIn(user, QStringLiteral("1234"));
    bagc.open();
    kestro::TServerMethods1Client proxy(bagc);
    const kestro::TSonucBilgisi *record = proxy.BuyukGetir(machine);
    const bool ok = record && record->Varmi();
    if (ok)
        sbilgi.Kopyala(*record);
    bagc.close();
    return ok && sbilgi.ADI() == user;
}

inline void istemciyiSunucuyaYonlendir(const kestro::test::TestServer &server)
{
    kestro::setBaglantiDenemeAraligi(0);
    kestro::DeploymentSettings::current() = kestro::DeploymentSettings::forLocalServer(server.host(), server.port());
    kestro::SunucuAdresleriniAyarla();
}
