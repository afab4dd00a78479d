// "po" and "erase": print or erase definitions named by qualified names (procedures, variables, events,
// global variables, property lists, objects), one name or a list of them.
#include "core/errors/LogoException.h"
#include "core/eval/UserProcedures.h"
#include "core/eval/VariableTables.h"
#include "core/names/CodeTable.h"
#include "core/values/LogoValues.h"
#include "core/values/ValueSettings.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectVariables.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "runtime/properties/PropertyLists.h"
#include "runtime/properties/QualifiedNames.h"

#include <functional>

namespace zembrio {

namespace {

// Every line po writes ends with CR LF, whatever character the stored source uses for its line
// breaks.
constexpr const char* kLineBreak = "\r\n";

tmultiobject* currentObject(tProcessState& ps)
{
    return &currentObjectOf(ps);
}

// Output goes to the main object; with no main object the text is dropped and no error is raised.
void write(const std::string& text)
{
    if (tMainLogoObject* main = mainObject())
        main->write(text);
}

// A null value gives an empty string, so a name with no value prints with nothing after it.
std::string sourceText(tlogoobject* value)
{
    std::string out;
    if (value)
        value->SourceForm(true, out);
    return out;
}

// Looks the name up in the objects table reached from the current object. A missing table and a
// missing object both raise erNoObject with the name.
tmultiobject* namedObject(tmultiobject* current, const std::string& name)
{
    tLogoObjectsTab* objects = current->objectsTable();
    if (!objects)
        throw eLogoException(erNoObject, name);
    tmultiobject* object = objects->ObjectAt(Intern(name));
    if (!object)
        throw eLogoException(erNoObject, name);
    return object;
}

// --- po ---

void printProcedure(tLogoProcDesc* proc)
{
    // Source text keeps its line breaks as the line-break character.
    std::string text;
    for (char c : proc->Text()) {
        if (c == gValueSettings.lineBreakChar)
            text += kLineBreak;
        else
            text += c;
    }
    // Makes sure the text ends with one line break, then the write adds one more, so each listing
    // is followed by a blank line. For example, text ending "end" gets two CR LFs, while text
    // already ending in CR LF gets only one.
    if (text.size() < 2 || text.compare(text.size() - 2, 2, kLineBreak) != 0)
        text += kLineBreak;
    write(text + kLineBreak);
}

void printVariable(tLogoVarDesc* v, const std::string& name)
{
    write(name + " = " + sourceText(v->Value()) + "?");
}

void printOne(tProcessState& ps, const tQualifiedName& q)
{
    tmultiobject* object = currentObject(ps);
    const tNameCode code = Intern(q.name);
    switch (q.kind) {
    case nkPlain:
    case nkDefine:
    case nkOwn: {
        // Own names skip the procedure lookup and go straight to variables. Define names look only
        // for procedures, so a define name that is not a procedure raises erDoNotKnowHowTo.
        if (q.kind != nkOwn) {
            tTabDesc* d = object->lookupInChain(code);
            if (auto* proc = dynamic_cast<tLogoProcDesc*>(d)) {
                printProcedure(proc);
                return;
            }
        }
        tLogoVarDesc* v = q.kind == nkDefine ? nullptr : object->lookupVariable(code);
        if (!v)
            throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
        printVariable(v, q.name);
        return;
    }
    case nkCommon: {
        tLogoVarDesc* v = object->lookupVariable(code);
        if (!v)
            throw eLogoException::withCulpritCode(erNoVal, code);
        write(KindPrefix(nkCommon) + q.name + " " + sourceText(v->Value()) + kLineBreak);
        return;
    }
    case nkEvent: {
        tTabDesc* d = object->lookupEvent(code);
        if (!d)
            throw eLogoException::withCulpritCode(erUnDefEvenet, code);
        write(KindPrefix(nkEvent) + q.name + " " + sourceText(d->Value()) + kLineBreak);
        return;
    }
    case nkGlobal: {
        tlogoobject* value = globalVariables().PeekValue(code);
        if (!value)
            throw eLogoException::withCulpritCode(erNoVal, code);
        write(":" + q.name + " = " + sourceText(value) + kLineBreak);
        return;
    }
    case nkProperties:
        // A property list that does not exist prints nothing and raises no error.
        if (tTableGroup* group = propertyLists().find(q.name))
            write(propertyListLines(*group));
        return;
    case nkObject: {
        std::string text;
        namedObject(object, q.name)->PrintForm(false, text);
        write(text + kLineBreak);
        return;
    }
    default:
        return;
    }
}

tlogoobject* po(tArgs& a)
{
    // printOne throws on an unknown name; names printed before it have already been written out.
    ForEachQualifiedName(a[0], kListingKinds, [&](const tQualifiedName& q, tlogoobject*) { printOne(a.ps, q); });
    return nullptr;
}

// --- erase ---

// A variable goes with the getter and setter made for it.
void eraseVariable(tmultiobject* object, tNameCode code)
{
    tTabDesc* entry = object->ownVariables().Lookup(code);
    // A property entry is removed as a whole by removeProperty, and the accessor scan below is
    // skipped.
    if (tPseudoVarDesc* property = asProperty(entry)) {
        removeProperty(object, property);
        return;
    }
    object->ownVariables().Remove(code); // erNoVal when absent
    tLogoTab* methods = object->ownMethodsIfAny();
    if (!methods)
        return;
    // Accessor codes are collected first and removed only after ForEach returns, so the table is
    // not changed while it is being walked.
    std::vector<tNameCode> accessors;
    methods->ForEach([&](tTabDesc* d) {
        auto* g = dynamic_cast<tGetFunc*>(d);
        auto* s = dynamic_cast<tSetFunc*>(d);
        if ((g && g->variable == code) || (s && s->variable == code))
            accessors.push_back(d->code);
    });
    for (tNameCode c : accessors)
        methods->Remove(c);
}

void eraseProcedure(tmultiobject* object, tNameCode code, bool orVariable)
{
    tTabDesc* d = object->ownMethod(code);
    // A getter made for a property stands for that property: erasing it removes the property found
    // through its row's name. If that name no longer leads to a property, only the getter entry
    // goes.
    if (auto* getter = dynamic_cast<tPseudoVarGetter*>(d)) {
        // The property goes as a whole.
        tTabDesc* entry = object->ownVariables().Lookup(PropertyRow(getter->access->row).nameCode);
        if (tPseudoVarDesc* property = asProperty(entry))
            removeProperty(object, property);
        else
            object->ownMethods().Remove(code);
        return;
    }
    // With no own method, a plain name falls back to an own variable of that name. A define name,
    // or a name that is neither, raises erDoNotKnowHowTo.
    if (!d) {
        if (orVariable && object->ownVariables().Lookup(code)) {
            eraseVariable(object, code);
            return;
        }
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
    }
    tProcDesc* proc = d->AsProc();
    // A procedure with a call still active cannot be erased. One that may not be replaced, or is
    // marked as system, is refused as a primitive. Both checks run before anything is removed.
    if (proc && proc->activeCalls > 0)
        throw eLogoException::withCulpritCode(erCannotEraseProcIsRunning, code);
    if (!d->MayReplace(false) || (d->flags & kDescSystem))
        throw eLogoException::withCulpritCode(erCannotEraseProcIsPrim, code);
    object->ownMethods().Remove(code);
}

void eraseOne(tProcessState& ps, const tQualifiedName& q)
{
    tmultiobject* object = currentObject(ps);
    const tNameCode code = Intern(q.name);
    switch (q.kind) {
    case nkPlain:
        eraseProcedure(object, code, true);
        return;
    case nkDefine:
        eraseProcedure(object, code, false);
        return;
    case nkCommon:
    case nkOwn:
        eraseVariable(object, code);
        return;
    case nkEvent:
        // A missing events table and an absent event both report erUnDefEvenet.
        if (tLogoEventTab* own = object->ownEventsIfAny(); !own || !own->RemoveIfPresent(code))
            throw eLogoException::withCulpritCode(erUnDefEvenet, code);
        return;
    case nkGlobal:
        globalVariables().Remove(code);
        return;
    case nkProperties:
        propertyLists().erase(q.name);
        return;
    case nkObject: {
        tmultiobject* victim = namedObject(object, q.name);
        // An object with dependents is refused with erEraseDesc before destroyObject is ever
        // called.
        if (victim->hasDependents())
            throw eLogoException(erEraseDesc, q.name);
        destroyObject(victim);
        return;
    }
    default:
        // Any other kind erases nothing and raises no error.
        return;
    }
}

tlogoobject* erase(tArgs& a)
{
    ForEachQualifiedName(a[0], kListingKinds, [&](const tQualifiedName& q, tlogoobject*) { eraseOne(a.ps, q); });
    return nullptr;
}

constexpr tPrimitiveEntry kListings[] = {
    {"po", 1, false, po},
    {"erase", 1, false, erase},
};

const tPrimitiveFamily family(tCatalogueSection::eventsAndProperties, [](tPrimitiveRegistrar& r) {
    r.add(kListings);
});

} // namespace

} // namespace zembrio
