/*
 * Keeps two budgets. The first is a runtime-wide atomic count of image bytes, shared through
 * tImageCharge objects that add to it while they live and remove their share when destroyed or
 * moved over. The second is a per-thread stack of decode scopes, linked through m_outer, each
 * holding the pixels it still allows. chargeDecodedPixels checks every open scope and the byte
 * budget before deducting anything. Relaxed atomics are enough here, because the counts order no
 * other data.
 */
#include "graphics/images/ImageMemory.h"

#include "core/errors/LogoException.h"
#include "graphics/images/Picture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <utility>

namespace zembrio {

namespace {

constexpr int64_t kMegabyte = int64_t(1) << 20;
// Whatever the machine says, a runtime may keep this much in pictures and pages.
constexpr int64_t kSmallestBudget = 64 * kMegabyte;

std::atomic<int64_t> gInUse{0};
std::atomic<int64_t> gBudget{0}; // 0: the default, computed at first use
std::atomic<int64_t> gDecodeBudget{kDecodeBudget};
thread_local tDecodeScope* tInnermostScope = nullptr;

// The environment value must be a whole positive number of megabytes, capped at 2^40 MB; "512MB"
// stops at 'M' and falls back to the machine. Example: 16 GB of physical memory gives 4 GB, and an
// address-space limit of 6 GB lowers that to 3 GB. The result never goes below 64 MB.
int64_t machineBudget()
{
    if (const char* given = std::getenv("ZEMBRIO_IMAGE_MEMORY_MB")) {
        char* end = nullptr;
        const long long mb = std::strtoll(given, &end, 10);
        if (end != given && *end == '\0' && mb > 0)
            return std::min<int64_t>(mb, int64_t(1) << 40) * kMegabyte;
    }
    int64_t budget = int64_t(1) << 62;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        budget = int64_t(pages) * pageSize / 4;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        budget = std::min<int64_t>(budget, int64_t(limit.rlim_cur / 2));
    return std::max(budget, kSmallestBudget);
}

} // namespace

int64_t defaultImageMemoryBudget()
{
    // The default is computed once per process; later changes to the environment are not seen.
    static const int64_t budget = machineBudget();
    return budget;
}

int64_t imageMemoryBudget()
{
    const int64_t set = gBudget.load(std::memory_order_relaxed);
    return set > 0 ? set : defaultImageMemoryBudget();
}

void setImageMemoryBudget(int64_t bytes)
{
    // Examples: 1000 is raised to 1 MB, and 0 or -5 store 0, which means the default.
    gBudget.store(bytes <= 0 ? 0 : std::max(bytes, kMegabyte), std::memory_order_relaxed);
}

int64_t imageMemoryInUse()
{
    return gInUse.load(std::memory_order_relaxed);
}

void checkImageMemory(int64_t bytes)
{
    // The request is compared with the room left instead of being added to the count, so a huge
    // request cannot overflow. With a budget of 100 and 90 in use, 20 throws and 10 fits.
    if (bytes < 0 || bytes > imageMemoryBudget() - imageMemoryInUse())
        throw eOutOfMemory();
}

tImageCharge::tImageCharge(int64_t bytes)
{
    if (bytes <= 0)
        return;
    const int64_t budget = imageMemoryBudget();
    int64_t used = gInUse.load(std::memory_order_relaxed);
    // If another thread changed the count, compare_exchange_weak reloads used and the fit is
    // checked again. Concurrent charges therefore cannot together pass the budget.
    do {
        if (bytes > budget - used)
            throw eOutOfMemory();
    } while (!gInUse.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
    m_bytes = bytes;
}

tImageCharge::tImageCharge(tImageCharge&& other) noexcept : m_bytes(std::exchange(other.m_bytes, 0)) {}

tImageCharge& tImageCharge::operator=(tImageCharge&& other) noexcept
{
    if (this != &other) {
        // The old share is returned before the other's is taken over; the other is left at 0, so
        // its destructor releases nothing.
        gInUse.fetch_sub(m_bytes, std::memory_order_relaxed);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

tImageCharge::~tImageCharge()
{
    gInUse.fetch_sub(m_bytes, std::memory_order_relaxed);
}

int64_t imageBytes(int64_t width, int64_t height, QImage::Format format)
{
    if (width <= 0 || height <= 0)
        return 0;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to 32 bits. Example: 10 pixels of RGB888 give (240+31)/32 = 8 words, or 32
    // bytes a row; 5 rows take 160 bytes.
    return (width * depth + 31) / 32 * 4 * height;
}

QImage newImage(int width, int height, QImage::Format format)
{
    checkImageMemory(imageBytes(width, height, format));
    QImage image(width, height, format);
    requireImage(image);
    return image;
}

void requireImage(const QImage& image)
{
    if (image.isNull())
        throw eOutOfMemory();
}

int64_t decodeBudget()
{
    return gDecodeBudget.load(std::memory_order_relaxed);
}

void setDecodeBudget(int64_t pixels)
{
    gDecodeBudget.store(pixels <= 0 ? kDecodeBudget : pixels, std::memory_order_relaxed);
}

// Each new scope starts with the current decode budget and becomes the innermost one. Scopes must
// end in the reverse order of their creation, as locals do, so that the destructor restores the
// right outer scope.
tDecodeScope::tDecodeScope() : m_outer(tInnermostScope), m_left(decodeBudget())
{
    tInnermostScope = this;
}

tDecodeScope::~tDecodeScope()
{
    tInnermostScope = m_outer;
}

void chargeDecodedPixels(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return;
    // Sides within one picture's budget first: their product cannot overflow then.
    const int64_t pixels = withinPixelBudget(width, height) ? width * height : INT64_MAX;
    // Every scope is checked before any is charged, so a refused picture leaves all remainders as
    // they were. The bytes, at 4 a pixel, are only checked here and not counted.
    for (const tDecodeScope* s = tInnermostScope; s; s = s->m_outer)
        if (pixels > s->m_left)
            throw eOutOfMemory();
    checkImageMemory(pixels * 4);
    for (tDecodeScope* s = tInnermostScope; s; s = s->m_outer)
        s->m_left -= pixels;
}

} // namespace zembrio
