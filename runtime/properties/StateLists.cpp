// State lists: name-value pairs applied to an object ("setstate", creation lists, saved states), and the
// creation parameters a "create" procedure reads ("getparam", "peekparam").
#include "core/errors/LogoException.h"
#include "core/eval/UserProcedures.h"
#include "core/eval/VariableTables.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/process/StopCheck.h"
#include "core/values/LogoValues.h"
#include "core/values/NumberText.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/objects/ObjectVariables.h"
#include "runtime/objects/StatePairs.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "runtime/properties/QualifiedNames.h"

namespace zembrio {

namespace {

tmultiobject* currentObject(tProcessState& ps)
{
    return &currentObjectOf(ps);
}

// Renames the object in its container's objects table.
void rename(tmultiobject* object, tlogoobject* value)
{
    std::string name;
    value->AsText(name);
    if (name == object->name())
        return;
    tcontainerobject* place = object->container();
    if (!validObjectName(name) || (place && !place->acceptsName(name)))
        throw eLogoException(erInvalidObjName, value);
    if (tmultiobject* other = place ? place->child(Intern(name)) : nullptr; other && other != object)
        throw eLogoException(erObjNameDuplicate, value);
    tValue keep(object); // the table's reference goes while it is out
    if (place)
        place->unregisterChild(object);
    object->setName(name);
    if (place)
        place->registerChild(object);
}

// A plain name: an event, the object's name, a property, a property's further name, or a variable.
void applyPlain(tmultiobject* object, tNameCode code, const std::string& text, tlogoobject* value, tStateMode mode)
{
    if (IsEvent(code)) {
        object->ownEvents().SetHandler(code, value);
        return;
    }
    if (isSynonymOf(text, "dict", ".name"))
        return;
    if (isSynonymOf(text, "dict", "name")) {
        // Creation reads the name itself.
        if (mode == tStateMode::state)
            rename(object, value);
        return;
    }
    tLogoVarDesc* found = object->lookupVariable(code);
    if (tPseudoVarDesc* property = asProperty(found)) {
        if (tPseudoVarDesc* own = asProperty(object->ownVariables().Lookup(code)))
            own->SetValue(value);
        else
            tPseudoVarDesc(code, property->access, object).SetValue(value);
        return;
    }
    if (tPseudoVarDesc* further = propertyByFurtherName(object, code)) {
        further->SetValue(value);
        return;
    }
    // A variable the object sees is set; a new one becomes its own.
    if (found && mode != tStateMode::creation)
        found->SetValue(value);
    else
        haveVariable(object, code, value, false);
}

void applyPair(tmultiobject* object, tlogoobject* nameValue, tlogoobject* value, tStateMode mode)
{
    if (!nameValue->IsWord())
        throw eLogoException(erExpectWord, nameValue);
    std::string text;
    nameValue->AsText(text);
    const tQualifiedName q = ReadQualifiedName(text, kStateListKinds);
    if (q.name.empty())
        throw eLogoException(erEmptyWord, nameValue);
    const tNameCode code = Intern(q.name);
    switch (q.kind) {
    case nkCommon:
        if (q.name[0] != '@') // the object model's own variables are not for state lists
            haveVariable(object, code, value, true);
        return;
    case nkEvent:
        if (!IsEvent(code))
            throw eLogoException::withCulpritCode(erUnDefEvenet, code);
        object->ownEvents().SetHandler(code, value);
        return;
    case nkDefine:
        if (value->IsWord()) {
            std::string source;
            value->AsText(source);
            DefineFromText(object, source);
        } else {
            DefineFromList(object, q.name, value);
        }
        return;
    case nkOwn:
        haveVariable(object, code, value, false);
        return;
    default:
        applyPlain(object, code, q.name, value, mode);
        return;
    }
}

tlogoobject* setstate(tArgs& a)
{
    applyStatePairs(currentObject(a.ps), a[0], tStateMode::state);
    return nullptr;
}

// A saved project's top level stands for the main window: the saver writes the window's own state as
// ".setstate." there, and the project text runs in the main object.
template <bool topLevelIsMainWindow>
tlogoobject* setSavedState(tArgs& a)
{
    if (!valueCast<tLogoList>(a[0]))
        throw eLogoException(erExpectList, a[0]);
    tValue converted = savedStateNames(a[0]);
    tmultiobject* target = currentObject(a.ps);
    if (tmultiobject* window = mainWindowObject(); topLevelIsMainWindow && window && target == mainObject())
        target = window;
    applyStatePairs(target, converted.get(), tStateMode::state);
    return nullptr;
}

// "getparam" and "peekparam": the value after the name in the creation list, or the class's variable of
// that name, or the default.
tlogoobject* creationParameter(tArgs& a, bool take)
{
    const tNameCode initList = fixedCodes().initList;
    tlogoobject* held = a.ps.locals->PeekValue(initList);
    auto* list = valueCast<tLogoList>(held);
    if (!list)
        throw eLogoException(erExpectList, held ? held : tValue(makeWord(NameOf(initList))).get());
    std::string wanted;
    a[0]->AsText(wanted);
    auto matches = [&](tlogoobject* item) { return sameName(trimmed(item->PrintText()), trimmed(wanted)); };
    // Names stand at the odd places; a value that reads like the name is no name.
    tlogoobject* value = nullptr;
    for (tLogoList* c = list; c && c->first(); c = c->rest() ? c->rest()->rest() : nullptr) {
        if (!matches(c->first()))
            continue;
        if (!c->rest() || !c->rest()->first())
            throw eLogoException(erEvenNumber, list);
        value = c->rest()->first();
        break;
    }
    if (value) {
        tValue result(value);
        if (take) {
            tListBuilder rest;
            for (tLogoList* c = list; c && c->first(); c = c->rest() ? c->rest()->rest() : nullptr) {
                if (matches(c->first()))
                    continue;
                rest.append(c->first());
                if (c->rest() && c->rest()->first())
                    rest.append(c->rest()->first());
            }
            a.ps.locals->SetValue(initList, rest.take().get());
        }
        return handOver(std::move(result));
    }
    tmultiobject* object = currentMultiObject(a.ps);
    tmultiobject* cls = object ? object->firstParent() : nullptr;
    tTabDesc* d = cls ? cls->ownVariables().Lookup(Intern(wanted)) : nullptr;
    tlogoobject* inherited = d ? d->Value() : nullptr;
    return inherited ? inherited : a[1];
}

constexpr tPrimitiveEntry kStateLists[] = {
    {"setstate", 1, false, setstate},
    {".setstate", 1, false, setSavedState<false>},
    {".setstate.", 1, false, setSavedState<true>},
    {"getparam", 2, false, [](tArgs& a) { return creationParameter(a, true); }},
    {"peekparam", 2, false, [](tArgs& a) { return creationParameter(a, false); }},
};

const tPrimitiveFamily family(tCatalogueSection::eventsAndProperties, [](tPrimitiveRegistrar& r) {
    r.add(kStateLists);
});

tSavedImageLookup gSavedImageLookup = nullptr;
tLoadParameterSource gLoadParameterSource = nullptr;

bool sameNameWord(tlogoobject* a, tlogoobject* b)
{
    return a->IsWord() && b->IsWord() && a->AsNameCode() == b->AsNameCode();
}

} // namespace

bool isPictureRow(int32_t row)
{
    return row == 28 || row == 37 || row == 53 || row == 60;
}

tValue savedStateNames(tlogoobject* list)
{
    auto* cells = valueCast<tLogoList>(list);
    if (!cells)
        return tValue(list);
    tListBuilder converted;
    int32_t row = -1;
    bool atName = true;
    tStopCheck stop;
    for (tLogoList* c = cells; c && c->first(); c = c->rest(), atName = !atName) {
        stop.step();
        tlogoobject* item = c->first();
        if (!atName) {
            tlogoobject* image = nullptr;
            if (isPictureRow(row) && item->IsInteger() && gSavedImageLookup)
                image = gSavedImageLookup(item->AsInteger());
            converted.append(image ? image : item);
            continue;
        }
        row = -1;
        if (!item->IsInteger()) {
            // A number where a name stands is a row, and rows are whole numbers.
            if (item->IsNumber())
                throw eLogoException(erBadValue, item);
            converted.append(item);
            continue;
        }
        row = item->AsInteger();
        if (row < 0 || row >= kPropertyRowCount || !PropertyRow(row).nameCode)
            throw eLogoException(erBadValue, item);
        converted.append(tValue(makeWord(RowName(row))).get());
    }
    return tValue(converted.take().get());
}

void setSavedImageLookup(tSavedImageLookup lookup)
{
    gSavedImageLookup = lookup;
}

void setLoadParameterSource(tLoadParameterSource source)
{
    gLoadParameterSource = source;
}

tValue withLoadParameters(tlogoobject* list)
{
    tValue parameters = gLoadParameterSource ? gLoadParameterSource() : tValue();
    auto* given = valueCast<tLogoList>(parameters.get());
    if (!given || given->IsEmpty())
        return tValue(list);
    tListBuilder merged;
    for (tLogoList* c = valueCast<tLogoList>(list); c && c->first(); c = c->rest() ? c->rest()->rest() : nullptr) {
        tlogoobject* value = c->rest() ? c->rest()->first() : nullptr;
        bool replaced = false;
        for (tLogoList* p = given; p && p->first() && !replaced; p = p->rest() ? p->rest()->rest() : nullptr)
            replaced = sameNameWord(c->first(), p->first());
        if (replaced)
            continue;
        merged.append(c->first());
        if (value)
            merged.append(value);
    }
    for (tLogoList* p = given; p && p->first(); p = p->rest())
        merged.append(p->first());
    return tValue(merged.take().get());
}

void applyStatePairs(tmultiobject* object, tlogoobject* pairs, tStateMode mode)
{
    auto* list = valueCast<tLogoList>(pairs);
    if (!list)
        throw eLogoException(erExpectList, pairs);
    if (list->count() % 2 != 0)
        throw eLogoException(erEvenNumber, pairs);
    tValue hold(pairs); // a state pair may change the variable that held the list
    tStopCheck stop;    // a saved object may hold a hundred thousand variables
    object->beginStatePairs();
    try {
        for (tLogoList* c = list; c && c->first(); c = c->rest()->rest()) {
            stop.step();
            applyPair(object, c->first(), c->rest()->first(), mode);
        }
    } catch (...) {
        // What the pairs before the failing one gave still takes effect; the first error is the one
        // reported.
        try {
            object->endStatePairs();
        } catch (const std::exception&) {
        }
        throw;
    }
    object->endStatePairs();
}

} // namespace zembrio
