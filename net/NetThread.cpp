#include "net/NetThread.h"

#include "platform/Event.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <deque>
#include <mutex>

namespace zembrio {

namespace {

// Started at the first use; at the end of the program its sockets are closed and the thread joined before
// the statics it may reach go. Work reaches the thread through a queue of our own (Qt only wakes the
// thread), so that the thread sanitizer sees what a hand-over orders.
class tNetThread {
public:
    tNetThread()
    {
        m_thread.setObjectName("network");
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~tNetThread()
    {
        run([this] { qDeleteAll(m_context.children()); });
        m_thread.quit();
        m_thread.wait();
    }
    QObject* context() { return &m_context; }
    bool inThread() const { return QThread::currentThread() == &m_thread; }

    void post(std::function<void()> fn)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(fn));
        }
        QMetaObject::invokeMethod(&m_context, [this] { drain(); }, Qt::QueuedConnection);
    }

    void run(const std::function<void()>& fn)
    {
        if (inThread())
            return fn();
        tEvent done;
        post([&] {
            fn();
            done.signal();
        });
        done.wait();
    }

private:
    void drain()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::lock_guard lock(m_mutex);
                if (m_queue.empty())
                    return;
                fn = std::move(m_queue.front());
                m_queue.pop_front();
            }
            fn();
        }
    }

    QThread m_thread;
    QObject m_context;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue; // under m_mutex
};

tNetThread& netThread()
{
    static tNetThread thread;
    return thread;
}

} // namespace

QObject* netThreadContext()
{
    return netThread().context();
}

void postToNetThread(std::function<void()> fn)
{
    netThread().post(std::move(fn));
}

void runInNetThread(const std::function<void()>& fn)
{
    netThread().run(fn);
}

} // namespace zembrio
