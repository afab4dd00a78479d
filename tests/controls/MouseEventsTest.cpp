// What the mouse does to a page, a pane on it, a turtle on it and a button on it, as the widgets receive it:
// each object hears its own press, release, click, double click, drag, move, enter and leave, and nothing
// of what happens to the others.
#include "controls/ControlHosts.h"
#include "controls/screen/Screen.h"
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "graphics/surfaces/Pages.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/SettleProcesses.h"
#include "tests/support/RuntimeWorld.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Every object prints "<name> <event>" for each of its mouse events.
std::string handlers(const std::string& name)
{
    std::string list;
    for (const char* event : {"onleftdown", "onleftup", "onrightdown", "onrightup", "onmiddledown", "onmiddleup",
                              "onclick", "ondoubleclick", "ondrag", "onmousemove", "onmouseenter", "onmouseleave"})
        list += std::string(" ") + event + " [print [" + name + " " + (event + 2) + "]]";
    return list;
}

class MouseEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string text = "new \"mainwindow []\n\n"
                                 "new \"page [name p" + handlers("page") + "]\n\n"
                                 "ask \"p [new \"turtle [name t" + handlers("turtle") + "]]\n\n"
                                 "ask \"p [new \"pane [name q apos [20 30] size [100 80]" + handlers("pane") + "]]\n\n"
                                 "ask \"p [new \"button [name b pos [200 -150] caption Go onpush [print [button push]]"
                                 + handlers("button") + "]]";
        ASSERT_EQ(w.run(text).error, std::nullopt) << w.output();
        auto* window = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_TRUE(window && window->form());
        window->form()->show();
        page = dynamic_cast<tgrScreen*>(childHostOf(window->pages().front()));
        ASSERT_NE(page, nullptr);
        pane = page->findChild<tgrScreen*>();
        ASSERT_NE(pane, nullptr);
        button = page->findChild<QAbstractButton*>();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(settle());
        w.run("");
    }

    static bool settle() { return settleProcesses(); }

    QWidget* widgetOf(char who)
    {
        if (who == 'q')
            return pane;
        if (who == 'b')
            return button;
        return page;
    }

    // A point of the object: the turtle stands at the page's centre, the rest is bare page.
    QPoint pointOf(char who)
    {
        if (who == 't')
            return page->contentsRect().topLeft() + QPoint(398, 249);
        if (who == 'p')
            return page->contentsRect().topLeft() + QPoint(700, 80);
        return widgetOf(who)->rect().center();
    }

    static void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent e(type, at, to->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }

    // Steps, separated by blanks, each an action and the object it acts on (t turtle, p bare page,
    // q pane, b button): P press, R release, C click (press and release), D double click, M move without
    // buttons, G move with the left button down (a drag), E enter, L leave; "r"/"m" after P or R for the
    // right or middle button. The handlers run to their end after each step.
    std::string play(const std::string& steps)
    {
        std::istringstream in(steps);
        std::string s;
        while (in >> s) {
            const char action = s[0], who = s[1];
            const Qt::MouseButton b = s.size() > 2 ? (s[2] == 'r' ? Qt::RightButton : Qt::MiddleButton) : Qt::LeftButton;
            QWidget* to = widgetOf(who);
            const QPoint at = pointOf(who);
            switch (action) {
            case 'P': send(to, QEvent::MouseButtonPress, at, b, b); break;
            case 'R': send(to, QEvent::MouseButtonRelease, at, b, Qt::NoButton); break;
            case 'C':
                send(to, QEvent::MouseButtonPress, at, b, b);
                settle();
                send(to, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
                break;
            case 'D':
                send(to, QEvent::MouseButtonPress, at, b, b);
                settle();
                send(to, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
                settle();
                send(to, QEvent::MouseButtonDblClick, at, b, b);
                settle();
                send(to, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
                break;
            case 'M': send(to, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); break;
            case 'G': send(to, QEvent::MouseMove, at + QPoint(3, 2), Qt::NoButton, Qt::LeftButton); break;
            case 'E': {
                QEnterEvent e(at, at, to->mapToGlobal(at));
                QApplication::sendEvent(to, &e);
                break;
            }
            case 'L': {
                QEvent e(QEvent::Leave);
                QApplication::sendEvent(to, &e);
                break;
            }
            default: ADD_FAILURE() << "unknown step " << s;
            }
            EXPECT_TRUE(settle()) << s;
        }
        std::string printed = w.output();
        w.run("");
        return printed;
    }

    QApplication& app = guiApplication();
    tRuntimeWorld w;
    tgrScreen* page = nullptr;
    tgrScreen* pane = nullptr;
    QAbstractButton* button = nullptr;
};

} // namespace

TEST_F(MouseEventsTest, EachObjectHearsItsOwnMouseEvents)
{
    const struct {
        const char* steps;
        const char* printed;
    } cases[] = {
        // A click: the press, the click, then the release.
        {"Ct", "turtle leftdown\nturtle click\nturtle leftup\n"},
        {"Cp", "page leftdown\npage click\npage leftup\n"},
        {"Cq", "pane leftdown\npane click\npane leftup\n"},
        {"Cb", "button push\n"},
        // The other buttons press and release without a click.
        {"Ptr Rtr Ptm Rtm", "turtle rightdown\nturtle rightup\nturtle middledown\nturtle middleup\n"},
        {"Ppr Rpr", "page rightdown\npage rightup\n"},
        {"Pqm Rqm", "pane middledown\npane middleup\n"},
        // A double click: the first click as usual, then the double click.
        {"Dt", "turtle leftdown\nturtle click\nturtle leftup\nturtle doubleclick\nturtle leftup\n"},
        {"Dp", "page leftdown\npage click\npage leftup\npage doubleclick\npage leftup\n"},
        {"Dq", "pane leftdown\npane click\npane leftup\npane doubleclick\npane leftup\n"},
        // Moving with the left button held drags; without, it moves. A drag let go on the object clicks it.
        {"Pt Gt Rt", "turtle leftdown\nturtle drag\nturtle click\nturtle leftup\n"},
        {"Pp Gp Rp", "page leftdown\npage drag\npage click\npage leftup\n"},
        {"Pq Gq Rq", "pane leftdown\npane drag\npane click\npane leftup\n"},
        {"Mp", "page mousemove\n"},
        {"Mq", "pane mousemove\n"},
        // Crossing into and out of a surface; a turtle is entered as the pointer moves onto it (the move
        // itself comes while the enter's handler runs, and is dropped).
        {"Ep Lp", "page mouseenter\npage mouseleave\n"},
        {"Eq Lq", "pane mouseenter\npane mouseleave\n"},
        {"Mt", "turtle mouseenter\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(play(c.steps), c.printed) << c.steps;
}

// A turtle that only has a click handler gets its clicks: the press and release it has no handler for
// never hold the click back.
TEST_F(MouseEventsTest, AClickReachesAnObjectWithoutPressHandlers)
{
    ASSERT_EQ(w.run("ask \"p [new \"turtle [name u pos [-200 0] onclick [print [u click]]]]").error, std::nullopt);
    const QPoint at = page->contentsRect().topLeft() + QPoint(198, 249);
    for (int i = 0; i < 3; ++i) {
        send(page, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(page, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(w.output(), "u click\nu click\nu click\n");
}
