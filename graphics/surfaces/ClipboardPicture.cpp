#include "graphics/surfaces/ClipboardPicture.h"

#include <mutex>

namespace zembrio {

namespace {
std::mutex gLock;
tClipboardPictureStore gStore; // under gLock
tPictureRef gOwn;              // under gLock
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
        put = gStore.put;
    }
    if (put)
        put(picture);
}

tPictureRef clipboardPicture()
{
    decltype(tClipboardPictureStore::get) get;
    {
        std::lock_guard lock(gLock);
        get = gStore.get;
        if (!get)
            return gOwn;
    }
    return get();
}

} // namespace zembrio
