/*
 * Reads and writes images and icons as top-level chunks of the LGF graphic file. An image body is
 * a head (zero angle, loop byte, style byte) followed by frame groups. Each group holds an "FS 1"
 * set of picture records, and each record has sub-chunks for the hotspot and delay, the BMP pixels
 * and a BMP mask. The tags ending in Z hold deflated data. Readers skip unknown or damaged parts
 * instead of failing, and they count decoding against budgets through tDecodeScope; firstOnly
 * stops after the first picture found. Writers mirror the readers, and appendTopChunk either
 * starts a new file or checks the magic of an existing one.
 */
#include "graphics/lgf/ImageChunks.h"

#include "core/errors/LogoException.h"
#include "graphics/images/Bmp.h"
#include "graphics/images/ImageMemory.h"
#include "shell/lgf/LgfChunks.h"

#include <cmath>

namespace zembrio {

namespace {

using lgf::tByteReader;
using lgf::tChunk;
using lgf::tLgfWriter;

[[noreturn]] void readError()
{
    // Used when the stored zero angle is not finite.
    throw eStreamError("Stream read error");
}

// A picture record: sub-chunks, each known tag taken the first time it occurs.
tPictureRef readPictureRecord(tByteReader& r)
{
    // The record's sub-chunk count. Unknown tags and repeats of a known tag are still read, which
    // keeps the reader in step, but are ignored.
    const int32_t m = r.readCount(8);
    int hotX = 0, hotY = 0, delay = 0;
    bool haveHead = false;
    QImage image, mask;
    bool haveImage = false, haveMask = false;
    for (int32_t i = 0; i < m; ++i) {
        const tChunk sub = r.readChunk();
        if (sub.is("F  1") && !haveHead) {
            haveHead = true;
            // A short head leaves the defaults in place.
            if (sub.data.size() < 12)
                continue; // a short record: hotspot (0, 0) and delay 0
            tByteReader head(sub.data);
            hotX = head.readInt32();
            hotY = head.readInt32();
            delay = head.readInt32();
        } else if (sub.is("FI 1") && !haveImage) {
            haveImage = true;
            image = readBmp(sub.data);
        } else if (sub.is("FM 1") && !haveMask) {
            haveMask = true;
            mask = maskFromBmp(readBmp(sub.data));
        }
    }
    // A record without pixels yields nullptr, and readFrameGroup leaves it out.
    if (image.isNull())
        return nullptr; // no pixels: nothing to show
    if (!mask.isNull() && mask.size() != image.size())
        mask = QImage(); // a mask of another size is no mask of this picture
    return std::make_shared<tLogoPicture>(image, mask, hotX, hotY, delay);
}

bool readFrameGroup(tByteReader& r, bool firstOnly, tLogoFrame& frame)
{
    // Every chunk of the group is read, even after the set is found, so r ends past the whole
    // group.
    const int32_t n = r.readCount(8);
    bool found = false;
    for (int32_t i = 0; i < n; ++i) {
        const tChunk chunk = r.readChunk();
        if (found || !chunk.is("FS 1"))
            continue;
        found = true;
        tByteReader fr(chunk.data);
        const int32_t pictures = fr.readCount(4);
        // In firstOnly mode reading stops once one picture is kept. The rest stay unread in fr,
        // which is a separate reader over the chunk's data.
        for (int32_t p = 0; p < pictures && !(firstOnly && !frame.pictures.empty()); ++p)
            if (tPictureRef picture = readPictureRecord(fr))
                frame.pictures.push_back(std::move(picture));
    }
    return found;
}

void writePictureRecord(tLgfWriter& w, const tLogoPicture& picture)
{
    // The sub-chunk count: head and pixels, plus the mask when there is one, matching what
    // readPictureRecord expects.
    w.int32(picture.hasMask() ? 3 : 2);
    const size_t head = w.beginChunk("F  1");
    w.int32(picture.hotX());
    w.int32(picture.hotY());
    w.int32(picture.delay());
    w.endChunk(head);
    w.chunk("FI 1", writeBmp24(picture.image()));
    if (picture.hasMask())
        w.chunk("FM 1", writeBmpMask(picture.mask()));
}

void startGraphicFile(std::vector<uint8_t>& file)
{
    // An empty vector gets a new file header; anything else must already carry the graphic-file
    // magic.
    if (file.empty())
        tLgfWriter(file).beginFile(4);
    else
        lgf::checkMagic(file, lgf::tPurpose::graphicFile);
}

// A top-level chunk of a graphic file, compressed under its other tag when a level is given.
void appendTopChunk(std::vector<uint8_t>& file, std::string_view plainTag, std::string_view packedTag,
                    const std::vector<uint8_t>& data, int compressionLevel)
{
    startGraphicFile(file);
    tLgfWriter w(file);
    if (compressionLevel > 0)
        w.chunk(packedTag, lgf::deflateChunk(data, compressionLevel), true);
    else
        w.chunk(plainTag, data, true);
}

} // namespace

QImage maskFromBmp(const QImage& bmp)
{
    if (bmp.isNull())
        return {};
    QImage mask = newImage(bmp.width(), bmp.height(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    for (int y = 0; y < bmp.height(); ++y)
        for (int x = 0; x < bmp.width(); ++x) {
            // Indexed BMPs mark transparency with any nonzero index. Other formats use lightness,
            // so gray 200 is transparent and gray 100 is opaque.
            const bool set = bmp.format() == QImage::Format_Indexed8 ? bmp.constScanLine(y)[x] != 0
                                                                     : qGray(bmp.pixel(x, y)) >= 128;
            if (set)
                mask.setPixel(x, y, 1);
        }
    return mask;
}

tRef<tLogoImage> readImageBody(std::span<const uint8_t> body, bool firstOnly)
{
    tDecodeScope scope; // every picture of the image counts against one budget
    tByteReader r(body);
    tRef<tLogoImage> image(new tLogoImage);
    image->zeroAngle = r.readDouble();
    // Rejected as a stream error here, before normalisedAngle could throw erBadValue.
    if (!std::isfinite(image->zeroAngle))
        readError();
    // A stored angle of -90 is kept as 270.
    image->zeroAngle = normalisedAngle(image->zeroAngle);
    image->loop = r.readByte() != 0;
    image->turnWithHeading = r.readByte() != 0;
    const int32_t frames = r.readCount(4);
    for (int32_t f = 0; f < frames; ++f) {
        tLogoFrame frame;
        if (readFrameGroup(r, firstOnly, frame)) // a group without its set record is left out
            image->frames.push_back(std::move(frame));
        // Frame groups after the first kept frame are not read.
        if (firstOnly && !image->frames.empty())
            break;
    }
    return image;
}

tRef<tLogoImage> readImageChunk(const tChunk& chunk, bool firstOnly)
{
    if (chunk.is("IM 1"))
        return readImageBody(chunk.data, firstOnly);
    if (chunk.is("IMZ1"))
        return readImageBody(lgf::inflateChunk(chunk.data), firstOnly);
    return {};
}

std::vector<tRef<tLogoImage>> readImages(std::span<const uint8_t> file, int count, bool firstOnly)
{
    tDecodeScope whole; // and every image of the file against another
    lgf::checkMagic(file, lgf::tPurpose::graphicFile);
    std::vector<tRef<tLogoImage>> images;
    for (const tChunk& chunk : lgf::topChunks(file)) {
        // A negative count means no limit; chunks that are not images give an empty result and are
        // skipped.
        if (count >= 0 && static_cast<int>(images.size()) >= count)
            break;
        if (tRef<tLogoImage> image = readImageChunk(chunk, firstOnly))
            images.push_back(std::move(image));
    }
    return images;
}

tRef<tLogoImage> readImageAt(std::span<const uint8_t> file, int k, bool firstOnly)
{
    lgf::checkMagic(file, lgf::tPurpose::graphicFile);
    int seen = 0;
    // k is 1-based and counts plain and compressed image chunks alike, so other chunk types never
    // shift the numbering. Only the chosen chunk is decoded, and k of 0 or past the end gives an
    // empty result.
    for (const tChunk& chunk : lgf::topChunks(file))
        if ((chunk.is("IM 1") || chunk.is("IMZ1")) && ++seen == k)
            return readImageChunk(chunk, firstOnly);
    return {};
}

std::vector<uint8_t> writeImageBody(const tLogoImage& image)
{
    std::vector<uint8_t> body;
    tLgfWriter w(body);
    w.real(image.zeroAngle);
    w.byte(image.loop ? 1 : 0);
    w.byte(image.turnWithHeading ? 1 : 0);
    w.int32(static_cast<int32_t>(image.frames.size()));
    for (const tLogoFrame& frame : image.frames) {
        // Each group holds exactly one chunk, the set, which is what readFrameGroup looks for.
        w.int32(1);
        const size_t set = w.beginChunk("FS 1");
        w.int32(static_cast<int32_t>(frame.pictures.size()));
        for (const tPictureRef& picture : frame.pictures)
            writePictureRecord(w, *picture);
        w.endChunk(set);
    }
    return body;
}

void appendImage(std::vector<uint8_t>& file, const tLogoImage& image, int compressionLevel)
{
    appendTopChunk(file, "IM 1", "IMZ1", writeImageBody(image), compressionLevel);
}

void appendIcon(std::vector<uint8_t>& file, const QImage& icon, int compressionLevel)
{
    // Icons are stored as a bare 24-bit BMP, without picture records.
    appendTopChunk(file, "IC 1", "ICZ1", writeBmp24(icon), compressionLevel);
}

QImage readIconChunk(const tChunk& chunk)
{
    if (chunk.is("IC 1"))
        return readBmp(chunk.data);
    if (chunk.is("ICZ1"))
        return readBmp(lgf::inflateChunk(chunk.data));
    // Chunks with other tags give a null image.
    return {};
}

} // namespace zembrio
