// A class's own commands from a table: each key is registered under every spelling the dictionary gives
// it, so the kinds of objects need not repeat the loop.
#pragma once

#include "core/names/Descriptors.h"

#include <cstdint>
#include <span>

namespace zembrio {

class tmultiobject;

struct tClassCommand {
    const char* key;
    int32_t inputs;
    tMainProc proc;
    bool variableInputs = false;
};

void addClassCommands(tmultiobject& cls, std::span<const tClassCommand> commands);

} // namespace zembrio
