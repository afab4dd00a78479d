// Primitives that exist for every project but have nothing to act on here: the main object cannot be
// destroyed or homed, this runtime has no hardware ports, no joysticks and no printer, starts no programs,
// writes no web pages, and has none of the authoring environment's buttons and bubble window. Nor does a
// project see the file system: no file or folder exists for it, and it can change none.
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

tlogoobject* nothing(tArgs&)
{
    return nullptr;
}

tlogoobject* emptyList(tArgs&)
{
    tListBuilder none;
    return freshList(none);
}

tlogoobject* no(tArgs&)
{
    return makeBool(false);
}

tlogoobject* noPrinter(tArgs&)
{
    throw eLogoException(erNoPrint);
}

tlogoobject* noSave(tArgs&)
{
    throw eLogoException(erNoSave);
}

tlogoobject* zero(tArgs&)
{
    return makeInt(0);
}

// What the authoring environment answers when it has started nothing.
tlogoobject* programNotStarted(tArgs&)
{
    return makeInt(2);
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
    {"startPrintJob", 0, true, noPrinter},
    {"endPrintJob", 0, false, noPrinter},
};

constexpr tPrimitiveEntry kProjectWithoutEffect[] = {
    {"eraseall", 0, false, nothing},
    {"unpackwebproject", 1, false, nothing},
    {"saveforweb", 3, true, noSave},
};

constexpr tPrimitiveEntry kAuthoringButtons[] = {
    {"setbuttons", 1, true, nothing},
    {"setbuttonssize", 1, false, nothing},
    {".setbubblewindow", 1, false, nothing},
    {"showbuttons", 0, false, nothing},
    {"hidebuttons", 0, false, nothing},
    {"buttons", 0, true, emptyList},
    {"buttonssize", 0, false, emptyList},
    {".bubblewindow", 0, false, emptyList},
};

constexpr tPrimitiveEntry kFilesAndFolders[] = {
    {"file?", 1, false, no},
    {"folder?", 1, false, no},
    {"erasefile", 1, false, noSave},
    {"erasefile?", 1, false, noSave},
    {"renamefile", 2, false, noSave},
    {"renamefile?", 2, false, noSave},
    {"erasefolder", 1, false, noSave},
    {"erasefolder?", 1, false, noSave},
    {"createfolder", 1, false, noSave},
    {"createfolder?", 1, false, noSave},
    {"filelist", 1, true, emptyList},
    {"folderlist", 1, true, emptyList},
};

constexpr tPrimitiveEntry kAbsentDevicesAndPrograms[] = {
    {"runprogram", 1, true, programNotStarted},
    {"numJoysticks", 0, false, zero},
    {"activeJoysticks", 0, false, emptyList},
};

const tPrimitiveFamily withoutEffect(tCatalogueSection::withoutEffect, [](tPrimitiveRegistrar& r) {
    r.add(kWithoutEffect);
});
const tPrimitiveFamily ports(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) {
    r.addUntranslated(kPorts);
});
const tPrimitiveFamily printJobs(tCatalogueSection::popupMediaAndDiagnostics, [](tPrimitiveRegistrar& r) {
    r.addUntranslated(kPrintJobs);
    r.add(kAuthoringButtons);
});
const tPrimitiveFamily filesAndFolders(tCatalogueSection::filesAndFolders, [](tPrimitiveRegistrar& r) {
    r.add(kFilesAndFolders);
});
const tPrimitiveFamily absentDevicesAndPrograms(tCatalogueSection::systemServices, [](tPrimitiveRegistrar& r) {
    r.add(kAbsentDevicesAndPrograms);
});
const tPrimitiveFamily projectWithoutEffect(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) {
    r.add(kProjectWithoutEffect);
});

} // namespace

} // namespace zembrio
