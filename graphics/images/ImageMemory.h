// What pages and pictures may take of the machine's memory.
//
// - The image memory budget: one runtime-wide count of the bytes held by the bitmaps of pages and panes
//   and by the pixels of pictures. A bitmap or picture that would take the count past the budget is the
//   out-of-memory error (eOutOfMemory) instead, and so is any bitmap whose allocation fails: no page or
//   picture is ever kept without its pixels.
// - The decode budget: the pixels that one image, one file and one project load may decode in total,
//   checked before each picture is decoded, so that a small file of many tiny compressed pictures cannot
//   decode to gigabytes.
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

namespace zembrio {

// --- the image memory budget ---

// The default: a quarter of the machine's physical memory, and at most half of the address space the
// process may have (ulimit -v); the environment variable ZEMBRIO_IMAGE_MEMORY_MB sets it in megabytes.
int64_t defaultImageMemoryBudget();
int64_t imageMemoryBudget();
// A test or the embedder may change the budget (bytes, at least 1 MB); 0 restores the default.
void setImageMemoryBudget(int64_t bytes);
// The bytes counted now.
int64_t imageMemoryInUse();

// Whether that many more bytes fit the budget now; eOutOfMemory when not. Nothing is counted.
void checkImageMemory(int64_t bytes);

// A share of the budget, counted while the charge lives (move-only). Making one that does not fit is
// eOutOfMemory and counts nothing.
class tImageCharge {
public:
    tImageCharge() = default;
    explicit tImageCharge(int64_t bytes);
    tImageCharge(tImageCharge&& other) noexcept;
    tImageCharge& operator=(tImageCharge&& other) noexcept;
    ~tImageCharge();
    int64_t bytes() const { return m_bytes; }

private:
    int64_t m_bytes = 0;
};

// The bytes of a bitmap of that size and format, as QImage lays it out (rows padded to 32 bits).
int64_t imageBytes(int64_t width, int64_t height, QImage::Format format);
// A new bitmap, its memory checked against the budget first (not counted: the page or picture that keeps
// it counts it); eOutOfMemory when it does not fit or cannot be allocated. Width and height at least 1.
QImage newImage(int width, int height, QImage::Format format);
// eOutOfMemory when a bitmap that should have pixels has none (an allocation or conversion that failed).
void requireImage(const QImage& image);

// --- the decode budget ---

// The total that one image, one file or one project load may decode: 256 M pixels (1 GB of bitmaps).
inline constexpr int64_t kDecodeBudget = int64_t(1) << 28;
int64_t decodeBudget();
// Tests lower it (pixels, at least 1); 0 restores kDecodeBudget.
void setDecodeBudget(int64_t pixels);

// An image, a file or a project load being decoded on this thread: while it lives, every picture the
// thread decodes counts against it and against every scope around it.
class tDecodeScope {
public:
    tDecodeScope();
    ~tDecodeScope();
    tDecodeScope(const tDecodeScope&) = delete;
    tDecodeScope& operator=(const tDecodeScope&) = delete;

private:
    friend void chargeDecodedPixels(int64_t width, int64_t height);
    tDecodeScope* m_outer;
    int64_t m_left;
};

// Called by every reader before it decodes a picture of that size: eOutOfMemory when the picture would
// take a scope on this thread past its budget, or the image memory past its budget.
void chargeDecodedPixels(int64_t width, int64_t height);

} // namespace zembrio
