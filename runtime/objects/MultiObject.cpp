/*
 * Implements objects that own variable, method and event tables, link to base parents, behaviours
 * and a container, and search names through lookup chains built from those links. Each link change
 * ends in rebuildChains, which recomputes this object's chains and then those of each dependent,
 * depth first, with a per-object flag turning a revisit into a link-loop error. Objects sit on a
 * global doubly linked list in creation order and take a rising creation number; detach takes an
 * object out of that list and its links. Containers register named children in an objects table
 * and hand out free numbered names, keeping a per-prefix hint of the lowest number that may be
 * free.
 */
#include "runtime/objects/MultiObject.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/CodeTable.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/keys/KeyMenus.h"
#include "runtime/objects/ObjectNames.h"

#include <algorithm>

namespace zembrio {

namespace {

tmultiobject* gFirstObject = nullptr;
tmultiobject* gLastObject = nullptr;
uint64_t gCreationCounter = 0;

// Skips the first `from` tables, returns the first entry found and stores its table in context;
// context is left untouched when nothing is found.
tTabDesc* searchTables(tLookupChains::tTables chain, size_t from, tNameCode code, tLogoTab*& context)
{
    size_t at = 0;
    for (tLogoTab* table : chain) {
        if (at++ < from)
            continue;
        if (tTabDesc* d = table->Lookup(code)) {
            context = table;
            return d;
        }
    }
    return nullptr;
}

} // namespace

bool isLifeCycleCode(tNameCode code)
{
    // Codes below the default action's fixed code are life-cycle names, looked up in the
    // class-procedure chain rather than the procedure chain.
    return code < fixedCodes().defaultAction;
}

void runLifeCycleProcedure(tProcessState& ps, tmultiobject* object, std::string_view key)
{
    // The name of the procedure changes only with the language, and so does the generation of names.
    struct tCached {
        std::string key;
        uint32_t generation;
        tNameCode code;
    };
    // One cache per thread; an entry counts only while the name generation it was made under is
    // still current.
    static thread_local std::vector<tCached> cache;
    tNameCode code = 0;
    for (const tCached& c : cache)
        if (c.key == key && c.generation == NameGeneration())
            code = c.code;
    if (!code) {
        code = Intern(primaryName("dict", key));
        // A stale entry for the key is dropped before the new one goes in, so the cache keeps at
        // most one entry per key.
        std::erase_if(cache, [&](const tCached& c) { return c.key == key; });
        cache.push_back({std::string(key), NameGeneration(), code});
    }
    tLogoTab* context = nullptr;
    tTabDesc* d = object->LookupProc(code, context);
    tProcDesc* p = d ? d->AsProc() : nullptr;
    // Nothing runs when the object has no such procedure or only a non-user one of that name.
    if (!p || !p->userProcedure)
        return;
    tValue word(makeWord(NameOf(code)));
    // The procedure's name is run as an instruction with this object as the one asked, for the
    // lifetime of the scope.
    tAskFrameScope as(ps, object);
    RunInstructions(ps, word.get());
}

// --- events and objects tables ---

tlogoeventdesc::tlogoeventdesc(tNameCode code, tlogoobject* handler_) : tTabDesc(code), handler(handler_)
{
    programDefined = 1;
}

void tlogoeventdesc::ValueText(std::string& out)
{
    out.clear();
    // With no handler the text stays empty.
    if (handler)
        handler->SourceForm(false, out);
}

void tLogoEventTab::NotFoundOnRemove(tNameCode code)
{
    throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
}

void tLogoEventTab::SetHandler(tNameCode code, tlogoobject* handler)
{
    Add(new tlogoeventdesc(code, handler));
}

tlogoobject* tLogoEventTab::Handler(tNameCode code) const
{
    tTabDesc* d = Lookup(code);
    // Null when no handler is set for the code.
    return d ? d->Value() : nullptr;
}

tlogoobjectdesc::tlogoobjectdesc(tNameCode code, tmultiobject* object) : tTabDesc(code), m_object(object) {}

tlogoobject* tlogoobjectdesc::Value()
{
    return m_object.get();
}

void tLogoObjectsTab::NotFoundOnRemove(tNameCode code)
{
    throw eLogoException::withCulpritCode(erNoObject, code);
}

tmultiobject* tLogoObjectsTab::ObjectAt(tNameCode code) const
{
    // The cast depends on this table holding only object descriptors, as registerChild adds them.
    auto* d = static_cast<tlogoobjectdesc*>(Lookup(code));
    return d ? d->object() : nullptr;
}

// --- tmultiobject ---

tmultiobject::tmultiobject() : m_variables(this)
{
    m_variables.setCompact();
    objectModel = true;
    // A new object may take the place of an erased one: what call sites kept for that one is gone.
    raiseLookupVersion();
    // The chains start from the own tables alone; only the variable table exists at this point.
    ownChainsOnly();
    // Joins the global list last and takes the next creation number there.
    linkGlobal();
}

tmultiobject::~tmultiobject()
{
    // detach takes the object out of every link and the global list before any table is emptied.
    detach();
    // Descriptors of the tables may hold references to other objects: they go now, under the lock.
    if (m_methods)
        m_methods->Clear();
    m_variables.Clear();
    m_held.drop();
    if (m_events)
        m_events->Clear();
    // The methodTable pointer set by ownMethods no longer points at the method table.
    methodTable = nullptr;
}

template <class T>
T& tmultiobject::madeTable(std::unique_ptr<T>& table)
{
    // Made on first use; each creation rebuilds the chains of this object and all its dependents
    // so they include the new table.
    if (!table) {
        table = std::make_unique<T>(this);
        table->setCompact();
        rebuildChains();
    }
    return *table;
}

tLogoTab& tmultiobject::ownMethods()
{
    tLogoTab& methods = madeTable(m_methods);
    // Set on every call, so methodTable points at the own table from its first use on.
    methodTable = &methods;
    return methods;
}

tLogoEventTab& tmultiobject::ownEvents()
{
    return madeTable(m_events);
}

void tmultiobject::forEachOwnMethod(const std::function<void(tTabDesc*)>& callback) const
{
    if (m_methods)
        m_methods->ForEachInOrder(callback);
}

void tmultiobject::forEachOwnEvent(const std::function<void(tTabDesc*)>& callback) const
{
    if (m_events)
        m_events->ForEachInOrder(callback);
}

// Releasing the value deletes the object itself.
void tmultiobject::FreeValue()
{
    delete this;
}

const char* tmultiobject::ClassName() const
{
    // The first parent's name, or the object's own name when it has no parent.
    const tmultiobject* cls = firstParent();
    return cls ? cls->m_name.c_str() : m_name.c_str();
}

void tmultiobject::PrintForm(bool inList, std::string& out)
{
    (void)inList;
    out += m_name;
}

tNameCode tmultiobject::nameCode() const
{
    // Interned again whenever the name generation changes; the prefix code is reset with it
    // because it belongs to the old codes.
    if (!m_nameCode || m_nameGeneration != NameGeneration()) {
        m_nameCode = Intern(m_name);
        m_nameGeneration = NameGeneration();
        m_namePrefixCode = 0; // of the codes before
    }
    return m_nameCode;
}

std::string tmultiobject::fullPath() const
{
    std::vector<const tmultiobject*> line;
    // Collected from this object out through its containers, then joined outermost first: main,
    // form1, button2 gives main'form1'button2.
    for (const tmultiobject* o = this; o; o = o->m_container)
        line.push_back(o);
    std::string path;
    for (auto it = line.rbegin(); it != line.rend(); ++it) {
        if (!path.empty())
            path += '\'';
        path += (*it)->m_name;
    }
    return path;
}

bool tmultiobject::NameForErrors(std::string& out)
{
    // An object without a container gives no name for error messages.
    if (!m_container)
        return false; // the main object names nobody
    out = m_name;
    return true;
}

void tmultiobject::linkGlobal()
{
    // Appended at the tail, so the list runs in creation order.
    m_prevObject = gLastObject;
    if (gLastObject)
        gLastObject->m_nextObject = this;
    else
        gFirstObject = this;
    gLastObject = this;
    m_creationNumber = ++gCreationCounter;
    m_linked = true;
}

void tmultiobject::unlinkGlobal()
{
    // A second call does nothing.
    if (!m_linked)
        return;
    (m_prevObject ? m_prevObject->m_nextObject : gFirstObject) = m_nextObject;
    (m_nextObject ? m_nextObject->m_prevObject : gLastObject) = m_prevObject;
    // The links are cleared so they point at nothing once the object is off the list.
    m_prevObject = m_nextObject = nullptr;
    m_linked = false;
}

tmultiobject* tmultiobject::firstObject()
{
    return gFirstObject;
}

uint64_t tmultiobject::lastCreationNumber()
{
    return gCreationCounter;
}

std::vector<tmultiobject*> tmultiobject::behaviours() const
{
    std::vector<tmultiobject*> out;
    // Behaviours are the parents from m_baseParents on; the base parents come before them.
    for (size_t i = m_baseParents; i < m_parents.size(); ++i)
        out.push_back(m_parents[i].get());
    return out;
}

std::vector<tmultiobject*> tmultiobject::dependents() const
{
    // A copy, empty when nothing depends on this object.
    return m_dependents ? m_dependents->items() : std::vector<tmultiobject*>();
}

bool tmultiobject::isBehaviour(const tmultiobject* object) const
{
    for (size_t i = m_baseParents; i < m_parents.size(); ++i)
        if (m_parents[i].get() == object)
            return true;
    return false;
}

bool tmultiobject::hasAncestor(const tmultiobject* object) const
{
    for (const tmultiobject* a : ancestors())
        if (a == object)
            return true;
    return false;
}

void tmultiobject::addDependent(tmultiobject* d)
{
    // The dependent's chains walk this object's table as it stands.
    giveHeldVariables();
    if (!m_dependents)
        m_dependents = std::make_unique<tObjectSet>();
    m_dependents->add(d);
}

void tmultiobject::removeDependent(tmultiobject* d)
{
    if (m_dependents)
        m_dependents->remove(d);
}

void tmultiobject::linkLoop(tmultiobject* culprit) const
{
    // Names the culprit when one is given, otherwise this object.
    throw eLogoException(erLinkLoop, culprit ? culprit->m_name : m_name);
}

void tmultiobject::linkBaseParent(tmultiobject* parent)
{
    // A parent that is this object or already has it as an ancestor would close a loop; the check
    // comes before any change.
    if (parent == this || parent->hasAncestor(this))
        linkLoop(parent);
    // Inserted after the existing base parents and before the behaviours, keeping the
    // base-then-behaviour order.
    m_parents.insert(m_parents.begin() + static_cast<std::ptrdiff_t>(m_baseParents), tRef<tmultiobject>(parent));
    ++m_baseParents;
    // No rebuild here, so callers can link several times and rebuild once.
    parent->addDependent(this);
}

void tmultiobject::addBaseParent(tmultiobject* parent)
{
    linkBaseParent(parent);
    rebuildChains();
}

void tmultiobject::setClassAndContainer(tmultiobject* cls, tcontainerobject* container)
{
    // The container check comes first, and linkBaseParent checks the class, both before anything
    // changes.
    if (container && (container == this || container->hasAncestor(this)))
        linkLoop(container);
    linkBaseParent(cls);
    linkContainer(container);
    rebuildChains();
}

void tmultiobject::addBehaviourLink(tmultiobject* behaviour)
{
    // A behaviour that already has this object among its ancestors would close a circle: refused before
    // anything changes, so every chain stays as it was.
    if (behaviour == this || behaviour->hasAncestor(this))
        linkLoop(behaviour);
    m_parents.emplace_back(behaviour);
    behaviour->addDependent(this);
    try {
        rebuildChains();
    } catch (...) {
        removeBehaviourLink(behaviour);
        throw;
    }
}

void tmultiobject::removeBehaviourLink(tmultiobject* behaviour)
{
    // Only the first matching behaviour entry goes; the dependent link is dropped only when no
    // other parent entry is the same object.
    for (size_t i = m_baseParents; i < m_parents.size(); ++i) {
        if (m_parents[i].get() != behaviour)
            continue;
        // Holds a reference so that the erase does not free the behaviour before its dependent
        // link is removed.
        tRef<tmultiobject> keep = m_parents[i];
        m_parents.erase(m_parents.begin() + static_cast<std::ptrdiff_t>(i));
        if (std::none_of(m_parents.begin(), m_parents.end(), [&](auto& p) { return p.get() == behaviour; }))
            behaviour->removeDependent(this);
        rebuildChains();
        return;
    }
}

void tmultiobject::linkContainer(tcontainerobject* container)
{
    // The old container keeps this object as a dependent when it is also the first parent or a
    // behaviour, since those links need that entry.
    if (m_container && m_container != firstParent() && !isBehaviour(m_container))
        m_container->removeDependent(this);
    m_container = container;
    if (container)
        container->addDependent(this);
}

void tmultiobject::setContainer(tcontainerobject* container)
{
    // An unchanged container does not rebuild anything.
    if (container == m_container)
        return;
    if (container && (container == this || container->hasAncestor(this)))
        linkLoop(container);
    linkContainer(container);
    rebuildChains();
}

void tmultiobject::computeChains()
{
    // A rebuilt chain may find other entries.
    raiseLookupVersion();
    // Behaviours first, then the base parents, then the container, whose events and class procedures an
    // object does not inherit. Not reentered: the dependents are rebuilt after this returns.
    static thread_local std::vector<tLookupChains::tSource> sources;
    sources.clear();
    for (size_t i = m_baseParents; i < m_parents.size(); ++i)
        sources.push_back({&m_parents[i]->m_chains, true, false});
    for (size_t i = 0; i < m_baseParents; ++i)
        sources.push_back({&m_parents[i]->m_chains, true, true});
    if (m_container)
        sources.push_back({&static_cast<const tmultiobject*>(m_container)->m_chains, false, false});
    // The method table serves both the procedure chain and the class-procedure chain; a table not
    // made yet is passed as null.
    m_chains.build(this, {&m_variables, m_methods.get(), m_events.get(), m_methods.get()}, sources);
}

void tmultiobject::ownChainsOnly()
{
    // Builds the chains from the own tables only, with no sources.
    m_chains.build(this, {&m_variables, m_methods.get(), m_events.get(), m_methods.get()}, {});
}

void tmultiobject::rebuildRecursive()
{
    // Meeting an object already being rebuilt on the current path means the dependents form a
    // loop.
    if (m_rebuilding)
        linkLoop(this);
    m_rebuilding = true;
    // The guard resets the flag even when computeChains or a dependent's rebuild throws.
    struct tGuard {
        bool& flag;
        ~tGuard() { flag = false; }
    } guard{m_rebuilding};
    computeChains();
    // A copy: a rebuild does not change who depends on whom.
    const std::vector<tmultiobject*> dependents = this->dependents();
    for (tmultiobject* d : dependents)
        d->rebuildRecursive();
}

void tmultiobject::rebuildChains()
{
    rebuildRecursive();
}

// --- lookups ---

tTabDesc* tmultiobject::lookupInChain(tNameCode code, tLogoTab** context) const
{
    tLogoTab* found = nullptr;
    // Searches the procedure chain only, with no group table and no class-procedure chain.
    tTabDesc* d = searchTables(m_chains.procedures(), 0, code, found);
    if (context)
        *context = found;
    return d;
}

tTabDesc* tmultiobject::LookupProc(uint32_t code, tLogoTab*& context)
{
    if (isLifeCycleCode(code))
        return searchTables(m_chains.classProcedures(), 0, code, context);
    // A group asked together answers through its group table first.
    if (tProcessState* ps = currentProcess(); ps && ps->currentTable && ps->currentObject == this) {
        if (tTabDesc* d = ps->currentTable->Lookup(code)) {
            context = ps->currentTable;
            return d;
        }
    }
    return searchTables(m_chains.procedures(), 0, code, context);
}

tTabDesc* tmultiobject::FindProc(uint32_t code, tLogoTab*& context)
{
    if (tTabDesc* d = LookupProc(code, context))
        return d;
    throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
}

tTabDesc* tmultiobject::LookupUsual(tLogoTab*& context, uint32_t code)
{
    // "usual" goes on along the chain after the table where the running procedure was found.
    const tLookupChains::tTables chain = isLifeCycleCode(code) ? m_chains.classProcedures() : m_chains.procedures();
    size_t from = 0;
    // Finds the table that held the running procedure: for the chain own, A, B with context A,
    // from is 2 and only B is searched; a context not in the chain leaves from at 0.
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == context) {
            from = i + 1;
            break;
        }
    return searchTables(chain, from, code, context);
}

bool tmultiobject::FindEntry(uint32_t code, tTabDesc*& descriptor)
{
    // Only the own method table is asked.
    descriptor = ownMethod(code);
    return descriptor != nullptr;
}

void tmultiobject::RemoveOwnEntry(uint32_t code)
{
    // Removing from an object with no method table raises the same error as a missing entry.
    if (!m_methods)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
    m_methods->Remove(code);
}

tLogoVarDesc* tmultiobject::lookupVariable(tNameCode code) const
{
    // As in addDependent, held variables are given over before the tables are walked.
    giveHeldVariables();
    for (tLogoTab* t : m_chains.variables())
        if (tTabDesc* d = t->Lookup(code))
            if (tLogoVarDesc* v = d->AsVar())
                return v;
    return nullptr;
}

tTabDesc* tmultiobject::lookupEvent(tNameCode code) const
{
    tLogoTab* context = nullptr;
    return searchTables(m_chains.events(), 0, code, context);
}

tlogoobject* tmultiobject::ObjectNamed(uint32_t code)
{
    return resolveObjectName(this, code, tResolveMode::special);
}

void tmultiobject::RunBehaviourEvent(tmultiobject* behaviour, bool added)
{
    runBehaviourEventHook(this, behaviour, added);
}

// --- life ---

void tmultiobject::detach()
{
    // Runs once; the destroyed flag makes any later call, such as the one from the destructor, do
    // nothing.
    if (m_destroyed)
        return;
    m_destroyed = true;
    keyMenus().remove(this);
    unlinkGlobal();
    if (m_container) {
        m_container->removeDependent(this);
        m_container = nullptr;
    }
    for (auto& p : m_parents)
        p->removeDependent(this);
    // The parents go last: releasing them may free them.
    std::vector<tRef<tmultiobject>> parents = std::move(m_parents);
    m_parents.clear();
    m_baseParents = 0;
    m_dependents.reset();
    // Leaves chains that hold only the own tables.
    ownChainsOnly();
}

// --- containers ---

tcontainerobject* tcontainingcontrol::AcceptChild(tmultiobject* cls)
{
    (void)cls;
    // Accepts any class and answers with its own container view.
    return asContainer();
}

tcontainerobject::tcontainerobject() : m_objects(this)
{
    m_objects.setCompact();
}

tcontainerobject::~tcontainerobject()
{
    m_objects.Clear();
}

tcontainerobject* tcontainerobject::AcceptChild(tmultiobject* cls)
{
    (void)cls;
    return this;
}

void tcontainerobject::registerChild(tmultiobject* object)
{
    // Registered under the child's interned name code.
    m_objects.Add(new tlogoobjectdesc(object->nameCode(), object));
    m_children.add(object);
    // When the child takes the name freeName last offered and the hint still holds that number,
    // the hint moves past it: hint 5 with ball5 becomes 6. The offer is then used up.
    if (m_offered.hint && object->name() == m_offered.name) {
        if (*m_offered.hint == m_offered.number)
            *m_offered.hint = m_offered.number + 1;
        m_offered.hint = nullptr;
    }
}

void tcontainerobject::unregisterChild(tmultiobject* object)
{
    m_children.remove(object);
    numberFreed(*object);
    const tNameCode code = object->nameCode();
    // Removed only if the name still maps to this object, so another object registered under that
    // name keeps its entry.
    if (m_objects.ObjectAt(code) == object)
        m_objects.Remove(code); // may free the object
}

void tcontainerobject::numberFreed(const tmultiobject& object)
{
    tNameCode prefix = 0;
    uint64_t number = 0;
    // Names without a stored prefix and number are parsed: ball12 gives prefix ball and number 12.
    // Names with no trailing digits or with 19 or more are ignored, which keeps stoull in range.
    if (!object.numberedName(prefix, number)) {
        const std::string& name = object.name();
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        if (digits == name.size() || name.size() - digits >= 19)
            return;
        prefix = prefixCode(std::string_view(name).substr(0, digits));
        number = std::stoull(name.substr(digits));
    }
    auto hint = m_freeFrom.find(prefix);
    // Only an existing hint is lowered, so that the next freeName for the prefix starts at the
    // freed number.
    if (hint != m_freeFrom.end() && number < hint->second)
        hint->second = number;
}

tObjectName tcontainerobject::freeName(const std::string& prefix, uint64_t from)
{
    const tNameCode stemCode = prefixCode(prefix);
    // A prefix seen for the first time starts its hint at 1.
    uint64_t& hint = m_freeFrom.try_emplace(stemCode, 1).first->second;
    // Read back from the text, the name of a prefix that ends in a digit has another prefix and number:
    // it keeps none, and erasing reads them as before.
    const bool numbered = !prefix.empty() && (prefix.back() < '0' || prefix.back() > '9');
    // Only a search that starts at or below the hint may move it, because only then are all the
    // skipped numbers known to be taken.
    const bool fromHint = from <= hint;
    // Starts at the larger of from and the hint: with hint 4 and from 1 it tries 4, 5 and so on
    // until a name has no object.
    for (uint64_t n = std::max(from, hint);; ++n) {
        std::string name = prefix + std::to_string(n);
        // Names of objects are interned: only the free one is new, and the object made takes it.
        const tNameCode code = Intern(name);
        if (!m_objects.ObjectAt(code)) {
            if (fromHint) {
                hint = n; // every number below is taken
                m_offered = {name, n, &hint};
            }
            // A prefix ending in a digit, or a number above 32 bits, gives only the name and its
            // code.
            if (!numbered || n > UINT32_MAX)
                return {std::move(name), code};
            return {std::move(name), code, stemCode, static_cast<uint32_t>(n)};
        }
    }
}

tNameCode tcontainerobject::prefixCode(std::string_view prefix)
{
    // A one-entry cache, interned again only when the prefix or the name generation changes.
    if (prefix != m_lastPrefix || m_lastPrefixGeneration != NameGeneration()) {
        m_lastPrefix = prefix;
        m_lastPrefixCode = Intern(prefix);
        m_lastPrefixGeneration = NameGeneration();
    }
    return m_lastPrefixCode;
}

bool tcontainerobject::acceptsName(const std::string& name) const
{
    // Instances come by the thousand under one prefix: the answer for the last name holds while the names
    // and this object's procedure chain stay as they were.
    struct tLastAnswer {
        const tcontainerobject* container = nullptr;
        uint64_t creationNumber = 0; // an address may be used again
        uint32_t generation = 0;
        tLookupChains::tProceduresState procedures;
        std::string name;
        bool accepts = false;
    };
    static thread_local tLastAnswer last;
    const tLookupChains::tProceduresState procedures = chains().proceduresState(true);
    // Answers from the last check when the container, its creation number, the name generation,
    // the procedure-chain state and the name all match; the creation number tells a new object at
    // the same address apart.
    if (last.container == this && last.creationNumber == creationNumber() && last.generation == NameGeneration()
        && last.procedures == procedures && last.name == name)
        return last.accepts;
    // An object named like a primitive would hide it behind the object's default action.
    const tNameCode code = FindCode(name); // a name never interned names no primitive
    tTabDesc* d = code ? lookupInChain(code) : nullptr;
    tProcDesc* p = d ? d->AsProc() : nullptr;
    // A valid name is accepted unless a non-user procedure of that name is found along the chain;
    // a user procedure of that name does not block it.
    const bool accepts = validObjectName(name) && (!p || p->userProcedure);
    last = {this, creationNumber(), NameGeneration(), procedures, name, accepts};
    return last.accepts;
}

} // namespace zembrio
