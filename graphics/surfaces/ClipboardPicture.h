// The picture the clipboard holds for the painting side of the runtime: what a selection copies or cuts.
// The runtime keeps its own copy; a layer that reaches the system clipboard installs a store that also
// publishes it there.
#pragma once

#include "graphics/images/Picture.h"

namespace zembrio {

struct tClipboardPictureStore {
    void (*put)(const tPictureRef& picture) = nullptr;
    tPictureRef (*get)() = nullptr;
};

// nullptr members fall back to the runtime's own copy.
void setClipboardPictureStore(tClipboardPictureStore store);

void putPictureOnClipboard(tPictureRef picture);
// The clipboard's picture; nullptr when it holds none.
tPictureRef clipboardPicture();

} // namespace zembrio
