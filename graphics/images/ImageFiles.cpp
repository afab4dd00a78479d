/*
 * Decodes a picture file's bytes into an image according to its extension. Graphic files go to
 * readImageAt, BMP to readBmp, JPEG to libjpeg, and GIF and ICO to Qt's QImageReader.
 * imageFromBytes opens one decode scope for the whole file, so every picture a reader charges
 * through chargeDecodedPixels counts against the same total. Each reader checks a picture's size
 * against the pixel budget before it allocates pixels. Pictures from picture files get a mask from
 * their alpha and a hotspot at their centre.
 */
#include "graphics/images/ImageFiles.h"

#include "core/errors/LogoException.h"
#include "graphics/images/Bmp.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/lgf/ImageChunks.h"

#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zembrio {

namespace {

// Only ASCII A–Z are lowered, by adding 32 ('A' becomes 'a'), so ".BMP" and ".bmp" compare equal
// and every other byte is kept as it is.
std::string lowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

[[noreturn]] void damaged(const char* kind)
{
    throw eLogoException(erImageFile, std::string(kind));
}

// libjpeg ends the process on an error unless told otherwise: ours jumps back to the reader.
struct tJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

// As error_exit this never returns into libjpeg. It jumps back to readJpeg's setjmp with value 1,
// and that branch destroys the decompressor, frees the picture and reports the file as damaged.
void jpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<tJpegError*>(info->err)->back, 1);
}

// As emit_message this drops warnings, so a slightly damaged JPEG still reads and prints nothing.
void jpegQuiet(j_common_ptr, int) {}

// The frames' delays: GIF files often say 0, which the animation raises to its minimum later.
constexpr int kMaxFrames = 10000;

} // namespace

QImage readJpeg(std::span<const uint8_t> bytes)
{
    jpeg_decompress_struct info{};
    tJpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegQuiet;
    // Only plain data between setjmp and longjmp: the picture lives outside, and is released on failure.
    QImage* image = new QImage;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        delete image;
        damaged("JPEG");
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    // A damaged header arrives here through jpegFailed. The size is checked before anything is
    // decompressed or allocated.
    jpeg_read_header(&info, TRUE);
    if (!withinPixelBudget(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        delete image;
        damaged("JPEG");
    }
    // chargeDecodedPixels throws a C++ exception, which the setjmp branch never sees. It is caught
    // here so the decompressor and the picture are released before the exception is passed on.
    try {
        chargeDecodedPixels(info.image_width, info.image_height);
    } catch (...) {
        jpeg_destroy_decompress(&info);
        delete image;
        throw;
    }
    // RGB output gives three bytes per pixel, the layout of Format_RGB888. A stream that still
    // reports another component count takes the damaged path.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(&info);
        delete image;
        throw eOutOfMemory();
    }
    if (info.output_components != 3)
        std::longjmp(error.back, 1);
    // Each call decodes one row straight into the bitmap's row. The 32-bit padding QImage adds
    // lies past the 3×width bytes that libjpeg writes.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    QImage result = std::move(*image);
    delete image;
    return result;
}

tReadFrames readWithQt(std::span<const uint8_t> bytes, const char* format)
{
    // fromRawData wraps the span without copying it, so the bytes must outlive the reader; here
    // they do, within this call.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The allocation limit is in megabytes: the pixel budget at 4 bytes a pixel. For example, 2^28
    // pixels give 2^30 bytes, which is 1024 MB. The limit never goes below 1.
    reader.setAllocationLimit(static_cast<int>(std::max<int64_t>(pixelBudget() * 4 >> 20, 1)));
    tReadFrames out;
    const QSize size = reader.size();
    // An oversized canvas yields no frames, which imageFromBytes reports as a damaged file.
    if (size.isValid() && !withinPixelBudget(size.width(), size.height()))
        return out;
    int64_t pixels = 0;
    out.loopCount = reader.loopCount();
    while (static_cast<int>(out.frames.size()) < kMaxFrames) {
        // An animation reads on until its end; icons hold several pictures that are no animation.
        if (!out.frames.empty() && !reader.supportsAnimation()) {
            const int next = static_cast<int>(out.frames.size());
            if (next >= reader.imageCount() || !reader.jumpToImage(next))
                break;
        }
        // Each frame is as large as the animation's canvas: counted before it is decoded.
        const QSize next = reader.size();
        if (next.isValid()) {
            if (pixels + int64_t(next.width()) * next.height() > pixelBudget())
                break; // the whole animation counts against one picture's budget
            chargeDecodedPixels(next.width(), next.height());
        }
        QImage frame;
        if (!reader.read(&frame) || frame.isNull())
            break;
        // The decoded size is counted again after reading, which also covers frames whose size the
        // reader could not tell in advance.
        pixels += int64_t(frame.width()) * frame.height();
        if (pixels > pixelBudget())
            break;
        out.delays.push_back(reader.nextImageDelay());
        out.frames.push_back(std::move(frame));
    }
    return out;
}

QImage maskFromAlpha(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return {};
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    requireImage(argb);
    QImage mask = newImage(argb.width(), argb.height(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    bool any = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) < 128) {
                mask.setPixel(x, y, 1);
                any = true;
            }
    }
    return any ? mask : QImage();
}

tRef<tLogoImage> singlePictureImage(const QImage& image, const QImage& mask)
{
    // The hotspot is the integer centre, so a 5×3 picture gets (2, 1). The delay is 0.
    auto picture = std::make_shared<tLogoPicture>(image, mask, image.width() / 2, image.height() / 2, 0);
    return tRef<tLogoImage>(new tLogoImage({tLogoFrame{{picture}}}));
}

tRef<tLogoImage> imageFromBytes(std::span<const uint8_t> bytes, std::string_view extension, int k, bool firstOnly)
{
    tDecodeScope file; // every picture of the file counts against one budget
    const std::string ext = lowerAscii(extension);
    if (ext == ".lgf" || ext == ".lgw") {
        // k and firstOnly are used only for graphic files; every other kind below ignores k.
        tRef<tLogoImage> image = readImageAt(bytes, k, firstOnly);
        if (!image)
            throw eLogoException(erEmptyImage);
        return image;
    }
    if (ext == ".bmp")
        return singlePictureImage(readBmp(bytes), {});
    if (ext == ".jpg" || ext == ".jpe" || ext == ".jpeg")
        return singlePictureImage(readJpeg(bytes), {});
    const char* format = ext == ".gif" ? "gif" : ext == ".ico" ? "ico" : nullptr;
    if (!format)
        throw eLogoException(erEmptyImage); // metafiles and unknown kinds
    tReadFrames read = readWithQt(bytes, format);
    if (read.frames.empty())
        damaged(ext == ".gif" ? "GIF" : "ICO");
    if (ext == ".ico") {
        // An icon file holds one picture in several sizes: the largest shows it best.
        size_t best = 0;
        // Strict > keeps the earliest of equal areas: for entries of 16×16, 32×32 and 32×32, index
        // 1 is chosen.
        for (size_t i = 1; i < read.frames.size(); ++i)
            if (read.frames[i].width() * read.frames[i].height() > read.frames[best].width() * read.frames[best].height())
                best = i;
        return singlePictureImage(read.frames[best], maskFromAlpha(read.frames[best]));
    }
    tLogoFrame frame;
    // All frames of a GIF become pictures of one animation frame, and firstOnly keeps only the
    // first of them. A negative delay is stored as 0.
    for (size_t i = 0; i < read.frames.size() && !(firstOnly && i > 0); ++i) {
        const QImage& f = read.frames[i];
        frame.pictures.push_back(std::make_shared<tLogoPicture>(f, maskFromAlpha(f), f.width() / 2, f.height() / 2,
                                                                std::max(read.delays[i], 0)));
    }
    tRef<tLogoImage> image(new tLogoImage({std::move(frame)}));
    // Any non-zero loop count from the reader marks the image as looping.
    image->loop = read.loopCount != 0;
    return image;
}

} // namespace zembrio
