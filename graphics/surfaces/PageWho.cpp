// The current objects of a page: handlers started for objects on the page (buttons that use them, tools)
// act for them, "tell" in such a handler changes them, and the property "pageWho" reads and sets them.
#include "core/errors/LogoException.h"
#include "core/values/LogoValues.h"
#include "graphics/surfaces/Pages.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <algorithm>

namespace zembrio {

namespace {

// The object itself when it is a page, else the nearest page around it.
tlogopage* nearestPage(tlogoobject* object)
{
    for (auto* o = dynamic_cast<tmultiobject*>(object); o; o = o->container())
        if (auto* page = dynamic_cast<tlogopage*>(o))
            return page;
    return nullptr;
}

// Objects that went drop out. The table stays: an emptied group still answers through it, reaching nobody.
void dropGone(tlogopage& page)
{
    std::erase_if(page.who, [](const tValue& w) {
        auto* o = static_cast<tmultiobject*>(w.get());
        return !o || !o->alive();
    });
}

tlogoobject* lendContext(tlogoobject* object, tLogoTab*& table, std::vector<tValue>& who)
{
    tlogopage* page = nearestPage(object);
    if (!page)
        return nullptr;
    dropGone(*page);
    table = page->whoTable;
    who = page->who;
    return page;
}

void keepContext(tlogoobject* object, const std::vector<tValue>& who, tLogoTab* table)
{
    auto* page = dynamic_cast<tlogopage*>(object);
    if (!page)
        return;
    page->who = who;
    page->whoTable = table;
    dropGone(*page);
}

tlogopage& pageIn(tmultiobject* o)
{
    auto* page = dynamic_cast<tlogopage*>(o);
    if (!page)
        throw eLogoException(erInvalidParent, o);
    return *page;
}

tlogoobject* getPageWho(tmultiobject* o)
{
    tlogopage& page = pageIn(o);
    dropGone(page);
    return whoNames(page.who);
}

// Names are seen from the page, as its turtles are.
void setPageWho(tmultiobject* o, tlogoobject* v)
{
    tlogopage& page = pageIn(o);
    tObjectGroup g = resolveObjectGroup(page, v);
    if (g.single) {
        g.who.emplace_back(g.single);
        g.table = groupTableOf(g.single);
    }
    page.who = std::move(g.who);
    page.whoTable = g.table;
}

const bool gContextInstalled = [] {
    setPageContextLookup(lendContext);
    setPageWhoKeeper(keepContext);
    return true;
}();

} // namespace

void adoptNewTurtle(tmultiobject* turtle)
{
    tlogopage* page = nearestPage(turtle->container());
    if (!page)
        return;
    dropGone(*page);
    if (!page->who.empty())
        return;
    page->who.emplace_back(turtle);
    page->whoTable = groupTableOf(turtle);
}

void registerPageWho(tmultiobject* pageClass)
{
    registerProperty(pageClass, 38, getPageWho, setPageWho);
}

} // namespace zembrio
