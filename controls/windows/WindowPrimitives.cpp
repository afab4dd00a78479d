// The window classes ("window" and "mainwindow"), their properties and primitives: pages, the page
// primitives run on the current page, coordinates, and what this runtime accepts without effect.
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/WindowCommands.h"
#include "controls/windows/Windows.h"
#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/LoopScope.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/Colours.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "graphics/surfaces/SurfaceUndo.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/StartupState.h"
#include "shell/project/ProjectLoader.h"

#include <QCursor>
#include <QApplication>
#include <QPalette>

#include <algorithm>

namespace zembrio {

namespace {

// Property rows of the name and the size, used to build the creation list of a new page.
constexpr int kRowName = 0;
constexpr int kRowSize = 5;

// Without a window system that can show windows, the GUI step is skipped, so callers keep whatever
// value they held before the call.
void inGui(const std::function<void()>& fn)
{
    if (canShowWindows())
        runInGuiThread(fn);
}

// dynamic_cast yields null when the current object is no tmultiobject; windowOf decides what
// follows.
tSplitwindow& self(tArgs& a)
{
    return windowOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}

// Every page primitive comes through here, so a window without pages fails with erNoCurPage
// instead of using a null page.
tlogopage& currentPageOf(tSplitwindow& w)
{
    if (!w.currentPage())
        throw eLogoException(erNoCurPage);
    return *w.currentPage();
}

QPoint pointOf(tlogoobject* v)
{
    const auto [x, y] = integerPoint(v);
    return {x, y};
}

tlogoobject* wordOfCode(tNameCode code)
{
    return makeWord(NameOf(code));
}

// The page of this window that the input names; erNoObject for anything else.
tlogopage& pageNamed(tSplitwindow& w, tlogoobject* reference)
{
    // A reference that resolves to a page of another window is rejected too, since only this
    // window's page list counts.
    tmultiobject* found = resolveObject(&w, reference, true);
    auto* page = dynamic_cast<tlogopage*>(found);
    const auto& pages = w.pages();
    if (!page || std::find(pages.begin(), pages.end(), page) == pages.end())
        throw eLogoException(erNoObject, reference);
    return *page;
}

// --- pages ---

template <tCreationKind kind>
tlogoobject* newPage(tArgs& a)
{
    // Zero or one input: the optional name of the new page.
    if (a.count() > 1)
        throw eLogoException(erTooManyInputs);
    tSplitwindow& w = self(a);
    tListBuilder list;
    if (a.count() == 1) {
        tlogoobject* name = a[0];
        // The name is checked against the window's children before anything is made, so a clash
        // fails with erNameExist and creates nothing.
        if (w.child(Intern(name->PrintText())))
            throw eLogoException(erNameExist, name);
        list.append(tValue(wordOfCode(PropertyRow(kRowName).nameCode)).get());
        list.append(name);
    }
    // Every new page starts at the window's natural size: the name foo in a window of natural size
    // 640x480 gives the list row-0 name word, foo, row-5 name word, [640 480].
    list.append(tValue(wordOfCode(PropertyRow(kRowSize).nameCode)).get());
    list.append(tValue(intPair(w.naturalWidth, w.naturalHeight)).get());
    tValue creation(freshList(list));
    tmultiobject* cls = mainObject()->child(Intern(primaryName("class", "page")));
    if (!cls)
        throw eLogoException(erIvalidPrototype, tValue(makeWord(primaryName("class", "page"))).get());
    // newpage and .newpage differ only in the creation kind passed here.
    newInstanceOfClass(a.ps, &w, cls, creation.get(), kind);
    return nullptr;
}

tlogoobject* showPageCommand(tArgs& a)
{
    tSplitwindow& w = self(a);
    w.showPage(&pageNamed(w, a[0]));
    return nullptr;
}

tlogoobject* erasePage(tArgs& a)
{
    tSplitwindow& w = self(a);
    tlogopage& page = pageNamed(w, a[0]);
    // Only the last page while it is current is kept; erasing any other page, or the current one
    // while others remain, goes ahead.
    if (&page == w.currentPage() && w.pages().size() == 1)
        throw eLogoException(erEraseOnlyPage, a[0]);
    destroyObject(&page);
    return nullptr;
}

tlogoobject* namePage(tArgs& a)
{
    tSplitwindow& w = self(a);
    tlogopage& page = currentPageOf(w);
    const std::string name = a[0]->PrintText();
    // Renaming a page to its own name is allowed; only a different child with that name is an
    // error.
    if (tmultiobject* other = w.child(Intern(name)); other && other != &page)
        throw eLogoException(erNameExist, a[0]);
    if (!w.acceptsName(name))
        throw eLogoException(erInvalidObjName, a[0]);
    // keep holds the page while it is out of the registry and registered again under its new name.
    tRef<tmultiobject> keep(&page);
    // The page is registered with its owner, or with the window when it has none; unregister,
    // rename, register keeps the registry keyed by the new name.
    tcontainerobject* holder = page.owner ? page.owner : &w;
    holder->unregisterChild(&page);
    page.setName(name);
    holder->registerChild(&page);
    return nullptr;
}

tlogoobject* pageList(tArgs& a)
{
    return nameList(self(a).pages());
}

// --- primitives run on the current page ---

struct tForwarded {
    const char* key;
    int32_t inputs;
    bool outputs;
};

// Each entry's position is its template argument in forwarded, so the order here fixes which key
// each registered procedure runs.
constexpr tForwarded kForwarded[] = {
    {"clearscreen", 0, false},   {"cleanbgpicture", 0, false}, {"putpicture", 2, false},
    {"takepicture", 1, true},    {".setmousepos", 1, false},   {"upperleft", 0, true},
    {"allturtles", 0, true},     {"allof_page", 1, true},      {"reorder", 1, false},
    {"savebgpicture", 1, false}, {"loadbgpicture", 1, false},  {"mousestate", 0, true},
    {"overlappedpos", 1, true},
};

tlogoobject* runOnPage(tArgs& a, tlogopage& page, const char* key, bool outputs)
{
    tValue result = runKeyAsObject(a, page, key, outputs);
    // Only keys that output pass their result on; the result of the others is dropped.
    return outputs ? handOver(std::move(result)) : nullptr;
}

template <size_t index>
tlogoobject* forwarded(tArgs& a)
{
    const tForwarded& f = kForwarded[index];
    return runOnPage(a, currentPageOf(self(a)), f.key, f.outputs);
}

// The screen position of a window point: the page's own conversion of the point under it.
tlogoobject* windowsPos(tArgs& a)
{
    return runOnPage(a, currentPageOf(self(a)), "toscreen", true);
}

// The undo bitmap belongs to one surface: undoing on another page leaves both alone. The surface locks
// its canvas, so the exchange needs no trip to the GUI thread; the window repaints on its request.
tlogoobject* undoDrawingOnPage(tArgs& a)
{
    tlogopage& page = currentPageOf(self(a));
    // A page without a surface has nothing to undo, and the call succeeds anyway.
    if (page.surface)
        undoDrawing(*page.surface);
    return nullptr;
}

// --- coordinates: window points are pixels of the page area ---

// toscreen (outward) and toobject.
template <bool outward>
tlogoobject* convertPoint(tArgs& a)
{
    tSplitwindow& w = self(a);
    QPoint p = pointOf(a[0]);
    // The page-area widget is read on the GUI thread; without a form, or offscreen, the input
    // point comes back unchanged.
    inGui([&] {
        if (QWidget* area = w.form() ? w.form()->pageArea() : nullptr)
            p = outward ? area->mapToGlobal(p) : area->mapFromGlobal(p);
    });
    return intPair(p.x(), p.y());
}

tlogoobject* mousePos(tArgs& a)
{
    tSplitwindow& w = self(a);
    QPoint p;
    // Offscreen or without a form, the answer is 0 0.
    inGui([&] {
        if (w.form())
            p = w.form()->pageArea()->mapFromGlobal(QCursor::pos());
    });
    return intPair(p.x(), p.y());
}

tlogoobject* setMousePos(tArgs& a)
{
    tSplitwindow& w = self(a);
    const QPoint p = pointOf(a[0]);
    inGui([&] {
        // The window point is mapped through the page area, so 0 0 puts the cursor at the area's
        // top-left corner, not the window frame's.
        if (w.form())
            QCursor::setPos(w.form()->pageArea()->mapToGlobal(p));
    });
    return nullptr;
}

// --- accepted without effect: the window state belongs to the desktop ---

tlogoobject* ignored(tArgs&)
{
    return nullptr;
}

tlogoobject* zero(tArgs&)
{
    return makeInt(0);
}

tlogoobject* noPrinting(tArgs&)
{
    throw eLogoException(erNoPrint);
}

struct tWindowPrimitive {
    const char* key;
    int32_t inputs;
    bool variableInputs;
    tMainProc proc;
};

constexpr tWindowPrimitive kPrimitives[] = {
    {"newpage", 0, true, newPage<tCreationKind::instance>},
    {".newpage", 0, true, newPage<tCreationKind::savedState>},
    {"showpage", 1, false, showPageCommand},
    {"erasepage", 1, false, erasePage},
    {"namepage", 1, false, namePage},
    {"pagelist", 0, false, pageList},
    {".windowspos", 1, false, windowsPos},
    {"toscreen", 1, false, convertPoint<true>},
    {"toobject", 1, false, convertPoint<false>},
    {"mousepos", 0, false, mousePos},
    {"setmousepos", 1, false, setMousePos},
    {"maximize", 0, false, ignored},
    {"minimize", 0, false, ignored},
    {"restore", 0, false, ignored},
    {"fullscreen", 0, false, ignored},
    {"setlogosize", 1, false, ignored},
    {".setmenucheck", 2, false, ignored},
    {"splitscreen", 0, false, ignored},
    {"graphicscreen", 0, false, ignored},
    {"textscreen", 0, false, ignored},
    {"showspeedbar", 0, false, ignored},
    {"hidespeedbar", 0, false, ignored},
    {"getts", 0, false, zero},
    {"setts", 1, false, ignored},
    {"printtext", 1, false, noPrinting},
    {"printgraphics", 0, false, noPrinting},
    {"undodrawing", 0, false, undoDrawingOnPage},
};

// --- properties ---

template <int tControlState::*field>
tlogoobject* getGeometry(tmultiobject* o)
{
    return makeInt(windowOf(o).state().*field);
}

template <int tControlState::*field>
void setGeometry(tmultiobject* o, tlogoobject* v)
{
    tSplitwindow& w = windowOf(o);
    const int value = v->AsInteger();
    // The field changes inside change, and controlChanged follows on every set, even when the
    // value stays the same.
    w.change([&](tControlState& s) { s.*field = value; });
    w.controlChanged();
}

// The caption of a window whose title follows the project: the project file's name in the application's
// caption text.
std::string projectCaption()
{
    const std::string& path = gStartup.commandLineProjectPath;
    // Both slash kinds count, so x/y and x\y both give y; a path with no slash is used whole.
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the first %s is replaced; when the lookup falls back to %s, the caption is just the
    // file name.
    std::string text = appTextOr("strings", "ZembrioCaptionFile", "%s");
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, file);
    return text;
}

tlogoobject* getCaption(tmultiobject* o)
{
    tSplitwindow& w = windowOf(o);
    // A caption that follows the project reads back as [], the value that set it, so it saves and
    // loads unchanged.
    return w.titleFollowsProject ? static_cast<tlogoobject*>(new tLogoList) : makeWord(w.title);
}

void setCaption(tmultiobject* o, tlogoobject* v)
{
    tSplitwindow& w = windowOf(o);
    // The empty list makes the title follow the project; any other value becomes the fixed title.
    w.titleFollowsProject = v->IsList() && v->IsEmpty();
    w.title = w.titleFollowsProject ? projectCaption() : v->PrintText();
    const QString caption = QString::fromStdString(codePageToUtf8(w.title));
    inGui([&] {
        if (w.form())
            w.form()->setWindowTitle(caption);
    });
}

tlogoobject* getBorderColour(tmultiobject* o)
{
    const int64_t c = windowOf(o).borderColour;
    // -1 marks no border colour and reads back as [].
    return c < 0 ? static_cast<tlogoobject*>(new tLogoList) : colourToValue(tColour(c));
}

void setBorderColour(tmultiobject* o, tlogoobject* v)
{
    tSplitwindow& w = windowOf(o);
    // Stored as int64 so that -1 can mean none next to any colour value.
    w.borderColour = v->IsList() && v->IsEmpty() ? -1 : int64_t(tColour(v->AsColour()));
    const int64_t c = w.borderColour;
    inGui([&] {
        if (!w.form())
            return;
        QWidget* area = w.form()->pageArea();
        // Starting from the application palette means [] restores the default Window colour of the
        // area.
        QPalette palette = QApplication::palette(area);
        if (c >= 0)
            palette.setColor(QPalette::Window, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        area->setPalette(palette);
    });
}

tlogoobject* getParentHandle(tmultiobject* o)
{
    return makeInt(int32_t(windowOf(o).parentHandle));
}

void setParentHandle(tmultiobject* o, tlogoobject* v)
{
    // Kept as the unsigned 32-bit pattern: -1 is stored as 4294967295 and the getter's int32 cast
    // reads it back as -1.
    windowOf(o).parentHandle = int64_t(uint32_t(v->AsInteger()));
}

tlogoobject* getZero(tmultiobject*)
{
    return makeInt(0);
}

tlogoobject* getFalse(tmultiobject*)
{
    return makeBool(false);
}

tlogoobject* getGraphicScreen(tmultiobject*)
{
    return makeWord(primaryName("param", "graphicscreen"));
}

void setIgnored(tmultiobject*, tlogoobject*) {}

// The page properties a window answers for its current page.
template <int row>
tlogoobject* getPageProperty(tmultiobject* o)
{
    tlogopage& page = currentPageOf(windowOf(o));
    tLogoVarDesc* v = page.lookupVariable(PropertyRow(row).nameCode);
    tlogoobject* value = v ? v->Value() : nullptr;
    // A missing variable or an unset value reads as []; setting one that is missing does nothing.
    return value ? value->Clone() : new tLogoList;
}

template <int row>
void setPageProperty(tmultiobject* o, tlogoobject* value)
{
    tlogopage& page = currentPageOf(windowOf(o));
    if (tLogoVarDesc* v = page.lookupVariable(PropertyRow(row).nameCode))
        v->SetValue(value);
}

// The page shown, by name: a saved project names it so that it opens on that page again. A window
// without pages answers [], and [] leaves the window as it is, so such a window saves and loads too.
tlogoobject* getActivePage(tmultiobject* o)
{
    tlogopage* page = windowOf(o).currentPage();
    return page ? makeWord(page->name()) : static_cast<tlogoobject*>(new tLogoList);
}

void setActivePage(tmultiobject* o, tlogoobject* value)
{
    tSplitwindow& w = windowOf(o);
    if (value->IsList() && value->IsEmpty())
        return;
    w.showPage(&pageNamed(w, value), loadInProgress());
}

template <size_t... index>
void registerForwarded(tmultiobject* cls, std::index_sequence<index...>)
{
    // One procedure per kForwarded entry, procs[i] being forwarded<i>, so each alias of entry i
    // runs the key of entry i.
    constexpr tMainProc procs[] = {forwarded<index>...};
    for (size_t i = 0; i < sizeof...(index); ++i)
        for (tNameCode code : Aliases(kForwarded[i].key))
            cls->ownMethods().Add(new tMainPasProcDesc(code, kForwarded[i].inputs, false, procs[i]));
}

tLogoControlPrototype* registerWindowClass(tMainLogoObject& main, const char* key, tObjectMaker maker,
                                           tmultiobject* parent)
{
    tLogoControlPrototype* cls = newControlClass(main, key, maker, parent);
    // Only the base class gets geometry, pages, caption and the primitives; the derived class adds
    // just the parent handle and inherits the rest.
    if (!parent) {
        registerProperty(cls, 2, getGeometry<&tControlState::left>, setGeometry<&tControlState::left>);
        registerProperty(cls, 3, getGeometry<&tControlState::top>, setGeometry<&tControlState::top>);
        registerProperty(cls, 6, getGeometry<&tControlState::width>, setGeometry<&tControlState::width>);
        registerProperty(cls, 7, getGeometry<&tControlState::height>, setGeometry<&tControlState::height>);
        registerProperty(cls, 19, getActivePage, setActivePage);
        registerProperty(cls, 20, getCaption, setCaption);
        registerProperty(cls, 173, getBorderColour, setBorderColour);
        // Properties with a fixed answer accept any value and keep nothing.
        registerProperty(cls, 66, getZero, setIgnored);
        registerProperty(cls, 174, getFalse, setIgnored);
        registerProperty(cls, 182, getGraphicScreen, setIgnored);
        registerProperty(cls, 183, getFalse, setIgnored);
        registerProperty(cls, 184, getFalse, setIgnored);
        // Rows 39 and 34 read and write the current page's variables of the same rows, and fail
        // with erNoCurPage when there is no page.
        registerProperty(cls, 39, getPageProperty<39>, setPageProperty<39>);
        registerProperty(cls, 34, getPageProperty<34>, setPageProperty<34>);
        for (const tWindowPrimitive& p : kPrimitives)
            for (tNameCode code : Aliases(p.key))
                cls->ownMethods().Add(new tMainPasProcDesc(code, p.inputs, p.variableInputs, p.proc));
        registerForwarded(cls, std::make_index_sequence<std::size(kForwarded)>());
        registerWindowCommands(cls);
    } else {
        registerProperty(cls, 59, getParentHandle, setParentHandle);
    }
    registerControlClass(main, cls);
    return cls;
}

// Runs at each set-up of the main object; the existence check stops both classes from being
// registered twice.
const tBuiltinClasses windowClasses([](tMainLogoObject& main) {
    // A reset keeps the main window, and with it both classes.
    if (main.child(Intern(primaryName("class", "window"))))
        return;
    tmultiobject* window =
        registerWindowClass(main, "window", [] { return static_cast<tmultiobject*>(new tSplitwindow()); }, nullptr);
    // The window class is passed as parent, so the main window's class takes the else branch
    // above.
    registerWindowClass(main, "mainwindow", [] { return static_cast<tmultiobject*>(new tpluginwindow()); }, window);
});

} // namespace

// --- for the start-up ---

void showWindowNotice(tmultiobject* window, const std::string& text)
{
    auto* w = dynamic_cast<tSplitwindow*>(window);
    const QString notice = QString::fromStdString(codePageToUtf8(text));
    // A null or non-window object, or a window without a form, shows nothing.
    inGui([&] {
        if (w && w->form())
            w->form()->showNotice(notice);
    });
}

void hideWindowNotice(tmultiobject* window)
{
    auto* w = dynamic_cast<tSplitwindow*>(window);
    inGui([&] {
        if (w && w->form())
            w->form()->hideNotice();
    });
}

namespace {

// Installs the load-notice hook during static initialization; the hook finds the main window at
// each call, not at installation.
const bool gLoadNoticeInstalled = [] {
    setLoadNotice([](bool shown, const std::string& text) {
        if (shown)
            showWindowNotice(mainWindowObject(), text);
        else
            hideWindowNotice(mainWindowObject());
    });
    return true;
}();

} // namespace

} // namespace zembrio
