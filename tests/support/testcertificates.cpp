#include "testcertificates.h"

#include <QFile>
#include <QProcess>

namespace kestro::test {

namespace {
// Key options shared by every request: a new prime256v1 elliptic-curve key, written unencrypted
// (-nodes) so it can be read without a password.
const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
}

bool TestCertificates::openssl(const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"), args);
    // A run that does not finish within 30 s, crashes or exits non-zero counts as a failure; the
    // message joins the arguments, the process error and openssl's standard error.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1 failed: %2 %3")
                      .arg(args.join(QLatin1Char(' ')), p.errorString(), QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    return true;
}

bool TestCertificates::signedBy(const QString &name, const QString &altName)
{
    // The extension file NAME.ext, written beside the other outputs, is passed to x509 with
    // -extfile so the signed certificate names altName.
    QFile ext(path(name + QStringLiteral(".ext")));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write(QStringLiteral("subjectAltName=%1\n").arg(altName).toUtf8());
    ext.close();
    // Two steps: a key and signing request with CN=name, then signing that request with ca.pem and
    // ca.key for two days; -CAcreateserial makes the serial file on first use.
    return openssl(QStringList{QStringLiteral("req")} + ecKey
                   + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                 name + QStringLiteral(".csr"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name})
           && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                       QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                       QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-extfile"), name + QStringLiteral(".ext"), QStringLiteral("-out"),
                       name + QStringLiteral(".pem")});
}

bool TestCertificates::make()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const auto selfSigned = [this](const QString &name, const QString &subject) {
        return openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                       + QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                                     name + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                                     QStringLiteral("-subj"), subject, QStringLiteral("-addext"),
                                     QStringLiteral("subjectAltName=IP:127.0.0.1")});
    };
    // The CA comes first because signedBy() needs its files; stranger carries the same CN and
    // address as a server would, but no issuer the tests trust.
    return selfSigned(QStringLiteral("ca"), QStringLiteral("/CN=Kestro Test CA"))
           && signedBy(QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"))
           && selfSigned(QStringLiteral("stranger"), QStringLiteral("/CN=127.0.0.1"));
}

} // namespace kestro::test
