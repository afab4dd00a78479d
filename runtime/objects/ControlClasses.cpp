/*
 * Makes the built-in control classes and registers them. newControlClass builds the prototype, the
 * kind then adds its entries, and registerControlClass finishes it and hangs it under the main
 * object.
 */
#include "runtime/objects/ControlClasses.h"

#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"

namespace zembrio {

tLogoControlPrototype* newControlClass(tMainLogoObject& main, const char* key, tObjectMaker maker,
                                       tmultiobject* parent)
{
    auto* cls = new tLogoControlPrototype();
    cls->setName(primaryName("class", key));
    cls->addBaseParent(parent ? parent : &main);
    cls->creationClass = maker;
    cls->propertyClass = true;
    // Only a root class sets a prefix variable of its own; a child sets none, so the one found
    // from it is its parent's.
    if (!parent)
        cls->ownVariables().SetValue(fixedCodes().namePrefix, tValue(makeWord(primaryName("prefix", key))).get());
    return cls;
}

void registerControlClass(tMainLogoObject& main, tLogoControlPrototype* cls)
{
    // Finishing comes before registration so that the group table covers every entry added so far.
    cls->finishPrototype();
    main.registerChild(cls);
    cls->owner = &main;
}

} // namespace zembrio
