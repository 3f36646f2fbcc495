// Certificates made at test time with the openssl command: a test CA, a
// server certificate for the address 127.0.0.1 (not the name localhost) that
// it signed, and a self-signed one that nobody trusts.
//
//   kestro::test::TestCertificates certs;
//   QVERIFY2(certs.make(), qPrintable(certs.error()));
//   options.tlsCert = certs.serverCert(); options.tlsKey = certs.serverKey(); options.tlsCaFile = certs.caCert();
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace kestro::test {

class TestCertificates
{
public:
    bool make();
    QString error() const { return m_error; }

    QString caCert() const { return path(QStringLiteral("ca.pem")); }
    QString serverCert() const { return path(QStringLiteral("server.pem")); }
    QString serverKey() const { return path(QStringLiteral("server.key")); }
    QString strangerCert() const { return path(QStringLiteral("stranger.pem")); }
    QString strangerKey() const { return path(QStringLiteral("stranger.key")); }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool openssl(const QStringList &args);
    bool signedBy(const QString &name, const QString &altName);
    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace kestro::test
