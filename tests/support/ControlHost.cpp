/*
 * Shows a window whose inner widget answers the child-host lookup while the object lives. The
 * destructor lets processes settle, restores the previous lookup, and only then destroys the
 * widgets.
 */
#include "tests/support/ControlHost.h"

#include "platform/GuiThread.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/SettleProcesses.h"

#include <QWidget>

namespace zembrio::testing {

namespace {
QWidget* gHost = nullptr; // the lookup is a plain function
}

tControlHost::tControlHost()
{
    guiApplication();
    adoptGuiThread();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_host = new QWidget(m_window.get());
    m_host->resize(400, 300);
    m_window->show();
    gHost = m_host;
    m_previous = setChildHostLookup([](tlogoobject*) { return gHost; });
}

tControlHost::~tControlHost()
{
    settleProcesses();
    setChildHostLookup(m_previous);
    gHost = nullptr;
    // Destroying the window also destroys the host widget, which is its child.
    m_window.reset();
    releaseGuiThread();
}

} // namespace zembrio::testing
