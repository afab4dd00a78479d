// A small web server for tests, on 127.0.0.1 and a port the system picks: it answers GET requests from a
// table of pages, each with its type and an optional delay before the answer, and notes every path asked
// for. Its own thread; it stops when it goes.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zembrio::testing {

struct tHttpPage {
    std::string body;
    std::string type = "text/html";
    int delayMs = 0; // before the answer, in the connection's own thread
};

class tLoopbackHttpServer {
public:
    explicit tLoopbackHttpServer(std::map<std::string, tHttpPage> pages);
    ~tLoopbackHttpServer();
    tLoopbackHttpServer(const tLoopbackHttpServer&) = delete;
    tLoopbackHttpServer& operator=(const tLoopbackHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    std::vector<std::string> requested() const;

private:
    void serve();
    void answer(int connection);

    const std::map<std::string, tHttpPage> m_pages;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requested;   // under m_lock
    std::vector<std::thread> m_connections; // the accepting thread's
    std::thread m_thread;
};

} // namespace zembrio::testing
