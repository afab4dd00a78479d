/*
 * Walks a list of names and values, two items at a time, and applies each pair to the object.
 * Event names become handlers, naming properties are skipped, variables already marked as
 * properties take the value in place, and any other name goes through haveVariable as an own
 * variable. The mode is not used here.
 */
#include "runtime/objects/StatePairs.h"

#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/values/LogoValues.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectVariables.h"

namespace zembrio {

void applyStatePairs(tmultiobject* object, tlogoobject* pairs, tStateMode mode)
{
    (void)mode;
    auto* list = valueCast<tLogoList>(pairs);
    if (!list)
        throw eLogoException(erExpectList, pairs);
    // Stops at the end of the list or at an empty first item. A name with no value after it raises
    // erBadStructure, so a list of odd length fails on its last name.
    for (tLogoList* c = list; c && c->first(); c = c->rest()->rest()) {
        tlogoobject* name = c->first();
        if (!c->rest() || !c->rest()->first())
            throw eLogoException(erBadStructure, pairs);
        tlogoobject* value = c->rest()->first();
        if (!name->IsWord())
            throw eLogoException(erExpectWord, name);
        const tNameCode code = name->AsNameCode();
        if (IsEvent(code)) {
            object->ownEvents().SetHandler(code, value);
            continue;
        }
        // The names the creation steps read themselves are not variables.
        bool naming = false;
        for (tNameCode n : fixedCodes().nameProperty)
            naming = naming || n == code;
        if (naming)
            continue;
        // The descriptor found on the chain is set directly, so no own variable is made that would
        // stand in front of the property.
        if (tLogoVarDesc* v = object->lookupVariable(code); v && v->creationMode == kVarProperty) {
            v->SetValue(value);
            continue;
        }
        haveVariable(object, code, value, false);
    }
}

} // namespace zembrio
