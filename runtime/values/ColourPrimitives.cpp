// The main object's colour helpers: the list of colour names and a colour as its red, green and blue.
#include "core/primitives/Colours.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

tlogoobject* colourNames(tArgs&)
{
    tListBuilder words;
    for (const std::string& word : colourWords())
        words.append(tValue(makeWord(word)).get());
    return freshList(words);
}

tlogoobject* toRgb(tArgs& a)
{
    return colourRgbList(a[0]->AsColour());
}

constexpr tPrimitiveEntry kColourPrimitives[] = {
    {"zembriocolours", 0, false, colourNames},
    {"torgb", 1, false, toRgb},
};

const tPrimitiveFamily family(tCatalogueSection::valueConstructors,
                              [](tPrimitiveRegistrar& r) { r.add(kColourPrimitives); });

} // namespace

} // namespace zembrio
