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

// The getter of a variable: outputs the current object's variable of that name.
class tGetFunc : public tProcDesc {
public:
    tGetFunc(tNameCode code, tNameCode variable);
    void Call(tProcessState& ps, int32_t n) override;
    bool MayReplace(bool checkRunning) override
    {
        (void)checkRunning;
        return true;
    }
    tNameCode variable;
};

// The setter: sets the current object's variable of that name.
class tSetFunc : public tProcDesc {
public:
    tSetFunc(tNameCode code, tNameCode variable);
    void Call(tProcessState& ps, int32_t n) override;
    bool MayReplace(bool checkRunning) override
    {
        (void)checkRunning;
        return true;
    }
    tNameCode variable;
};

} // namespace zembrio
