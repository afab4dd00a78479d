// The property-list primitives of the main object: "pprop", "gprop", "remprop", "plist", "setplist",
// "props", "pps", and "loadtable" / "savetable", which have no file to work with.
#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/MethodTable.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/properties/PropertyLists.h"

namespace zembrio {

namespace {

// A list or property name: a word that is not blank (an empty name could never be found again).
std::string nameInput(tlogoobject* input)
{
    std::string text;
    input->AsText(text);
    if (trimmed(text).empty())
        throw eLogoException(erEmptyWord, input);
    return text;
}

tlogoobject* emptyList()
{
    return new tLogoList;
}

bool isEmptyList(tlogoobject* value)
{
    return value->IsList() && value->IsEmpty();
}

void removePair(std::string_view list, std::string_view property)
{
    tlogotable& table = propertyLists();
    if (tTableGroup* group = table.find(list)) {
        group->remove(property);
        table.dropIfEmpty(*group);
    }
}

tlogoobject* pprop(tArgs& a)
{
    const std::string list = nameInput(a[0]), property = nameInput(a[1]);
    if (isEmptyList(a[2])) {
        removePair(list, property);
        return nullptr;
    }
    propertyLists().obtain(list).put(trimmed(property), a[2]);
    return nullptr;
}

tlogoobject* gprop(tArgs& a)
{
    const std::string list = nameInput(a[0]), property = nameInput(a[1]);
    tTableGroup* group = propertyLists().find(list);
    tlogoobject* value = group ? group->get(property) : nullptr;
    return value ? value : emptyList();
}

tlogoobject* remprop(tArgs& a)
{
    removePair(nameInput(a[0]), nameInput(a[1]));
    return nullptr;
}

tlogoobject* plist(tArgs& a)
{
    tTableGroup* group = propertyLists().find(nameInput(a[0]));
    if (!group)
        return emptyList();
    tListBuilder pairs;
    group->forEach([&](const tTableGroup::tPair& pair) {
        pairs.append(tValue(makeWord(pair.property)).get());
        pairs.append(pair.value.get());
    });
    return handOver(pairs.take());
}

tlogoobject* setplist(tArgs& a)
{
    const std::string list = nameInput(a[0]);
    auto* pairs = valueCast<tLogoList>(a[1]);
    if (!pairs)
        throw eLogoException(erExpectList, a[1]);
    // Checked before anything changes: a bad list leaves the old one as it was.
    if (pairs->count() % 2 != 0)
        throw eLogoException(erEvenNumber, a[1]);
    for (tLogoList* c = pairs; c && c->first(); c = c->rest()->rest())
        nameInput(c->first());
    tlogotable& table = propertyLists();
    table.erase(list);
    for (tLogoList* c = pairs; c && c->first(); c = c->rest()->rest()) {
        tlogoobject* value = c->rest()->first();
        std::string property;
        c->first()->AsText(property);
        if (isEmptyList(value))
            removePair(list, property); // as "pprop" of the empty list: no pair
        else
            table.obtain(list).put(trimmed(property), value);
    }
    return nullptr;
}

tlogoobject* props(tArgs&)
{
    tListBuilder names;
    propertyLists().forEach([&](tTableGroup& group) {
        if (!(group.flags & (kDescBuried | kDescHidden)))
            names.append(tValue(makeWord("\"" + group.name())).get());
    });
    return handOver(names.take());
}

tlogoobject* pps(tArgs&)
{
    std::string text;
    propertyLists().forEach([&](tTableGroup& group) { text += propertyListLines(group); });
    if (tMainLogoObject* main = mainObject())
        main->write(text);
    return nullptr;
}

tlogoobject* loadtable(tArgs& a)
{
    std::string ignored;
    a[0]->AsText(ignored);
    return nullptr;
}

// A project never writes files: only the clipboard is a target, and there is nothing to put on it.
tlogoobject* savetable(tArgs& a)
{
    std::string target;
    a[0]->AsText(target);
    if (!sameName(target, "clipboard") && !isSynonymOf(target, "other", "clipboard"))
        throw eLogoException(erNoSave, a[0]);
    return nullptr;
}

constexpr tPrimitiveEntry kPropertyLists[] = {
    {"pprop", 3, false, pprop},
    {"gprop", 2, false, gprop},
    {"remprop", 2, false, remprop},
    {"plist", 1, false, plist},
    {"setplist", 2, false, setplist},
    {"props", 0, false, props},
    {"pps", 0, false, pps},
    {"loadtable", 1, false, loadtable},
    {"savetable", 1, false, savetable},
};

const tPrimitiveFamily family(tCatalogueSection::eventsAndProperties, [](tPrimitiveRegistrar& r) {
    r.add(kPropertyLists);
});

} // namespace

} // namespace zembrio
