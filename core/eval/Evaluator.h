// The evaluator: runs compiled instruction lists with three infix precedence levels, input collection on
// the value stack, output and stop through the process's stop flag, and tail calls by trampoline.
#pragma once

#include "core/eval/CompiledArray.h"
#include "core/process/ProcessState.h"

#include <string_view>

namespace zembrio {

inline constexpr int32_t kMaxCallDepth = 10000;

// Runs the array as instructions; returns at its end or when the stop flag is set.
void RunList(tProcessState& ps, tCompiledArray* array);
// Evaluates the array as one expression; the caller gets the counted result.
tValue EvalList(tProcessState& ps, tCompiledArray* array);
// Compiles the text as instructions and runs them.
void RunText(tProcessState& ps, std::string_view text);
// Compiles a list or word as instructions and runs it.
void RunInstructions(tProcessState& ps, tlogoobject* instructions);
// Compiles a list or word as instructions and evaluates it as one expression.
tValue EvaluateInstructions(tProcessState& ps, tlogoobject* instructions);
// Runs a list or word outside any procedure (a process's instructions, one instruction of a project), in a
// local scope of its own so that "local" and its kin work there. "stop" ends the run quietly; "output"
// has nobody to take its value, nor has "stop" in a process of no kind: erWrongPlace.
void RunTopLevel(tProcessState& ps, tlogoobject* instructions);

// Runs pending tail calls in constant space, then pops the frame they share.
void Trampoline(tProcessState& ps);
// Drops a pending tail call nobody will run, with the frame it kept.
void AbandonTailCall(tProcessState& ps);

} // namespace zembrio
