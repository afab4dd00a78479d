// Colours: the 16-entry palette, the named shades, "any" colours and the conversions between Logo values
// and colour references. Kept in the language core because every value answers AsColour and the
// colour getters print through here; nothing in it needs a drawing library.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

class tlogoobject;

// A colour reference: red in the low byte, then green, then blue. Negative: a system colour whose low
// 24 bits are its index.
using tColour = int32_t;

constexpr tColour rgbColour(uint32_t r, uint32_t g, uint32_t b)
{
    return static_cast<tColour>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}
constexpr uint8_t redOf(tColour c) { return c & 0xFF; }
constexpr uint8_t greenOf(tColour c) { return (c >> 8) & 0xFF; }
constexpr uint8_t blueOf(tColour c) { return (c >> 16) & 0xFF; }

inline constexpr int kPaletteSize = 16;
inline constexpr int kShadeRows = 16;
inline constexpr int kShades = 12;
inline constexpr int kStandardShade = 6;

// The palette entry of a number: below 0 unchanged, 0..15 the entry, above 15 black.
tColour paletteColour(int32_t number);
// A system colour (negative) as RGB; any other colour unchanged.
tColour systemColourToRgb(tColour colour);

// The internal name (dictionary key, section "colors") of shade row 0..15.
std::string_view shadeRowKey(int row);
// The colour of a row's shade (1..12).
tColour shadeColour(int row, int shade);

// A colour word (palette numbers are not words here): "any", a name with an optional shade number.
// Errors: erExpectNumber (shade not an integer), erMinMax 1..12, erColorWrongName.
tColour colourOfWord(tlogoobject* word, std::string_view text);
// A random colour as the variable "anycolour" asks.
tColour anyColour();
// A stored "[r g b]"; black when it cannot be read.
tColour colourFromStoredText(std::string_view text);

// The value a colour getter gives, by the variable "colourstyle" (0: palette number or list, 1: name or
// as 0, 2: always a list). A fresh value, uncounted.
tlogoobject* colourToValue(tColour colour);
// Always [r g b] (system colours turned into RGB).
tlogoobject* colourRgbList(tColour colour);
// The name a colour goes by in style 1 ("red7", "white"), or empty when it has none.
std::string colourName(tColour colour);
// The words of "zembriocolours": white, black, then the 16 row names.
std::vector<std::string> colourWords();

} // namespace zembrio
