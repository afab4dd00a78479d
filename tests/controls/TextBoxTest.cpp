// Text boxes in a real (offscreen) widget: keys and paste by the box's rules, the appender that printing
// into a box uses, and a very long value that grows the box.
#include "controls/ControlHosts.h"
#include "controls/textboxes/TextBox.h"
#include "controls/textboxes/TextBoxControl.h"
#include "controls/textboxes/TextPicture.h"
#include "core/names/NameTable.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"
#include "tests/support/SettleProcesses.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Global rather than a fixture member because the host lookup given to setChildHostLookup is a
// lambda without captures; it points at the current test's window and is nulled in TearDown before
// that window is destroyed.
QWidget* gHost = nullptr;

// Each test gets a fresh runtime world and a shown 800 x 500 window that hosts every box the test
// makes.
class TextBoxTest : public ::testing::Test {
protected:
    tRuntimeWorld w;
    std::unique_ptr<QWidget> window;
    // The lookup that was installed before this test, put back in TearDown.
    tChildHostLookup windowsLookup = nullptr;

    // The application must exist before any widget is made, and this thread is adopted as the GUI
    // thread before the window exists; TearDown releases it last.
    void SetUp() override
    {
        guiApplication();
        adoptGuiThread();
        window = std::make_unique<QWidget>();
        window->resize(800, 500);
        window->show();
        gHost = window.get();
        // Whatever object asks for a host, the answer is this test's window; the previous lookup
        // returned here is kept for TearDown.
        windowsLookup = setChildHostLookup([](tlogoobject*) { return gHost; });
    }

    // Processes are settled first so nothing still running reaches the window, and gHost is nulled
    // before the window goes so the lookup never hands out a destroyed widget.
    void TearDown() override
    {
        settleProcesses();
        setChildHostLookup(windowsLookup);
        gHost = nullptr;
        window.reset();
        releaseGuiThread();
    }

    // A run error is recorded as a failure, but the output is still returned so the test can go on
    // comparing.
    std::string ask(const std::string& text)
    {
        const tRunResult r = w.run(text);
        EXPECT_FALSE(r.error) << r.message;
        return r.output;
    }

    // A box made in the main object, or on the page named.
    tTextControl& control(const char* name, const char* page = nullptr)
    {
        // The lock is held for the whole walk from the main object to the box.
        tLockHeld lock;
        // With a page name, the box is looked up among the page's children; otherwise among the
        // main object's.
        tmultiobject* place = page ? w.main().child(Intern(page)) : &w.main();
        auto* box = textBoxCast(dynamic_cast<tcontainerobject&>(*place).child(Intern(name)));
        EXPECT_NE(box, nullptr);
        return *box->control();
    }

    // Keeps serving GUI requests until the time has passed; serve(200) returns after about 200 ms.
    static void serve(int milliseconds)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        waitServingGuiRequests([&] { return std::chrono::steady_clock::now() > limit; });
    }
};

// With "first\r\nsecond" on the clipboard, typing "ab", five kinds of Enter and Ctrl+V must give
// "abfirst": no Enter adds a line, only the first line is pasted, and the clipboard still holds
// both lines afterwards.
TEST_F(TextBoxTest, OneLineBoxRefusesEveryEnterAndPastesOneLineWithoutTouchingTheClipboard)
{
    ask("new \"textbox [name t oneline true editing true]");
    tTextControl& c = control("t");
    ASSERT_TRUE(c.widget);
    QApplication::clipboard()->setText("first\r\nsecond");
    QTest::keyClicks(c.widget, "ab");
    const std::pair<Qt::Key, Qt::KeyboardModifiers> enters[] = {
        {Qt::Key_Return, Qt::NoModifier},      {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::ControlModifier}, {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
    };
    for (const auto& [key, modifiers] : enters)
        QTest::keyClick(c.widget, key, modifiers);
    QTest::keyClick(c.widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ask("print t'value"), "abfirst\n");
    EXPECT_EQ(QApplication::clipboard()->text(), "first\r\nsecond");
}

TEST_F(TextBoxTest, DroppedTextOfOtherSystemsBreaksIntoParagraphs)
{
    ask("new \"textbox [name t editing true]");
    tTextControl& c = control("t");
    // Each of "\r\n", "\r" and "\n" becomes one break: count reports 10 (4 letters plus 3
    // two-character breaks), while the selection "7 0" counts each break once.
    c.insertPasted("a\r\nb\rc\nd", QByteArray());
    EXPECT_EQ(ask("print count t'value print t'selection"), "10\n7 0\n");
}

TEST_F(TextBoxTest, RichPasteLoadsNoLocalFile)
{
    ask("new \"textbox [name t editing true]");
    tTextControl& c = control("t");
    auto* pasted = new QMimeData;
    pasted->setText("x");
    pasted->setHtml("<p>x<img src=\"file:///etc/hostname\"></p>");
    QApplication::clipboard()->setMimeData(pasted);
    QTest::keyClick(c.widget, Qt::Key_V, Qt::ControlModifier);
    // The picture's local file must not have been loaded into the document's resources, and only
    // the plain "x" reaches the value.
    EXPECT_FALSE(c.document.resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isValid());
    EXPECT_EQ(ask("print t'value"), "x\n");
    // Rich-text-format text keeps its formats.
    auto* rich = new QMimeData;
    rich->setText("bold");
    rich->setData("text/rtf", "{\\rtf1\\ansi {\\b bold}\\par}");
    QApplication::clipboard()->setMimeData(rich);
    QTest::keyClick(c.widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ask("print t'value"), "xbold\n");
    QTextCursor at(&c.document);
    at.setPosition(3);
    // "xbold" puts "bold" at positions 1 to 5, so position 3 lies inside it.
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
}

// Box a must leave editing while box b keeps it, giving "false true".
TEST_F(TextBoxTest, EscLeavesTheEditFaceUnlessTheBoxStaysEditing)
{
    ask("new \"textbox [name a editing true]\n\nnew \"textbox [name b editing true stayediting true]");
    QTest::keyClick(control("a").widget, Qt::Key_Escape);
    QTest::keyClick(control("b").widget, Qt::Key_F12);
    EXPECT_EQ(ask("print (list a'editing b'editing)"), "false true\n");
}

TEST_F(TextBoxTest, AppendedTextTakesTheEndsFormatAndLeavesTheCaret)
{
    // The value is "ab" with the caret set to "1 0"; the last character "b" is then made bold.
    ask("new \"textbox [name t value [ab] editing true onchange [print \"changed]]\n\n"
        "ask \"t [setselection [1 0]]");
    tTextControl& c = control("t");
    // Bold at the end: what is appended takes it.
    QTextCursor end(&c.document);
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    end.mergeCharFormat(bold);
    // Even turns append "y", odd ones "x\r\n": 500 breaks make 1 + 500 = 501 paragraphs.
    for (int i = 0; i < 1000; ++i)
        c.appendText(i % 2 ? "x\r\n" : "y");
    // Serving and settling let the onchange run before the output is read.
    serve(200);
    settleProcesses();
    EXPECT_EQ(c.document.blockCount(), 501);
    QTextCursor last(&c.document);
    last.movePosition(QTextCursor::End);
    EXPECT_EQ(last.charFormat().fontWeight(), QFont::Bold);
    // The appends came in one turn: one change, one event.
    EXPECT_EQ(w.output(), "changed\n");
    // The caret set before the appends stays at "1 0".
    EXPECT_EQ(ask("print t'selection"), "1 0\n");
}

TEST_F(TextBoxTest, AHugeValueGrowsTheBoxNoFurtherThanAPainterOrTheMemoryAllows)
{
    // 100000 lines of text ask for far more height than the box may take.
    ask("new \"page [name p]\n\nask \"p [new \"textbox [name t size [200 50]]]");
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "line\r\n";
    tTextControl& c = control("t", "p");
    // The text is set and the box refreshed on the GUI thread.
    runInGuiThread([&] {
        c.setText(documentTextOf(lines));
        c.refresh();
    });
    // The width stays 200 while the height stops at 32767.
    EXPECT_EQ(ask("print p't'size"), "200 32767\n");
    ASSERT_TRUE(c.record);
    // The picture is the box less a border at top and bottom.
    EXPECT_EQ(c.record->picture()->height(), 32767 - 2 * kTextBoxBorder);
}

} // namespace

// The font toolbar comes with a box that asks for it while it is edited, formats its selection, and F9
// takes it away again.
TEST_F(TextBoxTest, TheFontToolbarFormatsTheSelectionOfTheBoxBeingEdited)
{
    ask("new \"textbox [name t editing true showtoolbar true value [plain words]]");
    tTextControl& c = control("t");
    ASSERT_TRUE(c.widget);
    EXPECT_EQ(ask("print t'showtoolbar"), "true\n");
    QWidget* bar = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "fonttoolbar" && top->isVisible())
            bar = top;
    ASSERT_NE(bar, nullptr);
    c.widget->setFocus();
    // "0 5" selects "plain", so Bold and size apply to it and not to "words".
    ask("t'setselection [0 5]");
    auto press = [&](const char* name) {
        auto* button = bar->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    press("BoldButton");
    press("CenterButton");
    auto* size = bar->findChild<QComboBox*>("SizeBox");
    ASSERT_NE(size, nullptr);
    size->setEditText("24");
    QTest::keyClick(size->lineEdit(), Qt::Key_Return);
    QTextCursor at(&c.document);
    at.setPosition(2);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    // Size 24 entered in the toolbar comes out as a pixel size of 32.
    EXPECT_EQ(at.charFormat().font().pixelSize(), 32);
    // Position 8 lies inside "words", outside the selection.
    at.setPosition(8);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    // The centring applies to the paragraph, so it shows even outside the selection.
    EXPECT_EQ(at.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // F9 hides the toolbar and clears showtoolbar; the second F9 brings both back.
    QTest::keyClick(c.widget, Qt::Key_F9);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(ask("print t'showtoolbar"), "false\n");
    QTest::keyClick(c.widget, Qt::Key_F9);
    EXPECT_TRUE(bar->isVisible());
    // Leaving the edit face takes it away, and the wish stays for the next time.
    QTest::keyClick(c.widget, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(ask("print t'showtoolbar"), "false\n");
}

// A change that waits for the running "onChange" does not start once the box is erased.
TEST_F(TextBoxTest, AnErasedBoxStartsNoChangeThatWaits)
{
    // The handler prints "change", waits two seconds, then prints "late"; typing three keys leaves
    // further changes waiting behind the first.
    ask("new \"textbox [name t editing true onchange [print \"change wait 2000 print \"late]]");
    tTextControl& c = control("t");
    ASSERT_TRUE(c.widget);
    QTest::keyClicks(c.widget, "abc");
    // A five-second limit bounds the wait for the first "change".
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    waitServingGuiRequests([&] { return w.output() == "change\n" || std::chrono::steady_clock::now() > limit; });
    ASSERT_EQ(w.output(), "change\n");
    const tRunResult r = w.run("eraseobject \"t print object? \"t");
    EXPECT_EQ(r.error, std::nullopt) << r.message;
    ASSERT_TRUE(settleProcesses());
    serve(200);
    // After the erase only the object? answer may show: neither "late" nor a second "change".
    EXPECT_EQ(w.output(), "false\n") << "the waiting onChange ran";
    EXPECT_TRUE(w.reports().empty());
}

// A box with no page under it (made in a window) has no picture face: its edit face shows the text,
// read-only while the box is not edited.
TEST_F(TextBoxTest, ABoxWithoutAPageShowsItsTextReadOnly)
{
    // A box made in the window, with no page beneath it.
    ask("new \"textbox [name t value [shown anyway]]");
    tTextControl& c = control("t");
    ASSERT_TRUE(c.widget);
    EXPECT_TRUE(c.widget->isVisible());
    EXPECT_TRUE(c.widget->isReadOnly());
    // Turning editing on makes the same widget writable, and hideme hides it.
    ask("t'setediting \"true");
    EXPECT_FALSE(c.widget->isReadOnly());
    ask("t'hideme");
    EXPECT_FALSE(c.widget->isVisible());
}

// A saved box comes back with its mixed formatting: the rich text is loaded over the plain value.
TEST_F(TextBoxTest, SaveAndLoadKeepMixedFormatting)
{
    ask("new \"textbox [name r size [200 60] value [plain bold italic]]");
    {
        tTextControl& c = control("r");
        QTextCursor part(&c.document);
        // Positions 6 to 10 select "bold", 11 to 17 "italic" in "plain bold italic".
        part.setPosition(6);
        part.setPosition(10, QTextCursor::KeepAnchor);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        part.mergeCharFormat(bold);
        part.setPosition(11);
        part.setPosition(17, QTextCursor::KeepAnchor);
        QTextCharFormat italicRed;
        italicRed.setFontItalic(true);
        italicRed.setForeground(QColor(255, 0, 0));
        part.mergeCharFormat(italicRed);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        part.mergeBlockFormat(centred);
    }
    // The rich text before the round trip through save and load, compared with that after it.
    const std::string before = ask("print r'richtext");
    ask("save \"clipboard");
    ask("load \"clipboard");
    EXPECT_EQ(ask("print r'richtext"), before);
    tTextControl& c = control("r");
    QTextCursor at(&c.document);
    at.setPosition(8);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(13);
    EXPECT_TRUE(at.charFormat().fontItalic());
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(at.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Position 3 lies in "plain", which stayed unformatted.
    at.setPosition(3);
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
    // The plain value keeps only the words, without formats.
    EXPECT_EQ(ask("print r'value"), "plain bold italic\n");
}
