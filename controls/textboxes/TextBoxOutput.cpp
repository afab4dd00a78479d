/*
 * Appends written bytes as text to a box's control, reached through a weak pointer taken at
 * construction; open is true while that control exists and is not closing.
 */
#include "controls/textboxes/TextBoxOutput.h"

#include "controls/textboxes/TextBox.h"
#include "controls/textboxes/TextBoxControl.h"

#include <string>

namespace zembrio {

tTextBoxOutput::tTextBoxOutput(const ttext& box) : m_box(box.control()) {}

size_t tTextBoxOutput::Write(const void* buffer, size_t count)
{
    if (std::shared_ptr<tTextControl> box = m_box.lock())
        box->appendText(std::string(static_cast<const char*>(buffer), count));
    // Counted even when the box is gone, so Size reports every byte written, not only those shown.
    m_written += static_cast<int64_t>(count);
    return count;
}

bool tTextBoxOutput::open() const
{
    const std::shared_ptr<tTextControl> box = m_box.lock();
    return box && !box->closing;
}

} // namespace zembrio
