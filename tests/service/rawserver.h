// A loopback listener that answers every HTTP request with scripted raw bytes,
// so tests can feed the client's transport answers no real server would send.
#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class RawServer
{
public:
    // What to send for one request, and whether to close the connection after it.
    struct Reply
    {
        QByteArray bytes;
        bool close = true;
    };
    // `script(request)` answers one request (its head and body as received).
    using Script = std::function<Reply(const QByteArray &request)>;

    RawServer();
    ~RawServer();
    RawServer(const RawServer &) = delete;
    RawServer &operator=(const RawServer &) = delete;

    int port() const { return m_port; }
    void setScript(Script script);
    int requests() const { return m_requests; }
    int connections() const { return m_connections; }

private:
    void run();
    void serve(int fd);
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    Script m_script;
    std::atomic<int> m_requests{0};
    std::atomic<int> m_connections{0};
};
