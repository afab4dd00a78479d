// The dialogs of "messagebox", "dialogbox", "readlistdialog" and "readworddialog": answered by a driver
// the way a user answers them, answered at once as if Esc was pressed where nobody could, and closed when
// the asking process is stopped.
#include "controls/dialogs/DialogDriver.h"
#include "platform/MessageDialog.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class Dialogs : public ::testing::Test {
protected:
    ~Dialogs() override { setDialogDriver({}); }
    QApplication& app = guiApplication();
    tRuntimeWorld w;
};

std::chrono::milliseconds timed(const std::function<void()>& fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

// Serves the GUI thread until done() holds or the time is up.
bool eventually(const std::function<bool()>& done, int ms)
{
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

} // namespace

// Every button of every button set, clicked, gives its answer code; together they are the codes 1 to 7.
TEST_F(Dialogs, EachButtonClickedGivesItsAnswerCode)
{
    const struct {
        int style;
        std::vector<std::pair<const char*, int>> buttons; // caption, answer
    } cases[] = {
        {0, {{"OK", 1}}},
        {1, {{"OK", 1}, {"Cancel", 2}}},
        {2, {{"Abort", 3}, {"Retry", 4}, {"Ignore", 5}}},
        {3, {{"Yes", 6}, {"No", 7}, {"Cancel", 2}}},
        {4, {{"Yes", 6}, {"No", 7}}},
        {5, {{"Retry", 4}, {"Cancel", 2}}},
    };
    std::set<int> answered;
    for (const auto& c : cases)
        for (const auto& [caption, answer] : c.buttons) {
            SCOPED_TRACE(std::to_string(c.style) + " " + caption);
            int shownButtons = 0;
            setDialogDriver([&, caption = QString::fromLatin1(caption)](QDialog& dialog) {
                auto& box = dynamic_cast<QMessageBox&>(dialog);
                shownButtons = int(box.buttons().size());
                for (QAbstractButton* button : box.buttons())
                    if (button->text() == caption) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        return;
                    }
                ADD_FAILURE() << "no button " << caption.toStdString();
                box.reject();
            });
            const tRunResult r = w.run("print (dialogbox \"Sure? \"Ask " + std::to_string(c.style) + ")");
            EXPECT_EQ(r.error, std::nullopt) << r.message;
            EXPECT_EQ(r.output, std::to_string(answer) + "\n");
            EXPECT_EQ(shownButtons, int(c.buttons.size()));
            answered.insert(answer);
        }
    EXPECT_EQ(answered, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

// Esc presses the escape button, Enter the default one (bits 256 and 512).
TEST_F(Dialogs, EscAndEnterPressTheEscapeAndDefaultButtons)
{
    const struct {
        const char* instruction;
        Qt::Key key;
        const char* shown;
    } cases[] = {
        {"print dialogbox \"Sure?", Qt::Key_Escape, "7\n"},
        {"print dialogbox \"Sure?", Qt::Key_Return, "6\n"},
        {"print (dialogbox \"Sure? \"Ask 3+256)", Qt::Key_Return, "7\n"},
        {"print (dialogbox \"Sure? \"Ask 3+512)", Qt::Key_Return, "2\n"},
        {"print (dialogbox \"Sure? \"Ask 2)", Qt::Key_Escape, "3\n"},
        {"messagebox \"Hello print \"after", Qt::Key_Escape, "after\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        setDialogDriver([key = c.key](QDialog& dialog) { QTest::keyClick(&dialog, key); });
        const tRunResult r = w.run(c.instruction);
        EXPECT_EQ(r.error, std::nullopt) << r.message;
        EXPECT_EQ(r.output, c.shown);
    }
}

// The title, the text and the default text reach the dialog; the entered text comes back as a word or
// read as a list, at most 255 characters of it; Cancel gives the empty word or list.
TEST_F(Dialogs, TheInputDialogHandsBackWhatWasTyped)
{
    const struct {
        const char* instruction;
        const char* typed; // nullptr: Cancel
        const char* shown;
    } cases[] = {
        {"show readworddialog", "hello", "hello\n"},
        {"show readlistdialog", "a b [c d]", "[a b [c d]]\n"},
        {"show readworddialog", nullptr, "\n"},
        {"show readlistdialog", nullptr, "[]\n"},
        {"show (readworddialog \"Name? \"Title \"ignored \"Anna)", "", "Anna\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        setDialogDriver([typed = c.typed](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>();
            ASSERT_NE(edit, nullptr);
            if (!typed) {
                QTest::keyClick(edit, Qt::Key_Escape);
                return;
            }
            if (*typed)
                QTest::keyClicks(edit, typed); // the default text is selected, so typing replaces it
            QTest::keyClick(edit, Qt::Key_Return);
        });
        const tRunResult r = w.run(c.instruction);
        EXPECT_EQ(r.error, std::nullopt) << r.message;
        EXPECT_EQ(r.output, c.shown);
    }
    setDialogDriver([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Title");
        auto* edit = dialog.findChild<QLineEdit*>();
        QTest::keyClicks(edit, QString(300, 'x'));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(w.run("print count (readworddialog \"Name? \"Title)").output, "255\n");
}

// Where nobody could answer, each dialog answers at once as Esc would and says its text as one line.
TEST_F(Dialogs, WithoutAUserEachDialogAnswersAtOnceAsEscWould)
{
    const struct {
        const char* instruction;
        const char* shown;
        const char* line;
    } cases[] = {
        {"messagebox \"Hello print \"after", "after\n", "Zembrio: Hello\n"},
        {"print dialogbox [Go on?]", "7\n", "Zembrio: Go on?\n"},
        {"print (dialogbox \"Sure? \"Ask 1)", "2\n", "Ask: Sure?\n"},
        {"print (dialogbox \"Sure? \"Ask 2)", "3\n", "Ask: Sure?\n"},
        {"print (dialogbox \"Sure? \"Ask 0)", "1\n", "Ask: Sure?\n"},
        {"print (dialogbox \"Sure? \"Ask 9)", "1\n", "Ask: Sure?\n"},
        {"show (readworddialog \"Name? \"Ask \"x \"Anna)", "\n", "Ask: Name?\n"},
        {"show readlistdialog", "[]\n", "Zembrio\n"},
        {"messagebox (word \"one char 13 char 10 \"two char 10 \"three)", "", "Zembrio: one two three\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.instruction);
        ::testing::internal::CaptureStderr();
        tRunResult r;
        const auto took = timed([&] { r = w.run(c.instruction); });
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.error, std::nullopt) << r.message;
        EXPECT_EQ(r.output, c.shown);
        EXPECT_EQ(err, c.line);
        EXPECT_LT(took.count(), 1000);
    }
    EXPECT_EQ(w.run("messagebox").error, erNotEnoughInputs);
    EXPECT_EQ(w.run("(messagebox 1 2 3 4)").error, erTooManyInputs);
    EXPECT_EQ(w.run("(readworddialog 1 2 3 4 5)").error, erTooManyInputs);
}

// A process stopped while its dialog is up ends at once, and its dialog closes. It keeps the interpreter
// lock while it waits, so the stop comes from outside Logo, as a close or a time-out does.
TEST_F(Dialogs, StoppingTheAskingProcessClosesItsDialog)
{
    QElapsedTimer sinceStop;
    setDialogDriver([&](QDialog& dialog) {
        QTimer::singleShot(50, &dialog, [&] {
            sinceStop.start();
            for (const auto& process : processRegistry().snapshot())
                process->requestStop();
        });
    });
    const tRunResult r = w.run("print dialogbox \"Stuck? print \"after");
    EXPECT_TRUE(sinceStop.isValid());
    EXPECT_LT(sinceStop.elapsed(), 1000);
    EXPECT_EQ(r.output, "");
    EXPECT_TRUE(eventually([] { return openBoxes().isEmpty(); }, 2000));
}

// The runtime's own messages (error reports among them) still go to standard error, and where someone
// can see them also into a message box that nobody waits for.
TEST_F(Dialogs, RuntimeMessagesAlsoOpenAMessageBox)
{
    QString shown;
    setDialogDriver([&](QDialog& dialog) {
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        shown = box.windowTitle() + ": " + box.text();
        box.close();
    });
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(messageDialog("Error", "I don't know how to nosuch", kMbIconWarning), kIdOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: I don't know how to nosuch\n");
    ASSERT_TRUE(eventually([&] { return !shown.isEmpty(); }, 2000));
    EXPECT_EQ(shown, "Error: I don't know how to nosuch");
}
