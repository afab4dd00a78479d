/*
 * Fires an object's event handlers, either as a new event process or synchronously in the calling
 * process, and holds the hooks through which pages lend a process their who list and method table.
 * fireEvent builds a lookup function that the new process calls when it runs; with pageContext
 * that lookup first calls lendPageContext, which asks the installed page hook and fills the
 * process state, and keepPageContext later hands the who list back through the keeper hook.
 * Behaviour add and delete events reach this code through a runner installed during static
 * initialization. tProcessGrEventSink turns an on-surface record's requests into fireEvent calls
 * or a native drag process, and reports through the record's done callback whether a handler was
 * found.
 */
#include "runtime/events/EventProcesses.h"

#include "core/eval/Evaluator.h"
#include "core/eval/LoopScope.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ActiveTool.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/processes/LogoProcess.h"

#include <atomic>

namespace zembrio {

namespace {

// Both hooks are stored and loaded atomically, so installing one and reading it from another
// thread need no lock.
std::atomic<tPageContextLookup> gPageContext{nullptr};
std::atomic<tPageWhoKeeper> gPageWhoKeeper{nullptr};

// A null handler and an empty list both count as no handler, so an event set to [] behaves as one
// never set.
bool isNothing(tlogoobject* handler)
{
    return !handler || (handler->IsList() && handler->IsEmpty());
}

// The object's name as processes are named after it; read under the interpreter lock.
std::string objectName(tlogoobject* object)
{
    // An object that is not a multiobject gives the empty name.
    auto* o = dynamic_cast<tmultiobject*>(object);
    return o ? o->name() : std::string();
}

// Behaviour events run like "runevent": synchronously, with the behaviour's handler.
void runBehaviourEvent(tmultiobject* object, tmultiobject* behaviour, bool added)
{
    // Without a current process nothing runs, because the handler can only run inside a process.
    tProcessState* ps = currentProcess();
    if (!ps)
        return;
    const tNameCode event = Intern(added ? "\xB7onAddBehaviour" : "\xB7onDeleteBehaviour");
    // The handler is taken from the behaviour but run below as the object that gained or lost it.
    tValue handler = eventHandler(behaviour, event);
    if (handler)
        runEventHere(*ps, object, event, handler.get());
}

// Runs once during static initialization, so the runner is installed before any behaviour can be
// added.
const bool gBehaviourRunnerInstalled = [] {
    setBehaviourEventRunner(runBehaviourEvent);
    return true;
}();

} // namespace

// A null object stands for the main object; a dead object or one that is not a multiobject has no
// handler.
tValue eventHandler(tlogoobject* object, tNameCode event)
{
    auto* o = dynamic_cast<tmultiobject*>(object ? object : mainObject());
    if (!o || !o->alive())
        return nullptr;
    tTabDesc* d = o->lookupEvent(event);
    tlogoobject* handler = d ? d->Value() : nullptr;
    return isNothing(handler) ? nullptr : tValue(handler);
}

void setPageContextLookup(tPageContextLookup lookup)
{
    gPageContext.store(lookup);
}

tPageContextLookup pageContextLookup()
{
    return gPageContext.load();
}

void setPageWhoKeeper(tPageWhoKeeper keeper)
{
    gPageWhoKeeper.store(keeper);
}

bool lendPageContext(tProcessState& ps, tlogoobject* object)
{
    const tPageContextLookup pages = gPageContext.load();
    tLogoTab* table = nullptr;
    std::vector<tValue> who;
    // Without an installed page hook, or when the hook finds no page, the process state is left
    // untouched and false is returned.
    tlogoobject* page = pages ? pages(object, table, who) : nullptr;
    if (!page)
        return false;
    ps.currentTable = table;
    ps.who = std::move(who);
    ps.hasWho = true;
    // Only an event process remembers the page, which keepPageContext needs later.
    if (auto* event = dynamic_cast<tLogoEventProcess*>(ps.process))
        event->contextPage = page;
    return true;
}

void keepPageContext(tProcessState& ps)
{
    const tPageWhoKeeper keep = gPageWhoKeeper.load();
    auto* event = dynamic_cast<tLogoEventProcess*>(ps.process);
    auto* page = event ? dynamic_cast<tmultiobject*>(event->contextPage.get()) : nullptr;
    // The keeper is called only when a hook is installed, the process is an event process with a
    // context page, and that page is still alive.
    if (keep && page && page->alive())
        keep(page, ps.who, ps.currentTable);
}

// Scans a snapshot of the registry; for example, when "@drag" and "@drag1" are taken, "@drag2" is
// returned.
std::string uniqueProcessName(const std::string& name)
{
    const auto processes = processRegistry().snapshot();
    auto taken = [&](const std::string& candidate) {
        for (const auto& p : processes)
            if (sameName(p->name(), candidate))
                return true;
        return false;
    };
    if (!taken(name))
        return name;
    for (size_t suffix = 1;; ++suffix)
        if (!taken(name + std::to_string(suffix)))
            return name + std::to_string(suffix);
}

std::shared_ptr<tLogoEventProcess> fireEvent(tEventStart start)
{
    tProcessState* ps = currentProcess();
    auto lookup = start.lookup ? start.lookup : [](tlogoobject* object, tNameCode event) {
        return eventHandler(object, event);
    };
    // A process holds the lock: no handler, no process.
    if (ps && !lookup(start.object, start.event)) {
        // With no handler the completion runs at once, so a waiting record is freed even though no
        // process started.
        if (start.done)
            start.done();
        return nullptr;
    }
    std::string name = !start.name.empty() ? start.name : eventProcessName(objectName(start.object), start.event);
    if (start.uniqueName)
        name = uniqueProcessName(name);
    // The page's who list is Logo data: the process reads it when it runs, under the lock, whichever
    // thread starts it.
    if (start.pageContext)
        lookup = [inner = std::move(lookup)](tlogoobject* object, tNameCode event) {
            if (tProcessState* self = currentProcess())
                lendPageContext(*self, object);
            return inner(object, event);
        };
    auto process = std::make_shared<tLogoEventProcess>(std::move(name), start.event, std::move(lookup));
    process->object = start.object;
    tLogoprocess* creator = currentLogoProcess();
    // The commander comes from the start request, else from the creating process, else stays null.
    process->commander = start.commander ? start.commander : creator ? creator->commander : nullptr;
    process->completion = std::move(start.done);
    process->parameterName = start.parameterName;
    process->parameterValue = std::move(start.parameterValue);
    tLogoprocess::start(process);
    return process;
}

void runEventAndWait(tlogoobject* object, tNameCode event)
{
    // A null result means no process started, so there is nothing to wait for.
    if (auto process = fireEvent({.object = object, .event = event}))
        process->waitUntilFinished();
}

void runEventHere(tProcessState& ps, tlogoobject* object, tNameCode event, tlogoobject* handler)
{
    // A given handler takes precedence over the one found along the object's event chain.
    tValue found = handler ? tValue(handler) : eventHandler(object, event);
    if (!found)
        return;
    // The local frame is made before the ask frame, so the ask frame is left first when
    // RunInstructions returns or throws.
    tLocalFrame scope(ps);
    tAskFrameScope as(ps, object);
    RunInstructions(ps, found.get());
}

// --- the process side of the on-surface records ---

void tProcessGrEventSink::startEvent(tlogoobject* object, tNameCode event, tDone done, tNameCode otherwise)
{
    // The process tells the record whether it found a handler: one that found none never made it busy.
    auto found = std::make_shared<std::atomic<bool>>(false);
    // The found flag is shared by the lookup, which the process runs, and the completion; for
    // example, a double click on an object with no onDoubleClick handler runs its onClick and
    // reports true.
    fireEvent({.object = object,
               .event = event,
               .done = [done = std::move(done), found] { done(found->load()); },
               .commander = commander,
               .lookup = [found, otherwise](tlogoobject* o, tNameCode e) {
                   tValue handler = eventHandler(o, e);
                   if (!handler && otherwise)
                       handler = eventHandler(o, otherwise);
                   found->store(bool(handler));
                   return handler;
               }});
}

void tProcessGrEventSink::startAutoDrag(tlogoobject* object, tDone done)
{
    // The object goes where the mouse is in its place, less where it was grabbed; then its onDrag runs.
    const std::string line =
        TranslateEmbedded("\xB7.setpos \xB7myplace'\xB7mousepos - \xB7" "clickedpos \xB7runevent \"\xB7onDrag");
    // The native process runs the drag line as a top-level instruction with the object set on the
    // process.
    auto process = std::make_shared<tNativeProcess>(ipAutoDrag, "@drag", [line](tProcessState& ps) {
        RunTopLevel(ps, [&] { RunText(ps, line); });
    });
    process->object = object;
    process->commander = commander;
    process->completion = [done = std::move(done)] { done(true); };
    tLogoprocess::start(process);
}

void tProcessGrEventSink::startToolAction(tlogoobject* object, tlogoobject* toolButton, tDone done)
{
    const tNameCode onTool = Intern("\xB7onTool");
    // The handler comes from the tool button, but the process runs as the object, under a unique
    // "@toolaction" name and with the page context lent.
    fireEvent({.object = object,
               .event = onTool,
               .done = [done = std::move(done)] { done(true); },
               .name = "@toolaction",
               .uniqueName = true,
               .pageContext = true,
               .lookup = [toolButton](tlogoobject*, tNameCode event) { return eventHandler(toolButton, event); }});
}

void tPlainGrEventSink::startToolAction(tlogoobject* object, tDone done)
{
    // The completion always reports true, whatever the active tool does.
    startActiveToolAction(object, [done = std::move(done)] { done(true); });
}

bool tPlainGrEventSink::toolButtonActive()
{
    return activeToolButton() != nullptr;
}

tPlainGrEventSink& plainGrEventSink()
{
    // One sink shared by every caller, created on first use.
    static tPlainGrEventSink sink;
    return sink;
}

} // namespace zembrio
