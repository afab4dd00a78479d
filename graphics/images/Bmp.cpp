/*
 * Reads BMP files and the bitmaps inside icons and cursors into QImages, and writes 24-bit and
 * 1-bit BMP files. readBmp and readIconBitmap both go through readHeader, which parses the info
 * header, checks the bit count against the compression, supplies default masks, reads the palette
 * and reports where it ends. decodePixels then either runs the run-length decoder or unpacks rows
 * padded to four bytes, bottom-up unless the height was negative. readIconBitmap halves the height
 * and builds a Mono mask from the alpha or from the mask rows. Both writers start from
 * fileWithHeaders and append rows bottom-up.
 */
#include "graphics/images/Bmp.h"

#include "core/errors/LogoException.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/images/Picture.h"

#include <algorithm>
#include <bit>
#include <climits>

namespace zembrio {

namespace {

// Every reading failure in this file ends here, so any damage shows as the same erImageFile naming
// "BMP".
[[noreturn]] void damaged()
{
    throw eLogoException(erImageFile, std::string("BMP"));
}

// Builds a little-endian value of one to four bytes, folding from the highest byte down: bytes
// 0x34 0x12 read with bytes 2 give 0x1234. A read past the end is damage rather than a read
// outside the span.
uint32_t le(std::span<const uint8_t> b, size_t at, int bytes)
{
    if (at + bytes > b.size())
        damaged();
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + i];
    return v;
}

enum : uint32_t { biRgb = 0, biRle8 = 1, biRle4 = 2, biBitfields = 3 };

// After readHeader, height is the positive row count and topDown keeps the sign it had; masks are
// red, green and blue; palette is filled only for 1 to 8 bits.
struct tHeader {
    int64_t width = 0, height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = biRgb;
    uint32_t masks[3]{};
    std::vector<QRgb> palette;
};

// A channel of a bit-field pixel scaled to 0..255.
struct tChannel {
    uint32_t mask;
    int shift, width;
    // shift is the mask's trailing zeros and width its set bits: mask 0x03E0 gives shift 5, width
    // 5. A zero mask yields 0 for every pixel.
    explicit tChannel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), width(std::popcount(m)) {}
    int of(uint32_t pixel) const
    {
        if (!width)
            return 0;
        const uint32_t v = (pixel & mask) >> shift;
        // A 32-bit-wide channel gets its maximum spelled out, because 1u << 32 is undefined.
        const uint32_t max = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        // Scales the channel to 0..255 in 64 bits: a 5-bit value of 31 gives 31 * 255 / 31 = 255,
        // and 16 gives 131.
        return static_cast<int>(uint64_t(v) * 255 / max);
    }
};

// The info header at base (14 in a file, 0 in an icon's bitmap) and the palette after it. iconRows: the
// height counts the colour rows and the mask rows below them, as icons and cursors store them.
tHeader readHeader(std::span<const uint8_t> f, size_t base, bool iconRows, size_t& paletteEnd)
{
    const uint32_t size = le(f, base, 4);
    tHeader h;
    int paletteEntry = 4;
    // The header size selects the layout: 12 is the old core header with 16-bit sizes, 3-byte
    // palette entries and no compression field, so compression stays biRgb. The other accepted
    // sizes share the 40-byte layout's leading fields.
    if (size == 12) {
        h.width = le(f, base + 4, 2);
        h.height = le(f, base + 6, 2);
        if (le(f, base + 8, 2) != 1)
            damaged();
        h.bits = static_cast<int>(le(f, base + 10, 2));
        paletteEntry = 3;
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
        const int32_t w = static_cast<int32_t>(le(f, base + 4, 4));
        const int32_t hh = static_cast<int32_t>(le(f, base + 8, 4));
        // Width must be positive and the planes field must be 1; a negative height means rows
        // stored top-down, and INT_MIN is refused because its magnitude does not fit an int.
        if (w <= 0 || hh == 0 || hh == INT_MIN || le(f, base + 12, 2) != 1)
            damaged();
        h.width = w;
        h.topDown = hh < 0;
        h.height = hh < 0 ? -int64_t(hh) : hh;
        h.bits = static_cast<int>(le(f, base + 14, 2));
        h.compression = le(f, base + 16, 4);
    } else {
        damaged();
    }
    // An icon's height counts its colour rows and its mask rows, so 64 becomes 32 for a 32 by 32
    // icon; top-down icons are refused.
    if (iconRows) {
        if (h.topDown || h.height < 2)
            damaged();
        h.height /= 2;
    }
    if (!withinPixelBudget(h.width, h.height))
        damaged();
    // Masks and the palette follow the info header, so reading continues from its end.
    const size_t headerEnd = base + size_t(size);
    size_t at = headerEnd;
    switch (h.compression) {
    case biRgb:
        if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
            damaged();
        break;
    case biRle8:
    case biRle4:
        // Run-length data must match its bit count (8 or 4) and must be bottom-up.
        if (h.bits != (h.compression == biRle8 ? 8 : 4) || h.topDown)
            damaged();
        break;
    case biBitfields:
        if (h.bits != 16 && h.bits != 32)
            damaged();
        // The masks follow a plain info header and sit inside the longer ones.
        for (int i = 0; i < 3; ++i)
            h.masks[i] = le(f, base + 40 + 4 * i, 4);
        // With a 40-byte header the three masks take 12 bytes after it, so the palette start moves
        // past them.
        if (size == 40)
            at += 12;
        break;
    default:
        damaged();
    }
    // Uncompressed 16- and 32-bit pixels get default masks: 5-5-5 for 16 bits, 8-8-8 for 32 bits
    // with the top byte ignored.
    if (h.compression == biRgb && h.bits == 16) {
        h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
    } else if (h.compression == biRgb && h.bits == 32) {
        h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
    }
    if (h.bits <= 8) {
        // The core header has no colour count, and a count of 0 or more than 2^bits means the full
        // table: 4 bits with a count of 0 gives 16 entries.
        uint32_t count = size == 12 ? 0 : le(f, base + 32, 4);
        const uint32_t most = 1u << h.bits;
        if (count == 0 || count > most)
            count = most;
        // The palette must lie inside the file; only what is there is used.
        if (at + uint64_t(count) * paletteEntry > f.size())
            damaged();
        h.palette.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const size_t p = at + size_t(i) * paletteEntry;
            // Entries are stored blue, green, red (then a reserved byte in the 4-byte form), so
            // the order is swapped into qRgb.
            h.palette[i] = qRgb(f[p + 2], f[p + 1], f[p]);
        }
        at += size_t(count) * paletteEntry;
    }
    // paletteEnd is the earliest place pixel data may start.
    paletteEnd = at;
    return h;
}

// Run-length coded indices, bottom-up: every write is checked against the picture.
void decodeRle(std::span<const uint8_t> data, const tHeader& h, QImage& out)
{
    // Reads byte pairs: a nonzero count repeats the value (4-bit data alternates high and low
    // nibble), while a zero count is an escape with 0 ending the line, 1 ending the bitmap, 2
    // moving by a delta and anything else introducing that many literal indices. Pixels never
    // written keep the index 0 that decodePixels filled in.
    const bool four = h.compression == biRle4;
    int64_t x = 0, row = 0; // row counts from the bottom
    size_t i = 0;
    // put drops writes outside the picture but still advances x, so a delta or an over-long run
    // cannot write out of bounds.
    auto put = [&](int index) {
        if (x < h.width && row < h.height)
            out.scanLine(static_cast<int>(h.height - 1 - row))[x] = static_cast<uchar>(index);
        ++x;
    };
    while (i + 1 < data.size() && row < h.height) {
        const uint8_t n = data[i], v = data[i + 1];
        i += 2;
        if (n > 0) {
            // A run of 3 with value 0x12 in 4-bit data gives indices 1, 2, 1; the part of a run
            // past the width is dropped.
            for (int k = 0; k < n && x < h.width; ++k)
                put(four ? (k & 1 ? v & 0x0F : v >> 4) : v);
            continue;
        }
        if (v == 0) {
            x = 0, ++row;
        } else if (v == 1) {
            return;
        } else if (v == 2) {
            // A delta cut off by the end of the data stops decoding quietly.
            if (i + 1 >= data.size())
                return;
            x += data[i], row += data[i + 1];
            i += 2;
        } else {
            const size_t bytes = four ? (v + 1) / 2 : v;
            if (i + bytes > data.size())
                damaged();
            for (int k = 0; k < v; ++k)
                put(four ? (k & 1 ? data[i + k / 2] & 0x0F : data[i + k / 2] >> 4) : data[i + k]);
            // Literal data is padded to an even byte count: 5 four-bit indices take 3 bytes and
            // advance 4.
            i += (bytes + 1) & ~size_t(1);
        }
    }
}

uint64_t pixelStride(const tHeader& h)
{
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits is 72 bits, so (72 + 31) /
    // 32 * 4 = 12 bytes.
    return (uint64_t(h.width) * h.bits + 31) / 32 * 4;
}

// The pixels of a checked header from data, which starts at the first row.
QImage decodePixels(const tHeader& h, std::span<const uint8_t> data)
{
    const int w = static_cast<int>(h.width), ht = static_cast<int>(h.height);
    const bool indexed = h.bits <= 8;
    // The pixels are charged before the image is allocated.
    chargeDecodedPixels(w, ht);
    QImage out = newImage(w, ht, indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (indexed) {
        QList<QRgb> table(h.palette.begin(), h.palette.end());
        out.setColorTable(table);
    }
    if (h.compression == biRle8 || h.compression == biRle4) {
        out.fill(0);
        decodeRle(data, h, out);
        return out;
    }
    const uint64_t stride = pixelStride(h);
    // Uncompressed data must hold every padded row, or the file is damaged.
    if (stride * h.height > data.size())
        damaged();
    // Used only for indexed pictures, where the palette holds at least one entry.
    const uchar last = static_cast<uchar>(h.palette.empty() ? 0 : h.palette.size() - 1);
    const tChannel red(h.masks[0]), green(h.masks[1]), blue(h.masks[2]);
    for (int y = 0; y < ht; ++y) {
        // Row y of the picture comes from stored row y when top-down, otherwise from ht - 1 - y.
        const uint8_t* src = data.data() + stride * (h.topDown ? y : ht - 1 - y);
        if (indexed) {
            uchar* line = out.scanLine(y);
            for (int x = 0; x < w; ++x) {
                const int bit = x * h.bits;
                // Indices are packed from the most significant bit: at 4 bits, pixel 0 shifts by 4
                // (high nibble) and pixel 1 by 0; at 1 bit, pixel 2 shifts by 5.
                const int index = (src[bit >> 3] >> (8 - h.bits - (bit & 7))) & ((1 << h.bits) - 1);
                line[x] = std::min(static_cast<uchar>(index), last); // indices past the palette: clamped
            }
            continue;
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (h.bits == 24) {
            for (int x = 0; x < w; ++x, src += 3)
                line[x] = 0xFF000000u | uint32_t(src[2]) << 16 | uint32_t(src[1]) << 8 | src[0];
            continue;
        }
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = src + (h.bits / 8) * x;
            // 16- and 32-bit pixels are little-endian words split by the masks.
            const uint32_t v = h.bits == 16 ? uint32_t(p[0]) | uint32_t(p[1]) << 8
                                            : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            line[x] = qRgb(red.of(v), green.of(v), blue.of(v));
        }
    }
    return out;
}

void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    // Low byte first, as every BMP field is stored.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes the 14-byte file header and a 40-byte info header for a bottom-up, uncompressed picture,
// followed by the palette; the caller appends stride * h bytes of rows. With the 2-entry mask
// palette the pixel offset is 14 + 40 + 8 = 62.
std::vector<uint8_t> fileWithHeaders(int w, int h, int bits, std::span<const QRgb> palette, size_t stride)
{
    std::vector<uint8_t> out;
    const uint32_t offset = 14 + 40 + 4 * uint32_t(palette.size());
    const uint64_t total = offset + uint64_t(stride) * h;
    out.reserve(total);
    out.push_back('B'), out.push_back('M');
    putLe(out, static_cast<uint32_t>(total), 4);
    putLe(out, 0, 4);
    putLe(out, offset, 4);
    putLe(out, 40, 4);
    putLe(out, w, 4);
    putLe(out, h, 4);
    putLe(out, 1, 2);
    putLe(out, bits, 2);
    putLe(out, biRgb, 4);
    putLe(out, static_cast<uint32_t>(uint64_t(stride) * h), 4);
    putLe(out, 3780, 4); // 96 dots per inch
    putLe(out, 3780, 4);
    putLe(out, static_cast<uint32_t>(palette.size()), 4);
    putLe(out, 0, 4);
    for (QRgb c : palette) {
        out.push_back(static_cast<uint8_t>(qBlue(c)));
        out.push_back(static_cast<uint8_t>(qGreen(c)));
        out.push_back(static_cast<uint8_t>(qRed(c)));
        out.push_back(0);
    }
    return out;
}

} // namespace

QImage readBmp(std::span<const uint8_t> f)
{
    // 26 bytes hold the 14-byte file header and the 12-byte core header, the smallest possible.
    if (f.size() < 26 || f[0] != 'B' || f[1] != 'M')
        damaged();
    size_t paletteEnd = 0;
    const tHeader h = readHeader(f, 14, false, paletteEnd);
    // The file header's pixel-data offset, at byte 10.
    const uint32_t offset = le(f, 10, 4);
    // Pixels start where the header says, but never inside the headers or the palette.
    const size_t start = std::max<size_t>(offset, paletteEnd);
    if (start > f.size())
        damaged();
    return decodePixels(h, f.subspan(start));
}

tIconBitmap readIconBitmap(std::span<const uint8_t> dib)
{
    size_t paletteEnd = 0;
    // The icon bitmap has no file header, so its info header starts at 0 and its pixels follow the
    // palette directly.
    const tHeader h = readHeader(dib, 0, true, paletteEnd);
    // Icons may not be run-length coded, since the mask rows must be found at a fixed place after
    // the colour rows.
    if (h.compression == biRle8 || h.compression == biRle4 || paletteEnd > dib.size())
        damaged();
    const auto data = dib.subspan(paletteEnd);
    tIconBitmap out{decodePixels(h, data), {}};
    const int w = out.image.width(), ht = out.image.height();
    const uint64_t colourBytes = pixelStride(h) * h.height;
    const uint64_t maskStride = (uint64_t(h.width) + 31) / 32 * 4;
    // The colour rows and the 1-bit mask rows, each padded to four bytes, must both fit in the
    // data.
    if (colourBytes + maskStride * h.height > data.size())
        damaged();
    out.mask = newImage(w, ht, QImage::Format_Mono);
    out.mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // 32-bit bitmaps with any alpha say transparency there; the others in the mask rows.
    bool alpha = false;
    // Any nonzero alpha byte in a 32-bit bitmap means its alpha, not the mask rows, decides
    // transparency.
    if (h.bits == 32 && h.compression == biRgb)
        for (uint64_t i = 3; i < colourBytes && !alpha; i += 4)
            alpha = data[i] != 0;
    for (int y = 0; y < ht; ++y) {
        const int row = ht - 1 - y;
        uchar* line = out.mask.scanLine(y);
        if (alpha) {
            // The row is cleared first, because only the transparent pixels (alpha below 128) set
            // bits.
            std::fill_n(line, out.mask.bytesPerLine(), 0);
            const uint8_t* src = data.data() + pixelStride(h) * row;
            for (int x = 0; x < w; ++x)
                if (src[4 * x + 3] < 128)
                    line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
        } else {
            // Mask rows are stored bottom-up like the colour rows and are copied byte for byte,
            // since both use the most significant bit first.
            std::copy_n(data.data() + colourBytes + maskStride * row, (w + 7) / 8, line);
        }
    }
    return out;
}

std::vector<uint8_t> writeBmp24(const QImage& source)
{
    // Converted to RGB32 so each pixel reads as one QRgb, whatever the source format.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const size_t stride = (size_t(w) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> out = fileWithHeaders(w, h, 24, {}, stride);
    for (int y = h - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const size_t rowStart = out.size();
        for (int x = 0; x < w; ++x) {
            out.push_back(static_cast<uint8_t>(qBlue(line[x])));
            out.push_back(static_cast<uint8_t>(qGreen(line[x])));
            out.push_back(static_cast<uint8_t>(qRed(line[x])));
        }
        // Pads each row with zero bytes up to the four-byte stride.
        out.resize(rowStart + stride, 0);
    }
    return out;
}

// Copies the Mono rows' bytes as they are: the black, white palette keeps a set bit meaning the
// same colour.
std::vector<uint8_t> writeBmpMask(const QImage& mask)
{
    const int w = mask.width(), h = mask.height();
    const size_t stride = (size_t(w) + 31) / 32 * 4;
    const QRgb palette[] = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    std::vector<uint8_t> out = fileWithHeaders(w, h, 1, palette, stride);
    for (int y = h - 1; y >= 0; --y) {
        const uchar* line = mask.constScanLine(y);
        const size_t rowStart = out.size();
        out.insert(out.end(), line, line + (w + 7) / 8);
        // Bits past the width stay clear.
        if (w % 8)
            out.back() &= static_cast<uint8_t>(0xFF << (8 - w % 8));
        out.resize(rowStart + stride, 0);
    }
    return out;
}

} // namespace zembrio
