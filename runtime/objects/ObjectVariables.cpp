#include "runtime/objects/ObjectVariables.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/NumberText.h"
#include "runtime/objects/MultiObject.h"

namespace zembrio {

namespace {

bool readsAsNumber(const std::string& name)
{
    long double value;
    return parseReal(name, '.', value);
}

bool inheritsAccessors(tmultiobject* object, tNameCode getter, tNameCode setter)
{
    auto* get = dynamic_cast<tGetFunc*>(object->lookupInChain(getter));
    auto* set = dynamic_cast<tSetFunc*>(object->lookupInChain(setter));
    return get && set && get->variable == getter && set->variable == getter;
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
    const std::string name = NameOf(code);
    if (!name.empty() && name[0] == '@')
        throw eLogoException(erWrongVarName, name); // the variable stays: the object model relies on some
    if (!readsAsNumber(name)) {
        const tNameCode setter = Intern(dictionary().setterForm(name));
        tLogoTab& methods = object->ownMethods();
        // An object that inherits the very same pair (an instance of a class with the variable) needs no
        // copy of its own: they read and write the variable of whoever runs them.
        if (!methods.Lookup(code) && !methods.Lookup(setter) && !inheritsAccessors(object, code, setter)) {
            methods.Add(new tGetFunc(code, code));
            methods.Add(new tSetFunc(setter, code));
        }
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
    std::vector<std::pair<tNameCode, tValue>> copies;
    source->ownVariables().ForEachInOrder([&](tTabDesc* d) {
        tLogoVarDesc* v = d->AsVar();
        if (!v || v->creationMode != kVarOwn || object->ownVariables().Lookup(d->code))
            return;
        const std::string name = NameOf(d->code);
        if (!name.empty() && name[0] == '@')
            return;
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
