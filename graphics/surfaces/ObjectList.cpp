/*
 * Keeps the stacking list of records floating over one surface, routes mouse input, hover and
 * hints to them, and provides the Logo primitives that list, hit-test and reorder them. Changes
 * take the surface's canvas lock, then the list lock, edit the vector, and invalidate the affected
 * bounds once the list lock is released. Mouse handlers, goHome and surfaceResized run on a copy
 * of the list or after both locks are released. m_hovered, m_captured and m_released reference
 * records in the list and are cleared when their record leaves it. At static initialization the
 * file installs itself as the surfaces' mouse handler and hint lookup.
 */
#include "graphics/surfaces/ObjectList.h"

#include "core/errors/LogoException.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceWindow.h"
#include "runtime/events/GrObjectEvents.h"
#include "runtime/objects/MultiObject.h"

#include <algorithm>
#include <atomic>

namespace zembrio {

namespace {

// One running counter for the whole program.
std::atomic<uint64_t> gNextSerial{1};

// Overlap of half-open rectangles: rectangles whose edges only touch, e.g. a.right == b.left, do
// not meet.
bool meets(const tPixelRect& a, const tPixelRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Half-open: a point on the right or bottom edge is outside.
bool inside(const tPixelRect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

tObjectList::~tObjectList()
{
    // Every record is detached and the hover, capture and release references dropped before the
    // list goes.
    detachAll();
}

void tObjectList::add(const tRecordRef& record)
{
    // The serial is taken before any lock, so two concurrent adds get distinct serials but may
    // enter the list in the other order.
    record->m_serial = gNextSerial.fetch_add(1);
    std::lock_guard canvas(m_surface.canvasLock()); // bounds change under it
    {
        std::lock_guard lock(m_lock);
        m_records.push_back(record);
    }
    m_surface.invalidate(record->bounds());
}

void tObjectList::remove(tSurfaceRecord* record)
{
    tRecordRef keep; // released after the locks: its destructor may do anything
    std::unique_lock canvas(m_surface.canvasLock());
    {
        std::lock_guard lock(m_lock);
        auto it = std::find_if(m_records.begin(), m_records.end(), [&](const tRecordRef& r) { return r.get() == record; });
        // An unknown record is ignored; both locks release on return.
        if (it == m_records.end())
            return;
        keep = *it;
        m_records.erase(it);
        // Clearing these references here keeps route from sending events to a record that has left
        // the list.
        if (m_hovered.get() == record)
            m_hovered.reset();
        if (m_captured.get() == record)
            m_captured.reset();
        if (m_released.get() == record)
            m_released.reset();
    }
    m_surface.invalidate(keep->bounds());
    canvas.unlock();
}

std::vector<tRecordRef> tObjectList::records() const
{
    std::lock_guard lock(m_lock);
    // A copy, so callers can iterate and call into records without holding the lock.
    return m_records;
}

void tObjectList::restack(tSurfaceRecord* record, bool front)
{
    std::lock_guard canvas(m_surface.canvasLock());
    {
        std::lock_guard lock(m_lock);
        auto it = std::find_if(m_records.begin(), m_records.end(), [&](const tRecordRef& r) { return r.get() == record; });
        if (it == m_records.end())
            return;
        tRecordRef r = *it;
        m_records.erase(it);
        // A selection on top stays on top.
        auto at = front ? m_records.end() : m_records.begin();
        // Steps back past a run of kind-2+ records at the top: [a, b, sel] with a moved to the
        // front gives [b, a, sel]. Moving to the back always inserts at index 0.
        while (front && at != m_records.begin() && (*(at - 1))->kind() > kRectRecord)
            --at;
        m_records.insert(at, r);
    }
    m_surface.invalidate(record->bounds());
}

bool tObjectList::setOrder(const std::vector<tSurfaceRecord*>& order)
{
    tPixelRect all;
    std::lock_guard canvas(m_surface.canvasLock());
    {
        std::lock_guard lock(m_lock);
        // Works on a copy, so an order that fails leaves the list untouched.
        std::vector<tRecordRef> next = m_records;
        size_t k = 0;
        for (tRecordRef& slot : next) {
            // Kind-2+ slots are skipped, so those records keep their indices while the other slots
            // are filled from order in sequence.
            if (slot->kind() > kRectRecord)
                continue;
            // Too few entries, or an entry not in the list, aborts with no change; entries past
            // the last slot are not read.
            if (k >= order.size())
                return false;
            auto it = std::find_if(m_records.begin(), m_records.end(),
                                   [&](const tRecordRef& r) { return r.get() == order[k]; });
            if (it == m_records.end())
                return false;
            slot = *it;
            ++k;
        }
        // Element-wise comparison of shared pointers: an unchanged order returns false and
        // invalidates nothing.
        if (next == m_records)
            return false;
        m_records.swap(next);
        // The union of every record's bounds is repainted, since any of them may have changed
        // place in the stack.
        for (const tRecordRef& r : m_records)
            all.unite(r->bounds());
    }
    m_surface.invalidate(all);
    return true;
}

tSurfaceRecord* tObjectList::hitLocked(int px, int py) const
{
    // Top first, so the record painted last is the one hit.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
        tSurfaceRecord* r = it->get();
        if (!r->shown() || !r->sensitive())
            continue;
        const tPixelRect b = r->bounds();
        if (!inside(b, px, py))
            continue;
        // Kind-1 records are hit anywhere in their bounds. Others ask hitTest relative to the
        // bounds' top-left, e.g. pixel (15, 20) on bounds at (10, 10) tests (5, 10).
        if (r->kind() == kRectRecord || r->hitTest(px - b.left, py - b.top))
            return r;
    }
    return nullptr;
}

void tObjectList::paint(QImage& dest, tPixelRect r)
{
    std::lock_guard lock(m_lock);
    // Bottom first, so later records paint over earlier ones; the caller holds the canvas lock and
    // this takes only the list lock.
    for (const tRecordRef& record : m_records)
        if (record->shown() && meets(record->bounds(), r))
            record->paint(dest, r.left, r.top);
}

void tObjectList::goHomeAll()
{
    // Iterates a copy, so goHome runs without the list lock and could take it itself.
    for (const tRecordRef& r : records())
        if (r->kind() == kShapeRecord)
            r->goHome();
}

void tObjectList::surfaceResized()
{
    for (const tRecordRef& r : records())
        r->surfaceResized();
}

void tObjectList::detachAll()
{
    std::lock_guard lock(m_lock);
    // Top down, as the header states.
    for (auto it = m_records.rbegin(); it != m_records.rend(); ++it)
        (*it)->detach();
    m_records.clear();
    m_hovered.reset();
    m_captured.reset();
    m_released.reset();
}

bool tObjectList::route(const tSurfaceMouse& e)
{
    // The handlers run without the list lock: they start processes and take the records' lock.
    tRecordRef target, left, entered;
    bool taken = false;
    int rx = 0, ry = 0;
    {
        std::lock_guard canvas(m_surface.canvasLock());
        std::lock_guard lock(m_lock);
        // Any event except leave means the pointer is over the surface; recheckHover does nothing
        // once it has left.
        m_pointerInside = e.kind != tSurfaceMouse::leave;
        tSurfaceRecord* hitRaw = e.kind == tSurfaceMouse::leave ? nullptr : hitLocked(e.x, e.y);
        // shared_from_this turns the raw hit into a reference that stays valid after the locks are
        // released.
        tRecordRef hit = hitRaw ? hitRaw->shared_from_this() : nullptr;
        switch (e.kind) {
        case tSurfaceMouse::press:
            // A press captures the record under the pointer, unless a capture with moves is
            // pending; that record then gets this press. Either way the moves flag is cleared.
            if (!m_capturedMoves || !m_captured)
                m_captured = hit;
            m_capturedMoves = false;
            target = m_captured;
            break;
        case tSurfaceMouse::move:
            // With a button held or moves captured, moves go to the captured record and hover
            // stays frozen. Otherwise the record under the pointer gets them, and a change of
            // hover produces a leave/enter pair.
            if ((e.buttons || m_capturedMoves) && m_captured) {
                target = m_captured;
            } else {
                target = hit;
                if (hit != m_hovered) {
                    left = m_hovered;
                    entered = hit;
                    m_hovered = hit;
                }
            }
            break;
        case tSurfaceMouse::release:
            m_capturedMoves = false;
            target = m_captured;
            // The released record is remembered for the click that follows.
            m_released = m_captured;
            // The capture survives the release while any of the low three shift bits is set.
            if (!(e.shift & 7))
                m_captured.reset();
            break;
        case tSurfaceMouse::click:
            // Without a captured record under the pointer it is a click of the surface itself.
            target = hit && (hit == m_captured || hit == m_released) ? hit : nullptr;
            m_released.reset();
            break;
        case tSurfaceMouse::leave:
            left = m_hovered;
            m_hovered.reset();
            break;
        }
        // Coordinates become relative to the target's bounds, e.g. (30, 40) on bounds at (10, 15)
        // gives (20, 25).
        if (target) {
            const tPixelRect b = target->bounds();
            rx = e.x - b.left;
            ry = e.y - b.top;
        }
        taken = target != nullptr;
    }
    // Leave before enter, both outside the locks.
    if (left)
        left->mouseLeave();
    if (entered)
        entered->mouseEnter();
    if (!target)
        return false;
    // Records tell a drag from a hover by the held buttons.
    const int shift = e.shift | (e.buttons & 7) << 3 | (e.doubleClick ? kDoubleClick : 0);
    switch (e.kind) {
    case tSurfaceMouse::press: target->mousePress(e.button, rx, ry, shift); break;
    case tSurfaceMouse::move: target->mouseMove(rx, ry, shift); break;
    case tSurfaceMouse::release: target->mouseRelease(e.button, rx, ry, shift); break;
    case tSurfaceMouse::click: target->mouseClick(); break;
    case tSurfaceMouse::leave: break;
    }
    return taken;
}

void tObjectList::recheckHover()
{
    if (!m_pointerInside)
        return;
    // Replays the last pointer position as a buttonless move; only hover can change, and no record
    // receives a move.
    tSurfaceMouse e = m_surface.mouse();
    e.kind = tSurfaceMouse::move;
    e.buttons = 0;
    tRecordRef left, entered;
    {
        std::lock_guard canvas(m_surface.canvasLock());
        std::lock_guard lock(m_lock);
        tSurfaceRecord* hitRaw = hitLocked(e.x, e.y);
        tRecordRef hit = hitRaw ? hitRaw->shared_from_this() : nullptr;
        // Unchanged hover returns without calling any record.
        if (hit == m_hovered)
            return;
        left = m_hovered;
        entered = hit;
        m_hovered = hit;
    }
    if (left)
        left->mouseLeave();
    if (entered)
        entered->mouseEnter();
}

void tObjectList::capture(tSurfaceRecord* record, bool moves)
{
    std::lock_guard lock(m_lock);
    // Replaces any earlier capture; the record must be owned by a shared_ptr for shared_from_this
    // to succeed.
    m_captured = record->shared_from_this();
    m_capturedMoves = moves;
}

std::string tObjectList::hintAt(int px, int py) const
{
    std::lock_guard canvas(m_surface.canvasLock());
    std::lock_guard lock(m_lock);
    // Both locks in the documented order, as hitLocked requires the list lock.
    const tSurfaceRecord* hit = hitLocked(px, py);
    return hit ? hit->hint() : std::string();
}

namespace {

bool routeRecords(tSurface& surface, const tSurfaceMouse& event)
{
    return surface.objects().route(event);
}

std::string recordHint(tSurface& surface, int x, int y)
{
    return surface.objects().hintAt(x, y);
}

// Runs at static initialization, installing the routing and hint hooks for all surfaces.
const bool gRoutingInstalled = [] {
    setRecordMouseHandler(routeRecords);
    setSurfaceHintLookup(recordHint);
    return true;
}();

tSurface& surfaceHere(tArgs& a)
{
    tSurface* s = surfaceOf(a.ps.currentObject);
    // The current object has no surface: raises erInvalidParent.
    if (!s)
        throw eLogoException(erInvalidParent, a.ps.currentObject);
    return *s;
}

tlogoobject* namesOf(const std::vector<tRecordRef>& records)
{
    tListBuilder out;
    for (const tRecordRef& r : records)
        out.append(tValue(makeWord(r->name())).get());
    return freshList(out);
}

// The record on the surface whose object the name stands for, seen from the current object.
tSurfaceRecord* recordNamed(tArgs& a, const std::vector<tRecordRef>& records, tlogoobject* name)
{
    if (!name->IsWord())
        throw eLogoException(erTurtleUnknown, name);
    // The name resolves from the current object, and a record matches when it shows that object. A
    // non-word, an unknown name, or an object with no record on this surface all raise
    // erTurtleUnknown.
    tlogoobject* object = a.ps.currentObject->ObjectNamed(name->AsNameCode());
    for (const tRecordRef& r : records)
        if (object && r->object() == object)
            return r.get();
    throw eLogoException(erTurtleUnknown, name);
}

} // namespace

tlogoobject* allTurtlesPrimitive(tArgs& a)
{
    std::vector<tRecordRef> records = surfaceHere(a).objects().records();
    // Keeps only kind-0 records that are placed, still in stacking order.
    std::erase_if(records, [](const tRecordRef& r) { return r->kind() != kShapeRecord || !r->placed(); });
    return namesOf(records);
}

tlogoobject* overlappedPosPrimitive(tArgs& a)
{
    tSurface& s = surfaceHere(a);
    tlogoobject* v = a[0];
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = listItems(static_cast<tLogoList*>(v));
    // Exactly two items are required; anything else raises erExpectList2.
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    int px = 0, py = 0;
    // Every kind-0 record whose bounds contain the pixel and whose shape covers it is collected.
    // Unlike hitLocked, shown and sensitive are not checked.
    s.turtleToPixel(double(items[0]->AsReal()), double(items[1]->AsReal()), px, py);
    std::vector<tRecordRef> found;
    {
        std::lock_guard canvas(s.canvasLock());
        std::lock_guard lock(s.objects().lock());
        for (const tRecordRef& r : s.objects().recordsLocked()) {
            const tPixelRect b = r->bounds();
            if (r->kind() == kShapeRecord && inside(b, px, py) && r->hitTest(px - b.left, py - b.top))
                found.push_back(r);
        }
    }
    return namesOf(found);
}

tlogoobject* reorderPrimitive(tArgs& a)
{
    tSurface& s = surfaceHere(a);
    std::vector<tRecordRef> records = s.objects().records();
    // Only kinds 0 and 1 take part; these are the slots setOrder fills.
    std::erase_if(records, [](const tRecordRef& r) { return r->kind() > kRectRecord; });
    std::vector<tSurfaceRecord*> listed;
    // add keeps the first placement of each record and ignores repeats.
    auto add = [&](tSurfaceRecord* r) {
        if (std::find(listed.begin(), listed.end(), r) == listed.end())
            listed.push_back(r);
    };
    tlogoobject* v = a[0];
    if (v->IsList()) {
        bool sublistSeen = false;
        // First every plain name, so that a sublist's span leaves them out.
        std::vector<tSurfaceRecord*> named;
        // This first pass resolves every plain name, so an unknown one raises before any sublist
        // is read, and the span below can leave those records out.
        for (tlogoobject* item : listItems(static_cast<tLogoList*>(v)))
            if (!item->IsList())
                named.push_back(recordNamed(a, records, item));
        // Example: stack [a, b, c, d] and input [c [a b]] list c, then a and b, then d, so c ends
        // at the bottom.
        for (tlogoobject* item : listItems(static_cast<tLogoList*>(v))) {
            if (!item->IsList()) {
                add(recordNamed(a, records, item));
                continue;
            }
            // At most one sublist; a second raises erBadStructure.
            if (sublistSeen)
                throw eLogoException(erBadStructure, v);
            sublistSeen = true;
            // The sublist stands for the stretch of the stack between its lowest and highest
            // member, e.g. members at 1 and 4 also take in 2 and 3. An empty sublist leaves low
            // above high and adds nothing.
            size_t low = records.size(), high = 0;
            for (tlogoobject* name : listItems(static_cast<tLogoList*>(item))) {
                tSurfaceRecord* r = recordNamed(a, records, name);
                for (size_t i = 0; i < records.size(); ++i)
                    if (records[i].get() == r) {
                        low = std::min(low, i);
                        high = std::max(high, i);
                    }
            }
            for (size_t i = low; i <= high && i < records.size(); ++i)
                if (std::find(named.begin(), named.end(), records[i].get()) == named.end())
                    add(records[i].get());
        }
    } else {
        add(recordNamed(a, records, v));
    }
    // Records the input leaves out keep their order above the listed ones.
    for (const tRecordRef& r : records)
        add(r.get());
    // The result is ignored; an order equal to the present one changes nothing.
    s.objects().setOrder(listed);
    return nullptr;
}

void clearScreenRecords(tSurface& surface)
{
    // Sends every kind-0 record home through goHomeAll, which runs without the list lock.
    surface.objects().goHomeAll();
}

} // namespace zembrio
