/*
 * Finds the n-th text item on the clipboard: among the top-level text chunks of the runtime's
 * container, or the plain text when no container is there. Every failure becomes error 59.
 */
#include "shell/clipboard/ClipboardTextItems.h"

#include "core/errors/LogoException.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/lgf/LgfChunks.h"

namespace zembrio {

namespace {

std::string textOf(std::span<const uint8_t> bytes)
{
    if (bytes.size() > kClipboardTextCap)
        throw eLogoException(erClipboard);
    return std::string(bytes.begin(), bytes.end());
}

std::string textChunk(const lgf::tChunk& chunk)
{
    if (chunk.is("TX 1"))
        return textOf(chunk.data);
    try {
        // The size it claims is checked before anything is inflated.
        return textOf(lgf::inflateChunk(chunk.data, kClipboardTextCap));
    } catch (const eStreamError&) {
        throw eLogoException(erClipboard);
    }
}

} // namespace

std::string clipboardTextItem(int item)
{
    const std::optional<std::vector<uint8_t>> container = projectFromClipboard();
    if (!container) {
        std::optional<std::string> text = clipboardText();
        // Plain text is item 0 only.
        if (!text || item != 0)
            throw eLogoException(erClipboard);
        return std::move(*text);
    }
    std::vector<lgf::tChunk> chunks;
    try {
        // A container that is not in the chunk format counts as one text item, whatever item was
        // asked for.
        if (lgf::checkMagic(*container, lgf::tPurpose::probe) == 0)
            return textOf(*container);
        chunks = lgf::topChunks(*container);
    } catch (const eLogoException&) {
        throw eLogoException(erClipboard);
    } catch (const eStreamError&) {
        throw eLogoException(erClipboard);
    }
    int seen = 0;
    for (const lgf::tChunk& chunk : chunks)
        if ((chunk.is("TX 1") || chunk.is("TXZ1")) && seen++ == item)
            return textChunk(chunk);
    throw eLogoException(erClipboard);
}

} // namespace zembrio
