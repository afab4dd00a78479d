// The compiled tier: an instruction list that has run a few times keeps, for each instruction whose shape its
// names settled, a short stream of fused operations (operands read in place, the integer forms of operators
// called straight, each call's descriptor and input count written in) run under one guard. When the guard
// fails the walk runs the instruction; when a call inside it changes what a later name means, the walk takes
// over at the element reached, with the calls already begun keeping their inputs.
#pragma once

#include "core/eval/Walk.h"

#include <memory>
#include <vector>

namespace zembrio {

// The operations of a compiled instruction. Each pushes and pops the value stack as the walk would at the
// same point, so that the walk can take over after any of them.
enum tTierOpKind : uint8_t {
    opPushVariable,
    opPushConstant,
    opPair, // a lone operand, an infix operator, a lone operand (`:n - 1`): the result pushed
    opPairChoosing, // a comparison pair that is the condition of the opChosenConstant after it
    opValueCall, // a procedure or operator whose inputs are on the stack, giving a value
    opProcedureValue, // the same for a user procedure, entered straight
    opReceiverValue, // the same for a type dispatcher on its first or last input: the receiver's entry called
    opBuiltinValue, // the same for a built-in of the main object: its function called
    // The instruction's own call, the last operation:
    opOutput,
    opStop,
    opTailCall, // a procedure's last call, a tail call when the list is the body's own
    opBuiltinCommand, // a built-in command, called straight
    opAssignVariable, // "make" with a constant name: the value on the stack assigned through the operand's site
    opChosenList, // "if" or "ifelse": the list chosen run straight
    opChosenConstant, // the same with constant lists, read from the operation instead of the stack
    opCommand, // any other
};

struct tTierOperand {
    uint8_t kind; // etVariable or etConst
    tNameCode code; // variable
    tlogoobject* value; // constant (the array holds it)
    mutable tVariableSite site{}; // variable: the entries its name found last
};

struct tTierOp {
    tTierOpKind kind;
    int32_t n = 0; // calls: the inputs on the stack
    int32_t after = 0; // the element after what the operation read: where the walk would stand
    int32_t pending = -1; // the walk's pending frames there, if the operation may change names
    int32_t pendingCount = 0;
    tNameCode blame = 0; // who wanted the value when a call in the operation gave none
    tCall call{}; // calls and the operator of a pair
    // pushes: left; pairs: both; opChosenConstant: the lists; opAssignVariable: left, the variable
    tTierOperand left{}, right{};
    tLogoTab* intTable = nullptr; // the integers' table, when the call has an integer form for two of them
    tIntPairProc intPair = nullptr;
    tIntTestProc intTest = nullptr; // a comparison's bare answer for two integers
    int32_t receiverAt = 0; // opReceiverValue: the receiver's place among the inputs
    // opReceiverValue: the entry of the last plain receiver's class. It holds while the lookup version is
    // the instruction's, which the guard makes sure of whenever the operation runs.
    mutable tLogoTab* receiverTable = nullptr;
    mutable tPasProcRoot* receiverEntry = nullptr;
};

// One instruction compiled under the stamp of what its sites found.
struct tTierInstruction {
    uint64_t version = 0;
    tlogoobject* object = nullptr; // compared, never followed
    tLogoTab* objectTable = nullptr;
    bool compiled = false; // false: its shape could not be settled under this stamp
    std::vector<tTierOp> ops;
    std::vector<tPendingFrame> pending;
};

// What the sites of the instruction found still holds: the lookup version and the current object with its
// table are those of the compilation, and no group is asked.
ZEMBRIO_HOT_INLINE inline bool guardHolds(const tProcessState& ps, const tTierInstruction& instruction)
{
    return instruction.version == lookupVersion() && ps.currentObject == instruction.object
           && instruction.object->methodTable == instruction.objectTable && !ps.currentTable;
}

// The compiled instructions of one array, by the index of their first element.
class tTier {
public:
    explicit tTier(size_t elements);
    tTier(const tTier&) = delete;
    tTier& operator=(const tTier&) = delete;

    const tTierInstruction* at(const tRun& run, const tElement* start) const
    {
        return m_at[static_cast<size_t>(start - run.begin)];
    }
    // After the walk ran the instruction from start to run.el: compiles it, unless a compiled form under the
    // current stamp (or a failed attempt under it) is there or the array has used up its attempts.
    void learn(const tRun& run, const tElement* start);

private:
    std::vector<const tTierInstruction*> m_at;
    // Every form made stays until the array goes: a run of the list further out may be inside one that a run
    // further in replaced.
    std::vector<std::unique_ptr<tTierInstruction>> m_made;
    int32_t m_attemptsLeft;
};

// ZEMBRIO_TIER=off runs the walk alone, ZEMBRIO_TIER=always compiles from a list's first run; by default
// from its second.
enum class tTierMode { automatic, off, always };
extern const tTierMode gTierMode;

// The tier of an array made when it has run often enough (counting this run), or nullptr.
tTier* tierAfterRun(tCompiledArray* array);

// The tier of an array that is run as instructions, or nullptr while it is cold.
ZEMBRIO_HOT_INLINE inline tTier* tierOf(tCompiledArray* array)
{
    if (array->tier)
        return array->tier;
    return gTierMode == tTierMode::off ? nullptr : tierAfterRun(array);
}

// Runs the instructions from run.el to the end of the list or a stop, each compiled when its guard holds,
// else walked (and learnt); start follows the instruction that runs.
void runWithTier(tRun& run, tTier& tier, const tElement*& start);

} // namespace zembrio
