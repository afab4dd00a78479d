/*
 * Rebuilds the vocabulary in a fixed order: names are reset, the code table is built, the value
 * tables are cleared, then the number, word and list primitives are registered, then every part
 * added through a tVocabularyPart is filled, then the value pools are filled. The
 * registering-builtins flag is on for all of the registration and is set back to its earlier value
 * afterwards.
 */
#include "runtime/Vocabulary.h"

#include "core/names/CodeTable.h"
#include "core/names/MethodTable.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/primitives/NumberPrimitives.h"
#include "core/primitives/ValueTables.h"
#include "core/values/ValuePools.h"

#include <vector>

namespace zembrio {

namespace {

std::vector<void (*)()>& vocabularyParts()
{
    // A function-local static, so tVocabularyPart objects constructed during static initialisation
    // in other files find the vector already built.
    static std::vector<void (*)()> parts;
    return parts;
}

} // namespace

tVocabularyPart::tVocabularyPart(void (*fill)())
{
    vocabularyParts().push_back(fill);
}

void BuildVocabulary()
{
    ResetNames();
    BuildCodeTable();
    clearValueTables();
    const bool wasRegistering = registeringBuiltins();
    setRegisteringBuiltins(true);
    registerNumberPrimitives(valueTables());
    registerWordPrimitives(valueTables());
    registerListPrimitives(valueTables());
    for (auto fill : vocabularyParts())
        fill();
    setRegisteringBuiltins(wasRegistering);
    fillValuePools();
}

} // namespace zembrio
