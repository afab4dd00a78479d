// A text box's formatted text as rich-text-format text and back: what the "richText" property reads and
// sets, and what projects store. Only character formats (font, size, bold, italic, underline, strike-
// through, colour) and paragraph alignment travel; line breaks inside a paragraph (U+2028) and tabs too.
// GUI thread, like the document.
#pragma once

#include <string>
#include <string_view>

class QTextDocument;

namespace zembrio {

// Replaces the document's content by the text: rich-text-format text when it starts with "{\rtf",
// otherwise plain text in the runtime's code page (each line a paragraph, in the document's default
// format). Any bytes are accepted; what cannot be read is left out. The undo history is cleared.
void loadRichText(QTextDocument& document, std::string_view rtfOrPlain);

// The document's content as rich-text-format text (code page 1250, see RtfWriter.h). Formats that name
// no font or size get the document's default font.
std::string saveRichText(const QTextDocument& document);

} // namespace zembrio
