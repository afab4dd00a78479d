// Firing events: an object's handler runs as that object in a process of its own, kind ipEvent, named
// "@" + object name + event name. Run synchronously ("runevent", behaviour events) it runs in the
// calling process instead, in a local scope of its own and an ask frame on the object.
#pragma once

#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoObject.h"
#include "runtime/events/GrObjectEvents.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zembrio {

class tCommander;
class tLogoEventProcess;
class tmultiobject;

// The handler of the event along the object's event chain; nullptr when it has none or an empty list.
tValue eventHandler(tlogoobject* object, tNameCode event);

struct tEventStart {
    tlogoobject* object = nullptr; // nullptr: the process is "@nil…" and runs as the main object
    tNameCode event = 0;
    std::function<void()> done;    // called once: when the process has ended, or at once
    tNameCode parameterName = 0;   // with a parameter: one local variable of the handler
    tValue parameterValue;
    std::string name;              // the process's name when not "@" + object name + event name
    bool uniqueName = false;       // a suffix 1, 2, … when a process of the name exists
    bool pageContext = false;      // the nearest page around the object lends its who list and table
    tCommander* commander = nullptr; // the creating process's commander when none, else the default one
    // Looks the handler up when the process runs (the GUI thread never touches Logo values); the event
    // chain's handler when none is given.
    std::function<tValue(tlogoobject* object, tNameCode event)> lookup;
};

// Starts the handler as an event process. A Logo process (holding the interpreter lock) finds out first
// whether there is a handler and starts nothing when there is none, calling done at once; from the GUI
// thread the process looks and ends at once when it finds nothing. Returns the process, or nullptr.
std::shared_ptr<tLogoEventProcess> fireEvent(tEventStart start);
// Fires the event and waits until its process has ended (nothing to wait for without a handler).
void runEventAndWait(tlogoobject* object, tNameCode event);

// The name with the smallest suffix 1, 2, 3 … that no live process has (the name itself when free).
std::string uniqueProcessName(const std::string& name);

// Runs the handler in the calling process as the object: a local scope of its own and an ask frame,
// both gone afterwards, also by error. Nothing happens without a handler.
void runEventHere(tProcessState& ps, tlogoobject* object, tNameCode event, tlogoobject* handler = nullptr);

// Where pages lend a process their context: fills the method table and who list of the nearest page
// around the object (the object itself when it is a page) and outputs that page; nullptr when there is
// none. Installed by the pages; called in the process, under the interpreter lock.
using tPageContextLookup = tlogoobject* (*)(tlogoobject* object, tLogoTab*& table, std::vector<tValue>& who);
void setPageContextLookup(tPageContextLookup lookup);
tPageContextLookup pageContextLookup();
// Where "tell" in a process with a page context leaves the page a copy of the new who list and table.
using tPageWhoKeeper = void (*)(tlogoobject* page, const std::vector<tValue>& who, tLogoTab* table);
void setPageWhoKeeper(tPageWhoKeeper keeper);

// Gives the process the context of the page around the object: its who list and method table, and the
// page as the one that keeps what "tell" makes. False when the object is on no page.
bool lendPageContext(tProcessState& ps, tlogoobject* object);
// After a "tell": the process's page, if it has one, keeps a copy of its who list and method table.
void keepPageContext(tProcessState& ps);

// The process side of the on-surface records: event processes, "@toolaction" and "@drag". The questions
// of the sink belong to the layer that has the controls and the tool buttons.
class tProcessGrEventSink : public tGrEventSink {
public:
    void startEvent(tlogoobject* object, tNameCode event, tDone done, tNameCode otherwise = 0) override;
    void startAutoDrag(tlogoobject* object, tDone done) override;
    // The tool button's "onTool" handler runs as the object in "@toolaction".
    static void startToolAction(tlogoobject* object, tlogoobject* toolButton, tDone done);

    tCommander* commander = nullptr; // where the processes report errors; the default commander when none
};

// The sink of records whose mouse events are handed over by something else than a window control of their
// own (a surface, a drag): tools reach the object through the active tool button, and what the GUI thread
// cannot ask the object model it answers with no (the caller checks frozen holders first).
class tPlainGrEventSink final : public tProcessGrEventSink {
public:
    void startToolAction(tlogoobject* object, tDone done) override;
    bool toolButtonActive() override;
    bool acceptsTools(tlogoobject*) override { return true; } // the tool's process asks the object
    bool containerFrozen(tlogoobject*) override { return false; }
    void markProjectChanged() override {}
};
tPlainGrEventSink& plainGrEventSink();

} // namespace zembrio
