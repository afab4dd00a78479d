// Words and blanks in plain text (the code page's bytes): one meaning of "blank" for Logo text and one for
// the source files that the build and the loaders read.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

// Logo text is blank in spaces and tabs; dictionary sources also in line ends and other control characters.
enum class tBlanks { spacesAndTabs, controlsToo };

inline bool isBlank(char c, tBlanks blanks)
{
    return blanks == tBlanks::controlsToo ? static_cast<unsigned char>(c) <= ' ' : c == ' ' || c == '\t';
}

// The text without the blanks around it.
inline std::string_view trimmed(std::string_view text, tBlanks blanks = tBlanks::spacesAndTabs)
{
    while (!text.empty() && isBlank(text.front(), blanks))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back(), blanks))
        text.remove_suffix(1);
    return text;
}

// The words of a text separated by spaces (as dictionary entries list their spellings).
inline std::vector<std::string> splitWords(std::string_view text)
{
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = std::min(text.find(' ', pos), text.size());
        if (end > pos)
            words.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return words;
}

} // namespace zembrio
