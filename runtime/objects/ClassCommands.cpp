/*
 * Registers a table of commands as entries on a class's own method table.
 */
#include "runtime/objects/ClassCommands.h"

#include "core/names/NameTable.h"
#include "runtime/objects/MultiObject.h"

namespace zembrio {

void addClassCommands(tmultiobject& cls, std::span<const tClassCommand> commands)
{
    // Each key adds one entry per alias code, so a key without aliases adds nothing.
    for (const tClassCommand& c : commands)
        for (tNameCode code : Aliases(c.key))
            cls.ownMethods().Add(new tMainPasProcDesc(code, c.inputs, c.variableInputs, c.proc));
}

} // namespace zembrio
