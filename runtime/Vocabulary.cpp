#include "runtime/Vocabulary.h"

#include "core/names/CodeTable.h"
#include "core/names/MethodTable.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/primitives/NumberPrimitives.h"
#include "core/primitives/ValueTables.h"
#include "core/values/ValuePools.h"

namespace zembrio {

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
    setRegisteringBuiltins(wasRegistering);
    fillValuePools();
}

} // namespace zembrio
