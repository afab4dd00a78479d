// Type dispatchers: the main object's word, number and list primitives look the same name up in the
// method table of one of their inputs (the receiver) and call what that value's class registered.
#pragma once

#include "core/names/Descriptors.h"

namespace zembrio {

// The receiver is the first input; it stays under the inputs and goes once the result is there.
class tObjectProc1Desc final : public tProcDesc {
public:
    tObjectProc1Desc(tNameCode code, int32_t inputCount, bool variableInputs, uint8_t elementType = etFun)
        : tProcDesc(code, inputCount, variableInputs, elementType)
    {
        receiverFirst = true;
    }
    void Call(tProcessState& ps, int32_t n) override;
    // Straight to Call, without a second virtual call.
    void CommandEntry(tProcessState& ps, int32_t n) override { Call(ps, n); }
    void ValueEntry(tProcessState& ps, int32_t n) override { Call(ps, n); }
};

// The receiver is the last input.
class tObjectProcEndDesc final : public tProcDesc {
public:
    tObjectProcEndDesc(tNameCode code, int32_t inputCount, bool variableInputs, uint8_t elementType = etFun)
        : tProcDesc(code, inputCount, variableInputs, elementType)
    {
        receiverLast = true;
    }
    void Call(tProcessState& ps, int32_t n) override;
};

// The receiver is the input at a fixed depth from the top.
class tObjectProcNDesc final : public tProcDesc {
public:
    tObjectProcNDesc(tNameCode code, int32_t inputCount, bool variableInputs, int32_t receiverDepth,
                     uint8_t elementType = etFun);
    void Call(tProcessState& ps, int32_t n) override;
    int32_t receiverDepth;
};

// The function a plain value's class registered for code, which a dispatcher on that value calls
// directly; nullptr when it takes another way (objects, other kinds of primitive, none at all).
tPasProcRoot* plainReceiverEntry(tlogoobject* receiver, tNameCode code);

// Runs the receiver's own primitive for code, with one other input (or none), as an operator written
// between them would: erDoNotKnowHowTo when the receiver's class has none. The caller gets the counted
// result (null when the primitive output nothing); on an error the stack is as it was.
tValue callReceiverPrimitive(tProcessState& ps, tNameCode code, tlogoobject* receiver, tlogoobject* other);

} // namespace zembrio
