#include "controls/dialogs/AskUser.h"

#include "core/errors/LogoException.h"
#include "platform/Event.h"
#include "platform/GuiThread.h"
#include "runtime/processes/LogoProcess.h"

#include <QPointer>

#include <memory>

namespace zembrio {

namespace {

// Threads without a process record have no stop event to wake them; they look at their stop this often.
constexpr std::chrono::milliseconds kStopPoll{20};

struct tPendingAnswer {
    tEvent given{tEvent::tReset::manual, false};
    tUserAnswer answer; // written in the GUI thread before given is signalled
};

// Whether the answer came before a stop request.
bool waitForAnswer(tProcessState& ps, tPendingAnswer& pending)
{
    for (;;) {
        if (ps.stopRequested())
            return false;
        if (tLogoprocess* process = ps.process)
            return tEvent::waitAny(pending.given, process->stopEvent) == tEvent::tWaitResult::first;
        if (pending.given.wait(kStopPoll))
            return true;
    }
}

} // namespace

tUserAnswer askUser(tProcessState& ps, const tOpenQuestion& open)
{
    auto pending = std::make_shared<tPendingAnswer>();
    QPointer<QWidget> window;
    runInGuiThread([&] {
        window = open([pending](tUserAnswer answer) {
            if (pending->given.isSignalled())
                return;
            pending->answer = std::move(answer);
            pending->given.signal();
        });
    });
    if (!waitForAnswer(ps, *pending)) {
        runInGuiThread([&] {
            if (window)
                window->close();
        });
        throw eTerminateException(0);
    }
    return pending->answer;
}

} // namespace zembrio
