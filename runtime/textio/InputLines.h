// Reading the input stream a line or a character at a time. CR, LF and CR LF each end a line: an LF is
// skipped only right after a CR, so that the empty lines of text with plain LF breaks are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

class tStream;

// The next line, without its break and trimmed of blanks and control characters at both ends; the empty
// text at the end of the stream.
std::string readInputLine(tStream& input);
// The next byte as a one-character text; the empty text at the end.
std::string readInputChar(tStream& input);
bool inputExhausted(const tStream& input);
// The text cut into lines as they come, untrimmed; a break at the very end starts no further line.
std::vector<std::string> linesOf(std::string_view text);

} // namespace zembrio
