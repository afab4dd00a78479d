// The frame widget of a framed control (a web window, a media player): a child of the container's widget
// that draws the control's own caption strip, thin border and sizing frame with grips around one content
// widget, as the style bits of its mirror say (FrameMirror.h). The user moves the control by its caption,
// sizes it by its sizing frame, maximises and restores it with a double click on the caption; maximised
// it fills the container's client area and keeps its normal rectangle for the restore.
//
// It also carries the control's on-surface record: a right-button press on the frame (caption or
// border) reaches the record as a right press at (0, 0) with the keys held, so that Shift moves the
// control and anything else fires "onRightDown"; presses the content leaves alone reach it as they are,
// and so do the mouse's entering and leaving. GUI thread only.
#pragma once

#include "controls/frame/FrameGeometry.h"
#include "controls/frame/FrameMirror.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace zembrio {

struct tControlState;
class tlogoobject;
class tLogoGrObject;

class tControlFrame : public QWidget {
public:
    // Without a parent the control is a window of its own that stays on top.
    tControlFrame(QWidget* parent, std::shared_ptr<tFrameMirror> mirror);
    ~tControlFrame() override;

    // The widget shown inside the frame; the frame becomes its parent and keeps it in the client area.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Takes the style, the caption and the maximised state from the mirror.
    void followMirror();
    // The rectangle in the container when not maximised (each side clamped).
    void setNormalGeometry(const tFrameRect& rect);
    // Place, size, enabled state, hint and visibility as the object's common properties say.
    void follow(const tControlState& state);
    const tFramePlacement& placement() const { return m_placement; }
    // The content's rectangle inside the frame.
    QRect contentRect() const;

    // Makes the record of the object, which lives as long as the frame does, or until it is detached
    // (the object going while the frame waits to be deleted).
    void attachRecord(tlogoobject* object);
    void detachRecord();
    tLogoGrObject* record() const { return m_record.get(); }

    // "startMove": the control follows the pointer until a button goes down or up.
    void beginMove();

    // The user moved or sized the control: its new normal rectangle.
    std::function<void(const tFrameRect&)> onGeometryChanged;
    // The user asked to close the control (Ctrl+F4 inside it, or the window system's close of a frame
    // that is a window of its own). The frame stays: closing is its owner's business.
    std::function<void()> onCloseRequest;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class tGrip;
    void place();
    void layoutContent();
    void setMaximised(bool on);
    bool recordHasMouse(QMouseEvent* event);
    void userGeometry(const tFrameRect& normal);

    const std::shared_ptr<tFrameMirror> m_mirror;
    tFrameSettings m_shown;      // what the frame shows, as last taken from the mirror
    tFramePlacement m_placement;
    QWidget* m_content = nullptr;
    std::unique_ptr<tGrip> m_grip; // what the record moves and sizes
    std::shared_ptr<tLogoGrObject> m_record;

    // A drag of the caption or of the sizing frame by the left button.
    tFramePart m_dragPart = tFramePart::outside;
    QPoint m_dragFrom;           // global
    tFrameRect m_dragStart;
};

} // namespace zembrio
