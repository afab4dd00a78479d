#include "controls/videoplayers/PlayerParams.h"

#include "controls/buttons/Buttons.h"
#include "controls/videoplayers/LogoMediaPlayer.h"
#include "core/names/NameTable.h"
#include "platform/CodePage.h"
#include "runtime/events/EventProcesses.h"

#include <QApplication>

namespace zembrio {

namespace {

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

tPlayerParams::tPlayerParams() = default;

tPlayerCopy tPlayerParams::copy() const
{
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
    tPlayerCopy c = copy();
    c.engine = widget && widget->engine();
    c.media = c.engine ? widget->engine()->readings() : tMediaReadings();
    c.barShown = widget && widget->barShown();
    c.stopDown = !widget || widget->bar()->pressed() == TPlayButtons::prStop;
    std::lock_guard lock(m_mutex);
    c.fileName = m_copy.fileName;
    m_copy = std::move(c);
}

void tPlayerParams::make(QWidget* host, const tControlState& state, bool barShown)
{
    if (!host || !haveWidgets())
        return;
    widget = new tLogoMediaPlayer(host);
    widget->setObjectName(QString::fromStdString(codePageToUtf8(name)));
    m_hasControl = true;
    std::weak_ptr<tPlayerParams> self = weak_from_this();
    // The object is alive while its record is not erased: erasing runs here first. A control that goes
    // with its window lets go of nothing but its own media.
    QObject::connect(widget, &QObject::destroyed, [self] {
        if (auto p = self.lock())
            p->m_hasControl = false;
    });
    auto live = [self]() -> std::shared_ptr<tPlayerParams> {
        auto p = self.lock();
        return p && !p->m_erased ? p : nullptr;
    };
    widget->onRunning = widget->onHalted = [live] {
        if (auto p = live()) {
            p->refresh();
            p->stateEvent.request();
        }
    };
    widget->onPositionChanged = [live] {
        if (auto p = live()) {
            p->refresh();
            p->positionEvent.request();
        }
    };
    widget->onReadings = [live](const tMediaReadings&) {
        if (auto p = live())
            p->refresh();
    };
    widget->onOwnSize = [live](QSize size) {
        if (auto p = live())
            p->mirror->change([&](tControlState& s) {
                s.width = size.width();
                s.height = size.height();
            });
    };
    widget->onLeftPress = [live](QPoint at) {
        auto p = live();
        if (!p)
            return false;
        p->mirror->change([&](tControlState& s) {
            s.clickX = at.x();
            s.clickY = at.y();
        });
        return startToolActionFor(p->object);
    };
    widget->onMoved = [live](QPoint to) {
        if (auto p = live())
            p->mirror->change([&](tControlState& s) {
                s.left = to.x();
                s.top = to.y();
            });
    };
    widget->move(state.left, state.top);
    widget->resize(std::max(state.width, 0), std::max(state.height, 0));
    widget->showBar(barShown);
    widget->setEnabled(state.enabled);
    widget->setToolTip(QString::fromStdString(codePageToUtf8(state.hint)));
    widget->setVisible(false); // shown once made, by the object
    refresh();
}

void tPlayerParams::apply(const tControlState& state)
{
    if (!widget)
        return;
    widget->setGeometry(state.left, state.top, std::max(state.width, 0), std::max(state.height, 0));
    widget->setEnabled(state.enabled);
    widget->setToolTip(QString::fromStdString(codePageToUtf8(state.hint)));
    widget->setVisible(state.shown);
}

void tPlayerParams::command(const std::function<void(tLogoMediaPlayer&)>& c)
{
    if (!widget)
        return;
    c(*widget);
    refresh();
}

void tPlayerParams::startOpen(const QString& path, const std::shared_ptr<tOpening>& opening)
{
    if (!widget) {
        opening->opened.signal();
        return;
    }
    widget->closeMedia();
    refresh();
    if (path.isEmpty()) {
        opening->opened.signal();
        return;
    }
    widget->openMedia(path, [opening](bool ok) {
        opening->ok = ok;
        opening->opened.signal();
    });
}

void tPlayerParams::erase()
{
    m_erased = true;
    m_hasControl = false;
    if (widget) {
        // Its media goes at once, here in the GUI thread: no sound outlives its player.
        widget->closeMedia();
        widget->hide();
        widget->deleteLater();
        widget = nullptr;
    }
}

} // namespace zembrio
