#include "controls/web/WebControl.h"

#include "controls/web/WebAddress.h"
#include "controls/web/WebModule.h"
#include "core/names/NameTable.h"
#include "platform/CodePage.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/Destruction.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/StartupState.h"

#include <QApplication>

namespace zembrio {

namespace {

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

std::string tWebControl::address() const
{
    std::lock_guard lock(m_lock);
    return m_address;
}

void tWebControl::setAddress(std::string address, bool clearTitle)
{
    std::lock_guard lock(m_lock);
    m_address = std::move(address);
    if (clearTitle)
        m_title.clear();
}

std::string tWebControl::title() const
{
    std::lock_guard lock(m_lock);
    return m_title;
}

void tWebControl::fire(tLoadEvents::tEvent which)
{
    const tNameCode event = Intern(which == tLoadEvents::evBegin ? "\xB7onBegin" : "\xB7onComplete");
    std::weak_ptr<tWebControl> self = weak_from_this();
    const auto ended = [self] {
        if (auto c = self.lock())
            c->events.ended();
    };
    fireEvent({.object = object, .event = event, .done = ended, .name = "@" + name + NameOf(event)});
}

// The view reports on the GUI thread; an erased window hears nothing more.
tWebViewEvents tWebControl::viewEvents()
{
    std::weak_ptr<tWebControl> self = weak_from_this();
    tWebViewEvents e;
    e.loadStarted = [self] {
        if (auto c = self.lock(); c && !c->m_erased)
            c->events.loadStarted();
    };
    e.loadFinished = [self](bool) {
        if (auto c = self.lock(); c && !c->m_erased)
            c->events.loadFinished();
    };
    e.titleChanged = [self](const QString& title) {
        if (auto c = self.lock(); c && !c->m_erased) {
            std::lock_guard lock(c->m_lock);
            c->m_title = utf8ToCodePageLossy(title.toStdString());
        }
    };
    return e;
}

void tWebControl::make(QWidget* host, const tControlState& state)
{
    if (!haveWidgets())
        return;
    widget = new tControlFrame(host, frame);
    widget->setObjectName(QString::fromStdString(codePageToUtf8(name)));
    std::weak_ptr<tWebControl> self = weak_from_this();
    // The object is alive while its control is not erased: erasing runs here first.
    widget->onGeometryChanged = [self](const tFrameRect& r) {
        if (auto c = self.lock(); c && !c->m_erased)
            c->mirror->change([&](tControlState& s) {
                s.left = r.left;
                s.top = r.top;
                s.width = r.width;
                s.height = r.height;
            });
    };
    widget->onCloseRequest = [self] {
        if (auto c = self.lock(); c && !c->m_erased)
            c->userClose();
    };
    widget->attachRecord(object);
    m_view = makeWebView(widget, viewEvents());
    if (m_view) {
        widget->setContent(m_view->widget());
        hasBrowser = true;
    }
    apply(state);
}

void tWebControl::apply(const tControlState& state)
{
    if (!widget)
        return;
    widget->follow(state);
    // Showing goes to the stored address again: a link the user followed, if the address was read since.
    if (state.shown && !m_shown)
        go();
    m_shown = state.shown;
}

void tWebControl::followFrame()
{
    if (widget)
        widget->followMirror();
}

void tWebControl::go()
{
    if (m_view)
        m_view->navigate(webUrlOf(address(), gStartup.projectDirectory));
}

QUrl tWebControl::location() const
{
    return m_view ? m_view->location() : QUrl();
}

void tWebControl::back()
{
    if (m_view)
        m_view->back();
}

void tWebControl::forward()
{
    if (m_view)
        m_view->forward();
}

// A close by the user erases the object as "eraseobject" would, in a process: the GUI thread never
// frees a Logo object, and the erase stops the processes that run as it.
void tWebControl::userClose()
{
    std::shared_ptr<tWebControl> c = shared_from_this();
    auto process = std::make_shared<tNativeProcess>(ipEvent, "@" + name + "close", [c](tProcessState&) {
        if (c->alive.load())
            destroyObject(c->object);
    });
    tLogoprocess::start(process);
}

void tWebControl::erase()
{
    m_erased = true;
    if (widget) {
        // Nothing of the frame reaches the object any more, not even the mouse leaving it as it hides.
        widget->detachRecord();
        widget->onGeometryChanged = nullptr;
        widget->onCloseRequest = nullptr;
        // Hidden while the view is whole: the focus leaves the view before it goes, not while it goes.
        widget->hide();
    }
    if (m_view) {
        m_view->stop();
        m_view.reset();
    }
    if (widget) {
        widget->deleteLater();
        widget = nullptr;
    }
}

} // namespace zembrio
