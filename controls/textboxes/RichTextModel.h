// Formatted text as the rich-text reader gives it and the writer takes it: paragraphs of runs, each run
// text in one character format. Unicode throughout; the runtime's code page applies only where text
// leaves the box as a Logo word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zembrio {

struct tRichCharFormat {
    std::u32string family;                // empty: the document's default font
    int halfPoints = 0;                   // size in half points; 0: the document's default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<uint32_t> colour;       // 0xRRGGBB; none: the automatic text colour

    bool operator==(const tRichCharFormat&) const = default;
};

enum class tRichAlignment { left, centre, right, justify };

// Run text holds tabs and U+2028 for a line break inside the paragraph; no other control characters.
struct tRichRun {
    std::u32string text;
    tRichCharFormat format;

    bool operator==(const tRichRun&) const = default;
};

struct tRichParagraph {
    tRichAlignment alignment = tRichAlignment::left;
    std::vector<tRichRun> runs; // adjacent runs differ in format; none is empty

    bool operator==(const tRichParagraph&) const = default;
};

// At least one paragraph.
struct tRichDocument {
    std::vector<tRichParagraph> paragraphs = std::vector<tRichParagraph>(1);

    bool operator==(const tRichDocument&) const = default;
};

inline constexpr char32_t kLineBreak = U'\u2028';
// The font sizes a document may have, in half points (1 to 1638 points).
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 3276;
// The size of text whose format names none.
inline constexpr int kDefaultHalfPoints = 24;

} // namespace zembrio
