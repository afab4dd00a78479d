// What an object can tell about itself: its names, its tables, its relatives.
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectNames.h"

#include <algorithm>
#include <typeinfo>

namespace zembrio {

namespace {

// Throws erNamedObject when the current object has no name, so this never answers with an empty
// word.
tlogoobject* myName(tArgs& a)
{
    tmultiobject& self = currentObjectOf(a.ps);
    if (self.name().empty())
        throw eLogoException(erNamedObject);
    return makeWord(self.name());
}

// The object kept in the process state as the last one, cast without a check; null when none was
// kept or it is no longer alive, so callers never get an erased object.
tmultiobject* lastObject(tProcessState& ps)
{
    auto* last = static_cast<tmultiobject*>(ps.lastObject.get());
    return last && last->alive() ? last : nullptr;
}

tlogoobject* lastName(tArgs& a)
{
    tmultiobject* last = lastObject(a.ps);
    // With no live last object the answer is the empty word, while lastPath answers the empty list
    // instead.
    return makeWord(last ? last->name() : std::string());
}

tlogoobject* lastPath(tArgs& a)
{
    tmultiobject* last = lastObject(a.ps);
    // Otherwise the answer is the container path joined by quote marks, as fullPath builds it.
    if (!last)
        return new tLogoList;
    return makeWord(last->fullPath());
}

tlogoobject* hasParent(tArgs& a)
{
    // Only the first entry of the parent list is looked at.
    return makeBool(currentObjectOf(a.ps).firstParent() != nullptr);
}

tlogoobject* isA(tArgs& a)
{
    tmultiobject& self = currentObjectOf(a.ps);
    // A name that is no object is erNoObject, as for every primitive that takes an object; the empty list
    // is no object and no ancestor.
    tmultiobject* target = resolveObject(&self, a[0], true);
    // Walks from the object itself up the first-parent line only, so parents after the first are
    // not compared; with no target the loop does not run and the answer is false.
    for (tmultiobject* o = &self; o && target; o = o->firstParent())
        if (o == target)
            return makeBool(true);
    return makeBool(false);
}

// The object a name input stands for, without errors; "false" for bad names.
tmultiobject* quietly(tArgs& a, tResolveMode mode)
{
    // Lists and the empty word are turned away here, so resolveObject is only asked, with its
    // error flag off, about a non-empty word.
    if (!a[0]->IsWord() || a[0]->IsEmpty())
        return nullptr;
    return resolveObject(&currentObjectOf(a.ps), a[0], false, mode);
}

tlogoobject* isObject(tArgs& a)
{
    // Differs from objname? only in the mode handed to resolveObject.
    return makeBool(quietly(a, tResolveMode::quiet) != nullptr);
}

tlogoobject* isClass(tArgs& a)
{
    tmultiobject* o = quietly(a, tResolveMode::tables);
    // When no object is found, a word that is a synonym of the dictionary key "receiver" stands
    // for the current object itself.
    if (!o && a[0]->IsWord() && isSynonymOf(a[0]->PrintText(), "dict", "receiver"))
        o = &currentObjectOf(a.ps);
    // Any object found counts as a class unless it is an instance.
    return makeBool(o && !o->isInstance());
}

tlogoobject* isObjectName(tArgs& a)
{
    return makeBool(quietly(a, tResolveMode::tables) != nullptr);
}

tlogoobject* isMyObjectName(tArgs& a)
{
    tLogoObjectsTab* own = currentObjectOf(a.ps).objectsTable();
    // Only the current object's own objects table is asked; an object with no such table yet
    // answers false, and the order of the checks keeps AsNameCode from running on a non-word or
    // the empty word.
    return makeBool(own && a[0]->IsWord() && !a[0]->IsEmpty() && own->ObjectAt(a[0]->AsNameCode()));
}

// Whether the name is a user procedure (or, with wantUser false, another entry) along the chain or in the
// object's own table.
tlogoobject* definedAs(tArgs& a, bool own, bool wantUser)
{
    // Non-words and the empty word answer false rather than raising an error.
    if (!a[0]->IsWord() || a[0]->IsEmpty())
        return makeBool(false);
    tmultiobject& self = currentObjectOf(a.ps);
    const tNameCode code = a[0]->AsNameCode();
    // With own set only the object's own method table is asked; otherwise the whole procedure
    // chain is searched and the first match wins.
    tTabDesc* d = own ? self.ownMethod(code) : self.lookupInChain(code);
    tProcDesc* p = d ? d->AsProc() : nullptr;
    // Entries that are not procedures answer false either way; a procedure answers true only when
    // its userProcedure flag matches wantUser.
    return makeBool(p && (p->userProcedure != 0) == wantUser);
}

tlogoobject* descendants(tArgs& a)
{
    tmultiobject& self = currentObjectOf(a.ps);
    std::vector<tmultiobject*> out;
    // Dependents also include objects that link here as a behaviour or container; only those whose
    // first parent is this object count.
    for (tmultiobject* d : self.dependents())
        if (d->firstParent() == &self)
            out.push_back(d);
    return nameList(out);
}

tlogoobject* behaviourOf(tArgs& a)
{
    tmultiobject& self = currentObjectOf(a.ps);
    std::vector<tmultiobject*> out;
    // Keeps the dependents that have this object among their behaviour parents.
    for (tmultiobject* d : self.dependents())
        if (d->isBehaviour(&self))
            out.push_back(d);
    return nameList(out);
}

tlogoobject* myBehaviours(tArgs& a)
{
    tmultiobject& self = currentObjectOf(a.ps);
    std::vector<tmultiobject*> out;
    // Every parent from index 1 on is listed, in parent-list order.
    for (size_t i = 1; i < self.parents().size(); ++i)
        out.push_back(self.parents()[i].get());
    return nameList(out);
}

tlogoobject* allObjects(tArgs&)
{
    std::vector<tmultiobject*> out;
    // Walks the global list in creation order, leaving out the main object.
    for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject())
        if (o != mainObject())
            out.push_back(o);
    return nameList(out);
}

// Entries a listing leaves out: buried or hidden ones and names beginning with "@".
bool listed(tTabDesc* d)
{
    // An entry with either flag is left out; an entry whose name is empty is kept.
    if (d->flags & (kDescBuried | kDescHidden))
        return false;
    const std::string name = NameOf(d->code);
    return name.empty() || name[0] != '@';
}

std::string qualified(std::string_view prefixKey, tNameCode code)
{
    // The primary "param" name for prefixKey, then a quote mark, then the entry's own name.
    return primaryName("param", prefixKey) + "'" + NameOf(code);
}

tlogoobject* objects(tArgs& a)
{
    std::vector<std::string> out;
    // An object with no objects table yet lists nothing.
    if (tLogoObjectsTab* own = currentObjectOf(a.ps).objectsTable())
        own->ForEachInOrder([&](tTabDesc* d) {
            if (listed(d))
                out.push_back(qualified("object", d->code));
        });
    return wordList(out);
}

tlogoobject* variables(tArgs& a)
{
    std::vector<std::string> out;
    currentObjectOf(a.ps).ownVariables().ForEachInOrder([&](tTabDesc* d) {
        tLogoVarDesc* v = d->AsVar();
        // Non-variable entries, unlisted ones and property prototypes are skipped; the rest are
        // tagged common, setting or own by their creation mode.
        if (!v || !listed(d) || v->creationMode == kVarPropertyPrototype)
            return;
        const char* kind = v->creationMode == kVarCommon ? "common" : v->creationMode == kVarProperty ? "setting" : "own";
        out.push_back(qualified(kind, d->code));
    });
    return wordList(out);
}

tlogoobject* procs(tArgs& a)
{
    std::vector<std::string> out;
    currentObjectOf(a.ps).forEachOwnMethod([&](tTabDesc* d) {
        tProcDesc* p = d->AsProc();
        // Only listed user procedures from the object's own table, by plain name.
        if (p && p->userProcedure && listed(d))
            out.push_back(NameOf(d->code));
    });
    return wordList(out);
}

tlogoobject* names(tArgs&)
{
    std::vector<std::string> out;
    // Listed global variables, each written with a leading colon.
    globalVariables().ForEachInOrder([&](tTabDesc* d) {
        if (listed(d))
            out.push_back(":" + NameOf(d->code));
    });
    return wordList(out);
}

// Padded to 20 characters, not cut.
std::string padded(std::string text)
{
    // Shorter text is filled with spaces up to 20; longer text stays whole, so the columns after
    // it shift.
    if (text.size() < 20)
        text.resize(20, ' ');
    return text;
}

std::string className(tTabDesc* d)
{
    // The descriptor's class as the listing names it: the type name without its namespace.
    std::string name = typeid(*d).name();
    // For a type name such as N7zembrio9tProcDescE the closing E goes, giving N7zembrio9tProcDesc.
    if (name.size() > 2 && name.front() == 'N' && name.back() == 'E') // a nested name: N ... E
        name.pop_back();
    size_t at = name.size();
    // Scans back to the last digit, so the text after it, tProcDesc in that example, is returned.
    while (at > 0 && !(name[at - 1] >= '0' && name[at - 1] <= '9'))
        --at;
    return name.substr(at);
}

constexpr const char* kElementTypeNames[] = {"etFun", "etIfFun", "etRelOp", "etUnOp", "etAddOp", "etMulOp",
                                             "etUnknownOp", "etLpar", "etRpar", "etVariable", "etConst", "etEnd",
                                             "etObjectPrefixFun", "etUsualPrefix", "etMore"};

void listTable(tLogoTab& table)
{
    std::string text;
    table.ForEachInOrder([&](tTabDesc* d) {
        text += padded(NameOf(d->code));
        if (tProcDesc* p = d->AsProc()) {
            text += padded(className(d));
            text += " varpar=";
            text += p->variableInputs ? "true " : "false";
            text += " defpar=" + std::to_string(p->inputCount);
            text += " funtype=";
            // An element type past the end of the name table prints as "?".
            text += p->elementType < std::size(kElementTypeNames) ? kElementTypeNames[p->elementType] : "?";
            text += " donotsavenow=";
            text += (d->flags & kDescDoNotSave) ? "1" : "0";
            text += " donotsaveperm=";
            text += (d->flags & kDescNotSaved) ? "1" : "0";
        } else {
            text += className(d);
        }
        text += "\r\n";
    });
    // The listing is written only when a main object exists; otherwise it is built and dropped.
    if (tMainLogoObject* main = mainObject())
        main->write(text);
}

tlogoobject* listProcedures(tArgs& a)
{
    // Asking for the own methods makes the table if it is missing, which rebuilds the chains; the
    // primitive outputs nothing.
    listTable(currentObjectOf(a.ps).ownMethods());
    return nullptr;
}

tlogoobject* listVariables(tArgs& a)
{
    listTable(currentObjectOf(a.ps).ownVariables());
    return nullptr;
}

// Each entry gives the primitive name, its input count, a flag and the handler; the four defined?
// forms differ only in the own and wantUser arguments.
constexpr tPrimitiveEntry kIntrospection[] = {
    {"myname", 0, false, myName},
    {"lastname", 0, false, lastName},
    {".lastname", 0, false, lastPath},
    {"parent?", 0, false, hasParent},
    {"is?", 1, false, isA},
    {"object?", 1, false, isObject},
    {"class?", 1, false, isClass},
    {"objname?", 1, false, isObjectName},
    {"myobjname?", 1, false, isMyObjectName},
    {"defined?", 1, false, [](tArgs& a) { return definedAs(a, false, true); }},
    {"mydefined?", 1, false, [](tArgs& a) { return definedAs(a, true, true); }},
    {"primitive?", 1, false, [](tArgs& a) { return definedAs(a, false, false); }},
    {"myprimitive?", 1, false, [](tArgs& a) { return definedAs(a, true, false); }},
    {"descendants", 0, false, descendants},
    {"behaviourof", 0, false, behaviourOf},
    {"mybehaviours", 0, false, myBehaviours},
    {".objects", 0, false, allObjects},
    {"objects", 0, false, objects},
    {"variables", 0, false, variables},
    {"procs", 0, false, procs},
    {"names", 0, false, names},
    {".procedures", 0, false, listProcedures},
    {".variables", 0, false, listVariables},
};

// Adds the table to the objects section of the catalogue when this namespace-scope object is
// constructed.
const tPrimitiveFamily family(tCatalogueSection::objects, [](tPrimitiveRegistrar& r) { r.add(kIntrospection); });

} // namespace

} // namespace zembrio
