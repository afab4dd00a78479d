/*
 * Static tPrimitiveFamily objects record a section and a register function in a list as they are
 * built. registerCatalogue then walks the sections in catalogue order and, for each, runs every
 * family of that section through a tPrimitiveRegistrar bound to the target table. The registrar
 * adds one descriptor per spelling of a key and reports each key to the global observer, if one is
 * set.
 */
#include "runtime/PrimitiveFamily.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/MethodTable.h"

#include <vector>

namespace zembrio {

namespace {

struct tRegisteredFamily {
    tCatalogueSection section;
    tRegisterFamily registerFamily;
};

// Filled while static objects are built, so it must exist before the first of them: a function's static.
std::vector<tRegisteredFamily>& families()
{
    static std::vector<tRegisteredFamily> all;
    return all;
}

// An empty function means nobody is told; noteKey tests it before each call.
tRegistrationObserver gObserver;

// Each section line of the catalogue expands to "+1", so three sections give 0+1+1+1 = 3.
constexpr int kSectionCount = 0
#define ZEMBRIO_CATALOGUE_SECTION(id, title) +1
#define ZEMBRIO_PRIMITIVE_KEY(key)
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY
    ;

} // namespace

void checkInputRange(const tArgs& args, std::string_view key, int32_t least, int32_t most)
{
    // Both errors name the primitive by the interned language word for key, not by the spelling
    // the caller used.
    if (args.count() < least)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, Intern(primaryName("dict", key)));
    if (args.count() > most)
        throw eLogoException::withCulpritCode(erTooManyInputs, Intern(primaryName("dict", key)));
}

tPrimitiveFamily::tPrimitiveFamily(tCatalogueSection section, tRegisterFamily registerFamily)
{
    families().push_back({section, registerFamily});
}

void tPrimitiveRegistrar::noteKey(std::string_view key)
{
    if (gObserver)
        gObserver(m_section, key);
}

void tPrimitiveRegistrar::addEachSpelling(std::string_view key, const std::function<tTabDesc*(tNameCode)>& make)
{
    noteKey(key);
    // make runs once per alias code, so each spelling gets its own descriptor rather than sharing
    // one.
    for (tNameCode code : Aliases(key))
        m_table.Add(make(code));
}

void tPrimitiveRegistrar::add(std::span<const tPrimitiveEntry> entries)
{
    for (const tPrimitiveEntry& e : entries)
        addEachSpelling(e.key, [&](tNameCode code) {
            return new tMainPasProcDesc(code, e.inputs, e.variable, e.proc, e.elementType);
        });
}

void tPrimitiveRegistrar::addValueAndCommand(std::string_view key, int32_t inputs, tMainProc value,
                                             tMainProc command, uint8_t elementType)
{
    addEachSpelling(key, [&](tNameCode code) {
        return new tMainPasProcDescF(code, inputs, value, command, elementType);
    });
}

void tPrimitiveRegistrar::addUntranslated(std::span<const tPrimitiveEntry> entries)
{
    // The key is interned as it stands, so no aliases are looked up and the name is the same in
    // every language.
    for (const tPrimitiveEntry& e : entries)
        addUntranslated(e.key, new tMainPasProcDesc(Intern(e.key), e.inputs, e.variable, e.proc, e.elementType));
}

void tPrimitiveRegistrar::addUntranslated(std::string_view name, tTabDesc* descriptor)
{
    noteKey(name);
    m_table.Add(descriptor);
}

void tPrimitiveRegistrar::mark(std::string_view key, const std::function<void(tProcDesc&)>& change)
{
    // Spellings absent from the table, or bound to something other than a procedure, are skipped
    // silently.
    for (tNameCode code : Aliases(key))
        if (tTabDesc* d = m_table.Lookup(code); d && d->AsProc())
            change(*d->AsProc());
}

void registerSection(tLogoTab& table, tCatalogueSection section)
{
    tPrimitiveRegistrar registrar(table, section);
    // Within one section, families run in the order their static objects were built.
    for (const tRegisteredFamily& family : families())
        if (family.section == section)
            family.registerFamily(registrar);
}

void registerCatalogue(tLogoTab& table)
{
    for (int section = 0; section < kSectionCount; ++section)
        registerSection(table, static_cast<tCatalogueSection>(section));
}

void observeRegistration(tRegistrationObserver observer)
{
    gObserver = std::move(observer);
}

} // namespace zembrio
