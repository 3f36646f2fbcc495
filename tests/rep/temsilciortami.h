// Shared set-up of the representative tests: a session record per demonstration
// user, taken from the real server as sign-in does.
#pragma once

#include "connection.h"
#include "proxy.h"
#include "sonucbilgisi.h"
#include "testserver.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <map>
#include <memory>

// Each signed-in user's session, by user number.
inline std::map<int, std::shared_ptr<kestro::SessionToken>> &oturumlar()
{
    static std::map<int, std::shared_ptr<kestro::SessionToken>> m;
    return m;
}

// The whole session record of `user`, registered to a machine identity of its
// own and signed in; the program's session becomes this user's (the last
// signed in), and `oturumlar()` keeps each user's.
inline kestro::TSonucBilgisi oturumAc(kestro::test::TestServer &server, const QString &user)
{
    const QString machine = QStringLiteral("REP-TEST-") + user;
    kestro::TSonucBilgisi s;
    if (!server.registerMachine(machine, user))
        return s;
    kestro::ServerConnection c;
    c.session = std::make_shared<kestro::SessionToken>();
    s = server.signIn(c, machine, user);
    oturumlar()[s.Sirano()] = c.session;
    kestro::SessionToken::shared()->adopt(*c.session);
    return s;
}

// Makes `c` (and its later clones) act as the signed-in user of `s`.
inline void oturumuKullan(kestro::ServerConnection &c, const kestro::TSonucBilgisi &s)
{
    c.session = oturumlar()[s.Sirano()];
}

// The text of a PDF file, from pdftotext (poppler-utils); empty when it cannot be read.
inline QString pdfMetni(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfMetni(const QByteArray &pdf)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + QStringLiteral("/rep-test.pdf");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(pdf);
    f.close();
    return pdfMetni(path);
}
