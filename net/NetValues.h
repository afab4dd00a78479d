// Logo values as message bodies and back: a word travels in its print form ("w"), a list in its source
// form without the outer brackets ("l"), an image as a graphic file holding it ("i").
#pragma once

#include "core/values/LogoObject.h"

#include <string>

namespace zembrio {

struct tNetBody {
    char type = 0;
    std::string bytes;
};

// erBadValue for what is neither word, list nor image.
tNetBody bodyOf(tlogoobject* value);

// The value of a received body; nullptr when the body does not read as its type says (a list with a
// bracket too many, a broken image). Under the interpreter lock.
tValue valueOfBody(char type, const std::string& body);

} // namespace zembrio
