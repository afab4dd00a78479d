// Instruments by number or by name. The names come from the language dictionary's "InstrumentNames"
// section: an entry per General MIDI program number listing the names it accepts, and three special
// names (no instrument, the default one, the square-wave beep).
#pragma once

#include "core/values/LogoObject.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zembrio {

// A number from 0 to highest (error 26 with those bounds), or a name (a word, or a list of words for a
// name of several; error 9 with the name when no instrument has it).
int32_t instrumentOf(tlogoobject* value, int32_t highest);
// The same for the text of a melody token.
int32_t instrumentOf(std::string_view text, int32_t highest);

// The names an entry lists: words, and bracketed groups of words as one name.
std::vector<std::string> namesOfEntry(std::string_view entry);

} // namespace zembrio
