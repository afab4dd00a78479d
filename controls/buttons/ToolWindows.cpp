/*
 * Tool windows are panels docked along the edges of their host widget. ttoolwindow keeps its dock
 * settings and wanted size under m_lock on the process side and sends copies to a shared
 * tToolPanel through runInGuiThread. The GUI thread owns the frame and lays out every panel of a
 * host with dockAll, writing the resulting geometry back into each mirror. AfterCreation makes the
 * frame and registers the panel in gPanels; each host gets one resize filter that docks its panels
 * again; KindCleanUp marks the panel erased and deletes its frame. The registered class adds the
 * size, align and order properties plus coordinate commands that run in the GUI thread.
 */
#include "controls/buttons/ToolWindows.h"

#include "controls/ControlHosts.h"
#include "controls/buttons/Buttons.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "runtime/words/EnumerationWords.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zembrio {

// The GUI side of a tool window: its panel and where it docks. The mirror pointer is set once, in the
// process that makes the tool window; the rest belongs to the GUI thread.
class tToolPanel {
public:
    // Returned by toolWindowOfPanel, so a widget can be traced back to its tool window.
    tmultiobject* object = nullptr; // for tools pressed on it; the GUI thread never reads its Logo side
    tVisibleObject* mirror = nullptr;
    QPointer<QFrame> frame;
    // align, order, width, height and shown are GUI-thread copies of the process-side values,
    // refreshed by the queued lambdas.
    int align = deTop;
    double order = 0;
    bool shown = true;
    int width = kToolWindowWidth, height = kToolWindowHeight;
    // Set by KindCleanUp. An erased panel is skipped by dockAll and toolWindowOfPanel, even while
    // a queued lambda still holds it.
    bool erased = false;
};

namespace {

// GUI thread: every panel, for docking its neighbours.
std::vector<std::weak_ptr<tToolPanel>> gPanels;

bool horizontal(int align)
{
    return align == deTop || align == deBottom;
}

// Docks every shown panel of the host: top and bottom edges first, across the whole width, each edge in
// ascending order from the outside in; left and right then share the height that is left. Each panel's
// mirror learns where it went.
void dockAll(QWidget* host)
{
    std::vector<std::shared_ptr<tToolPanel>> panels;
    // Expired entries are dropped on each pass, so gPanels does not keep panels of destroyed tool
    // windows.
    std::erase_if(gPanels, [](const auto& w) { return w.expired(); });
    for (const auto& w : gPanels)
        if (auto p = w.lock(); p && !p->erased && p->frame && p->frame->parentWidget() == host && p->shown)
            panels.push_back(std::move(p));
    // Top and bottom panels sort before left and right ones, and each group runs by ascending
    // order; the stable sort keeps registration order for ties. Example: top order 2, left order 1
    // and top order 1 come out as top 1, top 2, left 1.
    std::stable_sort(panels.begin(), panels.end(), [](const auto& a, const auto& b) {
        const bool ah = horizontal(a->align), bh = horizontal(b->align);
        return ah != bh ? ah : a->order < b->order;
    });
    // Each panel takes a strip off the remaining area. Example: in a 400x300 host, a top panel of
    // height 30 gets (0,0,400,30); a left panel of width 50 then gets (0,30,50,270).
    QRect area = host->rect();
    for (const auto& p : panels) {
        QRect r;
        switch (p->align) {
        case deTop:
            r = QRect(area.left(), area.top(), area.width(), p->height);
            area.setTop(area.top() + p->height);
            break;
        case deBottom:
            // QRect's bottom() is inclusive, hence the +1 (right() likewise below).
            r = QRect(area.left(), area.bottom() + 1 - p->height, area.width(), p->height);
            area.setBottom(area.bottom() - p->height);
            break;
        case deLeft:
            r = QRect(area.left(), area.top(), p->width, area.height());
            area.setLeft(area.left() + p->width);
            break;
        default:
            r = QRect(area.right() + 1 - p->width, area.top(), p->width, area.height());
            area.setRight(area.right() - p->width);
            break;
        }
        p->frame->setGeometry(r);
        // Docking overrides the requested geometry, so the mirror is told where the panel actually
        // went.
        p->mirror->change([&](tControlState& s) {
            s.left = r.left();
            s.top = r.top();
            s.width = r.width();
            s.height = r.height();
        });
    }
}

// Docks the panels of a host again whenever the host changes size.
class tDockFilter : public QObject {
public:
    static constexpr const char* kName = "zembrio-dock";
    explicit tDockFilter(QWidget* host) : QObject(host), m_host(host)
    {
        setObjectName(kName);
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            dockAll(m_host);
        // Returning false lets the host still handle its own resize.
        return false;
    }

private:
    QWidget* m_host;
};

// Only one filter per host, so each resize docks that host once.
void watchHost(QWidget* host)
{
    // By name: without its own meta-object the filter's class cannot be told apart by a cast.
    if (!host->findChild<QObject*>(tDockFilter::kName, Qt::FindDirectChildrenOnly))
        new tDockFilter(host);
}

// A panel with a lowered two-pixel edge along its top.
class tToolFrame : public QFrame {
public:
    explicit tToolFrame(QWidget* parent) : QFrame(parent) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

bool haveWidgets()
{
    // Without a QApplication no widgets can exist. AfterCreation then leaves the frame null, and
    // panel() returns null.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

tmultiobject* toolWindowOfPanel(const QObject* widget)
{
    for (const auto& w : gPanels)
        if (auto p = w.lock(); p && !p->erased && p->frame && p->frame == widget)
            return p->object;
    return nullptr;
}

QWidget* controlHostOf(tlogoobject* container)
{
    // A tool window hosts its controls on its panel, which is null until the frame exists.
    if (auto* tw = dynamic_cast<ttoolwindow*>(container))
        return tw->panel();
    return childHostOf(container);
}

ttoolwindow::ttoolwindow() : m_panel(std::make_shared<tToolPanel>())
{
    // Both are set here, in the creating process, and never change afterwards.
    m_panel->object = this;
    m_panel->mirror = this;
    change([](tControlState& s) {
        s.width = kToolWindowWidth;
        s.height = kToolWindowHeight;
    });
}

ttoolwindow::~ttoolwindow() = default;

tDockSettings ttoolwindow::dock() const
{
    std::lock_guard lock(m_lock);
    return m_dock;
}

QSize ttoolwindow::wantedSize() const
{
    std::lock_guard lock(m_lock);
    return {m_wantedWidth, m_wantedHeight};
}

QWidget* ttoolwindow::panel() const
{
    return m_panel->frame.data();
}

void ttoolwindow::setDock(int align, double order, bool orderGiven)
{
    // The old settings are read first: a missing order keeps the current one, and the old edge
    // decides whether the window turned.
    const tDockSettings old = dock();
    if (!orderGiven)
        order = old.order;
    // Two tool windows on one edge never share an order: the one being placed goes just behind.
    std::vector<double> taken;
    if (tcontainerobject* place = container())
        for (tmultiobject* o : place->children())
            if (auto* other = dynamic_cast<ttoolwindow*>(o); other && other != this && other->dock().align == align)
                taken.push_back(other->dock().order);
    // Example: other windows on this edge hold 1 and 1.0001; a requested order of 1 becomes 1.0001
    // and then 1.0002.
    while (std::find(taken.begin(), taken.end(), order) != taken.end())
        order += 0.0001;
    {
        std::lock_guard lock(m_lock);
        m_dock = {align, order};
    }
    // While it is being made nothing has turned: the edge of its creation list is where it starts.
    const bool turned = m_made && horizontal(old.align) != horizontal(align);
    const bool shown = state().shown;
    std::shared_ptr<tToolPanel> p = m_panel;
    // The panel is captured by shared_ptr, so the lambda stays valid even if the object is
    // destroyed first.
    runInGuiThread([p, align, order, turned] {
        p->align = align;
        p->order = order;
        // On a turn, the frame is hidden before docking; it is shown again only by the second
        // queued lambda, which is queued after the turn event is started.
        if (p->frame && turned)
            p->frame->hide();
        if (p->frame)
            dockAll(p->frame->parentWidget());
    });
    if (!turned)
        return;
    // The turn event is fired for this object only when the window changed between horizontal and
    // vertical.
    tEventStart start;
    start.object = this;
    start.event = Intern("\xB7onTurnToolBar");
    fireEvent(std::move(start));
    runInGuiThread([p, shown] {
        // It is not shown again if the window was hidden when setDock began, or was erased
        // meanwhile.
        if (p->frame && shown && !p->erased)
            p->frame->show();
    });
}

void ttoolwindow::resizeTo(int width, int height)
{
    {
        std::lock_guard lock(m_lock);
        m_wantedWidth = width;
        m_wantedHeight = height;
    }
    // The wanted size is kept apart from the mirror's size because dockAll overwrites the mirror's
    // width and height with the docked geometry.
    tVisibleObject::resizeTo(width, height);
}

void ttoolwindow::AfterCreation()
{
    // Only instances get a panel; the class prototype has none.
    if (!isInstance())
        return;
    registerContainerPrimitives(*this, true);
    m_made = true;
    std::shared_ptr<tToolPanel> p = m_panel;
    const tControlState s = state();
    const tDockSettings d = dock();
    const QSize wanted = wantedSize();
    tcontainerobject* place = container();
    // Every input is copied on the process side, so the GUI lambda never takes m_lock or reads the
    // object.
    runInGuiThread([p, s, d, wanted, place] {
        p->align = d.align;
        p->order = d.order;
        p->width = wanted.width();
        p->height = wanted.height();
        p->shown = s.shown;
        QWidget* host = childHostOf(place);
        // Without a host or widgets, the settings are still recorded but no frame is made.
        // Commands using withPanel then fail with erInitToolWindow.
        if (!host || !haveWidgets())
            return;
        p->frame = new tToolFrame(host);
        p->frame->setEnabled(s.enabled);
        p->frame->setVisible(s.shown);
        // Only panels with a frame enter gPanels and take part in docking.
        gPanels.push_back(p);
        watchHost(host);
        dockAll(host);
    });
}

void ttoolwindow::KindCleanUp()
{
    std::shared_ptr<tToolPanel> p = m_panel;
    runInGuiThread([p] {
        // Marked erased first, so setDock's queued show lambda no longer shows it.
        p->erased = true;
        if (!p->frame)
            return;
        QWidget* host = p->frame->parentWidget();
        p->frame->hide();
        p->frame->deleteLater();
        // The pointer is cleared at once, so lambdas queued later skip the frame that deleteLater
        // has not yet removed.
        p->frame = nullptr;
        if (host)
            dockAll(host);
    });
}

void ttoolwindow::controlChanged()
{
    std::shared_ptr<tToolPanel> p = m_panel;
    const tControlState s = state();
    const QSize wanted = wantedSize();
    runInGuiThread([p, s, wanted] {
        // The wanted size, not the docked mirror size, goes to the panel, so docking uses what the
        // project asked for.
        p->width = wanted.width();
        p->height = wanted.height();
        p->shown = s.shown;
        if (!p->frame)
            return;
        p->frame->setEnabled(s.enabled);
        // The hint is kept in the code page and converted to UTF-8 for Qt.
        p->frame->setToolTip(QString::fromStdString(codePageToUtf8(s.hint)));
        p->frame->setVisible(s.shown);
        dockAll(p->frame->parentWidget());
    });
}

namespace {

ttoolwindow& toolWindowOf(tmultiobject* o)
{
    auto* tw = dynamic_cast<ttoolwindow*>(o);
    // Any object that is not a tool window gets erInitToolWindow.
    if (!tw)
        throw eLogoException(erInitToolWindow, o);
    return *tw;
}

ttoolwindow& self(tArgs& a)
{
    // The tool window is the current object of the running process.
    return toolWindowOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}

tlogoobject* getAlign(tmultiobject* o)
{
    return makeWord(alignmentWord(toolWindowOf(o).dock().align));
}

void setAlign(tmultiobject* o, tlogoobject* v)
{
    const int align = alignmentOf(v);
    // A new edge keeps the current order, nudged only if it is taken there.
    toolWindowOf(o).setDock(align, 0, false);
}

tlogoobject* getOrder(tmultiobject* o)
{
    const double order = toolWindowOf(o).dock().order;
    // Rounded, then clamped to the int32 range. Example: 1.0001 reads back as 1, and 1e12 as
    // INT32_MAX.
    return makeInt(int32_t(std::clamp(std::round(order), double(INT32_MIN), double(INT32_MAX))));
}

void setOrder(tmultiobject* o, tlogoobject* v)
{
    const long double order = v->AsReal();
    // NaN and infinities are rejected before narrowing to double.
    if (!std::isfinite(order))
        throw eLogoException(erBadValue, v);
    ttoolwindow& tw = toolWindowOf(o);
    // The edge stays as it is; the given order is used, still nudged if another window on the edge
    // holds it.
    tw.setDock(tw.dock().align, double(order), true);
}

QPoint pointInput(tlogoobject* v)
{
    const auto [x, y] = integerPoint(v);
    return {x, y};
}

// Runs a question about the panel in the GUI thread; erInitToolWindow while it has none.
template <class Work>
void withPanel(tArgs& a, Work&& work)
{
    ttoolwindow& tw = self(a);
    // done records whether the panel existed when the work ran in the GUI thread; if it did not,
    // nothing is computed and the command fails.
    bool done = false;
    runInGuiThread([&] {
        if (QWidget* panel = tw.panel()) {
            work(panel);
            done = true;
        }
    });
    if (!done)
        throw eLogoException(erInitToolWindow, &tw);
}

// A tool window's own coordinates are the pixels of its panel.
tlogoobject* toScreen(tArgs& a)
{
    const QPoint in = pointInput(a[0]);
    QPoint out;
    // The input is in panel pixels, and the result is in screen pixels.
    withPanel(a, [&](QWidget* panel) { out = panel->mapToGlobal(in); });
    return intPair(out.x(), out.y());
}

tlogoobject* toObject(tArgs& a)
{
    const QPoint in = pointInput(a[0]);
    QPoint out;
    withPanel(a, [&](QWidget* panel) { out = panel->mapFromGlobal(in); });
    return intPair(out.x(), out.y());
}

tlogoobject* mousePos(tArgs& a)
{
    QPoint out;
    withPanel(a, [&](QWidget* panel) { out = panel->mapFromGlobal(QCursor::pos()); });
    return intPair(out.x(), out.y());
}

tlogoobject* setMousePos(tArgs& a)
{
    const QPoint to = pointInput(a[0]);
    // The target is in panel pixels, converted to a screen position for the cursor.
    withPanel(a, [&](QWidget* panel) { QCursor::setPos(panel->mapToGlobal(to)); });
    return nullptr;
}

tlogoobject* allOf(tArgs& a)
{
    return nameList(self(a).children());
}

// Each entry gives the command name, its input count and its function.
constexpr tClassCommand kCommands[] = {
    {"toscreen", 1, toScreen}, {"toobject", 1, toObject}, {"mousepos", 0, mousePos},
    {"setmousepos", 1, setMousePos}, {"allof", 0, allOf},
};

const tBuiltinClasses toolWindowClass([](tMainLogoObject& main) {
    tLogoControlPrototype* cls =
        newControlClass(main, "toolwindow", [] { return static_cast<tmultiobject*>(new ttoolwindow()); });
    // The width and height properties act on the wanted size through resizeTo, not on the docked
    // geometry.
    registerWidthAndHeight(cls);
    registerProperty(cls, 161, getAlign, setAlign);
    registerProperty(cls, 162, getOrder, setOrder);
    addClassCommands(*cls, kCommands);
    // The hint first, then the rest but what docking decides.
    for (int row : {8, 1, 4, 9, 178})
        cls->paramsToMove.push_back(PropertyRow(row).nameCode);
    registerControlClass(main, cls);
});

} // namespace

} // namespace zembrio
