// The desktop's clipboard behind the runtime's clipboard content. In the program (any platform): text
// leaves as UTF-8 with the desktop's line breaks and comes back in the code page, the container goes under
// our MIME type, beside the picture or alone, and other programs' text has a size limit. On a real X
// display (the tests run it under a virtual X server): text, a picture and a project make the round trip
// to a second program and back.
#include "core/errors/LogoException.h"
#include "graphics/images/LogoImage.h"
#include "graphics/lgf/ImageClipboard.h"
#include "graphics/surfaces/ClipboardPicture.h"
#include "shell/clipboard/ClipboardContent.h"
#include "tests/support/GuiApplication.h"
#include "tests/support/RuntimeWorld.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

constexpr const char* kImagesMime = "application/x-kelvaro-images";

// 6 x 4, red with a blue right half, its left column transparent.
tPictureRef testPicture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(200, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 6; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    QImage mask(6, 4, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    for (int y = 0; y < 4; ++y)
        mask.setPixel(0, y, 1);
    return std::make_shared<tLogoPicture>(image, mask);
}

const std::vector<uint8_t> kContainer = {'L', 'G', 'F', '0', '5', 0, 0, 0, 0};

class SystemClipboard : public ::testing::Test {
protected:
    ~SystemClipboard() override { QGuiApplication::clipboard()->clear(); }
    QApplication& app = guiApplication();
};

} // namespace

TEST_F(SystemClipboard, TextTravelsAsUtf8WithTheDesktopsLineBreaks)
{
    putTextOnClipboard("Gr\xFC\xDF" "e\r\nzwei\rdrei\nvier");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "Grüße\nzwei\ndrei\nvier");
    // No trailing zero byte goes with it.
    EXPECT_FALSE(QGuiApplication::clipboard()->text().endsWith(QChar(0)));
    // What the code page lacks becomes "?".
    QGuiApplication::clipboard()->setText(QStringLiteral("ü 中 \U0001F600 x"));
    EXPECT_EQ(clipboardText(), std::optional<std::string>("\xFC ? ? x"));
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(clipboardText(), std::nullopt);
}

TEST_F(SystemClipboard, OtherProgramsTextBeyondTheLimitIsError59)
{
    QGuiApplication::clipboard()->setText(QString(qsizetype(kClipboardTextCap) + 1, QLatin1Char('x')));
    try {
        clipboardText();
        ADD_FAILURE() << "no error";
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erClipboard);
    }
}

// The project alone is a project; images put with their first picture are not, and the picture stays.
TEST_F(SystemClipboard, TheContainerGoesUnderOurTypeAloneOrBesideThePicture)
{
    putProjectOnClipboard(kContainer);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(kImagesMime), QByteArray(reinterpret_cast<const char*>(kContainer.data()), 9));
    EXPECT_TRUE(clipboardHoldsProject());
    EXPECT_EQ(projectFromClipboard(), kContainer);

    const tRef<tLogoImage> image(new tLogoImage({tLogoFrame{{testPicture()}}}));
    putImageOnClipboard(*image, 1);
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->hasFormat(kImagesMime));
    EXPECT_FALSE(clipboardHoldsProject());
    ASSERT_NE(clipboardPicture(), nullptr);
    EXPECT_TRUE(clipboardPicture()->samePixels(*testPicture()));
    EXPECT_EQ(clipboardImages().size(), 1u);

    // Text replaces both.
    putTextOnClipboard("x");
    EXPECT_EQ(clipboardPicture(), nullptr);
    EXPECT_EQ(projectFromClipboard(), std::nullopt);
}

TEST_F(SystemClipboard, ClipboardListsWhatTheDesktopHolds)
{
    tRuntimeWorld w;
    putTextOnClipboard("x");
    EXPECT_EQ(w.run("show clipboard").output, "[1]\n");
    putProjectOnClipboard(kContainer);
    EXPECT_EQ(w.run("show clipboard").output, "[Kelvaro (Images)]\n");
}

namespace {

// Runs the other program while serving the clipboard's requests, as the runtime's GUI thread does.
class tPeer {
public:
    tPeer(const char* verb, const QString& kind, const QString& file)
    {
        m_process.start(QString::fromUtf8(ZEMBRIO_BIN_DIR "/clipboard_peer"), {verb, kind, file});
        m_process.waitForStarted();
    }
    ~tPeer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The other program has put its content there, and we have heard that the clipboard is no longer ours.
    bool ready()
    {
        return serveUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; })
            && m_process.readLine() == "ready\n"
            && serveUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); });
    }
    int finished()
    {
        serveUntil([&] { return m_process.state() == QProcess::NotRunning; });
        return m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
    }

private:
    bool serveUntil(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > 15000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            m_process.waitForReadyRead(10);
        }
        return true;
    }
    QProcess m_process;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class SystemClipboardOnDisplay : public SystemClipboard {
protected:
    void SetUp() override
    {
        if (!std::getenv("ZEMBRIO_TEST_DISPLAY"))
            GTEST_SKIP() << "needs a display";
    }
    QTemporaryDir dir;
    QString file(const char* name) { return dir.filePath(QLatin1String(name)); }
};

} // namespace

TEST_F(SystemClipboardOnDisplay, TextMakesTheRoundTripThroughAnotherProgram)
{
    putTextOnClipboard("Gr\xFC\xDF" "e\r\nzwei");
    tPeer reader("get", "text", file("out.txt"));
    ASSERT_EQ(reader.finished(), 0);
    EXPECT_EQ(readAll(file("out.txt")), QByteArray("Grüße\nzwei"));

    writeAll(file("in.txt"), "vom Nachbarn \xC3\xBC \xE4\xB8\xAD");
    tPeer writer("put", "text", file("in.txt"));
    ASSERT_TRUE(writer.ready());
    EXPECT_EQ(clipboardText(), std::optional<std::string>("vom Nachbarn \xFC ?"));
}

TEST_F(SystemClipboardOnDisplay, AProjectMakesTheRoundTripThroughAnotherProgram)
{
    std::vector<uint8_t> project(300000);
    for (size_t i = 0; i < project.size(); ++i)
        project[i] = uint8_t(i * 7);
    putProjectOnClipboard(project);
    tPeer reader("get", kImagesMime, file("out.lgf"));
    ASSERT_EQ(reader.finished(), 0);
    const QByteArray out = readAll(file("out.lgf"));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), project);

    writeAll(file("in.lgf"), QByteArray(reinterpret_cast<const char*>(kContainer.data()), 9));
    tPeer writer("put", kImagesMime, file("in.lgf"));
    ASSERT_TRUE(writer.ready());
    EXPECT_TRUE(clipboardHoldsProject());
    EXPECT_EQ(projectFromClipboard(), kContainer);
    tRuntimeWorld w;
    EXPECT_EQ(w.run("show clipboard").output.find("Kelvaro (Images)") != std::string::npos, true);
}

TEST_F(SystemClipboardOnDisplay, APictureMakesTheRoundTripThroughAnotherProgram)
{
    putPictureOnClipboard(testPicture());
    tPeer reader("get", "image", file("out.png"));
    ASSERT_EQ(reader.finished(), 0);
    const QImage seen = QImage::fromData(readAll(file("out.png")), "PNG").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(seen.size(), QSize(6, 4));
    EXPECT_EQ(qAlpha(seen.pixel(0, 0)), 0);
    EXPECT_EQ(seen.pixel(1, 1), qRgb(200, 0, 0));
    EXPECT_EQ(seen.pixel(4, 2), qRgb(0, 0, 255));

    // What came out goes back in: the same pixels, the transparent ones too.
    writeAll(file("in.png"), readAll(file("out.png")));
    tPeer writer("put", "image", file("in.png"));
    ASSERT_TRUE(writer.ready());
    const tPictureRef back = clipboardPicture();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->samePixels(*testPicture()));
    EXPECT_FALSE(clipboardHoldsProject());
}
