/*
 * Runs a real kestro server as a child process for tests, on a fresh loopback port and on a
 * database of its own. Before the first start, prepareDatabase() gets the data: on SQLite it
 * copies a seeded template file into the server's temporary folder, and on PostgreSQL it creates a
 * database from a seeded template database. Each template is built once per stock count and
 * process by the server binary's outbox command. start() then launches the binary with the
 * database arguments and probes with client connections until one opens, retrying on a new port up
 * to five times. Servers built with sharedWith reuse another server's database and leave dropping
 * it to that server.
 */
#include "testserver.h"

#include "connection.h"
#include "proxy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <map>

namespace kestro::test {

namespace {

// Gets an unused port by listening on port 0 and reading the port assigned. The socket closes on
// return, so another process may take the port before the server binds it, which start() answers
// with retries. Gives 0 on failure.
int freePort()
{
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

// Fills a database with demonstration data through the server binary's outbox command, waiting up
// to 300 s for it to finish.
bool seed(const QStringList &databaseArgs, int stocks, QString &error)
{
    QProcess p;
    p.start(TestServer::serverBinary(),
            QStringList{QStringLiteral("outbox")} + databaseArgs
                + QStringList{QStringLiteral("--seed-stocks"), QString::number(stocks)});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("seeding failed: %1").arg(QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    return true;
}

// One seeded template per stock count and process.
QString templateFor(int stocks, QString &error)
{
    // Statics shared by every server of the process: the lock makes a concurrent first request for
    // one stock count wait instead of seeding twice, and the folder lives until the process ends.
    // A failed seed is not recorded, so the next call tries again.
    static QMutex mutex;
    static std::map<int, QString> templates;
    static QTemporaryDir dir;
    QMutexLocker lock(&mutex);
    auto it = templates.find(stocks);
    if (it != templates.end())
        return it->second;
    const QString path = dir.filePath(QStringLiteral("template-%1.sqlite").arg(stocks));
    if (!seed({QStringLiteral("--database"), path}, stocks, error))
        return {};
    templates[stocks] = path;
    return path;
}

// QPSQL hands its connect options to libpq as they are: a whole libpq
// string fits, its pairs separated by ';'.
QString qpsqlOptions(const QString &conninfo)
{
    // Example: "host=/tmp dbname=x" becomes "host=/tmp;dbname=x".
    return conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(';'));
}

// A statement on the test cluster's administrative database, on a connection
// of its own (callers may be on any thread).
bool adminExec(const QString &sql, QString *error = nullptr, bool *gaveRow = nullptr)
{
    // A new connection name for each call, because QSqlDatabase keeps connections by name and this
    // may run on several threads at once.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("kestro-test-admin-%1").arg(serial.fetch_add(1));
    bool ok = false;
    {
        // The inner scope destroys db and q before removeDatabase(), which otherwise warns that
        // the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // connect_timeout=5 bounds the wait when no server answers, so postgresUnavailable()
        // returns soon.
        db.setConnectOptions(qpsqlOptions(TestServer::postgresAdmin()) + QStringLiteral(";connect_timeout=5"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            // gaveRow is true only for a SELECT that succeeded and returned at least one row.
            if (gaveRow)
                *gaveRow = ok && q.isSelect() && q.next();
            if (!ok && error)
                *error = q.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Drops a database of the test cluster, its connections closed first; one
// left by a crashed earlier process with the same number included.
void dropDatabase(const QString &name)
{
    bool exists = false;
    // Dropping only a database that exists keeps a missing one from being an error; WITH (FORCE)
    // closes other connections to it first.
    adminExec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name), nullptr, &exists);
    if (exists)
        adminExec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name));
}

// The process id goes into database names, so several test processes on one cluster do not
// collide.
QString processTag() { return QString::number(QCoreApplication::applicationPid()); }

// One seeded template database per stock count and process, dropped when the
// application ends; servers get copies of it.
QString pgTemplateFor(int stocks, QString &error)
{
    static QMutex mutex;
    static std::map<int, QString> templates;
    QMutexLocker lock(&mutex);
    auto it = templates.find(stocks);
    if (it != templates.end())
        return it->second;
    // Example: process 4242 with 300 stocks gets kestro_tpl_4242_300.
    const QString name = QStringLiteral("kestro_tpl_%1_%2").arg(processTag()).arg(stocks);
    dropDatabase(name);
    if (!adminExec(QStringLiteral("CREATE DATABASE %1").arg(name), &error))
        return {};
    // Seeding connects with the admin string, its dbname replaced by the template's name; a
    // half-seeded template is dropped on failure.
    if (!seed({QStringLiteral("--postgres"), TestServer::postgresDatabase(TestServer::postgresAdmin(), name)}, stocks,
              error)) {
        dropDatabase(name);
        return {};
    }
    // The clean-up is registered once, with the first template, and only when a QCoreApplication
    // exists; it drops every template recorded by the time it runs.
    if (templates.empty() && QCoreApplication::instance()) {
        qAddPostRoutine([] {
            for (const auto &t : templates)
                dropDatabase(t.second);
        });
    }
    templates[stocks] = name;
    return name;
}

} // namespace

TestServer::TestServer() : TestServer(Options{}) {}

TestServer::TestServer(const Options &options) : m_options(options) {}

TestServer::~TestServer()
{
    stop();
    // A server sharing another's database leaves it alone; the owner drops it in its own
    // destructor.
    if (!m_pgName.isEmpty() && !m_options.sharedWith)
        dropDatabase(m_pgName);
}

QString TestServer::serverBinary() { return QStringLiteral(KESTRO_SERVER_BIN); }

TestServer::Backend TestServer::defaultBackend()
{
    // Anything other than exactly "postgres", an unset variable included, chooses SQLite.
    return qEnvironmentVariable("KESTRO_TEST_BACKEND") == QLatin1String("postgres") ? Backend::Postgres
                                                                                     : Backend::Sqlite;
}

QString TestServer::postgresAdmin()
{
    const QString env = qEnvironmentVariable("KESTRO_TEST_POSTGRES");
    // Without the variable, the cluster is the local server's socket folder and its postgres
    // database.
    return env.isEmpty() ? QStringLiteral("host=/var/run/postgresql dbname=postgres") : env;
}

QString TestServer::takePostgresOption(QStringList &args)
{
    // Only a leading pair counts: "--postgres" must come first and have a value after it;
    // otherwise args stay as they are and the answer is empty.
    if (args.size() < 2 || args.first() != QLatin1String("--postgres"))
        return {};
    const QString conninfo = args.at(1);
    args = args.mid(2);
    // From now on postgresAdmin() in this process, and in child processes that inherit the
    // environment, uses this cluster.
    qputenv("KESTRO_TEST_POSTGRES", conninfo.toUtf8());
    return conninfo;
}

// Example: "host=h dbname=postgres user=u" with "kestro_t_1_0" gives "host=h user=u
// dbname=kestro_t_1_0"; dbname always comes last, and is added even when conninfo had none.
QString TestServer::postgresDatabase(const QString &conninfo, const QString &dbname)
{
    QStringList parts;
    for (const QString &p : conninfo.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (!p.startsWith(QLatin1String("dbname=")))
            parts << p;
    parts << QStringLiteral("dbname=") + dbname;
    return parts.join(QLatin1Char(' '));
}

QString TestServer::postgresUnavailable()
{
    // With KESTRO_REQUIRE_POSTGRES=1 no reason is given even when the driver or server is missing,
    // so the suite runs and fails instead of skipping.
    if (qEnvironmentVariable("KESTRO_REQUIRE_POSTGRES") == QLatin1String("1"))
        return {};
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's PostgreSQL driver is not installed");
    QString error;
    // A trivial query proves that the cluster accepts the admin connection.
    if (!adminExec(QStringLiteral("SELECT 1"), &error))
        return QStringLiteral("no PostgreSQL server (%1)").arg(error.trimmed());
    return {};
}

QString TestServer::databasePath() const
{
    // A sharing server follows its partner, recursively through any chain of sharing.
    if (m_options.sharedWith)
        return m_options.sharedWith->databasePath();
    return m_dir.filePath(QStringLiteral("kestro.sqlite"));
}

QStringList TestServer::databaseArgs() const
{
    if (onPostgres())
        return {QStringLiteral("--postgres"), postgresDatabase(postgresAdmin(), m_pgName)};
    return {QStringLiteral("--database"), databasePath()};
}

QSqlDatabase TestServer::openDatabase(const QString &connectionName) const
{
    QSqlDatabase db;
    if (onPostgres()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        // Element 1 of databaseArgs() is the connect string with this server's dbname.
        db.setConnectOptions(qpsqlOptions(databaseArgs().at(1)));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(databasePath());
        // The busy timeout lets this connection wait up to 10 s for the server's locks instead of
        // failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    // The result of open() is not checked here; callers read it from the returned handle.
    db.open();
    return db;
}

QString TestServer::scheme() const { return m_options.tlsCert.isEmpty() ? QStringLiteral("http") : QStringLiteral("https"); }

QString TestServer::baseUrl() const { return QStringLiteral("%1://127.0.0.1:%2/").arg(scheme()).arg(m_port); }

bool TestServer::prepareDatabase()
{
    // Runs at most once per server, so stop() and start() keep the same data.
    if (m_prepared)
        return true;
    // A sharing server takes the backend, database name and readiness of its partner, which must
    // have prepared its database first, by start() or registerMachine().
    if (m_options.sharedWith) {
        m_options.backend = m_options.sharedWith->backend();
        m_pgName = m_options.sharedWith->m_pgName;
        m_prepared = m_options.sharedWith->m_prepared;
        if (!m_prepared)
            m_error = QStringLiteral("the shared server has no database yet");
        return m_prepared;
    }
    if (onPostgres()) {
        const QString tpl = pgTemplateFor(m_options.seedStocks, m_error);
        if (tpl.isEmpty())
            return false;
        static std::atomic<int> serial{0};
        // The serial makes each server's name unique within the process, e.g. kestro_t_4242_0,
        // then kestro_t_4242_1.
        m_pgName = QStringLiteral("kestro_t_%1_%2").arg(processTag()).arg(serial.fetch_add(1));
        dropDatabase(m_pgName);
        // The new database is copied from the seeded template; on failure m_pgName is cleared, so
        // the destructor drops nothing.
        if (!adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgName, tpl), &m_error)) {
            m_pgName.clear();
            return false;
        }
        m_prepared = true;
        return true;
    }
    const QString tpl = templateFor(m_options.seedStocks, m_error);
    if (tpl.isEmpty())
        return false;
    if (!QFile::copy(tpl, databasePath())) {
        m_error = QStringLiteral("cannot copy the seeded database");
        return false;
    }
    // Owner read and write are set on the copy so the server can write to it.
    QFile::setPermissions(databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    m_prepared = true;
    return true;
}

bool TestServer::start()
{
    // A second start() first ends a running process and then starts a new one.
    stop();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!prepareDatabase())
        return false;
    // Each attempt uses a new port and a new process; only a server that never answers leads to
    // the next one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args = QStringList{QStringLiteral("--listen"), host(), QStringLiteral("--port"),
                                       QString::number(m_port)}
            + databaseArgs()
            + QStringList{QStringLiteral("--expected-version"), QString::number(m_options.expectedVersion),
                          QStringLiteral("--threads"), QStringLiteral("8")};
        if (!m_options.tlsCert.isEmpty())
            args += {QStringLiteral("--tls-cert"), m_options.tlsCert, QStringLiteral("--tls-key"), m_options.tlsKey};
        args += m_options.extraArgs;
        m_process->start(serverBinary(), args);
        // A binary that cannot be launched ends start() at once, since another port would not
        // help.
        if (!m_process->waitForStarted(5000)) {
            m_error = QStringLiteral("cannot start %1").arg(serverBinary());
            return false;
        }
        // The probe is a real client connection with a 500 ms connect time-out, repeated every 30
        // ms until one opens, the deadline passes or the process exits; a failed open() throws.
        QDeadlineTimer deadline(m_options.startTimeoutMs);
        while (!deadline.hasExpired() && m_process->state() == QProcess::Running) {
            ServerConnection c;
            configure(c);
            c.connectTimeoutMs = 500;
            try {
                c.open();
                return true;
            } catch (...) {
                QThread::msleep(30);
            }
        }
        // The log is read before stop() discards the process; after five attempts m_error holds
        // the last attempt's message.
        m_error = QStringLiteral("the server did not answer: %1").arg(serverLog());
        stop();
        // A port taken between the probe and the start: try another one.
    }
    return false;
}

void TestServer::stop()
{
    if (!m_process)
        return;
    // The process is killed rather than asked to stop, with up to 5 s allowed for it to exit
    // before the QProcess is destroyed.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

bool TestServer::running() const { return m_process && m_process->state() == QProcess::Running; }

QString TestServer::serverLog() const
{
    // readAllStandardError() consumes what it reads, so a second call gives only newer output.
    return m_process ? QString::fromUtf8(m_process->readAllStandardError()) : QString();
}

bool TestServer::registerMachine(const QString &machineId, const QString &userName)
{
    // Registration may come before start(), since it prepares the database itself.
    if (!prepareDatabase())
        return false;
    QProcess p;
    p.start(serverBinary(), QStringList{QStringLiteral("register")} + databaseArgs()
                                + QStringList{QStringLiteral("--machine-id"), machineId, QStringLiteral("--user"), userName});
    // The command fails on a non-zero exit code or when it does not finish within 30 s.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        m_error = QStringLiteral("register failed: %1").arg(QString::fromUtf8(p.readAllStandardError()));
        return false;
    }
    return true;
}

void TestServer::configure(ServerConnection &connection) const
{
    connection.HostName = host();
    connection.Port = QString::number(m_port);
    connection.Scheme = scheme();
    connection.CaFile = m_options.tlsCaFile;
}

TSonucBilgisi TestServer::signIn(ServerConnection &connection, const QString &machineId, const QString &userName,
                                 const QString &password) const
{
    configure(connection);
    // The session gets the name and password before open(), so the BuyukGetir call with machineId
    // is the sign-in.
    connection.session->beginSignIn(userName, password);
    connection.open();
    TServerMethods1Client proxy(connection);
    TSonucBilgisi record;
    // The answer is copied into a local record before close(); with no answer the
    // default-constructed record is returned.
    if (const TSonucBilgisi *r = proxy.BuyukGetir(machineId))
        record.Kopyala(*r);
    connection.close();
    return record;
}

TSonucBilgisi TestServer::registerAndSignIn(ServerConnection &connection, const QString &machineId,
                                            const QString &userName)
{
    // qFatal ends the whole test process, not only the current test.
    if (!registerMachine(machineId, userName))
        qFatal("%s", qPrintable(m_error));
    const TSonucBilgisi r = signIn(connection, machineId, userName);
    // signIn() only returns the record, so a refusal is seen from the session state.
    if (!connection.session->signedIn())
        qFatal("sign-in of %s refused", qPrintable(userName));
    return r;
}

} // namespace kestro::test
