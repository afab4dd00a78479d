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
// The project content of the clipboard; nothing when it holds none.
std::optional<std::vector<uint8_t>> projectFromClipboard();

} // namespace zembrio
