// Keys typed into Logo windows: what each key event becomes, the key queue, and the key menus.
#include "controls/windows/Keyboard.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "runtime/keys/KeyMenus.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// A Qt key code, the program's own modifier flags (kShiftKey, kCtrlKey, kAltKey), the text the
// platform typed, and the record the translator must make of them.
struct tTranslationCase {
    const char* what;
    int qtKey;
    int modifiers;
    const char* text;
    tKeyDescriptor expected;
};

// Shift and Ctrl fold into the character and are dropped (Ctrl+A is 1 even with no text), while
// Alt stays and capitalises; keys without a character land in special, e.g. F1 59, F12 70, with
// Shift kept; Enter (84) and Esc (87) are special although they type text; an unknown key takes
// its text's byte.
const tTranslationCase kTranslations[] = {
    {"plain letter", Qt::Key_A, 0, "a", {.character = 'a'}},
    {"Shift+a is A without Shift", Qt::Key_A, kShiftKey, "A", {.character = 'A'}},
    {"Ctrl+A is the control character without Ctrl", Qt::Key_A, kCtrlKey, "\x01", {.character = 1}},
    {"Ctrl+A when the platform types nothing", Qt::Key_A, kCtrlKey, "", {.character = 1}},
    {"Alt+a is a capital with Alt", Qt::Key_A, kAltKey, "a", {.modifiers = kAltKey, .character = 'A'}},
    {"Shift+Ctrl+b", Qt::Key_B, kShiftKey | kCtrlKey, "\x02", {.modifiers = kShiftKey, .character = 2}},
    {"F1", Qt::Key_F1, 0, "", {.special = 59}},
    {"F12 with Shift", Qt::Key_F12, kShiftKey, "", {.special = 70, .modifiers = kShiftKey}},
    {"keypad centre", Qt::Key_Clear, 0, "", {.special = 76}},
    {"Enter", Qt::Key_Return, 0, "\r", {.special = 84}},
    {"Esc", Qt::Key_Escape, 0, "\x1b", {.special = 87}},
    {"space", Qt::Key_Space, 0, " ", {.character = ' '}},
    {"a code-page letter", Qt::Key_unknown, 0, "\xE9", {.character = 0xE9}},
};

TEST(KeyTranslation, KeysBecomeTheRecordsKeyListsName)
{
    for (const tTranslationCase& c : kTranslations) {
        // A fresh translator per case, since a translator keeps dead-key state between calls.
        tKeyTranslator t;
        const std::optional<tKeyDescriptor> key = t.translate({c.qtKey, c.modifiers, c.text, false});
        ASSERT_TRUE(key) << c.what;
        EXPECT_EQ(*key, c.expected) << c.what;
    }
}

// A played key (an event script's "key ctrl.s") must come back as the very record it was made from.
TEST(KeyTranslation, PlayedKeysTranslateBackToTheirRecords)
{
    for (const tTranslationCase& c : kTranslations) {
        // qtKeyOf gives the key, modifiers and text for a record; built into a real QKeyEvent and
        // passed through keyInputOf, it must translate back to the same record.
        const tQtKey played = qtKeyOf(c.expected);
        const QKeyEvent event(QEvent::KeyPress, played.qtKey, Qt::KeyboardModifiers(played.modifiers),
                              QString::fromStdString(played.text));
        tKeyTranslator t;
        const std::optional<tKeyDescriptor> key = t.translate(keyInputOf(event));
        ASSERT_TRUE(key) << c.what;
        EXPECT_EQ(*key, c.expected) << c.what;
    }
}

TEST(KeyTranslation, LoneModifiersAndDeadKeysMakeNoKey)
{
    tKeyTranslator t;
    EXPECT_FALSE(t.translate({Qt::Key_Shift, kShiftKey, "", false}));
    EXPECT_FALSE(t.translate({Qt::Key_Dead_Acute, 0, "", false}));
    // A dead key makes no key but leaves the translator waiting for the next one.
    EXPECT_TRUE(t.deadKeyPending());
    // Shift between the dead key and the next leaves the state; the next key is swallowed.
    EXPECT_FALSE(t.translate({Qt::Key_Shift, kShiftKey, "", false}));
    EXPECT_TRUE(t.deadKeyPending());
    // Shift+E after the dead key is swallowed and ends the wait; the plain e after it translates
    // normally.
    EXPECT_FALSE(t.translate({Qt::Key_E, kShiftKey, "E", false}));
    EXPECT_FALSE(t.deadKeyPending());
    EXPECT_TRUE(t.translate({Qt::Key_E, 0, "e", false}));
}

// A full queue overwrites its newest key: 399 'a's and 'y' fill the 400 places, and the 401st key,
// 'z', takes the place of 'y'.
TEST(KeyQueue, TheFourHundredAndFirstKeyReplacesTheLast)
{
    tKeyQueue q;
    for (int i = 0; i < 401; ++i)
        q.push({.character = uint8_t(i < 399 ? 'a' : i == 399 ? 'y' : 'z')});
    EXPECT_EQ(q.size(), kKeyQueueSize);
    for (int i = 0; i < 399; ++i)
        ASSERT_TRUE(q.next());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.current()->character, 'z');
    // Past the last key, next() fails and nothing is current.
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(q.current());
}

// Key menus with a real runtime and a main window on the offscreen screen.
class KeyMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Besides the main window, defines the class gadget that the tests make objects with key
        // menus from.
        ASSERT_EQ(w.run("new \"mainwindow []\n\nnewclass [] \"gadget []").error, std::nullopt);
        keyQueue().clear();
        keyQueue().buffering = true;
        keyMenuDispatcher().enabled = true;
        window = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->form(), nullptr);
    }
    // Drops any stub starter so the next test's menus start the usual way.
    void TearDown() override { keyMenuDispatcher().setStarter({}); }

    // Serves the GUI thread until every process has ended (the GUI thread must never wait for the
    // interpreter lock: a process may hold it while it hands work over).
    static bool idle(void*)
    {
        processRegistry().reapFinished();
        // Also waits for running menus, which can be counted before any process is registered.
        return keyMenuDispatcher().running() == 0 && processRegistry().empty();
    }

    QApplication& app = guiApplication();
    tRuntimeWorld w;
    tSplitwindow* window = nullptr;
};

TEST_F(KeyMenuTest, AKeyRunsItsMenuAsTheObjectAndIsQueued)
{
    ASSERT_EQ(w.run("new \"gadget [name g keymenu [a [print \"pressed] f2 [print \"second]]]").error, std::nullopt);
    // The same key both runs the menu entry and is queued for the key primitives.
    QTest::keyClick(window->form(), Qt::Key_A);
    serveUntil(idle, nullptr, 3000);
    EXPECT_EQ(w.output(), "pressed\n");
    EXPECT_EQ(keyMenuDispatcher().running(), 0);
    ASSERT_TRUE(keyQueue().next());
    EXPECT_EQ(keyQueue().current()->character, 'a');
}

TEST_F(KeyMenuTest, AnEntryWithoutInstructionsNeverHoldsUpLaterKeys)
{
    // An empty entry must bring running() back to 0, or b would wait behind it forever.
    ASSERT_EQ(w.run("new \"gadget [name g keymenu [a [] b [print \"bee]]]").error, std::nullopt);
    QTest::keyClick(window->form(), Qt::Key_A);
    serveUntil(idle, nullptr, 3000);
    EXPECT_EQ(keyMenuDispatcher().running(), 0);
    QTest::keyClick(window->form(), Qt::Key_B);
    serveUntil(idle, nullptr, 3000);
    EXPECT_EQ(w.output(), "bee\n");
}

TEST_F(KeyMenuTest, KeysWaitWhileAMenuRunsAndFollowInOrder)
{
    ASSERT_EQ(w.run("new \"gadget [name g keymenu [a [wait 200 print \"a] b [print \"b]]]").error, std::nullopt);
    QTest::keyClick(window->form(), Qt::Key_A);
    QTest::keyClick(window->form(), Qt::Key_B);
    QTest::keyClick(window->form(), Qt::Key_A);
    // While a's menu waits 200 ms, b and the second a are held as pending, then run in the order
    // typed.
    EXPECT_EQ(keyMenuDispatcher().pendingCount(), 2u);
    serveUntil(idle, nullptr, 5000);
    EXPECT_EQ(w.output(), "a\nb\na\n");
    EXPECT_EQ(keyMenuDispatcher().pendingCount(), 0u);
}

TEST_F(KeyMenuTest, TheFlagIsHonouredAtDispatchAndErasedObjectsTakeTheirEntries)
{
    ASSERT_EQ(w.run("new \"gadget [name g keymenu [a [print \"a]]]").error, std::nullopt);
    // The stub counts each start, checks the object's name and calls done at once, so running()
    // falls back to 0.
    int started = 0;
    keyMenuDispatcher().setStarter([&](tmultiobject*, const std::string& name, const tKeyDescriptor&,
                                       std::function<void()> done) {
        ++started;
        EXPECT_EQ(name, "g");
        done();
    });
    // enabled is read when a key is dispatched, not when the menu was defined.
    keyMenuDispatcher().enabled = false;
    keyMenuDispatcher().dispatch({.character = 'a'});
    EXPECT_EQ(started, 0);
    keyMenuDispatcher().enabled = true;
    keyMenuDispatcher().dispatch({.character = 'a'});
    EXPECT_EQ(started, 1);
    // Once g is erased its entry is gone, so a third dispatch starts nothing.
    ASSERT_EQ(w.run("eraseobject \"g").error, std::nullopt);
    keyMenuDispatcher().dispatch({.character = 'a'});
    EXPECT_EQ(started, 1);
    EXPECT_EQ(keyMenuDispatcher().running(), 0);
}

// A focused text editor gets its keys; a key menu still hears them, and nothing is queued.
TEST_F(KeyMenuTest, AFocusedTextEditorGetsItsKeysAndKeyMenusStillHearThem)
{
    // The editor is a child of the page area and is deleted at the end of the test.
    auto* editor = new QLineEdit(window->form()->pageArea());
    window->form()->show();
    editor->show();
    editor->setFocus();
    // A focused editor takes the key as text and nothing reaches the key queue.
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_TRUE(keyQueue().empty());
    EXPECT_EQ(editor->text(), "x");
    ASSERT_EQ(w.run("new \"gadget [name g keymenu [y [print \"y]]]").error, std::nullopt);
    // y reaches the editor and the key menu, while the queue stays empty.
    QTest::keyClick(editor, Qt::Key_Y);
    serveUntil(idle, nullptr, 3000);
    EXPECT_EQ(editor->text(), "xy");
    EXPECT_TRUE(keyQueue().empty());
    EXPECT_EQ(w.output(), "y\n");
    delete editor;
}

} // namespace
