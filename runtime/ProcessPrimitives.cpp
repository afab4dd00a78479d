// Processes from Logo: starting them ("launch", "forever", "every", "after"), stopping them ("cancel",
// "stopme", "stopall"), asking about them, pausing them, and named critical sections.
#include "core/DictionaryLookup.h"
#include "core/Evaluator.h"
#include "core/InterpreterLock.h"
#include "core/LogoException.h"
#include "core/LogoValues.h"
#include "core/NameCompare.h"
#include "core/ValuePools.h"
#include "core/VariableTables.h"
#include "runtime/LogoProcess.h"
#include "runtime/Options.h"
#include "runtime/Registration.h"

#include <map>

namespace zembrio {

namespace {

// The culprit code for input-count errors: the primary spelling of key in the "dict" dictionary,
// interned.
tNameCode primitiveCode(std::string_view key)
{
    return Intern(primaryName("dict", key));
}

// Both bounds are inclusive. Launch and forever accept 1 or 2 inputs, and every and after accept 2
// or 3. Too few is reported before too many.
void checkInputCount(tArgs& a, std::string_view key, int32_t least, int32_t most)
{
    if (a.count() < least)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, primitiveCode(key));
    if (a.count() > most)
        throw eLogoException::withCulpritCode(erTooManyInputs, primitiveCode(key));
}

// The process name: the printed form of the given name, or of the list when there is none.
std::string processName(tlogoobject* nameValue)
{
    std::string name = nameValue->PrintText();
    // A name that prints as empty or begins with '@' is refused, with the name value as the
    // culprit.
    if (name.empty() || name[0] == '@')
        throw eLogoException(erBadValue, nameValue);
    return name;
}

// A user process takes over its creator's object, table, commander and a copy of its locals.
void startUserProcess(tArgs& a, const std::shared_ptr<tLogoprocess>& process, tlogoobject* nameValue)
{
    process->object = a.ps.currentObject;
    process->methodTable = a.ps.currentTable;
    // The duplicate is taken before start, so the process begins with the locals as they stand at
    // launch.
    process->locals.reset(a.ps.locals->Duplicate());
    // At top level there is no current process, so the new process gets no commander.
    process->commander = a.ps.process ? a.ps.process->commander : nullptr;
    process->userName = nameValue;
    // Start comes last, so every field above is set before the process can run.
    tLogoprocess::start(process);
}

tlogoobject* launchLike(tArgs& a, std::string_view key, tInprocType kind)
{
    checkInputCount(a, key, 1, 2);
    // With two inputs the second is the name. With one, the instruction list itself is the name,
    // so the process is called by the list's printed form.
    tlogoobject* nameValue = a.count() == 2 ? a[1] : a[0];
    const std::string name = processName(nameValue);
    std::shared_ptr<tLogoprocess> process;
    // Forever gets its own process class; launch uses the plain one. Both take the instructions
    // from a[0].
    if (kind == ipForever)
        process = std::make_shared<tLogoForeverProcess>(kind, name, a[0]);
    else
        process = std::make_shared<tLogoprocess>(kind, name, a[0]);
    startUserProcess(a, process, nameValue);
    return nullptr;
}

tlogoobject* launch(tArgs& a)
{
    return launchLike(a, "launch", ipLaunch);
}

tlogoobject* forever(tArgs& a)
{
    return launchLike(a, "forever", ipForever);
}

tlogoobject* timed(tArgs& a, std::string_view key, tInprocType kind)
{
    checkInputCount(a, key, 2, 3);
    // The first input is an elapse turned into milliseconds. The instructions are a[1], and the
    // name is a[2] when given, otherwise the instruction list.
    const int64_t interval = elapseToMilliseconds(a[0]->AsInteger());
    tlogoobject* nameValue = a.count() == 3 ? a[2] : a[1];
    const std::string name = processName(nameValue);
    std::shared_ptr<tLogoprocess> process;
    // Every and after differ only in the class made; both get the same interval.
    if (kind == ipEvery)
        process = std::make_shared<tLogoEveryProcess>(kind, name, a[1], interval);
    else
        process = std::make_shared<tLogoAfterProcess>(kind, name, a[1], interval);
    startUserProcess(a, process, nameValue);
    return nullptr;
}

tlogoobject* every(tArgs& a)
{
    return timed(a, "every", ipEvery);
}

tlogoobject* after(tArgs& a)
{
    return timed(a, "after", ipAfter);
}

bool hasName(const tLogoprocess& p, const std::string& name)
{
    return sameName(p.name(), name);
}

tlogoobject* cancel(tArgs& a)
{
    const std::string name = a[0]->PrintText();
    // Null at top level; then no entry in the snapshot equals it and selfNamed stays false.
    tLogoprocess* self = currentLogoProcess();
    bool selfNamed = false;
    // Others of that name, stopped with no lock of ours held while we wait; those that started meanwhile
    // are stopped in the next round.
    for (;;) {
        std::vector<std::shared_ptr<tLogoprocess>> named;
        // A snapshot is walked, so stopping processes never happens while the registry is being
        // iterated.
        for (const auto& p : processRegistry().snapshot()) {
            if (!hasName(*p, name))
                continue;
            // The caller is never passed to stopProcesses; it ends itself only after all others of
            // that name are gone.
            if (p.get() == self)
                selfNamed = true;
            else
                named.push_back(p);
        }
        // For example, cancel "a from inside process a, with two other processes named a: the
        // first round stops those two, the second finds none and breaks, then the throw ends the
        // caller.
        if (named.empty())
            break;
        stopProcesses(std::move(named));
    }
    // Mode 1 is the termination that a catch with the toplevel tag accepts.
    if (selfNamed)
        throw eTerminateException(1);
    return nullptr;
}

tlogoobject* stopme(tArgs&)
{
    // The same mode 1 termination as cancel on the caller's own name.
    throw eTerminateException(1);
}

tlogoobject* stopall(tArgs&)
{
    // Other processes are stopped first, then the caller ends too, whether it is a process or top
    // level.
    stopAllProcesses(true);
    throw eTerminateException(0); // not caught by "catch"
}

tlogoobject* done(tArgs& a)
{
    const std::string name = a[0]->PrintText();
    // True only when no process in this snapshot carries the name; a process launched right after
    // can make the answer stale.
    for (const auto& p : processRegistry().snapshot())
        if (hasName(*p, name))
            return makeBool(false);
    return makeBool(true);
}

tlogoobject* allprocesses(tArgs&)
{
    tListBuilder names;
    for (const auto& p : processRegistry().snapshot()) {
        // The value given at launch (word or list) is reported as it was; processes without one
        // report their name as a word.
        if (p->userName)
            names.append(p->userName.get());
        else
            names.append(tValue(makeWord(p->name())).get());
    }
    return handOver(names.take());
}

tlogoobject* processname(tArgs&)
{
    tLogoprocess* self = currentLogoProcess();
    // At top level this is the empty word.
    return makeWord(self ? self->name() : std::string());
}

tlogoobject* pauseall(tArgs&)
{
    for (const auto& p : processRegistry().snapshot()) {
        // The event is reset before the flag is set, so a process that sees the flag finds the
        // event already unsignalled.
        p->pauseEvent.reset();
        p->state().attention.fetch_or(kAttentionPause);
    }
    return nullptr;
}

tlogoobject* resumeall(tArgs&)
{
    for (const auto& p : processRegistry().snapshot()) {
        // Only the pause bit is cleared; other attention bits are kept. The flag is cleared before
        // the signal, so a woken process does not find it still set.
        p->state().attention.fetch_and(uint8_t(~kAttentionPause));
        p->pauseEvent.signal();
    }
    return nullptr;
}

// Named critical sections: made on first use, never freed (projects use a handful of names).
std::mutex gSectionsMutex;
// Keys are folded names, so spellings that fold alike share one section.
std::map<std::string, std::unique_ptr<tEvent>> gSections;

tEvent& section(const std::string& name)
{
    std::string key;
    // Each byte is folded on its own, and the key is built before the mutex is taken.
    for (char c : name)
        key += static_cast<char>(foldNameChar(static_cast<unsigned char>(c)));
    std::lock_guard lock(gSectionsMutex);
    // operator[] adds an empty entry on first use, which is filled just below under the same lock.
    auto& s = gSections[key];
    if (!s)
        s = std::make_unique<tEvent>(tEvent::tReset::automatic, true);
    // The reference outlives the lock because map nodes never move and entries are never erased.
    return *s;
}

// Holds a named section for a scope: taken with the interpreter lock released, so a waiting process
// never blocks the others; given back on every way out.
class tCriticalSection {
public:
    tCriticalSection(tProcessState& ps, const std::string& name) : m_section(section(name))
    {
        tLockReleased released(ps);
        if (ps.process) {
            // The stop event is waited on too, so a stopped process does not hang on a busy
            // section. The throw leaves the constructor, so the destructor does not signal a
            // section that was never taken.
            if (tEvent::waitAny(m_section, ps.process->stopEvent) == tEvent::tWaitResult::second)
                throw eTerminateException(0);
        } else {
            // At top level there is no stop event to wait on.
            m_section.wait();
        }
    }
    // With automatic reset, one signal lets exactly one waiter through.
    ~tCriticalSection() { m_section.signal(); }
    tCriticalSection(const tCriticalSection&) = delete;
    tCriticalSection& operator=(const tCriticalSection&) = delete;

private:
    tEvent& m_section;
};

tlogoobject* runCriticalValue(tArgs& a)
{
    // The section is held until evaluation ends, including when it ends by exception.
    tCriticalSection held(a.ps, a[0]->PrintText());
    return handOver(EvaluateInstructions(a.ps, a[1]));
}

tlogoobject* runCriticalCommand(tArgs& a)
{
    tCriticalSection held(a.ps, a[0]->PrintText());
    RunInstructions(a.ps, a[1]);
    return nullptr;
}

} // namespace

void registerProcessPrimitives(tLogoTab& table)
{
    registerMain(table, "launch", 1, true, launch);
    registerMain(table, "forever", 1, true, forever);
    registerMain(table, "every", 2, true, every);
    registerMain(table, "after", 2, true, after);
    registerMain(table, "cancel", 1, false, cancel);
    registerMain(table, "stopme", 0, false, stopme);
    registerMain(table, "stopall", 0, false, stopall);
    registerMain(table, "done?", 1, false, done);
    registerMain(table, "allprocesses", 0, false, allprocesses);
    registerMain(table, "processname", 0, false, processname);
    registerMain(table, "pauseall", 0, false, pauseall);
    registerMain(table, "resumeall", 0, false, resumeall);
    // Runcritical is registered under every spelling, with a value entry and a command entry.
    registerEachSpelling(table, "runcritical", [](tNameCode code) {
        return new tMainPasProcDescF(code, 2, runCriticalValue, runCriticalCommand);
    });
}

} // namespace zembrio
