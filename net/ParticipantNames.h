// Nicknames of the participants of a network: who a message is for, and the name the server gives a
// newcomer whose wish is taken. Names compare as Logo names do (no case, no accents).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zembrio {

// Whether the participant gets a message with these strings (sender first, then the recipients). Searched
// from the end: with recipients, the participant must be one of them (a recipient named like the sender
// counts too); with none, everybody but the sender gets it.
bool isRecipient(const std::vector<std::string>& strings, std::string_view participant);

// The wished name when it is free; otherwise its trailing decimal digits (none: 0) counted up until the
// stem with that number is free. The digits are counted up as text, so no suffix is too long.
std::string uniqueName(std::string wish, const std::function<bool(std::string_view)>& inUse);

} // namespace zembrio
