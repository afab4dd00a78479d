// Small helpers the object primitives share for their inputs and outputs.
#pragma once

#include "core/errors/LogoException.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/objects/MultiObject.h"

#include <string>
#include <vector>

namespace zembrio {

// The object the process runs as; every process has one (the main object at least).
inline tmultiobject& currentObjectOf(tProcessState& ps)
{
    tmultiobject* o = currentMultiObject(ps);
    if (!o)
        throw eLogoException(erNoObject);
    return *o;
}

// A name input: a word, not empty (erEmptyWord where the primitive says so).
inline tNameCode nameInput(tlogoobject* value, bool emptyIsError = true)
{
    if (!value->IsWord() && !value->IsNumber())
        throw eLogoException(erExpectWord, value);
    if (emptyIsError && value->IsEmpty())
        throw eLogoException(erEmptyWord, value);
    return value->AsNameCode();
}

inline tlogoobject* wordList(const std::vector<std::string>& words)
{
    tListBuilder list;
    for (const std::string& w : words)
        list.append(tValue(makeWord(w)).get());
    return handOver(list.take());
}

inline tlogoobject* nameList(const std::vector<tmultiobject*>& objects)
{
    std::vector<std::string> names;
    for (tmultiobject* o : objects)
        names.push_back(o->name());
    return wordList(names);
}

} // namespace zembrio
