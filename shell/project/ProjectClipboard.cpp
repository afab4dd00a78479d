/*
 * Holds the clipboard's project or image container under one mutex. Each put goes to the installed
 * store's put and is also kept as the runtime's own copy; reads ask the store's get when one is
 * installed. gBitmapBeside marks the content as images, and gGeneration lets a picture know
 * whether it is still the content.
 */
#include "shell/project/ProjectClipboard.h"

#include <mutex>

namespace zembrio {

namespace {

std::mutex gMutex;
tProjectClipboardStore gStore;
std::optional<std::vector<uint8_t>> gOwnCopy;
bool gBitmapBeside = false;
uint64_t gGeneration = 0; // counts the times the content was replaced

void put(std::vector<uint8_t> container, bool bitmapBeside)
{
    std::lock_guard lock(gMutex);
    // The store sees the container before it is moved into the own copy.
    if (gStore.put)
        gStore.put(container);
    gOwnCopy = std::move(container);
    gBitmapBeside = bitmapBeside;
    // The images go beside the bitmap just put; a project replaces everything.
    if (!bitmapBeside)
        ++gGeneration;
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
    // With a store, presence is whatever its get answers, not the own copy.
    return !gBitmapBeside && (gStore.get ? gStore.get().has_value() : gOwnCopy.has_value());
}

std::optional<std::vector<uint8_t>> projectFromClipboard()
{
    std::lock_guard lock(gMutex);
    if (gStore.get)
        return gStore.get();
    return gOwnCopy;
}

uint64_t emptyClipboardForPicture()
{
    std::lock_guard lock(gMutex);
    // Only the own copy is dropped; an installed store is not told.
    gOwnCopy.reset();
    gBitmapBeside = false;
    // The new number identifies the picture: if this answers 5, a later project put makes it 6 and
    // the picture is no longer current.
    return ++gGeneration;
}

uint64_t clipboardGeneration()
{
    std::lock_guard lock(gMutex);
    return gGeneration;
}

} // namespace zembrio
