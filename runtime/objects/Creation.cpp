/*
 * Builds instances and classes from a creation list of alternating key and value pairs.
 * newInstance resolves the class; newInstanceOfClass then copies the list and picks the place and
 * name before making the object through the class's maker. Inside an ask frame with initList bound
 * to the list, it runs "create", applies keyed properties and the pairs, and copies class
 * variables. newClass follows the same shape, with the parent as base and the pairs applied in
 * saved mode. Both keep the half-made object in tHalfMade, so a throw before registration destroys
 * it, and they register it in the container only at the end.
 */
#include "runtime/objects/Creation.h"

#include "core/errors/LogoException.h"
#include "core/eval/LoopScope.h"
#include "core/eval/VariableTables.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/keys/KeyMenus.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/objects/ObjectVariables.h"
#include "runtime/objects/StatePairs.h"

#include <algorithm>

namespace zembrio {

namespace {

constexpr int kRowName = 0;
constexpr int kRowShown = 10;
constexpr int kRowDotName = 132;
constexpr int kRowMyPlace = 171;
constexpr int kRowKeyMenu = 176;

// Set by setPropertyEntryCopier; while it is null, copyPropertyEntries does nothing.
tPropertyEntryCopier gPropertyCopier = nullptr;

// The maker for classes without a creationClass: a plain control object.
tmultiobject* makePlainObject()
{
    return new tControlObject();
}

// A word matches a row when it interns to one of the row's spellings or to one of its getter
// codes. Setter codes do not count, and a row whose nameCode is 0 matches nothing.
bool rowHasCode(int row, tNameCode code)
{
    const tPropertyRow& r = PropertyRow(row);
    if (r.nameCode == 0)
        return false;
    for (const std::string& s : r.spellings)
        if (Intern(s) == code)
            return true;
    std::vector<tNameCode> setters, getters;
    RowCodes(row, setters, getters);
    return std::find(getters.begin(), getters.end(), code) != getters.end();
}

// The value a creation list gives a property, or nullptr.
tlogoobject* listProperty(tlogoobject* list, int row)
{
    // Walks the list two at a time as key and value, and the first matching key wins. For example,
    // [k1 v1 k2 v2 k3] looks at k1 and k2 only, because k3 has no value after it.
    auto* l = valueCast<tLogoList>(list);
    for (tLogoList* c = l; c && c->first() && c->rest() && c->rest()->first(); c = c->rest()->rest())
        if (c->first()->IsWord() && rowHasCode(row, c->first()->AsNameCode()))
            return c->rest()->first();
    return nullptr;
}

// The same walk, matched on the key's name code alone, for properties known by code rather than by
// row.
tlogoobject* listPropertyByCode(tlogoobject* list, tNameCode code)
{
    auto* l = valueCast<tLogoList>(list);
    for (tLogoList* c = l; c && c->first() && c->rest() && c->rest()->first(); c = c->rest()->rest())
        if (c->first()->IsWord() && c->first()->AsNameCode() == code)
            return c->rest()->first();
    return nullptr;
}

std::string textOf(tlogoobject* value)
{
    return value->PrintText();
}

// The class named by the reference: the main object for the empty list.
tmultiobject* classFrom(tmultiobject* seenFrom, tlogoobject* reference)
{
    if (reference->IsList() && reference->IsEmpty())
        return mainObject();
    return resolveObject(seenFrom, reference, true);
}

// The nearest object at or above o that can contain objects.
tcontainingcontrol* containingAbove(tmultiobject* o)
{
    // Starts at o itself and climbs the container chain; the result is null when nothing on the
    // way can contain objects.
    for (; o; o = o->container())
        if (tcontainingcontrol* c = o->asContainingControl())
            return c;
    return nullptr;
}

// Three cases, in order. First, a place named in the list is resolved from the current object and
// raised to the nearest containing control at or above it. Second, the current object is used when
// it can contain. Otherwise the nearest containing control above the current object is used,
// falling back to the given container. AcceptChild makes the final choice.
tcontainerobject* choosePlace(tProcessState& ps, tcontainerobject* container, tmultiobject* cls, tlogoobject* list)
{
    tmultiobject* current = currentMultiObject(ps);
    if (tlogoobject* place = listProperty(list, kRowMyPlace)) {
        tmultiobject* named = resolveObject(current ? current : container, place, true);
        tcontainingcontrol* c = containingAbove(named);
        // A named place with nothing able to contain above it yields null, which fails later only
        // for kinds that need a place.
        return c ? c->AcceptChild(cls) : nullptr;
    }
    if (tcontainingcontrol* c = current ? current->asContainingControl() : nullptr)
        return c->AcceptChild(cls);
    tcontainingcontrol* above = containingAbove(current ? current->container() : nullptr);
    return (above ? above : static_cast<tcontainingcontrol*>(container))->AcceptChild(cls);
}

// A name comes in one of three ways. An explicit name must be accepted as given. A dot name is
// used as given when free, and numbered after its digits otherwise. Failing both, the class's
// prefix is numbered from 1.
tObjectName chooseName(tcontainerobject* container, tmultiobject* cls, tlogoobject* list)
{
    if (tlogoobject* given = listProperty(list, kRowName)) {
        std::string name = textOf(given);
        if (!container->acceptsName(name))
            throw eLogoException(erInvalidObjName, given);
        return {std::move(name)};
    }
    if (tlogoobject* given = listProperty(list, kRowDotName)) {
        std::string name = textOf(given);
        if (const tNameCode code = Intern(name); !container->child(code) && container->acceptsName(name))
            return {std::move(name), code};
        // Strips the trailing digits. For example, "box12" gives stem "box" and number 12, so
        // freeName is asked from 13; "box" gives number 0 and is asked from 1.
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9')
            --digits;
        uint64_t number = 0;
        const std::string tail = name.substr(digits);
        // A tail of 18 or more digits leaves the number at 0, which keeps stoull within range.
        if (!tail.empty() && tail.size() < 18)
            number = std::stoull(tail);
        std::string stem = name.substr(0, digits);
        // A name made only of digits leaves an empty stem and is refused.
        if (stem.empty() || !container->acceptsName(stem + "1"))
            throw eLogoException(erInvalidObjName, given);
        return container->freeName(stem, number + 1);
    }
    // The prefix is looked up from the class. With none, or with one the container refuses, the
    // main prefix is used instead.
    tLogoVarDesc* prefix = cls->lookupVariable(fixedCodes().namePrefix);
    std::string stem = prefix && prefix->Value() ? textOf(prefix->Value()) : std::string();
    if (stem.empty() || !container->acceptsName(stem + "1"))
        stem = primaryName("prefix", "main");
    return container->freeName(stem, 1);
}

void copyPropertyEntries(tmultiobject* object)
{
    if (!gPropertyCopier)
        return;
    // Collects the first-parent line from nearest to farthest, then calls the copier from the
    // farthest down, so the nearest property class copies last.
    std::vector<tmultiobject*> line;
    for (tmultiobject* p = object->firstParent(); p; p = p->firstParent())
        line.push_back(p);
    for (auto it = line.rbegin(); it != line.rend(); ++it)
        if ((*it)->propertyClass)
            gPropertyCopier(*it, object);
}

// Registers the made object in the container, replacing a same-named one that nobody depends on.
void registerMade(tcontainerobject* container, tmultiobject* made)
{
    // The main object, or any object with dependents, cannot be replaced and raises erEraseDesc.
    // Otherwise the old object is destroyed, with its destroy procedure, before the new one is
    // registered.
    if (tmultiobject* old = container->child(made->nameCode()); old && old != made) {
        if (old->hasDependents() || old == mainObject())
            throw eLogoException(erEraseDesc, made->name());
        destroyObject(old);
    }
    container->registerChild(made);
    // Only controls record their owning container, which destroyObject reads in order to
    // unregister them.
    if (tControlObject* control = made->asControl())
        control->owner = container;
}

// A half-made object goes again when its creation fails.
struct tHalfMade {
    // The counted reference keeps the object alive until done is set or the destruction has run.
    tRef<tmultiobject> object;
    bool done = false;
    ~tHalfMade()
    {
        if (done || !object)
            return;
        // Unwinding already carries an error (running out of memory, say): taking the half-made object
        // down must not throw another.
        try {
            // The false argument means no destroy procedure runs for an object whose creation
            // never finished.
            destroyObject(object.get(), false);
        } catch (const std::exception&) {
        }
    }
};

tmultiobject* makeFrom(tmultiobject* cls)
{
    // The object is made by the class's maker, or as a plain control object. It also inherits the
    // maker, so objects made from it are built the same way.
    tObjectMaker maker = cls->creationClass ? cls->creationClass : makePlainObject;
    tmultiobject* o = maker();
    o->creationClass = cls->creationClass;
    return o;
}

} // namespace

void setPropertyEntryCopier(tPropertyEntryCopier copier)
{
    gPropertyCopier = copier;
}

tmultiobject* newInstance(tProcessState& ps, tcontainerobject* container, tlogoobject* classReference,
                          tlogoobject* creationList, tCreationKind kind)
{
    // The list is copied; the class must be a control object.
    if (!creationList->IsList())
        throw eLogoException(erExpectList, creationList);
    // Class references resolve from the current object, or from the container when no object is
    // current.
    tmultiobject* seenFrom = currentMultiObject(ps);
    tmultiobject* cls = classFrom(seenFrom ? seenFrom : container, classReference);
    // Only control classes can be instantiated; a null or non-control class raises
    // erIvalidPrototype.
    if (!cls || !cls->asControl())
        throw eLogoException(erIvalidPrototype, classReference);
    return newInstanceOfClass(ps, container, cls, creationList, kind);
}

tmultiobject* newInstanceOfClass(tProcessState& ps, tcontainerobject* container, tmultiobject* cls,
                                 tlogoobject* creationList, tCreationKind kind)
{
    // The clone leaves the caller's list untouched. A saved-state list is first passed through
    // savedStateNames and given load parameters.
    tValue list(creationList->Clone());
    if (kind == tCreationKind::savedState)
        list = withLoadParameters(savedStateNames(list.get()).get());
    // A counted reference keeps the class alive through the whole creation, during which Logo code
    // runs.
    tRef<tmultiobject> keepClass(cls);

    // Place and name.
    tcontainerobject* place = choosePlace(ps, container, cls, list.get());
    // Place and name are settled before the object exists, so a refused name throws with nothing
    // to undo.
    tObjectName name = chooseName(container, cls, list.get());

    // The object, with the class as its only parent, in its place.
    tHalfMade made{tRef<tmultiobject>(makeFrom(cls))};
    tmultiobject* object = made.object.get();
    object->setName(std::move(name));
    object->setInstance(true);
    ps.lastObject = object;
    // Kinds that need a place fail here with erNoMyplace, and tHalfMade then destroys the object.
    if (object->needsPlace && !place)
        throw eLogoException(erNoMyplace, primaryName("dict", "myPlace"));
    object->setClassAndContainer(cls, place);
    // paramsToMove comes from the class and is used below to pick keyed values out of the list.
    object->paramsToMove = cls->paramsToMove;
    // Property entries of the property classes on the class line.
    copyPropertyEntries(object);
    // Its key menu.
    object->holdKeyMenu();
    {
        // As the object, with "initList" holding the creation list.
        tAskFrameScope as(ps, object);
        // The local frame makes initList local to this creation, where the create procedure sees
        // it and may change it.
        tLocalFrame scope(ps);
        ps.locals->MakeLocal(fixedCodes().initList, list.get());
        tlogoobject* shown = listProperty(list.get(), kRowShown);
        // The object is shown unless the list gives the shown row a boolean false; a missing or
        // non-boolean value leaves it shown.
        object->shown = !shown || !shown->IsBool() || shown->AsBool();
        // The create procedure.
        if (kind == tCreationKind::instance)
            runLifeCycleProcedure(ps, object, "create");
        // The key menu, then the properties to move that the list gives.
        if (tlogoobject* keys = listProperty(list.get(), kRowKeyMenu))
            object->lookupVariable(PropertyRow(kRowKeyMenu).nameCode)->SetValue(keys);
        // Each property to move takes its value from a pair keyed by its own code. Codes the
        // object has no variable for are skipped.
        for (tNameCode code : object->paramsToMove)
            if (tlogoobject* value = listPropertyByCode(list.get(), code))
                if (tLogoVarDesc* v = object->lookupVariable(code))
                    v->SetValue(value);
        // The pairs of initList as the create procedure left them.
        tValue initList(ps.locals->PeekValue(fixedCodes().initList));
        if (initList && initList->IsList())
            applyStatePairs(object, initList.get(), tStateMode::creation);
        // The class's own variables.
        if (kind == tCreationKind::instance && !object->holdClassVariables(cls))
            copyOwnVariables(object, cls);
    }
    // AfterCreation runs outside the ask frame and before registration.
    object->AfterCreation();
    // Registered in the container that made it.
    registerMade(container, object);
    // From here the container owns the object and tHalfMade leaves it alone. PostCreation runs
    // last and only for instances, and a throw from it leaves the object registered.
    made.done = true;
    if (kind == tCreationKind::instance)
        object->PostCreation();
    return object;
}

// Works like an instance, with three differences. The parent must be a control class that is not
// an instance. The name is taken as given, where a list gives the empty name, which the container
// must accept. The pairs apply in saved mode before the parent's own variables are copied.
tmultiobject* newClass(tProcessState& ps, tcontainerobject* container, tlogoobject* parentReference,
                       tlogoobject* nameValue, tlogoobject* creationList)
{
    if (!creationList->IsList())
        throw eLogoException(erExpectList, creationList);
    tmultiobject* seenFrom = currentMultiObject(ps);
    tmultiobject* parent = classFrom(seenFrom ? seenFrom : container, parentReference);
    if (!parent || !parent->asControl() || parent->isInstance())
        throw eLogoException(erIvalidPrototypeMain, parentReference);
    tRef<tmultiobject> keepParent(parent);
    const std::string name = nameValue->IsList() ? std::string() : textOf(nameValue);
    if (!container->acceptsName(name))
        throw eLogoException(erInvalidObjName, nameValue);

    tHalfMade made{tRef<tmultiobject>(makeFrom(parent))};
    tmultiobject* cls = made.object.get();
    cls->setName(name);
    cls->setInstance(false);
    // The parent becomes the base, and setInstance(false) marks the new object as a class, so it
    // can in turn be a parent.
    cls->addBaseParent(parent);
    cls->paramsToMove = parent->paramsToMove;
    cls->needsPlace = parent->needsPlace;
    addKeyMenuProperty(cls);
    ps.lastObject = cls;
    {
        tAskFrameScope as(ps, cls);
        applyStatePairs(cls, savedStateNames(creationList).get(), tStateMode::saved);
        copyOwnVariables(cls, parent);
    }
    registerMade(container, cls);
    made.done = true;
    return cls;
}

} // namespace zembrio
