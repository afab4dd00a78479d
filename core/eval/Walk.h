// The walk: the evaluator's reference reading of a compiled array, element by element, with the input counts
// that the names find deciding the shape of each instruction as it runs. The compiled tier (Tier.h) runs
// settled instructions faster and hands the rest of an instruction back to the walk when a name changes its
// meaning in the middle of it.
#pragma once

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/VariableTables.h"
#include "core/names/MethodTable.h"

namespace zembrio {

struct tTierInstruction;
struct tTierOperand;

struct tCall {
    tProcDesc* desc;
    tlogoobject* target;
    tLogoTab* context;
    tElement* nameElement;
};

// The precedence levels of the infix operators, loosest first; a term binds tighter than any.
constexpr int kComparisonLevel = 0;
constexpr int kAdditiveLevel = 1;
constexpr int kMultiplicativeLevel = 2;
constexpr int kTermLevel = 3;

inline int levelOf(uint8_t kind)
{
    switch (kind) {
    case etRelOp:
        return kComparisonLevel;
    case etAddOp:
        return kAdditiveLevel;
    case etMulOp:
        return kMultiplicativeLevel;
    default:
        return -1;
    }
}

inline bool isLoneOperand(uint8_t kind)
{
    return kind == etVariable || kind == etConst;
}

inline bool isInfixOperator(uint8_t kind)
{
    return kind == etMulOp || kind == etAddOp || kind == etRelOp;
}

// An error of a call that gave no value names the procedure or operator that wanted the value.
inline void nameWanting(eLogoException& e, tNameCode code)
{
    if (e.number == erDidNotReport)
        SetPrimitiveIfEmpty(e, code);
}

// A site's last lookup holds while nothing that lookups read has changed (the version), the same object is
// current with the same table (an erased object's place may be taken by another value), and no group is
// asked: a group's table answers first, so neither a hit nor a fill may happen then.
ZEMBRIO_HOT_INLINE inline tProcDesc* cachedAt(const tProcessState& ps, const tElement& e)
{
    const tSiteCache* c = e.cache;
    tlogoobject* object = ps.currentObject;
    if (c && c->version == lookupVersion() && c->object == object && c->objectTable == object->methodTable
        && !ps.currentTable) [[likely]]
        return c->desc;
    return nullptr;
}

// One piece of work the walk has begun and not finished at a point inside an instruction, the innermost last:
// what it does with the value that the work inside it gives, from the element reached on.
struct tPendingFrame {
    enum tKind : uint8_t {
        collecting, // a call collecting its inputs; then the call
        term, // the first operand of an expression; then its operators from `lowest` up
        rightOperand, // the right operand of an operator at `level`; then the operator, then the rest
        operatorApplied, // an operator at `level` has given its value; the rest of the expression
        parenthesis, // an expression in parentheses; then the closing one
        sign, // the operand of a prefix sign; then the sign
    };
    tKind kind;
    int8_t lowest = 0;
    int8_t level = 0;
    bool command = false; // collecting: the instruction's own call, which may stop the list
    int32_t collected = 0; // collecting: the inputs done before the one in progress
    tCall call{}; // collecting: the call; rightOperand and sign: the operator
};

// One walk over a compiled array.
class tRun {
public:
    tRun(tProcessState& ps, tCompiledArray* array) : ps(ps), begin(array->elements.data()), el(begin) {}

    tProcessState& ps;
    tElement* begin;
    tElement* el;
    // A list run a piece at a time: the window holds the pieces not yet run.
    tPieceSource* pieces = nullptr;
    tCompiledArray* window = nullptr;
    int32_t dropped = 0; // elements of the pieces run so far that left the window

    bool instruction();
    void expression(int lowest);
    // Replaces the window's etMore by the next piece; with dropRun also drops the elements before el.
    void appendPiece(bool dropRun);
    // Finishes the pending frames (outermost first, count of them) from el on, as the walk that began them
    // would; true when the instruction stopped the list.
    bool resume(const tPendingFrame* frames, int32_t count);
    // Runs one compiled instruction whose guard holds (Tier.cpp); true when it stopped the list.
    bool runCompiled(const tTierInstruction& instruction);
    // The instruction's own call, its inputs collected: callCommand, out of line for the tier.
    bool command(const tCall& call, int32_t n);
    // The kinds of command call that the tier settles before it runs them; true when the list stops.
    ZEMBRIO_HOT_INLINE bool output() // the value on the stack
    {
        ps.stack.PopInto(ps.outputSlot); // the slot takes over the stack's reference
        ps.stopFlag = 1;
        return true;
    }
    ZEMBRIO_HOT_INLINE bool tailCall(const tCall& call, int32_t n)
    {
        ps.tailDesc = call.desc;
        ps.tailContext = call.context;
        ps.tailCount = n;
        ps.stopFlag = 1;
        return true;
    }
    ZEMBRIO_HOT_INLINE inline bool builtinCommand(const tCall& call, int32_t n);
    // "make" with its name and value on the stack, as the built-in would assign (Tier.cpp).
    bool assign(const tCall& call, const tTierOperand& variable);
    // "if" or "ifelse" as a command (runsChosenList): with a boolean condition, the list it chooses is run as
    // the built-in would run it, without calling the built-in.
    bool chosenList(const tCall& call, int32_t n);
    // The same with the condition alone on the stack and the lists given (no: nullptr for "if").
    bool chosenConstant(const tCall& call, int32_t n, tlogoobject* yes, tlogoobject* no);

private:
    ZEMBRIO_HOT_INLINE inline void term();
    ZEMBRIO_HOT_INLINE inline bool pushedAlone(bool full);
    void inputWithOperators(bool full);
    void nameByOperatorAt(eLogoException& e, int lowest, int below);
    void rightOperand(const tCall& op, int lowest);
    ZEMBRIO_HOT_INLINE inline void operators(int lowest);
    ZEMBRIO_HOT_INLINE inline bool applyOperator(const tCall& op, int lowest, int level);
    void resumeWanted(const tPendingFrame* frames, int32_t count, tNameCode wanting);

    ZEMBRIO_HOT_INLINE inline tCall resolve();
    [[gnu::noinline]] tCall resolveMissed();
    tSiteCache* cacheOf(tElement& e);
    tProcDesc* lookUpAt(tElement& e, tLogoTab*& context);
    ZEMBRIO_HOT_INLINE inline tPasProcRoot* receiverEntryAt(tElement& e, tProcDesc* p, tlogoobject* receiver);
    [[gnu::noinline]] tPasProcRoot* receiverEntryMissed(tElement& e, tProcDesc* p, tlogoobject* receiver);
    [[gnu::noinline]] tCall resolveInGeneral(); // object prefixes, "usual", default actions, errors
    ZEMBRIO_HOT_INLINE inline tCall resolveOperator();
    [[gnu::noinline]] tCall resolveOperatorMissed();
    int32_t collectInputs(const tCall& call);
    int32_t collectFrom(const tCall& call, int32_t n);
    void callValue(const tCall& call, int32_t n);
    void procedureValue(const tCall& call, int32_t n);
    // After a value call: a call that gave no value (or left a tail call pending) names the callee.
    ZEMBRIO_HOT_INLINE inline void valueGiven(const tProcDesc* p);
    ZEMBRIO_HOT_INLINE inline void callEntry(tProcDesc* p, tPasProcRoot* entry, tlogoobject* const* items, int32_t n);
    // The function a plain receiver's class registered for the dispatcher p, called as p would call it on the
    // top n items, the receiver at receiverAt (the first or the last) and the others its inputs: the same
    // errors, and the result in place of the n items.
    void receiverEntryValue(tProcDesc* p, tPasProcRoot* entry, tlogoobject* const* items, int32_t n, int32_t receiverAt);
    // A built-in of the main object called for a value with its function, as its value entry would.
    void builtinValue(const tCall& call, int32_t n);
    // A built-in's function called on the top n items (functionCall gives its result): its errors named as
    // the built-in's, its result in place of the items; a call that gave none (or left a tail call pending)
    // names the built-in.
    template <class tFunctionCall>
    ZEMBRIO_HOT_INLINE inline void builtinResult(const tProcDesc* p, int32_t n, tFunctionCall functionCall);
    ZEMBRIO_HOT_INLINE inline bool callCommand(const tCall& call, int32_t n);
    ZEMBRIO_HOT_INLINE inline bool commandDone();
    ZEMBRIO_HOT_INLINE void pushVariable(tNameCode code) { ps.stack.Push(ps.locals->ValueOf(code)); }
    ZEMBRIO_HOT_INLINE void pushOperand() // a lone variable or constant
    {
        ps.stack.Push(operandValue());
    }
    ZEMBRIO_HOT_INLINE tlogoobject* operandValue() // a lone variable's or constant's value, not counted
    {
        tlogoobject* value = el->kind == etVariable ? ps.locals->ValueOf(el->code) : el->value;
        ++el;
        return value;
    }
    bool runChosen(const tCall& call, int32_t held, tlogoobject* chosen);
    ZEMBRIO_HOT_INLINE inline bool integerPairDone(const tCall& op, tlogoobject* left, tlogoobject* right);
};

// A built-in command called straight, as its command entry would; nothing to push and pop again when it gives
// nothing and asks for no stop.
bool tRun::builtinCommand(const tCall& call, int32_t n)
{
    tProcDesc* p = call.desc;
    ps.lookupContext = call.context;
    tlogoobject* result = nullptr;
    try {
        tArgs args(ps, ps.stack.TopItems(n), n);
        result = static_cast<tMainPasProcDesc*>(p)->proc(args);
    } catch (eLogoException& e) {
        SetPrimitiveIfEmpty(e, p->code);
        throw;
    }
    if (!result) [[likely]] {
        ps.stack.DropN(n);
        if (!ps.stopFlag)
            return false;
    }
    ps.stack.ReplaceTop(result ? n : 0, result);
    return commandDone();
}

// After a command: a stop it asked for (a pending tail call runs first), or the nothing it left dropped.
bool tRun::commandDone()
{
    if (ps.stopFlag) {
        if (ps.tailPending())
            Trampoline(ps);
        if (ps.stopFlag)
            return true;
    }
    ps.stack.PopNil();
    return false;
}

} // namespace zembrio
