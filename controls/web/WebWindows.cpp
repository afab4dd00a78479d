/*
 * The object side of a web window keeps what processes read and sends each change to its
 * tWebControl on the GUI thread, once AfterCreation has made the control and set m_made.
 * Properties and commands reach the window through webOf, which raises erInitWeb for anything that
 * is not a made instance of this class. Going away takes two steps: BeforeDestruction marks the
 * control dead and closes its events, and KindCleanUp erases the control on the GUI thread.
 * registerWebClass sets up the "web" class, its numbered properties and its commands.
 */
#include "controls/web/WebWindows.h"

#include "controls/WidgetCommands.h"
#include "controls/buttons/ToolWindows.h"
#include "controls/web/WebAddress.h"
#include "controls/web/WebControl.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/values/ValueConvert.h"
#include "core/values/ValuePools.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

namespace zembrio {

// --- the object ---

tWebWindow::tWebWindow() : m_control(std::make_shared<tWebControl>())
{
    // The default size, which a creation list may replace before AfterCreation.
    change([](tControlState& s) {
        s.width = kWebWindowWidth;
        s.height = kWebWindowHeight;
    });
}

tWebWindow::~tWebWindow() = default;

tFrameMirror& tWebWindow::frameMirror()
{
    return *m_control->frame;
}

void tWebWindow::frameChanged()
{
    // No control exists yet, so there is nothing to follow; make later builds the frame on this
    // same shared mirror.
    if (!m_made)
        return;
    // The queued call holds its own reference, so the control outlives the window if the window
    // goes first.
    std::shared_ptr<tWebControl> c = m_control;
    runInGuiThread([c] { c->followFrame(); });
}

void tWebWindow::resizeTo(int width, int height)
{
    // Before the window is made, sides pass unclamped, so a 0 from the creation list lasts until
    // AfterCreation turns it into the default.
    if (m_made)
        tVisibleObject::resizeTo(clampFrameSide(width), clampFrameSide(height));
    else
        tVisibleObject::resizeTo(width, height);
}

void tWebWindow::AfterCreation()
{
    // Only an instance gets a control.
    if (!isInstance())
        return;
    // A side the creation list gave as 0, or not at all, is the side of a window given no size.
    change([](tControlState& s) {
        // For example, a width of 0 becomes 514 and a width of 20000 is clamped to 16384.
        s.width = clampFrameSide(s.width == 0 ? kWebWindowWidth : s.width);
        s.height = clampFrameSide(s.height == 0 ? kWebWindowHeight : s.height);
    });
    m_control->object = this;
    m_control->mirror = this;
    m_control->name = name();
    std::shared_ptr<tWebControl> c = m_control;
    tcontainerobject* place = container();
    // The state is copied here under the interpreter lock; the GUI thread gets this snapshot, not
    // the live object.
    const tControlState state = this->state();
    runInGuiThread([c, place, state] { c->make(controlHostOf(place), state); });
    // From here on, frame, state and address changes are sent to the control.
    m_made = true;
}

void tWebWindow::BeforeDestruction()
{
    // Nothing starts any more, waiting or not: not even when the running event ends as it is stopped,
    // which is what comes next.
    m_control->alive = false;
    m_control->events.close();
}

void tWebWindow::KindCleanUp()
{
    // Closing again does no harm, because close only sets the closed flag and clears the queue.
    m_control->events.close();
    std::shared_ptr<tWebControl> c = m_control;
    runInGuiThread([c] { c->erase(); });
}

void tWebWindow::controlChanged()
{
    if (!m_made)
        return;
    std::shared_ptr<tWebControl> c = m_control;
    const tControlState state = this->state();
    runInGuiThread([c, state] { c->apply(state); });
}

void tWebWindow::requireBrowser() const
{
    // hasBrowser is set by make on the GUI thread, and only when the module produced a view.
    if (!m_control->hasBrowser.load())
        throw eLogoException(erInitWeb);
}

void tWebWindow::setAddress(std::string address)
{
    // The address is stored even before the window is made; showing the window then goes there.
    m_control->setAddress(std::move(address), true);
    // A window being made goes there once it is shown.
    if (!m_made)
        return;
    requireBrowser();
    std::shared_ptr<tWebControl> c = m_control;
    runInGuiThread([c] { c->go(); });
}

std::string tWebWindow::address()
{
    // Without a browser, the stored text is returned just as it was set.
    if (m_control->hasBrowser.load()) {
        QUrl location;
        std::shared_ptr<tWebControl> c = m_control;
        // The capture by reference relies on runInGuiThread waiting until the call has run.
        runInGuiThread([&] { location = c->location(); });
        // An empty location means the view has gone nowhere yet, so the stored address stays;
        // false keeps the title.
        if (!location.isEmpty())
            m_control->setAddress(webAddressOf(location), false);
    }
    return m_control->address();
}

std::string tWebWindow::title() const
{
    return m_control->title();
}

void tWebWindow::step(tStep step)
{
    requireBrowser();
    std::shared_ptr<tWebControl> c = m_control;
    runInGuiThread([c, step] { step == tStep::back ? c->back() : c->forward(); });
}

namespace {

tWebWindow& webOf(tmultiobject* o)
{
    auto* w = dynamic_cast<tWebWindow*>(o);
    if (!w || !w->isInstance())
        throw eLogoException(erInitWeb);
    return *w;
}

tFramedObject& framedOf(tmultiobject* o)
{
    // This adapts webOf to the framed-object form that registerFrameProperty takes.
    return webOf(o);
}

// --- properties ---

tlogoobject* getAddress(tmultiobject* o)
{
    return makeWord(webOf(o).address());
}

void setAddress(tmultiobject* o, tlogoobject* v)
{
    const tWordText text(v);
    webOf(o).setAddress(std::string(text.view()));
}

template <bool width>
tlogoobject* getSide(tmultiobject* o)
{
    const tControlState s = webOf(o).state();
    return makeInt(width ? s.width : s.height);
}

template <bool width>
void setSide(tmultiobject* o, tlogoobject* v)
{
    tWebWindow& w = webOf(o);
    const int n = v->AsInteger();
    const tControlState s = w.state();
    // Only the named side changes; the other side is taken from the current state.
    w.resizeTo(width ? n : s.width, width ? s.height : n);
}

// --- commands ---

tWebWindow& self(tArgs& a)
{
    // The object the running process acts as must be a made web window.
    return webOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}

tlogoobject* title(tArgs& a)
{
    return makeWord(self(a).title());
}

template <bool on>
tlogoobject* maximise(tArgs& a)
{
    tWebWindow& w = self(a);
    // The flag goes into the frame mirror, and frameChanged has the made control follow it.
    w.frameMirror().change([](tFrameSettings& s) { s.maximised = on; });
    w.frameChanged();
    return nullptr;
}

template <tWebWindow::tStep step>
tlogoobject* historyStep(tArgs& a)
{
    self(a).step(step);
    return nullptr;
}

tlogoobject* home(tArgs& a)
{
    // The home page from the options is handled as any new address, so it clears the title.
    self(a).setAddress(options().homePage);
    return nullptr;
}

// Each command takes no inputs.
constexpr tClassCommand kCommands[] = {
    {"title", 0, title},
    {"maximize_web", 0, maximise<true>},
    {"restore_web", 0, maximise<false>},
    {"forward_web", 0, historyStep<tWebWindow::tStep::forward>},
    {"back_web", 0, historyStep<tWebWindow::tStep::back>},
    {"home_web", 0, home},
};

void registerWebClass(tMainLogoObject& main)
{
    tLogoControlPrototype* cls =
        newControlClass(main, "web", [] { return static_cast<tmultiobject*>(new tWebWindow()); });
    // ORDER: a saved web window lists its properties in this order.
    registerProperty(cls, 6, getSide<true>, setSide<true>);
    registerProperty(cls, 7, getSide<false>, setSide<false>);
    registerProperty(cls, 138, getAddress, setAddress);
    registerFrameProperty<framedOf>(cls, 139, tFrameProperty::maximised);
    registerFrameProperty<framedOf>(cls, 140, tFrameProperty::style);
    registerFrameProperty<framedOf>(cls, 163, tFrameProperty::caption);
    registerFrameProperty<framedOf>(cls, 164, tFrameProperty::titleBar);
    addClassCommands(*cls, kCommands);
    addClassCommands(*cls, kWidgetCommands<self>);
    // What a creation list moves into a new web window: the frame before the address, so that the page
    // is asked for in its frame; then the hint and the switches.
    for (int row : {139, 140, 164, 163, 138, 8, 9, 178})
        cls->paramsToMove.push_back(PropertyRow(row).nameCode);
    // The class is registered once its properties, commands and move list are complete.
    registerControlClass(main, cls);
}

// A static object hands registerWebClass to the built-in class list.
const tBuiltinClasses webClass(registerWebClass);

} // namespace

} // namespace zembrio
