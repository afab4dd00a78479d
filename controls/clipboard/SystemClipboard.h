// The desktop's clipboard behind the runtime's clipboard content: text as UTF-8 text, the image container
// under our own MIME type, pictures as images. Touched only in the GUI thread.
#pragma once

namespace zembrio {

// Installs the stores; from then on what Logo puts on the clipboard other programs see, and the reverse.
void connectSystemClipboard();

// Hands what the program put on the clipboard to the desktop's clipboard manager, if one runs: on X11
// the content lives in the program that put it there. Main thread, at the end, once no process runs.
void keepClipboardAfterExit();

} // namespace zembrio
