#include "controls/videoplayers/MediaPlayers.h"

#include "controls/SideProperties.h"
#include "controls/WidgetCommands.h"
#include "controls/buttons/ToolWindows.h"
#include "controls/videoplayers/LogoMediaPlayer.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/process/InterpreterLock.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/BlockingWork.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/objects/ContainerMouse.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/processes/StopAwareWait.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/TemporaryCopies.h"

#include <QFile>

#include <cmath>

namespace zembrio {

namespace {

// The picture of a player that has none yet; the bar comes below it.
constexpr int kDefaultWidth = 320, kDefaultHeight = 240;
// How long the engine may take to find out whether it can play a file.
constexpr std::chrono::seconds kOpenTimeOut{10};

tProcessState& callingProcess()
{
    tProcessState* ps = currentProcess();
    if (!ps)
        throw eLogoException(erInitMedia);
    return *ps;
}

} // namespace

tlogovideo::tlogovideo() : m_params(std::make_shared<tPlayerParams>())
{
    change([](tControlState& s) {
        s.width = kDefaultWidth;
        s.height = kDefaultHeight;
    });
}

tlogovideo::~tlogovideo() = default;

void tlogovideo::AfterCreation()
{
    if (!isInstance())
        return;
    m_params->object = this;
    m_params->mirror = this;
    m_params->name = name();
    std::shared_ptr<tPlayerParams> p = m_params;
    tcontainerobject* place = container();
    const tControlState state = this->state();
    const bool bar = m_wantedBar;
    runInGuiThread([p, place, state, bar] { p->make(controlHostOf(place), state, bar); });
    m_made = true;
    if (!m_wantedFile.empty())
        openFile(callingProcess(), std::exchange(m_wantedFile, {}));
    // A size given in the creation list wins over the picture's, and counts as sized by hand.
    if (m_givenWidth || m_givenHeight) {
        const tControlState now = this->state();
        resizeTo(m_givenWidth ? m_givenWidth : now.width, m_givenHeight ? m_givenHeight : now.height);
    }
    controlChanged();
}

void tlogovideo::BeforeDestruction()
{
    m_params->closeEvents();
}

void tlogovideo::KindCleanUp()
{
    m_params->closeEvents();
    std::shared_ptr<tPlayerParams> p = m_params;
    runInGuiThread([p] { p->erase(); });
}

void tlogovideo::controlChanged()
{
    if (!m_made)
        return;
    std::shared_ptr<tPlayerParams> p = m_params;
    const tControlState state = this->state();
    runInGuiThread([p, state] { p->apply(state); });
}

void tlogovideo::frameChanged()
{
    if (!m_made)
        return;
    std::shared_ptr<tPlayerParams> p = m_params;
    runInGuiThread([p] { p->followFrame(); });
}

void tlogovideo::resizeTo(int width, int height)
{
    if (!m_made) {
        m_givenWidth = width;
        m_givenHeight = height;
        return;
    }
    tVisibleObject::resizeTo(width, height);
    std::shared_ptr<tPlayerParams> p = m_params;
    runInGuiThread([p] { p->command([](tLogoMediaPlayer& w) { w.resized = true; }); });
}

void tlogovideo::setSide(bool width, int n)
{
    if (!m_made) {
        (width ? m_givenWidth : m_givenHeight) = n;
        return;
    }
    const tControlState s = state();
    resizeTo(width ? n : s.width, width ? s.height : n);
}

void tlogovideo::showBar(bool shown)
{
    std::shared_ptr<tPlayerParams> p = m_params;
    runInGuiThread([p, shown] { p->command([shown](tLogoMediaPlayer& w) { w.showBar(shown); }); });
    controlChanged();
}

void tlogovideo::openFile(tProcessState& ps, const std::string& name)
{
    std::shared_ptr<tPlayerParams> p = m_params;
    // 1. The file that is open already stays as it is.
    if (sameName(name, p->copy().fileName))
        return;
    // 2. A real file for the name: a container entry is copied out, which may take a while.
    std::string path;
    {
        tLockReleased released(ps);
        runBlockingWork([&] { path = temporaryCopy(name, false); });
    }
    // 3. A file that is not there: an error, except while a project loads.
    if (path.empty() && !options().projectLoading)
        throw eLogoException(erFileProblem, name);
    // 4. The old media goes; until the new one plays, the player has no file.
    p->setFileName({});
    auto opening = std::make_shared<tPlayerParams::tOpening>();
    const QString qPath = QFile::decodeName(QByteArray::fromStdString(path));
    runInGuiThread([p, qPath, opening] { p->startOpen(qPath, opening); });
    if (path.empty())
        return;
    // 5. The engine opens the file in the GUI thread, which this process must not hold up meanwhile.
    const tWaitEnd end = waitUnlessStopped(ps, opening->opened, kOpenTimeOut);
    if (end == tWaitEnd::signalled && opening->ok) {
        runInGuiThread([p] { p->command([](tLogoMediaPlayer& w) { w.takeOpenedMedia(); }); });
        // 6. Only a file that plays is the player's file.
        p->setFileName(name);
        return;
    }
    runInGuiThread([p] { p->command([](tLogoMediaPlayer& w) { w.closeMedia(); }); });
    if (end == tWaitEnd::stopped)
        throw eTerminateException(0);
    throw eLogoException(erFileProblem, name);
}

namespace {

tlogovideo& playerOf(tmultiobject* o)
{
    auto* v = dynamic_cast<tlogovideo*>(o);
    if (!v)
        throw eLogoException(erInitMedia, o);
    return *v;
}

// The player whose control must exist: error 84 without one.
tlogovideo& controlOf(tmultiobject* o)
{
    tlogovideo& v = playerOf(o);
    if (!v.params()->hasControl())
        throw eLogoException(erInitMedia, o);
    return v;
}

// Before the control is made, the frame's properties wait in its mirror.
tFramedObject& framedOf(tmultiobject* o)
{
    tlogovideo& v = playerOf(o);
    return v.made() ? controlOf(o) : v;
}

void onControl(tlogovideo& v, std::function<void(tLogoMediaPlayer&)> c)
{
    std::shared_ptr<tPlayerParams> p = v.params();
    runInGuiThread([p, c] { p->command(c); });
}

// --- properties ---

tlogoobject* getFileName(tmultiobject* o)
{
    return makeWord(playerOf(o).params()->copy().fileName);
}

void setFileName(tmultiobject* o, tlogoobject* v)
{
    tlogovideo& player = playerOf(o);
    std::string name = v->PrintText();
    if (!player.made()) {
        player.setWanted(name);
        return;
    }
    controlOf(o);
    player.openFile(callingProcess(), name);
}

tlogoobject* getShowButtons(tmultiobject* o)
{
    tlogovideo& player = playerOf(o);
    return makeBool(player.params()->copy().barShown);
}

void setShowButtons(tmultiobject* o, tlogoobject* v)
{
    const bool shown = v->AsBool();
    tlogovideo& player = playerOf(o);
    if (!player.made()) {
        player.setWantedBar(shown);
        return;
    }
    controlOf(o).showBar(shown);
}

// With video in frames, else in seconds; always a real number.
tlogoobject* inPlayerUnits(const tPlayerCopy& c, int64_t ms)
{
    if (!c.engine)
        return makeReal(0);
    return makeReal(c.media.hasVideo() ? (long double)c.media.frameOf(ms) : (long double)ms / 1000);
}

tlogoobject* getPosition(tmultiobject* o)
{
    const tPlayerCopy c = controlOf(o).params()->copy();
    return inPlayerUnits(c, c.media.positionNowMs());
}

void setPosition(tmultiobject* o, tlogoobject* v)
{
    // A saved player lists its position before it has a file to seek in.
    if (!playerOf(o).made())
        return;
    tlogovideo& player = controlOf(o);
    const tPlayerCopy c = player.params()->copy();
    if (c.media.hasVideo()) {
        const int64_t frame = v->AsInteger();
        onControl(player, [frame](tLogoMediaPlayer& w) { w.seekTo(frame); });
        return;
    }
    // Seconds, in the engine's units of 100 nanoseconds, which the framework takes in milliseconds.
    const long double units = std::llround(v->AsReal() * 1e7L);
    const int64_t ms = std::llround(units / 1e4L);
    onControl(player, [ms](tLogoMediaPlayer& w) { w.seekTo(ms); });
}

tlogoobject* getPlayState(tmultiobject* o)
{
    const tPlayerCopy c = controlOf(o).params()->copy();
    const char* key = "Stopped";
    if (c.engine && c.media.state == tMediaReadings::stRunning)
        key = "Playing";
    else if (c.engine && c.media.state == tMediaReadings::stPaused && !c.stopDown)
        key = "Paused";
    return makeWord(primaryName("param", key));
}

// A saved player lists its play state like every property; loading it back must not fail on it.
void setPlayState(tmultiobject*, tlogoobject*)
{
    if (!options().projectLoading)
        throw eLogoException(erVideoState);
}

// --- commands ---

tlogovideo& self(tArgs& a)
{
    return controlOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}

// Without a control, or when the engine cannot play, nothing happens.
tlogoobject* playMedia(tArgs& a)
{
    auto* player = dynamic_cast<tlogovideo*>(a.ps.currentObject);
    if (player && player->params()->hasControl())
        onControl(*player, [](tLogoMediaPlayer& w) { w.play(); });
    return nullptr;
}

template <void (tLogoMediaPlayer::*command)()>
tlogoobject* onPlayer(tArgs& a)
{
    onControl(self(a), [](tLogoMediaPlayer& w) { (w.*command)(); });
    return nullptr;
}

void rewindTo(tLogoMediaPlayer& w)
{
    w.seekTo(0);
}

void toEnd(tLogoMediaPlayer& w)
{
    if (tMediaEngine* e = w.engine())
        w.seekMs(e->readings().durationMs);
}

// One frame with video; without, one unit of 100 nanoseconds, which is no step at the framework's
// millisecond resolution.
template <int direction>
void stepBy(tLogoMediaPlayer& w)
{
    tMediaEngine* e = w.engine();
    if (!e)
        return;
    const tMediaReadings r = e->readings();
    const int64_t now = r.positionNowMs();
    if (r.hasVideo())
        w.seekTo(r.frameOf(now) + direction);
    else
        w.seekMs(std::llround((now * 10000.0 + direction) / 10000.0));
}

template <void (*command)(tLogoMediaPlayer&)>
tlogoobject* onPlayerWith(tArgs& a)
{
    onControl(self(a), command);
    return nullptr;
}

tlogoobject* duration(tArgs& a)
{
    const tPlayerCopy c = self(a).params()->copy();
    return inPlayerUnits(c, c.media.durationMs);
}

constexpr tClassCommand kPlayerCommands[] = {
    {"play_mm", 0, playMedia},
    {"stop_mm", 0, onPlayer<&tLogoMediaPlayer::stopHere>},
    {"pause", 0, onPlayer<&tLogoMediaPlayer::pause>},
    {"rewind", 0, onPlayerWith<rewindTo>},
    {"gotoend", 0, onPlayerWith<toEnd>},
    {"step", 0, onPlayerWith<stepBy<1>>},
    {"backstep", 0, onPlayerWith<stepBy<-1>>},
    {"duration", 0, duration},
};

void registerPlayerClass(tMainLogoObject& main)
{
    tLogoControlPrototype* cls =
        newControlClass(main, "mediaplayer", [] { return static_cast<tmultiobject*>(new tlogovideo()); });
    // ORDER: a saved player lists its properties in this order.
    registerSideProperties<playerOf>(cls);
    registerProperty(cls, 136, getFileName, setFileName);
    registerProperty(cls, 137, getShowButtons, setShowButtons);
    registerProperty(cls, 156, getPosition, setPosition);
    registerProperty(cls, 157, getPlayState, setPlayState);
    registerFrameProperty<framedOf>(cls, 165, tFrameProperty::caption);
    registerFrameProperty<framedOf>(cls, 166, tFrameProperty::titleBar);
    registerFrameProperty<framedOf>(cls, 167, tFrameProperty::maximised);
    registerFrameProperty<framedOf>(cls, 168, tFrameProperty::style);
    addClassCommands(*cls, kPlayerCommands);
    addClassCommands(*cls, kWidgetCommands<self>);
    registerContainerMouse(cls);
    // What a creation list moves into a new player: the hint first, then what the control does not take
    // when it is made.
    for (int row : {8, 9, 178})
        cls->paramsToMove.push_back(PropertyRow(row).nameCode);
    registerControlClass(main, cls);
}

const tBuiltinClasses playerClass(registerPlayerClass);

} // namespace

} // namespace zembrio
