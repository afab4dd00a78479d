// Primitives that exist for every project but have nothing to act on here: the main object cannot be
// destroyed or homed, and this runtime has no hardware ports and no printer.
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

tlogoobject* nothing(tArgs&)
{
    return nullptr;
}

tlogoobject* portReadsZero(tArgs& args)
{
    args[0]->AsInteger(); // the port number must still be a number
    return makeInt(0);
}

tlogoobject* portWriteIgnored(tArgs& args)
{
    args[0]->AsInteger();
    return nullptr;
}

// Each in the section where the catalogue puts it.
constexpr tPrimitiveEntry kWithoutEffect[] = {
    {"destroy", 0, false, nothing},
    {"home", 0, false, nothing},
    {"changeme", 0, false, nothing},
};

// The same in every language.
constexpr tPrimitiveEntry kPorts[] = {
    {"in", 1, false, portReadsZero},  {"inW", 1, false, portReadsZero},  {"inD", 1, false, portReadsZero},
    {"out", 2, false, portWriteIgnored}, {"outW", 2, false, portWriteIgnored}, {"outD", 2, false, portWriteIgnored},
};

constexpr tPrimitiveEntry kPrintJobs[] = {
    {"startPrintJob", 0, true, nothing},
    {"endPrintJob", 0, false, nothing},
};

const tPrimitiveFamily withoutEffect(tCatalogueSection::withoutEffect, [](tPrimitiveRegistrar& r) {
    r.add(kWithoutEffect);
});
const tPrimitiveFamily ports(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) {
    r.addUntranslated(kPorts);
});
const tPrimitiveFamily printJobs(tCatalogueSection::popupMediaAndDiagnostics, [](tPrimitiveRegistrar& r) {
    r.addUntranslated(kPrintJobs);
});

} // namespace

} // namespace zembrio
