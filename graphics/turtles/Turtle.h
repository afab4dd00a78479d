// Turtles: objects with a position, a heading and a pen that draw into the background of the page or
// pane they were made on, and the record (tLogoTurtleParams) that shows their shape above it.
//
// Every field of the record is guarded by the surface's canvas lock: moves hold it while they draw, the
// painter while it composes, the mouse while it hit-tests. Logo values (the shape as given) belong to
// the object and are touched only under the interpreter lock.
#pragma once

#include "core/primitives/Colours.h"
#include "core/values/LogoObject.h"
#include "graphics/animation/ShapeAnim.h"
#include "graphics/images/Picture.h"
#include "graphics/turtles/FontLists.h"
#include "graphics/surfaces/ObjectList.h"
#include "graphics/turtles/RangeWalk.h"
#include "runtime/events/GrObjectEvents.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <memory>
#include <mutex>
#include <string>

namespace zembrio {

class tDrawingList;
class tLogoImage;
class tTurtle;

// Pen modes and range styles, in their stored numbers.
enum tPenMode : uint8_t { pmUp = 0, pmDown = 1, pmReverse = 2, pmErase = 3 };
enum tRangeStyle : uint8_t { rsWrap = 0, rsWindow = 1, rsFence = 2, rsBounce = 3 };

struct tTurtlePen {
    tColour colour = 0;
    int width = 1;
    int pattern = 0; // line patterns: 0 solid inside the frame ... 5 solid, 6 none
};

// What a move does besides moving.
struct tMoveSwitches {
    bool collisions = true;
    bool events = true;
    bool draw = true;
};

class tLogoTurtleParams final : public tSurfaceRecord, public tAnimatedShape {
public:
    tLogoTurtleParams(tTurtle* turtle, std::shared_ptr<tSurface> surface);
    ~tLogoTurtleParams() override;

    // --- the surface's view ---
    tPixelRect bounds() const override { return m_bounds; }
    bool shown() const override { return m_shown; }
    int kind() const override { return kShapeRecord; }
    void paint(QImage& dest, int originX, int originY) override;
    bool hitTest(int x, int y) const override;
    void mousePress(int button, int x, int y, int shift) override;
    void mouseMove(int x, int y, int shift) override;
    void mouseRelease(int button, int x, int y, int shift) override;
    void mouseClick() override;
    void mouseEnter() override;
    void mouseLeave() override;
    std::string hint() const override;
    tlogoobject* object() const override;
    std::string name() const override;
    bool placed() const override;
    void goHome() override;
    void surfaceResized() override;
    void detach() override;
    void advance() override;

    // The surface, while the turtle still has one (nullptr after its page went away).
    std::shared_ptr<tSurface> surface() const { return m_surface.lock(); }
    // The object is erased: the record leaves its surface and stops its animation.
    void release();

    // --- state; the callers hold the canvas lock ---
    double x = 0, y = 0; // pixel reals
    double heading = 0;
    tTurtlePen pen;
    uint8_t penMode = pmDown;
    tColour fillColour = 0;
    int fillPattern = 0;
    tTurtleFont font;
    uint8_t rangeStyle = rsWrap;
    bool hasRange = false;
    tRangeBox range;
    bool hasShownRange = false;
    tRangeBox shownRange;
    double homeX = 0, homeY = 0, homeHeading = 0;
    bool collide = false; // the "sensitive" property
    bool transparentClick = false;
    bool frameMode = false; // the program chooses the frame
    bool animation = false;
    double delayScale = 1;
    int frame = 1, frameItem = 1;
    double scaleX = 1, scaleY = 1;
    bool recolour = false;
    tColour recolourFrom = 0;

    void setShown(bool on);
    // The range the turtle moves in: its own or the surface's bounds.
    tRangeBox effectiveRange() const;
    // The shape: an image (frames by heading or chosen) or a drawing list; nullptr image and list for the
    // default shape. Recomputes the shown picture and the bounds.
    void setShapeImage(tRef<tLogoImage> image);
    void setShapeList(std::shared_ptr<tDrawingList> list);
    const tLogoImage* shapeImage() const { return m_image.get(); }
    bool listShape() const { return m_list != nullptr; }
    // The picture shown now (scaled, turned, recoloured), or nullptr.
    tPictureRef picture() const { return m_picture; }
    // After a change of position, heading, frame, scale or colour: a new picture and bounds; the old
    // and new bounds are invalidated.
    void refresh();

    // Moves towards (tx, ty) with the style, drawing with the pen; the events found are returned and
    // fired by the caller once the canvas lock is released.
    struct tMoveResult {
        bool bounced = false;
        bool collided = false;
    };
    tMoveResult moveTo(double tx, double ty, uint8_t style, tMoveSwitches switches);
    // Brings the turtle into its range (fence, no pen, no events) unless it moves in window style.
    void bringInside();

    // Collision of this turtle's shape with another's bounds (both shown checks included).
    bool collidesWith(const tPixelRect& other) const;

    // The last left press on the shape, from the bounds' top-left.
    tPoint clickedPos() const;
    // What the mouse may do with the turtle.
    void setFrozen(bool on);
    void setAutoDrag(bool on);
    bool autoDrag() const;
    // "startDrag": the turtle follows the mouse as if pressed at the point (from the bounds' top-left).
    void startDrag(tPoint clickAt);
    // "startMove": the turtle follows the pointer, button or not, until a button is pressed or released.
    void startMove();

private:
    // The colour the pen puts down (the background's for penerase), as the bitmap stores it.
    uint32_t penPixel() const;
    // The segments of one move, inside the range's clip; touched grows by what they changed.
    void drawSegments(QImage& image, const std::vector<tSegment>& segments, tPixelRect& touched);
    void drawSegment(QImage& image, const tSegment& s, const tPixelRect& clip, tPixelRect& touched);
    void followPointer(int mx, int my);

    tTurtle* m_turtle; // nullptr once released
    std::weak_ptr<tSurface> m_surface;
    bool m_shown = false;
    tPixelRect m_bounds;
    tRef<tLogoImage> m_image;              // nullptr with m_list: the default shape
    std::shared_ptr<tDrawingList> m_list; // shared by the turtles that show the same list
    int m_pictureIndex = 0;
    tPictureRef m_picture;
    mutable std::mutex m_mouseLock;
    std::shared_ptr<tLogoGrObject> m_mouse;
    bool m_autoDrag = false; // under m_mouseLock
    bool m_following = false; // under m_mouseLock: "startMove" is on
};

// The turtle object. Its record lives as long as the object is on its surface.
class tTurtle final : public tControlObject, public tVisibleObject {
public:
    tTurtle();
    ~tTurtle() override;
    const char* ClassName() const override { return "turtle"; }
    void AfterCreation() override;
    void KindCleanUp() override;
    void controlChanged() override;

    // The record; for instances made on something without a surface, erInvalidPlace; for classes,
    // erInitTurtle.
    tLogoTurtleParams& record();
    tLogoTurtleParams* recordOrNull() const { return m_record.get(); }

    // Creation: what the creation list gave.
    bool creating = true;
    bool homeGiven = false, headingGiven = false, posGiven = false;
    tValue shapeValue; // as the program gave it ([] for the default)

private:
    std::shared_ptr<tLogoTurtleParams> m_record;
};

tTurtle* turtleCast(tlogoobject* object);

// Fires what a move found ("onBounce", "onCollide"); call it without the canvas lock.
void fireMoveEvents(tTurtle* turtle, const tLogoTurtleParams::tMoveResult& moved);

} // namespace zembrio
