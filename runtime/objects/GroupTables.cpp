/*
 * Runs commands across groups of objects. finishPrototype gives each visible class a table with
 * one group entry per non-life-cycle procedure it has at that moment, and stores the table in the
 * class variable askObj. A group entry takes its inputs off the stack once. For each living object
 * of the who list, it calls that object's own procedure of the same name when that procedure fits
 * the input count. A command reaches all of them, while a value comes from the first. callAsObject
 * is the shared step: inside an ask frame it pushes the inputs, enters the procedure without a
 * tail call, drives any pending tail call and pops at most one result.
 */
#include "runtime/objects/GroupTables.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/CodeTable.h"
#include "core/names/NameTable.h"

namespace zembrio {

namespace {

// Installed by setPrototypeEntryRegistrar; while it is null, finishPrototype skips the common
// entries.
tPrototypeEntryRegistrar gPrototypeRegistrar = nullptr;

// The inputs of a group call, taken off the stack once.
std::vector<tValue> takeInputs(tProcessState& ps, int32_t n)
{
    std::vector<tValue> inputs;
    // The inputs are read into values before the drop, so they outlive their stack slots and can
    // be pushed again for each object.
    tArgs args(ps, n);
    for (int32_t i = 0; i < n; ++i)
        inputs.emplace_back(args[i]);
    ps.stack.DropN(n);
    return inputs;
}

// The procedure of that name the object itself has along its chain, when it takes n inputs.
tProcDesc* fittingProcedure(tmultiobject* object, tNameCode code, int32_t n, tLogoTab*& context)
{
    tTabDesc* d = object->lookupInChain(code, &context);
    tProcDesc* p = d ? d->AsProc() : nullptr;
    // A group entry found along the chain is refused, so an object without its own procedure does
    // not call back into the group. The input count must match unless the procedure takes variable
    // inputs.
    if (!p || dynamic_cast<tGrObjectProcDesc*>(p))
        return nullptr;
    return p->variableInputs || p->inputCount == n ? p : nullptr;
}

// The living objects of the who list, counted, so that an erase while one runs cannot free another.
std::vector<tRef<tmultiobject>> livingWho(tProcessState& ps)
{
    std::vector<tRef<tmultiobject>> out;
    for (const tValue& w : ps.who)
        if (auto* o = dynamic_cast<tmultiobject*>(w.get()); o && o->alive())
            out.emplace_back(o);
    return out;
}

} // namespace

tValue callAsObject(tProcessState& ps, tmultiobject* object, tProcDesc* procedure, tLogoTab* context,
                    const std::vector<tValue>& inputs, bool valueWanted)
{
    tAskFrameScope as(ps, object);
    // The stack height is noted so that whatever the procedure leaves beyond its one result is
    // dropped back to it.
    const int32_t height = ps.stack.count();
    for (const tValue& v : inputs)
        ps.stack.Push(v.get());
    const auto n = static_cast<int32_t>(inputs.size());
    ps.lookupContext = context;
    if (valueWanted)
        procedure->ValueEntryNoTail(ps, n);
    else
        procedure->CommandEntryNoTail(ps, n);
    if (ps.tailPending())
        Trampoline(ps);
    // The stop flag is cleared so that a stop raised inside the call does not carry over to the
    // caller.
    ps.stopFlag = 0;
    tValue result;
    // Only the top value above the noted height becomes the result. For example, with height 3 and
    // count 5 after the call, the fifth value is adopted and the fourth is dropped.
    if (ps.stack.count() > height)
        result = tValue::adopt(ps.stack.PopTransfer());
    ps.stack.DropTo(height);
    return result;
}

tValue runKeyAsObject(tArgs& a, tmultiobject& object, const char* key, bool valueWanted)
{
    const std::vector<tNameCode> codes = Aliases(key);
    tLogoTab* context = nullptr;
    // Only the first alias code is looked up. A key with no aliases raises erDoNotKnowHowTo under
    // its own text.
    tTabDesc* found = codes.empty() ? nullptr : object.lookupInChain(codes.front(), &context);
    auto* procedure = dynamic_cast<tProcDesc*>(found);
    if (!procedure)
        throw eLogoException(erDoNotKnowHowTo, codes.empty() ? std::string(key) : NameOf(codes.front()));
    std::vector<tValue> inputs;
    // The primitive's inputs are passed on unchanged, without checking them against the
    // procedure's input count.
    for (int32_t i = 0; i < a.count(); ++i)
        inputs.emplace_back(a[i]);
    return callAsObject(a.ps, &object, procedure, context, inputs, valueWanted);
}

tAskObject::tAskObject() : m_table(this, true) {}

tAskObject::~tAskObject()
{
    m_table.Clear();
}

tGrObjectProcDesc::tGrObjectProcDesc(tNameCode code_, int32_t inputCount_, bool variableInputs_,
                                     uint8_t elementType_)
    : tProcDesc(code_, inputCount_, variableInputs_, elementType_)
{
}

// A command must not output: any object's procedure that returns a value raises erWhatToDo.
// Objects erased by an earlier call in the loop are skipped, and the group command pushes null as
// its own empty result.
void tGrObjectProcDesc::Call(tProcessState& ps, int32_t n)
{
    const std::vector<tValue> inputs = takeInputs(ps, n);
    for (const tRef<tmultiobject>& o : livingWho(ps)) {
        if (!o->alive())
            continue;
        tLogoTab* context = nullptr;
        tProcDesc* p = fittingProcedure(o.get(), code, n, context);
        if (!p)
            continue;
        if (tValue result = callAsObject(ps, o.get(), p, context, inputs, false))
            throw eLogoException(erWhatToDo, result.get());
    }
    ps.stack.Push(nullptr);
}

// The first object with a fitting procedure answers and the rest are not asked. If no object fits,
// the call raises erNoActiveObj.
void tGrObjectProcDesc::ValueEntry(tProcessState& ps, int32_t n)
{
    const std::vector<tValue> inputs = takeInputs(ps, n);
    for (const tRef<tmultiobject>& o : livingWho(ps)) {
        tLogoTab* context = nullptr;
        if (tProcDesc* p = fittingProcedure(o.get(), code, n, context)) {
            tValue result = callAsObject(ps, o.get(), p, context, inputs, true);
            ps.stack.Push(result.get());
            return;
        }
    }
    throw eLogoException::withCulpritCode(erNoActiveObj, code);
}

tLogoControlPrototype::tLogoControlPrototype() = default;

void tLogoControlPrototype::finishPrototype()
{
    // Common entries are registered first, so the group table built next covers them too.
    if (gPrototypeRegistrar)
        gPrototypeRegistrar(*this);
    m_group = tRef<tAskObject>(new tAskObject());
    tLogoTab& group = m_group->table();
    forEachOwnMethod([&](tTabDesc* d) {
        tProcDesc* p = d->AsProc();
        if (!p || isLifeCycleCode(d->code)) // the life-cycle names stay with each object
            return;
        // Each group entry copies the name, input count, variable-input flag and element type of
        // the class's procedure.
        group.Add(new tGrObjectProcDesc(d->code, p->inputCount, p->variableInputs, p->elementType));
    });
    // The table is stored as a variable of the class, where groupTableOf finds it by variable
    // lookup.
    ownVariables().SetValue(fixedCodes().askObj, m_group.get());
}

void setPrototypeEntryRegistrar(tPrototypeEntryRegistrar registrar)
{
    gPrototypeRegistrar = registrar;
}

tLogoTab* groupTableOf(tmultiobject* object)
{
    // The result is null when no askObj variable is found or when it holds something other than a
    // group table.
    tLogoVarDesc* v = object->lookupVariable(fixedCodes().askObj);
    auto* group = v ? dynamic_cast<tAskObject*>(v->Value()) : nullptr;
    return group ? &group->table() : nullptr;
}

} // namespace zembrio
