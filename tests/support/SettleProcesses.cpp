/*
 * Pumps Qt events and reaps finished processes about every millisecond, until the registry is
 * found empty on 20 passes in a row. It returns false once ten seconds have passed.
 */
#include "tests/support/SettleProcesses.h"

#include "runtime/processes/LogoProcess.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace zembrio::testing {

bool settleProcesses()
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int quiet = 0; quiet < 20;) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        QCoreApplication::processEvents();
        processRegistry().reapFinished();
        // Any live process resets the count, so one started by a completion restarts the quiet
        // spell.
        quiet = processRegistry().empty() ? quiet + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace zembrio::testing
