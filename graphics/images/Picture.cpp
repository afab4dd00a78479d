/*
 * Builds and transforms immutable pictures. Each picture holds RGB32 pixels, an optional 1-bit
 * mask whose set bits are transparent, and a premultiplied ARGB sprite built from both, so drawing
 * becomes a per-pixel select. The constructor charges the image memory budget from the dimensions
 * before it converts anything. The scale, rotate and tint operations make new QImages and a new
 * picture through that constructor, while withHotspot and withDelay copy the object and share its
 * pixels and charge. A process-wide pixel budget bounds picture sizes, and normalisedAngle serves
 * both rotation and frame choice by heading.
 */
#include "graphics/images/Picture.h"

#include "core/errors/LogoException.h"
#include "graphics/images/ImageMemory.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace zembrio {

namespace {

// The two-entry table makes index 1 white and index 0 black; filling with 0 starts every pixel
// opaque, and callers set bits for transparent pixels.
QImage monoMask(int w, int h)
{
    QImage mask = newImage(w, h, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    return mask;
}

// Expects the image in RGB32 and a Mono mask of the same size. Mono bits run most significant
// first, so x = 10 reads byte 1, bit 5.
QImage makeSprite(const QImage& image, const QImage& mask)
{
    QImage sprite(image.size(), QImage::Format_ARGB32_Premultiplied);
    requireImage(sprite);
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(sprite.scanLine(y));
        const uchar* bits = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool clear = bits[x >> 3] >> (7 - (x & 7)) & 1;
            // Transparent pixels become 0, which is alpha 0 and black, a valid premultiplied
            // value; opaque ones get their alpha forced to 255.
            out[x] = clear ? 0u : (src[x] | 0xFF000000u);
        }
    }
    return sprite;
}

} // namespace

namespace {
// Relaxed ordering is enough here, since only this value is read and no other memory is published
// with it.
std::atomic<int64_t> gPixelBudget{kPixelBudget};
}

int64_t pixelBudget()
{
    return gPixelBudget.load(std::memory_order_relaxed);
}

void setPixelBudget(int64_t pixels)
{
    // The budget can only be lowered: zero or negative values become 1, and values above
    // kPixelBudget are capped.
    gPixelBudget.store(std::clamp<int64_t>(pixels, 1, kPixelBudget), std::memory_order_relaxed);
}

bool withinPixelBudget(int64_t width, int64_t height)
{
    const int64_t budget = pixelBudget();
    // Each side is at most the budget, so the product stays far inside int64. A picture of 5000 x
    // 4000 = 20,000,000 pixels fails the default of 16,777,216.
    return width > 0 && height > 0 && width <= budget && height <= budget && width * height <= budget;
}

tLogoPicture::tLogoPicture(QImage image, QImage mask, int hotX, int hotY, int delay)
    : m_hotX(hotX), m_hotY(hotY), m_delay(delay)
{
    // A mask of another size is ignored entirely, so the picture is built as opaque.
    const bool masked = !mask.isNull() && mask.size() == image.size();
    // Counted before the conversions below allocate: the picture's own RGB32 pixels, and with a mask
    // the mask and the sprite.
    const int w = image.width(), h = image.height();
    int64_t bytes = imageBytes(w, h, QImage::Format_RGB32);
    if (masked)
        bytes += imageBytes(w, h, QImage::Format_Mono) + imageBytes(w, h, QImage::Format_ARGB32_Premultiplied);
    m_charge = std::make_shared<tImageCharge>(bytes);
    m_image = image.convertToFormat(QImage::Format_RGB32);
    // A null input gives a null picture with width and height 0, and it is not checked.
    if (!image.isNull())
        requireImage(m_image);
    if (masked) {
        if (mask.format() == QImage::Format_Mono && mask.colorCount() == 2 && mask.color(1) == qRgb(255, 255, 255)
            && mask.color(0) == qRgb(0, 0, 0))
            m_mask = mask;
        else // anything else: light pixels are the transparent ones
            m_mask = mask.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                          Qt::ThresholdDither);
        requireImage(m_mask);
    }
    // An opaque picture is its own sprite: RGB32 keeps every alpha bit set.
    m_sprite = m_mask.isNull() ? m_image : makeSprite(m_image, m_mask);
}

bool tLogoPicture::transparentAt(int x, int y) const
{
    // Points outside the picture count as transparent, so rotatedPicture and pictureHit can ask
    // about any source point.
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return true;
    return hasMask() && (m_mask.constScanLine(y)[x >> 3] >> (7 - (x & 7)) & 1);
}

tPictureRef tLogoPicture::withHotspot(int x, int y) const
{
    // The copy shares the QImage pixels and the m_charge pointer with this picture.
    auto p = std::make_shared<tLogoPicture>(*this);
    p->m_hotX = x;
    p->m_hotY = y;
    return p;
}

tPictureRef tLogoPicture::withDelay(int delay) const
{
    auto p = std::make_shared<tLogoPicture>(*this);
    p->m_delay = delay;
    return p;
}

// Compares sprites, where every transparent pixel is 0 whatever the image holds beneath it, so
// colours under the mask do not matter. Each row compares only width pixels.
bool tLogoPicture::samePixels(const tLogoPicture& other) const
{
    if (width() != other.width() || height() != other.height())
        return false;
    for (int y = 0; y < height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(m_sprite.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(other.m_sprite.constScanLine(y));
        if (std::memcmp(a, b, sizeof(QRgb) * width()) != 0)
            return false;
    }
    return true;
}

void drawMasked(QImage& dest, const tLogoPicture& picture, int x, int y)
{
    const QImage& sprite = picture.sprite();
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    // Clipping example: x = -3, a sprite 10 wide and dest 100 wide give x0 = 0, x1 = 7 and n = 7,
    // reading the sprite from its column 3.
    const int x1 = std::min(dest.width(), x + sprite.width()), y1 = std::min(dest.height(), y + sprite.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const int n = x1 - x0;
    for (int row = y0; row < y1; ++row) {
        const auto* src = reinterpret_cast<const QRgb*>(sprite.constScanLine(row - y)) + (x0 - x);
        auto* out = reinterpret_cast<QRgb*>(dest.scanLine(row)) + x0;
        // Without a mask every sprite pixel has alpha 255, so the row is copied straight across.
        if (!picture.hasMask()) {
            std::memcpy(out, src, sizeof(QRgb) * n);
            continue;
        }
        // Transparent pixels are 0 in the sprite, opaque ones have every alpha bit set: a select, no blend.
        for (int i = 0; i < n; ++i) {
            const QRgb s = src[i];
            // This relies on sprite pixels being only 0 or alpha 255. The arithmetic right shift
            // of the sign bit turns alpha 255 into all ones and 0 into 0.
            const QRgb keep = static_cast<QRgb>(static_cast<int32_t>(s) >> 31); // all ones when opaque
            out[i] = (s & keep) | (out[i] & ~keep);
        }
    }
}

tPictureRef scaledPicture(const tLogoPicture& picture, int w, int h)
{
    w = std::max(w, 1);
    h = std::max(h, 1);
    // At least 1, so the ratios below never divide by zero.
    const int sw = std::max(picture.width(), 1), sh = std::max(picture.height(), 1);
    QImage image = newImage(w, h, QImage::Format_RGB32);
    QImage mask = picture.hasMask() ? monoMask(w, h) : QImage();
    for (int y = 0; y < h; ++y) {
        // The product is taken in int64 before dividing. With sh = 10, h = 25 and y = 24, 240/25
        // gives source row 9.
        const int sy = std::min(static_cast<int>(int64_t(y) * sh / h), sh - 1);
        const auto* src = reinterpret_cast<const QRgb*>(picture.image().constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(static_cast<int>(int64_t(x) * sw / w), sw - 1);
            out[x] = src[sx];
            if (!mask.isNull() && picture.transparentAt(sx, sy))
                mask.setPixel(x, y, 1);
        }
    }
    // The hotspot scales with the picture and is rounded: hotX 5 with sw 10 and w 25 gives 12.5,
    // which becomes 13.
    const int hx = static_cast<int>(std::lround(double(picture.hotX()) * w / sw));
    const int hy = static_cast<int>(std::lround(double(picture.hotY()) * h / sh));
    return std::make_shared<tLogoPicture>(image, mask, hx, hy, picture.delay());
}

bool pictureHit(const tLogoPicture& picture, double sx, double sy, int x, int y)
{
    // Written as !(sx > 0) so that a NaN scale also fails.
    if (!(sx > 0 && sy > 0) || !std::isfinite(sx) || !std::isfinite(sy) || x < 0 || y < 0)
        return false;
    // Compared against the rounded drawn size. A picture 10 wide at sx 1.5 is 15 wide; x = 14 maps
    // to 14/1.5 = 9.33, which gives column 9.
    const double w = std::round(picture.width() * sx), h = std::round(picture.height() * sy);
    if (x >= w || y >= h)
        return false;
    const int px = std::clamp(static_cast<int>(x / sx), 0, picture.width() - 1);
    const int py = std::clamp(static_cast<int>(y / sy), 0, picture.height() - 1);
    return !picture.transparentAt(px, py);
}

double normalisedAngle(double degrees)
{
    if (!std::isfinite(degrees))
        throw eLogoException(erBadValue, std::string(std::isnan(degrees) ? "nan" : "inf"));
    // fmod keeps the sign of its argument, so -90 gives -90 and then 270.
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    // Adding 360 to a tiny negative remainder can round to exactly 360.0, which is then mapped to
    // 0.
    return a >= 360.0 ? 0.0 : a;
}

tPictureRef rotatedPicture(const tLogoPicture& picture, double degrees)
{
    const double a = normalisedAngle(degrees) * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double w = picture.width(), h = picture.height();
    // Picture pixels (y down) turned clockwise on screen: x' = x c - y s, y' = x s + y c.
    const double hx = picture.hotX(), hy = picture.hotY();
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // Rotating the four corners around the hotspot gives the bounding box of the new picture.
    for (auto [px, py] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        const double x = (px - hx) * c - (py - hy) * s, y = (px - hx) * s + (py - hy) * c;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Subtracting 1e-9 keeps an exact integer extent, as at 90 degrees, from growing by a pixel
    // through rounding error.
    const int nw = std::max(1, static_cast<int>(std::ceil(maxX - minX - 1e-9)));
    const int nh = std::max(1, static_cast<int>(std::ceil(maxY - minY - 1e-9)));
    QImage image = newImage(nw, nh, QImage::Format_RGB32);
    image.fill(0);
    QImage mask = monoMask(nw, nh);
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            // Back from the centre of the new pixel to the old picture.
            const double rx = x + 0.5 + minX, ry = y + 0.5 + minY;
            // This is the inverse rotation, the transpose, back into source coordinates. Points
            // that land outside the source are transparent through transparentAt.
            const int sx = static_cast<int>(std::floor(rx * c + ry * s + hx));
            const int sy = static_cast<int>(std::floor(-rx * s + ry * c + hy));
            if (picture.transparentAt(sx, sy)) {
                mask.setPixel(x, y, 1);
                continue;
            }
            image.setPixel(x, y, picture.image().pixel(sx, sy));
        }
    // The new hotspot is where the rotation origin sits in the new picture. Turning a 10 x 20
    // picture with hotspot (0, 0) by 90 degrees maps its corners to x from -20 to 0 and y from 0
    // to 10. That gives a 20 x 10 picture with its hotspot at (20, 0).
    const int nhx = static_cast<int>(std::lround(-minX)), nhy = static_cast<int>(std::lround(-minY));
    return std::make_shared<tLogoPicture>(image, mask, nhx, nhy, picture.delay());
}

tPictureRef tintedPicture(const tLogoPicture& picture, uint32_t rgb)
{
    // The memory is checked before detach() gives this copy its own pixels, so the shared picture
    // is never written.
    QImage image = picture.image();
    if (!image.isNull()) {
        checkImageMemory(image.sizeInBytes());
        image.detach();
        requireImage(image);
    }
    const int tr = (rgb >> 16) & 0xFF, tg = (rgb >> 8) & 0xFF, tb = rgb & 0xFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            // Every pixel is averaged, including those under the mask; the unchanged mask keeps
            // them hidden. Red 200 with a tint red of 0 gives 100.
            line[x] = qRgb((qRed(p) + tr) / 2, (qGreen(p) + tg) / 2, (qBlue(p) + tb) / 2);
        }
    }
    return std::make_shared<tLogoPicture>(image, picture.mask(), picture.hotX(), picture.hotY(), picture.delay());
}

} // namespace zembrio
