// The things that float above a surface's background (turtles and other on-surface records), in
// stacking order: index 0 is painted first, the last index is on top. The list has its own lock, taken
// after the surface's canvas lock when both are needed. Painting, hit tests, stacking changes and
// collision scans hold it; a record's own operations are called under it and must not take it again.
#pragma once

#include "graphics/surfaces/Surface.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zembrio {

class tlogoobject;
class tArgs;

// Record kinds: 0 is tested by its shape (turtles), 1 by its rectangle; 2 and more stay where they are
// when the order is rewritten.
inline constexpr int kShapeRecord = 0;
inline constexpr int kRectRecord = 1;

class tSurfaceRecord : public std::enable_shared_from_this<tSurfaceRecord> {
public:
    virtual ~tSurfaceRecord() = default;

    virtual tPixelRect bounds() const = 0;
    virtual bool shown() const = 0;
    virtual bool sensitive() const { return true; }
    virtual int kind() const = 0;
    // Draws the record onto dest, whose top-left pixel is (originX, originY) of the surface. Called with
    // the canvas lock and the list lock held.
    virtual void paint(QImage& dest, int originX, int originY) = 0;
    // Whether the point (pixels from the bounds' top-left) lies on the visible shape.
    virtual bool hitTest(int x, int y) const = 0;
    // Mouse input in the GUI thread; points relative to the bounds' top-left; shift as tSurfaceMouse,
    // with the buttons held after the event added as left 8, right 16, middle 32.
    virtual void mousePress(int, int, int, int) {}
    virtual void mouseMove(int, int, int) {}
    virtual void mouseRelease(int, int, int, int) {}
    virtual void mouseClick() {}
    virtual void mouseEnter() {}
    virtual void mouseLeave() {}
    virtual std::string hint() const { return {}; }
    // The object the record shows (nullptr when it has none any more) and its name.
    virtual tlogoobject* object() const = 0;
    virtual std::string name() const = 0;
    // Whether the object sits in a container (the only records "allturtles" lists).
    virtual bool placed() const { return true; }
    // Its home state; called in a Logo process without the list lock.
    virtual void goHome() {}
    // The bitmap has a new size; called without the list lock.
    virtual void surfaceResized() {}
    // The surface goes away: the record forgets it (under the list lock).
    virtual void detach() {}

    uint64_t serial() const { return m_serial; }

private:
    friend class tObjectList;
    uint64_t m_serial = 0;
};

using tRecordRef = std::shared_ptr<tSurfaceRecord>;

class tObjectList {
public:
    explicit tObjectList(tSurface& surface) : m_surface(surface) {}
    ~tObjectList();

    std::mutex& lock() { return m_lock; }

    // Joins the top and gets the next serial of the program.
    void add(const tRecordRef& record);
    // Leaves the list (clearing hovered and captured) and invalidates its bounds.
    void remove(tSurfaceRecord* record);
    // Copies of the list, bottom first (taken under the lock).
    std::vector<tRecordRef> records() const;
    // The same while the caller holds lock().
    const std::vector<tRecordRef>& recordsLocked() const { return m_records; }

    // To the top (below a record of kind 2 or more that is on top) or to index 0.
    void toFront(tSurfaceRecord* record) { restack(record, true); }
    void toBack(tSurfaceRecord* record) { restack(record, false); }
    // Rewrites the order to the given one (records of kind 2 or more keep their indices); false when it
    // equals the present order. order holds every record of kind below 2 exactly once.
    bool setOrder(const std::vector<tSurfaceRecord*>& order);

    // The topmost shown, sensitive record under the pixel; the caller holds lock().
    tSurfaceRecord* hitLocked(int px, int py) const;
    // Paints every shown record whose bounds meet r onto dest (top-left at r.left, r.top); the caller
    // holds the canvas lock.
    void paint(QImage& dest, tPixelRect r);

    // Every record goes home; then the surface cleans (the caller does that).
    void goHomeAll();
    void surfaceResized();
    // The surface is going: every record detaches, from the top down.
    void detachAll();

    // Mouse routing (GUI thread).
    bool route(const tSurfaceMouse& event);
    // The record gets the mouse until the next release, wherever the pointer goes; with moves, it also
    // gets the moves without a button and the next press (any thread).
    void capture(tSurfaceRecord* record, bool moves = false);
    // A record moved: the one under a still pointer may have changed.
    void recheckHover();
    // The hint of the topmost record under the pixel; empty when none is there or it has none.
    std::string hintAt(int px, int py) const;

private:
    void restack(tSurfaceRecord* record, bool front);

    tSurface& m_surface;
    mutable std::mutex m_lock;
    std::vector<tRecordRef> m_records;
    tRecordRef m_hovered, m_captured;
    tRecordRef m_released; // the click that follows a release goes to it
    bool m_capturedMoves = false;
    bool m_pointerInside = false;
};

// The names of the kind-0 records whose object is placed in a container, bottom first.
tlogoobject* allTurtlesPrimitive(tArgs& args);
// The names of the kind-0 records whose shape covers the point [x y] (turtle coordinates), bottom first.
tlogoobject* overlappedPosPrimitive(tArgs& args);
// Rewrites the stacking order from a name or a list of names and sublists.
tlogoobject* reorderPrimitive(tArgs& args);
// Every record goes home, then the background is cleaned.
void clearScreenRecords(tSurface& surface);

} // namespace zembrio
