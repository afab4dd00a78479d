// Pictures and frames: the pixels of images. A picture never changes once made; every operation that
// changes one makes a new one, so painting threads can share them without locks.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace zembrio {

class tImageCharge;

// Pixel budget of one picture read from outside data (4096 x 4096): a header can claim any size, so every
// reader checks its width times height against this before it allocates.
inline constexpr int64_t kPixelBudget = int64_t(1) << 24;
// The budget in force: kPixelBudget, unless a fuzz target lowers it to keep each input quick.
int64_t pixelBudget();
void setPixelBudget(int64_t pixels);
bool withinPixelBudget(int64_t width, int64_t height);

class tLogoPicture {
public:
    // image: any format, stored as 24-bit colour (RGB32). mask: a 1-bit picture of the same size whose set
    // bits (index 1) are transparent, or null; a mask of another size is dropped.
    tLogoPicture(QImage image, QImage mask, int hotX = 0, int hotY = 0, int delay = 0);

    const QImage& image() const { return m_image; }
    const QImage& mask() const { return m_mask; }
    bool hasMask() const { return !m_mask.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    int hotX() const { return m_hotX; }
    int hotY() const { return m_hotY; }
    int delay() const { return m_delay; }
    bool transparentAt(int x, int y) const;
    // The picture with transparent pixels at alpha 0 (and black), opaque ones at alpha 255: drawing it is
    // the mask's AND and the image's OR in one pass.
    const QImage& sprite() const { return m_sprite; }

    std::shared_ptr<const tLogoPicture> withHotspot(int x, int y) const;
    std::shared_ptr<const tLogoPicture> withDelay(int delay) const;
    // Pixel by pixel: size, colour of every opaque pixel, and the same transparent pixels.
    bool samePixels(const tLogoPicture& other) const;

private:
    QImage m_image;  // RGB32
    QImage m_mask;   // Mono, 1 = transparent; null when the picture is opaque
    QImage m_sprite; // ARGB32 premultiplied; the image itself (sharing its pixels) when there is no mask
    // The pixels' share of the image memory budget (graphics/images/ImageMemory.h), shared by the copies
    // that share the pixels (withHotspot, withDelay).
    std::shared_ptr<const tImageCharge> m_charge;
    int m_hotX, m_hotY, m_delay;
};

using tPictureRef = std::shared_ptr<const tLogoPicture>;

struct tLogoFrame {
    std::vector<tPictureRef> pictures;
};

// Draws the picture with its top-left at (x, y) into dest (RGB32 or ARGB32_Premultiplied), clipped to
// dest: transparent pixels leave dest as it is.
void drawMasked(QImage& dest, const tLogoPicture& picture, int x, int y);
// The picture scaled to w x h by nearest neighbour (mask and hotspot with it); w, h at least 1.
tPictureRef scaledPicture(const tLogoPicture& picture, int w, int h);
// The picture turned clockwise by the angle (degrees, any finite value), around its hotspot: the new
// picture is large enough for every pixel, the corners it leaves uncovered are transparent, and the
// hotspot moves to where the old one went.
tPictureRef rotatedPicture(const tLogoPicture& picture, double degrees);
// The picture with every opaque pixel blended half-way toward the colour (0xRRGGBB).
tPictureRef tintedPicture(const tLogoPicture& picture, uint32_t rgb);

// Whether a point of a shape (pixels from its top-left on the surface) hits an opaque pixel of the
// picture drawn at scale (sx, sy). The point is divided by the scale and clamped into the picture, so the
// right and bottom edges never index past a row; a scale of 0 or less, or not finite, hits nothing.
bool pictureHit(const tLogoPicture& picture, double sx, double sy, int x, int y);

// An angle brought into [0, 360) by a remainder; non-finite angles are erBadValue.
double normalisedAngle(double degrees);

} // namespace zembrio
