#include "platform/GuiThread.h"

#include "platform/Event.h"
#include "platform/WorkQueue.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>


#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace zembrio {

namespace {
std::atomic<bool> gHaveGuiThread{false};
constexpr int kPollMs = 1;

// Work posted to the GUI thread, woken through the queue's pipe.
tWorkQueue& mailbox()
{
    static tWorkQueue box;
    return box;
}

QSocketNotifier* gNotifier = nullptr; // GUI thread

} // namespace

void adoptGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    tWorkQueue& box = mailbox();
    if (app && !gNotifier && box.usable()) {
        gNotifier = new QSocketNotifier(box.wakeDescriptor(), QSocketNotifier::Read, app);
        QObject::connect(gNotifier, &QSocketNotifier::activated, app, [] { mailbox().drain(); });
    }
    gHaveGuiThread.store(app != nullptr && gNotifier != nullptr);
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
    mailbox().post(std::move(fn));
}

void runInGuiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!gHaveGuiThread.load() || !app || isGuiThread()) {
        fn();
        return;
    }
    // A process's context that has released the interpreter lock parks on the event, so the other
    // processes go on while the GUI thread works; any other caller sleeps on it.
    tEvent done;
    std::exception_ptr error;
    postToGuiThread([&] {
        try {
            fn();
        } catch (...) {
            error = std::current_exception();
        }
        done.signal();
    });
    done.wait();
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
