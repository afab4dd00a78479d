// Drawing lists: a Logo list in a small turtle-like language, compiled once by a virtual pen into items in
// the list's own coordinates (y up, hundredths), placed into pixel items for one position, heading and
// scale, then drawn, hit-tested or turned into a picture. Turtle shapes, stamps and the drawing primitives
// all go through here.
#pragma once

#include "core/primitives/Colours.h"
#include "core/values/LogoObject.h"
#include "graphics/images/Picture.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QPainter;

namespace zembrio {

struct tPointF {
    double x = 0, y = 0;
    bool operator==(const tPointF&) const = default;
};

// ORDER: the item kinds keep the numbers of the command codes that make them.
enum tDrawingKind : uint8_t {
    dkPolygon = 2,
    dkPolyline = 3,
    dkPenColour = 4,
    dkFill = 5,
    dkPenWidth = 7,
    dkPenStyle = 8,
    dkEllipse = 10,
    dkFilledEllipse = 12,
    dkDot = 13,
    dkFont = 20,
    dkLabel = 21,
    dkLabel2 = 22,
};

// A label font: the face and point size read from a font list; size 0 is the painter's default.
struct tDrawingFont {
    std::string face;
    int size = 0;
    int style = 0; // bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out
    bool operator==(const tDrawingFont&) const = default;
};

// The pen and brush a drawing starts with (a turtle's, or these defaults: black solid pen of width 1,
// black solid fill).
struct tDrawingAttributes {
    tColour penColour = 0;
    int penWidth = 1;
    int penStyle = 0; // line patterns: 0 solid inside the frame ... 5 solid, 6 none
    tColour fillColour = 0;
    int fillStyle = 0; // fill patterns: 0 solid, 1..6 hatches, 7 none
    tDrawingFont font;
};

struct DrawingItem {
    tDrawingKind kind = dkPolyline;
    std::vector<tPointF> points_array; // paths, ellipse outlines, the dot or label position
    std::string text;
    tColour colour = 0;   // pen colour, fill colour
    int fillStyle = 0;
    int width = 0;        // pen width, dot size
    int penStyle = 0;
    tDrawingFont font;
    tPointF centre;       // ellipses
    double rx = 0, ry = 0; // full semi-axes of a closed ellipse
    double heading = 0;   // ellipse or label heading
};

struct intDrawingItem {
    tDrawingKind kind = dkPolyline;
    std::vector<QPoint> intpoints_array;
    const DrawingItem* source = nullptr; // attributes and text
    QRect ellipseRect;                   // a true ellipse's full box
    double labelHeading = 0;
};

class tDrawingList {
public:
    // Compiles at once; an error (eLogoException) leaves the list empty and is rethrown. A long compilation
    // lets other processes run (and ends on a stop request): hold no canvas lock, nor any lock a painter
    // takes, around it.
    explicit tDrawingList(tlogoobject* list, const tDrawingAttributes& attributes = {});
    ~tDrawingList();
    tDrawingList(const tDrawingList&) = delete;
    tDrawingList& operator=(const tDrawingList&) = delete;

    // Places the items with the list's origin at pixel (x, y), turned clockwise by heading and scaled.
    // Skipped when nothing changed since the last placement.
    void place(double x, double y, double heading, double sx = 1, double sy = 1);
    // Draws the placed items (antialiasing off); the painter's state is restored afterwards.
    void draw(QPainter& painter) const;
    // Whether the drawing covers that pixel.
    bool hitTest(int x, int y) const;
    // The placed drawing as a picture whose transparent pixels are those it does not cover; the hotspot is
    // the list's origin. erBadValue when the drawing is larger than a picture may be.
    tPictureRef picture() const;
    // place(0, 0, heading, sx, sy) and picture() in one step under the list's lock, so that turtles
    // sharing the list (sharedShape) never see each other's placement; the picture of the last
    // placement is kept, and the same placement gives it again.
    tPictureRef pictureAt(double heading, double sx, double sy);

    QRect bounds() const;
    QPoint hotspot() const; // the origin's offset inside the bounds
    QRect margin() const;   // the bounds grown by 4 left and top, 5 right and bottom

    std::vector<DrawingItem> items() const;
    std::vector<intDrawingItem> placedItems() const;

private:
    void compile(tlogoobject* list, const tDrawingAttributes& attributes);
    void drawLocked(QPainter& painter) const;

    mutable std::recursive_mutex m_lock; // compile, place and draw: painting never sees half-built items
    tValue m_source;
    std::vector<DrawingItem> m_items;     // realArray
    std::vector<intDrawingItem> m_placed; // intArray
    bool m_placedCurrent = false;
    double m_x = 0, m_y = 0, m_heading = 0, m_sx = 1, m_sy = 1;
    QRect m_bounds;
    QPoint m_hotspot;
    tPictureRef m_picture; // pictureAt's, for the current placement
};

// A turtle shape: the list compiled once for every turtle that shows that same list, as long as one
// does (a list is a value that never changes). Errors as the constructor's.
std::shared_ptr<tDrawingList> sharedShape(tlogoobject* list);

// Catmull-Rom smoothing through the points (closed when the last equals the first): hundredths, no
// repeated neighbours; fewer than two points give none.
std::vector<tPointF> splinePoints(std::vector<tPointF> points);
// Draws the list with a turtle's attributes, its origin at pixel (x, y) and the turtle's heading, onto the
// painter: the entry of the turtle primitives that draw lists.
void drawListAt(QPainter& painter, tlogoobject* list, const tDrawingAttributes& attributes, double x, double y,
                double heading);

} // namespace zembrio
