#include "net/NetThread.h"

#include "platform/Event.h"
#include "platform/WorkQueue.h"

#include <QObject>
#include <QSocketNotifier>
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
        // The notifier belongs to the thread it wakes: made there, as the thread starts.
        QObject::connect(
            &m_thread, &QThread::started, &m_context,
            [this] {
                auto* wake = new QSocketNotifier(m_work.wakeDescriptor(), QSocketNotifier::Read, &m_context);
                QObject::connect(wake, &QSocketNotifier::activated, &m_context, [this] { m_work.drain(); });
            },
            Qt::DirectConnection);
        m_thread.start();
    }
    ~tNetThread()
    {
        run([this] { qDeleteAll(m_context.children()); });
        m_thread.quit();
        m_thread.wait();
    }
    QObject* context() { return &m_context; }

    void post(std::function<void()> fn) { m_work.post(std::move(fn)); }

    void run(const std::function<void()>& fn)
    {
        if (QThread::currentThread() == &m_thread)
            return fn();
        tEvent done;
        post([&] {
            fn();
            done.signal();
        });
        done.wait();
    }

private:
    tWorkQueue m_work;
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
    netThread().post(std::move(fn));
}

void runInNetThread(const std::function<void()>& fn)
{
    netThread().run(fn);
}

} // namespace zembrio
