// Images on the clipboard: what "saveimage" puts there (the first picture as a bitmap and the whole image
// as a graphic file) and what "loadimagelist" of the clipboard name reads back; a project load refuses it.
#include "core/errors/LogoException.h"
#include "graphics/images/LogoImage.h"
#include "graphics/lgf/ImageClipboard.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "shell/clipboard/ClipboardContent.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// A picture of w x h in one colour, its left column transparent, with a hotspot and a delay.
tPictureRef picture(int w, int h, QRgb colour, int hotX, int hotY, int delay)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QImage mask(w, h, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    for (int y = 0; y < h; ++y)
        mask.setPixel(0, y, 1);
    return std::make_shared<tLogoPicture>(image, mask, hotX, hotY, delay);
}

// Two frames, the first with two pictures: what an animated shape holds.
tRef<tLogoImage> animatedImage()
{
    tRef<tLogoImage> image(new tLogoImage({tLogoFrame{{picture(7, 5, 0xFFFF0000u, 3, 2, 40), picture(6, 4, 0xFF00FF00u, 1, 1, 60)}},
                                           tLogoFrame{{picture(9, 9, 0xFF0000FFu, 4, 4, 0)}}}));
    image->turnWithHeading = false;
    image->zeroAngle = 90;
    image->loop = false;
    return image;
}

void expectSameImage(const tLogoImage& got, const tLogoImage& want)
{
    ASSERT_EQ(got.frames.size(), want.frames.size());
    for (size_t f = 0; f < want.frames.size(); ++f) {
        ASSERT_EQ(got.frames[f].pictures.size(), want.frames[f].pictures.size());
        for (size_t p = 0; p < want.frames[f].pictures.size(); ++p) {
            const tLogoPicture& a = *got.frames[f].pictures[p];
            const tLogoPicture& b = *want.frames[f].pictures[p];
            EXPECT_TRUE(a.samePixels(b)) << "frame " << f << " picture " << p;
            EXPECT_EQ(std::make_pair(a.hotX(), a.hotY()), std::make_pair(b.hotX(), b.hotY()));
            EXPECT_EQ(a.delay(), b.delay());
        }
    }
    EXPECT_EQ(got.turnWithHeading, want.turnWithHeading);
    EXPECT_EQ(got.zeroAngle, want.zeroAngle);
    EXPECT_EQ(got.loop, want.loop);
}

bool holds(const std::vector<uint8_t>& bytes, std::string_view tag)
{
    return std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end()) != bytes.end();
}

class ImageClipboardTest : public ::testing::Test {
protected:
    ~ImageClipboardTest() override
    {
        putPictureOnClipboard(nullptr);
        putProjectOnClipboard({});
    }
    tRuntimeWorld w;
};

} // namespace

TEST_F(ImageClipboardTest, TheWholeImageComesBackAtEveryCompressionLevel)
{
    const tRef<tLogoImage> image = animatedImage();
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        putImageOnClipboard(*image, level);
        const std::vector<uint8_t> file = projectFromClipboard().value();
        EXPECT_EQ(holds(file, "IMZ1"), level > 0);
        const std::vector<tRef<tLogoImage>> back = clipboardImages();
        ASSERT_EQ(back.size(), 1u);
        expectSameImage(*back[0], *image);
    }
}

TEST_F(ImageClipboardTest, TheBitmapIsTheFirstPictureWithItsHotspotAtTheTopLeft)
{
    // The first frame may be empty: the bitmap is the first picture there is.
    tRef<tLogoImage> image(new tLogoImage({tLogoFrame{}, tLogoFrame{{picture(5, 3, 0xFF123456u, 2, 1, 10)}}}));
    putImageOnClipboard(*image, 1);
    const tRef<tLogoImage> bitmap = clipboardBitmapImage();
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->pictureCount(), 1);
    const tLogoPicture* p = bitmap->firstPicture();
    EXPECT_TRUE(p->samePixels(*image->frames[1].pictures[0]));
    EXPECT_EQ(std::make_pair(p->hotX(), p->hotY()), std::make_pair(0, 0));
}

TEST_F(ImageClipboardTest, AnImageWithoutPicturesLeavesTheClipboardAsItWas)
{
    putProjectOnClipboard({'L', 'G', 'F', '0', '4'});
    for (const tRef<tLogoImage>& image : {tRef<tLogoImage>(new tLogoImage), tRef<tLogoImage>(new tLogoImage({tLogoFrame{}}))}) {
        try {
            putImageOnClipboard(*image, 1);
            ADD_FAILURE() << "no error";
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erEmptyImage);
        }
        EXPECT_TRUE(clipboardHoldsProject());
        EXPECT_EQ(clipboardPicture(), nullptr);
    }
}

// The clipboard holds one content: what is put replaces what was there, except the image file that goes
// beside the bitmap of the same image.
TEST_F(ImageClipboardTest, EachPutReplacesTheWholeContent)
{
    const tRef<tLogoImage> image = animatedImage();
    const tPictureRef copied = picture(3, 3, 0xFF00FF00u, 0, 0, 0);
    const struct {
        const char* what;
        void (*put)(const tLogoImage& image, const tPictureRef& copied);
        bool project, bitmap;
        int images; // -1: erClipboard
    } cases[] = {
        {"emptied", [](const tLogoImage&, const tPictureRef&) { putPictureOnClipboard(nullptr); }, false, false, -1},
        {"an image", [](const tLogoImage& i, const tPictureRef&) { putImageOnClipboard(i, 1); }, false, true, 1},
        {"a picture after an image", [](const tLogoImage& i, const tPictureRef& c) {
             putImageOnClipboard(i, 1);
             putPictureOnClipboard(c);
         }, false, true, 0},
        {"a project after an image", [](const tLogoImage& i, const tPictureRef&) {
             putImageOnClipboard(i, 1);
             putProjectOnClipboard({'L', 'G', 'F', '0', '4', 0, 0, 0, 0});
         }, true, false, 0},
        {"an image after a project", [](const tLogoImage& i, const tPictureRef&) {
             putProjectOnClipboard({'L', 'G', 'F', '0', '4', 0, 0, 0, 0});
             putImageOnClipboard(i, 1);
         }, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.put(*image, copied);
        EXPECT_EQ(clipboardHoldsProject(), c.project);
        EXPECT_EQ(clipboardPicture() != nullptr, c.bitmap);
        if (c.images < 0) {
            EXPECT_THROW(clipboardImages(), eLogoException);
            EXPECT_THROW(clipboardBitmapImage(), eLogoException);
        } else {
            EXPECT_EQ(int(clipboardImages().size()), c.images);
        }
    }
}

// From Logo: the main object's compression settings reach the clipboard, the project format is not a
// project while the bitmap is beside it, and a project saved afterwards loads again.
TEST_F(ImageClipboardTest, FromLogoTheSettingsApplyAndProjectsLoadOnlyWithoutTheBitmap)
{
    ASSERT_EQ(w.run("haveown \"noZip \"true\n\nsaveimage \"clipboard loadimage \"*turtle").error, std::nullopt);
    EXPECT_FALSE(holds(projectFromClipboard().value(), "IMZ1"));
    EXPECT_FALSE(clipboardHoldsProject());
    ASSERT_EQ(w.run("haveown \"noZip \"false\n\nappendimage \"clipboard loadimage \"*turtle").error, std::nullopt);
    EXPECT_TRUE(holds(projectFromClipboard().value(), "IMZ1"));

    const tRunResult refused = w.run("load \"clipboard");
    EXPECT_EQ(refused.error, erClipboard);
    const tRunResult list = w.run("print count loadimagelist \"clipboard\n\nprint count (loadimagelist \"clipboard 0)");
    ASSERT_EQ(list.error, std::nullopt);
    EXPECT_EQ(list.output, "1\n1\n");

    ASSERT_EQ(w.run("to greet\nprint \"hello\nend\n\nsave \"clipboard").error, std::nullopt);
    EXPECT_TRUE(clipboardHoldsProject());
    const tRunResult loaded = w.run("erase \"greet\n\nload \"clipboard\n\ngreet");
    EXPECT_EQ(loaded.error, std::nullopt);
    EXPECT_EQ(loaded.output, "hello\n");
}

// "LGF04", the chunk count, then the chunks as given (tag, uint32 size, data).
std::vector<uint8_t> container(int32_t count, std::string_view chunks)
{
    std::vector<uint8_t> bytes = {'L', 'G', 'F', '0', '4'};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(uint32_t(count) >> (8 * i)));
    bytes.insert(bytes.end(), chunks.begin(), chunks.end());
    return bytes;
}

// Whatever another program leaves under the format is outside data: damage is an error, never a crash.
TEST_F(ImageClipboardTest, DamagedContentIsAnError)
{
    using namespace std::string_view_literals;
    const std::vector<uint8_t> damaged[] = {
        {'n', 'o', 't', ' ', 'a', ' ', 'g', 'r', 'a', 'p', 'h', 'i', 'c'},
        container(2, "IM 1\0\0\0\0"sv),                      // fewer chunks than counted
        container(-1, ""sv),                                   // a negative count
        container(1, "IM 1\xe8\x03\0\0abc"sv),                // a chunk running past the end
        container(1, "IMZ1\x08\0\0\0\x64\0\0\0junk"sv),     // a compressed body that is no zlib stream
        container(1, "IM 1\x04\0\0\0\xff\xff\xff\x7f"sv),   // an image body cut short
    };
    for (const std::vector<uint8_t>& bytes : damaged) {
        putProjectOnClipboard(bytes);
        const size_t reported = w.reports().size();
        // A wrong magic is the image-file error; damage inside ends the process with the read error.
        const tRunResult r = w.run("show loadimagelist \"clipboard\n\nprint \"after");
        EXPECT_TRUE(r.error || w.reports().size() > reported) << r.output;
        EXPECT_EQ(r.output.find("after"), std::string::npos);
    }
}
