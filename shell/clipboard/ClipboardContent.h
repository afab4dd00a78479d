// What the clipboard holds for the runtime: text, the image container (a project, or images beside a
// picture), and, kept by the painting side, a picture. It holds one content at a time. The runtime keeps
// its own copy; the layer that reaches the desktop's clipboard installs a store that keeps it there
// instead, so that other programs see it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zembrio {

// Another program's clipboard content can be of any size: text beyond this is error 59 (erClipboard).
inline constexpr uint64_t kClipboardTextCap = 64ull << 20;
// ... and a container beyond the size a picture or project file may have.
inline constexpr uint64_t kClipboardContainerCap = 256ull << 20;

struct tClipboardStore {
    // The container alone, or added to the picture the clipboard holds (besidePicture).
    void (*putContainer)(const std::vector<uint8_t>& container, bool besidePicture) = nullptr;
    // Error 59 when it is larger than the container cap.
    std::optional<std::vector<uint8_t>> (*container)() = nullptr;
    bool (*holdsPicture)() = nullptr;
    // Text in the code page.
    void (*putText)(const std::string& text) = nullptr;
    // Error 59 beyond kClipboardTextCap.
    std::optional<std::string> (*text)() = nullptr;
};

// Every member set, or none (the runtime's own copy).
void setClipboardStore(tClipboardStore store);
bool systemClipboardConnected();

void putProjectOnClipboard(std::vector<uint8_t> container);
// An image container whose first picture the clipboard also holds as a bitmap ("saveimage"): images,
// which a project load refuses, since loading them as a project would erase the running one for nothing.
void putImagesOnClipboard(std::vector<uint8_t> container);
// Whether the content is a project: present, and no bitmap beside it.
bool clipboardHoldsProject();
// The project content of the clipboard; nothing when it holds none.
std::optional<std::vector<uint8_t>> projectFromClipboard();

// Replaces the content by the text (code page).
void putTextOnClipboard(std::string text);
// The clipboard's plain text; nothing when it holds none.
std::optional<std::string> clipboardText();

// Without a store: a picture put there (a selection copied, an image's bitmap) first empties the
// runtime's copy and keeps the number this answers; it is the clipboard's picture only while
// clipboardGeneration() still answers that number, that is until other content replaces it.
uint64_t emptyClipboardForPicture();
uint64_t clipboardGeneration();

} // namespace zembrio
