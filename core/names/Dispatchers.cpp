/*
 * Dispatcher descriptors pick one input as the receiver: the first, the last, or one at a fixed
 * depth. receiverProc looks the primitive's own code up for that value. It then calls what it
 * finds with the remaining inputs. On success receiverProc stores where the lookup ended in
 * ps.lookupContext, and an unknown name raises erDoNotKnowHowTo. callReceiverPrimitive runs such a
 * primitive outside a dispatcher and puts the stack back as it was on any error.
 */
#include "core/names/Dispatchers.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"

namespace zembrio {

namespace {

// The receiver's own descriptor for this name; the lookup context goes where "usual" finds it.
tProcDesc* receiverProc(tProcessState& ps, tlogoobject* receiver, tNameCode code)
{
    tLogoTab* context = nullptr;
    tTabDesc* found = nullptr;
    // Plain values search only their methodTable, while objects go through FindProc, which reports
    // the table it matched in. A null receiver finds nothing and raises.
    if (receiver && receiver->valueClass != tValueClass::other) {
        // Plain values keep the base lookup: their table, directly.
        context = receiver->methodTable;
        found = context ? context->Lookup(code) : nullptr;
    } else if (receiver) {
        found = receiver->FindProc(code, context);
    }
    tProcDesc* proc = found ? found->AsProc() : nullptr;
    if (!proc)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
    // The context is set only after a successful lookup.
    ps.lookupContext = context;
    return proc;
}

void needReceiver(const tProcDesc* p, int32_t n)
{
    // With zero inputs there is no receiver to dispatch on.
    if (n < 1)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, p->code);
}

} // namespace

void tObjectProc1Desc::Call(tProcessState& ps, int32_t n)
{
    needReceiver(this, n);
    // With n inputs the first one sits n - 1 below the top, for example at depth 2 when n is 3.
    tlogoobject* receiver = ps.stack.Peek(n - 1); // held by the stack throughout
    tProcDesc* proc = receiverProc(ps, receiver, code);
    if (proc->valueTableProc) {
        // The common case, in one step: the result replaces the receiver and the other inputs together.
        tArgs args(ps, n - 1);
        // ReplaceTop(n, ...) removes the receiver and the n - 1 other inputs, then leaves the
        // result.
        ps.stack.ReplaceTop(n, static_cast<tPasProcRoot*>(proc)->proc(receiver, args));
        return;
    }
    proc->DispatchedCall(ps, n - 1, receiver);
    // DispatchedCall consumed only the inputs above the receiver.
    ps.stack.ShiftTop();
}

void tObjectProcEndDesc::Call(tProcessState& ps, int32_t n)
{
    needReceiver(this, n);
    // The receiver is off the stack now, so this handle keeps it alive through the call.
    tValue receiver = tValue::adopt(ps.stack.PopTransfer());
    receiverProc(ps, receiver.get(), code)->DispatchedCall(ps, n - 1, receiver.get());
}

tObjectProcNDesc::tObjectProcNDesc(tNameCode code_, int32_t inputCount_, bool variableInputs_, int32_t depth,
                                   uint8_t elementType_)
    : tProcDesc(code_, inputCount_, variableInputs_, elementType_), receiverDepth(depth)
{
}

void tObjectProcNDesc::Call(tProcessState& ps, int32_t n)
{
    // Depth counts from the top starting at 0, so depth 2 needs at least 3 inputs.
    if (n <= receiverDepth)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, code);
    tValue receiver = tValue::adopt(ps.stack.TakeAt(receiverDepth));
    receiverProc(ps, receiver.get(), code)->DispatchedCall(ps, n - 1, receiver.get());
}

tPasProcRoot* plainReceiverEntry(tlogoobject* receiver, tNameCode code)
{
    if (!receiver || receiver->valueClass == tValueClass::other || !receiver->methodTable)
        return nullptr;
    tTabDesc* found = receiver->methodTable->Lookup(code);
    tProcDesc* proc = found ? found->AsProc() : nullptr;
    return proc && proc->valueTableProc ? static_cast<tPasProcRoot*>(proc) : nullptr;
}

tValue callReceiverPrimitive(tProcessState& ps, tNameCode code, tlogoobject* receiver, tlogoobject* other)
{
    tLogoTab* context = nullptr;
    // This uses FindProc for every value class and leaves ps.lookupContext untouched.
    tTabDesc* found = receiver->FindProc(code, context);
    tProcDesc* proc = found ? found->AsProc() : nullptr;
    if (!proc)
        throw eLogoException::withCulpritCode(erDoNotKnowHowTo, code);
    // The height is taken before other is pushed, so a failure drops both it and anything the call
    // left.
    const int32_t height = ps.stack.count();
    try {
        if (other)
            ps.stack.Push(other);
        proc->DispatchedCall(ps, other ? 1 : 0, receiver);
    } catch (...) {
        ps.stack.DropTo(height);
        throw;
    }
    return tValue::adopt(ps.stack.PopTransfer());
}

} // namespace zembrio
