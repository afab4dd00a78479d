// The evaluator: runs compiled instruction lists with three infix precedence levels, input collection on
// the value stack, output and stop through the process's stop flag, and tail calls by trampoline.
#pragma once

#include "core/eval/CompiledArray.h"
#include "core/process/ProcessState.h"

#include <functional>
#include <string_view>

namespace zembrio {

inline constexpr int32_t kMaxCallDepth = 10000;

// Runs the array as instructions; returns at its end or when the stop flag is set.
void RunList(tProcessState& ps, tCompiledArray* array);
// A long instruction list handed over in compiled pieces, so that only a window of it exists at a time.
// Every piece but the last ends with etMore instead of etEnd. A piece ends only where the element after it
// cannot change how the elements before it read: outside parentheses, and next to no infix operator.
class tPieceSource {
public:
    virtual ~tPieceSource() = default;
    // A fresh array (count 0) with at least one element before its end.
    virtual tCompiledArray* NextPiece() = 0;
};
// Runs the pieces as RunList runs the whole list.
void RunPieces(tProcessState& ps, tPieceSource& source);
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
// The same for whatever run does (project text is run a piece at a time).
void RunTopLevel(tProcessState& ps, const std::function<void()>& run);

// Runs pending tail calls in constant space, then pops the frame they share.
void Trampoline(tProcessState& ps);
// Drops a pending tail call nobody will run, with the frame it kept.
void AbandonTailCall(tProcessState& ps);

} // namespace zembrio
