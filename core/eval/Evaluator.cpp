#include "core/eval/Evaluator.h"

#include "core/errors/LogoException.h"
#include "core/eval/LoopScope.h"
#include "core/eval/NativeStack.h"
#include "core/eval/Tier.h"
#include "core/eval/UserProcedures.h"
#include "core/eval/VariableTables.h"
#include "core/eval/Walk.h"
#include "core/names/CodeTable.h"
#include "core/names/Dispatchers.h"
#include "core/process/ProcessKind.h"
#include "core/process/YieldPoint.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include <memory>

namespace zembrio {

namespace {

// Counts nested list runs; with `level` also the lists entered since the procedure began.
class tDepthGuard {
public:
    tDepthGuard(tProcessState& ps, bool level) : m_ps(ps), m_level(level)
    {
        ++ps.callDepth;
        if (level)
            ++ps.listLevel;
    }
    ~tDepthGuard()
    {
        --m_ps.callDepth;
        if (m_level)
            --m_ps.listLevel;
    }

private:
    tProcessState& m_ps;
    bool m_level;
};

// A call through an object prefix runs with that object as the current one. The object it ran as before
// is kept in an ask frame, so that it is counted and an erase elsewhere cannot leave it dangling.
class tTargetScope {
public:
    tTargetScope(tProcessState& ps, tlogoobject* target) : m_ps(ps), m_target(target)
    {
        if (!target)
            return;
        ps.pushAskFrame(false, false);
        ps.currentObject = target;
    }
    ~tTargetScope()
    {
        if (m_target)
            m_ps.popAskFrame();
    }

private:
    tProcessState& m_ps;
    tlogoobject* m_target;
};

[[noreturn]] void wrongSequence(const tElement* el)
{
    if (el->code != 0)
        throw eLogoException::withCulpritCode(erWrongSequence, el->code);
    throw eLogoException(erWrongSequence);
}

[[noreturn]] void namedError(errorConst number, const tProcDesc* p)
{
    eLogoException e = eLogoException::withCulpritCode(number, p->code);
    e.primitiveName = NameOf(p->code);
    throw e;
}

// A call that gave no value: the procedure or operator that wanted the value names itself as the error
// travels out of the input it was collecting.
[[noreturn]] void didNotReport(const tProcDesc* p)
{
    throw eLogoException::withCulpritCode(erDidNotReport, p->code);
}

} // namespace

// Most inputs are a lone variable or constant, or one operator between two of them (`:n - 1`, `:n = 0`):
// done without the levels of the expression walk, which would find no further operator and do the same in
// the same order (left operand, operator lookup, right operand, call). Pushing a lone operand raises no
// error that the levels would rename. The first case is inline in the loops that collect inputs.
bool tRun::pushedAlone(bool full)
{
    if (!isLoneOperand(el->kind))
        return false;
    const uint8_t next = el[1].kind; // there is one: the array ends with etEnd
    if (next == etMulOp || next == etAddOp || (full && next == etRelOp))
        return false;
    pushOperand();
    return true;
}

void tRun::inputWithOperators(bool full)
{
    // When el is an operand, el[1] is an operator here, so el[2] exists; when el[2] is an operand, so does
    // el[3]. The operands are read before the operator is found, as the levels would; nothing runs in
    // between that could free them, so they are pushed only when the operator needs them on the stack.
    if (isLoneOperand(el->kind) && isLoneOperand(el[2].kind) && !isInfixOperator(el[3].kind)) {
        tlogoobject* left = operandValue();
        const tCall op = resolveOperator();
        ++el;
        tlogoobject* right = operandValue();
        if (!integerPairDone(op, left, right)) {
            ps.stack.Push(left);
            ps.stack.Push(right);
            callValue(op, 2);
        }
        return;
    }
    expression(full ? kComparisonLevel : kAdditiveLevel);
}

// The cache of a site, made on its first use. A text run a piece at a time runs each site once and drops
// it: its sites keep nothing.
tSiteCache* tRun::cacheOf(tElement& e)
{
    if (!e.cache && !pieces)
        e.cache = new tSiteCache;
    return e.cache;
}

// The current object's own lookup, kept at the site when it found a procedure.
tProcDesc* tRun::lookUpAt(tElement& e, tLogoTab*& context)
{
    tlogoobject* object = ps.currentObject;
    tTabDesc* found = object->LookupProc(e.code, context);
    tProcDesc* proc = found ? found->AsProc() : nullptr;
    // Kept only when the lookup saw no group table, neither this process's nor (for a run on another
    // thread's behalf) the one of the thread's own process.
    if (proc && !ps.currentTable && currentProcess() == &ps)
        if (tSiteCache* c = cacheOf(e)) {
            c->version = lookupVersion();
            c->object = object;
            c->objectTable = object->methodTable;
            c->desc = proc;
            c->context = context;
        }
    return proc;
}

// The entry of a plain receiver's class that the dispatcher p would call, kept at the site. The table is
// the class's (values of one class share it); the version covers its entries and a language load.
tPasProcRoot* tRun::receiverEntryAt(tElement& e, tProcDesc* p, tlogoobject* receiver)
{
    const tSiteCache* c = e.cache;
    if (c && c->receiverVersion == lookupVersion() && c->receiverOf == p && c->receiverTable == receiver->methodTable)
        [[likely]]
        return c->receiverProc;
    return receiverEntryMissed(e, p, receiver);
}

tPasProcRoot* tRun::receiverEntryMissed(tElement& e, tProcDesc* p, tlogoobject* receiver)
{
    tLogoTab* table = receiver->methodTable;
    tPasProcRoot* proc = plainReceiverEntry(receiver, p->code);
    if (proc)
        if (tSiteCache* c = cacheOf(e)) {
            c->receiverVersion = lookupVersion();
            c->receiverOf = p;
            c->receiverTable = table;
            c->receiverProc = proc;
        }
    return proc;
}

// An operator between two integers whose receiver entry has an integer form: its result pushed without
// pushing the operands. Anything else (an operand that is not an integer, an entry without an integer
// form, a zero divisor) is left to callValue. Operators never have an object prefix.
bool tRun::integerPairDone(const tCall& op, tlogoobject* left, tlogoobject* right)
{
    tProcDesc* p = op.desc;
    if (!p->receiverFirst || p->kind != pkOrdinary || pieces)
        return false;
    auto* x = valueCast<tLogoInt>(left);
    auto* y = valueCast<tLogoInt>(right);
    if (!x || !y)
        return false;
    tPasProcRoot* entry = receiverEntryAt(*op.nameElement, p, x);
    if (!entry || !entry->intPair)
        return false;
    tlogoobject* result = entry->intPair(x, y, false);
    if (!result)
        return false;
    ps.lookupContext = x->methodTable;
    ps.stack.Push(result);
    return true;
}

tCall tRun::resolve()
{
    // The common case inline: a plain name whose site still holds what it found.
    if (el->kind == etUnknownOp && ps.currentObject)
        if (tProcDesc* proc = cachedAt(ps, *el)) [[likely]]
            return {proc, nullptr, el->cache->context, el};
    return resolveMissed();
}

tCall tRun::resolveMissed()
{
    // Next, in a frame of its own: a plain name the current object answers.
    if (el->kind == etUnknownOp && ps.currentObject) {
        tLogoTab* context = nullptr;
        if (tProcDesc* proc = lookUpAt(*el, context))
            return {proc, nullptr, context, el};
    }
    return resolveInGeneral();
}

tCall tRun::resolveInGeneral()
{
    tLogoTab* context = nullptr;
    tlogoobject* target = nullptr;
    tlogoobject* lookupObject = ps.currentObject;
    tTabDesc* found = nullptr;
    if (el->kind == etObjectPrefixFun) {
        // Each prefix names an object as seen from the one before it.
        tlogoobject* object = ps.currentObject;
        for (; el->kind == etObjectPrefixFun; ++el) {
            tlogoobject* next = object ? object->ObjectNamed(el->code) : nullptr;
            if (!next)
                throw eLogoException::withCulpritCode(erNoObject, el->code);
            object = next;
        }
        target = lookupObject = object;
        tScopedSetting<tLogoTab*> noTable(ps.currentTable, nullptr);
        found = object->LookupProc(el->code, context);
    } else if (el->kind == etUsualPrefix) {
        ++el;
        context = ps.usualContext;
        if (!ps.currentObject)
            throw eLogoException::withCulpritCode(erUsual, el->code);
        found = ps.currentObject->LookupUsual(context, el->code);
    } else if (ps.currentObject) {
        found = ps.currentObject->LookupProc(el->code, context);
    }
    tProcDesc* proc = found ? found->AsProc() : nullptr;
    if (!proc && lookupObject) {
        // An object's name alone runs its default action.
        tlogoobject* named = lookupObject->ObjectNamed(el->code);
        if (named && named->AnswersDefaultAction()) {
            tTabDesc* action = named->LookupProc(fixedCodes().defaultAction, context);
            proc = action ? action->AsProc() : nullptr;
            target = named;
        }
    }
    if (!proc)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, el->code);
    return {proc, target, context, el};
}

tCall tRun::resolveOperator()
{
    if (ps.currentObject)
        if (tProcDesc* proc = cachedAt(ps, *el)) [[likely]]
            return {proc, nullptr, el->cache->context, el};
    return resolveOperatorMissed();
}

tCall tRun::resolveOperatorMissed()
{
    if (!ps.currentObject)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, el->code);
    tLogoTab* context = nullptr;
    tProcDesc* proc = lookUpAt(*el, context);
    if (!proc)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, el->code);
    return {proc, nullptr, context, el};
}

int32_t tRun::collectInputs(const tCall& call)
{
    ++el;
    return collectFrom(call, 0);
}

// The inputs of a call from the (n+1)th on.
int32_t tRun::collectFrom(const tCall& call, int32_t n)
{
    const tProcDesc* p = call.desc;
    const bool full = p->elementType == etIfFun;
    try {
        if (p->variableInputs && call.nameElement->afterParen) {
            while (el->kind != etRpar && el->kind != etEnd && (full || el->kind != etRelOp)) {
                if (!pushedAlone(full))
                    inputWithOperators(full);
                ++n;
            }
        } else {
            for (; n < p->inputCount; ++n) {
                if (el->kind == etEnd)
                    namedError(erNotEnoughInputs, p);
                if (!pushedAlone(full))
                    inputWithOperators(full);
            }
        }
    } catch (eLogoException& e) {
        nameWanting(e, p->code);
        throw;
    }
    return n;
}

void tRun::valueGiven(const tProcDesc* p)
{
    if (ps.tailPending() || ps.stack.Top() == nullptr) [[unlikely]] {
        AbandonTailCall(ps);
        ps.stopFlag = 0;
        didNotReport(p);
    }
}

void tRun::callValue(const tCall& call, int32_t n)
{
    tProcDesc* p = call.desc;
    if (p->kind != pkOrdinary)
        didNotReport(p);
    ps.lookupContext = call.context;
    // Operators and the other dispatchers on a plain first input, called without a prefix: no object to
    // make current, and the inputs are where collecting them left them. A piece-at-a-time run keeps no
    // cache (its elements may move while the inputs are read).
    if (p->receiverFirst && n >= 1 && !call.target && !pieces) {
        tlogoobject* const* items = ps.stack.TopItems(n);
        tlogoobject* receiver = items[0];
        if (receiver && receiver->valueClass != tValueClass::other)
            if (tPasProcRoot* entry = receiverEntryAt(*call.nameElement, p, receiver)) {
                callEntry(p, entry, items, n);
                return;
            }
    }
    {
        tTargetScope scope(ps, call.target);
        try {
            // A run a piece at a time may have moved its elements while the inputs were read, so its
            // sites keep no cache and the name element is not touched again.
            tlogoobject* receiver = p->receiverFirst && n >= 1 && !pieces ? ps.stack.Peek(n - 1) : nullptr;
            tPasProcRoot* entry = receiver && receiver->valueClass != tValueClass::other
                                      ? receiverEntryAt(*call.nameElement, p, receiver)
                                      : nullptr;
            if (entry) {
                // What the dispatcher does for a plain receiver, without finding the entry again.
                ps.lookupContext = receiver->methodTable;
                tArgs args(ps, n - 1);
                args.stackTemporaries = true;
                ps.stack.ReplaceTop(n, entry->proc(receiver, args));
            } else {
                p->ValueEntry(ps, n);
            }
        } catch (eLogoException& e) {
            SetPrimitiveIfEmpty(e, p->code);
            throw;
        } catch (const eOutputException&) {
            didNotReport(p);
        }
    }
    valueGiven(p);
}

// A user procedure called for a value from compiled code: what callValue does for it, which has no receiver
// to dispatch on and no prefix to make an object current; its entry called without the virtual dispatch.
void tRun::procedureValue(const tCall& call, int32_t n)
{
    auto* p = static_cast<tLogoProcDesc*>(call.desc);
    ps.lookupContext = call.context;
    try {
        p->tLogoProcDesc::ValueEntry(ps, n);
    } catch (eLogoException& e) {
        SetPrimitiveIfEmpty(e, p->code);
        throw;
    } catch (const eOutputException&) {
        didNotReport(p);
    }
    valueGiven(p);
}

// What the dispatcher p does for a plain receiver (the first of the n items), without finding the entry
// again; the same errors and the same result on the stack.
void tRun::callEntry(tProcDesc* p, tPasProcRoot* entry, tlogoobject* const* items, int32_t n)
{
    // Two integers, the common case of arithmetic and comparisons: no inputs to build, nothing to catch.
    if (n == 2 && entry->intPair)
        if (auto* x = valueCast<tLogoInt>(items[0]))
            if (auto* y = valueCast<tLogoInt>(items[1]))
                if (tlogoobject* result = entry->intPair(x, y, true)) {
                    ps.lookupContext = x->methodTable;
                    ps.stack.ReplaceTop(2, result);
                    return;
                }
    receiverEntryValue(p, entry, items, n, 0);
}

void tRun::receiverEntryValue(tProcDesc* p, tPasProcRoot* entry, tlogoobject* const* items, int32_t n, int32_t receiverAt)
{
    tlogoobject* receiver = items[receiverAt];
    ps.lookupContext = receiver->methodTable;
    builtinResult(p, n, [&] {
        tArgs args(ps, receiverAt == 0 ? items + 1 : items, n - 1);
        // The dispatcher on the last input takes its receiver off the stack and leaves its inputs unmarked.
        args.stackTemporaries = receiverAt == 0;
        return entry->proc(receiver, args);
    });
}

void tRun::builtinValue(const tCall& call, int32_t n)
{
    auto* p = static_cast<tMainPasProcDesc*>(call.desc);
    ps.lookupContext = call.context;
    builtinResult(p, n, [&] {
        tArgs args(ps, ps.stack.TopItems(n), n);
        return p->proc(args);
    });
}

template <class tFunctionCall>
void tRun::builtinResult(const tProcDesc* p, int32_t n, tFunctionCall functionCall)
{
    tlogoobject* result = nullptr;
    try {
        result = functionCall();
    } catch (eLogoException& e) {
        SetPrimitiveIfEmpty(e, p->code);
        throw;
    } catch (const eOutputException&) {
        didNotReport(p);
    }
    ps.stack.ReplaceTop(n, result);
    if (!result || ps.tailPending()) [[unlikely]] {
        AbandonTailCall(ps);
        ps.stopFlag = 0;
        didNotReport(p);
    }
}

bool tRun::callCommand(const tCall& call, int32_t n)
{
    tProcDesc* p = call.desc;
    if (p->kind == pkOutput)
        return output();
    if (p->kind == pkStop) {
        ps.stopFlag = 1;
        return true;
    }
    // The last call of a procedure body's own list becomes a tail call, run by the caller's trampoline.
    if (el->kind == etEnd && ps.listLevel == 1 && !call.target && p->userProcedure)
        return tailCall(call, n);
    if (p->mainProc && !call.target)
        return builtinCommand(call, n);
    ps.lookupContext = call.context;
    {
        tTargetScope scope(ps, call.target);
        try {
            p->CommandEntry(ps, n);
        } catch (eLogoException& e) {
            SetPrimitiveIfEmpty(e, p->code);
            throw;
        }
    }
    return commandDone();
}

bool tRun::command(const tCall& call, int32_t n)
{
    return callCommand(call, n);
}

bool tRun::chosenList(const tCall& call, int32_t n)
{
    tlogoobject* const* items = ps.stack.TopItems(n);
    const auto* condition = valueCast<tLogoBool>(items[0]);
    if (!condition) [[unlikely]] // the built-in reads it, or names what is wrong with it
        return callCommand(call, n);
    // The stack holds the chosen list while it runs.
    return runChosen(call, n, condition->value() ? items[1] : n > 2 ? items[2] : nullptr);
}

bool tRun::chosenConstant(const tCall& call, int32_t n, tlogoobject* yes, tlogoobject* no)
{
    const auto* condition = valueCast<tLogoBool>(ps.stack.Top());
    if (!condition) [[unlikely]] {
        ps.stack.Push(yes);
        if (n > 2)
            ps.stack.Push(no);
        return callCommand(call, n);
    }
    // The array holds the constant lists while it runs.
    return runChosen(call, 1, condition->value() ? yes : no);
}

// Runs the chosen list (nullptr: none) as the built-in would, then drops the held inputs.
bool tRun::runChosen(const tCall& call, int32_t held, tlogoobject* chosen)
{
    if (chosen) {
        ps.lookupContext = call.context;
        try {
            RunList(ps, chosen->Compile(kCompileInstructions));
        } catch (eLogoException& e) {
            SetPrimitiveIfEmpty(e, call.desc->code);
            throw;
        }
    }
    ps.stack.DropN(held);
    if (!ps.stopFlag) [[likely]]
        return false;
    ps.stack.Push(nullptr); // what the built-in gave: nothing
    return commandDone();
}

bool tRun::instruction()
{
    switch (el->kind) {
    case etLpar: {
        if (nativeStackFull(ps)) [[unlikely]]
            return continueDeeper(ps, [this] { return instruction(); });
        ++el;
        if (instruction())
            return true;
        if (el->kind != etRpar)
            throw eLogoException(erMissingRpar);
        ++el;
        return false;
    }
    case etVariable:
        pushVariable(el->code);
        ++el;
        ps.stack.PopNil();
        return false;
    case etConst:
        ps.stack.Push(el->value);
        ++el;
        ps.stack.PopNil();
        return false;
    case etUnknownOp:
    case etObjectPrefixFun:
    case etUsualPrefix: {
        const tCall call = resolve();
        const int32_t n = collectInputs(call);
        return callCommand(call, n);
    }
    case etMore:
        appendPiece(false);
        return instruction();
    default:
        wrongSequence(el);
    }
}

// An operand that gives no value names the operator that wanted it. A left operand is parsed before its
// operator is seen: when it stopped at an operator of a level that takes it as its left operand (from
// lowest up to, not including, below), that operator wanted it.
void tRun::nameByOperatorAt(eLogoException& e, int lowest, int below)
{
    const int level = levelOf(el->kind);
    if (level >= lowest && level < below)
        nameWanting(e, el->code);
}

// An operator's right operand: whatever in it gives no value, the operator wanted it.
void tRun::rightOperand(const tCall& op, int lowest)
{
    try {
        expression(lowest);
    } catch (eLogoException& e) {
        nameWanting(e, op.desc->code);
        throw;
    }
}

// The operators from level lowest up, by precedence climbing: left to right, each operator's right operand
// taking only the operators that bind tighter, and at most one comparison.
void tRun::expression(int lowest)
{
    try {
        term();
    } catch (eLogoException& e) {
        nameByOperatorAt(e, lowest, kTermLevel);
        throw;
    }
    operators(lowest);
}

// The operators of an expression after an operand.
void tRun::operators(int lowest)
{
    for (;;) {
        const int level = levelOf(el->kind);
        if (level < lowest)
            return;
        const tCall op = resolveOperator();
        ++el;
        rightOperand(op, level + 1);
        if (!applyOperator(op, lowest, level))
            return;
    }
}

// Calls an infix operator on its two operands; false when the expression ends with it (a comparison).
bool tRun::applyOperator(const tCall& op, int lowest, int level)
{
    try {
        callValue(op, 2);
    } catch (eLogoException& e) {
        nameByOperatorAt(e, lowest, level);
        throw;
    }
    return level != kComparisonLevel;
}

// Finishes the frames inside one whose call or operator wants their value, which names it when a call there
// gives none.
void tRun::resumeWanted(const tPendingFrame* frames, int32_t count, tNameCode wanting)
{
    try {
        resume(frames, count);
    } catch (eLogoException& e) {
        nameWanting(e, wanting);
        throw;
    }
}

bool tRun::resume(const tPendingFrame* frames, int32_t count)
{
    if (count == 0)
        return false;
    const tPendingFrame& f = frames[0];
    // The frames inside this one give their value first, within the handler the walk keeps around them.
    switch (f.kind) {
    case tPendingFrame::collecting: {
        resumeWanted(frames + 1, count - 1, f.call.desc->code);
        const int32_t n = collectFrom(f.call, f.collected + 1);
        if (f.command)
            return callCommand(f.call, n);
        callValue(f.call, n);
        return false;
    }
    case tPendingFrame::term:
        try {
            resume(frames + 1, count - 1);
        } catch (eLogoException& e) {
            nameByOperatorAt(e, f.lowest, kTermLevel);
            throw;
        }
        operators(f.lowest);
        return false;
    case tPendingFrame::rightOperand:
        resumeWanted(frames + 1, count - 1, f.call.desc->code);
        if (applyOperator(f.call, f.lowest, f.level))
            operators(f.lowest);
        return false;
    case tPendingFrame::operatorApplied:
        resume(frames + 1, count - 1);
        if (f.level != kComparisonLevel)
            operators(f.lowest);
        return false;
    case tPendingFrame::parenthesis:
        resume(frames + 1, count - 1);
        if (el->kind != etRpar)
            throw eLogoException(erMissingRpar);
        ++el;
        return false;
    case tPendingFrame::sign:
        resumeWanted(frames + 1, count - 1, f.call.desc->code);
        callValue(f.call, 1);
        return false;
    }
    return false;
}

void tRun::term()
{
    switch (el->kind) {
    case etVariable:
        pushVariable(el->code);
        ++el;
        return;
    case etConst:
        ps.stack.Push(el->value);
        ++el;
        return;
    case etLpar:
        if (nativeStackFull(ps)) [[unlikely]]
            return continueDeeper(ps, [this] { term(); });
        ++el;
        expression(kComparisonLevel);
        if (el->kind != etRpar)
            throw eLogoException(erMissingRpar);
        ++el;
        return;
    case etAddOp: {
        // A sign: the element becomes a prefix operator for good.
        const tFixedCodes& codes = fixedCodes();
        el->code = el->code == codes.minus ? codes.unaryMinus : codes.unaryPlus;
        el->kind = etUnOp;
        if (el->cache)
            *el->cache = {}; // what it found as the infix operator
        [[fallthrough]];
    }
    case etUnOp: {
        if (nativeStackFull(ps)) [[unlikely]]
            return continueDeeper(ps, [this] { term(); });
        const tCall op = resolveOperator();
        ++el;
        rightOperand(op, kTermLevel);
        callValue(op, 1);
        return;
    }
    case etUnknownOp:
    case etObjectPrefixFun:
    case etUsualPrefix: {
        if (nativeStackFull(ps)) [[unlikely]]
            return continueDeeper(ps, [this] { term(); });
        const tCall call = resolve();
        const int32_t n = collectInputs(call);
        callValue(call, n);
        return;
    }
    case etMore: // an input that the next piece holds
        appendPiece(false);
        term();
        return;
    default:
        wrongSequence(el);
    }
}

void tRun::appendPiece(bool dropRun)
{
    std::unique_ptr<tCompiledArray> piece(pieces->NextPiece());
    std::vector<tElement>& elements = window->elements;
    size_t at = static_cast<size_t>(el - begin);
    elements.pop_back(); // the etMore
    if (dropRun) {
        for (size_t i = 0; i < at; ++i)
            release(elements[i].value);
        elements.erase(elements.begin(), elements.begin() + static_cast<ptrdiff_t>(at));
        dropped += static_cast<int32_t>(at);
        at = 0;
    }
    elements.insert(elements.end(), piece->elements.begin(), piece->elements.end());
    piece->elements.clear(); // the window holds their constants now
    begin = elements.data();
    el = begin + at;
}

namespace {

// The common start of a list run, after the native stack's check: changed flag, yield point, depth limit.
void enterList(tProcessState& ps)
{
    if (ps.marksChanged)
        gProjectChanged.store(true, std::memory_order_relaxed);
    yieldPoint(ps);
    if (ps.callDepth > kMaxCallDepth)
        throw eLogoException(erStackOverflow);
}

int32_t indexOf(const tRun& run, const tElement* el)
{
    return static_cast<int32_t>(el - run.begin) + 1;
}

} // namespace

void RunList(tProcessState& ps, tCompiledArray* array)
{
    if (nativeStackFull(ps)) [[unlikely]]
        return continueDeeper(ps, [&] { RunList(ps, array); });
    enterList(ps);
    tArrayRef keep(array); // the list may be redefined or freed while it runs
    tDepthGuard depth(ps, true);
    tRun run(ps, array);
    tTier* tier = tierOf(array);
    const tElement* start = run.el;
    try {
        if (tier)
            runWithTier(run, *tier, start);
        else
            while (run.el->kind != etEnd) {
                start = run.el;
                if (run.instruction())
                    break;
            }
    } catch (eLogoException& e) {
        AddTrail(e, indexOf(run, start));
        throw;
    }
}

void RunPieces(tProcessState& ps, tPieceSource& source)
{
    if (nativeStackFull(ps)) [[unlikely]]
        return continueDeeper(ps, [&] { RunPieces(ps, source); });
    enterList(ps);
    tArrayRef keep(source.NextPiece());
    tDepthGuard depth(ps, true);
    tRun run(ps, keep.get());
    run.pieces = &source;
    run.window = keep.get();
    int32_t start = 0; // an index: the window moves when it grows
    try {
        for (;;) {
            // Between instructions nothing points into the window: the pieces run so far can go. A text
            // of any length passes a yield point now and then, so that it can be stopped.
            if (run.el->kind == etMore) {
                yieldPoint(ps);
                run.appendPiece(true);
                continue;
            }
            if (run.el->kind == etEnd)
                break;
            start = indexOf(run, run.el);
            if (run.instruction())
                break;
        }
    } catch (eLogoException& e) {
        // The index counts from the text's first element, not from the window's.
        AddTrail(e, run.dropped + start);
        throw;
    }
}

tValue EvalList(tProcessState& ps, tCompiledArray* array)
{
    enterList(ps);
    tArrayRef keep(array);
    tDepthGuard depth(ps, false);
    tRun run(ps, array);
    const tElement* start = run.el;
    try {
        run.expression(kComparisonLevel);
        if (run.el->kind != etEnd) {
            // A second expression has nobody to take its value.
            start = run.el;
            run.expression(kComparisonLevel);
            ps.stack.PopNil();
        }
    } catch (eLogoException& e) {
        AddTrail(e, indexOf(run, start));
        throw;
    }
    return tValue::adopt(ps.stack.PopTransfer());
}

void RunText(tProcessState& ps, std::string_view text)
{
    tValue word(makeWord(text));
    RunInstructions(ps, word.get());
}

void RunInstructions(tProcessState& ps, tlogoobject* instructions)
{
    tValue hold(instructions);
    RunList(ps, instructions->Compile(kCompileInstructions));
}

tValue EvaluateInstructions(tProcessState& ps, tlogoobject* instructions)
{
    tValue hold(instructions);
    return EvalList(ps, instructions->Compile(kCompileInstructions));
}

void RunTopLevel(tProcessState& ps, tlogoobject* instructions)
{
    RunTopLevel(ps, [&] { RunInstructions(ps, instructions); });
}

void RunTopLevel(tProcessState& ps, const std::function<void()>& run)
{
    {
        tLocalFrame frame(ps);
        run();
    }
    if (!ps.stopFlag)
        return;
    tValue output = tValue::adopt(std::exchange(ps.outputSlot, nullptr));
    ps.stopFlag = 0;
    if (!output && ps.kind != ipNone)
        return;
    // The message shows the instruction: "output" with its value, "stop" with nothing after it.
    eLogoException e = eLogoException::withPrimitive(erWrongPlace, output ? fixedCodes().output : fixedCodes().stop);
    e.culprit = output ? output : tValue(makeWord(""));
    throw e;
}

void AbandonTailCall(tProcessState& ps)
{
    if (!ps.tailPending())
        return;
    ps.clearTail();
    ps.locals->PopFrame();
    ps.testState = ps.tailTestState;
}

void Trampoline(tProcessState& ps)
{
    const int8_t savedTest = ps.tailTestState;
    try {
        do {
            // Only user procedures' calls become tail calls: their entry without the virtual dispatch.
            auto* p = static_cast<tLogoProcDesc*>(ps.tailDesc);
            const int32_t n = ps.tailCount;
            ps.lookupContext = ps.tailContext;
            ps.clearTail();
            ps.stopFlag = 0;
            p->tLogoProcDesc::TailEntry(ps, n);
        } while (ps.stopFlag && ps.tailPending());
    } catch (...) {
        ps.clearTail();
        ps.locals->PopFrame();
        ps.testState = savedTest;
        throw;
    }
    ps.locals->PopFrame();
    ps.testState = savedTest;
}

} // namespace zembrio
