// The runtime ends as a program ends it, while the GUI thread still has work handed over by the process
// that ended last: nothing may wait for the GUI thread while the GUI thread waits for it.
#include "controls/buttons/Buttons.h"
#include "core/names/NameTable.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace zembrio;
using namespace zembrio::testing;

// A button whose handler cancels the only other process: its process is the last, and its completion
// (the button popping up) reaches the GUI thread just as the program finds no process left and ends the
// runtime. Repeated, since the hand-over is a race.
TEST(RuntimeEnd, AButtonThatEndsTheLastProcessLetsTheProgramEnd)
{
    QApplication& app = guiApplication();
    (void)app;
    for (int round = 0; round < 20; ++round) {
        auto w = std::make_unique<tRuntimeWorld>();
        w->run("new \"mainwindow []\n\nnew \"page [name p]\n\n"
               "ask \"p [new \"button [name b onpush [cancel \"idle]]]\n\n(forever [wait 5] \"idle)",
               false);
        tlogoobject* button = nullptr;
        {
            tLockHeld held;
            tmultiobject* page = w->main().child(Intern("p"));
            ASSERT_NE(page, nullptr);
            button = page->asContainer()->child(Intern("b"));
        }
        ASSERT_NE(button, nullptr);
        pushButton(button);
        // As zembrio-run does: wait until no process is left, then end the runtime.
        waitServingGuiRequests([] {
            processRegistry().reapFinished();
            return processRegistry().empty();
        });
        w.reset();
    }
}
