// Web windows on the offscreen platform with the real browser: creation, sizes, frame settings and the
// errors; pages from files and from a web server on the loopback address, with their titles, the history
// and the load events; what web content is refused (new windows, permissions, downloads); erasing a
// window while it loads; and a close by the user, which erases the object through a process.
#include "controls/frame/ControlFrame.h"
#include "runtime/processes/LogoProcess.h"
#include "tests/support/ControlHost.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/RuntimeWorld.h"
#include "tests/support/SettleProcesses.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// A text as one Logo word.
std::string word(const std::string& text)
{
    // Vertical bars keep a text that holds slashes, colons or spaces as one Logo word.
    return "|" + text + "|";
}

std::string page(const std::string& title, const std::string& body = "")
{
    // A minimal HTML document whose title the browser reports; body may carry a script that runs
    // on load.
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// A port on the loopback address where nobody listens.
int closedPort()
{
    // Address and port start at zero, so bind takes a free port on the loopback address and
    // getsockname reads it back. The socket is closed without listen, so the port is left
    // unanswered.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    close(s);
    return ntohs(a.sin_port);
}

// Web windows appear inside place. folder is a temporary directory removed with the fixture, and
// holds the pages that tests load from files.
class WebWindowsTest : public ::testing::Test {
protected:
    tRuntimeWorld w;
    tControlHost place;
    QTemporaryDir folder;

    // A file in the test's folder, with its absolute path as a Logo word.
    std::string file(const std::string& name, const std::string& text)
    {
        // The QFile is closed when it leaves scope at the return, so the text is written before
        // the caller loads the path.
        const QString path = folder.filePath(QString::fromStdString(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
        return word(path.toStdString());
    }

    tControlFrame* frame(const char* name)
    {
        // Frames carry the Logo name of their object as their Qt object name.
        return place.widget()->findChild<tControlFrame*>(QString::fromUtf8(name));
    }

    // Serves the GUI thread (the browser reports there) until the condition holds, at most 20 seconds.
    static bool until(const std::function<bool()>& condition, int milliseconds = 20000)
    {
        // Each round handles GUI events for up to 5 ms, reaps finished Logo processes and sleeps 2
        // ms. The condition is tested before each round, so one already true returns at once.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            processRegistry().reapFinished();
            QThread::msleep(2);
        }
        return true;
    }
    static void serveFor(int milliseconds)
    {
        // The condition never holds, so this serves the full time and returns false; it gives late
        // events a chance to show up.
        until([] { return false; }, milliseconds);
    }

    std::string ask(const std::string& text)
    {
        // Fails the test on an error but still returns this run's output.
        const tRunResult r = w.run(text);
        EXPECT_FALSE(r.error) << text << ": " << r.message;
        return r.output;
    }
    bool printed(const std::string& text)
    {
        // Compares the whole output since the last run began with text, so any extra line also
        // keeps this false until the limit.
        return until([&] { return w.output() == text; });
    }
};

// --- creation and the frame ---

struct tCase {
    const char* name;
    const char* logo; // after "new \"web [name w1 …]"
    const char* output;
};

// Each tCase runs as its own test, named by its name field.
class WebWindowSettings : public WebWindowsTest, public ::testing::WithParamInterface<tCase> {};

TEST_P(WebWindowSettings, ReadBack)
{
    EXPECT_EQ(ask(GetParam().logo), GetParam().output);
}

// Cases with their reasons. A width given after size replaces only the width. A zero side takes
// the default of that side alone. Sides are clamped, so 0 and -4 become 1 and 100000 becomes
// 16384. Showing the title bar sets style 1. Style 0 with the title bar on reads back as 1. The
// bar-quoted dot in the last case makes the empty title show as a double space.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebWindowSettings,
    ::testing::Values(
        tCase{"NoSize", "new \"web [name w1]\n\nprint w1'size", "514 370\n"},
        tCase{"SizeThenWidth", "new \"web [name w1 size [300 200] width 400]\n\nprint w1'size", "400 200\n"},
        tCase{"ZeroIsTheSideWithoutASize", "new \"web [name w1 width 0 height 90]\n\nprint w1'size", "514 90\n"},
        tCase{"SidesClamped", "new \"web [name w1]\n\nw1'setsize [0 100000]\n\nprint w1'size\n\nw1'setwidth -4\n\nprint w1'width",
              "1 16384\n1\n"},
        tCase{"NoFrameAtFirst", "new \"web [name w1]\n\nprint (list w1'style w1'showtitlebar w1'maximized)",
              "0 false false\n"},
        tCase{"TitleBarBringsBorder",
              "new \"web [name w1 showtitlebar true]\n\nprint w1'style\n\nw1'setshowtitlebar false\n\nprint w1'style", "1\n0\n"},
        tCase{"SizingFrameKeepsTitleBar",
              "new \"web [name w1 showtitlebar true]\n\nw1'setstyle 2\n\nprint (list w1'style w1'showtitlebar)\n\n"
              "w1'setstyle 0\n\nprint (list w1'style w1'showtitlebar)",
              "2 true\n1 true\n"},
        tCase{"Caption", "new \"web [name w1 caption [a [b] 3]]\n\nprint w1'caption", "a [b] 3\n"},
        tCase{"MaximizeAndRestore",
              "new \"web [name w1]\n\nask \"w1 [maximize]\n\nprint w1'maximized\n\nask \"w1 [restore]\n\nprint w1'maximized\n\n"
              "w1'setmaximized true\n\nprint w1'maximized",
              "true\nfalse\ntrue\n"},
        tCase{"NoAddressNoTitle", "new \"web [name w1]\n\nprint (list w1'address w1'title \"|.|)", "about:blank  .\n"}),
    [](const auto& info) { return info.param.name; });

struct tErrorCase {
    const char* name;
    const char* logo;
    errorConst error;
};

class WebWindowErrors : public WebWindowsTest, public ::testing::WithParamInterface<tErrorCase> {};

TEST_P(WebWindowErrors, AreRaised)
{
    // w1 exists before each faulty instruction. The last case names the class "web" instead, which
    // raises erInitWeb.
    w.run("new \"web [name w1]");
    const tRunResult r = w.run(GetParam().logo);
    EXPECT_EQ(r.error, GetParam().error) << r.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, WebWindowErrors,
                         ::testing::Values(tErrorCase{"StyleOutOfRange", "w1'setstyle 3", erMinMax},
                                           tErrorCase{"TitleBarNotBoolean", "w1'setshowtitlebar \"maybe", erNotBool},
                                           tErrorCase{"MaximizedNotBoolean", "w1'setmaximized \"yes", erNotBool},
                                           tErrorCase{"AddressNotWord", "w1'setaddress [a b]", erExpectWord},
                                           tErrorCase{"NotAWebWindow", "print web'title", erInitWeb}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WebWindowsTest, TheFrameWidgetFollowsTheProject)
{
    // Frame with a sizing style and a title bar, at the host's origin.
    ask("new \"web [name w1 pos [0 0] size [300 200] style 2 showtitlebar true caption Hello]");
    tControlFrame* f = frame("w1");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), QSize(300, 200));
    // 300 by 200 against a 290 by 172 content at 5,23 leaves 5 pixels on the left, right and
    // bottom, and 23 above.
    EXPECT_EQ(f->contentRect(), QRect(5, 23, 290, 172));
    ask("w1'setmaximized true");
    // A maximised frame fills the host widget's contents rect.
    EXPECT_EQ(f->geometry(), place.widget()->contentsRect());
    ask("w1'setmaximized false");
    EXPECT_EQ(f->size(), QSize(300, 200)) << "back to the normal size";
}

// --- pages ---

TEST_F(WebWindowsTest, AFilePageSetsTheTitleAfterOnComplete)
{
    const std::string first = file("first.html", page("First page"));
    const std::string second = file("second.html", page("Second page"));
    // oncomplete prints the title, so "First page" shows that the title is already set when
    // oncomplete runs.
    ask("new \"web [name w1 address " + first + " onbegin [print \"begin] oncomplete [print title]]");
    ASSERT_TRUE(printed("begin\nFirst page\n")) << w.output();
    // A new address clears the title at once.
    EXPECT_EQ(ask("w1'setaddress \"" + second + "\n\nprint (list \"title: w1'title)"), "title: \n");
    ASSERT_TRUE(printed("title: \nbegin\nSecond page\n")) << w.output();
    EXPECT_EQ(ask("print w1'address"), "file://" + folder.filePath("second.html").toStdString() + "\n");
}

TEST_F(WebWindowsTest, AServedPageAndTheHistory)
{
    // The server maps each path to the body it returns.
    tLoopbackHttpServer server({{"/a.html", {page("Page A")}}, {"/b.html", {page("Page B")}}});
    ASSERT_NE(server.port(), 0);
    ask("new \"web [name w1 address " + word(server.url("/a.html")) + " oncomplete [print title]]");
    ASSERT_TRUE(printed("Page A\n")) << w.output();
    ask("w1'setaddress \"" + word(server.url("/b.html")));
    ASSERT_TRUE(printed("Page B\n")) << w.output();
    // Back and forward finish later on the GUI thread, so the address is polled until it matches.
    const auto at = [&](const std::string& path) {
        return until([&] { return w.run("print w1'address").output == server.url(path) + "\n"; });
    };
    ask("ask \"w1 [back]");
    EXPECT_TRUE(at("/a.html"));
    ask("ask \"w1 [forward]");
    EXPECT_TRUE(at("/b.html"));
    // Home is the homepage option: the empty page unless the project sets another.
    ask("setoption [homepage " + word(server.url("/a.html")) + "]\n\nask \"w1 [home]");
    EXPECT_TRUE(at("/a.html"));
}

TEST_F(WebWindowsTest, AFailedLoadStillCompletes)
{
    // The connection is refused, yet both events still fire.
    ask("new \"web [name w1 address " + word("http://127.0.0.1:" + std::to_string(closedPort()) + "/") +
        " onbegin [print \"begin] oncomplete [print \"complete]]");
    ASSERT_TRUE(printed("begin\ncomplete\n")) << w.output();
    // Extra serving shows no second completion follows the first.
    serveFor(300);
    EXPECT_EQ(w.output(), "begin\ncomplete\n");
}

// --- what web content gets ---

TEST_F(WebWindowsTest, ALinkToANewWindowDoesNothing)
{
    // On load the page clicks a link that asks for a new window.
    const std::string script = "<a id=x target=_blank href=/b.html>new</a>"
                               "<script>onload = () => document.getElementById('x').click()</script>";
    tLoopbackHttpServer server({{"/a.html", {page("A", script)}}, {"/b.html", {page("B")}}});
    // Top-level widgets are counted before the load to show that no window was added.
    const size_t windows = QApplication::topLevelWidgets().size();
    ask("new \"web [name w1 address " + word(server.url("/a.html")) + " oncomplete [print title]]");
    ASSERT_TRUE(printed("A\n")) << w.output();
    serveFor(1000);
    EXPECT_EQ(w.output(), "A\n");
    EXPECT_EQ(ask("print w1'address"), server.url("/a.html") + "\n");
    // The server never received a request for b.html, so the link was not followed in any window.
    const std::vector<std::string> asked = server.requested();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/b.html"), 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(WebWindowsTest, PermissionsAreRefused)
{
    // Each request answers in the title: a page left waiting for an answer would keep its first title.
    const std::string script =
        "<script>"
        "navigator.geolocation.getCurrentPosition(() => document.title = 'located',"
        "  e => Notification.requestPermission().then(p => document.title = 'location ' + e.code + ' ' + p));"
        "</script>";
    tLoopbackHttpServer server({{"/ask.html", {page("waiting", script)}}});
    ask("new \"web [name w1 address " + word(server.url("/ask.html")) + "]");
    EXPECT_TRUE(until([&] { return w.run("print w1'title").output == "location 1 denied\n"; }))
        << w.run("print w1'title").output;
}

TEST_F(WebWindowsTest, ADownloadWritesNothing)
{
    // The process id in the name keeps the check in the shared downloads folder to this run's
    // file.
    const std::string name = "zembrio-download-" + std::to_string(getpid()) + ".bin";
    const std::string script = "<a id=d download href=/" + name + ">file</a>"
                               "<script>onload = () => document.getElementById('d').click()</script>";
    tLoopbackHttpServer server(
        {{"/d.html", {page("D", script)}}, {"/" + name, {std::string(100000, 'x'), "application/octet-stream"}}});
    ask("new \"web [name w1 address " + word(server.url("/d.html")) + "]");
    // The request for the file proves that the page's click ran.
    ASSERT_TRUE(until([&] {
        const std::vector<std::string> asked = server.requested();
        return std::count(asked.begin(), asked.end(), "/" + name) > 0;
    })) << "the page asked for the file";
    serveFor(1000);
    const QDir downloads(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    // The pattern also matches any longer name, such as a partly written file.
    EXPECT_TRUE(downloads.entryList({QString::fromStdString(name) + "*"}).isEmpty()) << downloads.path().toStdString();
}

// --- the window going ---

TEST_F(WebWindowsTest, AWindowErasedWhileLoadingFiresNothingMore)
{
    // Holds the page back with the third setting of the entry, so the erase below can come between
    // begin and complete.
    tLoopbackHttpServer server({{"/slow.html", {page("Slow"), "text/html", 1500}}});
    ask("new \"web [name w1 address " + word(server.url("/slow.html")) + " onbegin [print \"begin] oncomplete [print \"complete]]");
    ASSERT_TRUE(printed("begin\n")) << w.output();
    // Erasing mid-load removes the object at once.
    EXPECT_EQ(ask("eraseobject \"w1\n\nprint object? \"w1"), "false\n");
    // Serves long enough for late events; the output must still hold only the "false" of the
    // erase, and no error may be reported.
    serveFor(2500);
    EXPECT_EQ(w.output(), "false\n");
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(WebWindowsTest, AUserCloseErasesTheObjectAndStopsItsProcesses)
{
    // The window gets a process that runs forever, which the close must stop.
    w.run("new \"web [name w1]\n\nask \"w1 [forever [wait 10]]", false);
    // Waits until a forever process has started and not yet finished before closing.
    ASSERT_TRUE(until([] {
        for (const auto& p : processRegistry().snapshot())
            if (p->kind() == ipForever && p->started() && !p->finished())
                return true;
        return false;
    }));
    tControlFrame* f = frame("w1");
    ASSERT_NE(f, nullptr);
    // Closes the frame as a user would. The object is erased through a process, so its absence is
    // polled.
    f->close();
    EXPECT_TRUE(until([&] { return w.run("print object? \"w1").output == "false\n"; }));
    // Settling succeeds only once the forever process has ended as well.
    EXPECT_TRUE(settleProcesses()) << "the forever process stopped";
    EXPECT_TRUE(w.reports().empty());
}

TEST_F(WebWindowsTest, ARightPressOnTheFrameReachesTheObject)
{
    ask("new \"web [name w1 pos [0 0] size [300 200] showtitlebar true onrightdown [print \"right]]");
    tControlFrame* f = frame("w1");
    ASSERT_NE(f, nullptr);
    // The press is sent straight to the frame widget, near its top edge rather than into the
    // content, and must still reach onrightdown.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 8), f->mapToGlobal(QPointF(100, 8)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(f, &press);
    EXPECT_TRUE(printed("right\n")) << w.output();
}

} // namespace
