// "parse" and "parselines": a value's printed form read back as a list, whole or one list per line.
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

template <bool lineMode>
tlogoobject* parse(tArgs& a)
{
    return handOver(ReadList(a[0]->PrintText(), lineMode));
}

constexpr tPrimitiveEntry kParsing[] = {
    {"parse", 1, false, parse<false>},
    {"parselines", 1, false, parse<true>},
};

const tPrimitiveFamily family(tCatalogueSection::filesAndFolders, [](tPrimitiveRegistrar& r) { r.add(kParsing); });

} // namespace

} // namespace zembrio
