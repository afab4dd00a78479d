// The event primitives of the current object: "setevent", "event", "eraseevent", "event?", "myevent?",
// "runevent", and "events", the listing of its own handlers.
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/MethodTable.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/properties/QualifiedNames.h"

namespace zembrio {

namespace {

// Every event primitive works on the object the process state currently runs as.
tmultiobject* currentObject(tArgs& a)
{
    return &currentObjectOf(a.ps);
}

tNameCode eventName(tlogoobject* input)
{
    return nameInput(input);
}

tlogoobject* setevent(tArgs& a)
{
    const tNameCode event = eventName(a[0]);
    // Only the event names can ever fire: any other name is a slip that would go unnoticed.
    if (!IsEvent(event))
        throw eLogoException::withCulpritCode(erUnDefEvenet, event);
    tlogoobject* handler = a[1];
    // A handler must be a list or a word; anything else is refused before the table is touched.
    if (!handler->IsList() && !handler->IsWord())
        throw eLogoException(erExpectList, handler);
    // A pooled handler is stored as a kept copy made by makeKeptCopy; any other handler is stored
    // as given.
    currentObject(a)->ownEvents().SetHandler(event, handler->pooled ? makeKeptCopy(handler) : handler);
    return nullptr;
}

tlogoobject* event(tArgs& a)
{
    // Uses the same lookupEvent search as event?, so it can find a handler outside the object's
    // own table.
    tTabDesc* d = currentObject(a)->lookupEvent(eventName(a[0]));
    tlogoobject* handler = d ? d->Value() : nullptr;
    // With no entry or a null value an empty list is output rather than nothing.
    return handler ? handler : new tLogoList;
}

tlogoobject* eraseevent(tArgs& a)
{
    // Erases only from the object's own table; with no own table or no such event nothing happens.
    if (tLogoEventTab* own = currentObject(a)->ownEventsIfAny())
        own->RemoveIfPresent(eventName(a[0]));
    return nullptr;
}

tlogoobject* hasEvent(tArgs& a)
{
    return makeBool(currentObject(a)->lookupEvent(eventName(a[0])) != nullptr);
}

tlogoobject* hasOwnEvent(tArgs& a)
{
    // Looks only in the object's own event table, unlike event?.
    return makeBool(currentObject(a)->ownEvent(eventName(a[0])) != nullptr);
}

tlogoobject* runevent(tArgs& a)
{
    tmultiobject* object = currentObject(a);
    // Runs the handler synchronously in the calling process, as the current object.
    runEventHere(a.ps, object, eventName(a[0]));
    return nullptr;
}

tlogoobject* events(tArgs& a)
{
    const std::string prefix = KindPrefix(nkEvent);
    tListBuilder names;
    currentObject(a)->forEachOwnEvent([&](tTabDesc* d) {
        const std::string name = NameOf(d->code);
        // Buried and hidden entries, and names starting with '@', are left out of the listing.
        if ((d->flags & (kDescBuried | kDescHidden)) || (!name.empty() && name[0] == '@'))
            return;
        // Each listed name carries the event kind's prefix.
        names.append(tValue(makeWord(prefix + name)).get());
    });
    return handOver(names.take());
}

constexpr tPrimitiveEntry kEvents[] = {
    {"event", 1, false, event},
    {"setevent", 2, false, setevent},
    {"eraseevent", 1, false, eraseevent},
    {"event?", 1, false, hasEvent},
    {"myevent?", 1, false, hasOwnEvent},
    {"runevent", 1, false, runevent},
};

constexpr tPrimitiveEntry kEventListing[] = {
    {"events", 0, false, events},
};

// The event primitives go in the events section, while the listing goes in the objects section.
const tPrimitiveFamily family(tCatalogueSection::eventsAndProperties, [](tPrimitiveRegistrar& r) {
    r.add(kEvents);
});
const tPrimitiveFamily listing(tCatalogueSection::objects, [](tPrimitiveRegistrar& r) {
    r.add(kEventListing);
});

} // namespace

} // namespace zembrio
