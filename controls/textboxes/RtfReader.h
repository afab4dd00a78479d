// Reads rich-text-format text into a document: fonts and sizes, bold, italic, underline, strike-through,
// text colours, paragraph alignment, line breaks and tabs; everything else in the text is passed over.
// Text that does not start with "{\rtf" is plain text in the runtime's code page.
//
// Any bytes are safe to read: no recursion on nesting (groups deeper than kMaxGroupDepth are skipped
// with their content), nothing allocated that the text merely claims, unknown fonts and colours become
// the defaults, sizes are clamped, and the text after the outermost group is ignored.
#pragma once

#include "controls/textboxes/RichTextModel.h"

#include <string_view>

namespace zembrio {

inline constexpr size_t kMaxGroupDepth = 256;

bool isRichText(std::string_view text);

// Bytes escaped as "\'hh" (and bytes above 127 in the text) are in the code page the text names with
// "\ansicpgN" or a font's "\fcharsetN" (1250 unless it names 1252); "\uN" gives the character itself.
// Plain text: each CR LF, CR or LF begins a paragraph, and the format is the document's default.
tRichDocument readRichText(std::string_view rtfOrPlain);

} // namespace zembrio
