/*
 * Turns Logo values into colour references and back. Numbers pick from the 16-entry palette and
 * three-number lists give RGB. Words resolve through the language's spellings of the single
 * colours and shade rows, and "any" words draw at random as the global variable "anycolour" asks.
 * Getters go the other way through colourToValue, whose form follows the variable "colourstyle".
 * Colour spellings are fetched from the dictionary's "colors" section at each call and setting
 * names from its "other" section, so nothing here caches language data.
 */
#include "core/primitives/Colours.h"

#include "core/errors/LogoException.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"

#include <cctype>
#include <charconv>

namespace zembrio {

namespace {

// The tables are written as RRGGBB, the way colours are usually quoted.
constexpr tColour fromHex(uint32_t rrggbb)
{
    // rgbColour masks each argument to its low byte, so plain shifts are enough. E.g. 0x123456
    // gives r = 0x12, g = 0x1234 -> 0x34, b = 0x56, and 0x0000FF ends up as 0xFF0000 with blue in
    // the high byte.
    return rgbColour(rrggbb >> 16, rrggbb >> 8, rrggbb);
}

// Indexed by palette number 0..15. colourToValue searches it in this order, so the first equal
// entry gives the number.
constexpr uint32_t kPaletteHex[kPaletteSize] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

struct tShadeRow {
    const char* key;
    uint32_t shades[kShades];
};

// Rows are indexed 0..15, and shade s (1..12) is stored at index s - 1. colourOfWord and
// colourName scan rows and then shades in this order, so a colour found at more than one place
// resolves to the earliest.
constexpr tShadeRow kShadeTable[kShadeRows] = {
    {"magenta", {0x280010, 0x480820, 0x700838, 0x981048, 0xD01860, 0xF81878, 0xF85098, 0xF880B0, 0xF8A0C8, 0xFFB8D0, 0xFFD0E0, 0xFFE0F0}},
    {"pink", {0x280028, 0x500050, 0x800080, 0xA800A8, 0xD800D8, 0xFF00FF, 0xFF48FF, 0xFF70FF, 0xFF90FF, 0xFFB0FF, 0xFFC8FF, 0xFFE0FF}},
    {"purple", {0x180028, 0x300048, 0x480070, 0x680098, 0x8800D0, 0xA800F8, 0xC040F8, 0xD068F8, 0xD898F8, 0xE0B0FF, 0xE8C8FF, 0xF8E0FF}},
    {"darkBlue", {0x000020, 0x100838, 0x200860, 0x300888, 0x3808B8, 0x4810E8, 0x7848E8, 0x9870F0, 0xB098F8, 0xC8B0F8, 0xD8C8F8, 0xE8E0FF}},
    {"blue", {0x000028, 0x000050, 0x000080, 0x0000A8, 0x0000D8, 0x0000FF, 0x4040FF, 0x6868FF, 0x9090FF, 0xB0B0FF, 0xC8C8FF, 0xE0E0FF}},
    {"paleBlue", {0x001828, 0x003040, 0x005068, 0x007098, 0x0090D0, 0x00B0F8, 0x40C0F8, 0x68D0F8, 0x90E0F8, 0xB0E8FF, 0xD0F0F8, 0xE0F8FF}},
    {"cyan", {0x002828, 0x005050, 0x008080, 0x00A8A8, 0x00D8D8, 0x00FFFF, 0x40FFFF, 0x68FFFF, 0x90FFFF, 0xB0FFFF, 0xD0FFF8, 0xE0FFFF}},
    {"darkGreen", {0x002818, 0x004030, 0x006848, 0x009068, 0x00C890, 0x00F0B0, 0x40F0C0, 0x70F8D0, 0x90F8E0, 0xB0F8E0, 0xD0F8F0, 0xE0FFF8}},
    {"green", {0x002800, 0x005000, 0x008000, 0x00A800, 0x00D000, 0x00FF00, 0x40FF40, 0x70FF70, 0x90FF90, 0xB0FFB0, 0xC8FFC8, 0xE0FFE0}},
    {"olive", {0x182800, 0x284800, 0x407000, 0x609800, 0x80D000, 0x98F800, 0xB0F848, 0xC0F870, 0xD0FF98, 0xE0FFB0, 0xE8FFC8, 0xF0FFE0}},
    {"yellow", {0x282800, 0x505000, 0x808000, 0xA8A800, 0xD8D800, 0xFFFF00, 0xFFFF40, 0xFFFF70, 0xFFFF98, 0xFFFFB0, 0xFFFFC8, 0xFFFFE0}},
    {"orange", {0x281800, 0x482800, 0x704800, 0x986000, 0xD08010, 0xF8A010, 0xF8B850, 0xF8C878, 0xFFD898, 0xFFE0B0, 0xFFE8C8, 0xFFF8E8}},
    {"taupe", {0x200800, 0x382018, 0x583820, 0x785030, 0xA86840, 0xC88048, 0xD8A078, 0xE0B898, 0xE8C8B0, 0xF0D8C8, 0xF8E8D8, 0xF8F0F0}},
    {"paleRed", {0x280800, 0x401800, 0x682000, 0x983000, 0xC84010, 0xF04810, 0xF07850, 0xF89878, 0xF8B898, 0xF8C8B0, 0xFFD8D0, 0xFFE8E0}},
    {"red", {0x280000, 0x500000, 0x800000, 0xA80000, 0xD80000, 0xFF0000, 0xFF4040, 0xFF6868, 0xFF9090, 0xFFB0B0, 0xFFC8C8, 0xFFE8E8}},
    {"grey", {0x000000, 0x202020, 0x383838, 0x505050, 0x686868, 0x808080, 0x989898, 0xB0B0B0, 0xC0C0C0, 0xD8D8D8, 0xF0F0F0, 0xFFFFFF}},
};

// The colours with a name of their own, tried before the rows.
struct tSingleColour {
    const char* key;
    uint32_t hex;
};
constexpr tSingleColour kSingles[] = {{"white", 0xFFFFFF}, {"black", 0x000000}, {"lightGrey", 0xC0C0C0}};

// The classic defaults of the system colours (scroll bar, background, active caption ...), so that a
// project gets the same colours on every desktop.
constexpr uint32_t kSystemHex[] = {
    0xC0C0C0, 0x008080, 0x000080, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0xC0C0C0, 0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080, 0x000000, 0xC0C0C0,
    0xFFFFFF, 0x000000, 0xDFDFDF, 0x000000, 0xFFFFE1, 0xB5B5B5, 0x0000FF, 0x1084D0, 0xB5B5B5, 0x000080,
    0xC0C0C0,
};

// The spellings a language gives a colour key; the key itself when the dictionary has none.
std::vector<std::string> spellingsOf(std::string_view key)
{
    // A missing or all-blank entry falls back to the key itself, so an unlocalised language still
    // accepts the internal names.
    std::string entry;
    if (!dictionary().projectText("colors", key, entry) || entry.find_first_not_of(' ') == std::string::npos)
        entry = key;
    return splitWords(entry);
}

bool isSpellingOf(std::string_view word, std::string_view key)
{
    for (const std::string& spelling : spellingsOf(key))
        if (sameName(spelling, word))
            return true;
    return false;
}

// A global setting variable by its name in the language (section "other"), else its own name.
tlogoobject* settingVariable(std::string_view key)
{
    // Only the first word of a multi-word entry names the variable.
    std::string name = projectTextOr("other", key, key);
    name = name.substr(0, name.find(' '));
    return globalVariables().PeekValue(Intern(name));
}

tColour randomRgb()
{
    // Every 24-bit value is non-negative as a tColour, so a random colour is never read as a
    // system colour.
    return randomRange(0, 0xFFFFFF);
}

tColour paletteNumber(tlogoobject* value)
{
    // Palette numbers are limited to 0..kPaletteSize-1 by the range given to AsIntegerInRange.
    return paletteColour(value->AsIntegerInRange(0, kPaletteSize - 1));
}

tColour threeNumbers(tLogoList* list)
{
    tlogoobject* parts[3];
    tLogoList* cell = list;
    for (auto& part : parts) {
        // Each of the first three cells must exist and hold a number; a shorter list raises
        // erExpectColors.
        if (!cell || !cell->first() || !cell->first()->IsNumber())
            throw eLogoException(erExpectColors, list);
        part = cell->first();
        cell = cell->rest();
    }
    // A fourth element makes the list invalid, so only exactly three numbers are accepted.
    if (cell && cell->first())
        throw eLogoException(erExpectColors, list);
    uint32_t rgb[3];
    for (int i = 0; i < 3; ++i) {
        const long double v = parts[i]->AsReal();
        // The negated test also rejects NaN, since both comparisons are false for it.
        if (!(v >= 0 && v <= 255))
            throw eLogoException(erExpectColors, list);
        rgb[i] = static_cast<uint32_t>(parts[i]->AsInteger());
    }
    return rgbColour(rgb[0], rgb[1], rgb[2]);
}

} // namespace

tColour paletteColour(int32_t number)
{
    // Negative values are system colours and pass through untouched; numbers from 16 up give 0.
    if (number < 0)
        return number;
    return number < kPaletteSize ? fromHex(kPaletteHex[number]) : 0;
}

tColour systemColourToRgb(tColour colour)
{
    if (colour >= 0)
        return colour;
    // The index is the low 24 bits. One past the table gives 0.
    const uint32_t index = static_cast<uint32_t>(colour) & 0xFFFFFF;
    return index < std::size(kSystemHex) ? fromHex(kSystemHex[index]) : 0;
}

std::string_view shadeRowKey(int row)
{
    return kShadeTable[row].key;
}

// Callers pass row 0..kShadeRows-1 and a one-based shade 1..kShades; neither is checked here.
tColour shadeColour(int row, int shade)
{
    return fromHex(kShadeTable[row].shades[shade - 1]);
}

// The variable decides the draw: unset gives a random RGB; a list gives one of its items at random
// (an empty list gives a random RGB); a number n limits the draw to palette entries 0..n-1.
tColour anyColour()
{
    tlogoobject* setting = settingVariable("anycolour");
    if (!setting)
        return randomRgb();
    if (auto* list = valueCast<tLogoList>(setting)) {
        if (list->IsEmpty())
            return randomRgb();
        const std::vector<tlogoobject*> items = listItems(list);
        tlogoobject* chosen = items[randomRange(0, static_cast<int32_t>(items.size()) - 1)];
        // One level only: "any" inside the list is a random RGB value, not another draw from the list.
        if (chosen->IsAnyWord())
            return randomRgb();
        return chosen->AsColour();
    }
    // A setting that is not a number leaves n at 140, which is above kPaletteSize and so ends in a
    // random RGB value.
    int32_t n = 140;
    if (setting->IsNumber()) {
        const long double v = setting->AsReal();
        // Clamped to ±1e9 before AsInteger so huge numbers still fit an int32_t; e.g. 5e12 gives
        // 1000000000, which leads to the random RGB branch.
        n = v >= 1e9L ? 1000000000 : v <= -1e9L ? -1000000000 : setting->AsInteger();
    }
    // Zero and negatives also land here, as a coin toss between palette entries 15 and 0.
    if (n <= 1)
        return paletteColour(randomRange(0, 1) ? 15 : 0);
    if (n > kPaletteSize)
        return randomRgb();
    return paletteColour(randomRange(0, n - 1));
}

tColour colourOfWord(tlogoobject* word, std::string_view text)
{
    // A leading quote is dropped, so "\"red" and "red" resolve alike.
    if (!text.empty() && text.front() == '"')
        text.remove_prefix(1);
    if (word->IsAnyWord())
        return anyColour();
    for (const std::string& any : gValueSettings.anyWords)
        if (sameName(any, text))
            return anyColour();
    // The name ends at the first digit and the rest must be the shade: "red7" gives name "red" and
    // shade 7, while "red7x" fails the end check with erExpectNumber.
    const size_t digit = text.find_first_of("0123456789");
    const std::string_view name = text.substr(0, digit);
    int shade = 0;
    if (digit != std::string_view::npos) {
        const std::string_view digits = text.substr(digit);
        int32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // A number too large for int32_t is reported like any other out-of-range shade, as
        // erMinMax 1..kShades.
        if (ec == std::errc::result_out_of_range)
            throw eLogoException(erMinMax, 1, kShades, word);
        if (ec != std::errc() || end != digits.data() + digits.size())
            throw eLogoException(erExpectNumber, word);
        if (value < 1 || value > kShades)
            throw eLogoException(erMinMax, 1, kShades, word);
        shade = value;
    }
    // The single colours are tried before the rows, with each word compared against every spelling
    // the language gives the key.
    for (const tSingleColour& single : kSingles) {
        if (!isSpellingOf(name, single.key))
            continue;
        const tColour colour = fromHex(single.hex);
        if (shade == 0)
            return colour;
        // With a shade: the row where this colour first occurs (black and white are in the grey row).
        for (int row = 0; row < kShadeRows; ++row)
            for (int s = 1; s <= kShades; ++s)
                if (shadeColour(row, s) == colour)
                    return shadeColour(row, shade);
        return colour;
    }
    // Without a shade the row's standard shade is used: "blue" gives the same colour as "blue6".
    for (int row = 0; row < kShadeRows; ++row)
        if (isSpellingOf(name, kShadeTable[row].key))
            return shadeColour(row, shade ? shade : kStandardShade);
    // Raised also when the shade is valid but the name part matches no spelling.
    throw eLogoException(erColorWrongName, word);
}

tColour colourFromStoredText(std::string_view text)
{
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return 0;
    text = text.substr(1, text.size() - 2);
    int parts[3];
    for (int& part : parts) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        // from_chars does not skip spaces, hence the loop above; it accepts a minus sign, which
        // the range test then rejects. E.g. "[255 0 128]" gives rgbColour(255, 0, 128).
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), part);
        if (ec != std::errc() || part < 0 || part > 255)
            return 0;
        text.remove_prefix(end - text.data());
    }
    // Anything left after three numbers, such as a fourth one, makes the text unreadable and gives
    // 0.
    if (text.find_first_not_of(' ') != std::string_view::npos)
        return 0;
    return rgbColour(parts[0], parts[1], parts[2]);
}

std::string colourName(tColour colour)
{
    // System colours are turned into RGB first, so they get a name only when their RGB value has
    // one.
    colour = systemColourToRgb(colour);
    for (const tSingleColour& single : kSingles)
        if (fromHex(single.hex) == colour)
            return spellingsOf(single.key).front();
    for (int row = 0; row < kShadeRows; ++row)
        for (int s = 1; s <= kShades; ++s)
            if (shadeColour(row, s) == colour) {
                std::string name = spellingsOf(kShadeTable[row].key).front();
                // The standard shade gets the bare row name, so shade 6 prints as "blue" and shade
                // 7 as "blue7".
                if (s != kStandardShade)
                    name += std::to_string(s);
                return name;
            }
    // Colours outside both tables have no name; colourToValue then falls back to a number or a
    // list.
    return {};
}

tlogoobject* colourRgbList(tColour colour)
{
    colour = systemColourToRgb(colour);
    tListBuilder parts;
    for (int part : {redOf(colour), greenOf(colour), blueOf(colour)})
        parts.append(tValue(makeInt(part)).get());
    return freshList(parts);
}

// The style is read only when the variable holds an integer; any other value leaves style 0.
tlogoobject* colourToValue(tColour colour)
{
    int32_t style = 0;
    if (tlogoobject* setting = settingVariable("colourstyle"); setting && setting->IsInteger())
        style = setting->AsInteger();
    // A colour without a name in style 1 falls through to the palette search below.
    if (style == 1) {
        const std::string name = colourName(colour);
        if (!name.empty())
            return makeWord(name);
    }
    // Negative colours are skipped here: system colours never come back as a palette number.
    if (style != 2 && colour >= 0)
        for (int n = 0; n < kPaletteSize; ++n)
            if (fromHex(kPaletteHex[n]) == colour)
                return makeInt(n);
    // Reached in style 2 and for every colour outside the palette.
    return colourRgbList(colour);
}

std::vector<std::string> colourWords()
{
    // Only the first spelling of each key is listed, giving 2 + kShadeRows words.
    std::vector<std::string> words{spellingsOf("white").front(), spellingsOf("black").front()};
    for (const tShadeRow& row : kShadeTable)
        words.push_back(spellingsOf(row.key).front());
    return words;
}

// --- AsColour of the plain values ---

int32_t tLogoInt::AsColour()
{
    return paletteNumber(this);
}

int32_t tLogoReal::AsColour()
{
    return paletteNumber(this);
}

int32_t tLogoString::AsColour()
{
    // A numeric string is a palette number, so "3" and 3 give the same colour.
    if (IsNumber())
        return paletteNumber(this);
    return colourOfWord(this, text());
}

int32_t tLogoList::AsColour()
{
    return threeNumbers(this);
}

} // namespace zembrio
