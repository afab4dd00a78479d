// Small fixed enumerations that projects write as words of their language: the edges tool windows dock
// to, the pen states, the boundary modes and the name prefixes (event'onclick). Each maps positions to
// dictionary keys; the words are their spellings.
#pragma once

#include "core/values/LogoObject.h"

#include <string>
#include <string_view>

namespace zembrio {

// top, bottom, left, right: 1-4. erBadValue with the value for any other word.
int alignmentOf(tlogoobject* word);
std::string alignmentWord(int position); // any other position reads as 1

// penup, pendown, penreverse, penerase: 0-3. erExpectPen with the value for any other word.
int penStateOf(tlogoobject* word);
std::string penStateWord(int position); // any other position reads as 0

// wrap, window, fence, bounce: 0-3. erBadValue with the value for any other word.
int boundaryModeOf(tlogoobject* word);
std::string boundaryModeWord(int position); // any other position reads as 0

// common, event, procedure, define, setting, var, variable, own, global, properties, object: 1-11,
// written with a trailing apostrophe ("event'"); the word is taken with or without it. 0 for no prefix.
int namePrefixOf(std::string_view word);
std::string namePrefixWord(int position); // with its apostrophe; empty for positions out of 1-11

} // namespace zembrio
