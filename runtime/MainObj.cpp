#include "runtime/MainObj.h"

#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/streams/Stream.h"
#include "core/values/ValuePools.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/properties/PropertyLists.h"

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

tMainLogoObject::tMainLogoObject()
{
    refCount = 1; // the runtime holds it until the end
    gMainObject = this;
    resetPropertyLists();
    initialiseTables();
    m_timers.push_back({"0", nowMilliseconds()});
}

tMainLogoObject::~tMainLogoObject()
{
    if (gMainObject == this)
        gMainObject = nullptr;
    destroyAllObjects();
    m_output.reset();
    resetPropertyLists();
}

namespace {

// Filled while static objects are built: a function's static.
std::vector<void (*)(tMainLogoObject&)>& builtinClassMakers()
{
    static std::vector<void (*)(tMainLogoObject&)> all;
    return all;
}

} // namespace

tBuiltinClasses::tBuiltinClasses(void (*make)(tMainLogoObject& main))
{
    builtinClassMakers().push_back(make);
}

void tMainLogoObject::makeBuiltinClasses()
{
    const bool wasRegistering = registeringBuiltins();
    setRegisteringBuiltins(true);
    for (auto make : builtinClassMakers())
        make(*this);
    setRegisteringBuiltins(wasRegistering);
}

void tMainLogoObject::initialiseTables()
{
    const bool wasRegistering = registeringBuiltins();
    setRegisteringBuiltins(true);
    setName(primaryName("class", "main"));
    ownVariables().SetValue(fixedCodes().childDestination, tValue(makeInt(0)).get());
    registerCatalogue(*methodTable);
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
    if (m_output)
        m_output->WriteBuffer(text.data(), text.size());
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
    destroyAllObjects(true);
    eraseMainWindowContents();
    // Where printed text goes belongs to the program that runs the project, not to the project.
    ownVariables().RemoveAllUser(0);
    methodTable->RemoveAllUser(0);
    ownEvents().RemoveAllUser(0);
    globalVariables().RemoveAllUser(0);
    resetPropertyLists();
    m_timers.resize(1); // timer "0" keeps its start
    resetOptions();
    ownVariables().SetValue(fixedCodes().fileName, tValue(makeWord("")).get());
    makeBuiltinClasses();
}

} // namespace zembrio
