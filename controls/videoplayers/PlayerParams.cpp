/*
 * Shares one record between the interpreter's player object and the GUI thread. GUI-thread calls
 * (`make`, `apply`, `command`, `startOpen`, `erase`) build and drive the frame and the media
 * player, and most of them call `refresh` afterwards. `refresh` rebuilds, under the mutex, the
 * copy of the player's state that `copy` hands to processes. Callbacks from the widgets hold only
 * a weak pointer and stop once the record is erased. State and position changes are fired as
 * events, each with a completion that ends the matching event on the record.
 */
#include "controls/videoplayers/PlayerParams.h"

#include "controls/videoplayers/LogoMediaPlayer.h"
#include "core/names/NameTable.h"
#include "platform/CodePage.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MultiObject.h"

#include <QApplication>

namespace zembrio {

namespace {

bool haveWidgets()
{
    // Without a `QApplication` there are no widgets; `make` then builds nothing and the player has
    // no control.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

tPlayerParams::tPlayerParams() = default;

tPlayerCopy tPlayerParams::copy() const
{
    // Returned by value, so readers hold no lock while they use it.
    std::lock_guard lock(m_mutex);
    return m_copy;
}

void tPlayerParams::setFileName(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    m_copy.fileName = name;
}

void tPlayerParams::closeEvents()
{
    stateEvent.close();
    positionEvent.close();
}

void tPlayerParams::fire(tWhich which)
{
    // Interned when fired: codes are rebuilt when the language changes.
    const tNameCode event = Intern(which == kStateEvent ? "\xB7onPlayStateChange" : "\xB7onPositionChange");
    // A weak pointer, so an event that ends after the record is gone changes nothing.
    std::weak_ptr<tPlayerParams> self = weak_from_this();
    tEventStart start;
    start.object = object;
    start.event = event;
    start.name = "@" + name + NameOf(event);
    start.done = [self, which] {
        if (auto p = self.lock())
            (which == kStateEvent ? p->stateEvent : p->positionEvent).ended();
    };
    fireEvent(std::move(start));
}

void tPlayerParams::refresh()
{
    // The readings are gathered without the lock. Only the file name is taken from the current
    // copy under the lock, so a `setFileName` from a process meanwhile is not overwritten.
    tPlayerCopy c = copy();
    c.engine = player && player->engine();
    c.media = c.engine ? player->engine()->readings() : tMediaReadings();
    c.barShown = player && player->barShown();
    // With no player, Stop counts as down.
    c.stopDown = !player || player->bar()->pressed() == TPlayButtons::prStop;
    std::lock_guard lock(m_mutex);
    c.fileName = m_copy.fileName;
    m_copy = std::move(c);
}

void tPlayerParams::make(QWidget* host, const tControlState& state, bool barShown)
{
    if (!haveWidgets())
        return;
    widget = new tControlFrame(host, frame);
    widget->setObjectName(QString::fromStdString(codePageToUtf8(name)));
    player = new tLogoMediaPlayer(widget);
    widget->setContent(player);
    // Set here and cleared by the `destroyed` handler below or by `erase`; `controlOf` checks it.
    m_hasControl = true;
    std::weak_ptr<tPlayerParams> self = weak_from_this();
    // A control that goes with its window lets go of nothing but its own media.
    QObject::connect(widget, &QObject::destroyed, [self] {
        if (auto p = self.lock())
            p->m_hasControl = false;
    });
    // The object is alive while its record is not erased: erasing runs here first.
    auto live = [self]() -> std::shared_ptr<tPlayerParams> {
        auto p = self.lock();
        return p && !p->m_erased ? p : nullptr;
    };
    // Starting and halting share one handler: both refresh the copy and ask for the play-state
    // event.
    player->onRunning = player->onHalted = [live] {
        if (auto p = live()) {
            p->refresh();
            p->stateEvent.request();
        }
    };
    player->onPositionChanged = [live] {
        if (auto p = live()) {
            p->refresh();
            p->positionEvent.request();
        }
    };
    player->onReadings = [live](const tMediaReadings&) {
        if (auto p = live())
            p->refresh();
    };
    player->controlSize = [live] {
        auto p = live();
        if (!p || !p->widget)
            return QSize();
        const tFrameRect r = p->widget->placement().normal();
        return QSize(r.width, r.height);
    };
    // The player sizing itself updates the frame and the mirror but does not set `resized`, so it
    // does not count as sized by hand.
    player->onOwnSize = [live](QSize size) {
        auto p = live();
        if (!p || !p->widget)
            return;
        tFrameRect r = p->widget->placement().normal();
        r.width = size.width();
        r.height = size.height();
        p->widget->setNormalGeometry(r);
        p->mirror->change([&](tControlState& s) {
            s.width = size.width();
            s.height = size.height();
        });
    };
    // A move or a size by the user; only a new size counts as sized by hand.
    widget->onGeometryChanged = [live](const tFrameRect& r) {
        auto p = live();
        if (!p)
            return;
        bool sized = false;
        p->mirror->change([&](tControlState& s) {
            // Compared before the fields are overwritten; a pure move leaves `sized` false.
            sized = s.width != r.width || s.height != r.height;
            s.left = r.left;
            s.top = r.top;
            s.width = r.width;
            s.height = r.height;
        });
        if (sized && p->player)
            p->player->resized = true;
    };
    widget->attachRecord(object);
    widget->followMirror();
    // The state is applied only after the record and mirror are attached.
    apply(state);
    player->showBar(barShown);
    widget->setVisible(false); // shown once made, by the object
    // The copy then shows the engine and bar of the new control.
    refresh();
}

void tPlayerParams::apply(const tControlState& state)
{
    // Before `make`, or after `erase`, there is no widget and nothing happens.
    if (!widget)
        return;
    widget->follow(state);
}

void tPlayerParams::followFrame()
{
    if (widget)
        widget->followMirror();
}

void tPlayerParams::command(const std::function<void(tLogoMediaPlayer&)>& c)
{
    if (!player)
        return;
    c(*player);
    // Each command is followed by a refresh, so properties read its effect.
    refresh();
}

void tPlayerParams::startOpen(const QString& path, const std::shared_ptr<tOpening>& opening)
{
    if (!player) {
        // With no player, the waiting process is released at once.
        opening->opened.signal();
        return;
    }
    // The old media closes first, and the refresh shows the copy without an engine until the new
    // file opens.
    player->closeMedia();
    refresh();
    if (path.isEmpty()) {
        opening->opened.signal();
        return;
    }
    player->openMedia(path, [opening](bool ok) {
        // `ok` is set before the signal, so the waiter reads the result.
        opening->ok = ok;
        opening->opened.signal();
    });
}

void tPlayerParams::erase()
{
    // Set first, so that any player callback arriving from here on finds the record erased.
    m_erased = true;
    m_hasControl = false;
    // Its media goes at once, here in the GUI thread: no sound outlives its player.
    if (player)
        player->closeMedia();
    if (widget) {
        // Nothing of the frame reaches the object any more, not even the mouse leaving it as it hides.
        widget->detachRecord();
        // Cleared so that a geometry change while the frame hides or is deleted does not reach the
        // mirror.
        widget->onGeometryChanged = nullptr;
        widget->hide();
        widget->deleteLater();
        // Later `apply` and `followFrame` calls then do nothing.
        widget = nullptr;
    }
}

} // namespace zembrio
