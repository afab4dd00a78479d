// The frame widget of framed controls on the offscreen platform: the content inside the parts the style
// bits give, maximising inside the container and back to the normal rectangle, a container that grows
// under a maximised control, and what the user's caption and sizing drags and double clicks change.
#include "controls/frame/ControlFrame.h"
#include "tests/support/GuiApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class ControlFrameTest : public ::testing::Test {
protected:
    ControlFrameTest()
    {
        container.resize(600, 400);
        container.setContentsMargins(2, 3, 4, 5);
        frame = new tControlFrame(&container, mirror);
        frame->setContent(content);
        frame->setNormalGeometry({10, 20, 200, 100});
        container.show();
        frame->show();
    }

    void set(const std::function<void(tFrameSettings&)>& change)
    {
        mirror->change(change);
        frame->followMirror();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys = {})
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, at, frame->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held, keys);
        QApplication::sendEvent(frame, &e);
    }

    QApplication& app = guiApplication();
    QWidget container;
    std::shared_ptr<tFrameMirror> mirror = std::make_shared<tFrameMirror>();
    tControlFrame* frame = nullptr;
    QWidget* content = new QWidget;
};

TEST_F(ControlFrameTest, TheContentLiesInsideTheParts)
{
    EXPECT_EQ(frame->geometry(), QRect(10, 20, 200, 100));
    EXPECT_EQ(content->geometry(), QRect(0, 0, 200, 100)) << "a new framed control has no frame";
    set([](tFrameSettings& s) {
        s.style.setStyle(2);
        s.style.setTitleBar(true);
    });
    EXPECT_EQ(content->geometry(), QRect(5, 23, 190, 72));
    set([](tFrameSettings& s) { s.style.setTitleBar(false); });
    EXPECT_EQ(content->geometry(), QRect(4, 4, 192, 92));
}

TEST_F(ControlFrameTest, MaximisedFillsTheClientAreaAndFollowsIt)
{
    set([](tFrameSettings& s) { s.maximised = true; });
    EXPECT_EQ(frame->geometry(), QRect(2, 3, 594, 392));
    container.resize(700, 500);
    EXPECT_EQ(frame->geometry(), QRect(2, 3, 694, 492));
    // A new size while maximised waits for the restore.
    frame->setNormalGeometry({30, 40, 50, 60});
    EXPECT_EQ(frame->geometry(), QRect(2, 3, 694, 492));
    set([](tFrameSettings& s) { s.maximised = false; });
    EXPECT_EQ(frame->geometry(), QRect(30, 40, 50, 60));
}

TEST_F(ControlFrameTest, TheUserMovesSizesAndMaximisesByTheFrame)
{
    set([](tFrameSettings& s) {
        s.style.setStyle(2);
        s.style.setTitleBar(true);
    });
    tFrameRect reported;
    frame->onGeometryChanged = [&](const tFrameRect& r) { reported = r; };

    // The caption moves the control.
    mouse(QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {130, 5}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {130, 5}, Qt::LeftButton);
    EXPECT_EQ(frame->geometry(), QRect(40, 15, 200, 100));
    EXPECT_EQ(reported, (tFrameRect{40, 15, 200, 100}));

    // The bottom-right grip sizes it.
    mouse(QEvent::MouseButtonPress, {198, 98}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {218, 128}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {218, 128}, Qt::LeftButton);
    EXPECT_EQ(frame->geometry(), QRect(40, 15, 220, 130));
    EXPECT_EQ(reported, (tFrameRect{40, 15, 220, 130}));

    // A double click on the caption maximises, and the mirror says so; another restores.
    mouse(QEvent::MouseButtonDblClick, {100, 10}, Qt::LeftButton);
    EXPECT_TRUE(mirror->settings().maximised);
    EXPECT_EQ(frame->geometry(), QRect(2, 3, 594, 392));
    // Maximised, the caption does not move it.
    mouse(QEvent::MouseButtonPress, {100, 10}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {150, 50}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {150, 50}, Qt::LeftButton);
    EXPECT_EQ(frame->geometry(), QRect(2, 3, 594, 392));
    mouse(QEvent::MouseButtonDblClick, {100, 10}, Qt::LeftButton);
    EXPECT_FALSE(mirror->settings().maximised);
    EXPECT_EQ(frame->geometry(), QRect(40, 15, 220, 130));
}

TEST_F(ControlFrameTest, ACloseGoesToTheOwner)
{
    int asked = 0;
    frame->onCloseRequest = [&] { ++asked; };
    EXPECT_FALSE(frame->close()) << "the frame stays until its owner erases it";
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame->isVisible());
}

} // namespace
