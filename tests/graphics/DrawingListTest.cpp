// Drawing lists: compile errors, the items both forms make, placement into pixels, the pixels drawn, hit
// tests, pictures with their mask, long lists that end on a stop request, the cap on a compilation's work
// and compilations that let other processes run.
#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "core/reader/Reader.h"
#include "graphics/drawing/DrawingList.h"
#include "runtime/words/DrawingCommands.h"
#include "tests/support/LogoTestWorld.h"
#include "tests/support/PagePainter.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Each test gets a fresh tLogoTestWorld whose project dictionary "dict" maps every drawing key to
// its words; where there is a second word it is the short form (fd, pu). The static helpers
// compile straight from bracketed text.
class DrawingListTest : public ::testing::Test {
protected:
    DrawingListTest()
    {
        const std::pair<const char*, const char*> dict[] = {
            {"penup", "penup pu"},       {"pendown", "pendown pd"},     {"polygon", "polygon"},
            {"penColour", "pencolour pc"}, {"fillColour", "fillcolour"}, {"fillPattern", "fillpattern"},
            {"penWidth", "penwidth"},    {"penPattern", "penpattern"},  {"circle", "circle"},
            {"filledcircle", "filledcircle"}, {"ellipse", "ellipse"},   {"filledellipse", "filledellipse"},
            {"dot", "dot"},              {"point", "point"},            {"pos", "pos"},
            {"heading", "heading"},      {"outline", "outline"},        {"drawspline", "drawspline"},
            {"drawvectors", "drawvectors"}, {"font", "font"},           {"label", "label"},
            {"label2", "label2"},        {"forward", "forward fd"},     {"back", "back bk"},
            {"right", "right rt"},       {"left", "left lt"},           {"repeat", "repeat"},
        };
        for (auto [key, words] : dict)
            w.dict.setProject("dict", key, words);
    }

    // The list the text writes in brackets.
    static tValue list(std::string_view text) { return tValue(ReadList(text, false)->first()); }

    // Compiles the first element of the text's list with a as the attributes in force at the
    // start. Compile errors leave the tDrawingList constructor as eLogoException.
    static std::vector<DrawingItem> compiled(std::string_view text, const tDrawingAttributes& a = {})
    {
        return tDrawingList(list(text).get(), a).items();
    }

    // The items that are no attribute changes.
    static std::vector<DrawingItem> shapes(std::string_view text)
    {
        std::vector<DrawingItem> out;
        // Moving is allowed because the range-for keeps the temporary vector from compiled alive
        // to the loop's end. The five attribute kinds are dropped and every other item is kept.
        for (DrawingItem& item : compiled(text))
            if (item.kind != dkPenColour && item.kind != dkFill && item.kind != dkPenWidth &&
                item.kind != dkPenStyle && item.kind != dkFont)
                out.push_back(std::move(item));
        return out;
    }

    // Places the list with its start at (x, y) and the given heading, then paints it on a white
    // size x size image, so pixels are read in image coordinates with y growing downwards.
    static QImage drawn(std::string_view text, double x, double y, double heading = 0, int size = 40)
    {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(kWhite);
        tDrawingList drawing(list(text).get());
        drawing.place(x, y, heading);
        QPainter painter(&image);
        drawing.draw(painter);
        return image;
    }

    tLogoTestWorld w;
};

// Turns a braced list into a vector, so that a case table can hold expected points.
std::vector<tPointF> pts(std::initializer_list<tPointF> p) { return p; }

// Prints points as "(x y)" separated by spaces, using %g with six significant digits. Comparing
// these strings shows the compiler keeps coordinates at two decimals: 50 sin 60 is expected as
// 43.3, not 43.3013.
std::string printed(const std::vector<tPointF>& points)
{
    std::string s;
    for (const tPointF& p : points) {
        char buf[64];
        snprintf(buf, sizeof buf, "%s(%g %g)", s.empty() ? "" : " ", p.x, p.y);
        s += buf;
    }
    return s;
}

// Each text must fail to compile. The error number must match, and so must the culprit's print
// text whenever the exception carries one.
TEST_F(DrawingListTest, CompileErrorsNameTheCulprit)
{
    const struct {
        const char* text;
        errorConst error;
        const char* culprit;
    } cases[] = {
        {"[[forward 10]]", erExpectWord, "forward 10"},
        {"[jump 10]", erDrawingComm, "jump"},
        {"[4 [100 90] forward 10]", erDrawingComm, "forward"}, // a movement word after the number form
        {"[forward 10 10 90]", erDrawingMissingComm, "10"},   // a number after a movement word
        {"[polygon]", erDrawingMissingList, "polygon"},
        {"[drawspline]", erDrawingMissingList, "drawspline"},
        {"[repeat 3]", erDrawingMissingList, "repeat"},
        {"[repeat]", erDrawingMissingList, "repeat"},
        {"[polygon 5]", erExpectList, "5"},
        {"[repeat 3 forward]", erExpectList, "forward"},
        {"[repeat x [forward 1]]", erExpectNumber, "x"},
        {"[outline]", erDrawingMissingPoints, "outline"},
        {"[drawvectors]", erDrawingMissingPoints, "drawvectors"},
        {"[outline [[1 2 3]]]", erDrawingWrongPoints, "1 2 3"},
        {"[drawvectors [[1 x]]]", erDrawingWrongPoints, "1 x"},
        {"[outline [5]]", erDrawingWrongPoints, "5"},
        {"[setfont]", erDrawingMissingFont, "setfont"},
        {"[label]", erDrawingMissingText, "label"},
        {"[setpencolour]", erDrawingMissingColor, "setpencolour"},
        {"[setfillcolour]", erDrawingMissingColor, "setfillcolour"},
        {"[setfillpattern]", erDrawingMissingFP, "setfillpattern"},
        {"[setpenpattern]", erDrawingMissingPP, "setpenpattern"},
        {"[circle]", erDrawingMissingNumber, "circle"},
        {"[point]", erDrawingMissingNumber, "point"},
        {"[setpenwidth]", erDrawingMissingNumber, "setpenwidth"},
        {"[forward]", erDrawingMissingNumber, "forward"},
        {"[back]", erDrawingMissingNumber, "back"},
        {"[right]", erDrawingMissingNumber, "right"},
        {"[left]", erDrawingMissingNumber, "left"},
        {"[setheading]", erDrawingMissingNumber, "setheading"},
        {"[ellipse]", erDrawingMissingNumber2, "ellipse"},
        {"[setpos]", erDrawingMissingNumber2, "setpos"},
        {"[ellipse [1 2 3]]", erBadStructure, "1 2 3"},
        {"[filledellipse [1]]", erBadStructure, "1"},
        {"[ellipse 5]", erExpectList, "5"},
        {"[ellipse [1 x]]", erExpectNumber, "x"},
        {"[forward x]", erExpectNumber, "x"},
        {"[circle [1]]", erExpectNumber, "1"},
        {"[setpos [1]]", erExpectList2, "1"},
        {"[setpos 5]", erExpectList2, "5"},
        {"[setpos [1 x]]", erExpectList2, "1 x"},
        {"[setpos []]", erExpectList2, ""},         // no length but two: the empty list is no position
        {"[ellipse []]", erBadStructure, ""},       // two or four numbers, never none
        {"[filledellipse []]", erBadStructure, ""},
        {"[outline [[1 2] [] [3]]]", erDrawingWrongPoints, "3"}, // [] is a break, a lone number is not a point
        {"[setfillpattern 8]", erMinMax, "8"},
        {"[setpenpattern -1]", erMinMax, "-1"},
        {"[forward 1e4000]", erBadValue, "1e4000"}, // beyond a double: no infinite coordinates
    };
    // ADD_FAILURE records a text that compiled and goes on to the next case.
    for (const auto& c : cases) {
        try {
            compiled(c.text);
            ADD_FAILURE() << c.text << " compiled";
        } catch (const eLogoException& e) {
            EXPECT_EQ(int(e.number), int(c.error)) << c.text;
            if (e.culprit) {
                EXPECT_EQ(e.culprit->PrintText(), c.culprit) << c.text;
            }
        }
    }
}

// Each text must compile to exactly one shape. Turtle coordinates grow upwards and heading 0
// points along +y, so forward 100 then right 90 then forward 100 reaches (100, 100). The number
// form reads distances and turns, so [100 90 100] and [4 [100 90]] match the word forms.
// drawvectors turns its vectors by the heading: after right 90, [0 10] goes to (10, 0). outline
// and drawvectors paths begin at their first point, not at the turtle.
TEST_F(DrawingListTest, BothFormsMakeTheSamePaths)
{
    const struct {
        const char* text;
        tDrawingKind kind;
        std::vector<tPointF> points;
    } cases[] = {
        {"[forward 100 right 90 forward 100]", dkPolyline, pts({{0, 0}, {0, 100}, {100, 100}})},
        {"[100 90 100]", dkPolyline, pts({{0, 0}, {0, 100}, {100, 100}})},
        {"[4 [100 90]]", dkPolyline, pts({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}})},
        {"[repeat 4 [forward 100 right 90]]", dkPolyline, pts({{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}})},
        {"[polygon [repeat 3 [forward 50 right 120]]]", dkPolygon,
         pts({{0, 0}, {0, 50}, {43.3, 25}, {0, 0}})},
        {"[polygon [3 [50 120]]]", dkPolygon, pts({{0, 0}, {0, 50}, {43.3, 25}, {0, 0}})},
        {"[polygon [forward 10 right 90 forward 10]]", dkPolygon, pts({{0, 0}, {0, 10}, {10, 10}, {0, 0}})},
        {"[right 30 forward 1]", dkPolyline, pts({{0, 0}, {0.5, 0.87}})}, // hundredths
        {"[back 5 left 90 forward 5]", dkPolyline, pts({{0, 0}, {0, -5}, {-5, -5}})},
        {"[setpos [3 4] setheading 90 forward 2]", dkPolyline, pts({{0, 0}, {3, 4}, {5, 4}})},
        {"[forward 0 forward 0 forward 1]", dkPolyline, pts({{0, 0}, {0, 1}})}, // no repeated points
        {"[penup forward 10 pendown forward 10]", dkPolyline, pts({{0, 10}, {0, 20}})},
        {"[right 90 drawvectors [[0 10] [0 10] [10 0]]]", dkPolyline, pts({{10, 0}, {20, 0}, {20, -10}})},
        {"[drawspline [forward 10]]", dkPolyline, pts({{0, 0}, {0, 10}})}, // two points: the segment
    };
    for (const auto& c : cases) {
        const std::vector<DrawingItem> items = shapes(c.text);
        ASSERT_EQ(items.size(), 1u) << c.text;
        EXPECT_EQ(items[0].kind, c.kind) << c.text;
        EXPECT_EQ(printed(items[0].points_array), printed(c.points)) << c.text;
    }
}

// The [] splits the outline into two paths. forward 5 afterwards starts from (0, 0), so the
// outline leaves the turtle where it began.
TEST_F(DrawingListTest, OutlinesBreakAndReturnToTheStart)
{
    const std::vector<DrawingItem> items = shapes("[outline [[0 10] [10 10] [] [20 0] [20 10]] forward 5]");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(printed(items[0].points_array), "(0 10) (10 10)");
    EXPECT_EQ(printed(items[1].points_array), "(20 0) (20 10)");
    EXPECT_EQ(printed(items[2].points_array), "(0 0) (0 5)") << "back at the start, pen as before";
    // Exactly one shape is made. Since forward 5 stays undrawn with the pen up, that shape is the
    // outline.
    EXPECT_TRUE(shapes("[penup outline [[0 10] [10 10]] forward 5]").size() == 1) << "the pen stays up";
}

TEST_F(DrawingListTest, PathsAndRepeatsAreCapped)
{
    // 20000 repeats run 10000 times; the path keeps 9999 points, the last one moving on.
    const std::vector<DrawingItem> items = shapes("[repeat 20000 [forward 1]]");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].points_array.size(), 9999u);
    EXPECT_EQ(printed({items[0].points_array.back()}), "(0 10000)");
    // A negative count, or a fraction below one, runs the body no times and raises no error.
    EXPECT_TRUE(shapes("[repeat -3 [forward 1]]").empty());
    EXPECT_TRUE(shapes("[repeat 0.5 [forward 1]]").empty());
}

// The printed numbers are item kinds. In the first case 4, 5, 7 and 8 are the attribute items,
// with items[2] carrying the width and items[3] the pen style, and 3 is the path.
TEST_F(DrawingListTest, AttributesAreEmittedLazily)
{
    auto kinds = [](const std::vector<DrawingItem>& items) {
        std::string s;
        for (const DrawingItem& item : items)
            s += std::to_string(item.kind) + " ";
        return s;
    };
    // The first path brings every attribute in force; the default pen style is solid (0), not "no line".
    std::vector<DrawingItem> items = compiled("[forward 10]");
    EXPECT_EQ(kinds(items), "4 5 7 8 3 ");
    EXPECT_EQ(items[3].penStyle, 0);
    EXPECT_EQ(items[2].width, 1);
    // Changes that come back to the value in force emit nothing; an unused change emits nothing.
    EXPECT_EQ(kinds(compiled("[forward 10 setpencolour 4 setpencolour 0 forward 10 setpenwidth 3]")), "4 5 7 8 3 3 ");
    // Width 3 goes into the opening attributes. Before the second path the fill (5) comes out
    // ahead of the width (7), although setpenwidth was written first, so pending changes leave in
    // the opening order, not the text's order.
    items = compiled("[setpenwidth 3 forward 10 setpenwidth 5 setfillpattern 2 forward 10]");
    EXPECT_EQ(kinds(items), "4 5 7 8 3 5 7 3 ");
    EXPECT_EQ(items[5].fillStyle, 2);
    EXPECT_EQ(items[6].width, 5);
    // A turtle's attributes are those in force at the start.
    tDrawingAttributes turtle;
    turtle.penColour = rgbColour(255, 0, 0);
    turtle.penStyle = 1;
    items = compiled("[forward 10]", turtle);
    // items[0] is the pen colour item and items[3] the pen style, both taken from the turtle's
    // attributes.
    EXPECT_EQ(items[0].colour, rgbColour(255, 0, 0));
    EXPECT_EQ(items[3].penStyle, 1);
    // Fonts come with labels; dots, points and labels inside polygons are left out.
    EXPECT_EQ(kinds(compiled("[setfont [Arial 12] label [hello world] label2 x]")), "4 5 7 8 20 21 22 ");
    // The label's list comes out as its words joined by one space.
    EXPECT_EQ(compiled("[label [hello world]]").back().text, "hello world");
    EXPECT_EQ(kinds(shapes("[polygon [dot point 3 label x forward 10 right 90 forward 10]]")), "2 ");
}

TEST_F(DrawingListTest, CirclesEllipsesAndArcs)
{
    // circle takes a diameter, so 100 gives radii of 50. With a width-5 pen the outline points sit
    // 2 inside, at 48, which keeps the stroke within the diameter.
    std::vector<DrawingItem> items = shapes("[setpenwidth 5 circle 100]");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, dkEllipse);
    EXPECT_EQ(items[0].rx, 50);
    EXPECT_EQ(items[0].ry, 50);
    for (const tPointF& p : items[0].points_array) // the outline lies on a circle of diameter 96
        EXPECT_NEAR(std::hypot(p.x, p.y), 48, 0.01);

    // A whole filled ellipse closes its outline on its first point.
    items = shapes("[filledellipse [100 50]]");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, dkFilledEllipse);
    EXPECT_EQ(items[0].points_array.front(), items[0].points_array.back());

    // Width 100 and height 50 give radii 50 and 25. Angles run clockwise from the top like
    // headings, so 0 starts at (0, 25) and 90 ends at (50, 0).
    items = shapes("[ellipse [100 50 0 90]]"); // a quarter arc from the top to the right end
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, dkPolyline);
    EXPECT_EQ(printed({items[0].points_array.front(), items[0].points_array.back()}), "(0 25) (50 0)");

    // A filled arc becomes a polygon: it leaves the centre, runs from -90, the left end at (-50,
    // 0), to 0, and returns to the centre.
    items = shapes("[filledellipse [100 50 -90 0]]"); // a pie slice from the centre and back
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, dkPolygon);
    EXPECT_EQ(printed({items[0].points_array[0], items[0].points_array[1], items[0].points_array.back()}),
              "(0 0) (-50 0) (0 0)");

    // Angles of any size are brought into one turn; a zero span is the whole curve.
    EXPECT_EQ(shapes("[ellipse [10 10 7200 7200]]").at(0).kind, dkEllipse);
    // Angles far past one turn must still leave a single item, not an error or a hang.
    EXPECT_EQ(shapes("[ellipse [10 10 1e300 -1e300]]").size(), 1u);
}

TEST_F(DrawingListTest, SplinesAreSmoothAndClosedWhenThePathIs)
{
    const std::vector<DrawingItem> items = shapes("[drawspline [repeat 4 [forward 100 right 90]]]");
    ASSERT_EQ(items.size(), 1u);
    const std::vector<tPointF>& p = items[0].points_array;
    // The spline has far more points than the five corners of the path it smooths.
    EXPECT_GT(p.size(), 100u);
    EXPECT_EQ(p.front(), p.back()) << "closed";
    // The corners are rounded off: the curve passes through them but bulges outside the square between.
    double maxX = 0;
    for (const tPointF& q : p)
        maxX = std::max(maxX, q.x);
    EXPECT_GT(maxX, 100);
    // A single point gives no spline, as spline [[0 0]] printing nothing shows below.
    EXPECT_TRUE(splinePoints({{1, 1}}).empty());
}

TEST_F(DrawingListTest, PlacementTurnsScalesAndRounds)
{
    tDrawingList drawing(list("[forward 100 right 90 forward 100]").get());
    auto placedPath = [&] {
        for (const intDrawingItem& item : drawing.placedItems())
            if (item.kind == dkPolyline) {
                std::string s;
                for (const QPoint& p : item.intpoints_array)
                    s += std::to_string(p.x()) + "," + std::to_string(p.y()) + " ";
                return s;
            }
        return std::string();
    };
    // Placement maps turtle space onto pixels with y growing downwards: from (200, 200) at heading
    // 0, forward 100 lands at (200, 100). bounds is the path grown by one pixel for the pen,
    // 199..301 by 99..201. hotspot is the placement point measured from the top-left of bounds:
    // (200 - 199, 200 - 99) = (1, 101). margin reaches 4 further left and up and 5 further right
    // and down.
    drawing.place(200, 200, 0);
    EXPECT_EQ(placedPath(), "200,200 200,100 300,100 ");
    EXPECT_EQ(drawing.bounds(), QRect(QPoint(199, 99), QPoint(301, 201))) << "grown by the pen";
    EXPECT_EQ(drawing.hotspot(), QPoint(1, 101));
    EXPECT_EQ(drawing.margin(), QRect(QPoint(195, 95), QPoint(306, 206)));
    drawing.place(200, 200, 90);
    EXPECT_EQ(placedPath(), "200,200 300,200 300,300 ");
    // -270 is the same turn as 90.
    drawing.place(200, 200, -270);
    EXPECT_EQ(placedPath(), "200,200 300,200 300,300 ");
    // The scales act in the drawing's own axes before the turn. forward 100 times sy 2, turned by
    // 180, puts y at 10.5 + 200 = 210.5. The right leg, 100 times sx 0.5, puts x at 10.5 - 50 =
    // -39.5.
    drawing.place(10.5, 10.5, 180, 0.5, 2);
    EXPECT_EQ(placedPath(), "11,11 11,211 -40,211 ") << "halves away from zero (-39.5, 210.5)";
    // At 45 degrees, forward 100 goes to (70.71, -70.71) and the leg after the right turn adds
    // (70.71, 70.71). These round to (71, -71) and (141, 0).
    drawing.place(0, 0, 45);
    EXPECT_EQ(placedPath(), "0,0 71,-71 141,0 ");
    // A NaN coordinate is refused with eLogoException instead of being placed.
    EXPECT_THROW(drawing.place(NAN, 0, 0), eLogoException);

    // A list that draws nothing has null bounds and a hotspot of (0, 0).
    tDrawingList empty(list("[penup forward 10]").get());
    empty.place(50, 50, 30);
    EXPECT_TRUE(empty.bounds().isNull());
    EXPECT_EQ(empty.hotspot(), QPoint(0, 0));
}

// An ellipse keeps an axis-aligned box only when its total turn (the heading plus the list's own
// turns) is a multiple of 90, or when it is a circle under equal scales. Otherwise it is placed as
// a polyline, or as a polygon when filled. Boxes are centred on (100, 100), and the scales apply
// before the turn: at 90 with sx 2, the 40-wide ellipse becomes 80 high and 20 wide.
TEST_F(DrawingListTest, EllipsesStayTrueOnlyWhereTheyCan)
{
    const struct {
        const char* text;
        double heading, sx, sy;
        tDrawingKind kind;
        QRect box;
    } cases[] = {
        {"[ellipse [40 20]]", 0, 1, 1, dkEllipse, QRect(80, 90, 40, 20)},
        {"[ellipse [40 20]]", 90, 1, 1, dkEllipse, QRect(90, 80, 20, 40)},
        {"[ellipse [40 20]]", 45, 1, 1, dkPolyline, {}},
        {"[filledellipse [40 20]]", 45, 1, 1, dkPolygon, {}},
        {"[circle 40]", 45, 1, 1, dkEllipse, QRect(80, 80, 40, 40)},
        {"[circle 40]", 30, 2, 1, dkPolyline, {}},
        {"[circle 40]", 0, 2, 1, dkEllipse, QRect(60, 80, 80, 40)},
        {"[right 90 ellipse [40 20]]", 0, 1, 1, dkEllipse, QRect(90, 80, 20, 40)},
        {"[right 45 ellipse [40 20]]", 45, 1, 1, dkEllipse, QRect(90, 80, 20, 40)},
        {"[right 45 ellipse [40 20]]", 0, 1, 1, dkPolyline, {}},
        {"[ellipse [40 20]]", 90, 2, 1, dkEllipse, QRect(90, 60, 20, 80)},
    };
    for (const auto& c : cases) {
        tDrawingList drawing(list(c.text).get());
        drawing.place(100, 100, c.heading, c.sx, c.sy);
        const intDrawingItem last = drawing.placedItems().back();
        EXPECT_EQ(last.kind, c.kind) << c.text << " at " << c.heading;
        // Only placed ellipses have a rectangle to compare.
        if (c.kind == dkEllipse) {
            EXPECT_EQ(last.ellipseRect, c.box) << c.text << " at " << c.heading;
        }
    }
}

TEST_F(DrawingListTest, PixelsOfDrawnLists)
{
    // An L: up 10 from (5, 25), then right 10; default pen solid black, width 1.
    QImage image = drawn("[forward 10 right 90 forward 10]", 5, 25);
    // forward 10 from y = 25 ends at y = 15, since y grows downwards. The neighbours one pixel to
    // either side stay white, so the width-1 pen paints exactly one pixel across.
    for (QPoint p : {QPoint(5, 25), QPoint(5, 20), QPoint(5, 15), QPoint(10, 15), QPoint(15, 15)})
        EXPECT_EQ(image.pixel(p), kBlack) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(4, 25), QPoint(6, 20), QPoint(10, 16), QPoint(16, 15), QPoint(5, 14)})
        EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y();

    // Colours, widths, "no line".
    image = drawn("[setpencolour [255 0 0] setpenwidth 3 forward 10]", 20, 30);
    // A width-3 pen centred on x = 20 covers 19 to 21 and leaves 23 white. Pen pattern 6 then
    // draws nothing at all.
    EXPECT_EQ(image.pixel(19, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(21, 25), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(23, 25), kWhite);
    image = drawn("[setpenpattern 6 forward 10]", 20, 30);
    EXPECT_EQ(image.pixel(20, 25), kWhite);

    // Fills: solid in the fill colour, pattern 7 empty inside; the outline in the pen colour.
    image = drawn("[setfillcolour [0 0 255] polygon [4 [20 90]]]", 10, 30);
    // The square of side 20 starting at (10, 30) covers 10..30 both ways. (20, 20) inside it takes
    // the fill, and (10, 20) on its left edge takes the pen.
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 20), kBlack);
    EXPECT_EQ(image.pixel(35, 20), kWhite);
    image = drawn("[setfillpattern 7 polygon [4 [20 90]]]", 10, 30);
    // Pattern 7 leaves the inside untouched while the right edge at x = 30 is still drawn.
    EXPECT_EQ(image.pixel(20, 20), kWhite);
    EXPECT_EQ(image.pixel(30, 20), kBlack);
    image = drawn("[setfillpattern 5 setfillcolour [0 255 0] polygon [4 [20 90]]]", 10, 30);
    int green = 0, white = 0;
    for (int y = 12; y < 29; ++y) {
        green += image.pixel(20, y) == qRgb(0, 255, 0);
        white += image.pixel(20, y) == kWhite;
    }
    EXPECT_GT(green, 0) << "hatched: some lines";
    EXPECT_GT(white, 0) << "hatched: some gaps";

    // A filled circle: centre in the fill colour, edge in the pen colour, nothing beyond the diameter.
    image = drawn("[setfillcolour [0 0 255] filledcircle 20]", 20, 20);
    // filledcircle 20 centred on (20, 20) spans 10 to 29, twenty pixels, with the pen on the
    // outermost ones.
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 20), kBlack);
    EXPECT_EQ(image.pixel(29, 20), kBlack);
    EXPECT_EQ(image.pixel(9, 20), kWhite);
    EXPECT_EQ(image.pixel(30, 20), kWhite) << "the pen stays inside the diameter";
    EXPECT_EQ(image.pixel(20, 29), kBlack);
    EXPECT_EQ(image.pixel(20, 30), kWhite);

    // Dots: one pixel at size 1, a disc otherwise.
    image = drawn("[point 1 penup forward 10 point 5]", 20, 30);
    // point 1 at (20, 30) marks that pixel alone. point 5 at (20, 20), after penup forward 10,
    // covers (21, 21) but not (24, 20).
    EXPECT_EQ(image.pixel(20, 30), kBlack);
    EXPECT_EQ(image.pixel(21, 30), kWhite);
    EXPECT_EQ(image.pixel(20, 20), kBlack);
    EXPECT_EQ(image.pixel(21, 21), kBlack);
    EXPECT_EQ(image.pixel(24, 20), kWhite);
}

TEST_F(DrawingListTest, HitTestsFollowTheDrawnPixels)
{
    // Both start at (10, 30). The square covers 10..30 both ways; the line runs up x = 10 from y =
    // 30 to y = 10, and its fill pattern changes nothing for a line. (31, 20) and (10, 31) are one
    // pixel outside both.
    tDrawingList square(list("[polygon [4 [20 90]]]").get());
    square.place(10, 30, 0);
    tDrawingList line(list("[setfillpattern 7 forward 20]").get());
    line.place(10, 30, 0);
    const struct {
        int x, y;
        bool onSquare, onLine;
    } cases[] = {
        {20, 20, true, false}, {10, 20, true, true}, {30, 10, true, false}, {11, 20, true, false},
        {31, 20, false, false}, {10, 31, false, false}, {-5, -5, false, false}, {10, 10, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(square.hitTest(c.x, c.y), c.onSquare) << c.x << "," << c.y;
        EXPECT_EQ(line.hitTest(c.x, c.y), c.onLine) << c.x << "," << c.y;
    }
}

TEST_F(DrawingListTest, PicturesCarryTheMaskAndTheHotspot)
{
    // The triangle runs from (100, 100) up to (100, 80), right to (120, 80) and back, so the
    // bottom-right corner of its bounds lies outside it.
    tDrawingList triangle(list("[setfillcolour [255 0 0] polygon [forward 20 right 90 forward 20]]").get());
    triangle.place(100, 100, 0);
    const tPictureRef picture = triangle.picture();
    ASSERT_EQ(picture->width(), triangle.bounds().width());
    ASSERT_EQ(picture->height(), triangle.bounds().height());
    EXPECT_EQ(QPoint(picture->hotX(), picture->hotY()), triangle.hotspot());
    const QRect b = triangle.bounds();
    // Every pixel's transparency must be the exact opposite of a hit test at the matching page
    // point.
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            EXPECT_EQ(picture->transparentAt(x, y), !triangle.hitTest(b.x() + x, b.y() + y)) << x << "," << y;
    // A point inside the triangle is red, the far corner transparent.
    const QPoint inside = QPoint(105, 88) - b.topLeft();
    EXPECT_EQ(picture->image().pixel(inside), qRgb(255, 0, 0));
    EXPECT_TRUE(picture->transparentAt(picture->width() - 1, picture->height() - 1));

    // An empty list still yields a picture, and its pixel is transparent.
    tDrawingList empty(list("[]").get());
    empty.place(0, 0, 0);
    EXPECT_TRUE(empty.picture()->transparentAt(0, 0));
    // Placed at the origin, the second leg runs along y = -100000 from x = 0 to 100000, which
    // contains (50000, -100000).
    tDrawingList huge(list("[forward 100000 right 90 forward 100000]").get());
    huge.place(0, 0, 0);
    EXPECT_THROW(huge.picture(), eLogoException) << "larger than any picture may be";
    EXPECT_TRUE(huge.hitTest(50000, -100000)) << "hit tests need no picture";
}

TEST_F(DrawingListTest, TheEntryOfTheDrawingPrimitives)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(kWhite);
    tDrawingAttributes turtle;
    turtle.penColour = rgbColour(0, 128, 0);
    QPainter painter(&image);
    // Placed at (20, 20) with heading 90, forward 10 runs right to (30, 20) in the turtle's pen
    // colour. (20, 10), where heading 0 would have led, stays white.
    drawListAt(painter, list("[forward 10]").get(), turtle, 20, 20, 90);
    painter.end();
    EXPECT_EQ(image.pixel(30, 20), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(20, 10), kWhite);
}

// A list of a million items, or nested repeats that claim a trillion moves, end promptly when their
// process is asked to stop; and items stay within a bound whatever the list claims.
TEST_F(DrawingListTest, LongListsEndOnAStopRequest)
{
    // 500000 repetitions of two commands with their numbers make a million commands in two million
    // elements.
    std::string million = "[";
    for (int i = 0; i < 500000; ++i)
        million += "fd 1 rt 1 ";
    million += "]";
    const tValue big = list(million);
    // The innermost body would run 10^12 times, so this compilation can only end through the stop
    // request or a cap.
    const tValue endless = list("[repeat 10000 [repeat 10000 [repeat 10000 [penup fd 1 pendown fd 1]]]]");
    for (const tValue& l : {big, endless}) {
        // Each list gets its own process state. The compiling thread makes it current through
        // tProcessScope, and requestStop from this thread is what the compiler must notice.
        tProcessState ps;
        // These are atomic because the compiling thread writes them while this thread polls them.
        std::atomic<bool> ended = false, stopped = false;
        std::thread compiler([&] {
            tProcessScope scope(ps);
            try {
                tDrawingList drawing(l.get());
            } catch (const eTerminateException&) {
                stopped = true;
            } catch (const eLogoException&) {
            }
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ps.requestStop();
        // Waits at most 500 times 10 ms, five seconds in all, for the compiler to notice the stop.
        for (int i = 0; i < 500 && !ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(ended) << "no prompt end";
        compiler.join();
        // Only the endless list must end through eTerminateException. The million list may
        // compile, or fail on its own caps, before the stop arrives.
        if (l.get() == endless.get()) {
            EXPECT_TRUE(stopped);
        }
    }
    // Without a stop request the million items compile (paths keep 9999 points), and so does a list
    // whose repeats make more items than a drawing keeps: that one is refused.
    EXPECT_EQ(shapes(million).size(), 1u);
    EXPECT_THROW(compiled("[repeat 10000 [repeat 30 [penup fd 1 pendown fd 1]]]"), eLogoException);
}

// However much work a list claims, one compilation reads so many elements, makes so many items and keeps
// so many points at most: beyond, error 10 names the list.
TEST_F(DrawingListTest, TheWorkOfACompilationIsCapped)
{
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"steps: a trillion turns", "[repeat 10000 [repeat 10000 [repeat 10000 [rt 1]]]]"},
        {"items: a path every few steps", "[repeat 10000 [repeat 30 [penup fd 1 pendown fd 1]]]"},
        {"points: large circles", "[repeat 10000 [repeat 10 [circle 1000]]]"},
    };
    // Each case must fail with erBadStructure, and its culprit must print as the whole list, not
    // as the inner part that ran over.
    for (const auto& c : cases) {
        try {
            compiled(c.text);
            ADD_FAILURE() << c.what << " compiled";
        } catch (const eLogoException& e) {
            EXPECT_EQ(int(e.number), int(erBadStructure)) << c.what;
            ASSERT_TRUE(e.culprit) << c.what;
            EXPECT_EQ(e.culprit->PrintText(), list(c.text)->PrintText()) << c.what;
        }
    }
}

// A long compilation in a process lets the others run (a ticker ticks meanwhile), for a drawing and for a
// shape, while another thread composes the page as the window would: the thread sanitizer watches that
// the compilation gives up the interpreter lock with no canvas lock held.
TEST(DrawingListProcesses, LongCompilationsLetOthersRunWhileThePageIsPainted)
{
    zembrio::testing::tRuntimeWorld world;
    const zembrio::testing::tPagePainter painter; // until the world ends
    // The program starts a process named ticker that adds to :ticks forever, and waits until it
    // has counted once. Each turtle then compiles 30000 moves, once as a drawlist and once as a
    // shape, and prints whether :ticks grew meanwhile. Both must print true. The ticker is
    // cancelled at the end.
    const zembrio::testing::tRunResult r = world.run(
        "new \"page [name p1]\n\n"
        "ask \"p1 [ignore new \"turtle [name t1] ignore new \"turtle [name t2]]\n\n"
        "make \"ticks 0\n\n"
        "(forever [make \"ticks :ticks + 1] \"ticker)\n\n"
        "waituntil [:ticks > 0]\n\n"
        "ask \"p1 [ask \"t1 [make \"before :ticks drawlist [repeat 300 [repeat 100 [fd 1 rt 1]]] print :ticks > :before]]\n\n"
        "ask \"p1 [ask \"t2 [make \"before :ticks setshape [repeat 300 [repeat 100 [fd 1 rt 1]]] print :ticks > :before]]\n\n"
        "cancel \"ticker\n");
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.output, "true\ntrue\n");
}

TEST(DrawingCommandWords, TheEnglishDictionaryHasEveryCommand)
{
    tRuntimeWorld world("english");
    // Codes 0 to 27 appear with 3 left out: one word each, 27 in all.
    const std::pair<const char*, int> words[] = {
        {"penup", 0},       {"pendown", 1},         {"polygon", 2},         {"setpencolour", 4},
        {"setfillcolour", 5}, {"setfillpattern", 6}, {"setpenwidth", 7},    {"setpenpattern", 8},
        {"circle", 9},      {"ellipse", 10},        {"filledcircle", 11},   {"filledellipse", 12},
        {"dot", 13},        {"point", 14},          {"setpos", 15},         {"setheading", 16},
        {"outline", 17},    {"drawspline", 18},     {"drawvectors", 19},    {"setfont", 20},
        {"label", 21},      {"label2", 22},         {"forward", 23},        {"back", 24},
        {"right", 25},      {"left", 26},           {"repeat", 27},
    };
    for (auto [word, code] : words)
        EXPECT_EQ(drawingCommandCode(word), code) << word;
}

} // namespace

namespace {

TEST(PointLists, SplineToPointsAndToVectors)
{
    tRuntimeWorld world("english");
    // tovectors keeps the first point and writes each later one as its difference from the
    // previous point. A [] stays as a break that the difference spans: [20 10] after [10 10]
    // becomes [10 0]. topoints adds the differences back, and the round trip keeps fractions such
    // as -1.5 and 2.25 exactly.
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"print tovectors [[0 0] [10 0] [10 10] [] [20 10]]", "[0 0] [10 0] [0 10] [] [10 0]\n"},
        {"print topoints [[0 0] [10 0] [0 10] [] [10 0]]", "[0 0] [10 0] [10 10] [] [20 10]\n"},
        {"print topoints tovectors [[3 4] [-1.5 2.25] [7 7]]", "[3 4] [-1.5 2.25] [7 7]\n"},
        {"print tovectors []", "\n"},
        {"print spline [[0 0] [10 0]]", "[0 0] [10 0]\n"},
        {"print spline [[0 0]]", "\n"},
        {"make \"c spline [[0 0] [0 100] [100 100] [100 0] [0 0]] print equal? first :c last :c "
         "print greater? count :c 100 print member? [0 100] :c",
         "true\ntrue\ntrue\n"},
    };
    for (const auto& c : cases) {
        const tRunResult r = world.run(c.text);
        EXPECT_FALSE(r.error) << c.text << ": " << r.message;
        EXPECT_EQ(r.output, c.printed) << c.text;
    }
    // Each of these is refused with erDrawingWrongPoints, spline included when its points hold a
    // [] break.
    for (const char* bad : {"print tovectors [[1 2 3]]", "print topoints [5]", "print spline [[0 0] [] [1 1]]",
                            "print tovectors [[1 x]]"}) {
        const tRunResult r = world.run(bad);
        EXPECT_EQ(r.error, erDrawingWrongPoints) << bad;
    }
}

TEST_F(DrawingListTest, TurtlesShowingTheSameListShareItsCompiledShape)
{
    // The case: a shape of 4 million points compiled again for every turtle (95 MB each).
    const tValue shape = list("[repeat 4 [fd 10 rt 90]]");
    // sharedShape hands out one compiled drawing per list object, not per text. The same list
    // gives the same pointer; a list that only reads the same gets another.
    std::shared_ptr<tDrawingList> one = sharedShape(shape.get());
    std::shared_ptr<tDrawingList> two = sharedShape(shape.get());
    EXPECT_EQ(one.get(), two.get());
    // Another list, though it reads the same, is another shape.
    const tValue other = list("[repeat 4 [fd 10 rt 90]]");
    EXPECT_NE(sharedShape(other.get()).get(), one.get());
    // The same placement gives the same picture; another heading another one, whole.
    const tPictureRef upright = one->pictureAt(0, 1, 1);
    EXPECT_EQ(two->pictureAt(0, 1, 1).get(), upright.get());
    const tPictureRef turned = two->pictureAt(45, 1, 1);
    EXPECT_NE(turned.get(), upright.get());
    EXPECT_GT(turned->width(), upright->width());
    // Gone with the last turtle that showed it: the list compiles anew.
    std::weak_ptr<tDrawingList> gone = one;
    one.reset();
    two.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(sharedShape(shape.get()).use_count(), 1);
    // A bad list is an error each time, and nothing is kept for it.
    const tValue bad = list("[fd]");
    EXPECT_THROW(sharedShape(bad.get()), eLogoException);
    EXPECT_THROW(sharedShape(bad.get()), eLogoException);
}

} // namespace
