// Plays an event script against the project that runs. Every action becomes the Qt events a person's
// would make, posted to the widget under the point on the current page (keys to the focused widget), so
// that tool mode, key menus, focus and the objects' events behave as they do with a person at the mouse.
// The script plays in a thread of its own: the GUI thread goes on serving the project meanwhile.
#pragma once

#include "shell/events/EventScript.h"

#include <QPoint>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zembrio {

class tLogoprocess;
struct tProcessState;

class tEventPlayer {
public:
    enum class tOutcome {
        played,        // every action done, every check held
        checkFailed,   // a check was false or failed; the script went on
        scriptProblem, // an action could not be played (an unknown key name, a picture not written)
    };

    // report: one line about the script (a failed check, an unanswered dialog), without a line end.
    tEventPlayer(std::vector<tScriptStep> steps, std::function<void(const std::string&)> report);
    ~tEventPlayer();
    tEventPlayer(const tEventPlayer&) = delete;
    tEventPlayer& operator=(const tEventPlayer&) = delete;

    // GUI thread, once the project has started: the first action waits until it has loaded.
    void start();
    // Whether the last action is done, or a problem ended the script.
    bool finished() const { return m_finished.load(); }
    // GUI thread: ends the script where it is (serving the GUI thread until its thread has ended) and
    // answers the dialogs left open as Esc would, reporting each.
    void stop();
    tOutcome outcome() const { return m_outcome.load(); }

private:
    struct tGuiSide;

    void play();
    bool playStep(const tScriptStep& step);
    // Runs the action in the GUI thread; a problem it answers ends the script.
    bool inGui(const tScriptStep& step, const std::function<std::string(tGuiSide&)>& action);
    // Sleeps; false when the script was stopped meanwhile.
    bool pause(std::chrono::milliseconds time);
    bool waitForLoad();
    bool waitUntilIdle();
    bool check(const tScriptStep& step);
    std::optional<QPoint> centreOf(const std::string& name);
    // Runs body as a Logo process and waits for it; false when the script was stopped.
    bool runProcess(const char* name, std::function<void(tProcessState&)> body);
    bool stopRequested();
    // Reports the problem; any thread.
    void fail(int line, const std::string& problem, tOutcome outcome);
    void requestStop();

    std::vector<tScriptStep> m_steps;
    std::function<void(const std::string&)> m_report;
    std::unique_ptr<tGuiSide> m_gui; // GUI thread only
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;                 // under m_mutex
    std::shared_ptr<tLogoprocess> m_process;      // under m_mutex: the process the script waits for
    std::atomic<bool> m_finished{false};
    std::atomic<tOutcome> m_outcome{tOutcome::played};
};

} // namespace zembrio
