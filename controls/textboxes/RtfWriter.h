// Writes a document as rich-text-format text in what the reader reads: a font table and a colour table,
// then each paragraph with its alignment and the changes of format between its runs. The code page is
// the runtime's (1250): characters outside ASCII are written as "\'hh" when it has them and as "\uN?"
// when it lacks them, so other programs read the same characters.
#pragma once

#include "controls/textboxes/RichTextModel.h"

#include <string>

namespace zembrio {

// A size of 0 (the document's default) is written as the format's default of 12 points.
std::string writeRichText(const tRichDocument& document);

} // namespace zembrio
