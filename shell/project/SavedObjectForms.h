// What a text written by the saver for chosen objects may hold, and nothing more: the objects and classes
// made from saved states, their procedures, their pictures held in variables, their behaviours and the
// current objects of their pages. A text from outside (another runtime's object) is checked whole before
// any of it runs, so it can make objects but never run a program of its own.
#pragma once

#include <string_view>

namespace zembrio {

// Raises erZembrioProject unless every instruction of the text is one of the saver's forms. Needs the
// text's language installed.
void checkSavedObjectText(std::string_view text);

} // namespace zembrio
