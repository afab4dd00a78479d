// The GUI side of a media player: it makes and owns the control in the GUI thread (the frame, which
// carries the object's on-surface record, with the player in it), keeps the copy of the player's state
// that processes read (they never touch the control), and runs the player's two events, each coalesced
// (CoalescedEvent.h). The identities are set once, in the process that makes the player, before the GUI
// thread sees it.
#pragma once

#include "controls/frame/ControlFrame.h"
#include "controls/frame/FrameMirror.h"
#include "controls/videoplayers/CoalescedEvent.h"
#include "controls/videoplayers/MediaEngine.h"
#include "platform/Event.h"
#include "runtime/objects/VisibleObjects.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zembrio {

class tLogoMediaPlayer;
class tmultiobject;

// What processes read of a player.
struct tPlayerCopy {
    bool engine = false;     // a file is open
    tMediaReadings media;    // of the open file
    bool barShown = false;
    bool stopDown = true;    // the bar shows Stop: a paused engine reads as stopped
    std::string fileName;    // as last set; empty after a failed open
};

class tPlayerParams final : public std::enable_shared_from_this<tPlayerParams> {
public:
    tPlayerParams();

    tmultiobject* object = nullptr;   // who the event processes run as
    tVisibleObject* mirror = nullptr; // where the control writes a size it takes by itself
    std::string name;                 // the object's name, for process names
    const std::shared_ptr<tFrameMirror> frame = std::make_shared<tFrameMirror>();

    tPlayerCopy copy() const;
    void setFileName(const std::string& name);
    // Whether the control exists (it can go with its window, in the GUI thread).
    bool hasControl() const { return m_hasControl.load(); }

    // Nothing starts any more, asked for or waiting.
    void closeEvents();
    tCoalescedEvent stateEvent{[this] { fire(kStateEvent); }};
    tCoalescedEvent positionEvent{[this] { fire(kPositionEvent); }};

    // --- GUI thread ---
    QPointer<tControlFrame> widget;   // the control: the frame
    QPointer<tLogoMediaPlayer> player; // its content
    // Makes the control in the host (a window of its own when there is none).
    void make(QWidget* host, const tControlState& state, bool barShown);
    void apply(const tControlState& state);
    void followFrame();
    void erase();
    // Runs a command on the control, if it is there, then takes a new copy of its state.
    void command(const std::function<void(tLogoMediaPlayer&)>& c);

    // Opening: the control frees its media and starts the engine on the path; opened is signalled when
    // the engine can play or cannot. An empty path only frees the media.
    struct tOpening {
        tEvent opened{tEvent::tReset::manual, false};
        std::atomic<bool> ok{false};
    };
    void startOpen(const QString& path, const std::shared_ptr<tOpening>& opening);

private:
    enum tWhich : uint8_t { kStateEvent, kPositionEvent };
    void fire(tWhich which);
    void refresh();

    mutable std::mutex m_mutex;
    tPlayerCopy m_copy; // under m_mutex
    std::atomic<bool> m_hasControl{false};
    bool m_erased = false; // GUI thread
};

} // namespace zembrio
