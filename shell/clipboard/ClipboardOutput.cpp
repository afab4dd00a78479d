/*
 * Collects written bytes in a string and puts them on the clipboard as text on close.
 */
#include "shell/clipboard/ClipboardOutput.h"

#include "core/errors/LogoException.h"
#include "shell/clipboard/ClipboardContent.h"

namespace zembrio {

size_t tClipboardOutput::Write(const void* buffer, size_t count)
{
    // Written as a subtraction so that size plus count cannot overflow; m_text never grows past
    // the cap.
    if (count > kClipboardTextCap - m_text.size())
        throw eLogoException(erClipboard);
    m_text.append(static_cast<const char*>(buffer), count);
    return count;
}

void tClipboardOutput::close()
{
    putTextOnClipboard(std::move(m_text));
}

} // namespace zembrio
