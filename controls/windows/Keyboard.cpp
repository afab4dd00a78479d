/*
 * Turns Qt key events into key records and routes them. handleLogoKey translates each event
 * through a tKeyTranslator, hands keys with a matching menu to the dispatcher, and pushes presses
 * onto the shared queue while buffering is on. The queue is a mutex-guarded deque with a
 * manual-reset event that stays set while keys wait, which readers block on. The dispatcher starts
 * one process per matching object and holds later menu keys in a pending deque until every running
 * process has called done, then dispatches the oldest. specialKeyOf and qtKeyOf map between Qt
 * keys and key records in both directions.
 */
#include "controls/windows/Keyboard.h"

#include "controls/buttons/Buttons.h"
#include "controls/windows/Windows.h"
#include "core/eval/Evaluator.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceTools.h"
#include "core/eval/LoopScope.h"
#include "platform/CodePage.h"
#include "runtime/keys/KeyMenus.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/LogoProcess.h"

#include <QKeyEvent>
#include <QWidget>

#include <atomic>

namespace zembrio {

namespace {

// The special-key number that both Return and Enter map to.
constexpr uint16_t kEnterKey = 84;

// Lone modifier and lock keys make no key record.
bool isModifierKey(int qtKey)
{
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_Meta
           || qtKey == Qt::Key_AltGr || qtKey == Qt::Key_CapsLock || qtKey == Qt::Key_NumLock;
}

// Depends on Qt numbering every dead key within this one contiguous range.
bool isDeadKey(int qtKey)
{
    return qtKey >= Qt::Key_Dead_Grave && qtKey <= Qt::Key_Dead_Longsolidusoverlay;
}

// The focused control takes its own keys when it edits text.
bool editsText(QWidget* w)
{
    // An editor that is not visible does not take the keys.
    return w && w->isVisible()
           && (w->inherits("QLineEdit") || w->inherits("QTextEdit") || w->inherits("QPlainTextEdit"));
}

// Control characters carry no Ctrl; a capital typed with Shift alone carries no Shift; with any
// modifier a small letter is a capital.
tKeyDescriptor normalised(tKeyDescriptor k)
{
    // Special keys keep their modifiers unchanged. For characters: Ctrl+A arrives as 1 and loses
    // Ctrl, Shift with 'A' alone becomes a plain 'A', and Alt+'a' becomes 'A' with Alt kept.
    if (k.special != 0)
        return k;
    if (k.character < 32)
        k.modifiers &= uint8_t(~kCtrlKey);
    if (k.character >= 'A' && k.character <= 'Z' && k.modifiers == kShiftKey)
        k.modifiers = 0;
    if (k.modifiers != 0 && k.character >= 'a' && k.character <= 'z')
        k.character = uint8_t(k.character - 'a' + 'A');
    return k;
}

} // namespace

uint16_t specialKeyOf(int qtKey)
{
    // F1 to F12 map to 59 to 70, so F5 gives 63. The other keys listed below have fixed numbers,
    // and every remaining key gives 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return uint16_t(59 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Home: return 71;
    case Qt::Key_Up: return 72;
    case Qt::Key_PageUp: return 73;
    case Qt::Key_Left: return 75;
    case Qt::Key_Clear: return 76;
    case Qt::Key_Right: return 77;
    case Qt::Key_End: return 79;
    case Qt::Key_Down: return 80;
    case Qt::Key_PageDown: return 81;
    case Qt::Key_Insert: return 82;
    case Qt::Key_Delete: return 83;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnterKey;
    case Qt::Key_Backspace: return 85;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 86;
    case Qt::Key_Escape: return 87;
    default: return 0;
    }
}

tQtKey qtKeyOf(const tKeyDescriptor& key)
{
    tQtKey out;
    // Each of our three modifier bits maps to its Qt modifier; any other bits are ignored.
    out.modifiers = (key.modifiers & kShiftKey ? Qt::ShiftModifier : 0) | (key.modifiers & kAltKey ? Qt::AltModifier : 0)
                    | (key.modifiers & kCtrlKey ? Qt::ControlModifier : 0);
    if (key.special != 0) {
        // Takes the first Qt key from Escape to F12 that has the number, so Return rather than
        // Enter and Tab rather than Backtab come back. A number with no Qt key leaves qtKey 0.
        for (int qtKey = Qt::Key_Escape; qtKey <= Qt::Key_F12; ++qtKey)
            if (specialKeyOf(qtKey) == key.special) {
                out.qtKey = qtKey;
                break;
            }
        return out;
    }
    const uint8_t c = key.character;
    out.text = codePageToUtf8(std::string(1, char(c)));
    // For example, character 1 gives qtKey 65, which is Qt::Key_A, with Control added.
    if (c < 32) {
        // A control character is Ctrl with the letter (or @ [ \ ] ^ _) 64 places on.
        out.qtKey = c + 64;
        out.modifiers |= Qt::ControlModifier;
    } else {
        const QString typed = QString::fromStdString(out.text);
        // Qt numbers letter keys by their capitals, so the first character is upper-cased. A byte
        // that converts to no text leaves qtKey 0.
        out.qtKey = typed.isEmpty() ? 0 : int(typed.front().toUpper().unicode());
    }
    return out;
}

tKeyInput keyInputOf(const QKeyEvent& event)
{
    tKeyInput in;
    in.qtKey = event.key();
    const Qt::KeyboardModifiers m = event.modifiers();
    in.modifiers = (m & Qt::ShiftModifier ? kShiftKey : 0) | (m & Qt::AltModifier ? kAltKey : 0)
                   | (m & Qt::ControlModifier ? kCtrlKey : 0);
    in.release = event.type() == QEvent::KeyRelease;
    std::string bytes;
    size_t bad = 0;
    // Text that does not convert to the code page is dropped, so translate falls back on the key
    // code.
    if (utf8ToCodePage(event.text().toStdString(), bytes, bad))
        in.text = bytes;
    return in;
}

std::optional<tKeyDescriptor> tKeyTranslator::translate(const tKeyInput& in)
{
    // While a dead key is pending, the next event whose key is not Shift, press or release alike,
    // is swallowed and ends the state.
    if (m_dead) {
        if (in.qtKey != Qt::Key_Shift)
            m_dead = false;
        return std::nullopt;
    }
    tKeyDescriptor key;
    key.release = in.release;
    // Special keys are checked before dead and modifier keys and skip normalised, so their
    // modifiers stay exactly as pressed.
    if (const uint16_t special = specialKeyOf(in.qtKey)) {
        key.special = special;
        key.modifiers = uint8_t(in.modifiers);
        return key;
    }
    if (isDeadKey(in.qtKey)) {
        // Only a press starts the state; a dead key's release is just dropped.
        if (!in.release)
            m_dead = true;
        return std::nullopt;
    }
    if (isModifierKey(in.qtKey))
        return std::nullopt;
    uint8_t c = 0;
    if (!in.text.empty()) {
        // When a key types several bytes, the last one counts.
        c = uint8_t(in.text.back());
    } else if (in.qtKey >= Qt::Key_A && in.qtKey <= Qt::Key_Z) {
        // Some platforms type nothing for a letter with Ctrl or Alt: the letter is still that key.
        c = uint8_t('a' + (in.qtKey - Qt::Key_A));
    } else if (in.qtKey >= Qt::Key_Space && in.qtKey <= Qt::Key_AsciiTilde) {
        // In this range, Qt key values equal their ASCII codes.
        c = uint8_t(in.qtKey);
    } else {
        return std::nullopt;
    }
    // Ctrl with a letter types its control character.
    if ((in.modifiers & kCtrlKey) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
        c = uint8_t(c & 0x1F);
    key.character = c;
    key.modifiers = uint8_t(in.modifiers);
    return normalised(key);
}

// --- the queue ---

void tKeyQueue::push(const tKeyDescriptor& key)
{
    std::lock_guard lock(m_lock);
    // When the queue is full, each new key overwrites the last slot, so the first 399 waiting keys
    // are kept.
    if (m_keys.size() >= kKeyQueueSize)
        m_keys.back() = key;
    else
        m_keys.push_back(key);
    // The manual-reset event wakes every waiting reader and stays set until the queue empties.
    m_waiting.signal();
}

bool tKeyQueue::next()
{
    std::lock_guard lock(m_lock);
    // The current key is cleared only when nothing waits; otherwise takeLocked replaces it.
    if (m_keys.empty())
        m_current.reset();
    return takeLocked().has_value();
}

std::optional<tKeyDescriptor> tKeyQueue::take()
{
    std::lock_guard lock(m_lock);
    return takeLocked();
}

std::optional<tKeyDescriptor> tKeyQueue::takeLocked()
{
    if (m_keys.empty())
        return std::nullopt;
    m_current = m_keys.front();
    m_keys.pop_front();
    // Reset under the same lock as the pop, so a take never leaves the event set over an empty
    // queue.
    if (m_keys.empty())
        m_waiting.reset();
    return m_current;
}

bool tKeyQueue::empty() const
{
    std::lock_guard lock(m_lock);
    return m_keys.empty();
}

std::optional<tKeyDescriptor> tKeyQueue::current() const
{
    std::lock_guard lock(m_lock);
    return m_current;
}

void tKeyQueue::clear()
{
    std::lock_guard lock(m_lock);
    // Swapping with an empty deque also frees its storage.
    std::deque<tKeyDescriptor>().swap(m_keys);
    m_waiting.reset();
}

size_t tKeyQueue::size() const
{
    std::lock_guard lock(m_lock);
    return m_keys.size();
}

// --- key menus ---

namespace {

// Runs, as the object, the instructions of its first entry for the key. The object is looked up again
// under the interpreter lock: an object erased meanwhile has taken its entries with it.
void runKeyMenu(tProcessState& ps, tmultiobject* object, const tKeyDescriptor& key)
{
    // Only the first entry belonging to this object is used. Nothing runs if the object is dead or
    // not active for keys, or if its instructions are missing or an empty list.
    for (const tKeyMenuEntry& e : keyMenus().lookup(key)) {
        if (e.object != object)
            continue;
        if (!object->alive() || !activeForKeys(object))
            return;
        tlogoobject* list = e.instructions.get();
        if (!list || (list->IsList() && list->IsEmpty()))
            return;
        // Both frames are scoped to this run and are left when RunTopLevel returns or throws.
        tLocalFrame scope(ps);
        tAskFrameScope as(ps, object);
        RunTopLevel(ps, list);
        return;
    }
}

void startKeyMenuProcess(tmultiobject* object, const std::string& name, const tKeyDescriptor& key,
                         std::function<void()> done)
{
    // The lambda keeps the object pointer and a copy of the key. The completion is set before the
    // process starts, so it is in place whenever the process ends.
    auto process = std::make_shared<tNativeProcess>(ipKeyMenu, "@" + name + "keymenu",
                                                    [object, key](tProcessState& ps) { runKeyMenu(ps, object, key); });
    process->completion = std::move(done);
    tLogoprocess::start(process);
}

} // namespace

bool tKeyMenuDispatcher::active() const
{
    // Both the flag and at least one key menu entry are needed.
    return enabled.load() && !keyMenus().empty();
}

int tKeyMenuDispatcher::running() const
{
    std::lock_guard lock(m_lock);
    return m_running;
}

size_t tKeyMenuDispatcher::pendingCount() const
{
    std::lock_guard lock(m_lock);
    return m_pending.size();
}

void tKeyMenuDispatcher::clearPending()
{
    std::lock_guard lock(m_lock);
    std::deque<tKeyDescriptor>().swap(m_pending);
}

void tKeyMenuDispatcher::dispatch(const tKeyDescriptor& key)
{
    // While any menu process runs, the key joins the pending deque, with the last slot overwritten
    // when 400 wait. Otherwise the matching objects are counted into m_running under the lock, and
    // the processes start only after the lock is released, so a done that runs at once can take
    // the lock in ended.
    if (!enabled.load())
        return;
    std::optional<tKeyDescriptor> next = key;
    tKeyDescriptor dispatched = key;
    std::vector<std::pair<tmultiobject*, std::string>> objects;
    // Moves past pending keys whose menus now match nothing. If the key given matches no object,
    // the oldest pending key is tried next, and so on until one matches or none is left.
    while (next && objects.empty()) {
        dispatched = *next;
        std::lock_guard lock(m_lock);
        if (m_running > 0) {
            if (m_pending.size() >= kKeyQueueSize)
                m_pending.back() = *next;
            else
                m_pending.push_back(*next);
            return;
        }
        objects = keyMenus().matchingObjects(*next);
        // Only processes that really start are counted, so the count always comes back to 0.
        m_running = int(objects.size());
        next.reset();
        // A waiting key whose menu went meanwhile must not hold up the ones behind it.
        if (objects.empty() && !m_pending.empty()) {
            next = m_pending.front();
            m_pending.pop_front();
        }
    }
    // A starter given through setStarter replaces the default.
    const tStarter start = m_starter ? m_starter : tStarter(startKeyMenuProcess);
    for (const auto& [object, name] : objects)
        start(object, name, dispatched, [this] { ended(); });
}

void tKeyMenuDispatcher::ended()
{
    // Runs once per started process through done. When the count reaches 0, the oldest pending key
    // is taken under the lock and dispatched after the lock is released, which may start a new
    // round.
    std::optional<tKeyDescriptor> next;
    {
        std::lock_guard lock(m_lock);
        // The count never goes below 0, even if ended is called more often than processes started.
        if (m_running > 0)
            --m_running;
        if (m_running == 0 && !m_pending.empty()) {
            next = m_pending.front();
            m_pending.pop_front();
        }
    }
    if (next)
        dispatch(*next);
}

tKeyQueue& keyQueue()
{
    static tKeyQueue queue;
    return queue;
}

tKeyMenuDispatcher& keyMenuDispatcher()
{
    static tKeyMenuDispatcher dispatcher;
    return dispatcher;
}

bool activeForKeys(tmultiobject* object)
{
    // Walks up the containers: the first window reached makes the object count. A page reached
    // first decides instead, counting only when it is its window's current page or has no window.
    for (tmultiobject* o = object; o; o = o->container()) {
        if (o->isWindowKind())
            return true;
        if (o->isPage()) {
            tSplitwindow* w = windowOfPage(o);
            return !w || w->currentPage() == o;
        }
    }
    return true;
}

// Returns true when the event is taken for Logo. For example, with buffering on and no text box
// focused, pressing 'a' queues the key and returns true; the release is translated too but not
// queued.
bool handleLogoKey(QWidget* focused, const QKeyEvent& event, tKeyTranslator& translator)
{
    // Esc cancels whatever tool the user is in, and is still a key like any other.
    if (event.type() == QEvent::KeyPress && event.key() == Qt::Key_Escape) {
        endToolMode();
        cancelPaintingTools();
    }
    tKeyMenuDispatcher& menus = keyMenuDispatcher();
    tKeyQueue& queue = keyQueue();
    // A focused text box takes its keys; key menus still hear them, but they are never queued.
    const bool toEditor = editsText(focused);
    // With no active key menu, and either buffering off or a text box focused, the event is left
    // to the focused control untranslated, so the dead-key state does not change.
    if (!menus.active() && (!queue.buffering.load() || toEditor))
        return false;
    // Ctrl+Break ends key buffering.
    if (event.type() == QEvent::KeyPress && event.key() == Qt::Key_Pause && (event.modifiers() & Qt::ControlModifier)) {
        queue.buffering = false;
        return true;
    }
    const std::optional<tKeyDescriptor> key = translator.translate(keyInputOf(event));
    // A swallowed event, such as a dead key, a lone modifier or the key after a dead key, is still
    // taken unless a text box has focus.
    if (!key)
        return !toEditor;
    // Dispatching only keys some object matches keeps keys without a menu out of the pending
    // deque.
    if (menus.active() && !keyMenus().matchingObjects(*key).empty())
        menus.dispatch(*key);
    if (toEditor)
        return false;
    // Releases reach the key menus above, but only presses are queued.
    if (queue.buffering.load() && !key->release)
        queue.push(*key);
    return true;
}

} // namespace zembrio
