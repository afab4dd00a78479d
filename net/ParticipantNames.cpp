/*
 * Decides from a message's names who receives it, and picks a free nickname for a newcomer. Names
 * are matched with sameName, and uniqueName asks the caller's inUse callback about each candidate
 * it tries.
 */
#include "net/ParticipantNames.h"

#include "core/names/NameCompare.h"

namespace zembrio {

namespace {

// Adds one to a run of decimal digits ("" counts as 0).
std::string nextNumber(std::string digits)
{
    // The carry runs from the last digit: "129" becomes "130", and "99" becomes "00" and then
    // "100" through the "1" put in front.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

// "bob007" + 1 is "bob8": the number is a value, not its spelling.
std::string withoutLeadingZeros(std::string digits)
{
    const size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

} // namespace

bool isRecipient(const std::vector<std::string>& strings, std::string_view participant)
{
    // With ["x","y"], "y" matches at 1 and receives. "x" matches only at 0, the sender's place,
    // and does not receive.
    for (size_t i = strings.size(); i-- > 0;)
        if (sameName(strings[i], participant))
            return strings.size() > 1 && i > 0;
    return strings.size() <= 1;
}

std::string uniqueName(std::string wish, const std::function<bool(std::string_view)>& inUse)
{
    if (!inUse(wish))
        return wish;
    size_t stemEnd = wish.size();
    while (stemEnd > 0 && wish[stemEnd - 1] >= '0' && wish[stemEnd - 1] <= '9')
        --stemEnd;
    const std::string stem = wish.substr(0, stemEnd);
    // Leading zeros are dropped before counting: "bob007" counts on from "7" to give "bob8", and
    // "bob0" counts from "" to give "bob1".
    std::string number = withoutLeadingZeros(wish.substr(stemEnd));
    for (;;) {
        number = nextNumber(std::move(number));
        std::string candidate = stem + number;
        if (!inUse(candidate))
            return candidate;
    }
}

} // namespace zembrio
