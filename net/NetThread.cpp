#include "net/NetThread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace zembrio {

namespace {

// Started at the first use; at the end of the program its sockets are closed and the thread joined before
// the statics it may reach go.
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
        QMetaObject::invokeMethod(&m_context, [this] { qDeleteAll(m_context.children()); },
                                  Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QObject* context() { return &m_context; }
    bool inThread() const { return QThread::currentThread() == &m_thread; }

private:
    QThread m_thread;
    QObject m_context;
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
    QMetaObject::invokeMethod(netThread().context(), std::move(fn), Qt::QueuedConnection);
}

void runInNetThread(const std::function<void()>& fn)
{
    tNetThread& thread = netThread();
    if (thread.inThread())
        fn();
    else
        QMetaObject::invokeMethod(thread.context(), fn, Qt::BlockingQueuedConnection);
}

} // namespace zembrio
