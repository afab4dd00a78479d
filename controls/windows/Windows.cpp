#include "controls/windows/Windows.h"

#include "controls/ControlHosts.h"
#include "controls/screen/Screen.h"
#include "controls/windows/HostMessages.h"
#include "controls/windows/LogoWinCtl.h"
#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/Colours.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceWindow.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/processes/LogoProcess.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/StartupState.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

namespace zembrio {

namespace {

// --- the widgets of surfaces (GUI thread) ---

std::unordered_map<const tlogoobject*, QPointer<tgrScreen>>& screens()
{
    static std::unordered_map<const tlogoobject*, QPointer<tgrScreen>> map;
    return map;
}

tgrScreen* screenOf(const tlogoobject* owner)
{
    auto it = screens().find(owner);
    return it == screens().end() ? nullptr : it->second.data();
}

void dropScreen(const tlogoobject* owner)
{
    auto it = screens().find(owner);
    if (it == screens().end())
        return;
    delete it->second.data();
    screens().erase(it);
}

// Widget work from a process: handed to the GUI thread, and left out when no windows can be shown.
void inGui(const std::function<void()>& fn)
{
    if (canShowWindows())
        runInGuiThread(fn);
}

// The window that holds each page (under the interpreter lock).
std::unordered_map<const tlogoobject*, tSplitwindow*>& pageWindows()
{
    static std::unordered_map<const tlogoobject*, tSplitwindow*> map;
    return map;
}

void fire(tlogoobject* object, const char* event)
{
    tEventStart start;
    start.object = object;
    start.event = Intern(event);
    fireEvent(std::move(start));
}

// --- surface hooks (in processes, under the interpreter lock) ---

void surfaceMade(tSurfaceOwner* owner)
{
    if (auto* page = dynamic_cast<tlogopage*>(owner)) {
        if (tSplitwindow* w = windowOfPage(page))
            w->addPage(page);
        return;
    }
    auto* pane = dynamic_cast<tmultiobject*>(owner);
    tmultiobject* place = pane ? pane->container() : nullptr;
    const tControlState state = owner->state();
    std::shared_ptr<tSurface> surface = owner->surface;
    inGui([&] {
        QWidget* host = childHostOf(place);
        if (!host)
            return;
        auto* screen = new tgrScreen(surface, pane, host, tgrScreen::kBorder | tgrScreen::kUserMovable);
        screen->move(state.left, state.top);
        screen->setVisible(state.shown);
        screens()[pane] = screen;
    });
}

void surfaceChanged(tSurfaceOwner* owner)
{
    const tlogoobject* key = dynamic_cast<tlogoobject*>(owner);
    const bool page = dynamic_cast<tlogopage*>(owner) != nullptr;
    const tControlState state = owner->state();
    inGui([&] {
        tgrScreen* screen = screenOf(key);
        if (!screen)
            return;
        screen->followSurfaceSize();
        // Pages stay centred and are shown by their window; panes go where their mirror says.
        if (!page) {
            screen->move(state.left, state.top);
            screen->setVisible(state.shown);
        }
        screen->recentre();
    });
}

void surfaceGone(tSurfaceOwner* owner)
{
    const tlogoobject* key = dynamic_cast<tlogoobject*>(owner);
    if (auto* page = dynamic_cast<tlogopage*>(owner)) {
        auto it = pageWindows().find(page);
        if (it != pageWindows().end())
            it->second->removePage(page);
    }
    inGui([&] { dropScreen(key); });
}

QWidget* hostOf(tlogoobject* container)
{
    if (tgrScreen* screen = screenOf(container))
        return screen;
    if (auto* w = dynamic_cast<tSplitwindow*>(container); w && w->form())
        return w->form()->pageArea();
    return nullptr;
}

std::shared_ptr<tSurface> mainWindowPage()
{
    auto* w = dynamic_cast<tSplitwindow*>(mainWindowObject());
    return w ? w->currentSurface() : nullptr;
}

const bool gHooksInstalled = [] {
    setSurfaceWindowHooks({surfaceMade, surfaceChanged, surfaceGone});
    setChildHostLookup(hostOf);
    setCurrentPageLookup(mainWindowPage);
    return true;
}();

} // namespace

bool canShowWindows()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && (isGuiThread() || guiThreadAdopted());
}

tSplitwindow& windowOf(tmultiobject* o)
{
    auto* w = dynamic_cast<tSplitwindow*>(o);
    if (!w)
        throw eLogoException(erInitGraphic, o);
    return *w;
}

tSplitwindow* windowOfPage(tmultiobject* page)
{
    for (tmultiobject* o = page ? page->container() : nullptr; o; o = o->container())
        if (auto* w = dynamic_cast<tSplitwindow*>(o))
            return w;
    return dynamic_cast<tSplitwindow*>(mainWindowObject());
}

// --- windows ---

tSplitwindow::tSplitwindow()
{
    change([](tControlState& s) {
        s.width = kWindowWidth;
        s.height = kWindowHeight;
    });
}

tSplitwindow::~tSplitwindow()
{
    std::erase_if(pageWindows(), [this](const auto& entry) { return entry.second == this; });
    dropForm();
}

void tSplitwindow::dropForm()
{
    // The GUI thread reads the pointer (child hosts): it is cleared there.
    if (m_form)
        inGui([this] { delete std::exchange(m_form, nullptr); });
}

void tSplitwindow::AfterCreation()
{
    if (!isInstance())
        return;
    registerContainerPrimitives(*this, true);
    makeForm();
}

// A window without a caption of its own is titled with the project's name, not the program's file name.
std::string tSplitwindow::formCaption() const
{
    return title.empty() ? gStartup.applicationTitle : codePageToUtf8(title);
}

void tSplitwindow::makeForm()
{
    const tControlState shape = state();
    const QString caption = QString::fromStdString(formCaption());
    inGui([&] {
        m_form = new TLogoWinCtl(caption);
        if (shape.left != 0 || shape.top != 0)
            m_form->move(shape.left, shape.top);
        m_form->resize(shape.width, shape.height);
        m_form->setVisible(shape.shown);
    });
    wireForm({});
}

void tSplitwindow::wireForm(std::function<void()> onClose)
{
    if (!m_form)
        return;
    tmultiobject* self = this;
    inGui([&] {
        m_form->onMouseCrossing = [self](bool entered) {
            fire(self, entered ? "\xB7onMouseEnter" : "\xB7onMouseLeave");
        };
        m_form->onClose = std::move(onClose);
    });
}

void tSplitwindow::KindCleanUp()
{
    // The pages go after the window: they must not be shown in turn as they go.
    for (tlogopage* page : m_pages)
        pageWindows().erase(page);
    m_pages.clear();
    m_current = nullptr;
    {
        std::lock_guard lock(m_shownLock);
        m_shown.reset();
    }
    dropForm();
    // The menu's instructions run as the window: holding them would keep it alive.
    menuCommands.reset();
    prompt = tValue();
    readlistPrompt = tValue();
}

void tSplitwindow::ForgetProject()
{
    // The last project's menu would run its instructions in the next one.
    if (std::exchange(menuCommands, nullptr))
        inGui([this] {
            if (m_form)
                m_form->removeMenuBar();
        });
    prompt = tValue();
    readlistPrompt = tValue();
}

void tSplitwindow::controlChanged()
{
    if (!m_form)
        return;
    const tControlState s = state();
    inGui([&] {
        if (!m_form)
            return;
        if (m_form->pos() != QPoint(s.left, s.top))
            m_form->move(s.left, s.top);
        if (m_form->size() != QSize(s.width, s.height))
            m_form->resize(s.width, s.height);
        m_form->setVisible(s.shown);
    });
}

void tSplitwindow::addPage(tlogopage* page)
{
    if (std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    m_pages.push_back(page);
    pageWindows()[page] = this;
    if (m_form) {
        std::shared_ptr<tSurface> surface = page->surface;
        inGui([&] {
            auto* screen = new tgrScreen(surface, page, m_form->pageArea());
            screen->hide();
            screen->setCentred(true);
            screens()[page] = screen;
        });
    }
    showPage(page);
    pageListChanged();
}

void tSplitwindow::removePage(tlogopage* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    const size_t index = size_t(it - m_pages.begin());
    m_pages.erase(it);
    pageWindows().erase(page);
    // A page freed without being erased (the runtime ends) only leaves the table.
    if (!page->alive()) {
        if (m_current == page) {
            m_current = nullptr;
            std::lock_guard lock(m_shownLock);
            m_shown.reset();
        }
        return;
    }
    if (m_current == page) {
        m_current = nullptr;
        {
            std::lock_guard lock(m_shownLock);
            m_shown.reset();
        }
        // The page after it is shown; after the last page, the first.
        if (!m_pages.empty())
            showPage(m_pages[index % m_pages.size()]);
    }
    pageListChanged();
}

void tSplitwindow::showPage(tlogopage* page, bool quietly)
{
    tlogopage* old = m_current;
    m_current = page;
    {
        std::lock_guard lock(m_shownLock);
        m_shown = page->surface;
    }
    if (m_form)
        inGui([&] {
            if (tgrScreen* before = old && old != page ? screenOf(old) : nullptr)
                before->hide();
            if (tgrScreen* now = screenOf(page)) {
                now->show();
                now->raise();
                now->recentre();
            }
        });
    if (old == page || quietly)
        return;
    if (old && old->alive())
        fire(old, "\xB7onHidePage");
    fire(page, "\xB7onShowPage");
}

std::shared_ptr<tSurface> tSplitwindow::currentSurface() const
{
    std::lock_guard lock(m_shownLock);
    return m_shown;
}

void tSplitwindow::pageListChanged()
{
    if (alive())
        fire(this, "\xB7onPagelistChanged");
}

// --- the main window ---

tpluginwindow::~tpluginwindow()
{
    if (mainWindowObject() == this)
        setMainWindowObject(nullptr);
}

void tpluginwindow::AfterCreation()
{
    tSplitwindow::AfterCreation();
    // Only the first main window is the main window; later instances are windows like any other.
    if (isInstance() && !mainWindowObject())
        setMainWindowObject(this);
}

void tpluginwindow::KindCleanUp()
{
    if (mainWindowObject() == this)
        setMainWindowObject(nullptr);
    tSplitwindow::KindCleanUp();
}

void tpluginwindow::makeForm()
{
    const tControlState shape = state();
    const QString caption = QString::fromStdString(formCaption());
    const int64_t handle = parentHandle;
    QSize outer;
    inGui([&] {
        auto* form = new TLogoWinCtl(caption);
        // Its pages are the natural page size; the form fits round them, and on a desktop it cannot be
        // made smaller than that, so no page and nothing on it is cut away. A host sizes it as it likes.
        const QSize fitting = form->sizeForPageArea(QSize(naturalWidth, naturalHeight));
        form->resize(fitting);
        if (handle == 0)
            form->setMinimumSize(fitting);
        if (handle != 0) {
            form->winId();
            if (QWindow* host = QWindow::fromWinId(WId(handle)))
                form->windowHandle()->setParent(host);
        }
        form->setVisible(shape.shown);
        if (handle != 0)
            announceToHost(form, uint32_t(handle));
        outer = form->size();
        m_form = form;
    });
    if (!outer.isEmpty())
        change([&](tControlState& s) {
            s.width = outer.width();
            s.height = outer.height();
        });
    // Closing the main window ends the project.
    wireForm([] {
        for (const auto& process : processRegistry().snapshot())
            process->requestStop();
    });
}

} // namespace zembrio
