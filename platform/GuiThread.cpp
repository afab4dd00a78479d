#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace zembrio {

namespace {
std::atomic<bool> gHaveGuiThread{false};
constexpr int kPollMs = 1;
} // namespace

void adoptGuiThread()
{
    gHaveGuiThread.store(QCoreApplication::instance() != nullptr);
}

void releaseGuiThread()
{
    gHaveGuiThread.store(false);
}

bool guiThreadAdopted()
{
    return gHaveGuiThread.load();
}

bool isGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runInGuiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!gHaveGuiThread.load() || !app || isGuiThread()) {
        fn();
        return;
    }
    // Our own hand-over rather than Qt's blocking connection: what fn did is then visibly ordered before
    // the caller goes on (also for the thread sanitizer), and an exception reaches the caller.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    QMetaObject::invokeMethod(app, [&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard guard(lock);
        done = true;
        ended.notify_one();
    }, Qt::QueuedConnection);
    std::unique_lock wait(lock);
    ended.wait(wait, [&] { return done; });
    if (error)
        std::rethrow_exception(error);
}

void waitServingGuiRequests(const std::function<bool()>& done)
{
    const bool serve = isGuiThread();
    while (!done()) {
        if (serve)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

} // namespace zembrio
