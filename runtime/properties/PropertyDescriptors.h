// Properties of objects: named values read and written through a getter and a setter, and reachable as
// variables of the object, so that "get", "set", creation lists and state lists address them like
// variables. A kind registers each of its properties on its class object by row number.
#pragma once

#include "core/eval/VariableTables.h"
#include "core/names/Descriptors.h"

#include <memory>
#include <vector>

namespace zembrio {

class tmultiobject;

// A getter outputs a fresh value (count 0); a setter takes the value (the caller holds it).
using tPropertyGetter = tlogoobject* (*)(tmultiobject* object);
using tPropertySetter = void (*)(tmultiobject* object, tlogoobject* value);

// What every entry of one property shares.
struct tPropertyAccess {
    int row = 0; // the property's row, its code in project files
    tPropertyGetter get = nullptr;
    tPropertySetter set = nullptr; // nullptr: the property can only be read
};
using tPropertyRef = std::shared_ptr<const tPropertyAccess>;

// The getter and setter procedures of a property share its access; those under the property's own
// names are protected (they may be neither erased nor redefined).
class tPropertyProc : public tProcDesc {
public:
    tPropertyProc(tNameCode code, int32_t inputs, tPropertyRef access, bool isProtected)
        : tProcDesc(code, inputs, false), access(std::move(access)), m_protected(isProtected)
    {
    }
    bool MayReplace(bool) override { return !m_protected; }
    const tPropertyRef access;

private:
    bool m_protected;
};

// The getter: outputs the current object's property.
class tPseudoVarGetter : public tPropertyProc {
public:
    tPseudoVarGetter(tNameCode code, tPropertyRef access, bool isProtected)
        : tPropertyProc(code, 0, std::move(access), isProtected)
    {
    }
    void Call(tProcessState& ps, int32_t n) override;
};

// The setter command.
class tPseudoVarCommand : public tPropertyProc {
public:
    tPseudoVarCommand(tNameCode code, tPropertyRef access, bool isProtected)
        : tPropertyProc(code, 1, std::move(access), isProtected)
    {
    }
    void Call(tProcessState& ps, int32_t n) override;
};

// The variable-table entry of a property bound to one object: reading asks the getter, writing the
// setter.
class tPseudoVarDesc : public tLogoVarDesc {
public:
    tPseudoVarDesc(tNameCode code, tPropertyRef access, tmultiobject* object);
    tlogoobject* Value() override;
    void SetValue(tlogoobject* value) override;
    void ValueText(std::string& out) override;
    const tPropertyRef access;

protected:
    tmultiobject* m_object; // the object whose own table holds this entry
    tValue m_lastRead;      // keeps the value Value() hands out alive until the next read
};

// The entry a class object keeps for the instances made from it; read and written, it acts on the
// class object itself.
class tPseudoVarPrototype : public tPseudoVarDesc {
public:
    tPseudoVarPrototype(tNameCode code, tPropertyRef access, tmultiobject* cls);
};

// Registers a property of the object's kind on it: the protected getter and setter, the unprotected
// ones of the row's further names, and the variable entry (a prototype on a class, a bound entry on a
// single object).
void registerProperty(tmultiobject* object, int row, tPropertyGetter get, tPropertySetter set);

// Only the getter and setter procedures of a property, on the object: what every object that has the
// property in its chains runs.
void registerPropertyProcedures(tmultiobject* object, const tPropertyRef& access);

// The property entry of a variable-table entry, or nullptr for a plain variable.
tPseudoVarDesc* asProperty(tTabDesc* entry);

// Creation: the property entries of a property class on the new object's first-parent line become
// entries of the new object, bound to it (the creation calls it from the furthest class to the nearest).
void copyPropertyEntries(tmultiobject* propertyClass, tmultiobject* object);

// The object's own property entry whose row lists the name among its further names; nullptr when none.
tPseudoVarDesc* propertyByFurtherName(tmultiobject* object, tNameCode code);

// Removes a property from the object: its variable entry and its getter and setter procedures.
void removeProperty(tmultiobject* object, tPseudoVarDesc* entry);

// Told before every property write on an object that is no instance (a class), whether the setter then
// succeeds or not: a setter may keep what it is given outside the object's tables. One observer.
using tClassPropertyObserver = void (*)(tmultiobject* cls);
void setClassPropertyObserver(tClassPropertyObserver observer);

} // namespace zembrio
