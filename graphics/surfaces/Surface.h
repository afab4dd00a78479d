// A drawing surface's background: a 32-bit bitmap that processes draw into from their own threads under
// its canvas lock, the origin that turtle coordinates count from, the pen of the background primitives
// and the rectangle that changed since the last paint. No widgets here: the window that shows a surface
// asks for the changed rectangle and composes a copy of it.
#pragma once

#include "core/primitives/Colours.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/surfaces/SurfaceMouse.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace zembrio {

class tObjectList;

// Halves away from zero: every real coordinate, size or length becomes a pixel this way.
int roundHalfAway(double x);

// A rectangle of pixels, right and bottom excluded.
struct tPixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    void unite(const tPixelRect& other);
    friend bool operator==(const tPixelRect&, const tPixelRect&) = default;
};

// Pen styles, by line-pattern number: 0 solid inside the frame ... 5 solid, 6 no line.
inline constexpr int kPatternInsideFrame = 0;
inline constexpr int kPatternSolid = 5;
inline constexpr int kPatternNone = 6;

// The largest background: 64 M pixels, and the smallest side that still has a centre to turn around.
inline constexpr int64_t kMaxSurfaceArea = 64LL * 1024 * 1024;
inline constexpr int kMinSurfaceSide = 2;
inline constexpr int kMaxSurfaceSide = 32768;

class tSurface {
public:
    // Sizes must be checked by the caller (validSurfaceSize).
    tSurface(int width, int height);

    // The canvas lock: held around every drawing, every read of pixels and every copy.
    std::mutex& canvasLock() { return m_canvas; }

    int width() const { return m_width.load(); }
    int height() const { return m_height.load(); }
    int originX() const { return m_originX.load(); }
    int originY() const { return m_originY.load(); }
    void setOrigin(int x, int y);

    // Turtle coordinates (y up, from the origin) to pixels and back.
    void turtleToPixel(double x, double y, int& px, int& py) const;
    void pixelToTurtle(int px, int py, double& x, double& y) const;

    // The pen (and the background colour) are plain values: a process changes them under the global lock.
    std::atomic<tColour> bgColour{0xFFFFFF};
    std::atomic<tColour> lineColour{0};
    std::atomic<int> lineWidth{1};
    std::atomic<int> linePattern{kPatternInsideFrame};

    // Fills the whole bitmap with the background colour.
    void clean();
    // Gives the bitmap a new size; the new area gets the background colour. Take no canvas lock around it.
    void resize(int width, int height);
    // The pixel, or the background colour outside the bitmap.
    tColour pixelAt(int px, int py);

    // The background primitives; every one locks, draws with the pen and extends the changed rectangle.
    void line(int x1, int y1, int x2, int y2);
    void rectangle(tPixelRect r, bool filled);
    void ellipse(tPixelRect r, bool filled);
    void fill(int px, int py);
    // Any other drawing: draw gets the bitmap under the canvas lock and answers the rectangle it touched.
    void paint(const std::function<tPixelRect(QImage& bitmap)>& draw);
    // Exchanges the bitmap with another picture, which is first fitted to the bitmap's size (kept at its
    // top-left, the rest in the background colour); other gets the old bitmap.
    void exchange(QImage& other);

    // count dots in the disc; random(n) gives 0..n-1; stop is asked now and then and ends the spray.
    void dots(int cx, int cy, int64_t count, int radius, const std::function<int(int)>& random,
              const std::function<bool()>& stop);

    // The pointer as the surface's window last saw it: the window writes it, processes read it.
    void setMouse(const tSurfaceMouse& event);
    tSurfaceMouse mouse() const;

    // A copy of the whole bitmap (for snapshots and for a window's paint).
    QImage copy();
    // A copy of part of the bitmap; the rectangle must lie inside it.
    QImage copy(tPixelRect r);
    // The bitmap itself, for drawing that holds canvasLock() across many steps (turtle moves, painting).
    QImage& imageLocked() { return m_image; }

    // The records that float above the background (graphics/surfaces/ObjectList.h).
    tObjectList& objects() { return *m_objects; }

    // Marks a rectangle to be painted again (an object moved over the background, say).
    void invalidate(tPixelRect r);
    // Called (from any thread, no lock held) whenever the changed rectangle stops being empty: the window
    // that shows the surface posts one repaint then. Set by that window; empty when nothing shows it.
    void setRepaintRequest(std::function<void()> request);
    // The rectangle changed since the last call (empty when none); the painter asks for it.
    tPixelRect takeChanged();

private:
    void touched(tPixelRect r);
    void setPixel(int x, int y, uint32_t argb);
    void thinLine(int x1, int y1, int x2, int y2, uint32_t argb);
    void fillRect(tPixelRect r, uint32_t argb);

    std::mutex m_canvas;
    tImageCharge m_charge; // the bitmap's share of the image memory budget
    QImage m_image;
    std::atomic<int> m_width, m_height;
    std::atomic<int> m_originX, m_originY;
    std::mutex m_changedLock; // after the canvas lock
    tPixelRect m_changed;
    std::function<void()> m_repaintRequest; // under m_changedLock
    mutable std::mutex m_mouseLock;
    tSurfaceMouse m_mouse;
    std::shared_ptr<tObjectList> m_objects; // detaches its records when the surface goes
};

// The pen style of a line pattern (0 ... 6).
Qt::PenStyle penStyleOfPattern(int pattern);
// Cuts the segment to the box (Liang-Barsky); false when nothing of it is inside.
bool clipSegment(double& x1, double& y1, double& x2, double& y2, double minX, double minY, double maxX,
                 double maxY);

// Whether a background of that size can be made.
bool validSurfaceSize(int64_t width, int64_t height);

// A colour reference as the bitmap stores it (0xFFRRGGBB) and back.
uint32_t colourToPixel(tColour colour);
tColour pixelToColour(uint32_t pixel);

} // namespace zembrio
