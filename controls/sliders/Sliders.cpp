#include "controls/sliders/Sliders.h"

#include "controls/SideProperties.h"
#include "controls/WidgetCommands.h"
#include "controls/buttons/Buttons.h"
#include "controls/buttons/ToolWindows.h"
#include "controls/sliders/LogoSlider.h"
#include "controls/sliders/SliderEvents.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/NameTable.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/ContainerMouse.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zembrio {

namespace {

// Interned when asked: codes are rebuilt when the language changes.
tNameCode onChange() { return Intern("\xB7onChange"); }
tNameCode onChanged() { return Intern("\xB7onChanged"); }

// A slider is as thick as its thumb and a little more.
constexpr int kThicknessOverThumb = 5;

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QColor shownColour(tColour colour)
{
    const tColour rgb = systemColourToRgb(colour);
    return QColor(redOf(rgb), greenOf(rgb), blueOf(rgb));
}

tColour faceColourNow()
{
    // Without an application the colour of the platform the projects were written on.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return rgbColour(0xF0, 0xF0, 0xF0);
    QColor face;
    runInGuiThread([&] { face = QGuiApplication::palette().color(QPalette::Active, QPalette::Button); });
    return rgbColour(face.red(), face.green(), face.blue());
}

} // namespace

tColour sliderFaceColour()
{
    static const tColour face = faceColourNow();
    return face;
}

// The GUI side of a slider. The identities are set once, in the process that makes the slider, before
// the GUI thread sees the control; the settings have their own lock; the widget belongs to the GUI thread.
class tSliderControl : public std::enable_shared_from_this<tSliderControl> {
public:
    tSliderSettings settings() const
    {
        std::lock_guard lock(m_mutex);
        return m_settings;
    }
    // Answers what the change returns.
    template <class Change>
    auto change(Change&& c)
    {
        std::lock_guard lock(m_mutex);
        return c(m_settings);
    }

    tmultiobject* object = nullptr;   // who the processes run as; the GUI thread never reads its Logo side
    tVisibleObject* mirror = nullptr; // the object's mirror: where a move or press by the user is written
    std::string name;                 // the object's name, for process names
    std::atomic<bool> ready{false};   // made: changes fire events from now on

    tSliderEventQueue events{[this](tSliderEventQueue::tEvent e) { fire(e); }};

    // Asks for an event, once the slider is made.
    void request(tSliderEventQueue::tEvent event)
    {
        if (ready.load())
            events.request(event);
    }

    // --- GUI thread ---
    QPointer<tLogoSlider> widget;
    bool erased = false;

    void makeWidget(QWidget* host, const tControlState& state);
    void apply(const tControlState& state);
    void userPosition(int64_t position);
    void userReleased(int32_t valueAtPress);
    void erase();

private:
    void fire(tSliderEventQueue::tEvent event);
    tSliderLook look() const;

    mutable std::mutex m_mutex;
    tSliderSettings m_settings; // under m_mutex
};

void tSliderControl::fire(tSliderEventQueue::tEvent which)
{
    const tNameCode event = which == tSliderEventQueue::evChange ? onChange() : onChanged();
    std::weak_ptr<tSliderControl> self = weak_from_this();
    tEventStart start;
    start.object = object;
    start.event = event;
    start.name = "@" + name + NameOf(event);
    start.done = [self] {
        if (auto c = self.lock())
            c->events.ended();
    };
    fireEvent(std::move(start));
}

tSliderLook tSliderControl::look() const
{
    const tSliderSettings s = settings();
    return {s.model, s.vertical, s.thumbLength, shownColour(s.colour), s.transparent};
}

void tSliderControl::makeWidget(QWidget* host, const tControlState& state)
{
    if (!host || !haveWidgets())
        return;
    widget = new tLogoSlider(host);
    widget->setObjectName(QString::fromStdString(codePageToUtf8(name)));
    std::weak_ptr<tSliderControl> self = weak_from_this();
    // The object is alive while its control is not erased: erasing runs here first.
    widget->onPosition = [self](int64_t position) {
        if (auto c = self.lock(); c && !c->erased)
            c->userPosition(position);
    };
    widget->onReleased = [self](int32_t valueAtPress) {
        if (auto c = self.lock(); c && !c->erased)
            c->userReleased(valueAtPress);
    };
    widget->onLeftPress = [self](QPoint at) {
        if (auto c = self.lock(); c && !c->erased)
            c->mirror->change([&](tControlState& s) {
                s.clickX = at.x();
                s.clickY = at.y();
            });
    };
    widget->onToolPress = [self] {
        auto c = self.lock();
        return c && !c->erased && startToolActionFor(c->object);
    };
    widget->onMoved = [self](QPoint to) {
        if (auto c = self.lock(); c && !c->erased)
            c->mirror->change([&](tControlState& s) {
                s.left = to.x();
                s.top = to.y();
            });
    };
    apply(state);
}

void tSliderControl::apply(const tControlState& state)
{
    if (!widget)
        return;
    widget->setLook(look());
    widget->setGeometry(state.left, state.top, std::max(state.width, 0), std::max(state.height, 0));
    widget->setEnabled(state.enabled);
    widget->setToolTip(QString::fromStdString(codePageToUtf8(state.hint)));
    widget->setVisible(state.shown);
}

void tSliderControl::userPosition(int64_t position)
{
    if (change([&](tSliderSettings& s) { return s.model.setPosition(position); }))
        request(tSliderEventQueue::evChange);
}

void tSliderControl::userReleased(int32_t valueAtPress)
{
    if (settings().model.value() != valueAtPress)
        request(tSliderEventQueue::evChanged);
}

void tSliderControl::erase()
{
    erased = true;
    if (widget) {
        widget->hide();
        widget->onPosition = nullptr;
        widget->onReleased = nullptr;
        widget->deleteLater();
        widget = nullptr;
    }
}

// --- the object ---

tSlider::tSlider() : m_control(std::make_shared<tSliderControl>())
{
    m_control->change([](tSliderSettings& s) { s.colour = sliderFaceColour(); });
    change([](tControlState& s) {
        s.width = kSliderLength;
        s.height = kSliderThumbLength + kThicknessOverThumb;
    });
}

tSlider::~tSlider() = default;

tSliderSettings tSlider::settings() const
{
    return m_control->settings();
}

void tSlider::changeSettings(const std::function<void(tSliderSettings&)>& c)
{
    m_control->change(c);
    controlChanged();
}

void tSlider::setPart(tPart part, int32_t n)
{
    if (m_stateLists > 0) {
        m_waiting[part] = n;
        return;
    }
    std::optional<int32_t> parts[3];
    parts[part] = n;
    setTriple(parts);
}

void tSlider::setTriple(const std::optional<int32_t> parts[3])
{
    const bool changed = m_control->change([&](tSliderSettings& s) {
        const tSliderModel& m = s.model;
        return s.model.set(parts[ptValue].value_or(m.value()), parts[ptMin].value_or(m.min()),
                           parts[ptMax].value_or(m.max()));
    });
    if (!changed)
        return;
    controlChanged();
    m_control->request(tSliderEventQueue::evChange);
}

void tSlider::beginStatePairs()
{
    ++m_stateLists;
}

void tSlider::endStatePairs()
{
    if (--m_stateLists > 0 || (!m_waiting[ptValue] && !m_waiting[ptMin] && !m_waiting[ptMax]))
        return;
    std::optional<int32_t> parts[3] = {m_waiting[0], m_waiting[1], m_waiting[2]};
    m_waiting[0] = m_waiting[1] = m_waiting[2] = std::nullopt;
    setTriple(parts);
}

void tSlider::setSide(bool width, int n)
{
    (width ? m_widthGiven : m_heightGiven) = true;
    const tControlState s = state();
    tVisibleObject::resizeTo(width ? n : s.width, width ? s.height : n);
}

void tSlider::resizeTo(int width, int height)
{
    m_widthGiven = m_heightGiven = true;
    tVisibleObject::resizeTo(width, height);
}

void tSlider::AfterCreation()
{
    if (!isInstance())
        return;
    // Without a size the slider is long along its orientation and as thick as its thumb needs.
    const tSliderSettings settings = this->settings();
    const int along = kSliderLength, across = settings.thumbLength + kThicknessOverThumb;
    change([&](tControlState& s) {
        if (!m_widthGiven)
            s.width = settings.vertical ? across : along;
        if (!m_heightGiven)
            s.height = settings.vertical ? along : across;
    });
    m_control->object = this;
    m_control->mirror = this;
    m_control->name = name();
    std::shared_ptr<tSliderControl> c = m_control;
    tcontainerobject* place = container();
    const tControlState state = this->state();
    runInGuiThread([c, place, state] { c->makeWidget(controlHostOf(place), state); });
    m_control->ready = true;
}

void tSlider::BeforeDestruction()
{
    // Nothing starts any more, asked for or waiting: not even when the running event ends as it is
    // stopped, which is what comes next.
    m_control->events.close();
}

void tSlider::KindCleanUp()
{
    m_control->events.close();
    std::shared_ptr<tSliderControl> c = m_control;
    runInGuiThread([c] { c->erase(); });
}

void tSlider::controlChanged()
{
    std::shared_ptr<tSliderControl> c = m_control;
    const tControlState state = this->state();
    runInGuiThread([c, state] { c->apply(state); });
}

namespace {

// --- properties ---

tSlider& sliderOf(tmultiobject* o)
{
    auto* s = dynamic_cast<tSlider*>(o);
    if (!s)
        throw eLogoException(erInitSlider, o);
    return *s;
}

template <tSlider::tPart part>
tlogoobject* getPart(tmultiobject* o)
{
    const tSliderModel m = sliderOf(o).settings().model;
    return makeInt(part == tSlider::ptValue ? m.value() : part == tSlider::ptMin ? m.min() : m.max());
}

// Whole numbers of 32 bits (error 26 beyond them).
template <tSlider::tPart part>
void setPart(tmultiobject* o, tlogoobject* v)
{
    sliderOf(o).setPart(part, v->AsInteger());
}

template <bool tSliderSettings::*field>
tlogoobject* getFlag(tmultiobject* o)
{
    return makeBool(sliderOf(o).settings().*field);
}

template <bool tSliderSettings::*field>
void setFlag(tmultiobject* o, tlogoobject* v)
{
    const bool on = v->AsBool();
    sliderOf(o).changeSettings([&](tSliderSettings& s) { s.*field = on; });
}

tlogoobject* getColour(tmultiobject* o)
{
    return colourToValue(sliderOf(o).settings().colour);
}

void setColour(tmultiobject* o, tlogoobject* v)
{
    const tColour colour = v->AsColour();
    sliderOf(o).changeSettings([&](tSliderSettings& s) { s.colour = colour; });
}

tlogoobject* getThumbLength(tmultiobject* o)
{
    return makeInt(sliderOf(o).settings().thumbLength);
}

void setThumbLength(tmultiobject* o, tlogoobject* v)
{
    const int length = v->AsIntegerInRange(1, kSliderMaxThumbLength);
    sliderOf(o).changeSettings([&](tSliderSettings& s) { s.thumbLength = length; });
}

// --- commands ---

tSlider& self(tArgs& a)
{
    return sliderOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}


void registerSliderClass(tMainLogoObject& main)
{
    // Taken now, at start-up, for every slider to come.
    sliderFaceColour();
    tLogoControlPrototype* cls =
        newControlClass(main, "slider", [] { return static_cast<tmultiobject*>(new tSlider()); });
    // ORDER: a saved slider lists its properties in this order.
    registerSideProperties<sliderOf>(cls);
    registerProperty(cls, 30, getPart<tSlider::ptMin>, setPart<tSlider::ptMin>);
    registerProperty(cls, 31, getPart<tSlider::ptMax>, setPart<tSlider::ptMax>);
    registerProperty(cls, 32, getPart<tSlider::ptValue>, setPart<tSlider::ptValue>);
    registerProperty(cls, 33, getFlag<&tSliderSettings::vertical>, setFlag<&tSliderSettings::vertical>);
    registerProperty(cls, 121, getColour, setColour);
    registerProperty(cls, 122, getThumbLength, setThumbLength);
    registerProperty(cls, 135, getFlag<&tSliderSettings::transparent>, setFlag<&tSliderSettings::transparent>);
    addClassCommands(*cls, kWidgetCommands<self>);
    registerContainerMouse(cls);
    // What a creation list moves into a new slider: the hint first, then what the control does not take
    // when it is made.
    for (int row : {8, 9, 178})
        cls->paramsToMove.push_back(PropertyRow(row).nameCode);
    registerControlClass(main, cls);
}

const tBuiltinClasses sliderClass(registerSliderClass);

} // namespace

} // namespace zembrio
