// A turtle's shape named by a picture file in the project's folder: the file's picture becomes the shape,
// and a file that cannot be read raises its reader's error and leaves the shape as it was.
#include "shell/StartupState.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <optional>

using namespace zembrio;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(TurtleShapeFiles, PicturesBecomeShapesAndUnreadableFilesRaiseTheirReadersError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(0xFF0000FFu);
    ASSERT_TRUE(picture.save(dir.filePath("small.bmp"), "BMP"));
    QFile bmp(dir.filePath("small.bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    const QByteArray bmpBytes = bmp.readAll();
    // A picture under another kind's name, a cut-off picture, and no picture at all.
    ASSERT_TRUE(writeFile(dir.filePath("notlgf.lgf"), bmpBytes));
    ASSERT_TRUE(writeFile(dir.filePath("cut.bmp"), bmpBytes.left(40)));
    ASSERT_TRUE(writeFile(dir.filePath("text.bmp"), "no picture in here"));

    zembrio::testing::tRuntimeWorld w;
    const std::string projectFolder = gStartup.projectDirectory;
    gStartup.projectDirectory = dir.path().toStdString() + "/";
    auto r = w.run("new \"page [name p1]\n\nask \"p1 [new \"turtle [name t1]]\n\n"
                   "ask \"p1't1 [setshape \"small.bmp print (list imagesize shape shaperectangle)]");
    EXPECT_FALSE(r.error) << r.message;
    EXPECT_EQ(r.output, "[12 8] [-6 4 12 8]\n");

    const struct {
        const char* name;
        std::optional<errorConst> error;
    } cases[] = {
        {"notlgf.lgf", erImageFile},
        {"cut.bmp", erImageFile},
        {"text.bmp", erImageFile},
        {"nosuch.bmp", erNoEmbeddedFilePlugin},
        {"small.bmp", std::nullopt},
    };
    for (const auto& c : cases) {
        r = w.run(std::string("ask \"p1't1 [setshape [pd fd 10] setshape \"") + c.name +
                  "]\n\nask \"p1't1 [print imagesize shape]");
        EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
        if (c.error)
            EXPECT_EQ(w.run("ask \"p1't1 [print shape]").output, "pd fd 10\n") << c.name << ": the shape stays as it was";
        else
            EXPECT_EQ(r.output, "12 8\n") << c.name;
    }
    gStartup.projectDirectory = projectFolder;
}

} // namespace
