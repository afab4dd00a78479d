#include "runtime/objects/Destruction.h"

#include "core/names/DictionaryLookup.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/LogoProcess.h"

#include <algorithm>

namespace zembrio {

namespace {

// Removes the object from a process's who list and saved frames; a frame whose object goes restores the
// main object and ends the process when it is popped.
void forgetIn(tProcessState& ps, tmultiobject* object)
{
    for (tValue& w : ps.who)
        if (w.get() == object)
            w = nullptr;
    for (tAskFrame& f : ps.askFrames) {
        if (f.object.get() == object) {
            f.object = mainObject();
            f.vanished = true;
        }
        for (tValue& w : f.who)
            if (w.get() == object)
                w = nullptr;
    }
    if (ps.lastObject.get() == object)
        ps.lastObject = nullptr;
}

// Stops the processes that belong to the object or run as it; the others forget it. The caller only
// notes that its object is gone.
void stopProcessesRunningAs(tmultiobject* object)
{
    tLogoprocess* self = currentLogoProcess();
    // Most programs erase objects with no other process running: nothing to look through then.
    for (bool again = processRegistry().holdsOtherThan(self); again;) {
        again = false;
        for (const auto& p : processRegistry().snapshot()) {
            if (p.get() == self || p->finished())
                continue;
            const bool runsAs = p->object == object || (p->started() && p->state().currentObject == object);
            if (runsAs) {
                p->requestStop();
                p->waitUntilFinished(); // the lock is given up meanwhile: look again afterwards
                again = true;
                break;
            }
            if (p->started())
                forgetIn(p->state(), object);
        }
    }
    if (tProcessState* ps = currentProcess()) {
        forgetIn(*ps, object);
        if (ps->currentObject == object && !ps->ownObjectGone) {
            ps->ownObjectGone = true;
            ps->keptAlive.emplace_back(object); // its procedures may still be running in this process
        }
    }
}

void runDestroyProcedure(tmultiobject* object)
{
    tProcessState* ps = currentProcess();
    if (ps && ps->process && object->isInstance())
        runLifeCycleProcedure(*ps, object, "destroy");
}

} // namespace

void destroyObject(tmultiobject* object, bool runProcedure)
{
    if (!object || !object->alive() || object == mainObject())
        return;
    tRef<tmultiobject> keep(object);
    if (runProcedure)
        runDestroyProcedure(object);
    if (!object->alive())
        return; // the destroy procedure erased it already
    object->BeforeDestruction();
    stopProcessesRunningAs(object);
    if (!object->alive())
        return;
    object->KindCleanUp();
    // While the kind let go of its widgets, the GUI thread may have fired events on the object (a mouse
    // entering its window, say): those processes go too, before they can run as a freed object.
    stopProcessesRunningAs(object);
    // Dependents through class or place go with it; the others only lose a behaviour.
    const std::vector<tmultiobject*> dependents = object->dependents();
    for (tmultiobject* d : dependents) {
        if (!d->alive())
            continue;
        tRef<tmultiobject> hold(d);
        if (d->firstParent() == object || d->container() == object)
            destroyObject(d, runProcedure);
        else if (d->isBehaviour(object)) {
            if (runProcedure && currentProcess())
                d->RunBehaviourEvent(object, false);
            d->removeBehaviourLink(object);
        }
    }
    std::vector<tmultiobject*> own = object->behaviours();
    for (auto it = own.rbegin(); it != own.rend(); ++it)
        object->removeBehaviourLink(*it);
    tcontainerobject* place = nullptr;
    if (tControlObject* control = object->asControl())
        place = control->owner;
    object->detach();
    if (place)
        place->unregisterChild(object);
}

void destroyAllObjects(bool keepMainWindowClass, const std::vector<tmultiobject*>& spared)
{
    tMainLogoObject* main = mainObject();
    tmultiobject* kept = nullptr;
    // The main window outlives a reset, and with it its class and behaviours.
    tmultiobject* window = keepMainWindowClass ? mainWindowObject() : nullptr;
    if (main) {
        if (keepMainWindowClass)
            kept = main->child(Intern(primaryName("class", "mainwindow")));
        std::vector<tmultiobject*> children = main->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it == kept || (window && window->hasAncestor(*it)) ||
                std::find(spared.begin(), spared.end(), *it) != spared.end())
                continue;
            tRef<tmultiobject> hold(*it);
            destroyObject(*it, false);
        }
    }
    if (kept || window)
        return;
    // Objects that never reached a container.
    for (tmultiobject* o = tmultiobject::firstObject(); o;) {
        tmultiobject* next = o->nextObject();
        if (o != main)
            o->detach();
        o = next;
    }
}

} // namespace zembrio
