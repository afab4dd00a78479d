/*
 * Runs blocking work on the caller's thread, or, when the caller is a parkable context, on a new
 * thread while the context parks in done.wait.
 */
#include "platform/BlockingWork.h"

#include "platform/Event.h"
#include "platform/ProcessContexts.h"

#include <exception>
#include <thread>

namespace zembrio {

void runBlockingWork(const std::function<void()>& work)
{
    if (!parkableContext()) {
        work();
        return;
    }
    tEvent done;
    std::exception_ptr error;
    // An exception is caught on the worker and rethrown on the caller after the join, since one
    // escaping a std::thread would end the program.
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done.signal();
    });
    done.wait();
    worker.join(); // it has nothing left to do but end
    if (error)
        std::rethrow_exception(error);
}

} // namespace zembrio
