// The keyboard primitives with keys typed into the main window: a process waiting in "readkey", "key"
// or "readchar" gets them; "readkey 0", "key?" and "lastkey"; a stop while waiting ends the process.
// The suite names start with "Processes" so the thread-sanitizer run picks them up.
#include "controls/windows/Keyboard.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Each test starts from a fresh main window whose form receives the typed keys, and a key queue
// that holds nothing and keeps what is typed.
class ProcessesReadingKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(w.run("new \"mainwindow []").error, std::nullopt);
        // Draining with next() after clear() leaves nothing current or waiting from an earlier
        // test for a reader to take before the typed keys.
        keyQueue().clear();
        while (keyQueue().next()) {
        }
        keyQueue().buffering = true;
        // The keys are typed into the form, so the main window object must be a tSplitwindow that
        // has one.
        window = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->form(), nullptr);
    }

    // Condition for serveUntil: finished processes are reaped first, so the registry empties once
    // every launched process has ended.
    static bool idle(void*)
    {
        processRegistry().reapFinished();
        return processRegistry().empty();
    }
    // A condition that never holds, so serveUntil serves for its whole time limit.
    static bool never(void*) { return false; }
    // Lets a launched process reach its wait.
    static void settleBriefly() { serveUntil(never, nullptr, 100); }

    // One press and release on the form, with the given modifiers held.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(window->form(), key, modifiers); }

    QApplication& app = guiApplication();
    tRuntimeWorld w;
    tSplitwindow* window = nullptr;
};

// A typed key and what each primitive prints for it: readkey's code (negative for keys without a
// character, e.g. -59 for F1), the character code readchar gives (0 when there is none) and the
// key's name.
struct tTypedKey {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* readkey;
    const char* readchar; // its character code
    const char* name;
};

const tTypedKey kTypedKeys[] = {
    {Qt::Key_A, {}, "97", "97", "a"},
    {Qt::Key_A, Qt::ShiftModifier, "65", "65", "A"},
    {Qt::Key_A, Qt::ControlModifier, "1", "0", "ctrl.A"},
    {Qt::Key_Space, {}, "32", "32", "space"},
    {Qt::Key_F1, {}, "-59", "0", "f1"},
    {Qt::Key_Left, Qt::ShiftModifier, "-75", "0", "shift.left"},
    {Qt::Key_Return, {}, "13", "13", "enter"},
    {Qt::Key_Backspace, {}, "8", "0", "backspace"},
    {Qt::Key_Tab, {}, "9", "9", "tab"},
    {Qt::Key_Escape, {}, "27", "0", "esc"},
};

TEST_F(ProcessesReadingKeys, AWaitingReaderGetsTheTypedKeys)
{
    // The Logo line a process repeats and, as a pointer to member, the column of kTypedKeys it
    // must print; "print key" expects "ctrl.A" for Ctrl+A.
    struct tReader {
        const char* logo;
        const char* tTypedKey::*expected;
    } readers[] = {
        {"print readkey", &tTypedKey::readkey},
        {"print ascii readchar", &tTypedKey::readchar},
        {"print key", &tTypedKey::name},
    };
    // Ten keys, so the launched loop reads exactly one key per typed key and its process then
    // ends.
    const std::string count = std::to_string(std::size(kTypedKeys));
    for (const tReader& reader : readers) {
        ASSERT_EQ(w.run("launch [repeat " + count + " [" + reader.logo + "]]", false).error, std::nullopt);
        settleBriefly();
        std::string expected;
        for (const tTypedKey& k : kTypedKeys) {
            type(k.key, k.modifiers);
            expected += std::string(k.*reader.expected) + "\n";
        }
        // True only once every process has ended, that is after all ten keys were read; a reader
        // left waiting fails here.
        ASSERT_TRUE(serveUntil(idle, nullptr, 3000)) << reader.logo;
        EXPECT_EQ(w.output(), expected) << reader.logo;
    }
}

TEST_F(ProcessesReadingKeys, AStopEndsTheWait)
{
    // Stopped while waiting in readkey, the process prints neither a key nor "after".
    ASSERT_EQ(w.run("launch [print readkey print \"after]", false).error, std::nullopt);
    settleBriefly();
    ASSERT_FALSE(processRegistry().empty());
    // Every process in a snapshot of the registry is asked to stop.
    for (const auto& process : processRegistry().snapshot())
        process->requestStop();
    EXPECT_TRUE(serveUntil(idle, nullptr, 2000));
    EXPECT_EQ(w.output(), "");
    EXPECT_TRUE(w.reports().empty()) << "a stop is no error";
}

TEST_F(ProcessesReadingKeys, ReadkeyZeroDropsWaitingKeysAndLastkeyNamesTheKeyTaken)
{
    // With nothing typed yet, lastkey prints an empty word and key? is false.
    EXPECT_EQ(w.run("print lastkey print key?").output, "\nfalse\n");
    type(Qt::Key_A);
    type(Qt::Key_B);
    // readkey 0 drops both waiting keys, a and b: key? is true before it and false after.
    EXPECT_EQ(w.run("print key? (readkey 0) print key?").output, "true\nfalse\n");
    type(Qt::Key_C);
    type(Qt::Key_F2, Qt::ControlModifier);
    // readkey 1 takes c (99) and lastkey names it; readkey 2 gives -60 for Ctrl+F2, and reading
    // lastkey twice shows it does not consume the name.
    EXPECT_EQ(w.run("print (readkey 1) print lastkey print (readkey 2) print lastkey print lastkey").output,
              "99\nc\n-60\nctrl.f2\nctrl.f2\n");
}

TEST_F(ProcessesReadingKeys, ReadkeyTakesOnlyZeroOneOrTwo)
{
    // 3 and -1 lie outside 0 to 2 and are bad values; a second input is too many.
    const std::pair<const char*, errorConst> cases[] = {
        {"(readkey 3)", erBadValue},
        {"(readkey -1)", erBadValue},
        {"(readkey 0 1)", erTooManyInputs},
    };
    for (const auto& [logo, error] : cases)
        EXPECT_EQ(w.run(logo).error, error) << logo;
}

} // namespace
