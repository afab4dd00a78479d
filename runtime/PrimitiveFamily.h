// Families of global primitives. A family is the code of one section of the catalogue
// (PrimitiveCatalogue.def): it keeps a table of its primitives in its own file and registers itself with a
// tPrimitiveFamily object there. The main object registers the families section by section, in the
// catalogue's order, without knowing any of them, so a new subsystem adds primitives without editing it.
#pragma once

#include "core/names/Descriptors.h"
#include "core/process/ProcessState.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace zembrio {

// The sections of the catalogue, in its order.
enum class tCatalogueSection : uint8_t {
#define ZEMBRIO_CATALOGUE_SECTION(id, title) id,
#define ZEMBRIO_PRIMITIVE_KEY(key)
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY
};

// One row of a family's table: a built-in with a default input count; variable: any number inside
// parentheses.
struct tPrimitiveEntry {
    std::string_view key;
    int32_t inputs;
    bool variable;
    tMainProc proc;
    uint8_t elementType = etFun;
};

// What a family registers through: it adds descriptors to the table under every spelling the language
// gives a key (or under the key itself for the few names that are the same in every language).
class tPrimitiveRegistrar {
public:
    tPrimitiveRegistrar(tLogoTab& table, tCatalogueSection section) : m_table(table), m_section(section) {}

    void add(std::span<const tPrimitiveEntry> entries);
    void addUntranslated(std::span<const tPrimitiveEntry> entries);
    // Any descriptor, once per spelling of the key; make builds it for one code.
    void addEachSpelling(std::string_view key, const std::function<tTabDesc*(tNameCode)>& make);
    // A primitive with a value form and a command form.
    void addValueAndCommand(std::string_view key, int32_t inputs, tMainProc value, tMainProc command,
                            uint8_t elementType = etFun);
    // A descriptor under a name that is the same in every language (operators are symbols).
    void addUntranslated(std::string_view name, tTabDesc* descriptor);
    // Changes the procedures added under every spelling of the key.
    void mark(std::string_view key, const std::function<void(tProcDesc&)>& change);

private:
    void noteKey(std::string_view key);

    tLogoTab& m_table;
    tCatalogueSection m_section;
};

using tRegisterFamily = void (*)(tPrimitiveRegistrar&);

// For a built-in that takes a range of inputs: fewer than least is error 27, more than most error 38, both
// naming the primitive by the language's word for key.
void checkInputRange(const tArgs& args, std::string_view key, int32_t least, int32_t most);

// Defined at namespace scope in a family's file; registers the family for its section.
struct tPrimitiveFamily {
    tPrimitiveFamily(tCatalogueSection section, tRegisterFamily registerFamily);
};

// Every family, section by section in the catalogue's order: a later registration of the same name wins.
void registerCatalogue(tLogoTab& table);
// The families of one section only (for small test worlds).
void registerSection(tLogoTab& table, tCatalogueSection section);

// Told of every key as it is registered, with the section whose family registered it; nullptr: nobody.
using tRegistrationObserver = std::function<void(tCatalogueSection, std::string_view key)>;
void observeRegistration(tRegistrationObserver observer);

} // namespace zembrio
