// The window commands beyond pages: menu bars built from lists whose items run as processes, turtles
// made on the current page, "cleartext" and the prompts.
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Fixture with a main window named mw, whose form carries the menu bar under test.
class WindowCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(w.run("new \"mainwindow [name mw]").error, std::nullopt);
        window = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->form(), nullptr);
    }
    // The form's first QMenuBar child; null when setmenu has removed the bar.
    QMenuBar* bar() const { return window->form()->findChild<QMenuBar*>(); }
    // Reaps finished processes and reports true once none remain; the void argument is unused.
    static bool idle(void*)
    {
        processRegistry().reapFinished();
        return processRegistry().empty();
    }
    // Chooses the action and waits for its process.
    std::string choose(QAction* action)
    {
        // The empty run starts a fresh output, so what is returned holds only what the chosen item
        // printed.
        w.run("");
        action->trigger();
        EXPECT_TRUE(serveUntil(idle, nullptr, 3000));
        return w.output();
    }
    // Separators read as "-", so a whole menu compares as one vector.
    static std::vector<QString> texts(const QList<QAction*>& actions)
    {
        std::vector<QString> out;
        for (QAction* a : actions)
            out.push_back(a->isSeparator() ? QString("-") : a->text());
        return out;
    }

    QApplication& app = guiApplication();
    tRuntimeWorld w;
    tSplitwindow* window = nullptr;
};

// hello is defined first. File has an empty action and a submenu with Open, an empty item that
// becomes a separator, and Quit. Help is checked, Off is disabled, and [hello] has only a caption.
constexpr const char* kMenu =
    "to hello\nprint \"hi\nend\n\n"
    "ask \"mw [setmenu [[File [] [[Open [print \"open]] [] [Quit [print myname]]]] "
    "[Help [print \"help] [] checked true] [Off [print \"off] [] enabled false] [hello]]]";

TEST_F(WindowCommands, AMenuBarIsBuiltFromTheListAndItsItemsRunAsTheWindow)
{
    ASSERT_EQ(w.run(kMenu).error, std::nullopt);
    ASSERT_NE(bar(), nullptr);
    const QList<QAction*> top = bar()->actions();
    ASSERT_EQ(texts(top), (std::vector<QString>{"File", "Help", "Off", "hello"}));
    ASSERT_NE(top[0]->menu(), nullptr);
    const QList<QAction*> file = top[0]->menu()->actions();
    EXPECT_EQ(texts(file), (std::vector<QString>{"Open", "-", "Quit"}));
    EXPECT_TRUE(top[1]->isCheckable() && top[1]->isChecked());
    EXPECT_FALSE(top[2]->isEnabled());
    EXPECT_TRUE(top[3]->isEnabled() && !top[3]->isChecked());

    EXPECT_EQ(choose(file[0]), "open\n");
    // myname prints mw because items run as the window that called setmenu.
    EXPECT_EQ(choose(file[2]), "mw\n") << "the item runs as the object that built the menu";
    EXPECT_EQ(choose(top[3]), "hi\n") << "an item of a caption alone runs its caption";
    EXPECT_EQ(choose(top[1]), "help\n");
}

TEST_F(WindowCommands, TheEmptyListRemovesTheBarAndAFaultyListLeavesItAsItWas)
{
    ASSERT_EQ(w.run(kMenu).error, std::nullopt);
    // Errors: an unknown option, an option with no value, an item that is not a list, a submenu
    // that is not a list, and a word in place of the list.
    const std::pair<const char*, errorConst> faults[] = {
        {"ask \"mw [setmenu [[a [] [] bogus true]]]", erBadValue},
        {"ask \"mw [setmenu [[a [] [] checked]]]", erBadStructure},
        {"ask \"mw [setmenu [x]]", erExpectList},
        {"ask \"mw [setmenu [[a [] x]]]", erExpectList},
        {"ask \"mw [setmenu \"x]", erExpectList},
    };
    for (const auto& [logo, error] : faults) {
        // Each faulty list raises its error and the bar still has the four items of kMenu.
        EXPECT_EQ(w.run(logo).error, error) << logo;
        ASSERT_NE(bar(), nullptr);
        EXPECT_EQ(bar()->actions().size(), 4) << logo;
    }
    // The empty list removes the bar, and a later list builds a new one.
    ASSERT_EQ(w.run("ask \"mw [setmenu []]").error, std::nullopt);
    EXPECT_EQ(bar(), nullptr);
    ASSERT_EQ(w.run("ask \"mw [setmenu [[again [print 1]]]]").error, std::nullopt);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(texts(bar()->actions()), (std::vector<QString>{"again"}));
}

TEST_F(WindowCommands, MaketurtleMakesATurtleOnTheCurrentPageShownOrHidden)
{
    // p1 becomes the current page of w1. t2 is made with "false", so it starts hidden, while w2
    // has no page at all.
    ASSERT_EQ(w.run("new \"window [name w1]\n\nnew \"window [name w2]\n\n"
                    "ask \"w1 [(newpage \"p1) maketurtle \"t1 (maketurtle \"t2 \"false)]")
                  .error,
              std::nullopt);
    EXPECT_EQ(w.run("ask \"w1 [show allturtles]\n\nask \"w1 [ask \"p1 [ask \"t1 [print shown] ask \"t2 [print shown]]]")
                  .output,
              "[t1 t2]\ntrue\nfalse\n");
    const std::pair<const char*, errorConst> faults[] = {
        {"ask \"w2 [maketurtle \"t3]", erNoCurPage},
        {"ask \"w1 [(maketurtle)]", erNotEnoughInputs},
        {"ask \"w1 [(maketurtle \"t4 \"true \"x)]", erTooManyInputs},
        {"ask \"w1 [maketurtle [t5]]", erExpectWord},
    };
    for (const auto& [logo, error] : faults)
        EXPECT_EQ(w.run(logo).error, error) << logo;
}

TEST_F(WindowCommands, AResetTakesTheLastProjectsMenuAndPromptsAway)
{
    ASSERT_EQ(w.run(kMenu).error, std::nullopt);
    ASSERT_EQ(w.run("ask \"mw [setprompt \"who?]").error, std::nullopt);
    ASSERT_NE(bar(), nullptr);
    {
        // The lock is held only for the Reset, through the scoped tLockHeld.
        tLockHeld lock;
        w.main().Reset();
    }
    EXPECT_EQ(mainWindowObject(), window) << "the main window outlives a reset";
    EXPECT_EQ(bar(), nullptr);
    // Reset clears the bar, menuCommands and the prompt, but keeps the main window.
    EXPECT_EQ(window->menuCommands, nullptr);
    EXPECT_EQ(w.run("ask \"mw [print prompt]").output, "\n");
}

TEST_F(WindowCommands, CleartextAndThePrompts)
{
    // Only "b" remains, because cleartext clears the "a" printed before it.
    EXPECT_EQ(w.run("print \"a ask \"mw [cleartext] print \"b").output, "b\n");
    // The prompt starts empty, and setting the readlist prompt leaves "prompt" unchanged.
    EXPECT_EQ(w.run("ask \"mw [print prompt setprompt \"who? print prompt "
                    "setreadlistprompt [a b] show readlistprompt print prompt]")
                  .output,
              "\nwho?\n[a b]\nwho?\n");
}

// A dialog without a prompt of its own shows the window's: "prompt" for a word, "readlistprompt" for a list.
TEST_F(WindowCommands, TheInputDialogsWithoutAPromptShowTheWindowsPrompts)
{
    ASSERT_EQ(w.run("ask \"mw [setprompt \"Name? setreadlistprompt [Your words?]]").error, std::nullopt);
    const struct {
        const char* instruction;
        const char* line;
    } cases[] = {
        {"ignore readworddialog", "Zembrio: Name?\n"},
        {"ignore readlistdialog", "Zembrio: Your words?\n"},
        {"ignore (readworddialog \"Own?)", "Zembrio: Own?\n"},
    };
    // Each dialog writes its prompt line to standard error, prefixed "Zembrio: ". A prompt given
    // to the dialog itself replaces the window's.
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(w.run(c.instruction).error, std::nullopt) << c.instruction;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line) << c.instruction;
    }
}

} // namespace
