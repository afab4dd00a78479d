/*
 * Binds a listening socket to the loopback address with port 0, so the system picks the port. An
 * accepting thread polls the socket and gives each connection its own thread. That thread reads
 * the request head, records the path under the lock, and answers from the page table or with 404.
 * m_stopping, set by the destructor, ends every loop within a poll interval, and all threads are
 * joined before the listener closes.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace zembrio::testing {

tLoopbackHttpServer::tLoopbackHttpServer(std::map<std::string, tHttpPage> pages) : m_pages(std::move(pages))
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If any step fails, the constructor returns without starting a thread; the port stays 0, and
    // the destructor closes the listener only when it is valid.
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

tLoopbackHttpServer::~tLoopbackHttpServer()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    // Connection threads are joined only after the accepting thread, the only one that adds to
    // m_connections, has ended.
    for (std::thread& t : m_connections)
        t.join();
    if (m_listener >= 0)
        close(m_listener);
}

std::string tLoopbackHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> tLoopbackHttpServer::requested() const
{
    std::lock_guard lock(m_lock);
    return m_requested;
}

void tLoopbackHttpServer::serve()
{
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        // Polling with a 50 ms timeout, rather than blocking in accept, lets the loop notice
        // m_stopping.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            m_connections.emplace_back([this, connection] { answer(connection); });
    }
}

void tLoopbackHttpServer::answer(int connection)
{
    // The request line and headers, up to the empty line (a GET has no body); bounded in size and time.
    std::string request;
    char buffer[4096];
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && !m_stopping &&
           std::chrono::steady_clock::now() < limit) {
        pollfd p{connection, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = read(connection, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, size_t(n));
    }
    // For "GET /a HTTP/1.1", start is 4 and end is 6, giving "/a". With no space, find returns
    // npos, npos + 1 wraps to 0, and the path is empty.
    const size_t start = request.find(' ') + 1, end = request.find(' ', start);
    const std::string path = start > 0 && end != std::string::npos ? request.substr(start, end - start) : "";
    {
        std::lock_guard lock(m_lock);
        m_requested.push_back(path);
    }
    const auto page = m_pages.find(path);
    std::string reply;
    if (page == m_pages.end()) {
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        // The delay is slept in 10 ms steps, so a stopping server does not wait it out.
        for (int waited = 0; waited < page->second.delayMs && !m_stopping; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reply = "HTTP/1.1 200 OK\r\nContent-Type: " + page->second.type +
                "\r\nContent-Length: " + std::to_string(page->second.body.size()) + "\r\nConnection: close\r\n\r\n" +
                page->second.body;
    }
    // send may write only part of the reply, so the loop repeats until everything is sent;
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
    for (size_t sent = 0; sent < reply.size() && !m_stopping;) {
        const ssize_t n = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    close(connection);
}

} // namespace zembrio::testing
