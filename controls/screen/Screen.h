// The widget that shows a page or a pane: it paints the composed picture of what changed, at most about
// sixty times a second however fast processes draw, hands the mouse to the surface, shows the hint of
// what lies under the pointer, and can keep itself centred in its parent. GUI thread only.
#pragma once

#include "graphics/surfaces/Surface.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

#include <memory>

namespace zembrio {

class tlogoobject;
class tLogoGrObject;

// Held mouse buttons as a surface counts them: left 1, right 2, middle 4.
int surfaceButtonsOf(Qt::MouseButtons buttons);

class tgrScreen;
// The widget that shows the surface, or nullptr. GUI thread.
tgrScreen* screenShowing(const tSurface& surface);

class tgrScreen : public QFrame {
public:
    // Style flags: a border (with kSizingFrame a sizing frame instead), a caption, a fixed-size
    // background that keeps its size when the widget is resized, and a widget that the user may move and
    // size with the mouse (a pane; a page stays where its window puts it).
    static constexpr int kBorder = 1, kCaption = 2, kSizingFrame = 4, kFixedSize = 8, kUserMovable = 16;
    // Repaints wait at least this long after the last one.
    static constexpr int kPaintIntervalMs = 16;

    // owner: the page or pane (not counted; the widget goes before it does).
    tgrScreen(std::shared_ptr<tSurface> surface, tlogoobject* owner, QWidget* parent, int style = 0);
    ~tgrScreen() override;

    tSurface& surface() { return *m_surface; }
    const std::shared_ptr<tSurface>& sharedSurface() const { return m_surface; }
    tlogoobject* owner() const { return m_owner; }
    int style() const { return m_style; }

    // Keeps the widget centred in its parent whenever either changes size.
    void setCentred(bool on);
    bool centred() const { return m_centred; }
    void recentre();
    // The widget takes the surface's size (plus its frame); nothing when it has it already.
    void followSurfaceSize();

    // Paints done so far (for the paint counter and the tests).
    int paintCount() const { return m_paints; }

    // The on-surface record of the page or pane itself: it hears what the mouse does on the surface
    // where no object floating above the background takes it. Null without an owner.
    tLogoGrObject* record() const { return m_record.get(); }
    // "@drag" reads the pointer from the surface that holds this one, as that surface last saw it; while
    // this one has the mouse the holder sees nothing, so this one tells it.
    void showPointerToHolder(QPoint global, Qt::MouseButtons held);

    // Called when a resize of the widget (a sizing frame, say) should resize the background too; without
    // one the background keeps its size.
    std::function<void(int width, int height)> onUserResize;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct tRepaintLink;
    class tControl;
    void repaintRequested();
    void paintChanged();
    bool deliver(QMouseEvent* event, int kind, bool doubleClick = false);
    void press(QMouseEvent* event, bool doubleClick);
    // While the record holds the mouse (moving or sizing by mouse, a drag), it gets every move and release.
    bool recordHasMouse(QMouseEvent* event);

    std::shared_ptr<tSurface> m_surface;
    tlogoobject* m_owner;
    int m_style;
    bool m_centred = false;
    int m_paints = 0;
    int m_pressedButtons = 0;
    bool m_sizingCursor = false; // the cursor shows a selection handle's sizing direction
    bool m_doubleClickPress = false; // the left button went down as a double click: no click at its release
    std::unique_ptr<tControl> m_control;
    std::shared_ptr<tLogoGrObject> m_record;
    std::shared_ptr<tRepaintLink> m_link;
    QElapsedTimer m_sincePaint;
    QTimer m_throttle;
};

} // namespace zembrio
