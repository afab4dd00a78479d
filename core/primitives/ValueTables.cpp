#include "core/primitives/ValueTables.h"

#include "core/values/LogoValues.h"

namespace zembrio {

tValueTables& valueTables()
{
    static tValueTables tables;
    return tables;
}

void clearValueTables()
{
    tValueTables& t = valueTables();
    for (tLogoTab* table : {&t.string, &t.integer, &t.real, &t.boolean, &t.list})
        table->Clear();
}

namespace {

tPasProcRoot* addValueEntry(tLogoTab& table, tNameCode code, int32_t inputs, tValueProc proc, uint8_t elementType,
                            tIntPairProc intPair)
{
    auto* entry = new tPasProcRoot(code, inputs, proc, elementType);
    entry->intPair = intPair;
    table.Add(entry);
    return entry;
}

} // namespace

void registerValueProc(tLogoTab& table, std::string_view internalName, int32_t inputs, tValueProc proc,
                       uint8_t elementType, tIntPairProc intPair)
{
    for (tNameCode code : Aliases(internalName))
        addValueEntry(table, code, inputs, proc, elementType, intPair);
}

tPasProcRoot* registerValueOperator(tLogoTab& table, std::string_view symbol, int32_t inputs, tValueProc proc,
                                   uint8_t elementType, tIntPairProc intPair)
{
    return addValueEntry(table, Intern(symbol), inputs, proc, elementType, intPair);
}

void tLogoString::InitMethodTable()
{
    methodTable = &valueTables().string;
}

void tLogoInt::InitMethodTable()
{
    methodTable = &valueTables().integer;
}

void tLogoReal::InitMethodTable()
{
    methodTable = &valueTables().real;
}

void tLogoBool::InitMethodTable()
{
    methodTable = &valueTables().boolean;
}

void tLogoList::InitMethodTable()
{
    methodTable = &valueTables().list;
}

} // namespace zembrio
