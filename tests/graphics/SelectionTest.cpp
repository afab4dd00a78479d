// The selection: cut from the background with the hole filled, dragged by its body and sized by its
// handles through the mouse routing, dropped, deleted, copied and cut with the keys; one in the program.
#include "graphics/surfaces/ClipboardPicture.h"
#include "graphics/surfaces/Composition.h"
#include "graphics/surfaces/CurrentPage.h"
#include "graphics/surfaces/Selection.h"
#include "shell/StartupState.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace zembrio;

namespace {

constexpr tColour kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000;

// The helper's parameters run buttons, button, shift, but the event braces take buttons, shift,
// button, so the last two are swapped on the way in; the return value tells whether any handler
// took the event.
bool mouse(tSurface& s, tSurfaceMouse::tKind kind, int x, int y, int buttons, int button = 0, int shift = 0)
{
    return deliverSurfaceMouse(s, {kind, x, y, buttons, shift, button});
}

// A press with button 1 held, a move to the halfway point, a move to the end, then a release with
// no buttons held; dragging (10, 10) to (30, 30) passes through (20, 20).
void drag(tSurface& s, int fromX, int fromY, int toX, int toY)
{
    mouse(s, tSurfaceMouse::press, fromX, fromY, 1, 1);
    mouse(s, tSurfaceMouse::move, (fromX + toX) / 2, (fromY + toY) / 2, 1);
    mouse(s, tSurfaceMouse::move, toX, toY, 1);
    mouse(s, tSurfaceMouse::release, toX, toY, 0, 1);
}

// Reads the picture as it is shown, floating records included, whereas pixelAt reads only the
// background.
tColour composedAt(tSurface& s, int x, int y)
{
    return pixelToColour(composeSurface(s).pixel(x, y));
}

// A 10 x 10 red square with its top-left at (x, y) and a white ring around it that is transparent.
tPictureRef ringedSquare()
{
    // The picture is 12 x 12 so that the 10 x 10 square at pixels 1 to 10 has a one-pixel ring on
    // every side.
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    QImage mask(12, 12, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Mask bit 1 marks a transparent pixel: the whole mask starts transparent, and only the inner
    // square is cleared to 0 below.
    mask.fill(1);
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 11; ++x) {
            // In Qt's ARGB layout this is opaque red, which composes to kRed, so tColour keeps red
            // in its lowest byte.
            image.setPixel(x, y, 0xFFFF0000u);
            mask.setPixel(x, y, 0);
        }
    return std::make_shared<tLogoPicture>(image, mask);
}

class SelectionTest : public ::testing::Test {
protected:
    // The selection and the clipboard are held for the whole program, so each test starts with an
    // empty clipboard and removes its selection on the way out; otherwise one test's state would
    // reach the next.
    SelectionTest() { putPictureOnClipboard(nullptr); }
    ~SelectionTest() override
    {
        deleteSelection();
        putPictureOnClipboard(nullptr);
    }

    // Shared, because makeSelection takes the surface by shared pointer and a selection lasts only
    // as long as its surface.
    std::shared_ptr<tSurface> s = std::make_shared<tSurface>(80, 60);
};

TEST_F(SelectionTest, DraggedByItsBodyAndDroppedWithItsTransparency)
{
    // Default pen colour, which the drop check below reads as 0.
    s->line(0, 30, 79, 30); // black, under where the piece goes
    // Rectangles run left, top, right, bottom, with right and bottom one past the last pixel, so
    // this 12 x 12 rectangle matches the picture and puts red at pixels 6 to 15.
    makeSelection(s, ringedSquare(), {5, 5, 17, 17});
    // It floats: the background under it is untouched, the composed picture shows it.
    EXPECT_EQ(s->pixelAt(10, 10), kWhite);
    EXPECT_EQ(composedAt(*s, 10, 10), kRed);
    EXPECT_EQ(composedAt(*s, 5, 5), kWhite) << "the ring is transparent";
    // Grabbing the body moves the whole rectangle by the pull, (20, 20), so 5..17 becomes 25..37.
    drag(*s, 10, 10, 30, 30);
    EXPECT_EQ(currentSelection()->rect(), (tPixelRect{25, 25, 37, 37}));
    EXPECT_EQ(composedAt(*s, 10, 10), kWhite) << "nothing left where it was";
    EXPECT_TRUE(selectionKey(*s, Qt::Key_Return, 0));
    EXPECT_FALSE(currentSelection());
    EXPECT_TRUE(s->objects().records().empty());
    // After the move the red square covers pixels 26 to 35; column 25 is the ring.
    EXPECT_EQ(s->pixelAt(30, 30), kRed);
    EXPECT_EQ(s->pixelAt(25, 30), 0) << "the transparent ring leaves the line below";
    EXPECT_EQ(s->pixelAt(25, 27), kWhite);
    // After the drop the surface's own clicks come back.
    EXPECT_FALSE(mouse(*s, tSurfaceMouse::press, 30, 30, 1, 1));
}

TEST_F(SelectionTest, EachHandleSizesItsEdgesAndShowsItsCursor)
{
    // The handles sit on the frame, at column or row 19 and 32, and at 25 for the edge midpoints.
    const tPixelRect start{20, 20, 32, 32};
    const struct {
        int x, y;       // a point on the handle (the frame runs one pixel outside the picture)
        int cursor;
        tPixelRect sized; // after pulling by (+6, +4)
    } cases[] = {
        {19, 19, Qt::SizeFDiagCursor, {26, 24, 32, 32}},
        {25, 19, Qt::SizeVerCursor, {20, 24, 32, 32}},
        {32, 19, Qt::SizeBDiagCursor, {20, 24, 38, 32}},
        {32, 25, Qt::SizeHorCursor, {20, 20, 38, 32}},
        {32, 32, Qt::SizeFDiagCursor, {20, 20, 38, 36}},
        {25, 32, Qt::SizeVerCursor, {20, 20, 32, 36}},
        {19, 32, Qt::SizeBDiagCursor, {26, 20, 32, 36}},
        {19, 25, Qt::SizeHorCursor, {26, 20, 32, 32}},
    };
    // Every case starts from a new selection, because each drag leaves the previous one resized.
    for (const auto& c : cases) {
        makeSelection(s, ringedSquare(), start);
        EXPECT_EQ(selectionCursorAt(*s, c.x, c.y), c.cursor) << c.x << " " << c.y;
        drag(*s, c.x, c.y, c.x + 6, c.y + 4);
        EXPECT_EQ(currentSelection()->rect(), c.sized) << c.x << " " << c.y;
        deleteSelection();
    }
    makeSelection(s, ringedSquare(), start);
    EXPECT_EQ(selectionCursorAt(*s, 25, 25), -1) << "the body is not a handle";
    EXPECT_EQ(selectionCursorAt(*s, 60, 50), -1);
    // An edge pulled across the opposite one stops a pixel short of it.
    drag(*s, 32, 25, 2, 25);
    EXPECT_EQ(currentSelection()->rect(), (tPixelRect{20, 20, 21, 32}));
}

TEST_F(SelectionTest, ASizedSelectionLandsAndCopiesAtItsShownSize)
{
    makeSelection(s, ringedSquare(), {0, 0, 12, 12});
    // The bottom-right handle moves the right edge from 12 to 24 and the bottom from 12 to 18.
    drag(*s, 12, 12, 24, 18); // to 24 x 18: the picture doubles across, half again down
    EXPECT_TRUE(copySelection());
    const tPictureRef copied = clipboardPicture();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->width(), 24);
    EXPECT_EQ(copied->height(), 18);
    // Pixel (0, 0) comes from the ring, and (12, 9) falls in the middle of the red square, so
    // scaling keeps the mask as well as the colours.
    EXPECT_TRUE(copied->transparentAt(0, 0));
    EXPECT_FALSE(copied->transparentAt(12, 9));
    EXPECT_TRUE(dropSelection());
    EXPECT_EQ(s->pixelAt(20, 14), kRed);
    // Pixel (23, 17) comes from the scaled ring, so the white background shows through after the
    // drop.
    EXPECT_EQ(s->pixelAt(23, 17), kWhite);
}

TEST_F(SelectionTest, KeysDropDeleteCopyAndCut)
{
    // These modifier bits are the ones selectionKey reads. In each case, taken means the key was
    // consumed, stays means the selection is still current, and dropped means its red reached the
    // background.
    constexpr int ctrl = 1, shift = 2;
    const struct {
        int key, shift;
        bool taken, stays, onClipboard, dropped;
    } cases[] = {
        {Qt::Key_Return, 0, true, false, false, true},
        {Qt::Key_Enter, 0, true, false, false, true},
        {Qt::Key_Escape, 0, true, false, false, true},
        {Qt::Key_Escape, shift, false, true, false, false},
        {Qt::Key_Return, ctrl, false, true, false, false},
        {Qt::Key_Delete, 0, true, false, false, false},
        {Qt::Key_Delete, shift, true, false, true, false},
        {Qt::Key_Delete, ctrl, false, true, false, false},
        {Qt::Key_Insert, ctrl, true, true, true, false},
        {Qt::Key_Insert, 0, false, true, false, false},
        {Qt::Key_C, ctrl, true, true, true, false},
        {Qt::Key_X, ctrl, true, false, true, false},
        {Qt::Key_C, 0, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " shift " << c.shift);
        // The background is cleaned each round, so red left by an earlier case cannot pass the
        // dropped check at (15, 15).
        s->clean();
        putPictureOnClipboard(nullptr);
        makeSelection(s, ringedSquare(), {10, 10, 22, 22});
        EXPECT_EQ(selectionKey(*s, c.key, c.shift), c.taken);
        EXPECT_EQ(currentSelection() != nullptr, c.stays);
        // While it floats, the selection is the surface's only record; once dropped or deleted,
        // none is left.
        EXPECT_EQ(s->objects().records().size(), c.stays ? 1u : 0u);
        EXPECT_EQ(clipboardPicture() != nullptr, c.onClipboard);
        EXPECT_EQ(s->pixelAt(15, 15), c.dropped ? kRed : kWhite);
        deleteSelection();
    }
    // Keys over another surface leave the selection alone.
    auto other = std::make_shared<tSurface>(20, 20);
    makeSelection(s, ringedSquare(), {10, 10, 22, 22});
    // selectionKey answers only for the surface that holds the selection.
    EXPECT_FALSE(selectionKey(*other, Qt::Key_Delete, 0));
    EXPECT_TRUE(currentSelection());
}

TEST_F(SelectionTest, TheProgramHasOneSelection)
{
    auto other = std::make_shared<tSurface>(40, 40);
    makeSelection(s, ringedSquare(), {0, 0, 12, 12});
    // Making a selection anywhere drops the current one onto its own surface first.
    makeSelection(other, ringedSquare(), {20, 20, 32, 32});
    EXPECT_EQ(s->pixelAt(5, 5), kRed) << "the earlier one landed";
    EXPECT_TRUE(s->objects().records().empty());
    EXPECT_EQ(currentSelection()->surface(), other);
    // A selection goes with its surface.
    other.reset();
    EXPECT_FALSE(currentSelection());
    EXPECT_FALSE(dropSelection());
    EXPECT_FALSE(copySelection());
}

TEST_F(SelectionTest, ToFrontStaysBelowIt)
{
    // A record covering pixels 0 to 4 that claims every hit, to compete with the selection for the
    // top and for the press.
    struct tPlain : tSurfaceRecord {
        tPixelRect bounds() const override { return {0, 0, 4, 4}; }
        bool shown() const override { return true; }
        int kind() const override { return kShapeRecord; }
        void paint(QImage&, int, int) override {}
        bool hitTest(int, int) const override { return true; }
        tlogoobject* object() const override { return nullptr; }
        std::string name() const override { return "t"; }
    };
    auto turtle = std::make_shared<tPlain>();
    s->objects().add(turtle);
    makeSelection(s, ringedSquare(), {0, 0, 12, 12});
    // Even after an explicit toFront, the selection is still the last record, above the turtle.
    s->objects().toFront(turtle.get());
    const auto records = s->objects().records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().get(), currentSelection().get());
    // And the selection takes the press where both lie.
    mouse(*s, tSurfaceMouse::press, 2, 2, 1, 1);
    mouse(*s, tSurfaceMouse::move, 12, 2, 1);
    // The press at (2, 2) grabbed the selection, not the turtle, and the move of 10 carried its
    // left edge from 0 to 10. No release follows; the fixture's deleteSelection ends the drag.
    EXPECT_EQ(currentSelection()->rect().left, 10);
}

TEST(SelectionPrimitivesTest, CreateSelectionCutsAndFillsTheHole)
{
    zembrio::testing::tRuntimeWorld w;
    w.run("new \"page [name p1]");
    // createselection takes turtle points: with the origin at pixel (398, 249), x = -298 maps to
    // 100 and y = 149 maps to 100 (y counts upward).
    const std::shared_ptr<tSurface> page = currentPage();
    ASSERT_TRUE(page);
    // Pixels (100, 100) to (120, 120): the page's origin is (398, 249).
    auto r = w.run("ask \"p1 [setbgcolour [0 255 0] setbglinecolour [255 0 0] bgfilledrectangle [105 105 10 10] "
                   "createselection [[-298 149] [-278 129]]]");
    ASSERT_FALSE(r.error) << r.message;
    const auto selection = currentSelection();
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->rect(), (tPixelRect{100, 100, 120, 120}));
    EXPECT_EQ(page->pixelAt(110, 110), 0x00FF00u) << "the hole has the background colour";
    EXPECT_EQ(composedAt(*page, 110, 110), kRed);
    // The background colour around the square was cut as transparent: moved over a line, it shows it.
    w.run("ask \"p1 [setbglinecolour [0 0 255] bgline [[0 200] [700 200]]]");
    // A move of (100, 90) puts the square, which sat at 105..115, at 205..215 by 195..205, across
    // the blue line at row 200.
    drag(*page, 102, 102, 202, 192);
    // Escape drops the selection, the same as Return.
    EXPECT_TRUE(selectionKey(*page, Qt::Key_Escape, 0));
    EXPECT_EQ(page->pixelAt(210, 200), kRed);
    EXPECT_EQ(page->pixelAt(202, 200), kBlue);
    // Cut pixels do not come back where they were.
    EXPECT_EQ(page->pixelAt(110, 110), 0x00FF00u);
    // A second selection drops the first onto the background.
    w.run("ask \"p1 [createselection [[-298 149] [-278 129]] createselection [0 0 5 5]]");
    // Only the second selection is left floating.
    EXPECT_EQ(page->objects().records().size(), 1u);
    // What Ctrl+C copies a program reads back as an image of the clipboard.
    putPictureOnClipboard(nullptr);
    EXPECT_EQ(w.run("ignore loadimage \"clipboard").error, erClipboard);
    // A selection of 5 x 5 at the origin has its corner handle at (403, 254); pulling it by (10,
    // 5) gives 15 x 10.
    drag(*page, 403, 254, 413, 259); // the handle at the bottom-right corner: 15 x 10
    // Modifier value 1 is Ctrl.
    EXPECT_TRUE(selectionKey(*page, Qt::Key_C, 1));
    r = w.run("print imagesize loadimage \"clipboard");
    EXPECT_EQ(r.output, "15 10\n") << r.message;
    deleteSelection();
    putPictureOnClipboard(nullptr);
}

TEST(SelectionPrimitivesTest, FileSelectionsAndTheErrorsOfBoth)
{
    zembrio::testing::tRuntimeWorld w;
    w.run("new \"page [name p1]");
    const std::shared_ptr<tSurface> page = currentPage();
    ASSERT_TRUE(page);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(0xFF0000FFu);
    ASSERT_TRUE(picture.save(dir.filePath("piece.bmp"), "BMP"));
    // Programs read files from their project's folder.
    const std::string projectFolder = gStartup.projectDirectory;
    // The old folder is put back straight after the run, before any ASSERT can return early and
    // leave the changed folder in place for later tests.
    gStartup.projectDirectory = dir.path().toStdString() + "/";
    auto r = w.run("ask \"p1 [createfileselection \"piece.bmp]");
    gStartup.projectDirectory = projectFolder;
    ASSERT_FALSE(r.error) << r.message;
    ASSERT_TRUE(currentSelection());
    // The 20 x 10 picture is centred on (398, 249): left 398 - 10 = 388, top 249 - 5 = 244.
    EXPECT_EQ(currentSelection()->rect(), (tPixelRect{388, 244, 408, 254})) << "centred on the page";
    EXPECT_EQ(page->pixelAt(398, 249), kWhite) << "nothing was cut";
    // Delete throws the file selection away without dropping it, so the background under it stays
    // white.
    EXPECT_TRUE(selectionKey(*page, Qt::Key_Delete, 0));
    EXPECT_EQ(page->pixelAt(398, 249), kWhite);

    const struct {
        const char* text;
        errorConst error;
    } cases[] = {
        {"ask \"p1 [createselection \"abc]", erExpectList},
        {"ask \"p1 [createselection [1 2 3]]", erExpectRect},
        {"ask \"p1 [createfileselection [a b]]", erExpectWord},
        {"ask \"p1 [createfileselection \"nosuchfile.bmp]", erNoEmbeddedFilePlugin},
    };
    // Each of these commands fails with its own error and leaves no selection behind.
    for (const auto& c : cases) {
        r = w.run(c.text);
        EXPECT_EQ(r.error, c.error) << c.text << ": " << r.message;
        EXPECT_FALSE(currentSelection()) << c.text;
    }
}

} // namespace
