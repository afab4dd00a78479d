/*
 * Holds the clipboard's picture either in a process-wide copy or in an installed store, with all
 * state behind gLock. Putting always records the copy and the clipboard generation it belongs to.
 * Reading uses the store's get when one is set; otherwise it returns the copy only while the
 * clipboard's generation still matches.
 */
#include "graphics/surfaces/ClipboardPicture.h"

#include "shell/clipboard/ClipboardContent.h"

#include <mutex>

namespace zembrio {

namespace {
std::mutex gLock;
tClipboardPictureStore gStore; // under gLock
tPictureRef gOwn;              // under gLock
uint64_t gOwnGeneration = 0;   // under gLock: the clipboard's content when gOwn was put
} // namespace

void setClipboardPictureStore(tClipboardPictureStore store)
{
    std::lock_guard lock(gLock);
    gStore = store;
}

void putPictureOnClipboard(tPictureRef picture)
{
    decltype(tClipboardPictureStore::put) put;
    {
        std::lock_guard lock(gLock);
        gOwn = picture;
        gOwnGeneration = emptyClipboardForPicture();
        put = gStore.put;
    }
    // The store's put runs after gLock is released, so it could call back into these functions
    // without deadlocking.
    if (put)
        put(picture);
}

tPictureRef clipboardPicture()
{
    decltype(tClipboardPictureStore::get) get;
    {
        std::lock_guard lock(gLock);
        get = gStore.get;
        // Without a get, any later change of clipboard content moves the generation on, and gOwn
        // stops being returned.
        if (!get)
            return gOwnGeneration == clipboardGeneration() ? gOwn : nullptr;
    }
    return get();
}

} // namespace zembrio
