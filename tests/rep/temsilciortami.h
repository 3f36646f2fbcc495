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

// The whole session record of `user`, registered to a machine identity of its own.
inline kestro::TSonucBilgisi oturumAc(kestro::test::TestServer &server, const QString &user)
{
    const QString machine = QStringLiteral("REP-TEST-") + user;
    kestro::TSonucBilgisi s;
    if (!server.registerMachine(machine, user))
        return s;
    kestro::ServerConnection c;
    server.configure(c);
    c.open();
    kestro::TServerMethods1Client p(c);
    if (const kestro::TSonucBilgisi *r = p.BuyukGetir(machine))
        s.Kopyala(*r);
    c.close();
    return s;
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
