// Picture loading against Qt's own readers of the same bytes in the same run: a 1600 x 1200 picture from a
// graphic file (plain and compressed; Qt reads the BMP it holds) and from a BMP file, and a 30-frame GIF;
// and the masked drawing of one 24 x 24 turtle picture.
#include "graphics/images/Bmp.h"
#include "graphics/images/DefaultShapes.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/lgf/ImageChunks.h"

#include <QBuffer>
#include <QImageReader>

#include <benchmark/benchmark.h>

using namespace zembrio;

namespace {

QImage photo()
{
    // Each pixel's colour comes from its coordinates, so the picture is the same on every call;
    // for x = 40, y = 2 it is red 26, green 6, blue 210.
    QImage image(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xFF, (y * 3) & 0xFF, ((x ^ y) * 5) & 0xFF);
    }
    return image;
}

const std::vector<uint8_t>& bmpFile()
{
    // Built on the first call and shared by every benchmark that reads the BMP.
    static const std::vector<uint8_t> bytes = writeBmp24(photo());
    return bytes;
}

const std::vector<uint8_t>& lgfFile(int level)
{
    // One cached file per level, so level must be 0 to 3; an empty vector means that level has not
    // been written yet.
    static std::vector<uint8_t> files[4];
    if (files[level].empty()) {
        auto picture = std::make_shared<tLogoPicture>(photo(), QImage(), 800, 600, 0);
        tRef<tLogoImage> image(new tLogoImage({tLogoFrame{{picture}}}));
        appendImage(files[level], *image, level);
    }
    return files[level];
}

// Every picture Qt's reader finds in the bytes; the count of them.
int qtRead(const std::vector<uint8_t>& bytes, const char* format)
{
    // fromRawData does not copy, so the bytes must outlive the buffer; the static files returned
    // above do.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    int pictures = 0;
    QImage picture;
    // Reads until the reader fails, so the count is the pictures decoded before the first failure.
    while (reader.read(&picture))
        ++pictures;
    return pictures;
}

// 30 frames of 320 x 240 in 256 colours. Each LZW code is written plainly (a clear code every 250 pixels
// keeps the codes 9 bits wide), so the file is as large as an uncompressed one: the decoders do full work.
const std::vector<uint8_t>& gifFile()
{
    // Static and filled once; the check below returns the finished file on later calls.
    static std::vector<uint8_t> g;
    if (!g.empty())
        return g;
    const int w = 320, h = 240;
    // Little-endian, low byte first: 320 becomes 0x40 then 0x01.
    auto put16 = [&](int v) { g.push_back(uint8_t(v)), g.push_back(uint8_t(v >> 8)); };
    for (char c : std::string("GIF89a"))
        g.push_back(uint8_t(c));
    put16(w), put16(h);
    g.push_back(0xF7), g.push_back(0), g.push_back(0);
    for (int i = 0; i < 256; ++i)
        g.push_back(uint8_t(i)), g.push_back(uint8_t(255 - i)), g.push_back(uint8_t(i * 7));
    const uint8_t loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
    g.insert(g.end(), std::begin(loop), std::end(loop));
    for (int f = 0; f < 30; ++f) {
        const uint8_t control[] = {0x21, 0xF9, 4, 0x04, 4, 0, 0, 0};
        g.insert(g.end(), std::begin(control), std::end(control));
        g.push_back(0x2C), put16(0), put16(0), put16(w), put16(h), g.push_back(0);
        g.push_back(8);
        std::vector<uint8_t> data;
        uint32_t bits = 0;
        int n = 0;
        // Packs 9-bit codes from the low bit up and flushes each full byte: the first code leaves
        // 1 bit pending, the second leaves 2, and so on.
        auto code = [&](int c) {
            bits |= uint32_t(c) << n;
            n += 9;
            while (n >= 8)
                data.push_back(uint8_t(bits)), bits >>= 8, n -= 8;
        };
        for (int i = 0; i < w * h; ++i) {
            if (i % 250 == 0)
                code(256);
            // The colour index shifts by 8 each frame, so the frames differ; for frame 1 the pixel
            // at column 1, row 1 gets 1 + 1 + 8 = 10.
            code(((i % w) + (i / w) + f * 8) & 0xFF);
        }
        code(257);
        // Flushes the last, partly filled byte.
        if (n > 0)
            data.push_back(uint8_t(bits));
        // Splits the codes into sub-blocks of at most 255 bytes, each led by its length; 600 bytes
        // become 255, 255 and 90, and the 0 below ends the frame's data.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t len = std::min<size_t>(255, data.size() - at);
            g.push_back(uint8_t(len));
            g.insert(g.end(), data.begin() + at, data.begin() + at + len);
        }
        g.push_back(0);
    }
    g.push_back(0x3B);
    return g;
}

void BM_LgfPicture(benchmark::State& state)
{
    // The argument is the level passed to lgfFile, here 0 and 1.
    const auto& file = lgfFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readImageAt(file, 1, true));
}
BENCHMARK(BM_LgfPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QtBmpOfTheLgfPicture(benchmark::State& state)
{
    const auto& file = bmpFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(qtRead(file, "bmp"));
}
BENCHMARK(BM_QtBmpOfTheLgfPicture)->Unit(benchmark::kMillisecond);

void BM_BmpPicture(benchmark::State& state)
{
    const auto& file = bmpFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(imageFromBytes(file, ".bmp"));
}
BENCHMARK(BM_BmpPicture)->Unit(benchmark::kMillisecond);

void BM_Gif30Frames(benchmark::State& state)
{
    const auto& file = gifFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(imageFromBytes(file, ".gif"));
}
BENCHMARK(BM_Gif30Frames)->Unit(benchmark::kMillisecond);

void BM_QtGif30Frames(benchmark::State& state)
{
    const auto& file = gifFile();
    for (auto _ : state)
        if (qtRead(file, "gif") != 30)
            state.SkipWithError("not 30 frames");
}
BENCHMARK(BM_QtGif30Frames)->Unit(benchmark::kMillisecond);

void BM_MaskedDrawing24(benchmark::State& state)
{
    const tLogoPicture& turtle = *defaultTurtleImage()->frames[3].pictures[0];
    QImage canvas(400, 400, QImage::Format_RGB32);
    canvas.fill(qRgb(255, 255, 255));
    int x = 0;
    for (auto _ : state) {
        drawMasked(canvas, turtle, x, 100);
        // x steps by 7 and stays below 370, so the 24-pixel picture ends by column 393, inside the
        // 400-pixel canvas.
        x = (x + 7) % 370;
        // Keeps the drawing into the canvas from being optimized away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MaskedDrawing24);

} // namespace
