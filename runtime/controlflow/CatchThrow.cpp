// Non-local exits: "catch" and "throw", the caught error's record ("error"), and "throwerror".
#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"
#include "runtime/Commander.h"
#include "runtime/PrimitiveFamily.h"

#include <algorithm>

namespace zembrio {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

std::string tagOf(tlogoobject* value)
{
    // Catch and throw both build tags here, so "Done and "done match.
    std::string tag;
    value->AsText(tag);
    return lowerCase(tag);
}

bool isErrorTag(const std::string& tag)
{
    return isSynonymOf(tag, "other", "error");
}

bool isToplevelTag(const std::string& tag)
{
    return sameName(tag, fixedCodes().toplevelWord);
}

// The record "error" reports: the message's lines joined by the line-break character.
void remember(tLastError& record, int32_t number, std::string message, std::string procedure, tValue culprit)
{
    // Each CR LF pair becomes one lineBreakChar, and a lone CR or LF is kept. For example "a\r\nb"
    // becomes a, the break character, b.
    std::string joined;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            joined += gValueSettings.lineBreakChar;
            ++i;
        } else {
            joined += message[i];
        }
    }
    record = {true, number, joined, std::move(procedure), std::move(culprit)};
}

tlogoobject* catchTag(tArgs& a)
{
    tProcessState& ps = a.ps;
    const std::string tag = tagOf(a[0]);
    tValue instructions(a[1]);
    // The stack height is recorded before the run, so recover can drop whatever the interrupted
    // run had pushed.
    const int32_t height = ps.stack.count();
    // The tag is pushed so that throw can check for an enclosing catch. The scope object pops it
    // on every way out, including rethrows.
    ps.catchTags.push_back(tag);
    struct tTagScope {
        tProcessState& ps;
        ~tTagScope() { ps.catchTags.pop_back(); }
    } scope{ps};
    // After a catch, execution goes on with what the interrupted run left cleaned away.
    auto recover = [&] {
        ps.stack.DropTo(height);
        AbandonTailCall(ps);
        ps.stopFlag = 0;
    };
    try {
        RunInstructions(ps, instructions.get());
    } catch (ethrow& thrown) {
        // An unmatched throw goes on to the outer catches.
        if (thrown.tag != tag)
            throw;
        recover();
    } catch (eLogoException& error) {
        if (!isErrorTag(tag))
            throw;
        // Format is called before message is read.
        Format(error);
        tValue culprit = error.culprit;
        // When there is no culprit value, the name of the culprit code stands in its place.
        if (!culprit && error.culpritNameCode)
            culprit = makeWord(NameOf(error.culpritNameCode));
        // The primitive's name is preferred to the procedure's when both are known.
        remember(ps.lastError, error.number, error.message,
                 error.primitiveName.empty() ? error.procedureName : error.primitiveName, culprit);
        recover();
    } catch (eTerminateException& stop) {
        // Only mode 1 (stopme, cancel of the caller, throw of the toplevel tag) stops at a
        // toplevel catch. Mode 0 from stopall always passes.
        if (stop.mode != 1 || !isToplevelTag(tag))
            throw;
        recover();
    } catch (eOutputException&) {
        throw;
    } catch (std::exception& other) {
        if (!isErrorTag(tag))
            throw;
        // Running out of memory reads as the report would show it, not as a library's class name.
        remember(ps.lastError, 0, describeError(other).text, {}, {});
        recover();
    }
    return nullptr;
}

tlogoobject* throwTag(tArgs& a)
{
    const std::string tag = tagOf(a[0]);
    // Throwing the toplevel tag needs no enclosing catch.
    if (isToplevelTag(tag))
        throw eTerminateException(1);
    const auto& tags = a.ps.catchTags;
    // A throw with no matching catch open in this process fails at the throw itself.
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) {
        std::string text;
        a[0]->AsText(text);
        throw eLogoException(erNoCatch, text);
    }
    throw ethrow(tag);
}

tlogoobject* lastError(tArgs& a)
{
    tLastError& record = a.ps.lastError;
    // Reading clears the record, so a second call with no new error gives the empty list.
    if (!record.caught)
        return new tLogoList;
    record.caught = false;
    std::string message = record.message;
    // The reverse of remember: each break character becomes a single CR.
    std::replace(message.begin(), message.end(), gValueSettings.lineBreakChar, '\r');
    tListBuilder result;
    // Six items: number, message, an empty list, 0, the procedure name or an empty list, and the
    // culprit or an empty list.
    result.append(tValue(makeInt(record.number)).get());
    result.append(tValue(makeWord(message)).get());
    result.append(tValue(new tLogoList).get());
    result.append(tValue(makeInt(0)).get());
    result.append(record.procedure.empty() ? tValue(new tLogoList).get() : tValue(makeWord(record.procedure)).get());
    result.append(record.culprit ? record.culprit.get() : tValue(new tLogoList).get());
    record = {};
    return handOver(result.take());
}

tlogoobject* throwError(tArgs& a)
{
    throw eLogoException(a[0]->PrintText(), a[1]);
}

constexpr tPrimitiveEntry kCatchThrow[] = {
    {"catch", 2, false, catchTag},
    {"throw", 1, false, throwTag},
    {"error", 0, false, lastError},
    {"throwerror", 2, false, throwError},
};

void registerCatchThrow(tPrimitiveRegistrar& r)
{
    r.add(kCatchThrow);
}

const tPrimitiveFamily family(tCatalogueSection::controlFlow, registerCatchThrow);

} // namespace

} // namespace zembrio
