#include "linerelay.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace kestro::bench {

namespace {

sockaddr_in address(const char *ip, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    a.sin_port = htons(uint16_t(port));
    return a;
}

struct Chunk
{
    QByteArray bytes;
    std::chrono::steady_clock::time_point due;
};
} // namespace

// Half the round trip in microseconds. For example, a 60 ms line gives 30,000 µs each way.
LineRelay::LineRelay(int targetPort, int rttMs, int mbit) : m_target(targetPort), m_oneWayUs(rttMs * 500), m_mbit(mbit)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Port 0 lets the kernel pick a free port; getsockname reads the chosen one back into m_port.
    sockaddr_in a = address("127.0.0.2", 0);
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_listen, 64);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    std::thread([this] { accepting(); }).detach();
}

void LineRelay::accepting()
{
    for (;;) {
        const int client = ::accept(m_listen, nullptr, nullptr);
        // A failed accept ends the loop and its thread.
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = address("127.0.0.1", m_target);
        // The handshake crosses the line too.
        std::this_thread::sleep_for(std::chrono::microseconds(2 * m_oneWayUs));
        // If the target refuses, both sockets are closed and the loop waits for the next client.
        if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(client);
            ::close(server);
            continue;
        }
        int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        direction(client, server);
        direction(server, client);
    }
}
void LineRelay::direction(int from, int to)
{
    // Shared pointers keep the queue state alive in both detached threads after direction returns.
    auto queue = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
    auto chunks = std::make_shared<std::deque<Chunk>>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    const long oneWay = m_oneWayUs;
    const int mbit = m_mbit;
    std::thread([=] {
        auto lastDue = std::chrono::steady_clock::now();
        char buf[16384];
        for (;;) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            const auto now = std::chrono::steady_clock::now();
            std::lock_guard lock(queue->first);
            // A read of 0 bytes or an error sets the end flag under the lock and wakes the writer.
            if (n <= 0) {
                *ended = true;
                queue->second.notify_one();
                return;
            }
            // Wire time is bytes*8/mbit µs. For example, a 16,384-byte read at 10 Mbit takes
            // 13,107 µs. An mbit of 0 means no pacing.
            const auto wire = std::chrono::microseconds(mbit ? n * 8 / mbit : 0);
            // The due time is the later of arrival plus the one-way delay and the previous chunk's
            // due time plus this chunk's wire time. Chunks therefore leave in order and never
            // faster than the line's rate.
            lastDue = std::max(now + std::chrono::microseconds(oneWay), lastDue + wire);
            chunks->push_back({QByteArray(buf, n), lastDue});
            queue->second.notify_one();
        }
    }).detach();
    std::thread([=] {
        for (;;) {
            Chunk c;
            {
                std::unique_lock lock(queue->first);
                queue->second.wait(lock, [&] { return !chunks->empty() || *ended; });
                // Queued chunks are drained before the end flag counts. Only an empty, ended queue
                // half-closes the target with SHUT_WR, passing the end of stream on.
                if (chunks->empty()) {
                    ::shutdown(to, SHUT_WR);
                    return;
                }
                c = std::move(chunks->front());
                chunks->pop_front();
            }
            std::this_thread::sleep_until(c.due);
            // MSG_NOSIGNAL stops a closed peer from raising SIGPIPE; a failed send ends this
            // writer.
            if (::send(to, c.bytes.constData(), size_t(c.bytes.size()), MSG_NOSIGNAL) < 0)
                return;
        }
    }).detach();
}
} // namespace kestro::bench
