#include "core/eval/Tier.h"

#include "core/names/Dispatchers.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"

#include <cstdlib>
#include <cstring>

namespace zembrio {

namespace {

// Runs of an array before its instructions are compiled: the first run fills the sites' caches.
constexpr uint32_t kRunsBeforeTier = 2;
// Expressions nested deeper than this stay on the walk, which measures the native stack as it goes.
constexpr int kDeepestCompiled = 64;

tTierMode tierModeFromEnvironment()
{
    const char* setting = std::getenv("ZEMBRIO_TIER");
    if (setting && std::strcmp(setting, "off") == 0)
        return tTierMode::off;
    if (setting && std::strcmp(setting, "always") == 0)
        return tTierMode::always;
    return tTierMode::automatic;
}

enum class tCompiled { done, unsettled, notReady };

// Reads one instruction as the walk would, with what its sites found, into operations. The pending frames
// mirror the walk's recursion, so that each operation knows what the walk would have begun around it.
class tTierCompiler {
public:
    tTierCompiler(tProcessState& ps, tElement* begin, tTierInstruction& out) : m_ps(ps), m_begin(begin), m_out(out) {}

    tCompiled instruction(tElement* start)
    {
        m_el = start;
        tCall call;
        if (m_el->kind != etUnknownOp)
            return tCompiled::unsettled;
        return resolved(*m_el, call) && this->call(call, true) ? tCompiled::done : m_failure;
    }
    const tElement* end() const { return m_el; }

private:
    tProcessState& m_ps;
    tElement* m_begin;
    tElement* m_el = nullptr;
    tTierInstruction& m_out;
    std::vector<tPendingFrame> m_frames; // what the walk would have begun at this point, the innermost last
    int m_depth = 0;
    tCompiled m_failure = tCompiled::unsettled;

    bool unsettled()
    {
        m_failure = tCompiled::unsettled;
        return false;
    }

    bool resolved(tElement& e, tCall& call)
    {
        tProcDesc* p = cachedAt(m_ps, e);
        if (!p) {
            m_failure = tCompiled::notReady;
            return false;
        }
        call = {p, nullptr, e.cache->context, &e};
        return true;
    }

    int32_t indexOf(const tElement* e) const { return static_cast<int32_t>(e - m_begin); }

    // Who wanted the value when a call standing before `at` gave none: the handler of the operation itself
    // (own), then those of the pending frames, innermost first; the first that names one wins.
    tNameCode blameAt(const tElement* at, tNameCode own) const
    {
        if (own)
            return own;
        for (auto f = m_frames.rbegin(); f != m_frames.rend(); ++f) {
            switch (f->kind) {
            case tPendingFrame::collecting:
            case tPendingFrame::rightOperand:
            case tPendingFrame::sign:
                return f->call.desc->code;
            case tPendingFrame::term: {
                const int level = levelOf(at->kind);
                if (level >= f->lowest && level < kTermLevel)
                    return at->code;
                break;
            }
            case tPendingFrame::parenthesis:
            case tPendingFrame::operatorApplied:
                break;
            }
        }
        return 0;
    }

    void push(const tElement& operand)
    {
        tTierOp op{operand.kind == etVariable ? opPushVariable : opPushConstant};
        op.left = operandOf(operand);
        op.after = indexOf(&operand) + 1;
        m_out.ops.push_back(op);
    }

    static tTierOperand operandOf(const tElement& e) { return {e.kind, e.code, e.value}; }

    // The integer form of a dispatcher on its first input, for two integers.
    static void integerForm(tTierOp& op)
    {
        const tProcDesc* p = op.call.desc;
        if (!p->receiverFirst || p->kind != pkOrdinary)
            return;
        tValue probe(makeInt(0));
        if (tPasProcRoot* entry = plainReceiverEntry(probe.get(), p->code); entry && entry->intPair) {
            op.intTable = probe->methodTable;
            op.intPair = entry->intPair;
            op.intTest = entry->intTest;
        }
    }

    // A call that may run anything: after it the guard is checked again, and the walk takes over with the
    // frames pending here (and an extra one the operation leaves) when it fails.
    void emitCall(tTierOp op, tNameCode own, const tPendingFrame* extra = nullptr)
    {
        op.blame = blameAt(m_begin + op.after, own);
        op.pending = static_cast<int32_t>(m_out.pending.size());
        m_out.pending.insert(m_out.pending.end(), m_frames.begin(), m_frames.end());
        if (extra)
            m_out.pending.push_back(*extra);
        op.pendingCount = static_cast<int32_t>(m_out.pending.size()) - op.pending;
        m_out.ops.push_back(op);
    }

    // What the walk's callCommand would do with the call, as far as its descriptor and place settle it.
    static tTierOpKind commandKind(const tCall& call, const tElement& after)
    {
        const tProcDesc* p = call.desc;
        if (p->kind == pkOutput)
            return opOutput;
        if (p->kind == pkStop)
            return opStop;
        if (after.kind == etEnd && p->userProcedure)
            return opTailCall;
        if (p->runsChosenList)
            return opChosenList;
        return p->mainProc ? opBuiltinCommand : opCommand;
    }

    // What callValue would do with the call, as far as its descriptor and input count settle it.
    static tTierOpKind valueKind(const tCall& call, int32_t n)
    {
        const tProcDesc* p = call.desc;
        if (p->userProcedure)
            return opProcedureValue;
        if (p->kind != pkOrdinary)
            return opValueCall;
        if ((p->receiverFirst || p->receiverLast) && n >= 1)
            return opReceiverValue;
        return p->mainProc ? opBuiltinValue : opValueCall;
    }

    bool call(const tCall& call, bool command)
    {
        const tProcDesc* p = call.desc;
        const bool full = p->elementType == etIfFun;
        ++m_el;
        m_frames.push_back({tPendingFrame::collecting, 0, 0, command, 0, call});
        int32_t n = 0;
        const size_t firstInputOps = m_out.ops.size();
        size_t secondInputOps = 0;
        if (p->variableInputs && call.nameElement->afterParen) {
            for (; m_el->kind != etRpar && m_el->kind != etEnd && (full || m_el->kind != etRelOp); ++n) {
                m_frames.back().collected = n;
                if (!input(full))
                    return false;
            }
        } else {
            for (; n < p->inputCount; ++n) {
                if (m_el->kind == etEnd) // not enough inputs: the walk reports it
                    return unsettled();
                if (n == 1)
                    secondInputOps = m_out.ops.size();
                m_frames.back().collected = n;
                if (!input(full))
                    return false;
            }
        }
        m_frames.pop_back();
        tTierOp op{command ? commandKind(call, *m_el) : valueKind(call, n)};
        op.call = call;
        op.n = n;
        op.receiverAt = p->receiverLast ? n - 1 : 0;
        op.after = indexOf(m_el);
        if (command) {
            if (op.kind == opChosenList)
                takeConstantLists(op);
            if (op.kind == opBuiltinCommand && p->assignsVariable && secondInputOps == firstInputOps + 1)
                takeConstantName(op, m_out.ops[firstInputOps]);
            m_out.ops.push_back(op);
            return true;
        }
        if (n == 2)
            integerForm(op);
        if (op.intPair) // two integers are the common case: opValueCall's integer form first
            op.kind = opValueCall;
        emitCall(op, 0);
        return true;
    }

    // The lists of "if" and "ifelse" when each is a constant: the operation holds them instead of pushes that
    // the built-in would release at once. The last op of each input gives its value, so trailing constant
    // pushes are the lists themselves; nothing that runs comes between them and the call.
    void takeConstantLists(tTierOp& op)
    {
        const size_t lists = static_cast<size_t>(op.n) - 1;
        std::vector<tTierOp>& ops = m_out.ops;
        if (lists < 1 || lists > 2 || ops.size() < lists + 1)
            return;
        for (size_t i = ops.size() - lists; i < ops.size(); ++i)
            if (ops[i].kind != opPushConstant)
                return;
        op.kind = opChosenConstant;
        op.left = ops[ops.size() - lists].left;
        if (lists == 2)
            op.right = ops.back().left;
        ops.resize(ops.size() - lists);
        // A comparison of two lone operands as the whole condition (`if :n < 2 [...]`): with two integers
        // its answer chooses the list, and no boolean is made.
        if (!ops.empty() && ops.back().kind == opPair && ops.back().intTest)
            ops.back().kind = opPairChoosing;
    }

    // "make" whose name is a constant word pushed alone: the operation assigns through a site of its own.
    // The push stays, so that the walk finds the name on the stack if it takes over in the value's input.
    static void takeConstantName(tTierOp& op, const tTierOp& name)
    {
        if (name.kind != opPushConstant)
            return;
        auto* word = valueCast<tLogoString>(name.left.value);
        if (!word || word->IsEmpty())
            return; // the built-in reports it
        op.kind = opAssignVariable;
        op.left = {etVariable, word->AsNameCode(), nullptr};
    }

    // One input, as the walk's collecting loop reads it.
    bool input(bool full)
    {
        if (isLoneOperand(m_el->kind)) {
            const uint8_t next = m_el[1].kind;
            if (next != etMulOp && next != etAddOp && !(full && next == etRelOp)) {
                push(*m_el);
                ++m_el;
                return true;
            }
            if (isLoneOperand(m_el[2].kind) && !isInfixOperator(m_el[3].kind)) {
                tTierOp op{opPair};
                if (!resolved(m_el[1], op.call))
                    return false;
                op.left = operandOf(m_el[0]);
                op.right = operandOf(m_el[2]);
                op.n = 2;
                m_el += 3;
                op.after = indexOf(m_el);
                integerForm(op);
                emitCall(op, 0);
                return true;
            }
        }
        return expression(full ? kComparisonLevel : kAdditiveLevel);
    }

    bool expression(int lowest)
    {
        if (++m_depth > kDeepestCompiled)
            return unsettled();
        m_frames.push_back({tPendingFrame::term, static_cast<int8_t>(lowest)});
        if (!term())
            return false;
        m_frames.pop_back();
        for (;;) {
            const int level = levelOf(m_el->kind);
            if (level < lowest)
                break;
            tTierOp op{opValueCall};
            if (!resolved(*m_el, op.call))
                return false;
            ++m_el;
            m_frames.push_back({tPendingFrame::rightOperand, static_cast<int8_t>(lowest), static_cast<int8_t>(level),
                false, 0, op.call});
            if (!expression(level + 1))
                return false;
            m_frames.pop_back();
            op.n = 2;
            op.after = indexOf(m_el);
            integerForm(op);
            const int afterLevel = levelOf(m_el->kind);
            const tNameCode own = afterLevel >= lowest && afterLevel < level ? m_el->code : 0;
            const tPendingFrame applied{
                tPendingFrame::operatorApplied, static_cast<int8_t>(lowest), static_cast<int8_t>(level)};
            emitCall(op, own, &applied);
            if (level == kComparisonLevel)
                break;
        }
        --m_depth;
        return true;
    }

    bool term()
    {
        switch (m_el->kind) {
        case etVariable:
        case etConst:
            push(*m_el);
            ++m_el;
            return true;
        case etLpar:
            ++m_el;
            m_frames.push_back({tPendingFrame::parenthesis});
            if (!expression(kComparisonLevel))
                return false;
            m_frames.pop_back();
            if (m_el->kind != etRpar)
                return unsettled();
            ++m_el;
            return true;
        case etUnOp: {
            tTierOp op{opValueCall};
            if (!resolved(*m_el, op.call))
                return false;
            ++m_el;
            m_frames.push_back({tPendingFrame::sign, 0, 0, false, 0, op.call});
            if (!expression(kTermLevel))
                return false;
            m_frames.pop_back();
            op.n = 1;
            op.after = indexOf(m_el);
            emitCall(op, 0);
            return true;
        }
        case etUnknownOp: {
            tCall call;
            if (!resolved(*m_el, call))
                return false;
            return this->call(call, false);
        }
        default: // a sign not yet met as one, an object prefix, "usual", a misplaced element
            return unsettled();
        }
    }
};

ZEMBRIO_HOT_INLINE inline tlogoobject* valueOf(tProcessState& ps, const tTierOperand& operand)
{
    return operand.kind == etVariable ? ps.locals->ValueAt(operand.site, operand.code) : operand.value;
}

// The operands when they are two integers of the class the operation's integer forms belong to.
ZEMBRIO_HOT_INLINE inline bool integerOperands(
    const tTierOp& op, tlogoobject* left, tlogoobject* right, tLogoInt*& x, tLogoInt*& y)
{
    x = valueCast<tLogoInt>(left);
    y = valueCast<tLogoInt>(right);
    return x && y && x->methodTable == op.intTable;
}

// Two integers: the operation's integer form, without building inputs; nullptr when it leaves them to the
// general call (another kind of value, a zero divisor).
ZEMBRIO_HOT_INLINE inline tlogoobject* integerResult(
    tProcessState& ps, const tTierOp& op, tlogoobject* left, tlogoobject* right, bool stackHeld)
{
    tLogoInt *x, *y;
    if (!integerOperands(op, left, right, x, y))
        return nullptr;
    tlogoobject* result = op.intPair(x, y, stackHeld);
    if (result)
        ps.lookupContext = op.intTable;
    return result;
}

// The entry of the receiver's class for the operation's dispatcher, found once per class; nullptr when the
// dispatcher takes another way for it (an object, no entry of that kind).
ZEMBRIO_HOT_INLINE inline tPasProcRoot* receiverEntryOf(const tTierOp& op, tlogoobject* receiver)
{
    if (receiver->methodTable == op.receiverTable) [[likely]]
        return op.receiverEntry;
    tPasProcRoot* entry = plainReceiverEntry(receiver, op.call.desc->code);
    if (entry) {
        op.receiverTable = receiver->methodTable;
        op.receiverEntry = entry;
    }
    return entry;
}

} // namespace

ZEMBRIO_HOT_INLINE inline bool tRun::assign(const tCall& call, const tTierOperand& variable)
{
    ps.lookupContext = call.context;
    try {
        ps.locals->AssignAt(variable.site, variable.code, ps.stack.TopItems(1)[0]);
    } catch (eLogoException& e) {
        SetPrimitiveIfEmpty(e, call.desc->code);
        throw;
    }
    ps.stack.DropN(2);
    return false;
}

bool tRun::runCompiled(const tTierInstruction& instruction)
{
    tLogoStack& stack = ps.stack;
    const tTierOp* op = instruction.ops.data();
    try {
        for (;; ++op) {
            switch (op->kind) {
            case opPushVariable:
                stack.Push(ps.locals->ValueAt(op->left.site, op->left.code));
                continue;
            case opPushConstant:
                stack.Push(op->left.value);
                continue;
            case opPair: {
                tlogoobject* left = valueOf(ps, op->left);
                tlogoobject* right = valueOf(ps, op->right);
                if (op->intPair)
                    if (tlogoobject* result = integerResult(ps, *op, left, right, false)) {
                        stack.Push(result);
                        continue;
                    }
                stack.Push(left);
                stack.Push(right);
                callValue(op->call, 2);
                break;
            }
            case opPairChoosing: {
                tlogoobject* left = valueOf(ps, op->left);
                tlogoobject* right = valueOf(ps, op->right);
                tLogoInt *x, *y;
                if (integerOperands(*op, left, right, x, y)) {
                    const bool answer = op->intTest(x->value(), y->value());
                    ps.lookupContext = op->intTable;
                    ++op; // the opChosenConstant
                    el = begin + op->after;
                    return runChosen(op->call, 0, answer ? op->left.value : op->right.value);
                }
                stack.Push(left);
                stack.Push(right);
                callValue(op->call, 2);
                break;
            }
            case opValueCall:
                if (op->intPair) {
                    tlogoobject* const* items = stack.TopItems(2);
                    if (tlogoobject* result = integerResult(ps, *op, items[0], items[1], true)) {
                        stack.ReplaceTop(2, result);
                        continue;
                    }
                }
                callValue(op->call, op->n);
                break;
            case opProcedureValue:
                procedureValue(op->call, op->n);
                break;
            case opReceiverValue: {
                tlogoobject* const* items = stack.TopItems(op->n);
                tlogoobject* receiver = items[op->receiverAt];
                tPasProcRoot* entry = receiver ? receiverEntryOf(*op, receiver) : nullptr;
                if (entry && !(op->n == 2 && entry->intPair)) [[likely]]
                    receiverEntryValue(op->call.desc, entry, items, op->n, op->receiverAt);
                else
                    callValue(op->call, op->n);
                break;
            }
            case opBuiltinValue:
                builtinValue(op->call, op->n);
                break;
            case opOutput:
                el = begin + op->after;
                return output();
            case opStop:
                el = begin + op->after;
                ps.stopFlag = 1;
                return true;
            case opTailCall:
                el = begin + op->after;
                return ps.listLevel == 1 ? tailCall(op->call, op->n) : command(op->call, op->n);
            case opBuiltinCommand:
                el = begin + op->after;
                return builtinCommand(op->call, op->n);
            case opAssignVariable:
                el = begin + op->after;
                return assign(op->call, op->left);
            case opChosenList:
                el = begin + op->after;
                return chosenList(op->call, op->n);
            case opChosenConstant:
                el = begin + op->after;
                return chosenConstant(op->call, op->n, op->left.value, op->right.value);
            case opCommand:
                el = begin + op->after;
                return command(op->call, op->n);
            }
            // The call may have changed what the names after it find.
            if (!guardHolds(ps, instruction)) [[unlikely]]
                break;
        }
    } catch (eLogoException& e) {
        if (op->blame)
            nameWanting(e, op->blame);
        throw;
    }
    el = begin + op->after;
    return resume(instruction.pending.data() + op->pending, op->pendingCount);
}

tTier::tTier(size_t elements) : m_at(elements, nullptr), m_attemptsLeft(16 + 2 * static_cast<int32_t>(elements))
{
}

void tTier::learn(const tRun& run, const tElement* start)
{
    tProcessState& ps = run.ps;
    tlogoobject* object = ps.currentObject;
    if (!object || ps.currentTable || m_attemptsLeft <= 0)
        return;
    const size_t at = static_cast<size_t>(start - run.begin);
    const tTierInstruction* known = m_at[at];
    if (known && known->version == lookupVersion() && known->object == object
        && known->objectTable == object->methodTable)
        return; // compiled under this stamp, or found unsettled under it
    --m_attemptsLeft;
    auto made = std::make_unique<tTierInstruction>();
    made->version = lookupVersion();
    made->object = object;
    made->objectTable = object->methodTable;
    tTierCompiler compiler(ps, run.begin, *made);
    const tCompiled result = compiler.instruction(run.begin + at);
    if (result == tCompiled::notReady)
        return;
    made->compiled = result == tCompiled::done && compiler.end() == run.el;
    if (!made->compiled) {
        made->ops.clear();
        made->pending.clear();
    }
    m_at[at] = made.get();
    m_made.push_back(std::move(made));
}

const tTierMode gTierMode = tierModeFromEnvironment();

tTier* tierAfterRun(tCompiledArray* array)
{
    if (++array->runs < (gTierMode == tTierMode::always ? 1 : kRunsBeforeTier))
        return nullptr;
    array->tier = new tTier(array->elements.size());
    return array->tier;
}

void runWithTier(tRun& run, tTier& tier, const tElement*& start)
{
    while (run.el->kind != etEnd) {
        start = run.el;
        const tTierInstruction* compiled = tier.at(run, start);
        if (compiled && compiled->compiled && guardHolds(run.ps, *compiled)) [[likely]] {
            if (run.runCompiled(*compiled))
                return;
            continue;
        }
        const bool stopped = run.instruction();
        tier.learn(run, start);
        if (stopped)
            return;
    }
}

} // namespace zembrio
