#include "core/primitives/ValueTables.h"

#include "core/values/LogoValues.h"

namespace zembrio {

namespace {

// At namespace scope rather than made on first use: every value made takes one of these addresses, and a
// function's guard would cost each of them a call. A value made before the tables are constructed only
// keeps the address; the tables are filled and searched from main on.
tValueTables gValueTables;

} // namespace

tValueTables& valueTables()
{
    return gValueTables;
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
    methodTable = &gValueTables.string;
}

void tLogoInt::InitMethodTable()
{
    methodTable = &gValueTables.integer;
}

void tLogoReal::InitMethodTable()
{
    methodTable = &gValueTables.real;
}

void tLogoBool::InitMethodTable()
{
    methodTable = &gValueTables.boolean;
}

void tLogoList::InitMethodTable()
{
    methodTable = &gValueTables.list;
}

} // namespace zembrio
