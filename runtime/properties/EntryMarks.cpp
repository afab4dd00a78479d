// The marks that keep entries out of the listings: "bury" and "unbury" (the buried mark), ".hide" (the
// hidden mark, which nothing clears), and "buried", the list of what is buried.
#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectVariables.h"
#include "runtime/properties/PropertyLists.h"
#include "runtime/properties/QualifiedNames.h"

namespace zembrio {

namespace {

void setBit(uint8_t& flags, uint8_t bit, bool on)
{
    flags = on ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit);
}

// A plain or procedure name is a procedure of the object's own method table, or the getter of one of its
// variables, which stands for the variable itself.
tTabDesc* procedureOrVariable(tmultiobject& object, const std::string& name)
{
    tTabDesc* d = object.ownMethods().FindByText(name); // erDoNotKnowHowTo when absent
    if (auto* getter = dynamic_cast<tGetFunc*>(d))
        return object.ownVariables().Find(getter->variable);
    if (!d->AsProc())
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, d->code);
    return d;
}

// Marks the entry a qualified name stands for; each table raises its own error for a name it lacks.
void markOne(tmultiobject& object, const tQualifiedName& q, uint8_t bit, bool on)
{
    switch (q.kind) {
    case nkCommon:
    case nkOwn:
        setBit(object.ownVariables().FindByText(q.name)->flags, bit, on);
        return;
    case nkEvent:
        setBit(object.ownEvents().FindByText(q.name)->flags, bit, on);
        return;
    case nkGlobal:
        setBit(globalVariables().FindByText(q.name)->flags, bit, on);
        return;
    case nkProperties: {
        tTableGroup* group = propertyLists().find(q.name);
        if (!group)
            throw eLogoException(erDoNotKnowHowTo, q.name);
        setBit(group->flags, bit, on);
        return;
    }
    case nkObject: {
        tLogoObjectsTab* objects = object.objectsTable();
        if (!objects)
            throw eLogoException(erNoObject, q.name);
        setBit(objects->FindByText(q.name)->flags, bit, on);
        return;
    }
    default: // plain names and procedures
        setBit(procedureOrVariable(object, q.name)->flags, bit, on);
        return;
    }
}

void mark(tArgs& a, uint8_t bit, bool on)
{
    tmultiobject& object = currentObjectOf(a.ps);
    ForEachQualifiedName(a[0], kListingKinds,
                         [&](const tQualifiedName& q, tlogoobject*) { markOne(object, q, bit, on); });
}

tlogoobject* bury(tArgs& a)
{
    mark(a, kDescBuried, true);
    return nullptr;
}

tlogoobject* unbury(tArgs& a)
{
    mark(a, kDescBuried, false);
    return nullptr;
}

tlogoobject* hide(tArgs& a)
{
    mark(a, kDescHidden, true);
    return nullptr;
}

bool isBuried(const tTabDesc* d)
{
    return d->flags & kDescBuried;
}

std::string qualified(tNameKind kind, tNameCode code)
{
    return KindPrefix(kind) + NameOf(code);
}

// Procedures by name; variables, events and objects with their kind's prefix; on the main object also
// the global variables (":name") and the property lists (a quote and the name).
tlogoobject* buried(tArgs& a)
{
    tmultiobject& object = currentObjectOf(a.ps);
    std::vector<std::string> out;
    object.forEachOwnMethod([&](tTabDesc* d) {
        if (d->AsProc() && isBuried(d))
            out.push_back(NameOf(d->code));
    });
    object.ownVariables().ForEachInOrder([&](tTabDesc* d) {
        tLogoVarDesc* v = d->AsVar();
        if (!v || !isBuried(d) || v->creationMode == kVarPropertyPrototype)
            return;
        const tNameKind kind = v->creationMode == kVarCommon     ? nkCommon
                               : v->creationMode == kVarProperty ? nkSetting
                                                                 : nkOwn;
        out.push_back(qualified(kind, d->code));
    });
    object.forEachOwnEvent([&](tTabDesc* d) {
        if (isBuried(d))
            out.push_back(qualified(nkEvent, d->code));
    });
    if (tLogoObjectsTab* objects = object.objectsTable())
        objects->ForEachInOrder([&](tTabDesc* d) {
            if (isBuried(d))
                out.push_back(qualified(nkObject, d->code));
        });
    if (&object == mainObject()) {
        globalVariables().ForEachInOrder([&](tTabDesc* d) {
            if (isBuried(d))
                out.push_back(":" + NameOf(d->code));
        });
        propertyLists().forEach([&](tTableGroup& group) {
            if (group.flags & kDescBuried)
                out.push_back("\"" + group.name());
        });
    }
    return wordList(out);
}

// Kept so that projects which set the authoring environment's burying mode still run; the runtime has no
// such mode.
tlogoobject* setBury(tArgs&)
{
    return nullptr;
}

constexpr tPrimitiveEntry kEntryMarks[] = {
    {"bury", 1, false, bury},     {"unbury", 1, false, unbury}, {".hide", 1, false, hide},
    {"buried", 0, false, buried}, {"setbury", 1, false, setBury},
};

const tPrimitiveFamily family(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) {
    r.add(kEntryMarks);
});

} // namespace

} // namespace zembrio
