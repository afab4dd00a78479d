// "setmousecursor" over the main window: the cursor table's numbers, the default, cursor files, pictures
// made 32 x 32 with the hotspot following, and the errors of inputs it cannot use.
#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/Windows.h"
#include "graphics/images/Bmp.h"
#include "runtime/objects/MainWindowRef.h"
#include "shell/StartupState.h"
#include "tests/support/CursorFileBuilders.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QBitmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Each test gets a fresh runtime world with a main window, and a temporary folder set as the
// project's folder so that quoted file names resolve inside it; TearDown puts the earlier project
// folder back.
class MouseCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gStartup.projectDirectory = path("");
        ASSERT_EQ(w.run("new \"mainwindow []").error, std::nullopt);
        // Every check reads the cursor from this form, so a main window of another type, or one
        // without a form, stops the test here.
        auto* window = dynamic_cast<tSplitwindow*>(mainWindowObject());
        ASSERT_NE(window, nullptr);
        form = window->form();
        ASSERT_NE(form, nullptr);
    }

    // Restores the value captured in projectFolder when the fixture was built, which was before
    // SetUp overwrote gStartup.projectDirectory.
    void TearDown() override { gStartup.projectDirectory = projectFolder; }

    // Joins the temporary folder and a name with a slash; path("") gives the folder itself with a
    // trailing slash, which SetUp uses as the project folder.
    std::string path(const std::string& name) const { return (dir.path() + "/").toStdString() + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // Writes the bytes in binary mode; the unnamed stream closes at the end of this statement,
        // so the file is complete before the next command reads it.
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The input is appended as written, so callers supply their own quoting and brackets, e.g.
    // "4", "[]" or "\"cut.cur".
    tRunResult setCursorTo(const std::string& input) { return w.run("setmousecursor " + input); }
    // Files are named as projects name them: in the project's folder.
    tRunResult setCursorToFile(const std::string& name) { return setCursorTo("\"" + name); }

    // Members initialise in declaration order, so the QApplication exists before the world and any
    // widget are made.
    QApplication& app = guiApplication();
    tRuntimeWorld w;
    QTemporaryDir dir;
    const std::string projectFolder = gStartup.projectDirectory;
    QWidget* form = nullptr;
};

TEST_F(MouseCursor, NumbersShowTheShapesOfTheTableAndTheEmptyListTheDefault)
{
    const struct {
        const char* input;
        Qt::CursorShape shape;
    } cases[] = {
        {"0", Qt::ArrowCursor},        {"2", Qt::CrossCursor},       {"4", Qt::IBeamCursor},
        {"13", Qt::PointingHandCursor}, {"21", Qt::DragLinkCursor},   {"22", Qt::SizeAllCursor},
        {"39", Qt::ArrowCursor},        {"\"3", Qt::WaitCursor},
    };
    // The inputs are set one after another without a reset, so each case checks that the latest
    // input wins; 39 maps back to the arrow, and the quoted word "3 acts like the number 3.
    for (const auto& c : cases) {
        ASSERT_EQ(setCursorTo(c.input).error, std::nullopt) << c.input;
        EXPECT_TRUE(form->testAttribute(Qt::WA_SetCursor)) << c.input;
        EXPECT_EQ(form->cursor().shape(), c.shape) << c.input;
    }
    for (const char* input : {"[]", "emptyimage"}) {
        // The I-beam is set first, so getting the arrow back proves that the empty list or empty
        // image reset the cursor.
        ASSERT_EQ(setCursorTo("4").error, std::nullopt);
        ASSERT_EQ(setCursorTo(input).error, std::nullopt) << input;
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor) << input;
    }
}

TEST_F(MouseCursor, InputsItCannotUseAreErrorsAndLeaveTheCursor)
{
    // A valid single-entry cursor file cut to half its length, so its data ends early; this is
    // expected to give erImageFile.
    write("cut.cur", [] {
        std::vector<uint8_t> bytes = cursorFile({plainCursorEntry(16, qRgb(1, 2, 3), 0, 0)});
        bytes.resize(bytes.size() / 2);
        return bytes;
    }());
    // A folder and a named pipe carry cursor extensions but are not plain files, and both are
    // expected to give erFileProblem.
    ASSERT_EQ(::mkdir(path("folder.cur").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo(path("pipe.ani").c_str(), 0600), 0);
    // Because each case runs against the same form, the I-beam check also shows that no earlier
    // failing input changed the cursor.
    ASSERT_EQ(setCursorTo("4").error, std::nullopt);
    const struct {
        std::string input;
        errorConst error;
    } cases[] = {
        {"40", erMinMax},
        {"-1", erMinMax},
        {"[1 2]", erExpectImage},
        {"\"cut.cur", erImageFile},
        {"\"folder.cur", erFileProblem},
        {"\"pipe.ani", erFileProblem},
        {"\"missing.cur", erNoEmbeddedFilePlugin}, // as for every picture file the project lacks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setCursorTo(c.input).error, c.error) << c.input;
        EXPECT_EQ(form->cursor().shape(), Qt::IBeamCursor) << c.input;
    }
}

TEST_F(MouseCursor, CursorFilesShowTheirPictureAtTheirHotspot)
{
    // The uppercase ".CUR" checks that the extension is matched without regard to case.
    write("one.CUR", cursorFile({plainCursorEntry(16, qRgb(255, 0, 0), 5, 7)}));
    // The first frame is a green 32-pixel cursor with hotspot (30, 1) and the second a red
    // 16-pixel one, so expecting green at (30, 1) shows that the first frame is used.
    write("two.ani", animatedCursorFile({cursorFile({plainCursorEntry(32, qRgb(0, 255, 0), 30, 1)}),
                                         cursorFile({plainCursorEntry(16, qRgb(255, 0, 0), 5, 7)})}));
    const struct {
        const char* file;
        QRgb colour;
        QPoint hotspot;
    } cases[] = {
        {"one.CUR", qRgb(255, 0, 0), {5, 7}},
        {"two.ani", qRgb(0, 255, 0), {30, 1}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(setCursorToFile(c.file).error, std::nullopt) << c.file;
        const QCursor cursor = form->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << c.file;
        EXPECT_EQ(cursor.hotSpot(), c.hotspot) << c.file;
        const QImage shown = cursor.pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(32, 32)) << c.file;
        // pixel() returns ARGB, so the opaque colour is compared with full alpha; (3, 3) lies
        // inside even the 16-pixel picture.
        EXPECT_EQ(shown.pixel(3, 3), c.colour | 0xFF000000u) << c.file;
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0) << c.file; // the mask
    }
}

TEST_F(MouseCursor, PicturesBecomeCursorsOfThirtyTwoPixels)
{
    QImage big(64, 48, QImage::Format_RGB32), small(8, 8, QImage::Format_RGB32);
    big.fill(qRgb(0, 0, 255));
    small.fill(qRgb(255, 255, 255));
    write("big.bmp", writeBmp24(big));
    write("small.bmp", writeBmp24(small));
    // A picture file's hotspot is its centre: (32, 24) scaled by 1/2 and 2/3.
    ASSERT_EQ(setCursorToFile("big.bmp").error, std::nullopt);
    QCursor cursor = form->cursor();
    EXPECT_EQ(cursor.hotSpot(), QPoint(16, 16));
    QImage shown = cursor.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 32));
    // (31, 31) is still blue, so the 64 x 48 picture is stretched over the whole 32 x 32 square
    // and not letterboxed.
    EXPECT_EQ(shown.pixel(31, 31), qRgb(0, 0, 255));

    // A smaller one at the top-left; the rest is transparent.
    ASSERT_EQ(setCursorToFile("small.bmp").error, std::nullopt);
    cursor = form->cursor();
    // The 8 x 8 picture is not scaled, so its centre gives (4, 4); (7, 7) is its last pixel and
    // (8, 8) is the first one outside it.
    EXPECT_EQ(cursor.hotSpot(), QPoint(4, 4));
    shown = cursor.pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.pixel(7, 7), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(shown.pixel(8, 8)), 0);

    // The image value itself, its first picture.
    ASSERT_EQ(setCursorTo("loadimage \"small.bmp").error, std::nullopt);
    // Giving the image value gets the same hotspot as naming the file.
    EXPECT_EQ(form->cursor().hotSpot(), QPoint(4, 4));

    // Without colour cursors: white shows white (mask set, bit clear), and outside the picture nothing. A
    // bitmap's set bits read as black.
    const QRgb set = qRgb(0, 0, 0), clear = qRgb(255, 255, 255);
    ASSERT_EQ(w.run("setoption [colourcursor 0]").error, std::nullopt);
    ASSERT_EQ(setCursorToFile("small.bmp").error, std::nullopt);
    cursor = form->cursor();
    const QImage bits = cursor.bitmap().toImage(), mask = cursor.mask().toImage();
    ASSERT_EQ(bits.size(), QSize(32, 32));
    EXPECT_EQ(mask.pixel(7, 7), set);
    EXPECT_EQ(bits.pixel(7, 7), clear);
    EXPECT_EQ(mask.pixel(8, 8), clear);
    // Turns colour cursors back on once the monochrome checks have passed.
    ASSERT_EQ(w.run("setoption [colourcursor 1]").error, std::nullopt);
}

} // namespace
