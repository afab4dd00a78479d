// The main window's notice while "loadproject" erases the runtime and loads: shown with the dictionary's
// text for as long as the project text runs, hidden afterwards (the window is then ready), also when the
// load fails.
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/project/ProjectLoader.h"
#include "shell/project/Startup.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

TLogoWinCtl* gForm = nullptr;

// The text of the notice while it is shown.
std::string shownNotice()
{
    for (QLabel* label : gForm->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            return label->text().toStdString();
    return {};
}

TEST(LoadNotice, ShownWhileTheProjectLoadsAndHiddenOnEveryWayOut)
{
    QApplication& app = guiApplication();
    (void)app;
    tRuntimeWorld w;
    ASSERT_EQ(w.run("new \"mainwindow []").error, std::nullopt);
    auto* main = dynamic_cast<tSplitwindow*>(mainWindowObject());
    ASSERT_TRUE(main && main->form());
    gForm = main->form();
    gForm->show();
    const struct {
        const char* what;
        const char* project;
    } cases[] = {
        {"a project that loads", "wait 300\n"},
        {"a project whose text fails", "wait 300\n\nnosuchprocedure\n"},
    };
    for (const auto& c : cases) {
        const std::string text = c.project;
        putProjectOnClipboard({text.begin(), text.end()});
        // As start-up loads: the test thread serves the GUI and never waits for the interpreter lock,
        // which the loading process holds while it hands the notice over.
        ASSERT_TRUE(startMainProcess("clipboard", 0, kDefaultLoadOptions)) << c.what;
        ASSERT_TRUE(serveUntil([](void*) { return gForm->noticeShown(); }, nullptr, 3000)) << c.what;
        EXPECT_EQ(shownNotice(), "Loading the project...") << c.what;
        EXPECT_TRUE(serveUntil([](void*) { return !gForm->noticeShown(); }, nullptr, 5000)) << c.what;
        EXPECT_TRUE(gForm->ready()) << c.what;
        serveUntil(
            [](void*) {
                processRegistry().reapFinished();
                return processRegistry().empty();
            },
            nullptr, 3000);
    }
    gForm = nullptr;
}

} // namespace
