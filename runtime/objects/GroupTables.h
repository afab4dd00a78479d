// Group tables: a class of a visible kind keeps, in its variable "@askobj", a table with one group entry
// for each of its commands. Asked together, a group answers through it: a command reaches every object
// of the who list, a value comes from the first object that has one.
#pragma once

#include "core/names/Descriptors.h"
#include "runtime/objects/MultiObject.h"

#include <vector>

namespace zembrio {

// The group table as a value, so that a variable can hold it.
class tAskObject : public tlogoobject {
public:
    tAskObject();
    ~tAskObject() override;
    const char* ClassName() const override { return "askobj"; }
    tLogoTab& table() { return m_table; }

private:
    tLogoTab m_table;
};

class tGrObjectProcDesc : public tProcDesc {
public:
    tGrObjectProcDesc(tNameCode code, int32_t inputCount, bool variableInputs, uint8_t elementType);
    void Call(tProcessState& ps, int32_t n) override;
    void CommandEntry(tProcessState& ps, int32_t n) override { Call(ps, n); }
    void CommandEntryNoTail(tProcessState& ps, int32_t n) override { Call(ps, n); }
    void ValueEntry(tProcessState& ps, int32_t n) override;
    void ValueEntryNoTail(tProcessState& ps, int32_t n) override { ValueEntry(ps, n); }
    void TailEntry(tProcessState& ps, int32_t n) override { Call(ps, n); }
};

// The class object of a visible kind. The kind registers its commands and properties on the own method
// table, then calls finishPrototype, which makes the group table of what is registered at that moment.
class tLogoControlPrototype : public tControlObject {
public:
    tLogoControlPrototype();
    // Registers the entries every visible class has (through the installed registrar) and makes the
    // group table.
    void finishPrototype();
    tAskObject* groupTable() const { return m_group.get(); }

private:
    tRef<tAskObject> m_group;
};

// Registers the property entries and commands common to every visible class on a prototype's own
// tables. Installed by the property machinery; without one nothing is registered.
using tPrototypeEntryRegistrar = void (*)(tLogoControlPrototype& prototype);
void setPrototypeEntryRegistrar(tPrototypeEntryRegistrar registrar);

// The group table the object finds along its variable chain, or nullptr.
tLogoTab* groupTableOf(tmultiobject* object);

// What an objects input ("ask", "tell", a page's current objects) names, resolved from an object: a word or
// a one-element list is one object; a longer list a who list with its group table (erIncopatible when
// the objects' tables differ); the empty list nobody, answering through the turtles' table. Another
// value is erExpectList.
struct tObjectGroup {
    tmultiobject* single = nullptr;
    std::vector<tValue> who;
    tLogoTab* table = nullptr;
};
tObjectGroup resolveObjectGroup(tmultiobject& from, tlogoobject* objects);
// The names of the live objects of a who list: a word for one, a list otherwise.
tlogoobject* whoNames(const std::vector<tValue>& who);

// Calls a procedure with the inputs as the given object (an ask frame around it); outputs its value
// (nullptr for none). Tail calls it leaves behind are run here.
tValue callAsObject(tProcessState& ps, tmultiobject* object, tProcDesc* procedure, tLogoTab* context,
                    const std::vector<tValue>& inputs, bool valueWanted);
// Runs the object's procedure of that internal key (its own, a class's or, failing those, the main
// object's) as the object, with the primitive's inputs; erDoNotKnowHowTo when there is none.
tValue runKeyAsObject(tArgs& a, tmultiobject& object, const char* key, bool valueWanted);

} // namespace zembrio
