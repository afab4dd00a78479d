// The keys typed into Logo windows: what a key event becomes (a key record, as key lists name keys),
// the queue that the keyboard primitives read, and the key menus, whose instructions run as processes
// when their keys are pressed.
#pragma once

#include "platform/Event.h"
#include "runtime/keys/KeyNames.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class QKeyEvent;
class QWidget;

namespace zembrio {

class tmultiobject;

inline constexpr size_t kKeyQueueSize = 400;

// What a key event is, before the queue and the key menus see it.
struct tKeyInput {
    int qtKey = 0;          // Qt::Key
    int modifiers = 0;      // kShiftKey | kAltKey | kCtrlKey
    std::string text;       // the characters the key types, in the code page
    bool release = false;
};

// Turns key events into key records. The dead-key state lives here: the key after a dead key is
// swallowed (a Shift between them is not that key).
class tKeyTranslator {
public:
    // The key record, or nothing for a key that makes none (a dead key, a lone modifier, the key after
    // a dead key).
    std::optional<tKeyDescriptor> translate(const tKeyInput& input);
    bool deadKeyPending() const { return m_dead; }

private:
    bool m_dead = false;
};

// The special-key number of a Qt key (0 for none).
uint16_t specialKeyOf(int qtKey);
// The key event as a tKeyInput.
tKeyInput keyInputOf(const QKeyEvent& event);
// The other way, for input that is played rather than typed: the key event a key record comes from.
// Modifiers are Qt::KeyboardModifiers; the text is UTF-8.
struct tQtKey {
    int qtKey = 0;
    int modifiers = 0;
    std::string text;
};
tQtKey qtKeyOf(const tKeyDescriptor& key);

// The queue of typed keys (400 at most: a further key replaces the last one) and the current key, the
// one last taken. Any thread.
class tKeyQueue {
public:
    void push(const tKeyDescriptor& key);
    // Takes the first key into the current key; false (current key cleared) when there is none.
    bool next();
    // The first key, taken into the current key; nothing (the current key left as it is) when none waits.
    std::optional<tKeyDescriptor> take();
    bool empty() const;
    std::optional<tKeyDescriptor> current() const;
    void clear();
    size_t size() const;
    // Signalled while keys wait: what a reader waits on (with its stop event) instead of polling.
    tEvent& keysWaiting() { return m_waiting; }

    std::atomic<bool> buffering{true};

private:
    std::optional<tKeyDescriptor> takeLocked();

    mutable std::mutex m_lock;
    tEvent m_waiting{tEvent::tReset::manual, false};
    std::deque<tKeyDescriptor> m_keys;
    std::optional<tKeyDescriptor> m_current;
};

// Key menus at work: a matching key starts one process per object ("@" + name + "keymenu"); keys that
// come while such processes run wait (400 at most) and are dispatched when the last has ended.
class tKeyMenuDispatcher {
public:
    // GUI thread.
    void dispatch(const tKeyDescriptor& key);
    // Whether any key menu would run now (the flag is on and some entry exists).
    bool active() const;

    std::atomic<bool> enabled{true};
    int running() const;
    size_t pendingCount() const;
    // Forgets the keys waiting for a running key menu (the count of running ones stays).
    void clearPending();

    // How a process is started for an object; the default runs the object's instructions for the key.
    // done must be called once, in the GUI thread, when the process has ended.
    using tStarter = std::function<void(tmultiobject* object, const std::string& name, const tKeyDescriptor& key,
                                        std::function<void()> done)>;
    void setStarter(tStarter starter) { m_starter = std::move(starter); }

private:
    void ended();

    mutable std::mutex m_lock;
    int m_running = 0;
    std::deque<tKeyDescriptor> m_pending;
    tStarter m_starter;
};

// The keys of all Logo windows go to one queue and one set of key menus.
tKeyQueue& keyQueue();
tKeyMenuDispatcher& keyMenuDispatcher();

// Whether an object's key menu counts now: it lies on the page its window shows, or directly in a
// window (objects outside pages and windows always count).
bool activeForKeys(tmultiobject* object);

// What the windows do with a key event that reaches them (GUI thread): translate it, run key menus,
// queue it. False when the key belongs to the focused control instead.
bool handleLogoKey(QWidget* focused, const QKeyEvent& event, tKeyTranslator& translator);

} // namespace zembrio
