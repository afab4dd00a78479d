// Processes from Logo: starting them ("launch", "forever", "every", "after"), stopping them ("cancel",
// "stopme", "stopall"), asking about them, pausing them, and named critical sections.
#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/process/InterpreterLock.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/processes/HeldSection.h"
#include "runtime/processes/LogoProcess.h"

#include <map>

namespace zembrio {

namespace {

tNameCode primitiveCode(std::string_view key)
{
    return Intern(primaryName("dict", key));
}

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
    if (name.empty() || name[0] == '@')
        throw eLogoException(erBadValue, nameValue);
    return name;
}

// A user process takes over its creator's object, table, who list, commander and a copy of its locals.
void startUserProcess(tArgs& a, const std::shared_ptr<tLogoprocess>& process, tlogoobject* nameValue)
{
    process->object = a.ps.currentObject;
    process->methodTable = a.ps.currentTable;
    process->state().who = a.ps.who;
    process->state().hasWho = a.ps.hasWho;
    process->locals.reset(a.ps.locals->Duplicate());
    process->commander = a.ps.process ? a.ps.process->commander : nullptr;
    process->userName = nameValue;
    tLogoprocess::start(process);
}

// launch and forever take the list first, every and after an interval before it; the process's name is
// the optional input after the list, or else the list itself.
tlogoobject* startFromInputs(tArgs& a, std::string_view key, tInprocType kind)
{
    const bool timed = kind == ipEvery || kind == ipAfter;
    const int32_t listIndex = timed ? 1 : 0;
    checkInputCount(a, key, listIndex + 1, listIndex + 2);
    const int64_t interval = timed ? elapseToMilliseconds(a[0]->AsInteger()) : 0;
    tlogoobject* list = a[listIndex];
    tlogoobject* nameValue = a[a.count() - 1];
    const std::string name = processName(nameValue);
    std::shared_ptr<tLogoprocess> process;
    switch (kind) {
    case ipForever:
        process = std::make_shared<tLogoForeverProcess>(kind, name, list);
        break;
    case ipEvery:
        process = std::make_shared<tLogoEveryProcess>(kind, name, list, interval);
        break;
    case ipAfter:
        process = std::make_shared<tLogoAfterProcess>(kind, name, list, interval);
        break;
    default:
        process = std::make_shared<tLogoprocess>(kind, name, list);
    }
    startUserProcess(a, process, nameValue);
    return nullptr;
}

bool hasName(const tLogoprocess& p, const std::string& name)
{
    return sameName(p.name(), name);
}

tlogoobject* cancel(tArgs& a)
{
    const std::string name = a[0]->PrintText();
    tLogoprocess* self = currentLogoProcess();
    bool selfNamed = false;
    // Others of that name, stopped with no lock of ours held while we wait; those that started meanwhile
    // are stopped in the next round.
    for (;;) {
        std::vector<std::shared_ptr<tLogoprocess>> named;
        for (const auto& p : processRegistry().snapshot()) {
            if (!hasName(*p, name))
                continue;
            if (p.get() == self)
                selfNamed = true;
            else
                named.push_back(p);
        }
        if (named.empty())
            break;
        stopProcesses(std::move(named));
    }
    if (selfNamed)
        throw eTerminateException(1);
    return nullptr;
}

tlogoobject* stopme(tArgs&)
{
    throw eTerminateException(1);
}

tlogoobject* stopall(tArgs&)
{
    stopAllProcesses(true);
    throw eTerminateException(0); // not caught by "catch"
}

tlogoobject* done(tArgs& a)
{
    const std::string name = a[0]->PrintText();
    for (const auto& p : processRegistry().snapshot())
        if (hasName(*p, name))
            return makeBool(false);
    return makeBool(true);
}

tlogoobject* allprocesses(tArgs&)
{
    tListBuilder names;
    for (const auto& p : processRegistry().snapshot()) {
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
    return makeWord(self ? self->name() : std::string());
}

tlogoobject* pauseall(tArgs&)
{
    for (const auto& p : processRegistry().snapshot()) {
        p->pauseEvent.reset();
        p->state().attention.fetch_or(kAttentionPause);
    }
    return nullptr;
}

tlogoobject* resumeall(tArgs&)
{
    for (const auto& p : processRegistry().snapshot()) {
        p->state().attention.fetch_and(uint8_t(~kAttentionPause));
        p->pauseEvent.signal();
    }
    return nullptr;
}

// Named critical sections: made on first use, never freed (projects use a handful of names).
std::mutex gSectionsMutex;
std::map<std::string, std::unique_ptr<tEvent>> gSections;

tEvent& section(const std::string& name)
{
    std::string key;
    for (char c : name)
        key += static_cast<char>(foldNameChar(static_cast<unsigned char>(c)));
    std::lock_guard lock(gSectionsMutex);
    auto& s = gSections[key];
    if (!s)
        s = std::make_unique<tEvent>(tEvent::tReset::automatic, true);
    return *s;
}

// Holds a named section for a scope.
class tCriticalSection : public tHeldSection {
public:
    tCriticalSection(tProcessState& ps, const std::string& name) : tHeldSection(ps, section(name)) {}
};

tlogoobject* runCriticalValue(tArgs& a)
{
    tCriticalSection held(a.ps, a[0]->PrintText());
    return handOver(EvaluateInstructions(a.ps, a[1]));
}

tlogoobject* runCriticalCommand(tArgs& a)
{
    tCriticalSection held(a.ps, a[0]->PrintText());
    RunInstructions(a.ps, a[1]);
    return nullptr;
}

constexpr tPrimitiveEntry kProcessPrimitives[] = {
    {"launch", 1, true, [](tArgs& a) { return startFromInputs(a, "launch", ipLaunch); }},
    {"forever", 1, true, [](tArgs& a) { return startFromInputs(a, "forever", ipForever); }},
    {"every", 2, true, [](tArgs& a) { return startFromInputs(a, "every", ipEvery); }},
    {"after", 2, true, [](tArgs& a) { return startFromInputs(a, "after", ipAfter); }},
    {"cancel", 1, false, cancel},
    {"stopme", 0, false, stopme},
    {"stopall", 0, false, stopall},
    {"done?", 1, false, done},
    {"allprocesses", 0, false, allprocesses},
    {"processname", 0, false, processname},
    {"pauseall", 0, false, pauseall},
    {"resumeall", 0, false, resumeall},
};

void registerProcessPrimitives(tPrimitiveRegistrar& r)
{
    r.add(kProcessPrimitives);
    r.addValueAndCommand("runcritical", 2, runCriticalValue, runCriticalCommand);
}

const tPrimitiveFamily family(tCatalogueSection::processes, registerProcessPrimitives);

} // namespace

} // namespace zembrio
