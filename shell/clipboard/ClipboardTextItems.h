// The clipboard's text items: "clipboard:n" names the n-th text chunk of the runtime's container on the
// clipboard ("TX 1" plain, "TXZ1" compressed; other chunks are not counted), "clipboard" the first. A
// clipboard without the container has one text item, its plain text.
#pragma once

#include <string>

namespace zembrio {

// Error 59 (erClipboard) when there is no such item: nothing on the clipboard, a number beyond the text
// chunks, a container without any, or text beyond kClipboardTextCap. A damaged compressed item is
// error 59 too: it is another program's bytes.
std::string clipboardTextItem(int item = 0);

} // namespace zembrio
