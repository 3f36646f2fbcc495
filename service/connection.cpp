#include "connection.h"

#include "deploymentsettings.h"
#include "helpers.h"
#include "jobqueue.h"
#include "tlstrust.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <curl/curl.h>
#include <malloc.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace kestro {

qsizetype answerLimit(AnswerKind kind)
{
    switch (kind) {
    case AnswerKind::Small:
        return qsizetype(16) << 20; // records, numbers, texts
    case AnswerKind::Stream:
        return qsizetype(128) << 20; // pictures and reports as JSON byte arrays
    case AnswerKind::Table:
        break;
    }
    return qsizetype(256) << 20; // the whole catalogue is some 30 MB
}

namespace {

using Clock = std::chrono::steady_clock;

struct CurlGlobal
{
    CurlGlobal()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        // Answers and decoded tables come in blocks of megabytes. glibc raises
        // its mmap threshold after the first such block is freed and from then
        // on keeps them on the heap, where a client holding one list after
        // another kept several times the list's size resident. A fixed
        // threshold keeps big blocks mapped, so freeing one gives it back.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    }
};

// This thread's kept links to one server: libcurl's connection cache lives in
// the share handle, which is never used by two threads (libcurl does not
// support sharing connections between concurrent threads).
struct Link
{
    CURLSH *share = nullptr;
};

// When each server last answered, whichever thread asked: what a warm open relies on.
std::mutex answeredMutex;
std::unordered_map<std::string, Clock::time_point> lastAnswers;

void noteAnswer(const std::string &address, bool answered)
{
    std::lock_guard lock(answeredMutex);
    if (answered)
        lastAnswers[address] = Clock::now();
    else
        lastAnswers.erase(address);
}

bool isLoopbackHost(const QString &host)
{
    return host.compare(u"localhost", Qt::CaseInsensitive) == 0 || host == u"127.0.0.1" || host == u"::1"
           || host == u"[::1]";
}

bool answeredWithin(const std::string &address, std::chrono::milliseconds window)
{
    std::lock_guard lock(answeredMutex);
    const auto it = lastAnswers.find(address);
    return it != lastAnswers.end() && Clock::now() - it->second <= window;
}

class ThreadLinks
{
public:
    ~ThreadLinks() { clear(); }
    Link &at(const std::string &address)
    {
        Link &l = m_links[address];
        if (!l.share) {
            l.share = curl_share_init();
            curl_share_setopt(l.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
            curl_share_setopt(l.share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        }
        return l;
    }
    void clear()
    {
        for (auto &[address, l] : m_links)
            curl_share_cleanup(l.share);
        m_links.clear();
    }

private:
    std::unordered_map<std::string, Link> m_links;
};

ThreadLinks &threadLinks()
{
    thread_local ThreadLinks links;
    return links;
}

// The thread that makes the main thread's transfers, one after another.
JobQueue &transferThread()
{
    static auto *t = new JobQueue(1); // never destroyed: its thread may still run at exit
    return *t;
}

std::mutex waiterMutex;
ServerConnection::Waiter mainThreadWaiter;

struct Sink
{
    QByteArray body;
    qsizetype limit = 0;
    bool overLimit = false;
};

size_t appendBody(char *data, size_t size, size_t n, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t bytes = size * n;
    if (sink->body.size() + qsizetype(bytes) > sink->limit) {
        sink->overLimit = true;
        return 0; // aborts the transfer
    }
    sink->body.append(data, qsizetype(bytes));
    return bytes;
}

size_t readHeader(char *data, size_t size, size_t n, void *user)
{
    // Reserve the body once from Content-Length, so big tables are not regrown.
    // Only a plain answer's length is its body's; a packed one grows as it unpacks.
    const size_t bytes = size * n;
    auto *sink = static_cast<Sink *>(user);
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.size() > 15 && line.left(15).compare("content-length:", Qt::CaseInsensitive) == 0) {
        bool ok = false;
        const qint64 len = line.mid(15).trimmed().toLongLong(&ok);
        if (ok && len > 0 && len <= sink->limit && sink->body.capacity() < len)
            sink->body.reserve(qsizetype(len) + 64);
    }
    return bytes;
}

QString errorText(const QByteArray &body, long status)
{
    QJsonParseError pe{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &pe);
    const QString text = doc.object().value(QStringLiteral("error")).toString();
    if (!text.isEmpty())
        return text;
    return QStringLiteral("Sunucu hata bildirdi (HTTP %1)").arg(status);
}

} // namespace

struct ServerConnection::Transfer
{
    CURLcode rc = CURLE_OK;
    long status = 0;
    bool delivered = true; // the server may have received the request
    bool overLimit = false;
    qsizetype limit = 0;
    QString detail;
    QByteArray body;
    QByteArray issuedToken; // X-Kestro-Session of a sign-in answer
};

ServerConnection::ServerConnection()
{
    static CurlGlobal global;
    useDeployedTrust();
}

ServerConnection::~ServerConnection() = default;

void ServerConnection::useDeployedTrust()
{
    const DeploymentSettings &d = DeploymentSettings::current();
    Scheme = d.serverScheme.isEmpty() ? QStringLiteral("http") : d.serverScheme;
    CaFile = d.tlsCaFile;
}

void ServerConnection::useDeployedServer()
{
    HostName = SunucuAdi;
    Port = DeploymentSettings::current().serverPort;
    useDeployedTrust(); // the deployment may have been replaced since construction (tests)
}

std::unique_ptr<ServerConnection> ServerConnection::clone() const
{
    auto c = std::make_unique<ServerConnection>();
    c->ConnectionName = ConnectionName;
    c->DriverName = DriverName;
    c->LoginPrompt = LoginPrompt;
    c->CommunicationProtocol = CommunicationProtocol;
    c->Port = Port;
    c->HostName = HostName;
    c->Scheme = Scheme;
    c->CaFile = CaFile;
    c->DatasnapContext = DatasnapContext;
    c->Filters = Filters;
    c->DSProxyPort = DSProxyPort;
    c->connectTimeoutMs = connectTimeoutMs;
    c->responseTimeoutMs = responseTimeoutMs;
    c->acceptEncoding = acceptEncoding;
    c->packOnLoopback = packOnLoopback;
    c->session = session;
    return c;
}

QString ServerConnection::baseUrl() const
{
    return QStringLiteral("%1://%2:%3/").arg(Scheme, HostName, Port);
}

QString ServerConnection::methodPath(const QString &method) const
{
    return DatasnapContext + QStringLiteral("rest/TServerMethods1/%22")
        + QString::fromLatin1(QUrl::toPercentEncoding(method)) + QStringLiteral("%22");
}

bool ServerConnection::connected() const { return m_open; }

void ServerConnection::close()
{
    m_open = false;
    m_unproven = false;
    m_reopen = nullptr;
}

void ServerConnection::dropThreadLinks()
{
    threadLinks().clear();
    std::lock_guard lock(answeredMutex);
    lastAnswers.clear();
}

void ServerConnection::open()
{
    close();
    if (HostName.trimmed().isEmpty())
        throw ServerError(QStringLiteral("Sunucu adresi tanımlı değil"));
    const Transfer t = perform((baseUrl() + DatasnapContext + QStringLiteral("rest/DSAdmin/GetPlatformName")).toUtf8(),
                               nullptr, answerLimit(AnswerKind::Small));
    if (t.rc != CURLE_OK)
        throw ServerError(transportText(t));
    if (t.status != 200)
        throw ServerError(QStringLiteral("Sunucu bağlantıyı kabul etmedi (HTTP %1)").arg(t.status));
    const QJsonDocument doc = QJsonDocument::fromJson(t.body);
    if (!doc.isObject() || !doc.object().value(QStringLiteral("result")).isArray())
        throw ServerError(QStringLiteral("Sunucu tanınmayan bir yanıt verdi"));
    m_open = true;
}

bool ServerConnection::openWarm(std::function<bool()> reopen)
{
    close();
    if (HostName.trimmed().isEmpty())
        return false;
    if (!answeredWithin(baseUrl().toStdString(), std::chrono::milliseconds(WarmLinkMs)))
        return false;
    m_open = true;
    m_unproven = true;
    m_reopen = std::move(reopen);
    return true;
}

void ServerConnection::setMainThreadWaiter(Waiter waiter)
{
    std::lock_guard lock(waiterMutex);
    mainThreadWaiter = std::move(waiter);
}

ServerConnection::Transfer ServerConnection::perform(const QByteArray &url, const QByteArray *postBody,
                                                     qsizetype limit, const QList<QByteArray> &extraHeaders) const
{
    Waiter waiter;
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        std::lock_guard lock(waiterMutex);
        waiter = mainThreadWaiter;
    }
    if (!waiter)
        return transfer(url, postBody, limit, extraHeaders);
    Transfer t;
    std::atomic<bool> done{false};
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread());
    transferThread().post([&t, &done, dispatcher, &url, postBody, limit, &extraHeaders, this] {
        t = transfer(url, postBody, limit, extraHeaders);
        done = true;
        if (dispatcher)
            dispatcher->wakeUp(); // the waiter may sleep until the next event
    });
    waiter([&done] { return done.load(); });
    return t;
}

ServerConnection::Transfer ServerConnection::transfer(const QByteArray &url, const QByteArray *postBody,
                                                      qsizetype limit, const QList<QByteArray> &extraHeaders) const
{
    // A kept link was proven against one set of trusted certificates only.
    Link &link = threadLinks().at((baseUrl() + QLatin1Char('\n') + CaFile).toStdString());
    Transfer t;
    t.limit = limit;
    Sink sink;
    sink.limit = limit;
    char error[CURL_ERROR_SIZE] = {};
    CURL *h = curl_easy_init();
    if (!h) {
        t.rc = CURLE_OUT_OF_MEMORY;
        t.delivered = false;
        return t;
    }
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
    headers = curl_slist_append(headers, "Expect:");
    for (const QByteArray &line : extraHeaders) // the session and the idempotency key
        headers = curl_slist_append(headers, line.constData());
    curl_easy_setopt(h, CURLOPT_SHARE, link.share);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(responseTimeoutMs));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    sunucuSertifikasiniDogrula(h, CaFile);
    if (!acceptEncoding.isEmpty() && (packOnLoopback || !isLoopbackHost(HostName)))
        curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, acceptEncoding.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    if (postBody) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postBody->constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postBody->size()));
    }
    t.rc = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &t.status);
    if (t.rc != CURLE_OK) {
        // Nothing of the request left this side: the server cannot have acted on it.
        long requestBytes = 0;
        curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
        t.delivered = requestBytes > 0;
        t.detail = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(t.rc));
        t.overLimit = sink.overLimit;
    }
    curl_header *issued = nullptr;
    if (t.rc == CURLE_OK && curl_easy_header(h, "X-Kestro-Session", 0, CURLH_HEADER, -1, &issued) == CURLHE_OK)
        t.issuedToken = QByteArray(issued->value);
    curl_easy_cleanup(h); // the link itself stays in the share handle
    curl_slist_free_all(headers);
    if (t.rc == CURLE_OK && t.status == 200)
        noteAnswer(baseUrl().toStdString(), true);
    else if (t.rc != CURLE_OK)
        noteAnswer(baseUrl().toStdString(), false);
    t.body = std::move(sink.body);
    return t;
}

// The user reads what happened in Turkish; the transport's own words follow for support.
QString ServerConnection::transportText(const Transfer &t) const
{
    QString text;
    switch (t.rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        text = QStringLiteral("Sunucu adresi bulunamadı (%1)").arg(HostName);
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Sunucuya bağlanılamadı (%1:%2)").arg(HostName, Port);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        text = QStringLiteral("Sunucu zamanında yanıt vermedi");
        break;
    case CURLE_WRITE_ERROR:
        text = t.overLimit ? QStringLiteral("Sunucu yanıtı izin verilen boyutu aşıyor (en çok %1 MB)").arg(t.limit >> 20)
                           : QStringLiteral("Sunucu yanıtı alınamadı");
        break;
    case CURLE_PARTIAL_FILE:
        text = QStringLiteral("Sunucu yanıtı yarıda kesildi");
        break;
    case CURLE_GOT_NOTHING:
        text = QStringLiteral("Sunucu yanıt vermeden bağlantıyı kapattı");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        text = QStringLiteral("Sunucu ile iletişim kesildi");
        break;
    case CURLE_BAD_CONTENT_ENCODING:
        text = QStringLiteral("Sunucunun sıkıştırılmış yanıtı açılamadı");
        break;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_HTTP2:
    case CURLE_RANGE_ERROR:
        text = QStringLiteral("Sunucu tanınmayan bir yanıt verdi");
        break;
    case CURLE_OUT_OF_MEMORY:
        text = QStringLiteral("Bağlantı için bellek ayrılamadı");
        break;
    default:
        text = guvenliBaglantiHatasi(t.rc);
        if (text.isEmpty())
            text = QStringLiteral("Sunucu ile iletişim kurulamadı");
    }
    return QStringLiteral("%1. (Teknik ayrıntı: %2)").arg(text, t.detail);
}

QByteArray ServerConnection::call(const QString &method, const QByteArray &body, AnswerKind kind)
{
    if (!m_open)
        throw ServerError(QStringLiteral("Sunucu bağlantısı açık değil"));
    const QByteArray url = (baseUrl() + methodPath(method)).toUtf8();
    QByteArray key;
    const QList<QByteArray> extra = session->requestHeaders(method, body, &key);
    Transfer t = perform(url, &body, answerLimit(kind), extra);
    if (t.rc != CURLE_OK && !t.delivered && m_unproven) {
        // The warm open vouched for a server that has gone: open as a cold
        // connection would have been, with its retries and messages, then call.
        auto reopen = std::move(m_reopen);
        close();
        if (!reopen || !reopen())
            throw ConnectionUnavailable(transportText(t));
        t = perform(url, &body, answerLimit(kind), extra);
    }
    m_unproven = false;
    m_reopen = nullptr;
    // Without an answer the key is kept: repeating this same call cannot apply it twice.
    session->finished(method, body, key, t.rc == CURLE_OK, t.issuedToken);
    if (t.rc != CURLE_OK)
        throw ServerError(transportText(t));
    if (t.status != 200)
        throw ServerError(errorText(t.body, t.status));
    return std::move(t.body);
}

} // namespace kestro
