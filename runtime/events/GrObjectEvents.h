// The on-surface record of a visible object: turns what the mouse does to a window control into event
// processes, at most one at a time per record. While one runs, a button release, a mouse-enter and a
// mouse-leave wait (the latest of each kind) and mouse moves are dropped; the process's completion
// replays what waited.
#pragma once

#include "core/names/NameTable.h"

#include <functional>
#include <memory>
#include <mutex>

namespace zembrio {

class tlogoobject;

// Shift state of mouse events.
inline constexpr int kShiftKey = 1;
inline constexpr int kAltKey = 2;
inline constexpr int kCtrlKey = 4;
inline constexpr int kLeftButtonDown = 8;
inline constexpr int kRightButtonDown = 16;
inline constexpr int kMiddleButtonDown = 32;
inline constexpr int kDoubleClick = 64;
inline constexpr int kAnyButtonDown = kLeftButtonDown | kRightButtonDown | kMiddleButtonDown;

// Button indices.
inline constexpr int kLeftButton = 0;
inline constexpr int kRightButton = 1;
inline constexpr int kMiddleButton = 2;

// A surface's button (1 left, 2 right, 4 middle) as a button index.
inline int grButton(int button)
{
    return button == 2 ? kRightButton : button == 4 ? kMiddleButton : kLeftButton;
}

// The surface's shift state (Ctrl 1, Shift 2, Alt 4, held buttons 8, 16, 32, double click 64) as the
// records count it.
inline int grShift(int shift)
{
    return (shift & 1 ? kCtrlKey : 0) | (shift & 2 ? kShiftKey : 0) | (shift & 4 ? kAltKey : 0) |
           (shift & (kAnyButtonDown | kDoubleClick));
}

// The cursor a control shows while the user moves it.
inline constexpr int kMovingCursor = 22;
inline constexpr int kSizingCursor = -8; // the diagonal sizing arrows

struct tPoint {
    int x = 0, y = 0;
    friend bool operator==(tPoint, tPoint) = default;
};

// What records ask of the processes and of the object model. Called in the GUI thread without the
// records' lock (the questions excepted, which must answer from mirrors: the GUI thread never waits
// for the interpreter lock).
class tGrEventSink {
public:
    // handled: a handler ran. The GUI thread cannot look at the object's handlers, so a process may be
    // started that finds none; the record then acts as if the event had never made it busy.
    using tDone = std::function<void(bool handled)>;
    virtual ~tGrEventSink() = default;
    // Runs the object's handler of the event (of otherwise, when it has none for the event) in a process
    // of its own; done is called once when it has ended, or at once when nothing runs.
    virtual void startEvent(tlogoobject* object, tNameCode event, tDone done, tNameCode otherwise = 0) = 0;
    // "@toolaction": the active tool button's "onTool" handler for the object.
    virtual void startToolAction(tlogoobject* object, tDone done) = 0;
    // "@drag": the object follows the mouse, then its "onDrag" handler runs.
    virtual void startAutoDrag(tlogoobject* object, tDone done) = 0;

    virtual bool toolButtonActive() = 0;
    virtual bool acceptsTools(tlogoobject* object) = 0;
    // Whether a container around the object has its "frozen" variable on.
    virtual bool containerFrozen(tlogoobject* object) = 0;
    virtual void markProjectChanged() = 0;
};

// The window control that shows the object, as far as moving and sizing it by mouse needs it. Called in
// the GUI thread.
class tGrControl {
public:
    virtual ~tGrControl() = default;
    virtual void setCapture(bool on) = 0;
    virtual int cursor() = 0;
    virtual void setCursor(int cursor) = 0;
    virtual tPoint position() = 0; // in its parent
    virtual tPoint size() = 0;
    virtual void moveTo(tPoint position) = 0;
    virtual void resizeTo(tPoint size) = 0;
};

// Made with std::make_shared: the completions of its processes hold it weakly, so a record freed while
// its process runs is simply not called back.
class tLogoGrObject : public std::enable_shared_from_this<tLogoGrObject> {
public:
    // control may be null (drawn objects); sink and control must outlive the record.
    tLogoGrObject(tlogoobject* object, tGrEventSink& sink, tGrControl* control);
    ~tLogoGrObject();
    tLogoGrObject(const tLogoGrObject&) = delete;
    tLogoGrObject& operator=(const tLogoGrObject&) = delete;

    // The GUI thread's mouse events; positions are in the control's own coordinates.
    void buttonPress(int button, tPoint at, int shift);
    void buttonRelease(int button, tPoint at, int shift);
    void mouseMove(tPoint at, int shift);
    void click();
    // "startDrag": unless the object is frozen or not movable, the object follows the mouse as after a
    // left press at clickAt with auto-drag on; its "@drag" process starts at once. Called in a process;
    // false when the drag did not start.
    bool startDrag(tPoint clickAt);
    void mouseEnter() { crossing(true); }
    void mouseLeave() { crossing(false); }

    tlogoobject* object() const { return m_object; }

    // Settings of the object (the GUI thread and processes change them under the records' lock).
    void setMovable(bool on);
    void setFrozen(bool on);
    void setResizable(bool on);
    void setAutoDrag(bool on);

    // For observers and tests.
    bool busy() const;
    bool moving() const;
    bool resizing() const;
    tPoint clickedPos() const;

private:
    struct tAction;
    void perform(tAction& action);
    void crossing(bool enter);
    void completion(bool handled);
    tGrEventSink::tDone completionOfThis();
    bool insideSizingGrip(tPoint at);
    void beginMouseTracking(tPoint at, int cursor);

    tGrControl* const m_control;
    tlogoobject* const m_object;
    tGrEventSink& m_sink;

    // Guarded by recordsLock().
    bool m_busy = false;
    bool m_pendingButton = false;
    int m_pendingIndex = 0;
    tPoint m_pendingAt;
    int m_pendingShift = 0;
    bool m_pendingLeave = false;
    bool m_pendingEnter = false;
    // A click that came while a process ran whose handler may turn out not to exist: it counts only then.
    bool m_pendingClick = false;
    bool m_movable = true;
    bool m_frozen = false;
    bool m_resizable = true;
    bool m_clickHandled = false;
    bool m_moving = false;
    bool m_resizing = false;
    bool m_autoDragPrepared = false;
    int m_savedCursor = 0;
    tPoint m_startMouse, m_startPosition, m_startSize;
    tPoint m_clickPos;
    bool m_autoDrag = false;
};

// The one lock of all records: GUI-thread events and completions from processes never race.
std::mutex& recordsLock();

} // namespace zembrio
