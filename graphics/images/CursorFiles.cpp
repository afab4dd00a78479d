/*
 * Reads cursor and icon files into pictures with a mask and a hotspot. readCursorFile sends .ani
 * files to readAnimatedCursor, which walks the RIFF chunks to the first "icon" frame and reads
 * that as a directory; other bytes go straight to readDirectory. readDirectory picks the entry
 * nearest to 32 by 32 and decodes it as PNG through Qt or as a BMP icon bitmap. cursorOfFileName
 * reads .cur and .ani files this way and takes any other file through the general image reader.
 * Every byte access goes through tCursorBytes, which throws erImageFile naming the format.
 */
#include "graphics/images/CursorFiles.h"

#include "core/errors/LogoException.h"
#include "graphics/images/Bmp.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/ImageMemory.h"
#include "shell/ProjectFiles.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace zembrio {

namespace {

// The size the cursor is shown at: the directory entry nearest to it is read.
constexpr int kPreferredSize = 32;

// Bounds-checked little-endian reads over the file; offsets are 64-bit so that adding a 32-bit
// size from the file cannot wrap. kind names the format in errors ("CUR" or "ANI").
class tCursorBytes {
public:
    tCursorBytes(std::span<const uint8_t> bytes, const char* kind) : m_bytes(bytes), m_kind(kind) {}

    [[noreturn]] void damaged() const { throw eLogoException(erImageFile, std::string(m_kind)); }

    uint32_t le(uint64_t at, int count) const
    {
        if (at + count > m_bytes.size())
            damaged();
        uint32_t v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = v << 8 | m_bytes[at + i];
        return v;
    }
    bool tagAt(uint64_t at, const char* tag) const
    {
        return at + 4 <= m_bytes.size() && std::memcmp(m_bytes.data() + at, tag, 4) == 0;
    }
    std::span<const uint8_t> part(uint64_t at, uint64_t size) const
    {
        if (at + size > m_bytes.size())
            damaged();
        return m_bytes.subspan(at, size);
    }
    const char* kind() const { return m_kind; }

private:
    std::span<const uint8_t> m_bytes;
    const char* m_kind;
};

bool isPng(std::span<const uint8_t> data)
{
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data.size() >= sizeof signature && std::equal(std::begin(signature), std::end(signature), data.begin());
}

// An icon directory (type 1, hotspot at the centre) or a cursor directory (type 2, hotspot in the entry).
tPictureRef readDirectory(std::span<const uint8_t> bytes, const char* kind)
{
    const tCursorBytes f(bytes, kind);
    const uint32_t type = f.le(2, 2);
    const uint32_t count = f.le(4, 2);
    if (f.le(0, 2) != 0 || (type != 1 && type != 2) || count == 0)
        f.damaged();
    // Called only for its bounds check.
    f.part(6, uint64_t(16) * count); // the whole directory is there
    uint32_t best = 0;
    int bestDistance = INT32_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t e = 6 + uint64_t(16) * i;
        // A size byte of 0 means 256. With 32 preferred, a 48 by 48 and a 16 by 16 entry both lie
        // 32 away; the strict comparison keeps the first on a tie.
        const int w = f.le(e, 1) ? int(f.le(e, 1)) : 256, h = f.le(e + 1, 1) ? int(f.le(e + 1, 1)) : 256;
        const int distance = std::abs(w - kPreferredSize) + std::abs(h - kPreferredSize);
        if (distance < bestDistance)
            best = i, bestDistance = distance;
    }
    const uint64_t e = 6 + uint64_t(16) * best;
    // The entry holds the image's byte size at 8 and its offset in the file at 12.
    const std::span<const uint8_t> data = f.part(f.le(e + 12, 4), f.le(e + 8, 4));
    QImage image, mask;
    if (isPng(data)) {
        tReadFrames read = readWithQt(data, "png");
        if (read.frames.empty())
            f.damaged();
        image = std::move(read.frames.front());
        mask = maskFromAlpha(image);
    } else {
        tIconBitmap bitmap = readIconBitmap(data);
        image = std::move(bitmap.image);
        mask = std::move(bitmap.mask);
    }
    // Icons take the centre (16 for a 32-wide image); cursors take the entry's two 16-bit fields.
    // Both are clamped so the hotspot stays on a pixel.
    const int hotX = type == 2 ? int(f.le(e + 4, 2)) : image.width() / 2;
    const int hotY = type == 2 ? int(f.le(e + 6, 2)) : image.height() / 2;
    return std::make_shared<tLogoPicture>(image, mask, std::min(hotX, image.width() - 1),
                                          std::min(hotY, image.height() - 1));
}

// The first "icon" chunk of the "fram" list of a RIFF "ACON" file.
tPictureRef readAnimatedCursor(std::span<const uint8_t> bytes)
{
    const tCursorBytes f(bytes, "ANI");
    if (!f.tagAt(0, "RIFF") || !f.tagAt(8, "ACON"))
        f.damaged();
    // The RIFF size counts from byte 8, and chunk bodies are padded to an even length.
    const uint64_t end = 8 + uint64_t(f.le(4, 4));
    f.part(0, end); // a file shorter than its RIFF size is cut off
    uint64_t at = 12;
    while (at + 8 <= end) {
        const uint64_t size = f.le(at + 4, 4);
        const uint64_t next = at + 8 + size + (size & 1);
        if (at + 8 + size > end)
            f.damaged();
        if (f.tagAt(at, "LIST") && size >= 4 && f.tagAt(at + 8, "fram")) {
            // A "fram" list's sub-chunks start after the 8-byte chunk header and the 4-byte list
            // type, and must stay inside that list.
            for (uint64_t frame = at + 12; frame + 8 <= at + 8 + size;) {
                const uint64_t frameSize = f.le(frame + 4, 4);
                if (frame + 8 + frameSize > at + 8 + size)
                    f.damaged();
                if (f.tagAt(frame, "icon"))
                    return readDirectory(f.part(frame + 8, frameSize), "ANI");
                frame += 8 + frameSize + (frameSize & 1);
            }
        }
        at = next;
    }
    f.damaged(); // no frame
}

std::string lowerAscii(std::string text)
{
    // Only A to Z are lowered; other bytes are kept as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return text;
}

} // namespace

tPictureRef readCursorFile(std::span<const uint8_t> bytes, std::string_view extension)
{
    tDecodeScope file;
    if (lowerAscii(std::string(extension)) == ".ani")
        return readAnimatedCursor(bytes);
    return readDirectory(bytes, "CUR");
}

tPictureRef cursorOfFileName(const std::string& name)
{
    const std::string extension = lowerAscii(fileExtension(fileNamePart(name)));
    if (extension == ".cur" || extension == ".ani")
        return readCursorFile(readProjectFileBytes(name, kPictureFileCap), extension);
    // Any other extension goes through the general image reader; a file with no picture is
    // erEmptyImage, otherwise the first picture of the first frame is used.
    const tRef<tLogoImage> image = imageOfFileName(name, true);
    if (!image->firstPicture())
        throw eLogoException(erEmptyImage);
    return image->frames.front().pictures.front();
}

} // namespace zembrio
