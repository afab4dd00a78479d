#include "runtime/objects/ObjectVariables.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/NumberText.h"
#include "runtime/objects/MultiObject.h"

#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace zembrio {

namespace {

bool readsAsNumber(const std::string& name)
{
    long double value;
    return parseReal(name, '.', value);
}

// What a variable's name implies, worked out once per name and language: creation gives every
// instance the class's variables, a hundred thousand times the same few names.
struct tVariableName {
    bool reserved = false;  // begins with "@"
    bool numeric = false;   // reads as a number: no getter and setter
    tNameCode setter = 0;
};

const tVariableName& variableName(tNameCode code)
{
    static thread_local std::unordered_map<tNameCode, tVariableName> cache;
    static thread_local uint32_t generation = 0;
    if (generation != NameGeneration()) {
        cache.clear();
        generation = NameGeneration();
    }
    auto [it, added] = cache.try_emplace(code);
    if (added) {
        const std::string name = NameOf(code);
        it->second.reserved = !name.empty() && name[0] == '@';
        it->second.numeric = readsAsNumber(name);
        if (!it->second.numeric)
            it->second.setter = Intern(dictionary().setterForm(name));
    }
    return it->second;
}

// The descriptor as an accessor of that kind, or nullptr. The accessors are final: comparing the exact
// type answers as a dynamic_cast would, for a fraction of its price, twice for each variable an instance
// gets from its class.
template <class TAccessor>
TAccessor* asAccessor(tTabDesc* d)
{
    static_assert(std::is_final_v<TAccessor>);
    return d && typeid(*d) == typeid(TAccessor) ? static_cast<TAccessor*>(d) : nullptr;
}

// Whether the descriptor is in the own method table of an object on the object's first-parent line (its
// class, the class's class ...): those stay as long as the object does (a class with instances cannot be
// erased, and a first parent cannot be removed), unlike behaviours and containers.
bool heldByFirstParentLine(tmultiobject* object, tTabDesc* d)
{
    for (tmultiobject* p = object->firstParent(); p; p = p->firstParent())
        if (p->ownMethod(d->code) == d)
            return true;
    return false;
}

// The getter and setter of the variable that the object inherits and cannot lose. A pair inherited from
// a behaviour goes away with "removeBehaviour", one inherited from a container with a change of place:
// the object needs a pair of its own then.
bool inheritsLastingAccessors(tmultiobject* object, tNameCode getter, tNameCode setter)
{
    auto* get = asAccessor<tGetFunc>(object->lookupInChain(getter));
    auto* set = asAccessor<tSetFunc>(object->lookupInChain(setter));
    return get && set && get->variable == getter && set->variable == getter && heldByFirstParentLine(object, get)
           && heldByFirstParentLine(object, set);
}

tmultiobject* currentOrFail(tProcessState& ps)
{
    tmultiobject* o = currentMultiObject(ps);
    if (!o)
        throw eLogoException(erNoObject);
    return o;
}

} // namespace

void haveVariable(tmultiobject* object, tNameCode code, tlogoobject* value, bool common)
{
    tLogoVarTab& own = object->ownVariables();
    if (tTabDesc* d = own.Lookup(code)) {
        if (tLogoVarDesc* v = d->AsVar())
            v->SetValue(value); // a property entry sets through its setter
        return;
    }
    own.SetValue(code, value);
    tLogoVarDesc* v = own.Lookup(code)->AsVar();
    v->creationMode = common ? kVarCommon : kVarOwn;
    v->programDefined = 1;
    if (variableName(code).reserved)
        throw eLogoException(erWrongVarName, NameOf(code)); // the variable stays: the object model relies on some
    if (needsOwnAccessors(object, code)) {
        tLogoTab& methods = object->ownMethods();
        methods.Add(new tGetFunc(code, code));
        methods.Add(new tSetFunc(variableName(code).setter, code));
    }
    if (common)
        return;
    // Each object that inherits from this one gets a copy of its own, unless it lives inside this one.
    const std::vector<tmultiobject*> dependents = object->dependents();
    for (tmultiobject* d : dependents) {
        if (d->container() == static_cast<void*>(object) || d->ownVariables().Lookup(code))
            continue;
        if (d->firstParent() != object && !d->isBehaviour(object))
            continue;
        haveVariable(d, code, value, false);
    }
}

bool needsOwnAccessors(tmultiobject* object, tNameCode code)
{
    const tVariableName& name = variableName(code);
    if (name.numeric)
        return false;
    // An object that inherits the very same pair from its class line (an instance of a class with the
    // variable) needs no copy of its own: they read and write the variable of whoever runs them.
    return !object->ownMethod(code) && !object->ownMethod(name.setter)
           && !inheritsLastingAccessors(object, code, name.setter);
}

tLogoVarDesc* copiedToInheritors(tTabDesc* d)
{
    tLogoVarDesc* v = d->AsVar();
    if (!v || v->creationMode != kVarOwn || variableName(d->code).reserved)
        return nullptr;
    return v;
}

void setObjectVariable(tmultiobject* object, tNameCode code, tlogoobject* value)
{
    tLogoVarDesc* v = object->lookupVariable(code);
    if (!v)
        throw eLogoException::withCulpritCode(erUndefObjVar, code);
    v->SetValue(value);
}

tlogoobject* getObjectVariable(tmultiobject* object, tNameCode code)
{
    tLogoVarDesc* v = object->lookupVariable(code);
    tlogoobject* value = v ? v->Value() : nullptr;
    if (!value)
        throw eLogoException::withCulpritCode(erNoVal, code);
    return value;
}

void copyOwnVariables(tmultiobject* object, tmultiobject* source)
{
    // Gathered before any is given, in one allocation: every instance gets its class's variables.
    tLogoVarTab& from = source->ownVariables();
    std::vector<std::pair<tNameCode, tValue>> copies;
    copies.reserve(from.slotCount());
    from.ForEachInOrder([&](tTabDesc* d) {
        tLogoVarDesc* v = copiedToInheritors(d);
        if (v && !object->ownVariables().Lookup(d->code))
            copies.emplace_back(d->code, v->Value());
    });
    for (auto& [code, value] : copies)
        haveVariable(object, code, value.get(), false);
}

tVariableAccessor::tVariableAccessor(tNameCode code_, int32_t inputs, tNameCode variable_)
    : tProcDesc(code_, inputs, false), variable(variable_)
{
}

void tGetFunc::Call(tProcessState& ps, int32_t n)
{
    tValue value(getObjectVariable(currentOrFail(ps), variable));
    ps.stack.DropN(n);
    ps.stack.Push(value.get());
}

void tSetFunc::Call(tProcessState& ps, int32_t n)
{
    if (n < 1)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, code);
    tArgs args(ps, n);
    setObjectVariable(currentOrFail(ps), variable, args[0]);
    ps.stack.ReplaceTop(n, nullptr);
}

} // namespace zembrio
