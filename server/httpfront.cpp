/*
 * Serves HTTP through libmicrohttpd on an IPv4 address, optionally over TLS. onRequest collects
 * the headers and a size-limited body into a per-request Exchange. It then suspends the connection
 * and posts Front::run to the worker queue; the worker fills in the answer, marks it answered and
 * resumes the connection, whose next callback queues the answer. run sends POSTs under the method
 * prefix through dispatchCall with compression, and hands everything else to the web routes.
 * keepDeadlines loops on the thread that called serveHttp and shares the watched map with the
 * connection callbacks under one mutex.
 */
#include "httpfront.h"

#include "compress.h"
#include "dispatch.h"
#include "httpfrontroutes.h"
#include "jobqueue.h"
#include "sessionlimit.h"
#include "web.h"

#include <microhttpd.h>

#include <QFile>
#include <QUrl>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace kestro::server {

namespace {

const char *jsonType = "application/json; charset=utf-8";
// Only POST paths that start with this prefix reach dispatchCall; the rest of the path is the
// method name.
const char *methodPrefix = "/datasnap/rest/TServerMethods1/";

using Clock = std::chrono::steady_clock;

QString methodName(const char *raw)
{
    // The client sends the name in double quotes, percent-encoded; accept it bare too.
    QString name = QUrl::fromPercentEncoding(QByteArray(raw));
    // %22GetX%22 decodes to "GetX" and becomes GetX, and a bare GetX is kept as is. The size test
    // keeps a lone quote character unchanged.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// One request on a connection, from its headers to its answer.
struct Exchange
{
    std::string method, path, contentType, query, acceptEncoding;
    QByteArray authorization, idempotencyKey;
    QString source;
    QByteArray body;
    // Set once the body would pass maxBody. The body is then dropped and run answers 413 without
    // dispatching.
    bool tooBig = false;
    // Stops a second dispatch if the library calls again before the worker has answered.
    bool dispatched = false;
    // Set by the worker before it resumes the connection, so the next callback queues the answer.
    bool answered = false;
    int status = 200;
    QByteArray answer;
    std::string answerType = jsonType;
    std::vector<std::pair<std::string, std::string>> headers;
};

// What the deadline keeper knows of an open connection.
struct Watched
{
    int fd = -1;
    Clock::time_point waitingSince; // when it began owing us a complete request
    bool working = false;           // a worker has its request: no deadline
    // Makes sure a connection is shut down at most once.
    bool cut = false;
};

class Front
{
public:
    // The worker pool has opt.threads threads, and the web routes are registered once here.
    Front(const ListenOptions &o, const Methods &m, const Settings &s) : opt(o), methods(m), settings(s), workers(o.threads)
    {
        registerWeb(web, settings);
    }

    const ListenOptions &opt;
    const Methods &methods;
    const Settings &settings;
    WebRoutes web;
    kestro::JobQueue workers;

    std::mutex watchMutex;
    std::unordered_map<MHD_Connection *, Watched> watched;

    void watch(MHD_Connection *c, int fd)
    {
        std::lock_guard lock(watchMutex);
        // A new connection owes a complete request from this moment.
        watched[c] = {fd, Clock::now(), false, false};
    }
    void unwatch(MHD_Connection *c)
    {
        std::lock_guard lock(watchMutex);
        watched.erase(c);
    }
    void setWorking(MHD_Connection *c, bool working)
    {
        std::lock_guard lock(watchMutex);
        auto it = watched.find(c);
        // Connections that are already closed are ignored.
        if (it == watched.end())
            return;
        it->second.working = working;
        // The wait restarts when a worker finishes, so time spent working never counts toward the
        // deadline.
        if (!working)
            it->second.waitingSince = Clock::now();
    }

    // Closes connections that owe a complete request for too long. shutdown()
    // leaves the descriptor to the library, which sees the end and closes it;
    // the close notice takes the same lock, so a descriptor is never reused under us.
    void keepDeadlines()
    {
        const auto limit = std::chrono::seconds(opt.requestTimeoutSecs);
        for (;;) {
            // Checks five times a second, so a cut can come up to about 200 ms after the limit.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto now = Clock::now();
            std::lock_guard lock(watchMutex);
            for (auto &[c, w] : watched) {
                // With a 30-second limit, a connection idle for 30.1 seconds is shut down.
                // Connections with a worker busy on them are skipped.
                if (!w.working && !w.cut && now - w.waitingSince > limit) {
                    ::shutdown(w.fd, SHUT_RDWR);
                    w.cut = true;
                }
            }
        }
    }

    void run(Exchange &x) const
    {
        if (x.tooBig) {
            x.status = 413;
            x.answer = errorBody(httpErrorText(413));
            return;
        }
        // rfind with position 0 is a starts-with test.
        if (x.method == "POST" && x.path.rfind(methodPrefix, 0) == 0) {
            Request r;
            r.method = methodName(x.path.c_str() + std::strlen(methodPrefix));
            r.body = x.body;
            r.authorization = x.authorization;
            r.idempotencyKey = x.idempotencyKey;
            r.source = x.source;
            Answer a = dispatchCall(methods, settings, r);
            x.status = a.status;
            // Compression is chosen from Accept-Encoding; the header is added only when the body
            // was actually encoded.
            PackedBody packed = packBody(std::move(a.body), QByteArrayView(x.acceptEncoding));
            x.answer = std::move(packed.body);
            if (!packed.encoding.isEmpty())
                x.headers.emplace_back("Content-Encoding", packed.encoding.toStdString());
            if (!a.sessionToken.isEmpty())
                x.headers.emplace_back("X-Kestro-Session", a.sessionToken.toStdString());
            return;
        }
        if (x.method == "POST") {
            // The web request form writes without a session: limited per source like the request mails.
            if (!takeToken(LimitKind::OpenWrite, x.source)) {
                x.status = 429;
                x.answerType = "text/plain; charset=utf-8";
                x.answer = "Çok sık istek gönderildi; lütfen biraz sonra tekrar deneyiniz";
                return;
            }
        }
        httplib::Request req;
        req.method = x.method;
        req.path = x.path;
        req.body = x.body.toStdString();
        req.remote_addr = x.source.toStdString();
        // The query is rebuilt by collectQuery and parsed again here; URL-encoded form bodies add
        // their fields to the same params.
        httplib::detail::parse_query_text(x.query, req.params);
        if (x.method == "POST" && x.contentType.rfind("application/x-www-form-urlencoded", 0) == 0)
            httplib::detail::parse_query_text(req.body, req.params);
        httplib::Response res;
        try {
            // An unmatched route gives 404, and an exception from a route gives 500, both with
            // JSON error bodies.
            if (!web.handle(req, res)) {
                x.status = 404;
                x.answer = errorBody(httpErrorText(404));
                return;
            }
        } catch (const std::exception &) {
            x.status = 500;
            x.answer = errorBody(httpErrorText(500));
            return;
        }
        // A negative status means the route set none, so the answer is 200.
        x.status = res.status < 0 ? 200 : res.status;
        x.answer = QByteArray::fromStdString(res.body);
        x.answerType = res.get_header_value("Content-Type");
        // Content-Type and Content-Length are left out: queueAnswer sets the type, and the library
        // sets the length.
        for (const auto &[k, v] : res.headers)
            if (k != "Content-Type" && k != "Content-Length")
                x.headers.emplace_back(k, v);
    }
};

QString peerAddress(MHD_Connection *c)
{
    const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    // The buffer starts zeroed, so an address family other than IPv4 or IPv6 gives an empty text.
    char text[INET6_ADDRSTRLEN] = {};
    if (info->client_addr->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(info->client_addr)->sin_addr, text, sizeof text);
    else if (info->client_addr->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(info->client_addr)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

std::string header(MHD_Connection *c, const char *name)
{
    const char *v = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
    // A missing header reads as an empty string.
    return v ? std::string(v) : std::string();
}

MHD_Result collectQuery(void *cls, MHD_ValueKind, const char *key, const char *value)
{
    // Rebuilds the query string: arguments a=1 and b="x y" give "a=1&b=x%20y". A key with no value
    // gets no '='.
    auto *q = static_cast<std::string *>(cls);
    if (!q->empty())
        q->push_back('&');
    // The library has decoded the arguments; encode again for the shared parser.
    q->append(QUrl::toPercentEncoding(QString::fromUtf8(key)).toStdString());
    if (value) {
        q->push_back('=');
        q->append(QUrl::toPercentEncoding(QString::fromUtf8(value)).toStdString());
    }
    return MHD_YES;
}

MHD_Result queueAnswer(MHD_Connection *c, Exchange &x)
{
    // The answer stays in the exchange, which lives until the request is completed.
    MHD_Response *r = MHD_create_response_from_buffer(size_t(x.answer.size()), x.answer.data(), MHD_RESPMEM_PERSISTENT);
    if (!r)
        return MHD_NO;
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, x.answerType.c_str());
    for (const auto &[k, v] : x.headers)
        MHD_add_response_header(r, k.c_str(), v.c_str());
    const MHD_Result ok = MHD_queue_response(c, unsigned(x.status), r);
    // The queued response stays attached to the connection, so this reference can be released now.
    MHD_destroy_response(r);
    return ok;
}

MHD_Result onRequest(void *cls, MHD_Connection *c, const char *url, const char *method, const char *,
                     const char *upload, size_t *uploadSize, void **context)
{
    auto *front = static_cast<Front *>(cls);
    auto *x = static_cast<Exchange *>(*context);
    // The library calls first with only the headers (context still null), then with each body
    // chunk, then with no upload once the body is complete.
    if (!x) {
        // Headers complete: take what the worker needs while the connection is ours.
        x = new Exchange;
        *context = x;
        x->method = method;
        x->path = url;
        x->contentType = header(c, MHD_HTTP_HEADER_CONTENT_TYPE);
        x->acceptEncoding = header(c, MHD_HTTP_HEADER_ACCEPT_ENCODING);
        x->authorization = QByteArray::fromStdString(header(c, MHD_HTTP_HEADER_AUTHORIZATION));
        x->idempotencyKey = QByteArray::fromStdString(header(c, "Idempotency-Key"));
        x->source = peerAddress(c);
        MHD_get_connection_values(c, MHD_GET_ARGUMENT_KIND, collectQuery, &x->query);
        return MHD_YES;
    }
    if (*uploadSize) {
        // Chunks are kept while the total stays within maxBody. Once one would pass it, the body
        // is cleared and later chunks are discarded.
        if (!x->tooBig && size_t(x->body.size()) + *uploadSize <= front->opt.maxBody)
            x->body.append(upload, qsizetype(*uploadSize));
        else {
            x->tooBig = true;
            x->body.clear();
        }
        *uploadSize = 0;
        return MHD_YES;
    }
    // This is the callback after the worker resumed the connection.
    if (x->answered)
        return queueAnswer(c, *x);
    // The library called while the worker is still busy; there is nothing to do yet.
    if (x->dispatched)
        return MHD_YES;
    x->dispatched = true;
    // This fixed answer is sent inline, without using a worker.
    if (x->method == "GET" && x->path == "/datasnap/rest/DSAdmin/GetPlatformName") {
        x->answer = "{\"result\":[\"Kestro B2B Sunucusu (Linux)\"]}";
        return queueAnswer(c, *x);
    }
    // The request is complete: a worker answers it while the connection waits, suspended.
    front->setWorking(c, true);
    MHD_suspend_connection(c);
    // x stays valid until onCompleted deletes it. answered is set before the resume so the resumed
    // callback finds the answer ready.
    front->workers.post([front, c, x] {
        front->run(*x);
        x->answered = true;
        front->setWorking(c, false);
        MHD_resume_connection(c);
    });
    return MHD_YES;
}

void onCompleted(void *cls, MHD_Connection *c, void **context, MHD_RequestTerminationCode)
{
    delete static_cast<Exchange *>(*context);
    *context = nullptr;
    // On a kept-alive connection, the deadline for the next request starts here.
    static_cast<Front *>(cls)->setWorking(c, false); // the next request is owed from now
}

void onConnection(void *cls, MHD_Connection *c, void **, MHD_ConnectionNotificationCode code)
{
    auto *front = static_cast<Front *>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
        // A missing descriptor is recorded as -1.
        front->watch(c, info ? info->connect_fd : -1);
    } else {
        front->unwatch(c);
    }
}

void logError(void *, const char *fmt, va_list ap)
{
    char line[512];
    // Library messages longer than 511 bytes are cut short.
    std::vsnprintf(line, sizeof line, fmt, ap);
    qWarning("kestro-server: %s", line);
}

QByteArray readPem(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // An unreadable file gives empty bytes, which serveHttp treats as a start-up failure.
    return f.readAll();
}

} // namespace

int serveHttp(const ListenOptions &opt, const Methods &methods, const Settings &settings)
{
    // Built on the first call only; the library callbacks hold its address for the life of the
    // process.
    static Front front(opt, methods, settings);

    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(opt.port));
    // Only an IPv4 literal is accepted. Every start-up failure returns 2.
    if (inet_pton(AF_INET, opt.address.toLatin1().constData(), &addr.sin_addr) != 1) {
        qCritical("kestro-server: not an IPv4 address: %s", qPrintable(opt.address));
        return 2;
    }
    // Naming either file turns TLS on, and then both must be readable.
    const bool tls = !opt.tlsCert.isEmpty() || !opt.tlsKey.isEmpty();
    const QByteArray cert = tls ? readPem(opt.tlsCert) : QByteArray();
    const QByteArray key = tls ? readPem(opt.tlsKey) : QByteArray();
    if (tls && (cert.isEmpty() || key.isEmpty())) {
        qCritical("kestro-server: cannot read the TLS certificate %s or key %s", qPrintable(opt.tlsCert),
                  qPrintable(opt.tlsKey));
        return 2;
    }
    if (tls && MHD_is_feature_supported(MHD_FEATURE_TLS) != MHD_YES) {
        qCritical("kestro-server: this libmicrohttpd has no TLS");
        return 2;
    }

    // Suspend/resume has to be allowed for the worker hand-off in onRequest.
    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (tls)
        flags |= MHD_USE_TLS;
    // At least one event thread is used, and each connection gets 64 KiB of library memory.
    std::vector<MHD_OptionItem> options = {
        // First, so that the library's complaints about the options below reach our log too.
        {MHD_OPTION_EXTERNAL_LOGGER, intptr_t(&logError), nullptr},
        {MHD_OPTION_SOCK_ADDR, 0, &addr},
        {MHD_OPTION_THREAD_POOL_SIZE, std::max(1, opt.eventThreads), nullptr},
        {MHD_OPTION_CONNECTION_LIMIT, opt.maxConnections, nullptr},
        {MHD_OPTION_CONNECTION_TIMEOUT, opt.requestTimeoutSecs, nullptr},
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, 64 * 1024, nullptr},
        {MHD_OPTION_LISTEN_BACKLOG_SIZE, SOMAXCONN, nullptr},
        {MHD_OPTION_NOTIFY_COMPLETED, intptr_t(&onCompleted), &front},
        {MHD_OPTION_NOTIFY_CONNECTION, intptr_t(&onConnection), &front},
    };
    if (tls) {
        // The PEM buffers are locals that live for as long as serveHttp runs, which covers the
        // whole life of the daemon.
        options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char *>(cert.constData())});
        options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char *>(key.constData())});
    }
    options.push_back({MHD_OPTION_END, 0, nullptr});

    MHD_Daemon *daemon = MHD_start_daemon(flags, 0, nullptr, nullptr, &onRequest, &front, MHD_OPTION_ARRAY,
                                          options.data(), MHD_OPTION_END);
    if (!daemon) {
        qCritical("kestro-server: cannot listen on %s:%d", qPrintable(opt.address), opt.port);
        return 2;
    }
    qInfo("kestro-server: listening on %s:%d (%s)", qPrintable(opt.address), opt.port, tls ? "https" : "http");
    front.keepDeadlines(); // runs for the life of the process
    MHD_stop_daemon(daemon);
    return 0;
}

} // namespace kestro::server
