#include "platform/WaitCursor.h"

#include "platform/GuiThread.h"

#include <QCursor>
#include <QGuiApplication>

namespace zembrio {

namespace {

bool haveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

tWaitCursor::tWaitCursor()
{
    if (!haveGuiApplication())
        return;
    runInGuiThread([] { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); });
    m_shown = true;
}

tWaitCursor::~tWaitCursor()
{
    if (!m_shown)
        return;
    // Posted, not waited for: an unwinding error or stop must not wait on the GUI thread. Hand-overs keep
    // their order, so the cursor goes after it came.
    try {
        postToGuiThread([] { QGuiApplication::restoreOverrideCursor(); });
    } catch (const std::exception&) {
    }
}

} // namespace zembrio
