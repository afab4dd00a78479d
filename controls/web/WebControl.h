// The GUI side of a web window: its frame, the browser view in it, and the order of its load events.
// The identities are set once, in the process that makes the window, before the GUI thread sees the
// control; the address and the title have a small lock of their own (the GUI thread writes the title,
// processes read it); the frame and the view belong to the GUI thread.
#pragma once

#include "controls/frame/ControlFrame.h"
#include "controls/frame/FrameMirror.h"
#include "controls/web/LoadEvents.h"
#include "controls/web/WebView.h"
#include "runtime/objects/VisibleObjects.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace zembrio {

class tmultiobject;

class tWebControl : public std::enable_shared_from_this<tWebControl> {
public:
    tmultiobject* object = nullptr;   // who the processes run as; the GUI thread never reads its Logo side
    tVisibleObject* mirror = nullptr; // the object's mirror: where a move or a size by the user is written
    std::string name;                 // the object's name, for process names
    const std::shared_ptr<tFrameMirror> frame = std::make_shared<tFrameMirror>();
    // False from the moment the object begins to go (under the interpreter lock): a close by the user
    // that comes later erases nothing.
    std::atomic<bool> alive{true};
    std::atomic<bool> hasBrowser{false}; // the view was made

    tLoadEvents events{[this](tLoadEvents::tEvent e) { fire(e); }};

    // Any thread.
    std::string address() const;
    // A new address clears the title; a location read back keeps it.
    void setAddress(std::string address, bool clearTitle);
    std::string title() const;

    // --- GUI thread ---
    QPointer<tControlFrame> widget;

    // Makes the frame and the view in the host (a window of its own when there is none).
    void make(QWidget* host, const tControlState& state);
    void apply(const tControlState& state);
    void followFrame();
    // The browser goes to the stored address.
    void go();
    // Where the browser is; empty without a browser or before it went anywhere.
    QUrl location() const;
    void back();
    void forward();
    void erase();

private:
    void fire(tLoadEvents::tEvent event);
    void userClose();
    tWebViewEvents viewEvents();

    mutable std::mutex m_lock;
    std::string m_address, m_title; // under m_lock

    // GUI thread.
    std::unique_ptr<tWebView> m_view;
    bool m_erased = false;
    bool m_shown = false;
};

} // namespace zembrio
