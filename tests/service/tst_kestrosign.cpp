// The maker's signing tool: what it signs verifies as the client checks it,
// and nothing else does.
#include "updatesignature.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kestro;

namespace {

// Holds the exit code and standard output of one run of the signing tool.
struct Run
{
    int code = -1;
    QByteArray out;
};

Run sign(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(KESTRO_SIGN_BIN), args);
    p.waitForFinished(30000);
    // A crash reports -1, so it never matches an expected exit code.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so an absent .sig never equals a real
    // signature.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // On failure, QVERIFY returns only from this helper, but the test is already marked failed.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

class TstKestroSign : public QObject
{
    Q_OBJECT

private slots:
    void signsWhatTheClientAccepts()
    {
        QTemporaryDir dir;
        const QString secret = dir.filePath("update.key");
        const QString setup = dir.filePath("KestroSetup.exe");
        const Run keygen = sign({"keygen", secret});
        QCOMPARE(keygen.code, 0);
        // keygen prints the public key on standard output. trimmed() drops the newline before the
        // key is checked.
        const QString publicKey = QString::fromLatin1(keygen.out.trimmed());
        QCOMPARE(acikAnahtarDurumu(publicKey), ImzaSonucu::Gecerli);
        // The secret key file must be readable neither by the group nor by others.
        QCOMPARE(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // A second keygen never overwrites the secret key.
        const QByteArray key = contents(secret);
        QCOMPARE(sign({"keygen", secret}).code, 1);
        QCOMPARE(contents(secret), key);

        // The content is 100000 bytes plus a short tail. The later rewrite changes only the case
        // of one tail letter, so the same signature must then fail both in the client check and in
        // the tool's verify.
        write(setup, QByteArray(100000, 'x') + "setup");
        QCOMPARE(sign({"sign", secret, setup}).code, 0);
        const QByteArray signature = contents(setup + ".sig");
        QCOMPARE(guncellemeImzasiniDogrula(contents(setup), signature, publicKey), ImzaSonucu::Gecerli);
        QCOMPARE(sign({"verify", publicKey, setup}).code, 0);

        write(setup, QByteArray(100000, 'x') + "Setup");
        QCOMPARE(guncellemeImzasiniDogrula(contents(setup), signature, publicKey), ImzaSonucu::Gecersiz);
        QCOMPARE(sign({"verify", publicKey, setup}).code, 1);
        // A public key from a freshly generated pair must also reject this signature.
        QCOMPARE(sign({"verify", QString::fromLatin1(anahtarCiftiUret().acikHex), setup}).code, 1);
    }

    void refusesWhatIsNotAKey()
    {
        QTemporaryDir dir;
        const QString setup = dir.filePath("KestroSetup.exe");
        write(setup, "setup");
        write(dir.filePath("not.key"), "0123456789abcdef");
        // A 16-character hex file is refused as a key, and no .sig is left behind. With no
        // arguments at all, the exit code is 2, distinct from the refusal code 1.
        QCOMPARE(sign({"sign", dir.filePath("not.key"), setup}).code, 1);
        QVERIFY(!QFile::exists(setup + ".sig"));
        QCOMPARE(sign({"sign"}).code, 2);
    }

    // How the client reads a signature file.
    void signatureText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("result");
        const AnahtarCifti pair = anahtarCiftiUret();
        const QString key = QString::fromLatin1(pair.acikHex);
        const QByteArray good = guncellemeImzala("file", pair.gizliHex);
        // The signature is decoded, the low bit of byte 10 is flipped, and it is re-encoded. It
        // stays well-formed base64 of full length, so only its content differs: Gecersiz rather
        // than ImzaBozuk.
        QByteArray flipped = QByteArray::fromBase64(good);
        flipped[10] = char(flipped[10] ^ 1);
        QTest::newRow("as written") << good << key << int(ImzaSonucu::Gecerli);
        QTest::newRow("CRLF and blanks around") << "  " + good.trimmed() + "\r\n" << key << int(ImzaSonucu::Gecerli);
        QTest::newRow("key in capitals") << good << key.toUpper() << int(ImzaSonucu::Gecerli);
        QTest::newRow("one bit changed") << flipped.toBase64() << key << int(ImzaSonucu::Gecersiz);
        // Keeping only the first 63 decoded bytes makes a signature of the wrong size, reported as
        // malformed rather than as a failed check.
        QTest::newRow("one byte short") << QByteArray::fromBase64(good).left(63).toBase64() << key << int(ImzaSonucu::ImzaBozuk);
        QTest::newRow("raw bytes") << QByteArray::fromBase64(good) << key << int(ImzaSonucu::ImzaBozuk);
        QTest::newRow("empty") << QByteArray() << key << int(ImzaSonucu::ImzaBozuk);
        QTest::newRow("no key") << good << QString() << int(ImzaSonucu::AnahtarYok);
        QTest::newRow("key not hex") << good << QString(64, QLatin1Char('g')) << int(ImzaSonucu::AnahtarBozuk);
        // A secret key in the public key's place counts as a broken key, not as a key that fails
        // to verify.
        QTest::newRow("secret key as public") << good << QString::fromLatin1(pair.gizliHex) << int(ImzaSonucu::AnahtarBozuk);
    }

    void signatureText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(int, result);
        QCOMPARE(int(guncellemeImzasiniDogrula("file", text, key)), result);
    }
};

QTEST_GUILESS_MAIN(TstKestroSign)
#include "tst_kestrosign.moc"
