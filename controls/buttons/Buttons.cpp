#include "controls/buttons/Buttons.h"

#include "controls/WidgetCommands.h"
#include "controls/buttons/SpeedButton.h"
#include "controls/buttons/ToolWindows.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/drawing/DrawingList.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/LogoImage.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/ActiveTool.h"
#include "runtime/objects/ContainerMouse.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/ProjectFiles.h"
#include "shell/paths/SearchLists.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <vector>

namespace zembrio {

namespace {

// Interned when asked: codes are rebuilt when the language changes.
tNameCode onPush() { return Intern("\xB7onPush"); }
tNameCode onRelease() { return Intern("\xB7onRelease"); }
tNameCode onClick() { return Intern("\xB7onClick"); }
tNameCode onTool() { return Intern("\xB7onTool"); }
tNameCode onLeftDown() { return Intern("\xB7onLeftDown"); }

// An object takes tools unless its "acceptsTools" variable is false. In the process, under the lock.
bool acceptsTools(tlogoobject* object)
{
    auto* o = dynamic_cast<tmultiobject*>(object);
    tLogoVarDesc* v = o ? o->lookupVariable(Intern("acceptsTools")) : nullptr;
    tlogoobject* value = v ? v->Value() : nullptr;
    return !value || !value->IsBool() || value->AsBool();
}

// Keys typed after a push go to the Logo windows (key menus, the key queue), not to whatever had the
// focus before. GUI thread.
void focusMainWindow()
{
    auto* window = dynamic_cast<tSplitwindow*>(mainWindowObject());
    TLogoWinCtl* form = window ? window->form() : nullptr;
    if (!form)
        return;
    form->activateWindow();
    form->setFocus(Qt::MouseFocusReason);
}

} // namespace

// The GUI side of a button. The names and identities are set once, in the process that makes the
// button, before the GUI thread sees the control; the rest belongs to the GUI thread, except the
// settings, which have their own lock.
class tButtonControl : public std::enable_shared_from_this<tButtonControl> {
public:
    explicit tButtonControl(bool tool_) : tool(tool_) {}

    tButtonSettings settings() const
    {
        std::lock_guard lock(m_mutex);
        return m_settings;
    }
    void change(const std::function<void(tButtonSettings&)>& c)
    {
        std::lock_guard lock(m_mutex);
        c(m_settings);
    }

    const bool tool;
    tmultiobject* object = nullptr; // who the processes run as; the GUI thread never reads its Logo side
    tVisibleObject* mirror = nullptr; // the object's mirror: where a move by the user is written
    const void* place = nullptr;   // the container, as what a group is made in
    std::string name;              // the object's name, for process names

    // --- GUI thread ---
    QPointer<tLogoSpeedButton> widget;
    bool erased = false;
    std::shared_ptr<tLogoprocess> running; // the process the last push started
    uint64_t generation = 0;               // which push "running" belongs to

    void makeWidget(QWidget* host, const tControlState& state);
    void apply(const tControlState& state);
    void userPush();
    void setDownHere(bool down, bool releaseGroup);
    void erase();
    bool isRunning() const { return running && !running->finished(); }

private:
    void showDown(bool down);
    std::shared_ptr<tButtonControl> downInGroup();
    std::shared_ptr<tLogoprocess> fire(tNameCode event, std::function<void()> done = {});
    void startPush();
    void pushEnded(uint64_t which);
    void toolPush(bool nowDown);

    mutable std::mutex m_mutex;
    tButtonSettings m_settings; // under m_mutex
};

namespace {

// Every button control that lives, for the groups; weak, so a control goes with its object.
std::mutex gControlsLock;
std::vector<std::weak_ptr<tButtonControl>> gControls;

std::vector<std::shared_ptr<tButtonControl>> liveControls()
{
    std::lock_guard lock(gControlsLock);
    std::vector<std::shared_ptr<tButtonControl>> out;
    std::erase_if(gControls, [](const auto& w) { return w.expired(); });
    for (const auto& w : gControls)
        if (auto c = w.lock())
            out.push_back(std::move(c));
    return out;
}

// GUI thread: the tool-mode state besides the global reference.
std::weak_ptr<tButtonControl> gActiveControl;

tButtonLook lookOf(const tButtonSettings& s)
{
    tButtonLook look;
    look.caption = QString::fromStdString(codePageToUtf8(s.caption));
    look.picture = s.picture;
    look.layout = s.style;
    look.flat = s.flat || s.fullPicture;
    look.fullPicture = s.fullPicture;
    look.down = s.down;
    return look;
}

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Ends the tool mode of the active tool: it goes up, and its "onRelease" runs in "setnil", a process of
// the clear-click kind in the tool's object.
void clearTool(const std::shared_ptr<tButtonControl>& tool)
{
    gActiveControl.reset();
    if (!tool)
        return;
    clearActiveToolButton(tool->object);
    tool->setDownHere(false, false);
    if (tool->erased)
        return;
    auto process = std::make_shared<tNativeProcess>(ipClearClick, "setnil", [](tProcessState& ps) {
        runEventHere(ps, ps.currentObject, onRelease());
    });
    process->object = tool->object;
    tLogoprocess::start(process);
}

} // namespace

// --- the GUI side ---

void tButtonControl::makeWidget(QWidget* host, const tControlState& state)
{
    if (!host || !haveWidgets())
        return;
    widget = new tLogoSpeedButton(host);
    widget->setObjectName(QString::fromStdString(codePageToUtf8(name)));
    std::weak_ptr<tButtonControl> self = weak_from_this();
    widget->onPushed = [self] {
        focusMainWindow();
        if (auto c = self.lock())
            c->userPush();
    };
    // The object is alive while its control is not erased: erasing runs here first.
    widget->onMoved = [self](QPoint to) {
        if (auto c = self.lock(); c && !c->erased)
            c->mirror->change([&](tControlState& s) {
                s.left = to.x();
                s.top = to.y();
            });
    };
    widget->onLeftPress = [self](QPoint at) {
        if (auto c = self.lock(); c && !c->erased)
            c->mirror->change([&](tControlState& s) {
                s.clickX = at.x();
                s.clickY = at.y();
            });
    };
    apply(state);
}

void tButtonControl::apply(const tControlState& state)
{
    if (!widget)
        return;
    widget->setLook(lookOf(settings()));
    widget->setGeometry(state.left, state.top, std::max(state.width, 0), std::max(state.height, 0));
    widget->setEnabled(state.enabled);
    widget->setToolTip(QString::fromStdString(codePageToUtf8(state.hint)));
    widget->setVisible(state.shown);
}

void tButtonControl::showDown(bool down)
{
    change([&](tButtonSettings& s) { s.down = down; });
    if (widget)
        widget->setChecked(down);
}

std::shared_ptr<tButtonControl> tButtonControl::downInGroup()
{
    const tButtonSettings mine = settings();
    if (tool || mine.group == 0)
        return nullptr;
    for (auto& c : liveControls()) {
        if (c.get() == this || c->tool || c->erased || c->place != place)
            continue;
        const tButtonSettings s = c->settings();
        if (s.group == mine.group && s.down)
            return c;
    }
    return nullptr;
}

std::shared_ptr<tLogoprocess> tButtonControl::fire(tNameCode event, std::function<void()> done)
{
    tEventStart start;
    start.object = object;
    start.event = event;
    start.name = "@" + name + NameOf(event);
    start.done = std::move(done);
    // The handler acts for the current objects of the page the button is on.
    start.pageContext = settings().useWho;
    return fireEvent(std::move(start));
}

void tButtonControl::startPush()
{
    const uint64_t which = ++generation;
    std::weak_ptr<tButtonControl> self = weak_from_this();
    running = fire(onPush(), [self, which] {
        if (auto c = self.lock())
            c->pushEnded(which);
    });
}

void tButtonControl::pushEnded(uint64_t which)
{
    if (which != generation)
        return;
    running.reset();
    // A plain button pops up once its instructions have run; a switch stays down.
    if (!erased && !tool && !settings().isSwitch)
        showDown(false);
}

void tButtonControl::userPush()
{
    if (erased)
        return;
    const tButtonSettings s = settings();
    // A push while the instructions still run is ignored unless the user may stop them: this is asked
    // before anything changes, so an ignored push neither stops nor releases anything.
    if (isRunning() && (tool || !s.userCanStop)) {
        showDown(s.down);
        return;
    }
    const bool wasDown = s.down;
    const bool nowDown = !wasDown;
    // A group that may not be all up keeps its last button down.
    if (!nowDown && !tool && s.group != 0 && !s.allUp) {
        showDown(true);
        return;
    }
    showDown(nowDown);
    if (tool) {
        toolPush(nowDown);
        return;
    }
    if (wasDown && isRunning()) {
        running->requestStop();
        running.reset();
        ++generation;
    }
    if (nowDown) {
        if (auto other = downInGroup()) {
            // The released button's "onRelease" first; this one's "onPush" when it has ended. The GUI
            // thread never waits for it: the push is chained to its end.
            other->showDown(false);
            const uint64_t which = ++generation;
            std::weak_ptr<tButtonControl> self = weak_from_this();
            running = other->fire(onRelease(), [self, which] {
                auto c = self.lock();
                if (c && which == c->generation && !c->erased && c->settings().down)
                    c->startPush();
                else if (c && which == c->generation)
                    c->running.reset();
            });
        } else {
            startPush();
        }
    } else if (s.isSwitch) {
        const uint64_t which = ++generation;
        std::weak_ptr<tButtonControl> self = weak_from_this();
        running = fire(onRelease(), [self, which] {
            if (auto c = self.lock(); c && which == c->generation)
                c->running.reset();
        });
    }
}

void tButtonControl::toolPush(bool nowDown)
{
    std::shared_ptr<tButtonControl> self = shared_from_this();
    if (nowDown) {
        // Another tool's mode ends first.
        if (auto active = gActiveControl.lock(); active && active != self)
            clearTool(active);
        const uint64_t which = ++generation;
        std::weak_ptr<tButtonControl> weak = self;
        running = fire(onPush(), [weak, which] {
            auto c = weak.lock();
            if (!c || which != c->generation)
                return;
            c->running.reset();
            if (c->erased || !c->settings().down)
                return;
            gActiveControl = c;
            setActiveToolButton(c->object);
            c->fire(onClick());
        });
        return;
    }
    if (gActiveControl.lock() == self) {
        gActiveControl.reset();
        clearActiveToolButton(object);
    }
    const uint64_t which = ++generation;
    std::weak_ptr<tButtonControl> weak = self;
    running = fire(onRelease(), [weak, which] {
        if (auto c = weak.lock(); c && which == c->generation)
            c->running.reset();
    });
}

void tButtonControl::setDownHere(bool down, bool releaseGroup)
{
    if (down && releaseGroup)
        if (auto other = downInGroup())
            other->showDown(false);
    showDown(down);
    if (tool && !down && gActiveControl.lock().get() == this) {
        gActiveControl.reset();
        clearActiveToolButton(object);
    }
}

void tButtonControl::erase()
{
    erased = true;
    running.reset();
    if (gActiveControl.lock().get() == this)
        gActiveControl.reset();
    if (widget) {
        widget->hide();
        widget->onPushed = nullptr;
        widget->deleteLater();
        widget = nullptr;
    }
}

// --- tool mode ---

namespace {

// The whole application's keys and presses while a tool is active: Esc ends the tool mode, and a left
// press on a button that is not a tool, or on a tool window, runs the tool for it instead of what the
// press would do.
class tToolModeFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!gActiveControl.lock())
            return false;
        // Esc goes on to the Logo windows, which queue it as a key.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            endToolMode();
            return false;
        }
        if (event->type() != QEvent::MouseButtonPress
            || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (tmultiobject* toolWindow = toolWindowOfPanel(watched))
            return startToolActionFor(toolWindow);
        auto* button = dynamic_cast<tLogoSpeedButton*>(watched);
        if (!button)
            return false;
        for (auto& c : liveControls())
            if (c->widget == button && !c->tool && !c->erased)
                return startToolActionFor(c->object);
        return false;
    }
};

void installToolModeFilter()
{
    static bool installed = false;
    if (installed || !haveWidgets())
        return;
    installed = true;
    qApp->installEventFilter(new tToolModeFilter());
}

} // namespace

void endToolMode()
{
    clearTool(gActiveControl.lock());
}

bool startToolActionFor(tlogoobject* object, std::function<void()> done)
{
    if (!gActiveControl.lock()) {
        if (done)
            done();
        return false;
    }
    tEventStart start;
    start.object = object;
    start.event = onTool();
    start.name = "@toolaction";
    start.uniqueName = true;
    // The tool is looked up when the process runs, under the lock: it may have gone meanwhile. Whether
    // the object takes tools is Logo data too, so the process decides that as well: an object that
    // declines gets its own "onLeftDown" instead, and a one-shot tool is not used up by it.
    auto declined = std::make_shared<std::atomic<bool>>(false);
    start.lookup = [declined](tlogoobject* o, tNameCode e) {
        tmultiobject* tool = activeToolButton();
        if (!tool || !tool->alive())
            return tValue();
        if (!acceptsTools(o)) {
            declined->store(true);
            return eventHandler(o, onLeftDown());
        }
        if (tProcessState* ps = currentProcess())
            lendPageContext(*ps, o);
        return eventHandler(tool, e);
    };
    start.done = [done = std::move(done), declined] {
        auto tool = gActiveControl.lock();
        if (tool && tool->settings().oneShot && !declined->load())
            clearTool(tool);
        if (done)
            done();
    };
    fireEvent(std::move(start));
    return true;
}

namespace {

// Turtles and the other records on surfaces reach the tool through this.
const bool gToolActionsInstalled = [] {
    setToolActionStarter([](tlogoobject* object, std::function<void()> done) {
        return startToolActionFor(object, std::move(done));
    });
    return true;
}();

} // namespace

void pushButton(tlogoobject* button)
{
    if (auto* b = dynamic_cast<tlogobutton*>(button))
        b->control()->userPush();
}

// --- the object ---

tlogobutton::tlogobutton(bool tool) : m_tool(tool), m_control(std::make_shared<tButtonControl>(tool))
{
    change([](tControlState& s) {
        s.width = kButtonWidth;
        s.height = kButtonHeight;
    });
}

tlogobutton::~tlogobutton() = default;

tButtonSettings tlogobutton::settings() const
{
    return m_control->settings();
}

void tlogobutton::changeSettingsOnly(const std::function<void(tButtonSettings&)>& c)
{
    m_control->change(c);
}

void tlogobutton::setDown(bool down)
{
    std::shared_ptr<tButtonControl> c = m_control;
    runInGuiThread([c, down] { c->setDownHere(down, true); });
}

void tlogobutton::AfterCreation()
{
    if (!isInstance())
        return;
    m_control->object = this;
    m_control->mirror = this;
    m_control->place = container();
    m_control->name = name();
    {
        std::lock_guard lock(gControlsLock);
        gControls.push_back(m_control);
    }
    // Without a caption of its own a button shows its name, unless it shows a picture.
    changeSettingsOnly([&](tButtonSettings& s) {
        if (!s.captionGiven && s.picture.isNull())
            s.caption = name();
    });
    std::shared_ptr<tButtonControl> c = m_control;
    tcontainerobject* place = container();
    const tControlState state = this->state();
    runInGuiThread([c, place, state] {
        c->makeWidget(controlHostOf(place), state);
        installToolModeFilter();
    });
}

void tlogobutton::KindCleanUp()
{
    if (isTool())
        clearActiveToolButton(this);
    std::shared_ptr<tButtonControl> c = m_control;
    runInGuiThread([c] { c->erase(); });
    // A push the user made before the widget went may have started a process that has not run yet: it
    // must not run as an object that is going.
    tLogoprocess* self = currentLogoProcess();
    for (bool again = true; again;) {
        again = false;
        for (const auto& p : processRegistry().snapshot())
            if (p.get() != self && !p->finished() && p->object == this) {
                p->requestStop();
                p->waitUntilFinished();
                again = true;
                break;
            }
    }
}

void tlogobutton::controlChanged()
{
    std::shared_ptr<tButtonControl> c = m_control;
    const tControlState state = this->state();
    runInGuiThread([c, state] { c->apply(state); });
}

namespace {

// --- properties ---

tlogobutton& buttonOf(tmultiobject* o)
{
    auto* b = dynamic_cast<tlogobutton*>(o);
    if (!b)
        throw eLogoException(erInitGraphic, o);
    return *b;
}

template <bool tButtonSettings::*field>
tlogoobject* getFlag(tmultiobject* o)
{
    return makeBool(buttonOf(o).settings().*field);
}

template <bool tButtonSettings::*field>
void setFlag(tmultiobject* o, tlogoobject* v)
{
    const bool on = v->AsBool();
    buttonOf(o).changeSettings([&](tButtonSettings& s) { s.*field = on; });
}

tlogoobject* getCaption(tmultiobject* o)
{
    return makeWord(buttonOf(o).settings().caption);
}

void setCaption(tmultiobject* o, tlogoobject* v)
{
    std::string text = v->PrintText();
    buttonOf(o).changeSettings([&](tButtonSettings& s) {
        s.caption = std::move(text);
        s.captionGiven = true;
    });
}

tlogoobject* getStyle(tmultiobject* o)
{
    return makeInt(buttonOf(o).settings().style);
}

void setStyle(tmultiobject* o, tlogoobject* v)
{
    const int style = v->AsIntegerInRange(0, 3);
    buttonOf(o).changeSettings([&](tButtonSettings& s) { s.style = style; });
}

tlogoobject* getGroup(tmultiobject* o)
{
    return makeInt(buttonOf(o).settings().group);
}

void setGroup(tmultiobject* o, tlogoobject* v)
{
    const int group = v->AsInteger();
    buttonOf(o).changeSettings([&](tButtonSettings& s) { s.group = group; });
}

void setDownProperty(tmultiobject* o, tlogoobject* v)
{
    buttonOf(o).setDown(v->AsBool());
}

tlogoobject* getFullPicture(tmultiobject* o)
{
    return makeBool(buttonOf(o).settings().fullPicture);
}

void setFullPicture(tmultiobject* o, tlogoobject* v)
{
    const bool on = v->AsBool();
    buttonOf(o).changeSettings([&](tButtonSettings& s) {
        s.fullPicture = on;
        if (on)
            s.flat = true;
    });
}

tlogoobject* getFlat(tmultiobject* o)
{
    const tButtonSettings s = buttonOf(o).settings();
    return makeBool(s.flat || s.fullPicture);
}

// The pixels of a picture as the widget shows them: transparent where the mask says so.
QImage shownPicture(const tLogoPicture& picture)
{
    return picture.sprite().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// An image object, a drawing list, or a file name of the button kind ("*" names are the runtime's own).
QImage pictureFrom(tlogoobject* v)
{
    if (tLogoImage* image = imageCast(v)) {
        const tLogoPicture* p = pictureAt(*image, 1, 1);
        if (!p)
            throw eLogoException(erEmptyImage, v);
        return shownPicture(*p);
    }
    if (v->IsList()) {
        if (v->IsEmpty())
            return {};
        tDrawingList list(v);
        list.place(0, 0, 0);
        tPictureRef p = list.picture();
        if (!p)
            throw eLogoException(erEmptyImage, v);
        return shownPicture(*p);
    }
    std::string name = v->PrintText();
    if (name.empty())
        return {};
    // Found as the project's other files are: in its container or beside it ("*" names are the
    // runtime's own); a name without an extension takes the one of button pictures.
    std::string extension = fileExtension(fileNamePart(name));
    if (extension.empty() || extension == ".") {
        if (name.ends_with('.'))
            name.pop_back();
        extension = std::string(defaultExtension(fkButton));
        name += extension;
    }
    const std::vector<uint8_t> bytes = readProjectFileBytes(name, kPictureFileCap);
    tRef<tLogoImage> image = imageFromBytes(bytes, extension);
    const tLogoPicture* p = image ? pictureAt(*image, 1, 1) : nullptr;
    if (!p)
        throw eLogoException(erEmptyImage, v);
    return shownPicture(*p);
}

tlogoobject* getPicture(tmultiobject* o)
{
    tlogobutton& b = buttonOf(o);
    tlogoobject* v = b.pictureValue.get();
    return v ? v->Clone() : makeWord("");
}

void setPicture(tmultiobject* o, tlogoobject* v)
{
    tlogobutton& b = buttonOf(o);
    QImage picture = pictureFrom(v);
    b.pictureValue = picture.isNull() ? tValue() : tValue(v);
    b.changeSettings([&](tButtonSettings& s) {
        s.picture = std::move(picture);
        // A picture takes the place of the name as the caption.
        if (!s.captionGiven && !s.picture.isNull())
            s.caption.clear();
    });
}

template <bool width>
tlogoobject* getSizePart(tmultiobject* o)
{
    tVisibleObject* v = visibleObject(o);
    if (!v)
        throw eLogoException(erInitGraphic, o);
    const tControlState s = v->state();
    return makeInt(width ? s.width : s.height);
}

template <bool width>
void setSizePart(tmultiobject* o, tlogoobject* value)
{
    tVisibleObject* v = visibleObject(o);
    if (!v)
        throw eLogoException(erInitGraphic, o);
    const int32_t n = value->AsInteger();
    const tControlState s = v->state();
    v->resizeTo(width ? n : s.width, width ? s.height : n);
}

// --- commands ---

tlogobutton& self(tArgs& a)
{
    return buttonOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}


enum tClassKind { ckButton, ckTool };

void registerButtonClass(tMainLogoObject& main, const char* key, tObjectMaker maker, tClassKind kind)
{
    tLogoControlPrototype* cls = newControlClass(main, key, maker);
    registerWidthAndHeight(cls);
    registerProperty(cls, 21, getCaption, setCaption);
    registerProperty(cls, 23, getStyle, setStyle);
    registerProperty(cls, 24, getFlag<&tButtonSettings::down>, setDownProperty);
    registerProperty(cls, 26, getFlat, setFlag<&tButtonSettings::flat>);
    registerProperty(cls, 28, getPicture, setPicture);
    registerProperty(cls, 60, getFullPicture, setFullPicture);
    if (kind == ckButton) {
        registerProperty(cls, 25, getFlag<&tButtonSettings::allUp>, setFlag<&tButtonSettings::allUp>);
        registerProperty(cls, 27, getGroup, setGroup);
        registerProperty(cls, 133, getFlag<&tButtonSettings::isSwitch>, setFlag<&tButtonSettings::isSwitch>);
        registerProperty(cls, 134, getFlag<&tButtonSettings::useWho>, setFlag<&tButtonSettings::useWho>);
        registerProperty(cls, 179, getFlag<&tButtonSettings::userCanStop>,
                         setFlag<&tButtonSettings::userCanStop>);
    } else {
        registerProperty(cls, 22, getFlag<&tButtonSettings::oneShot>, setFlag<&tButtonSettings::oneShot>);
    }
    addClassCommands(*cls, kWidgetCommands<self>);
    registerContainerMouse(cls);
    // What a creation list moves into a new button: the hint first, then what the control does not take
    // when it is made.
    cls->paramsToMove.push_back(PropertyRow(8).nameCode);
    for (int row : kind == ckButton ? std::vector<int>{9, 178, 24, 133, 134, 179} : std::vector<int>{9, 178, 22, 24})
        cls->paramsToMove.push_back(PropertyRow(row).nameCode);
    registerControlClass(main, cls);
}

} // namespace

void registerWidthAndHeight(tLogoControlPrototype* cls)
{
    registerProperty(cls, 6, getSizePart<true>, setSizePart<true>);
    registerProperty(cls, 7, getSizePart<false>, setSizePart<false>);
}

namespace {

const tBuiltinClasses buttonClasses([](tMainLogoObject& main) {
    registerButtonClass(main, "button", [] { return static_cast<tmultiobject*>(new tlogoswitch()); }, ckButton);
    registerButtonClass(main, "toolbutton", [] { return static_cast<tmultiobject*>(new tlogotoolbut()); }, ckTool);
});

} // namespace

} // namespace zembrio
