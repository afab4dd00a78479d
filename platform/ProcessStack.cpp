#include "platform/ProcessStack.h"

#include "platform/ProcessContexts.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

namespace zembrio {

namespace {

struct tJob {
    const std::function<void()>* fn;
    std::exception_ptr error;
};

void* runJob(void* data)
{
    auto* job = static_cast<tJob*>(data);
    try {
        (*job->fn)();
    } catch (...) {
        job->error = std::current_exception();
    }
    return nullptr;
}

// No room for the thread's stack is running out of memory (the address space under "ulimit -v", say).
[[noreturn]] void threadNotStarted(int rc)
{
    if (rc == EAGAIN || rc == ENOMEM)
        throw std::bad_alloc();
    throw std::runtime_error("cannot start a thread for Logo");
}

} // namespace

void runOnProcessStack(const std::function<void()>& fn)
{
    tJob job{&fn, nullptr};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kProcessStackSize);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, runJob, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0)
        threadNotStarted(rc);
    pthread_join(thread, nullptr);
    if (job.error)
        std::rethrow_exception(job.error);
}

namespace {

void* runFunction(void* data)
{
    std::unique_ptr<std::function<void()>> fn(static_cast<std::function<void()>*>(data));
    (*fn)();
    return nullptr;
}

} // namespace

tThreadHandle startProcessThread(std::function<void()> fn)
{
    auto* owned = new std::function<void()>(std::move(fn));
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kProcessStackSize);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, runFunction, owned);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete owned;
        threadNotStarted(rc);
    }
    return static_cast<tThreadHandle>(thread);
}

void joinThread(tThreadHandle thread)
{
    pthread_join(static_cast<pthread_t>(thread), nullptr);
}

namespace {

uintptr_t limitOfStack(uintptr_t lowest, size_t size)
{
    // A context's small stack is left for a segment at its limit, and the reserve is all the primitive
    // called there gets.
    constexpr size_t kLeastReserve = size_t(512) << 10;
    return lowest + std::max(size / 8, kLeastReserve);
}

uintptr_t findStackLimit()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void* lowest = nullptr;
    size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &lowest, &size);
    pthread_attr_destroy(&attr);
    if (rc != 0 || !lowest)
        return 0;
    return limitOfStack(reinterpret_cast<uintptr_t>(lowest), size);
}

} // namespace

uintptr_t logoStackLimit()
{
    uintptr_t lowest = 0;
    size_t size = 0;
    if (runningContextStack(lowest, size))
        return limitOfStack(lowest, size);
    // Asking is cheap for threads we started and reads the process's memory map for the main thread:
    // once per thread is enough, its stack does not move.
    thread_local uintptr_t limit = findStackLimit();
    return limit;
}

} // namespace zembrio
