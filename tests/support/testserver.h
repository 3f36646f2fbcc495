// A real kestro-server for tests: its own loopback port and a fresh SQLite database.
//
//   kestro::test::TestServer server;          // nothing runs yet
//   QVERIFY2(server.start(), qPrintable(server.lastError()));
//   server.registerMachine("TEST-PC-1", "BAYI"); // bind an identity to a demonstration user
//   kestro::ServerConnection c;
//   server.configure(c);                       // HostName and Port of this server
//   server.signIn(c, "TEST-PC-1", "BAYI");      // sign in: c and its clones carry the session
//   c.open();  kestro::TServerMethods1Client proxy(c);  ...
//
// The demonstration data is the server's own (users BAYI type 3, BAYI4 type 4,
// TEMSILCI type 1, YETKILI type 2, PASIF inactive; password 1234), seeded with
// few stocks for speed. Seeding runs once per test process into a template
// file; every start copies it, so each server begins with the same data.
// The destructor kills the process and removes the database.
//
// With KESTRO_TEST_BACKEND=postgres the server runs on PostgreSQL instead: a
// database of its own (copied from a seeded template database of the test
// process) in the cluster named by KESTRO_TEST_POSTGRES, a libpq string of a
// role that may create databases (default: the local server's socket).
// Suites call postgresUnavailable() first and skip when it gives a reason;
// with KESTRO_REQUIRE_POSTGRES=1 (the CI run) it never does, so a missing
// server fails instead of skipping.
#pragma once

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "sonucbilgisi.h"

namespace kestro {
class ServerConnection;
}

namespace kestro::test {

class TestServer
{
public:
    enum class Backend { Sqlite, Postgres };

    struct Options
    {
        Backend backend = defaultBackend(); // KESTRO_TEST_BACKEND
        int seedStocks = 300;      // stocks of the demonstration catalogue
        int expectedVersion = 2;   // the server's --expected-version
        QStringList extraArgs;     // further command line options
        // HTTPS with this certificate and key; the probe and configure() trust tlsCaFile.
        QString tlsCert, tlsKey, tlsCaFile;
        int startTimeoutMs = 30000;
        // Run on the database of this (started) server instead of a fresh one,
        // as a second server process of one installation.
        const TestServer *sharedWith = nullptr;
    };

    TestServer();
    explicit TestServer(const Options &options);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // Starts the server and waits until GetPlatformName answers. False with lastError() on failure.
    bool start();
    // Kills the server (the database stays until destruction); start() runs it again on the same data.
    void stop();
    bool running() const;

    // Binds a machine identity to a user with the server's register command.
    bool registerMachine(const QString &machineId, const QString &userName);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString scheme() const; // "https" with a certificate, "http" otherwise
    QString baseUrl() const; // "http://127.0.0.1:PORT/" (or https)
    QString databasePath() const; // the SQLite file
    Backend backend() const { return m_options.backend; }
    bool onPostgres() const { return m_options.backend == Backend::Postgres; }
    // The server's own database opened in this process under `connectionName`
    // (SQLite file or PostgreSQL database); remove the connection when done.
    QSqlDatabase openDatabase(const QString &connectionName) const;
    // The command line options naming the database, for the server's commands.
    QStringList databaseArgs() const;
    QString lastError() const { return m_error; }
    // The server's standard error so far (for failure messages).
    QString serverLog() const;

    // Points a client connection at this server (scheme and trusted certificate included).
    void configure(ServerConnection &connection) const;

    // Points `connection` at this server and signs in as the client does (the
    // sign-in call with the typed name and password); the connection and its
    // clones then carry the session. Answers the session record; Varmi false
    // and no session when the server refused. Raises ServerError when the
    // server cannot be reached.
    TSonucBilgisi signIn(ServerConnection &connection, const QString &machineId, const QString &userName,
                         const QString &password = QStringLiteral("1234")) const;
    // registerMachine, then signIn; qFatal when either fails.
    TSonucBilgisi registerAndSignIn(ServerConnection &connection, const QString &machineId, const QString &userName);

    static QString serverBinary();
    static Backend defaultBackend();
    // postgresUnavailable() for a server on PostgreSQL, else empty.
    QString skipReason() const { return onPostgres() ? postgresUnavailable() : QString(); }
    // Why the PostgreSQL suites cannot run here (no driver, no server), or
    // empty: always empty on SQLite and when KESTRO_REQUIRE_POSTGRES=1.
    static QString postgresUnavailable();
    // The libpq string of the test cluster's administrative database.
    static QString postgresAdmin();
    // Takes a leading "--postgres CONNINFO" off a tool's arguments and points
    // PostgreSQL test servers at that cluster; answers CONNINFO, or empty.
    static QString takePostgresOption(QStringList &args);
    // `conninfo` with its dbname replaced.
    static QString postgresDatabase(const QString &conninfo, const QString &dbname);

private:
    bool prepareDatabase();
    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
    bool m_prepared = false;
    QString m_pgName; // this server's PostgreSQL database
};

} // namespace kestro::test
