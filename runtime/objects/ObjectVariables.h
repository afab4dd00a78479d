// Variables of objects: own variables (each instance its own copy) and common ones (one for all who
// inherit it), with a getter and a setter procedure named after them.
#pragma once

#include "core/names/Descriptors.h"

namespace zembrio {

class tmultiobject;

// "haveown" / "havecommon" on the object. An existing own variable of that name is only set.
void haveVariable(tmultiobject* object, tNameCode code, tlogoobject* value, bool common);
// "set": along the variable chain; erUndefObjVar when no object on it has the variable.
void setObjectVariable(tmultiobject* object, tNameCode code, tlogoobject* value);
// "get": along the variable chain; erNoVal when none.
tlogoobject* getObjectVariable(tmultiobject* object, tNameCode code);
// Gives the object, by "haveown", each variable of the source's own table that is not common and that
// the object lacks (creation from a class, a new behaviour). "@" variables belong to the source alone.
void copyOwnVariables(tmultiobject* object, tmultiobject* source);
// Of the source's own entries, what that copy takes: a variable that is neither common nor an "@" one.
tLogoVarDesc* copiedToInheritors(tTabDesc* d);
// Whether an object given the variable needs a getter and setter of its own (it neither defines the
// names itself nor inherits a lasting pair).
bool needsOwnAccessors(tmultiobject* object, tNameCode code);

// The getter and the setter of a variable: they read and write the variable of that name of whichever
// object runs them. A definition may replace them.
class tVariableAccessor : public tProcDesc {
public:
    tVariableAccessor(tNameCode code, int32_t inputs, tNameCode variable);
    bool MayReplace(bool checkRunning) override
    {
        (void)checkRunning;
        return true;
    }
    tNameCode variable;
};

// Outputs the current object's variable.
class tGetFunc final : public tVariableAccessor {
public:
    tGetFunc(tNameCode code, tNameCode variable) : tVariableAccessor(code, 0, variable) {}
    void Call(tProcessState& ps, int32_t n) override;
};

// Sets the current object's variable.
class tSetFunc final : public tVariableAccessor {
public:
    tSetFunc(tNameCode code, tNameCode variable) : tVariableAccessor(code, 1, variable) {}
    void Call(tProcessState& ps, int32_t n) override;
};

} // namespace zembrio
