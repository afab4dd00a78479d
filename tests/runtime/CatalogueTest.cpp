// The catalogue drives registration: every key a family registers is a catalogue key of the family's own
// section, and no key is registered by two families or twice.
#include "runtime/PrimitiveFamily.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

using namespace zembrio;

TEST(Catalogue, EveryRegisteredKeyBelongsToTheSectionOfItsFamily)
{
    std::map<std::string, tCatalogueSection> catalogue;
    tCatalogueSection current{};
// The catalogue expands these macros in order, so each key takes the section announced last before
// it; a failed emplace means the key is listed twice.
#define ZEMBRIO_CATALOGUE_SECTION(id, title) current = tCatalogueSection::id;
#define ZEMBRIO_PRIMITIVE_KEY(key) EXPECT_TRUE(catalogue.emplace(key, current).second) << key << " catalogued twice";
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY

    std::map<std::string, int> registrations;
    // Building a world makes every linked family register its keys, and the observer sees each key
    // with the section that registered it.
    observeRegistration([&](tCatalogueSection section, std::string_view key) {
        const std::string name(key);
        ++registrations[name];
        auto it = catalogue.find(name);
        if (it == catalogue.end())
            ADD_FAILURE() << name << " is registered but not catalogued";
        else
            EXPECT_EQ(static_cast<int>(it->second), static_cast<int>(section)) << name << " registered by another section";
    });
    { zembrio::testing::tRuntimeWorld world; }
    // Cleared before the maps it captures by reference go out of scope.
    observeRegistration(nullptr);

    // A low count would mean the families were not linked in, and the per-key checks below would
    // then pass over almost nothing.
    EXPECT_GT(registrations.size(), 100u); // the families are linked in
    for (const auto& [key, count] : registrations)
        EXPECT_EQ(count, 1) << key;
}

// Sections that are complete: every key of theirs is registered.
TEST(Catalogue, EveryKeyOfACompleteSectionIsRegistered)
{
    const tCatalogueSection complete[] = {tCatalogueSection::textInputOutput, tCatalogueSection::systemServices,
                                          tCatalogueSection::filesAndFolders};
    std::map<std::string, tCatalogueSection> wanted;
    tCatalogueSection current{};
#define ZEMBRIO_CATALOGUE_SECTION(id, title) current = tCatalogueSection::id;
// Only keys of the listed sections are wanted; other sections may still have catalogued keys that
// nothing registers.
#define ZEMBRIO_PRIMITIVE_KEY(key)                                                                     \
    if (std::find(std::begin(complete), std::end(complete), current) != std::end(complete))            \
        wanted.emplace(key, current);
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY

    // Each registration removes its key, so whatever remains was catalogued but never registered;
    // erasing a key that is not wanted changes nothing.
    observeRegistration([&](tCatalogueSection, std::string_view key) { wanted.erase(std::string(key)); });
    { zembrio::testing::tRuntimeWorld world; }
    observeRegistration(nullptr);
    for (const auto& [key, section] : wanted)
        ADD_FAILURE() << key << " is catalogued but not registered";
}
