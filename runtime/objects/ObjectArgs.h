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

// The names of the objects, in their order, as a list of words. Any range of pointers to objects (a
// window's pages, a container's children).
template <class tObjects>
tlogoobject* nameList(const tObjects& objects)
{
    tListBuilder list;
    for (const tmultiobject* o : objects)
        list.append(tValue(makeWord(o->name())).get());
    return handOver(list.take());
}

} // namespace zembrio
