/*
 * Turns mouse input on an on-surface record into Logo event requests, at most one running at a
 * time per record. Each input method decides under the shared records lock what should happen,
 * stores that in a tAction, and calls perform only after leaving the lock, because a sink may call
 * the completion at once and the completion takes the lock again. While the record is busy,
 * releases, clicks and enter or leave crossings are held as pending flags, and completion clears
 * busy and replays at most one of them, which may set busy again, so held input drains one event
 * per completion. Moving and sizing by mouse are done directly on the control and start no Logo
 * event.
 */
#include "runtime/events/GrObjectEvents.h"

#include "core/names/CodeTable.h"

#include <algorithm>
#include <utility>

namespace zembrio {

namespace {

// The smallest width and height a control can be sized to by mouse.
constexpr int kMinimumSize = 4;

tNameCode eventCode(const char* internalName)
{
    return Intern(internalName);
}

// For example, button 1 released gives index 1 + 3 = 4, onRightUp in the order below; a button
// outside 0 to 2 is clamped, and a table too short gives 0, which perform treats as no event.
tNameCode buttonEvent(int button, bool down)
{
    // ORDER events: onLeftDown, onRightDown, onMiddleDown, onLeftUp, onRightUp, onMiddleUp.
    const auto& codes = fixedCodes().mouseButtonEvents;
    const size_t at = size_t(std::clamp(button, 0, 2) + (down ? 0 : 3));
    return at < codes.size() ? codes[at] : 0;
}

tPoint plus(tPoint a, tPoint b)
{
    return {a.x + b.x, a.y + b.y};
}

tPoint minus(tPoint a, tPoint b)
{
    return {a.x - b.x, a.y - b.y};
}

} // namespace

// One mutex shared by all records and created on first use, so setters, getters and input methods
// of every record are serialized.
std::mutex& recordsLock()
{
    static std::mutex lock;
    return lock;
}

// What an event leads to, decided under the records' lock and done after it is left: starting a
// process may call the completion at once, and the completion takes the lock again.
struct tLogoGrObject::tAction {
    tNameCode event = 0;
    tNameCode otherwise = 0; // the handler that runs when the object has none for event
    // In perform a tool action wins over auto-drag, and both win over a plain event.
    bool toolAction = false;
    bool autoDrag = false;
    bool markChanged = false;
};

tLogoGrObject::tLogoGrObject(tlogoobject* object, tGrEventSink& sink, tGrControl* control)
    : m_control(control), m_object(object), m_sink(sink)
{
}

tLogoGrObject::~tLogoGrObject() = default;

// weak_from_this only yields a live pointer when the record is owned by a shared_ptr; otherwise
// the completion never reaches it.
tGrEventSink::tDone tLogoGrObject::completionOfThis()
{
    // A record freed before its process ends is not called back: the completion finds it gone.
    std::weak_ptr<tLogoGrObject> self = weak_from_this();
    return [self](bool handled) {
        if (auto record = self.lock())
            record->completion(handled);
    };
}

void tLogoGrObject::perform(tAction& action)
{
    // The project is marked changed before any process starts.
    if (action.markChanged)
        m_sink.markProjectChanged();
    if (action.toolAction)
        m_sink.startToolAction(m_object, completionOfThis());
    else if (action.autoDrag)
        m_sink.startAutoDrag(m_object, completionOfThis());
    else if (action.event)
        m_sink.startEvent(m_object, action.event, completionOfThis(), action.otherwise);
}

bool tLogoGrObject::insideSizingGrip(tPoint at)
{
    const tPoint size = m_control->size();
    // The grip is a bottom-right square whose side is a tenth of the size, kept between 8 and 24:
    // a 300-pixel width gives 24 and a 50-pixel width gives 8.
    const int sideX = std::min(24, std::max(8, size.x / 10));
    const int sideY = std::min(24, std::max(8, size.y / 10));
    return at.x >= size.x - sideX && at.y >= size.y - sideY && at.x < size.x && at.y < size.y;
}

// Moving or sizing by mouse: the control takes the mouse and remembers where everything began.
void tLogoGrObject::beginMouseTracking(tPoint at, int cursor)
{
    m_control->setCapture(true);
    m_startMouse = at;
    m_startPosition = m_control->position();
    m_startSize = m_control->size();
    m_savedCursor = m_control->cursor();
    m_control->setCursor(cursor);
}

void tLogoGrObject::buttonPress(int button, tPoint at, int shift)
{
    tAction action;
    {
        std::lock_guard lock(recordsLock());
        // Presses during a move or resize are dropped, not held.
        if (m_moving || m_resizing)
            return;
        // A left press resets the click flag even while busy, so the click that follows it is
        // treated as unhandled unless a tool action claims it.
        if (button == kLeftButton)
            m_clickHandled = false;
        if (m_busy)
            return;
        const bool frozen = m_frozen || m_sink.containerFrozen(m_object);
        // An active tool button takes a left press before any move, resize or event.
        if (button == kLeftButton && m_sink.toolButtonActive() && m_sink.acceptsTools(m_object)) {
            m_busy = true;
            m_clickHandled = true;
            action.toolAction = true;
        } else if (m_control && button == kRightButton && (shift & kShiftKey) && m_movable && !frozen) {
            action.markChanged = true;
            m_moving = true;
            beginMouseTracking(at, kMovingCursor);
        } else if (m_control && button == kRightButton && (shift & kCtrlKey) && m_resizable && !frozen &&
                   insideSizingGrip(at)) {
            action.markChanged = true;
            m_resizing = true;
            beginMouseTracking(at, kSizingCursor);
        } else {
            m_busy = true;
            // A double click runs onDoubleClick, falling back to onClick when the object has none.
            if (button == kLeftButton && (shift & kDoubleClick)) {
                action.event = eventCode("\xB7onDoubleClick");
                action.otherwise = eventCode("\xB7onClick");
            } else {
                if (button == kLeftButton) {
                    m_clickPos = at;
                    // With auto-drag on, the press captures the mouse so the moves that follow
                    // reach this record as a drag.
                    if (m_autoDrag) {
                        m_autoDragPrepared = true;
                        if (m_control)
                            m_control->setCapture(true);
                    }
                }
                action.event = buttonEvent(button, true);
            }
        }
    }
    perform(action);
}

void tLogoGrObject::buttonRelease(int button, tPoint at, int shift)
{
    tAction action;
    {
        std::lock_guard lock(recordsLock());
        // A release ends a move or resize and gives back the mouse capture and the saved cursor.
        if (m_moving || m_resizing) {
            m_moving = m_resizing = false;
            m_control->setCapture(false);
            m_control->setCursor(m_savedCursor);
            return;
        }
        if (m_busy) {
            // Only the latest release waits.
            m_pendingButton = true;
            m_pendingIndex = button;
            m_pendingAt = at;
            m_pendingShift = shift;
            return;
        }
        m_busy = true;
        // A release that arrives before any drag drops the auto-drag preparation and the capture.
        if (m_autoDragPrepared) {
            m_autoDragPrepared = false;
            if (m_control)
                m_control->setCapture(false);
        }
        action.event = buttonEvent(button, false);
    }
    perform(action);
}

void tLogoGrObject::mouseMove(tPoint at, int shift)
{
    tAction action;
    {
        std::lock_guard lock(recordsLock());
        if (m_moving || m_resizing) {
            // The travel in the parent's coordinates: the control may have moved under the mouse.
            const tPoint travel = minus(plus(at, m_control->position()), plus(m_startMouse, m_startPosition));
            if (m_moving) {
                m_control->moveTo(plus(m_startPosition, travel));
            } else {
                const tPoint size = plus(m_startSize, travel);
                // Neither side goes below kMinimumSize, so a drag past the top-left corner cannot
                // collapse the control.
                m_control->resizeTo({std::max(kMinimumSize, size.x), std::max(kMinimumSize, size.y)});
            }
            return;
        }
        // Moves while busy are dropped rather than held, unlike releases and clicks.
        if (m_busy)
            return;
        // A move with the left button down drags, automatically when a press prepared it, else
        // through onDrag; a move with only other buttons down does nothing.
        if (shift & kLeftButtonDown) {
            m_busy = true;
            if (m_autoDragPrepared)
                action.autoDrag = true;
            else
                action.event = eventCode("\xB7onDrag");
        } else if (!(shift & kAnyButtonDown)) {
            m_busy = true;
            action.event = eventCode("\xB7onMouseMove");
        } else {
            return;
        }
    }
    perform(action);
}

void tLogoGrObject::click()
{
    tAction action;
    {
        std::lock_guard lock(recordsLock());
        if (m_moving)
            return;
        if (m_busy) {
            // While busy, a click is held only when no tool action took its press.
            m_pendingClick = !m_clickHandled;
        } else if (!m_clickHandled) {
            m_busy = true;
            action.event = eventCode("\xB7onClick");
        }
        // The flag is cleared on every click, so it only ever covers the press just before it.
        m_clickHandled = false;
    }
    perform(action);
}

bool tLogoGrObject::startDrag(tPoint clickAt)
{
    tAction action;
    {
        std::lock_guard lock(recordsLock());
        // The handler that asks for the drag usually runs as the object's own event: busy does not stop it.
        if (m_moving || m_resizing || !m_movable || m_frozen || m_sink.containerFrozen(m_object))
            return false;
        m_clickPos = clickAt;
        m_autoDragPrepared = true;
        m_busy = true;
        if (m_control)
            m_control->setCapture(true);
        action.autoDrag = true;
    }
    perform(action);
    return true;
}

// An enter and a leave that wait cancel each other: a leave while an enter waits drops both.
void tLogoGrObject::crossing(bool enter)
{
    tAction action;
    {
        std::lock_guard lock(recordsLock());
        if (m_busy) {
            bool& opposite = enter ? m_pendingLeave : m_pendingEnter;
            bool& same = enter ? m_pendingEnter : m_pendingLeave;
            // Holding enter then leave clears both; holding the same crossing twice keeps one.
            if (opposite)
                opposite = false;
            else
                same = true;
            return;
        }
        m_busy = true;
        action.event = eventCode(enter ? "\xB7onMouseEnter" : "\xB7onMouseLeave");
    }
    perform(action);
}

void tLogoGrObject::completion(bool handled)
{
    enum class tReplay { none, click, button, enter, leave } replay = tReplay::none;
    int button = 0, shift = 0;
    tPoint at;
    {
        std::lock_guard lock(recordsLock());
        m_busy = false;
        // A process that found no handler never kept the object busy: the click it held back is the
        // object's, and it comes before the release that followed it.
        const bool click = std::exchange(m_pendingClick, false) && !handled;
        // Only one held input is replayed per completion, in this order: click, then release, then
        // enter, then leave; the rest wait for the next completion.
        if (click) {
            replay = tReplay::click;
        } else if (m_pendingButton) {
            m_pendingButton = false;
            replay = tReplay::button;
            button = m_pendingIndex;
            at = m_pendingAt;
            shift = m_pendingShift;
        } else if (m_pendingEnter) {
            m_pendingEnter = false;
            replay = tReplay::enter;
        } else if (m_pendingLeave) {
            m_pendingLeave = false;
            replay = tReplay::leave;
        }
    }
    // The replay runs after the lock is left because each input method takes the lock itself.
    switch (replay) {
    case tReplay::click:
        click();
        break;
    case tReplay::button:
        buttonRelease(button, at, shift);
        break;
    case tReplay::enter:
        mouseEnter();
        break;
    case tReplay::leave:
        mouseLeave();
        break;
    case tReplay::none:
        break;
    }
}

void tLogoGrObject::setMovable(bool on)
{
    // Setters take the same lock as the input methods that read these flags.
    std::lock_guard lock(recordsLock());
    m_movable = on;
}

void tLogoGrObject::setFrozen(bool on)
{
    std::lock_guard lock(recordsLock());
    m_frozen = on;
}

void tLogoGrObject::setResizable(bool on)
{
    std::lock_guard lock(recordsLock());
    m_resizable = on;
}

void tLogoGrObject::setAutoDrag(bool on)
{
    std::lock_guard lock(recordsLock());
    m_autoDrag = on;
}

bool tLogoGrObject::busy() const
{
    // Getters lock too, so a value read from another thread is never mid-update.
    std::lock_guard lock(recordsLock());
    return m_busy;
}

bool tLogoGrObject::moving() const
{
    std::lock_guard lock(recordsLock());
    return m_moving;
}

bool tLogoGrObject::resizing() const
{
    std::lock_guard lock(recordsLock());
    return m_resizing;
}

tPoint tLogoGrObject::clickedPos() const
{
    std::lock_guard lock(recordsLock());
    return m_clickPos;
}

} // namespace zembrio
