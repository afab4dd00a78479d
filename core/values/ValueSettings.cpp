/*
 * Holds the one settings instance, and turns internal-mark names into the current language's word.
 */
#include "core/values/ValueSettings.h"

#include "core/names/NameTable.h"

namespace zembrio {

tValueSettings gValueSettings;

std::string translateWordText(const std::string& text)
{
    if (text.size() > 1 && text[0] == kInternalMark)
        return Translate(text);
    return text;
}

} // namespace zembrio
