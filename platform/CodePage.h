// The runtime's text is bytes in a single-byte code page (Windows-1250); the edges of the system
// (standard output, file names, the window system) speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace zembrio {

std::string codePageToUtf8(std::string_view text);
// False (and `bad` set to the byte offset) when the text is not UTF-8 or holds a character the code
// page lacks.
bool utf8ToCodePage(std::string_view text, std::string& out, size_t& bad);
// Other programs' text: what the code page lacks, and bytes that are no UTF-8, become "?".
std::string utf8ToCodePageLossy(std::string_view text);
// How many bytes at the start of the text are well-formed UTF-8 (the whole size when all of it is):
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t utf8PrefixLength(std::string_view text);

// One character of the code page and back: U+FFFD for the five bytes the code page leaves unused, and 0
// for a character it lacks.
char32_t codePageCharacter(unsigned char byte);
char codePageByte(char32_t c);
// A byte of text from elsewhere that names its Windows code page: 1250 (ours) and 1252 (Western) are
// known; any other is read as ours.
char32_t windowsCodePageCharacter(int codePage, unsigned char byte);

} // namespace zembrio
