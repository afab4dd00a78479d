// The selection: a piece of picture floating above one surface's background that the user drags by its
// body and sizes by its eight handles, until it is dropped onto the background, deleted, or copied and cut
// to the clipboard. The program has at most one; making another drops the earlier one first.
#pragma once

#include "graphics/images/Picture.h"
#include "graphics/surfaces/ObjectList.h"

#include <memory>
#include <mutex>

namespace zembrio {

// Stays where it is when the order of the records is rewritten, and on top when another comes to the front.
inline constexpr int kSelectionRecord = 2;

class tSizeableTurtle final : public tSurfaceRecord {
public:
    // The grips around the picture, clockwise from the top-left corner; gripBody moves the whole piece.
    enum tGrip { gripNone = -2, gripBody = -1, gripTopLeft = 0, gripTop, gripTopRight, gripRight,
                 gripBottomRight, gripBottom, gripBottomLeft, gripLeft };
    // Side of a handle square, in pixels; the bounds reach half of it beyond the picture.
    static constexpr int kHandle = 5;

    tSizeableTurtle(const std::shared_ptr<tSurface>& surface, tPictureRef picture, tPixelRect at);

    // Where the picture is shown (stretched to it), handles not included.
    tPixelRect rect() const;
    void setRect(tPixelRect r);
    const tPictureRef& picture() const { return m_picture; }
    // The picture at the size it is shown.
    tPictureRef shownPicture() const;
    std::shared_ptr<tSurface> surface() const { return m_surface.lock(); }
    // The grip under a pixel of the surface.
    tGrip gripAt(int px, int py) const;

    tPixelRect bounds() const override;
    bool shown() const override { return true; }
    int kind() const override { return kSelectionRecord; }
    void paint(QImage& dest, int originX, int originY) override;
    bool hitTest(int x, int y) const override;
    void mousePress(int button, int x, int y, int shift) override;
    void mouseMove(int x, int y, int shift) override;
    void mouseRelease(int button, int x, int y, int shift) override;
    tlogoobject* object() const override { return nullptr; }
    std::string name() const override { return {}; }
    bool placed() const override { return false; }
    void detach() override;

private:
    static tPixelRect boundsOf(tPixelRect r);
    tGrip gripAtLocked(int px, int py) const;

    std::weak_ptr<tSurface> m_surface;
    tPictureRef m_picture;
    mutable std::mutex m_lock; // innermost: taken under the canvas and list locks, never around them
    tPixelRect m_rect;
    tGrip m_grip = gripNone;   // what the left button holds (GUI thread)
    int m_fromX = 0, m_fromY = 0;
    tPixelRect m_fromRect;
};

// The program's selection, or nullptr.
std::shared_ptr<tSizeableTurtle> currentSelection();
// Shows the picture as the selection at r (stretched to it) on the surface; an earlier selection is
// dropped onto its background first.
std::shared_ptr<tSizeableTurtle> makeSelection(const std::shared_ptr<tSurface>& surface, tPictureRef picture,
                                               tPixelRect r);
// Each answers whether there was a selection to act on. Drop: onto the background; delete: gone without
// a trace; copy: its picture at its shown size to the clipboard; cut: copy, then delete.
bool dropSelection();
bool deleteSelection();
bool copySelection();
bool cutSelection();

// A key pressed over the surface (a Qt key code; shift as the mouse's: Ctrl 1 + Shift 2 + Alt 4); true
// when the selection on that surface took it.
bool selectionKey(tSurface& surface, int key, int shift);
// The sizing cursor (a Qt cursor shape) over a handle of the selection on that surface, or -1.
int selectionCursorAt(tSurface& surface, int px, int py);

} // namespace zembrio
