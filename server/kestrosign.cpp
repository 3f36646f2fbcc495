// kestro-sign: the maker's tool for signing program updates.
//
//   kestro-sign keygen SECRET_KEY_FILE       new key pair; prints the public key for KESTRO_UPDATE_PUBLIC_KEY
//   kestro-sign sign SECRET_KEY_FILE SETUP   writes SETUP.sig, the file the server serves beside SETUP
//   kestro-sign verify PUBLIC_KEY SETUP      checks SETUP against SETUP.sig as the client does
#include "updatesignature.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace kestro;

namespace {

// Reached when the command name or the argument count matches no case; exit code 2 keeps misuse
// apart from the failures that fail() reports with 1.
int usage()
{
    std::fputs("usage: kestro-sign keygen SECRET_KEY_FILE\n"
               "       kestro-sign sign SECRET_KEY_FILE SETUP_FILE\n"
               "       kestro-sign verify PUBLIC_KEY_HEX SETUP_FILE\n",
               stderr);
    return 2;
}

// Prints the message on stderr with the tool's prefix and gives exit code 1, so each failure path
// in main can return its result directly.
int fail(const QString &text)
{
    std::fprintf(stderr, "kestro-sign: %s\n", qPrintable(text));
    return 1;
}

// Gives false only when the file cannot be opened, so an empty file counts as read and the caller
// judges its contents.
bool readAll(const QString &path, QByteArray *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);

    // keygen refuses an existing path before generating anything; NewOnly on the open below also
    // fails if a file appears between this check and the open.
    if (command == QLatin1String("keygen") && args.size() == 2) {
        if (QFile::exists(args[1]))
            return fail(QStringLiteral("%1 exists; not overwriting a secret key").arg(args[1]));
        const AnahtarCifti pair = anahtarCiftiUret();
        // An empty public key is how the key-pair call reports that libsodium did not start.
        if (pair.acikHex.isEmpty())
            return fail(QStringLiteral("libsodium could not start"));
        QFile f(args[1]);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(f.errorString());
        // Owner-only read and write is set on the new file before the secret is written into it.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The secret goes out as one line; a short write or a failed flush counts as failure, so
        // the public key is printed only after the secret is on disk.
        if (f.write(pair.gizliHex + '\n') != pair.gizliHex.size() + 1 || !f.flush())
            return fail(f.errorString());
        std::printf("%s\n", pair.acikHex.constData());
        return 0;
    }
    if (command == QLatin1String("sign") && args.size() == 3) {
        QByteArray secret, setup;
        if (!readAll(args[1], &secret))
            return fail(QStringLiteral("cannot read %1").arg(args[1]));
        if (!readAll(args[2], &setup))
            return fail(QStringLiteral("cannot read %1").arg(args[2]));
        // An empty signature means the bytes read as the secret key could not be used, which the
        // message reports.
        const QByteArray signature = guncellemeImzala(setup, secret);
        if (signature.isEmpty())
            return fail(QStringLiteral("%1 is not a secret key made by kestro-sign keygen").arg(args[1]));
        QFile out(args[2] + QStringLiteral(".sig"));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(signature) != signature.size())
            return fail(out.errorString());
        return 0;
    }
    if (command == QLatin1String("verify") && args.size() == 3) {
        QByteArray setup, signature;
        // verify reads the signature from the setup file's name plus .sig, the same name sign
        // writes.
        if (!readAll(args[2], &setup) || !readAll(args[2] + QStringLiteral(".sig"), &signature))
            return fail(QStringLiteral("cannot read %1 or its .sig").arg(args[2]));
        const ImzaSonucu r = guncellemeImzasiniDogrula(setup, signature, args[1]);
        // Only Gecerli passes; every other result gets the same message.
        if (r != ImzaSonucu::Gecerli)
            return fail(QStringLiteral("signature does not verify"));
        std::puts("signature verifies");
        return 0;
    }
    return usage();
}
