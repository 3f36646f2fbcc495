// kestro-server: the application server of the Kestro B2B client.
//
//   kestro-server [--listen ADDR] [--port N] [--database PATH | --postgres CONNINFO] [--seed-stocks N]
//                 [--expected-version N] [--setup-folder DIR] [--threads N] [--search-row-cap N]
//                 [--promo-off KINDS]
//                 [--session-hours H] [--tls-cert FILE --tls-key FILE] [--request-timeout S] [--event-threads N]
//   kestro-server register --database PATH --machine-id ID|auto --user NAME
//   kestro-server outbox --database PATH
#include "catalogue.h"
#include "core.h"
#include "recordjson.h"
#include "database.h"
#include "httpfront.h"
#include "identity.h"
#include "outbox.h"
#include "promo.h"
#include "seed.h"
#include "session.h"
#include "marshal.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>

#include <malloc.h>

#include <cstdio>
#include <optional>

using namespace kestro::server;

namespace {

// Fills one method table from each module's registration call; sign-in is added to it later in
// main.
Methods allMethods()
{
    Methods m;
    registerCatalogue(m);
    registerCart(m);
    registerOrders(m);
    registerAccount(m);
    registerReps(m);
    registerReports(m);
    registerPromo(m);
    registerOutbox(m);
    registerQuickOrder(m);
    return m;
}

// Prints the message with the server's prefix and gives exit code 1, so main can return it
// directly.
int fail(const QString &text)
{
    std::fprintf(stderr, "kestro-server: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A large search answer needs some megabytes of buffers; kept in the heap
    // they are reused by the next call instead of being mapped, faulted in
    // and unmapped again every time.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Freed heap memory is handed back to the system only once more than 256 MiB is free at the
    // top, so large buffers stay mapped between calls.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Headless: the server paints PDFs and banners but never shows a window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QT_QPA_PLATFORM is set before this constructor runs because the platform plugin is chosen
    // while QGuiApplication is built.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kestro-server"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Kestro B2B application server"));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("serve (default), register or outbox"));
    // Options given a default value read as that default when the flag is absent; database,
    // postgres, setup-folder, machine-id, user, promo-off and both TLS options have none and read
    // as empty.
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on."), QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port."), QStringLiteral("N"), QStringLiteral("9090"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("SQLite database file."), QStringLiteral("PATH"));
    const QCommandLineOption postgres(QStringLiteral("postgres"), QStringLiteral("PostgreSQL connection string."), QStringLiteral("CONNINFO"));
    const QCommandLineOption seedStocks(QStringLiteral("seed-stocks"), QStringLiteral("Stocks of the demonstration data."), QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption version(QStringLiteral("expected-version"), QStringLiteral("Program version the clients must have."), QStringLiteral("N"), QStringLiteral("2"));
    const QCommandLineOption setup(QStringLiteral("setup-folder"), QStringLiteral("Folder holding KestroSetup.exe."), QStringLiteral("DIR"));
    const QCommandLineOption threads(QStringLiteral("threads"), QStringLiteral("Worker threads."), QStringLiteral("N"), QStringLiteral("16"));
    const QCommandLineOption machine(QStringLiteral("machine-id"), QStringLiteral("Machine identity, or auto for this computer's."), QStringLiteral("ID"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("NAME"));
    const QCommandLineOption rowCap(QStringLiteral("search-row-cap"), QStringLiteral("Largest stock search answer."), QStringLiteral("N"), QString::number(DefaultSearchRowCap));
    const QCommandLineOption promoOff(QStringLiteral("promo-off"), QStringLiteral("Promotional content not offered: news, banner-right, banner-top, banner-bottom, ads, announcements, overdue, all (comma-separated)."), QStringLiteral("KINDS"));
    const QCommandLineOption sessionHours(QStringLiteral("session-hours"), QStringLiteral("How long a sign-in stays valid."), QStringLiteral("H"), QStringLiteral("12"));
    const QCommandLineOption tlsCert(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate: serve HTTPS."), QStringLiteral("FILE"));
    const QCommandLineOption tlsKey(QStringLiteral("tls-key"), QStringLiteral("PEM private key of the certificate."), QStringLiteral("FILE"));
    const QCommandLineOption requestTimeout(QStringLiteral("request-timeout"), QStringLiteral("Seconds a connection may take to send its next complete request."), QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption eventThreads(QStringLiteral("event-threads"), QStringLiteral("Threads watching the connections."), QStringLiteral("N"), QStringLiteral("2"));
    p.addOptions({listen, port, database, postgres, seedStocks, version, setup, threads, machine, user, rowCap, promoOff, sessionHours,
                  tlsCert, tlsKey, requestTimeout, eventThreads});
    // process() answers --help and stops on unknown options before any database is touched.
    p.process(app);

    // With no positional argument the command is serve; positionals after the first are ignored.
    const QString command = p.positionalArguments().value(0, QStringLiteral("serve"));
    DbConfig cfg;
    cfg.postgres = p.value(postgres);
    cfg.sqlitePath = p.value(database);
    // When neither backend is named, an SQLite file in the per-user application data folder is
    // used, and the folder is created first if missing.
    if (cfg.sqlitePath.isEmpty() && cfg.postgres.isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dir);
        cfg.sqlitePath = QDir(dir).filePath(QStringLiteral("kestro.sqlite"));
    }
    // Configured before the try block because migration, seeding and every command below go
    // through Db.
    Db::configure(cfg);

    try {
        // Kept in an optional so reset() can release it right after migration and seeding, before
        // a command runs or the server starts, instead of at the end of the try block.
        std::optional<SetupLock> setupLock;
        setupLock.emplace();
        // Seeding runs only when migrate reports true.
        const bool fresh = migrate();
        if (fresh) {
            SeedOptions so;
            // The stock count comes from --seed-stocks, 20000 by default; a non-numeric value
            // reads as 0.
            so.stocks = p.value(seedStocks).toInt();
            std::fprintf(stderr, "kestro-server: filling the new database with demonstration data (%d stocks)...\n", so.stocks);
            seedDemonstration(so);
            // The first start registers this computer to the demonstration dealer.
            const QString id = kestro::BilgisayarIdAl();
            // An empty identity means none could be read, and the registration is skipped.
            if (!id.isEmpty())
                registerMachine(id, QStringLiteral("BAYI"));
        }
        setupLock.reset();
        if (command == QLatin1String("register")) {
            QString id = p.value(machine);
            if (id == QLatin1String("auto"))
                id = kestro::BilgisayarIdAl();
            // An auto that finds no identity also ends here.
            if (id.isEmpty() || !p.isSet(user))
                return fail(QStringLiteral("register needs --machine-id ID|auto and --user NAME"));
            registerMachine(id, p.value(user));
            std::printf("registered %s to %s\n", qPrintable(id), qPrintable(p.value(user)));
            return 0;
        }
        // Prints the listing as UTF-8 and exits without serving.
        if (command == QLatin1String("outbox")) {
            std::fputs(outboxListing().toUtf8().constData(), stdout);
            return 0;
        }
        // An unknown command is rejected only after migration, and any first-start seeding, has
        // already run.
        if (command != QLatin1String("serve"))
            return fail(QStringLiteral("unknown command %1").arg(command));
    } catch (const ApiError &e) {
        return fail(e.text());
    }

    Settings settings;
    settings.expectedVersion = p.value(version).toInt();
    setSearchRowCap(p.value(rowCap).toInt());
    QString promoError;
    // promoKapat takes the comma-separated kinds; on failure promoError holds the message that
    // becomes the exit text.
    if (!promoKapat(p.value(promoOff), &promoError))
        return fail(promoError);
    settings.setupFolder = p.value(setup);
    Methods methods = allMethods();
    // Sign-in joins the same table after allMethods, once the row cap and promotion settings are
    // applied.
    registerSignIn(methods);
    // Hours are read as a double and turned into whole seconds: 1.5 gives 5400, and a non-number
    // gives 0.
    setSessionLifetime(int(p.value(sessionHours).toDouble() * 3600));
    ListenOptions lo;
    lo.address = p.value(listen);
    lo.port = p.value(port).toInt();
    // Floors of 2 workers, 1 event thread and a 1-second timeout stop 0 or a non-numeric value,
    // which toInt reads as 0, from disabling them; maxConnections and maxBody keep their
    // ListenOptions defaults.
    lo.threads = std::max(2, p.value(threads).toInt());
    lo.eventThreads = std::max(1, p.value(eventThreads).toInt());
    lo.requestTimeoutSecs = std::max(1, p.value(requestTimeout).toInt());
    lo.tlsCert = p.value(tlsCert);
    lo.tlsKey = p.value(tlsKey);
    // Exactly one TLS file is an error; both give HTTPS and neither gives plain HTTP.
    if (lo.tlsCert.isEmpty() != lo.tlsKey.isEmpty())
        return fail(QStringLiteral("--tls-cert and --tls-key go together"));
    // The exit code of the process is whatever serveHttp returns when it cannot listen.
    return serveHttp(lo, methods, settings);
}
