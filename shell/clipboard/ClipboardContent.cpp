/*
 * Holds the runtime's own clipboard copy (a container or text, a flag for images beside a picture,
 * and a replacement counter), and routes each put and get to an installed store instead when one
 * is set. Each function copies the store under the mutex, then calls it with the mutex released;
 * only without a store is the own copy touched, again under the mutex. The counter lets a picture
 * kept elsewhere tell whether it is still the clipboard's content.
 */
#include "shell/clipboard/ClipboardContent.h"

#include <mutex>

namespace zembrio {

namespace {

std::mutex gMutex;
tClipboardStore gStore; // under gMutex
std::optional<std::vector<uint8_t>> gOwnContainer;
std::optional<std::string> gOwnText;
bool gBitmapBeside = false;
uint64_t gGeneration = 0; // counts the times the content was replaced

// The store is called outside the mutex: it waits for the GUI thread, which must never wait for us.
tClipboardStore store()
{
    std::lock_guard lock(gMutex);
    return gStore;
}

void putContainer(std::vector<uint8_t> container, bool bitmapBeside)
{
    // An installed store takes the container, and the own copy is left as it was.
    if (const tClipboardStore system = store(); system.putContainer) {
        system.putContainer(container, bitmapBeside);
        return;
    }
    std::lock_guard lock(gMutex);
    gOwnContainer = std::move(container);
    gOwnText.reset();
    gBitmapBeside = bitmapBeside;
    // The images go beside the bitmap just put; a project replaces everything.
    if (!bitmapBeside)
        ++gGeneration;
}

} // namespace

void setClipboardStore(tClipboardStore store)
{
    std::lock_guard lock(gMutex);
    gStore = store;
}

bool systemClipboardConnected()
{
    return store().container != nullptr;
}

void putProjectOnClipboard(std::vector<uint8_t> container)
{
    putContainer(std::move(container), false);
}

void putImagesOnClipboard(std::vector<uint8_t> container)
{
    putContainer(std::move(container), true);
}

bool clipboardHoldsProject()
{
    // With a store, holdsPicture plays the part of gBitmapBeside.
    if (const tClipboardStore system = store(); system.container)
        return !system.holdsPicture() && system.container().has_value();
    std::lock_guard lock(gMutex);
    return !gBitmapBeside && gOwnContainer.has_value();
}

std::optional<std::vector<uint8_t>> projectFromClipboard()
{
    if (const tClipboardStore system = store(); system.container)
        return system.container();
    std::lock_guard lock(gMutex);
    return gOwnContainer;
}

void putTextOnClipboard(std::string text)
{
    if (const tClipboardStore system = store(); system.putText) {
        system.putText(text);
        return;
    }
    std::lock_guard lock(gMutex);
    gOwnContainer.reset();
    gBitmapBeside = false;
    gOwnText = std::move(text);
    // Text replaces a picture as well.
    ++gGeneration;
}

std::optional<std::string> clipboardText()
{
    if (const tClipboardStore system = store(); system.text)
        return system.text();
    std::lock_guard lock(gMutex);
    return gOwnText;
}

uint64_t emptyClipboardForPicture()
{
    // Works on the own copy only, whether or not a store is installed.
    std::lock_guard lock(gMutex);
    gOwnContainer.reset();
    gOwnText.reset();
    gBitmapBeside = false;
    return ++gGeneration;
}

uint64_t clipboardGeneration()
{
    std::lock_guard lock(gMutex);
    return gGeneration;
}

} // namespace zembrio
