#include "runtime/MainObj.h"

#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/streams/Stream.h"
#include "core/values/ValuePools.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/textio/ChosenOutput.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "runtime/properties/PropertyLists.h"

#include <algorithm>
#include <chrono>

namespace zembrio {

namespace {

tMainLogoObject* gMainObject = nullptr;

int64_t nowMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

tMainLogoObject* mainObject()
{
    return gMainObject;
}

namespace {

// Filled while static objects are built: a function's static.
std::vector<void (*)(tMainLogoObject&)>& builtinClassMakers()
{
    static std::vector<void (*)(tMainLogoObject&)> all;
    return all;
}

// One entry of a built-in class's own tables as it was made. Its value (a variable's, an event's
// handler) is held, so that no later value can take its address and a variable is never overwritten in
// place: the same address means the same value.
struct tEntryPrint {
    enum tKind : uint8_t { procedure, variable, event };
    tTabDesc* entry;
    uint8_t flags;
    int32_t programDefined;
    tKind kind;
    tValue value;
    uint8_t creationMode; // variables only
};

// What a reset compares to tell a built-in class the project left alone from one it changed: all that a
// project can reach of a class (its name and place, parents and dependents, tables, entries and fields).
// Equal change counts of the tables mean that their descriptors are the ones of the print.
struct tClassPrint {
    tRef<tmultiobject> cls;
    std::string name;
    std::vector<tmultiobject*> parents; // held by the class
    size_t baseParents = 0;
    std::vector<tmultiobject*> dependents; // classes of the same maker (held there)
    tcontainerobject* container = nullptr;
    uint8_t placeFlags = 0; // of its entry in the main object's objects table
    uint64_t methodChanges = 0, variableChanges = 0, eventChanges = 0;
    std::vector<tEntryPrint> entries;
    bool needsPlace = false, propertyClass = false, shown = false;
    tObjectMaker creationClass = nullptr;
    std::vector<tNameCode> paramsToMove;
    bool propertyWritten = false;
};

// A table not made yet has no entries and no changes.
uint64_t changesOf(const tLogoTab* table)
{
    return table ? table->changes() : 0;
}

void printEntries(tLogoTab* table, std::vector<tEntryPrint>& out)
{
    if (!table)
        return;
    table->ForEachInOrder([&](tTabDesc* d) {
        tEntryPrint e{d, d->flags, d->programDefined, tEntryPrint::procedure, nullptr, 0};
        if (tLogoVarDesc* v = d->AsVar()) {
            e.kind = tEntryPrint::variable;
            e.value = tValue(v->value());
            e.creationMode = v->creationMode;
        } else if (auto* event = dynamic_cast<tlogoeventdesc*>(d)) {
            e.kind = tEntryPrint::event;
            e.value = event->handler;
        }
        out.push_back(std::move(e));
    });
}

bool sameEntry(const tEntryPrint& e)
{
    tTabDesc* d = e.entry;
    if (d->flags != e.flags || d->programDefined != e.programDefined)
        return false;
    switch (e.kind) {
    case tEntryPrint::variable: {
        const tLogoVarDesc* v = d->AsVar();
        return v->value() == e.value.get() && v->creationMode == e.creationMode && !v->unbound;
    }
    case tEntryPrint::event:
        return static_cast<tlogoeventdesc*>(d)->handler.get() == e.value.get();
    case tEntryPrint::procedure:
        break;
    }
    return true;
}

std::vector<tmultiobject*> sorted(std::vector<tmultiobject*> objects)
{
    std::sort(objects.begin(), objects.end());
    return objects;
}

} // namespace

tBuiltinClasses::tBuiltinClasses(void (*make)(tMainLogoObject& main))
{
    builtinClassMakers().push_back(make);
}

struct tMainLogoObject::tBuiltinGroup {
    std::vector<tClassPrint> classes;
};

namespace {

tClassPrint printOf(tMainLogoObject& main, tmultiobject* cls)
{
    tClassPrint p;
    p.cls = tRef<tmultiobject>(cls);
    p.name = cls->name();
    for (const tRef<tmultiobject>& parent : cls->parents())
        p.parents.push_back(parent.get());
    p.baseParents = cls->baseParentCount();
    p.dependents = sorted(cls->dependents());
    p.container = cls->container();
    tTabDesc* place = main.objectsTable()->Lookup(Intern(p.name));
    p.placeFlags = place ? place->flags : 0;
    p.methodChanges = changesOf(cls->ownMethodsIfAny());
    p.variableChanges = cls->ownVariables().changes();
    p.eventChanges = changesOf(cls->ownEventsIfAny());
    printEntries(cls->ownMethodsIfAny(), p.entries);
    printEntries(&cls->ownVariables(), p.entries);
    printEntries(cls->ownEventsIfAny(), p.entries);
    p.needsPlace = cls->needsPlace;
    p.propertyClass = cls->propertyClass;
    p.shown = cls->shown;
    p.creationClass = cls->creationClass;
    p.paramsToMove = cls->paramsToMove;
    return p;
}

bool unchanged(tMainLogoObject& main, const tClassPrint& p)
{
    tmultiobject* cls = p.cls.get();
    if (p.propertyWritten || !cls->alive() || cls->isInstance() || cls->name() != p.name)
        return false;
    const tNameCode code = Intern(p.name);
    if (main.child(code) != cls || main.objectsTable()->Lookup(code)->flags != p.placeFlags)
        return false;
    if (cls->parents().size() != p.parents.size() || cls->baseParentCount() != p.baseParents ||
        cls->container() != p.container || sorted(cls->dependents()) != p.dependents)
        return false;
    for (size_t i = 0; i < p.parents.size(); ++i)
        if (cls->parents()[i].get() != p.parents[i])
            return false;
    if (changesOf(cls->ownMethodsIfAny()) != p.methodChanges || cls->ownVariables().changes() != p.variableChanges ||
        changesOf(cls->ownEventsIfAny()) != p.eventChanges)
        return false;
    for (const tEntryPrint& e : p.entries)
        if (!sameEntry(e))
            return false;
    return cls->needsPlace == p.needsPlace && cls->propertyClass == p.propertyClass && cls->shown == p.shown &&
           cls->creationClass == p.creationClass && cls->paramsToMove == p.paramsToMove;
}

// The main window outlives a reset, and with it the classes it descends from, changed or not (the window
// would go with them).
bool heldByMainWindow(const std::vector<tClassPrint>& classes)
{
    tmultiobject* window = mainWindowObject();
    for (const tClassPrint& p : classes)
        if (window && p.cls->alive() && window->hasAncestor(p.cls.get()))
            return true;
    return false;
}

bool unchanged(tMainLogoObject& main, const std::vector<tClassPrint>& classes)
{
    for (const tClassPrint& p : classes)
        if (!unchanged(main, p))
            return false;
    return true;
}

} // namespace

tMainLogoObject::tMainLogoObject()
{
    refCount = 1; // the runtime holds it until the end
    gMainObject = this;
    // A class whose property is written may keep the value outside its tables (a key menu): a reset
    // makes it again.
    setClassPropertyObserver([](tmultiobject* cls) {
        if (!gMainObject)
            return;
        for (tBuiltinGroup& g : gMainObject->m_builtinGroups)
            for (tClassPrint& p : g.classes)
                if (p.cls.get() == cls)
                    p.propertyWritten = true;
    });
    resetPropertyLists();
    initialiseTables();
    m_timers.push_back({"0", nowMilliseconds()});
}

tMainLogoObject::~tMainLogoObject()
{
    if (gMainObject == this)
        gMainObject = nullptr;
    // What the project printed to the clipboard is put there before the application goes.
    chooseOutput(nullptr);
    destroyAllObjects();
    m_builtinGroups.clear();
    m_output.reset();
    resetPropertyLists();
}

std::vector<tmultiobject*> tMainLogoObject::builtinClassObjects() const
{
    std::vector<tmultiobject*> out;
    for (const tBuiltinGroup& g : m_builtinGroups)
        for (const tClassPrint& p : g.classes)
            if (p.cls->alive())
                out.push_back(p.cls.get());
    return out;
}

// Made once with the main object. A reset keeps the classes the project left alone; from the first maker
// whose classes it changed on, every maker makes its classes again, so that the objects table and the
// list of all objects hold them in the makers' order, as after a fresh start.
void tMainLogoObject::makeBuiltinClasses()
{
    const bool wasRegistering = registeringBuiltins();
    setRegisteringBuiltins(true);
    const auto& makers = builtinClassMakers();
    const bool first = m_builtinGroups.empty();
    m_builtinGroups.resize(makers.size());
    bool remaking = false;
    for (size_t i = 0; i < makers.size(); ++i) {
        std::vector<tClassPrint>& classes = m_builtinGroups[i].classes;
        if (!first && (heldByMainWindow(classes) || (!remaking && unchanged(*this, classes))))
            continue;
        for (const tClassPrint& p : classes)
            if (p.cls->alive())
                destroyObject(p.cls.get(), false);
        classes.clear();
        const size_t before = children().size();
        makers[i](*this);
        const std::vector<tmultiobject*> made = children();
        for (size_t k = before; k < made.size(); ++k)
            classes.push_back(printOf(*this, made[k]));
        if (!first) {
            ++m_builtinRebuilds;
            remaking = true;
        }
    }
    setRegisteringBuiltins(wasRegistering);
}

void tMainLogoObject::initialiseTables()
{
    const bool wasRegistering = registeringBuiltins();
    setRegisteringBuiltins(true);
    setName(primaryName("class", "main"));
    ownVariables().SetValue(fixedCodes().childDestination, tValue(makeInt(0)).get());
    registerCatalogue(ownMethods());
    ownVariables().SetValue(fixedCodes().namePrefix, tValue(makeWord(primaryName("prefix", "main"))).get());
    ownVariables().SetValue(fixedCodes().fileName, tValue(makeWord("")).get());
    setRegisteringBuiltins(wasRegistering);
    makeBuiltinClasses();
}

void tMainLogoObject::setOutputStream(std::unique_ptr<tStream> stream)
{
    m_output = std::move(stream);
}

void tMainLogoObject::write(std::string_view text)
{
    if (m_chosenOutput && !m_chosenOutput->open()) {
        chooseOutput(nullptr);
        return;
    }
    if (tStream* target = m_chosenOutput ? m_chosenOutput.get() : m_output.get())
        target->WriteBuffer(text.data(), text.size());
}

void tMainLogoObject::chooseOutput(std::unique_ptr<tChosenOutput> stream)
{
    if (std::unique_ptr<tChosenOutput> old = std::move(m_chosenOutput))
        old->close();
    m_chosenOutput = std::move(stream);
}

void tMainLogoObject::chooseInput(std::unique_ptr<tStream> stream)
{
    m_input = std::move(stream);
}

void tMainLogoObject::clearOutput()
{
    if (m_output) {
        m_output->SetSize(0);
        m_output->Seek(0, tSeekOrigin::begin);
    }
}

int64_t tMainLogoObject::timerElapsed(const std::string& name)
{
    for (const tTimer& t : m_timers)
        if (sameName(t.name, name))
            return nowMilliseconds() - t.start;
    m_timers.push_back({name, nowMilliseconds()});
    return 0;
}

void tMainLogoObject::resetTimer(const std::string& name)
{
    for (tTimer& t : m_timers) {
        if (sameName(t.name, name)) {
            t.start = nowMilliseconds();
            return;
        }
    }
    m_timers.push_back({name, nowMilliseconds()});
}

// The main window outlives a reset, but the pages and controls a project put in it must go: the next
// project makes its own under the same names.
void tMainLogoObject::eraseMainWindowContents()
{
    tmultiobject* window = mainWindowObject();
    tcontainerobject* container = window ? window->asContainer() : nullptr;
    if (!container)
        return;
    window->ForgetProject();
    std::vector<tmultiobject*> children = container->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        tTabDesc* entry = container->objectsTable()->Lookup(Intern((*it)->name()));
        if (entry && (entry->flags & kDescSystem))
            continue;
        tRef<tmultiobject> hold(*it);
        destroyObject(*it, false);
    }
}

void tMainLogoObject::Reset()
{
    stopAllProcesses(false);
    // The streams the project chose are the project's: the clipboard gets what was printed to it.
    chooseOutput(nullptr);
    chooseInput(nullptr);
    destroyAllObjects(true, builtinClassObjects());
    eraseMainWindowContents();
    // Where printed text goes belongs to the program that runs the project, not to the project.
    ownVariables().RemoveAllUser(0);
    ownMethods().RemoveAllUser(0);
    ownEvents().RemoveAllUser(0);
    globalVariables().RemoveAllUser(0);
    resetPropertyLists();
    m_timers.resize(1); // timer "0" keeps its start
    resetOptions();
    ownVariables().SetValue(fixedCodes().fileName, tValue(makeWord("")).get());
    makeBuiltinClasses();
}

} // namespace zembrio
