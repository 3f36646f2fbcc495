// Connection to the application server (the window's `bagc` and its clones).
//
// A connection is opened and closed around every call, but the TCP link
// underneath is kept: each thread keeps its links to each server alive
// between calls, so a call on a warm link costs one round trip. Every request
// runs on a fresh curl handle (libcurl 7.88 corrupts memory on some malformed
// answers when one handle is reused); only the link is shared, through a
// share handle that belongs to the thread. One thread uses a connection at a time.
#pragma once

#include "sessiontoken.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

#include "errors.h"

namespace kestro {

// A call that could not be made because the connection could not be opened
// again (the opener has reported it); the call pattern ends quietly on it.
class ConnectionUnavailable : public ServerError
{
public:
    using ServerError::ServerError;
};

// The most a server may make the client hold for one answer, after unpacking.
enum class AnswerKind { Small, Table, Stream };
qsizetype answerLimit(AnswerKind kind);

class ServerConnection
{
public:
    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection &) = delete;
    ServerConnection &operator=(const ServerConnection &) = delete;

    // Connection parameters.
    QString ConnectionName = QStringLiteral("DataSnapCONNECTION");
    QString DriverName = QStringLiteral("DataSnap");
    bool LoginPrompt = false;
    QString CommunicationProtocol = QStringLiteral("tcp/ip");
    QString Port = QStringLiteral("9090");
    QString HostName;
    // "https" verifies the server's certificate against CaFile, or the system
    // store when it is empty. Both start from the deployment's values.
    QString Scheme;
    QString CaFile;
    QString DatasnapContext = QStringLiteral("datasnap/");
    QString Filters = QStringLiteral("{}");
    QString DSProxyPort = QStringLiteral("8090");
    int connectTimeoutMs = 5000;
    int responseTimeoutMs = 30000; // direct actions block the window for at most this long
    QByteArray acceptEncoding = "zstd, gzip"; // packed answers the client takes; empty: none
    // Packing costs more than it saves when the server is on this machine.
    bool packOnLoopback = false;
    // The signed-in session: the program's, shared by every connection and clone.
    std::shared_ptr<SessionToken> session = SessionToken::shared();

    // Points at the deployment's application server: SunucuAdi, and the
    // deployment's port, scheme and trusted certificates.
    void useDeployedServer();

    // A new, closed connection with the same parameters.
    std::unique_ptr<ServerConnection> clone() const;

    // Asks the server for its platform name: proves that it answers, and that
    // it is an application server. Raises ServerError with a clear text otherwise.
    void open();
    // Opens without a round trip when the server answered a call recently; false (and still closed) otherwise. Should the first call
    // then find no server, `reopen` is asked to open properly (it reports its own
    // failures), and the call is made once more when it answers true.
    bool openWarm(std::function<bool()> reopen);
    void close();
    bool connected() const;

    // POSTs one method call; answers the body of a successful (200) answer.
    // Raises ServerError with the server's text or the transport's.
    QByteArray call(const QString &method, const QByteArray &body, AnswerKind kind = AnswerKind::Table);

    // The call address of a method, relative to the server.
    QString methodPath(const QString &method) const;
    QString baseUrl() const;

    // How the application's main thread waits for a transfer. When set, a
    // transfer asked for on that thread runs on one transfer thread of its own
    // (whose kept links serve every such call) while `waiter` runs until the
    // predicate answers true; the user interface keeps painting meanwhile.
    using Waiter = std::function<void(const std::function<bool()> &finished)>;
    static void setMainThreadWaiter(Waiter waiter);

    // How long a link that answered stays warm for openWarm.
    static constexpr int WarmLinkMs = 20000;
    // Forgets this thread's kept links and which servers answered lately.
    static void dropThreadLinks();

private:
    void useDeployedTrust(); // the deployment's scheme and trusted certificates
    struct Transfer;
    Transfer perform(const QByteArray &url, const QByteArray *postBody, qsizetype limit,
                     const QList<QByteArray> &extraHeaders = {}) const;
    Transfer transfer(const QByteArray &url, const QByteArray *postBody, qsizetype limit,
                      const QList<QByteArray> &extraHeaders = {}) const;
    QString transportText(const Transfer &t) const;

    bool m_open = false;
    bool m_unproven = false; // opened warm, no answer seen yet
    std::function<bool()> m_reopen;
};

} // namespace kestro
