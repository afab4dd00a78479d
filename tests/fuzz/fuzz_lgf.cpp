// Any bytes as a graphic file, an image body or a compressed chunk: the readers must answer or refuse with
// their errors, never read outside the bytes, and never reserve what a count or size merely claims.
#include "core/errors/LogoException.h"
#include "graphics/images/Picture.h"
#include "graphics/lgf/ImageChunks.h"
#include "shell/ProjectSource.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/clipboard/ClipboardTextItems.h"
#include "shell/lgf/LgfChunks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

template <class F>
void refusedOrRead(F f)
{
    try {
        f();
    } catch (const zembrio::eLogoException&) {
    } catch (const zembrio::eStreamError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Pictures of 256 x 256 show every path; the full budget would make each input slow.
    zembrio::setPixelBudget(1 << 16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zembrio;
    const std::span<const uint8_t> bytes(data, size);
    refusedOrRead([&] {
        for (const auto& image : readImages(bytes, -1, false))
            for (const auto& frame : image->frames)
                for (const auto& picture : frame.pictures)
                    if (picture->width() <= 0 || picture->height() <= 0)
                        std::abort();
    });
    refusedOrRead([&] { readImageAt(bytes, 2, true); });
    refusedOrRead([&] { lgf::readLanguageName(bytes); });
    refusedOrRead([&] { readProjectSource(bytes); });
    refusedOrRead([&] { readImageBody(bytes, false); });
    // A compressed chunk with a small cap: a stream may never inflate past it.
    refusedOrRead([&] {
        const auto body = lgf::inflateChunk(bytes, 1 << 20);
        if (body.size() > (1 << 20))
            std::abort();
        refusedOrRead([&] { readImageBody(body, false); });
    });
    // The same bytes as another program's clipboard content: each text item is there or is error 59.
    putProjectOnClipboard({bytes.begin(), bytes.end()});
    for (int item = 0; item < 3; ++item) {
        try {
            if (clipboardTextItem(item).size() > kClipboardTextCap)
                std::abort();
        } catch (const eLogoException& e) {
            if (e.number != erClipboard)
                std::abort();
        }
    }
    return 0;
}
