// The objects of the language: prototypes with their own tables (procedures, variables, events), an
// ordered list of parents whose tables they inherit, and a place (the container they live in). A class
// is simply an object that others are made from.
//
//   tmultiobject -> tControlObject -> tcontainingcontrol -> tcontainerobject -> tMainLogoObject
//
// Every operation here runs under the global interpreter lock.
#pragma once

#include "core/eval/VariableTables.h"
#include "core/names/Descriptors.h"
#include "core/names/MethodTable.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoObject.h"
#include "runtime/objects/LookupChains.h"
#include "runtime/objects/ObjectSet.h"
#include "runtime/objects/PendingVariables.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zembrio {

class tmultiobject;
class tControlObject;
class tcontainerobject;
class tcontainingcontrol;

// Kinds of entries of an object's own variable table (tLogoVarDesc::creationMode).
inline constexpr uint8_t kVarOwn = 0;
inline constexpr uint8_t kVarCommon = 1;
inline constexpr uint8_t kVarProperty = 2;          // a property entry: set and read through its descriptor
inline constexpr uint8_t kVarPropertyPrototype = 3; // a property entry kept by a class for its instances

// An event handler: the instruction list that runs when the event happens.
class tlogoeventdesc : public tTabDesc {
public:
    tlogoeventdesc(tNameCode code, tlogoobject* handler);
    tlogoobject* Value() override { return handler.get(); }
    void ValueText(std::string& out) override;
    tValue handler;
};

// An object's own event table.
class tLogoEventTab : public tLogoTab {
public:
    explicit tLogoEventTab(tlogoobject* owner) : tLogoTab(owner) {}
    void NotFoundOnRemove(tNameCode code) override;
    // Sets (or replaces) the handler of an event.
    void SetHandler(tNameCode code, tlogoobject* handler);
    tlogoobject* Handler(tNameCode code) const;
};

// A name in a container's objects table, holding the object.
class tlogoobjectdesc : public tTabDesc {
public:
    tlogoobjectdesc(tNameCode code, tmultiobject* object);
    tlogoobject* Value() override;
    tmultiobject* object() const { return m_object.get(); }

private:
    tRef<tmultiobject> m_object;
};

class tLogoObjectsTab : public tLogoTab {
public:
    explicit tLogoObjectsTab(tlogoobject* owner) : tLogoTab(owner) {}
    void NotFoundOnRemove(tNameCode code) override; // erNoObject
    tmultiobject* ObjectAt(tNameCode code) const;
};

// An object's name, with its code when it is interned already. A name the free-name search made also
// carries its prefix's code and its number, for the search's hint when the object goes.
struct tObjectName {
    std::string text;
    tNameCode code = 0;
    tNameCode prefixCode = 0; // 0: not known
    uint32_t number = 0;
};

// Makes an empty object of one C++ class: what instances and classes made from an object are built of.
using tObjectMaker = tmultiobject* (*)();

class tmultiobject : public tlogoobject {
public:
    tmultiobject();
    ~tmultiobject() override;

    const char* ClassName() const override;
    void PrintForm(bool inList, std::string& out) override;

    // --- identity and place ---
    const std::string& name() const { return m_name; }
    void setName(std::string name)
    {
        m_name = std::move(name);
        m_nameCode = 0;
        m_namePrefixCode = 0;
    }
    void setName(tObjectName name)
    {
        m_name = std::move(name.text);
        m_nameCode = name.code;
        m_namePrefixCode = name.prefixCode;
        m_nameNumber = name.number;
        m_nameGeneration = NameGeneration();
    }
    // The name's code, interned once per name and language: registering and erasing need it.
    tNameCode nameCode() const;
    // The prefix's code and the number of a name the free-name search made, while the codes hold; false
    // for any other name (its number, if any, is read from the text).
    bool numberedName(tNameCode& prefixCode, uint64_t& number) const
    {
        if (!m_namePrefixCode || m_nameGeneration != NameGeneration())
            return false;
        prefixCode = m_namePrefixCode;
        number = m_nameNumber;
        return true;
    }
    // The path of owners from the main object inward, joined by "'".
    std::string fullPath() const;
    bool NameForErrors(std::string& out) override;
    bool isInstance() const { return m_instance; }
    void setInstance(bool on) { m_instance = on; }
    bool alive() const { return !m_destroyed; }
    tcontainerobject* container() const { return m_container; }
    // Number in the global list of all objects (creation order); 0 for objects not in it.
    uint64_t creationNumber() const { return m_creationNumber; }

    bool needsPlace = false;
    bool propertyClass = false;
    bool shown = true;
    tObjectMaker creationClass = nullptr; // plain tControlObject when none
    std::vector<tNameCode> paramsToMove;  // properties a new instance takes from its creation list

    // --- tables ---
    // The method and event tables are made with their first entry (most instances have neither): these
    // make a missing one, so use them to add; readers take the ...IfAny forms, nullptr when none.
    tLogoTab& ownMethods();
    tLogoTab* ownMethodsIfAny() const { return m_methods.get(); }
    // With the variables held since creation given first.
    tLogoVarTab& ownVariables()
    {
        giveHeldVariables();
        return m_variables;
    }
    tLogoEventTab& ownEvents();
    tLogoEventTab* ownEventsIfAny() const { return m_events.get(); }
    tTabDesc* ownMethod(tNameCode code) const { return m_methods ? m_methods->Lookup(code) : nullptr; }
    tTabDesc* ownEvent(tNameCode code) const { return m_events ? m_events->Lookup(code) : nullptr; }
    // In insertion order; nothing when the table was never made.
    void forEachOwnMethod(const std::function<void(tTabDesc*)>& callback) const;
    void forEachOwnEvent(const std::function<void(tTabDesc*)>& callback) const;
    const tLookupChains& chains() const { return m_chains; }
    tLookupChains::tAncestors ancestors() const { return m_chains.ancestors(); }

    // Creation of an instance: its key-menu entry and its class's own variables wait until a path asks for
    // its variables. The class's wait only when nothing inherits from the object and its table has none of
    // them: false when they must be copied now.
    void holdKeyMenu() { m_held.holdKeyMenu(); }
    bool holdClassVariables(tmultiobject* cls)
    {
        return !hasDependents() && m_held.holdClassVariables(*this, m_variables, cls);
    }

    // --- parents, behaviours and dependents ---
    const std::vector<tRef<tmultiobject>>& parents() const { return m_parents; }
    size_t baseParentCount() const { return m_baseParents; }
    tmultiobject* firstParent() const { return m_parents.empty() ? nullptr : m_parents.front().get(); }
    std::vector<tmultiobject*> behaviours() const;
    std::vector<tmultiobject*> dependents() const;
    bool hasDependents() const { return m_dependents && !m_dependents->empty(); }
    bool isBehaviour(const tmultiobject* object) const;
    // Whether the object's tables take part in this one's chains (this object included).
    bool hasAncestor(const tmultiobject* object) const;

    // Appends a base parent (creation) or a behaviour; the chains are rebuilt. A parent that would make a
    // cycle is erLinkLoop (184) and changes nothing.
    void addBaseParent(tmultiobject* parent);
    // The class and the place of a new instance at once: its chains are built once, not once for each.
    void setClassAndContainer(tmultiobject* cls, tcontainerobject* container);
    void addBehaviourLink(tmultiobject* behaviour);
    void removeBehaviourLink(tmultiobject* behaviour);
    // Puts the object in a container (nullptr: none) and rebuilds.
    void setContainer(tcontainerobject* container);

    // Rebuilds this object's chains, then those of every dependent. erLinkLoop on a cycle.
    void rebuildChains();

    // --- lookups ---
    tTabDesc* FindProc(uint32_t code, tLogoTab*& context) override;
    tTabDesc* LookupProc(uint32_t code, tLogoTab*& context) override;
    tTabDesc* LookupUsual(tLogoTab*& context, uint32_t code) override;
    bool FindEntry(uint32_t code, tTabDesc*& descriptor) override;
    void RemoveOwnEntry(uint32_t code) override;
    // Along the procedure chain only (no current method table): the first descriptor of that name.
    tTabDesc* lookupInChain(tNameCode code, tLogoTab** context = nullptr) const;
    tLogoVarDesc* lookupVariable(tNameCode code) const;     // along the variable chain
    tTabDesc* lookupEvent(tNameCode code) const;            // along the event chain
    // The object a name stands for, seen from this one (own and ancestors' objects tables, the special
    // names, "#n"); nullptr when the name does not resolve. Special names whose object is missing raise
    // their own errors.
    tlogoobject* ObjectNamed(uint32_t code) override;
    tLogoTab* DefinitionTable() override { return &ownMethods(); }

    // --- hooks of the kinds ---
    // Containers answer with their objects table.
    virtual tLogoObjectsTab* objectsTable() { return nullptr; }
    // The kind asked for, or nullptr: cheaper than a dynamic_cast on the paths every creation takes.
    virtual tcontainerobject* asContainer() { return nullptr; }
    virtual tControlObject* asControl() { return nullptr; }
    virtual tcontainingcontrol* asContainingControl() { return nullptr; }
    virtual bool isPage() const { return false; }
    virtual bool isWindowKind() const { return false; } // main or split window
    // What "create" does for the kind (plain objects: nothing).
    virtual void CreateOperation() {}
    // After the creation steps (the create procedure has run, the variables are copied).
    virtual void AfterCreation() {}
    // Once the object is registered in its container, for "new" (visible kinds show themselves).
    virtual void PostCreation() {}
    // A state list (a creation list, a saved state, "setstate") is applied between these two, so that a
    // kind can gather values that belong together and set them as one at the end. The end comes also
    // when a pair fails; nested lists come in nested pairs.
    virtual void beginStatePairs() {}
    virtual void endStatePairs() {}
    // Destroying has begun, before the object's processes are stopped: a kind that starts processes of
    // its own by itself (events waiting for the running one) starts no more.
    virtual void BeforeDestruction() {}
    // While the object is destroyed: its visible parts go away.
    virtual void KindCleanUp() {}
    // A reset keeps the object (the main window) for the next project: it drops what the last one gave it.
    virtual void ForgetProject() {}
    // A behaviour was added or removed: its event runs for this object. Filled by the events machinery.
    virtual void RunBehaviourEvent(tmultiobject* behaviour, bool added);

    // --- life ---
    // Unlinks the object from everything (global list, container, parents, dependents); the memory goes
    // with the last reference. Done once.
    void detach();
    void FreeValue() override;

    // The global list of all objects, in creation order.
    static tmultiobject* firstObject();
    // The creation number of the newest object made so far.
    static uint64_t lastCreationNumber();
    tmultiobject* nextObject() const { return m_nextObject; }

protected:
    std::string m_name;

private:
    mutable tNameCode m_nameCode = 0; // 0: not interned yet
    mutable uint32_t m_nameGeneration = 0;
    // Asking for the variables does not change what they are: a lookup gives them too.
    void giveHeldVariables() const
    {
        if (m_held.any())
            m_held.give(const_cast<tmultiobject&>(*this), const_cast<tLogoVarTab&>(m_variables));
    }
    void linkGlobal();
    void unlinkGlobal();
    void linkBaseParent(tmultiobject* parent);
    void linkContainer(tcontainerobject* container);
    void computeChains();
    void ownChainsOnly();
    // A table made for a first entry joins the chains of this object and of those that inherit from it.
    template <class T>
    T& madeTable(std::unique_ptr<T>& table);
    void rebuildRecursive();
    void addDependent(tmultiobject* d);
    void removeDependent(tmultiobject* d);
    [[noreturn]] void linkLoop(tmultiobject* culprit) const;

    bool m_rebuilding = false;
    bool m_instance = false;
    bool m_destroyed = false;
    bool m_linked = false;
    // Of a name the free-name search made (0: another name): these fill the object's padding.
    mutable tNameCode m_namePrefixCode = 0;
    std::vector<tRef<tmultiobject>> m_parents;
    size_t m_baseParents = 0;
    // Not counted: each unregisters itself. Made with the first one: most objects are instances that
    // nobody inherits from.
    std::unique_ptr<tObjectSet> m_dependents;
    tcontainerobject* m_container = nullptr;
    tLookupChains m_chains;
    std::unique_ptr<tLogoTab> m_methods;
    tLogoVarTab m_variables;
    mutable tPendingVariables m_held;
    std::unique_ptr<tLogoEventTab> m_events;
    tmultiobject* m_prevObject = nullptr;
    tmultiobject* m_nextObject = nullptr;
    uint64_t m_creationNumber = 0;
    uint32_t m_nameNumber = 0;
};

// An object that can be placed in a container and named there.
class tControlObject : public tmultiobject {
public:
    tControlObject* asControl() override { return this; }
    tcontainerobject* owner = nullptr; // the container whose objects table holds it
};

// A control that can contain objects: it decides where a child of a class is placed.
class tcontainingcontrol : public tControlObject {
public:
    tcontainingcontrol* asContainingControl() override { return this; }
    // The container in which an object of the class is placed: this one or another it chooses.
    virtual tcontainerobject* AcceptChild(tmultiobject* cls);
};

// A container: its objects table names the objects and classes made in it.
class tcontainerobject : public tcontainingcontrol {
public:
    tcontainerobject();
    ~tcontainerobject() override;

    tLogoObjectsTab* objectsTable() override { return &m_objects; }
    tcontainerobject* asContainer() override { return this; }
    tcontainerobject* AcceptChild(tmultiobject* cls) override;

    // Registers the object under its name (the table takes a reference); replaces nothing.
    void registerChild(tmultiobject* object);
    void unregisterChild(tmultiobject* object);
    tmultiobject* child(tNameCode code) const { return m_objects.ObjectAt(code); }
    // Whether the name can name an object here (not empty, no apostrophe, not a primitive's name).
    virtual bool acceptsName(const std::string& name) const;
    // The contained objects, in the order they were registered.
    std::vector<tmultiobject*> children() const { return m_children.items(); }
    // The smallest number from `from` on that, after the prefix, names no object here; interned, for the
    // object that takes it.
    tObjectName freeName(const std::string& prefix, uint64_t from);

private:
    // The object's name number is free again: a search for its prefix starts no later than there.
    void numberFreed(const tmultiobject& object);
    // The prefix's code: the objects of one class are made and erased one after another, under one prefix.
    tNameCode prefixCode(std::string_view prefix);

    tLogoObjectsTab m_objects;
    tObjectSet m_children; // not counted: the objects table holds them
    // Per name prefix (by code): every number below it names an object here, so a search starts there.
    std::unordered_map<tNameCode, uint64_t> m_freeFrom;
    // The name the last search found at its prefix's hint: registered, the hint moves past it, so that
    // the next search does not look at it first.
    struct tOffered {
        std::string name;
        uint64_t number = 0;
        uint64_t* hint = nullptr; // into m_freeFrom, whose entries stay where they are
    } m_offered;
    std::string m_lastPrefix;
    tNameCode m_lastPrefixCode = 0;
    uint32_t m_lastPrefixGeneration = 0;
};

// The value as an object of the language, or nullptr.
inline tmultiobject* asMultiObject(tlogoobject* value)
{
    return value && value->objectModel ? static_cast<tmultiobject*>(value) : nullptr;
}

// The object model's view of a process: the current object as a tmultiobject, or nullptr.
inline tmultiobject* currentMultiObject(tProcessState& ps)
{
    return asMultiObject(ps.currentObject);
}

// Runs with the object as current object inside an ask frame (the who list is kept unless clearWho);
// the frame is popped on every way out.
class tAskFrameScope {
public:
    tAskFrameScope(tProcessState& ps, tlogoobject* object, bool clearWho = false, bool countsAsAsk = false)
        : m_ps(ps)
    {
        ps.pushAskFrame(clearWho, countsAsAsk);
        ps.currentObject = object;
    }
    ~tAskFrameScope() { m_ps.popAskFrame(); }
    tAskFrameScope(const tAskFrameScope&) = delete;
    tAskFrameScope& operator=(const tAskFrameScope&) = delete;

private:
    tProcessState& m_ps;
};

// Runs the object's user procedure for a life-cycle name ("create", "destroy") as the object, when one
// answers along its class-procedure chain; built-ins of that name are not run.
void runLifeCycleProcedure(tProcessState& ps, tmultiobject* object, std::string_view key);

// Whether the code is one of the names up to "create" and "destroy": looked up along the
// class-procedure chain only.
bool isLifeCycleCode(tNameCode code);

} // namespace zembrio
