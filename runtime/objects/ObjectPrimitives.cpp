// The primitives that make, erase and change objects: creation and erasure (bound to the container
// that names the objects), object variables, behaviours and clones.
#include "core/eval/LoopScope.h"
#include "core/eval/UserProcedures.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/objects/ObjectVariables.h"
#include "runtime/processes/HeldSection.h"

namespace zembrio {

namespace {

using tContainerFunction = tlogoobject* (*)(tArgs& args, tcontainerobject& container, bool valueWanted);

// A primitive bound to the container whose method table holds it.
class tContainerProc : public tProcDesc {
public:
    tContainerProc(tNameCode code, int32_t inputs, bool variable, tContainerFunction function)
        : tProcDesc(code, inputs, variable), m_function(function)
    {
    }
    // A plain call wants no value, so the creating primitives output nothing; both value entries
    // pass true, so "new" and the others output the new object's name.
    void Call(tProcessState& ps, int32_t n) override { run(ps, n, false); }
    void ValueEntry(tProcessState& ps, int32_t n) override { run(ps, n, true); }
    void ValueEntryNoTail(tProcessState& ps, int32_t n) override { run(ps, n, true); }

private:
    // Runs the bound function with the container as its target and puts its result in place of the
    // n inputs on the stack; a command's nullptr result goes there too.
    void run(tProcessState& ps, int32_t n, bool valueWanted)
    {
        // The target container is the owner of the method table holding this descriptor, so a
        // "new" found in a container's own methods makes objects inside that container; with no
        // table, or an owner that is not a container, the main object is used.
        tmultiobject* owner = table ? asMultiObject(table->owner()) : nullptr;
        tcontainerobject* container = owner ? owner->asContainer() : nullptr;
        if (!container)
            container = mainObject();
        tArgs args(ps, n);
        ps.stack.ReplaceTop(n, m_function(args, *container, valueWanted));
    }
    tContainerFunction m_function;
};

// New objects output their name when a value is wanted: `make "t new "turtle []` keeps it.
tlogoobject* madeName(tmultiobject* object, bool valueWanted)
{
    // Outputs nullptr when the caller wants no value, so a command use leaves nothing on the
    // stack.
    return valueWanted ? makeWord(object->name()) : nullptr;
}

tlogoobject* newObjectFromInputs(tArgs& a, tcontainerobject& c, bool valueWanted)
{
    // The inputs after the class form the creation list.
    tListBuilder list;
    // Index 0 is the class, so `newobject "turtle 1 2` makes a "turtle" instance with the creation
    // list [1 2]; with only the class the list is empty.
    for (int32_t i = 1; i < a.count(); ++i)
        list.append(a[i]);
    tRef<tLogoList> creation = list.take();
    return madeName(newInstance(a.ps, &c, a[0], creation.get(), tCreationKind::instance), valueWanted);
}

tlogoobject* newInstanceOf(tArgs& a, tcontainerobject& c, bool valueWanted)
{
    // Unlike newobject, the creation list arrives whole as the second input.
    return madeName(newInstance(a.ps, &c, a[0], a[1], tCreationKind::instance), valueWanted);
}

tlogoobject* newFromState(tArgs& a, tcontainerobject& c, bool valueWanted)
{
    // Same inputs as "new", but the object is built as a saved state rather than a fresh instance.
    return madeName(newInstance(a.ps, &c, a[0], a[1], tCreationKind::savedState), valueWanted);
}

tlogoobject* newClassOf(tArgs& a, tcontainerobject& c, bool valueWanted)
{
    return madeName(newClass(a.ps, &c, a[0], a[1], a[2]), valueWanted);
}

void eraseNamed(tProcessState& ps, tcontainerobject& c, tlogoobject* name, bool complete)
{
    // The table entry is looked up for its flags, and the object itself through the container's
    // children; an unknown name raises erNoObject.
    const tNameCode code = nameInput(name);
    tTabDesc* entry = c.objectsTable()->Lookup(code);
    tmultiobject* object = c.child(code);
    if (!object)
        throw eLogoException(erNoObject, name);
    // System objects can be erased only while a project is loading.
    if ((entry->flags & kDescSystem) && !options().projectLoading)
        throw eLogoException(erErasePersistent, name);
    // Without complete, any dependent that lives elsewhere (an instance or an object using it as a
    // behaviour) stops the erase; with complete nothing is checked and everything goes.
    if (!complete && object->hasDependents()) {
        // Objects it contains go with it; objects made from it or using it as a behaviour forbid it.
        for (tmultiobject* d : object->dependents())
            if (d->container() != object)
                throw eLogoException(erEraseDesc, name);
    }
    destroyObject(object);
    (void)ps;
}

// The process that erased the object it runs as ends once the erase is done.
void endIfOwnObjectGone(tProcessState& ps)
{
    if (!ps.ownObjectGone)
        return;
    // The flag is cleared before the stop so it does not carry over, and the exception then ends
    // the process.
    ps.ownObjectGone = false;
    ps.requestStop();
    throw eTerminateException(0);
}

tlogoobject* eraseObjects(tArgs& a, tcontainerobject& c, bool)
{
    tProcessState& ps = a.ps;
    // The erasing flag stays set for the whole call and is restored on the way out, even when an
    // erase throws.
    tScopedSetting erasing(ps.erasing, true);
    for (int32_t i = 0; i < a.count(); ++i) {
        // A list input names several objects and is walked until its first empty rest; a word
        // names one. Objects erased before a failing name stay erased.
        if (auto* list = valueCast<tLogoList>(a[i])) {
            for (tLogoList* l = list; l && l->first(); l = l->rest())
                eraseNamed(ps, c, l->first(), false);
        } else {
            eraseNamed(ps, c, a[i], false);
        }
    }
    // Checked only after every input is handled, so all the erases are done before the process
    // ends.
    endIfOwnObjectGone(ps);
    return nullptr;
}

tlogoobject* eraseComplete(tArgs& a, tcontainerobject& c, bool)
{
    tScopedSetting erasing(a.ps.erasing, true);
    eraseNamed(a.ps, c, a[0], true);
    endIfOwnObjectGone(a.ps);
    return nullptr;
}

struct tContainerEntry {
    std::string_view key;
    int32_t inputs;
    bool variable;
    tContainerFunction function;
};

// Each row gives the key, the default input count and whether more inputs are accepted:
// "newobject" and "eraseobject" take any number.
constexpr tContainerEntry kMaking[] = {
    {"newobject", 1, true, newObjectFromInputs},
    {"new", 2, false, newInstanceOf},
    {"newclass", 3, false, newClassOf},
    {"eraseobject", 1, true, eraseObjects},
    {"erasecomplete", 1, false, eraseComplete},
};
constexpr tContainerEntry kFromState[] = {
    {".new", 2, false, newFromState},
    {".new.", 2, false, newFromState},
};

// --- variables ---

tlogoobject* haveOwn(tArgs& a)
{
    // The last argument picks own (false) or common (true) for the new variable.
    haveVariable(&currentObjectOf(a.ps), nameInput(a[0]), a[1], false);
    return nullptr;
}

tlogoobject* haveCommon(tArgs& a)
{
    haveVariable(&currentObjectOf(a.ps), nameInput(a[0]), a[1], true);
    return nullptr;
}

tlogoobject* setVariable(tArgs& a)
{
    setObjectVariable(&currentObjectOf(a.ps), nameInput(a[0]), a[1]);
    return nullptr;
}

tlogoobject* getVariable(tArgs& a)
{
    return getObjectVariable(&currentObjectOf(a.ps), nameInput(a[0], false));
}

// "name": the value first, then the name; through the procedure scopes like "make".
tlogoobject* nameCommand(tArgs& a)
{
    // The value comes first and the name second, the reverse of the usual order.
    a.ps.locals->SetValue(nameInput(a[1]), a[0]);
    return nullptr;
}

tlogoobject* nameExists(tArgs& a)
{
    // A non-word or an empty word answers false without any lookup.
    if (!a[0]->IsWord() || a[0]->IsEmpty())
        return makeBool(false);
    return makeBool(a.ps.locals->PeekValue(a[0]->AsNameCode()) != nullptr);
}

// The operation a kind performs when its object is made; plain objects have none.
tlogoobject* create(tArgs& a)
{
    currentObjectOf(a.ps).CreateOperation();
    return nullptr;
}

// --- behaviours ---

tmultiobject* behaviourInput(tArgs& a)
{
    // The name must resolve: one that does not raises erNoObject.
    return resolveObject(&currentObjectOf(a.ps), a[0], true);
}

void addBehaviour(tArgs& a, bool withVariablesAndEvent)
{
    tmultiobject& self = currentObjectOf(a.ps);
    tmultiobject* b = behaviourInput(a);
    // Adding a parent the object already has, its class included, does nothing: no link, no
    // variables, no event.
    for (const auto& p : self.parents())
        if (p.get() == b)
            return;
    self.addBehaviourLink(b);
    if (!withVariablesAndEvent)
        return;
    // The variables are copied before the event runs, so the "onAddBehaviour" handler already sees
    // them.
    copyOwnVariables(&self, b);
    self.RunBehaviourEvent(b, true);
}

tlogoobject* removeBehaviour(tArgs& a)
{
    tmultiobject& self = currentObjectOf(a.ps);
    tmultiobject* b = behaviourInput(a);
    // Removing an object that is not one of the behaviours raises erNotFoundObj.
    if (!self.isBehaviour(b))
        throw eLogoException(erNotFoundObj, b->name());
    // The reference keeps the behaviour alive while its event runs and its link is removed.
    tRef<tmultiobject> keep(b);
    // The "onDeleteBehaviour" event runs only when a process is present.
    if (a.ps.process)
        self.RunBehaviourEvent(b, false);
    self.removeBehaviourLink(b);
    return nullptr;
}

// --- clone ---

// A copy of the object's own tables in a new object of the same class, in the same place.
tmultiobject* copyObject(tProcessState& ps, tmultiobject* source, tlogoobject* nameValue)
{
    // The copy is placed in the source's owner when it is a control object, and otherwise in the
    // main object.
    tcontainerobject* owner = nullptr;
    if (auto* control = dynamic_cast<tControlObject*>(source))
        owner = control->owner;
    if (!owner)
        owner = mainObject();
    tListBuilder pairs;
    // The creation list is one key and value pair: the given name under "name", or, with no name,
    // the source's own name under ".name".
    if (nameValue) {
        pairs.append(tValue(makeWord(primaryName("dict", "name"))).get());
        pairs.append(nameValue);
    } else {
        pairs.append(tValue(makeWord(primaryName("dict", ".name"))).get());
        pairs.append(tValue(makeWord(source->name())).get());
    }
    tRef<tLogoList> creation = pairs.take();
    // The copy's class is the source's first parent, or the main object when there is none.
    tmultiobject* cls = source->firstParent() ? source->firstParent() : mainObject();
    // Creation runs as though asked by the source's container, or by the owner when the source has
    // none.
    tAskFrameScope asOwner(ps, source->container() ? static_cast<tmultiobject*>(source->container()) : owner);
    tmultiobject* copy = newInstanceOfClass(ps, owner, cls, creation.get(), tCreationKind::savedState);
    copy->setInstance(source->isInstance());
    for (tmultiobject* b : source->behaviours())
        copy->addBehaviourLink(b);
    source->ownVariables().ForEachInOrder([&](tTabDesc* d) {
        tLogoVarDesc* v = d->AsVar();
        // Property variables are skipped; each other variable keeps its value, creation mode and
        // program-defined mark.
        if (!v || v->creationMode == kVarProperty || v->creationMode == kVarPropertyPrototype)
            return;
        copy->ownVariables().SetValue(d->code, v->Value());
        tLogoVarDesc* mine = copy->ownVariables().Lookup(d->code)->AsVar();
        mine->creationMode = v->creationMode;
        mine->programDefined = v->programDefined;
    });
    // User procedures are redefined from their definition lists (and text when present), and
    // getters and setters are rebuilt for the same variable; other own methods are not copied.
    source->forEachOwnMethod([&](tTabDesc* d) {
        tProcDesc* p = d->AsProc();
        if (p && p->userProcedure) {
            tValue definition(p->DefinitionList());
            auto* user = dynamic_cast<tLogoProcDesc*>(p);
            DefineFromList(copy, NameOf(d->code), definition.get(), user ? user->Text() : std::string());
        } else if (auto* g = dynamic_cast<tGetFunc*>(d)) {
            copy->ownMethods().Add(new tGetFunc(g->code, g->variable));
        } else if (auto* s = dynamic_cast<tSetFunc*>(d)) {
            copy->ownMethods().Add(new tSetFunc(s->code, s->variable));
        }
    });
    source->forEachOwnEvent([&](tTabDesc* d) { copy->ownEvents().SetHandler(d->code, d->Value()); });
    return copy;
}

// One clone at a time: a copy sees its source whole.
tEvent& cloneSection()
{
    static tEvent section(tEvent::tReset::automatic, true);
    return section;
}

tlogoobject* cloneValue(tArgs& a, bool valueWanted)
{
    tmultiobject* source = resolveObject(&currentObjectOf(a.ps), a[0], true);
    auto* names = valueCast<tLogoList>(a[1]);
    // The second input must be a list of names.
    if (!names)
        throw eLogoException(erExpectList, a[1]);
    // The main object cannot be a prototype.
    if (source == mainObject())
        throw eLogoException(erIvalidPrototype, a[0]);
    tRef<tmultiobject> keep(source); // another process may erase it while this one waits
    tHeldSection held(a.ps, cloneSection());
    // Checked after the wait, since another process may have erased the source meanwhile.
    if (!source->alive())
        throw eLogoException(erNoObject, a[0]);
    std::vector<tmultiobject*> copies;
    // An empty name list gives one copy; otherwise `clone "t [a b]` makes two copies, named a and
    // b.
    if (names->IsEmpty())
        copies.push_back(copyObject(a.ps, source, nullptr));
    for (tLogoList* c = names; c && c->first(); c = c->rest())
        copies.push_back(copyObject(a.ps, source, c->first()));
    if (!valueWanted)
        return nullptr;
    // One copy outputs its name as a word; several output a list of names.
    return copies.size() == 1 ? makeWord(copies.front()->name()) : nameList(copies);
}

constexpr tPrimitiveEntry kVariables[] = {
    {"haveown", 2, false, haveOwn},
    {"havecommon", 2, false, haveCommon},
    {"set", 2, false, setVariable},
    {"get", 1, false, getVariable},
    {"name_command", 2, false, nameCommand},
    {"name?", 1, false, nameExists},
    {"create", 0, false, create},
    {"addBehaviour", 1, false, [](tArgs& a) -> tlogoobject* {
         // The public form also copies the behaviour's variables and runs its add event.
         addBehaviour(a, true);
         return nullptr;
     }},
    {".addbehaviour", 1, false, [](tArgs& a) -> tlogoobject* {
         // The dotted form only adds the link.
         addBehaviour(a, false);
         return nullptr;
     }},
    {"removeBehaviour", 1, false, removeBehaviour},
};

void registerEntries(tPrimitiveRegistrar& r, std::span<const tContainerEntry> entries)
{
    // Every spelling of a key gets its own descriptor bound to the same function.
    for (const tContainerEntry& e : entries)
        r.addEachSpelling(e.key, [&](tNameCode code) { return new tContainerProc(code, e.inputs, e.variable, e.function); });
}

const tPrimitiveFamily family(tCatalogueSection::objects, [](tPrimitiveRegistrar& r) {
    registerEntries(r, kMaking);
    // Skipping the first entry registers only ".new." here; containers made with savedState get
    // both forms from registerContainerPrimitives.
    registerEntries(r, std::span(kFromState).subspan(1)); // the main object has ".new." only
    r.add(kVariables);
    r.addEachSpelling("clone", [](tNameCode code) { return new tMainPasProcDescBF(code, 2, cloneValue); });
});

} // namespace

void registerContainerPrimitives(tcontainerobject& container, bool savedState)
{
    // Each alias of each key goes into the container's own method table, so tContainerProc::run
    // later finds this container as the table's owner.
    auto add = [&](std::span<const tContainerEntry> entries) {
        for (const tContainerEntry& e : entries)
            for (tNameCode code : Aliases(e.key))
                container.ownMethods().Add(new tContainerProc(code, e.inputs, e.variable, e.function));
    };
    add(kMaking);
    // ".new" and ".new." are added only for containers that take saved states.
    if (savedState)
        add(kFromState);
}

} // namespace zembrio
