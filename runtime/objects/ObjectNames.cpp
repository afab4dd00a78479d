/*
 * Turns names into objects of the language as seen from one object: "#n" numbers counted in
 * creation order, the globally registered main window, the objects tables along the object's
 * ancestors, then the special names, whose spellings are interned again whenever the name
 * generation changes. resolveObject also takes lists and apostrophe paths, resolving each step
 * from the object the previous step reached. A numbering scope, one per process, makes "#n" count
 * from the start of the outermost load. The behaviour-event hook runs a registered runner, or else
 * the behaviour's own handler with the object as current object.
 */
#include "runtime/objects/ObjectNames.h"

#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "platform/ProcessContexts.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ActiveTool.h"
#include "runtime/objects/MainWindowRef.h"
#include "runtime/objects/MultiObject.h"

#include <algorithm>

namespace zembrio {

namespace {

// spNone means the code is no special name; each other value picks one case of special().
enum tSpecial : uint8_t { spNone, spReceiver, spMain, spParent, spToolbutton, spPlace, spLast, spWindow, spPage };

// The codes of every spelling of the special names, for the language in force.
struct tSpecialCodes {
    // Compared with NameGeneration(): when they differ the list is rebuilt, because interned codes
    // hold for one generation only.
    uint32_t generation = ~0u;
    std::vector<std::pair<tNameCode, tSpecial>> codes;
};

tSpecialCodes gSpecial;
// Objects with a creation number above this one count for "#n" (0: all); set while a load runs. Each
// process has its own: a handler that loads an object while the project text is still loading counts
// from its own load's start, not from the project's.
thread_local uint64_t gNumberingStart = 0;
thread_local bool gLoadNumbering = false;
// Registers both thread-locals by address and size with the process contexts; the constant exists
// only so that the registration runs during static initialisation.
[[maybe_unused]] const bool kNumberingPerContext =
    registerContextLocal([]() -> void* { return &gNumberingStart; }, sizeof gNumberingStart)
    && registerContextLocal([]() -> void* { return &gLoadNumbering; }, sizeof gLoadNumbering);
// Set by setBehaviourEventRunner; while null, runBehaviourEventHook looks up and runs the handler
// itself.
tBehaviourEventRunner gBehaviourRunner = nullptr;

// Each word of the dictionary text for the key becomes a spelling, and the key itself is added
// too; a repeated spelling only adds a pair that is never reached, because the first match wins.
void addSpellings(std::string_view key, tSpecial kind)
{
    std::string text;
    dictionary().projectText("dict", key, text);
    std::vector<std::string> words = splitWords(text);
    words.push_back(std::string(key)); // the internal spelling answers in every language
    for (const std::string& w : words)
        gSpecial.codes.emplace_back(Intern(w), kind);
}

// A linear search over a short list; the main class's code stands for the main object.
tSpecial specialOf(tNameCode code)
{
    if (gSpecial.generation != NameGeneration()) {
        gSpecial.codes.clear();
        gSpecial.generation = NameGeneration();
        addSpellings("receiver", spReceiver);
        addSpellings("myParent", spParent);
        addSpellings("activeToolbutton", spToolbutton);
        addSpellings("myPlace", spPlace);
        addSpellings("lastObject", spLast);
        addSpellings("myWindow", spWindow);
        addSpellings("myPage", spPage);
        gSpecial.codes.emplace_back(fixedCodes().mainClass, spMain);
    }
    for (const auto& [c, kind] : gSpecial.codes)
        if (c == code)
            return kind;
    return spNone;
}

// The error carries the name's primary spelling in the current dictionary, not the spelling the
// user typed.
[[noreturn]] void missing(errorConst number, std::string_view key)
{
    throw eLogoException(number, primaryName("dict", key));
}

// With raise false, a special name whose object is missing gives nullptr instead of throwing.
tmultiobject* special(tmultiobject* from, tSpecial kind, bool raise)
{
    auto fail = [&](errorConst number, std::string_view key) -> tmultiobject* {
        if (raise)
            missing(number, key);
        return nullptr;
    };
    switch (kind) {
    case spNone:
        return nullptr;
    case spReceiver:
        return from;
    case spMain:
        return mainObject();
    case spParent:
        // The first entry of the parent list, which is the first parent ever linked.
        return from->firstParent() ? from->firstParent() : fail(erNoObject, "myParent");
    case spToolbutton:
        if (tmultiobject* tool = activeToolButton(); tool && tool->alive())
            return tool;
        return fail(erNoActiveToolbutton, "activeToolbutton");
    case spPlace:
        return from->container() ? static_cast<tmultiobject*>(from->container()) : fail(erNoMyplace, "myPlace");
    // The last object of the current process counts only while it is still alive.
    case spLast: {
        tProcessState* ps = currentProcess();
        auto* last = ps ? static_cast<tmultiobject*>(ps->lastObject.get()) : nullptr;
        return last && last->alive() ? last : fail(erNoObjCreated, "lastObject");
    }
    case spWindow:
    case spPage:
        // Walks the containers outward; the nearest window kind or page wins.
        for (tmultiobject* o = from->container(); o; o = o->container())
            if (kind == spWindow ? o->isWindowKind() : o->isPage())
                return o;
        // The project text makes its objects in the main object, and the main window shows their pages:
        // for them the main window is their window (the main object itself is in none).
        if (tmultiobject* window = mainWindowObject();
            kind == spWindow && from != mainObject() && window && window->alive())
            return window;
        return fail(kind == spWindow ? erNotInsideWin : erNotInsidePage, kind == spWindow ? "myWindow" : "myPage");
    }
    return nullptr;
}

// n is the code's offset from kFirstAnonymousCode, and objects are counted in creation order,
// skipping the main object and every object numbered at or below gNumberingStart. With a start of
// 10, objects 11, 12 and 13 are #1, #2 and #3; n of 0 never matches.
tmultiobject* numbered(tNameCode code, bool raise)
{
    const uint64_t n = code - kFirstAnonymousCode;
    uint64_t i = 0;
    for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject()) {
        if (o == mainObject() || o->creationNumber() <= gNumberingStart)
            continue;
        if (++i == n)
            return o;
    }
    if (raise)
        throw eLogoException(erMisspaced, "#" + std::to_string(n));
    return nullptr;
}

} // namespace

// Order: "#n", the main window, then the objects tables; only then the special names. Mode tables
// stops after the tables, mode special raises for a missing special object, and any other mode
// returns nullptr.
tmultiobject* resolveObjectName(tmultiobject* from, tNameCode code, tResolveMode mode)
{
    if (!from)
        return nullptr;
    if (isAnonymousCode(code))
        return mode == tResolveMode::tables ? nullptr : numbered(code, mode == tResolveMode::special);
    // The main window is registered globally under its class's name, ahead of that class.
    if (tmultiobject* window = mainWindowNamed(code))
        return window;
    // The object's own objects table first, then its ancestors' in chain order.
    for (tmultiobject* a : from->ancestors())
        if (tLogoObjectsTab* t = a->objectsTable())
            if (tmultiobject* o = t->ObjectAt(code))
                return o;
    if (mode == tResolveMode::tables)
        return nullptr;
    return special(from, specialOf(code), mode == tResolveMode::special);
}

tmultiobject* resolveObject(tmultiobject* from, tlogoobject* reference, bool required, tResolveMode mode)
{
    // An empty list gives nullptr even when the object is required. A longer list becomes a path
    // of its elements' printed forms, so [a b] is resolved as "a'b".
    if (auto* list = valueCast<tLogoList>(reference)) {
        if (list->IsEmpty())
            return nullptr;
        if (!list->rest() || list->rest()->IsEmpty())
            return resolveObject(from, list->first(), required, mode);
        std::string path;
        for (tLogoList* c = list; c && c->first(); c = c->rest()) {
            if (!path.empty())
                path += '\'';
            path += c->first()->PrintText();
        }
        tValue word(makeWord(path));
        return resolveObject(from, word.get(), required, mode);
    }
    if (!reference->IsWord() && !reference->IsNumber())
        throw eLogoException(erExpectWord, reference);
    // The common case, a plain name: its code is cached on the word.
    if (auto* word = valueCast<tLogoString>(reference);
        word && !word->text().empty() && word->text().find('\'') == std::string::npos) {
        tmultiobject* found = resolveObjectName(from, word->AsNameCode(), mode);
        if (!found && required)
            throw eLogoException(erNoObject, reference);
        return found;
    }
    const std::string text = reference->PrintText();
    if (text.empty()) {
        if (required)
            throw eLogoException(erEmptyWord, reference);
        return nullptr;
    }
    tmultiobject* object = from;
    size_t start = 0;
    // Without the leading apostrophe, the first step resolves from `from`.
    if (text[0] == '\'') { // a leading apostrophe starts at the main object
        object = mainObject();
        start = 1;
    }
    // Going up to size includes the part after the last apostrophe, so a trailing or doubled
    // apostrophe yields an empty step and fails as a missing object.
    while (start <= text.size()) {
        size_t end = text.find('\'', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view name(text.data() + start, end - start);
        if (name.empty()) {
            if (required)
                throw eLogoException(erNoObject, reference);
            return nullptr;
        }
        tmultiobject* next = resolveObjectName(object, Intern(name), mode);
        if (!next) {
            if (required)
                throw eLogoException(erNoObject, std::string(name));
            return nullptr;
        }
        object = next;
        start = end + 1;
    }
    return object;
}

// These characters are rejected here, which the containers' own acceptsName does not check.
bool validObjectName(const std::string& name)
{
    if (name.empty() || name.find('\'') != std::string::npos)
        return false;
    if (name.find_first_of(" []()") != std::string::npos)
        return false;
    return !isAnonymousName(name); // "#n" names address objects by number
}

// Only the scope that finds no load running sets the start, so nested loads count from the
// outermost one. If the newest object is number 40 when it opens, the first object made during the
// load is #1.
tObjectNumberingScope::tObjectNumberingScope() : m_outermost(!gLoadNumbering)
{
    if (!m_outermost)
        return;
    gLoadNumbering = true;
    gNumberingStart = tmultiobject::lastCreationNumber();
}

tObjectNumberingScope::~tObjectNumberingScope()
{
    if (!m_outermost)
        return;
    gLoadNumbering = false;
    gNumberingStart = 0;
}

void setBehaviourEventRunner(tBehaviourEventRunner runner)
{
    gBehaviourRunner = runner;
}

// With no runner and no current process, nothing runs; the handler is found along the behaviour's
// event chain but runs with the object as current object.
void runBehaviourEventHook(tmultiobject* object, tmultiobject* behaviour, bool added)
{
    if (gBehaviourRunner) {
        gBehaviourRunner(object, behaviour, added);
        return;
    }
    tProcessState* ps = currentProcess();
    if (!ps)
        return;
    const tNameCode event = Intern(added ? "\xB7onAddBehaviour" : "\xB7onDeleteBehaviour");
    tTabDesc* handler = behaviour->lookupEvent(event);
    if (!handler || !handler->Value())
        return;
    tValue list(handler->Value());
    tAskFrameScope as(*ps, object);
    RunInstructions(*ps, list.get());
}

} // namespace zembrio
