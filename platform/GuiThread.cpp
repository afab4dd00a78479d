#include "platform/GuiThread.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace zembrio {

namespace {
std::atomic<bool> gHaveGuiThread{false};
constexpr int kPollMs = 1;

// Work posted to the GUI thread: a queue under our own lock, and a pipe whose readable end wakes the
// GUI thread's event loop. Nothing crosses threads through Qt's own event queue.
struct tMailbox {
    std::mutex lock;
    std::deque<std::function<void()>> work;
    int pipe[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr; // GUI thread

    void drain()
    {
        char bytes[64];
        while (read(pipe[0], bytes, sizeof bytes) > 0) {
        }
        std::deque<std::function<void()>> now;
        {
            std::lock_guard guard(lock);
            now.swap(work);
        }
        for (auto& fn : now)
            fn();
    }
};

tMailbox& mailbox()
{
    static tMailbox box;
    return box;
}

} // namespace

void adoptGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    tMailbox& box = mailbox();
    if (app && !box.notifier && pipe2(box.pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        box.notifier = new QSocketNotifier(box.pipe[0], QSocketNotifier::Read, app);
        QObject::connect(box.notifier, &QSocketNotifier::activated, app, [] { mailbox().drain(); });
    }
    gHaveGuiThread.store(app != nullptr && box.notifier != nullptr);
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

void postToGuiThread(std::function<void()> fn)
{
    if (!gHaveGuiThread.load() || !QCoreApplication::instance()) {
        fn();
        return;
    }
    tMailbox& box = mailbox();
    bool wake = false;
    {
        std::lock_guard guard(box.lock);
        wake = box.work.empty();
        box.work.push_back(std::move(fn));
    }
    if (wake) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(box.pipe[1], &byte, 1);
    }
}

void runInGuiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!gHaveGuiThread.load() || !app || isGuiThread()) {
        fn();
        return;
    }
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr error;
    postToGuiThread([&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard guard(lock);
        done = true;
        ended.notify_one();
    });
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

bool anyWindowShown()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        || QGuiApplication::platformName() == QLatin1String("offscreen"))
        return false;
    // A dialog (an error report left open, say) does not keep the program alive once its windows are gone.
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->type() != Qt::Dialog)
            return true;
    return false;
}

} // namespace zembrio
