#include "shell/project/ProjectClipboard.h"

#include <mutex>

namespace zembrio {

namespace {

std::mutex gMutex;
tProjectClipboardStore gStore;
std::optional<std::vector<uint8_t>> gOwnCopy;
bool gBitmapBeside = false;

void put(std::vector<uint8_t> container, bool bitmapBeside)
{
    std::lock_guard lock(gMutex);
    if (gStore.put)
        gStore.put(container);
    gOwnCopy = std::move(container);
    gBitmapBeside = bitmapBeside;
}

} // namespace

void setProjectClipboardStore(tProjectClipboardStore store)
{
    std::lock_guard lock(gMutex);
    gStore = store;
}

void putProjectOnClipboard(std::vector<uint8_t> container)
{
    put(std::move(container), false);
}

void putImagesOnClipboard(std::vector<uint8_t> container)
{
    put(std::move(container), true);
}

bool clipboardHoldsProject()
{
    std::lock_guard lock(gMutex);
    return !gBitmapBeside && (gStore.get ? gStore.get().has_value() : gOwnCopy.has_value());
}

std::optional<std::vector<uint8_t>> projectFromClipboard()
{
    std::lock_guard lock(gMutex);
    if (gStore.get)
        return gStore.get();
    return gOwnCopy;
}

} // namespace zembrio
