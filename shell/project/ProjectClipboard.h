// The clipboard's project content: what "save" puts there and what "load" and "loadproject" of the
// clipboard name read back. The runtime keeps its own copy; a layer that reaches the system clipboard
// installs a store that also publishes it there.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zembrio {

struct tProjectClipboardStore {
    void (*put)(const std::vector<uint8_t>& container) = nullptr;
    std::optional<std::vector<uint8_t>> (*get)() = nullptr;
};

// nullptr members fall back to the runtime's own copy.
void setProjectClipboardStore(tProjectClipboardStore store);

void putProjectOnClipboard(std::vector<uint8_t> container);
// An image container whose first picture the clipboard also holds as a bitmap ("saveimage"): images,
// which a project load refuses, since loading them as a project would erase the running one for nothing.
void putImagesOnClipboard(std::vector<uint8_t> container);
// Whether the content is a project: present, and no bitmap beside it.
bool clipboardHoldsProject();

// The clipboard holds one content at a time. A picture put there (a selection copied, an image's bitmap)
// first empties it here and keeps the number this answers; it is the clipboard's picture only while
// clipboardGeneration() still answers that number, that is until a project replaces it.
uint64_t emptyClipboardForPicture();
uint64_t clipboardGeneration();
// The project content of the clipboard; nothing when it holds none.
std::optional<std::vector<uint8_t>> projectFromClipboard();

} // namespace zembrio
