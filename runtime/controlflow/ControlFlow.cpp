// Control flow: loops, conditionals, "case", "run", and the logical connectives. Every list they run
// passes the evaluator's yield point, so each iteration lets other processes in and notices a stop.
#include "core/errors/LogoException.h"
#include "core/eval/CompiledArray.h"
#include "core/eval/Evaluator.h"
#include "core/eval/LoopScope.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

namespace zembrio {

namespace {

bool isTrue(tProcessState& ps, tlogoobject* condition)
{
    // A list condition is evaluated at the moment it is needed.
    if (condition->IsList())
        return EvaluateInstructions(ps, condition)->AsBool();
    return condition->AsBool();
}

tlogoobject* repeat(tArgs& a)
{
    // A count of zero or less runs the body no times.
    const int32_t times = a[0]->AsInteger();
    tRepeatCounterScope counter(a.ps, 0);
    // Counting starts at 1, so repcount reads 1 on the first pass and times on the last.
    for (int32_t i = 1; i <= times; ++i) {
        a.ps.repeatCounter = i;
        RunInstructions(a.ps, a[1]);
        // The stop flag is checked after each pass, so a stop or output in the body ends the loop.
        if (a.ps.stopFlag)
            break;
    }
    return nullptr;
}

tlogoobject* repcount(tArgs& a)
{
    // Zero means no counting loop encloses the call.
    if (a.ps.repeatCounter == 0)
        throw eLogoException(erWrongPlaceRepc);
    return makeInt(a.ps.repeatCounter);
}

tlogoobject* whileLoop(tArgs& a)
{
    tRepeatCounterScope counter(a.ps, 0);
    for (;;) {
        // The counter rises before the condition, so the condition sees 1 on its first evaluation.
        ++a.ps.repeatCounter;
        if (!EvaluateInstructions(a.ps, a[0])->AsBool())
            break;
        RunInstructions(a.ps, a[1]);
        if (a.ps.stopFlag)
            break;
    }
    return nullptr;
}

tlogoobject* loop(tArgs& a)
{
    tRepeatCounterScope counter(a.ps, 0);
    // Ends only through the stop flag or an exception.
    while (!a.ps.stopFlag) {
        ++a.ps.repeatCounter;
        RunInstructions(a.ps, a[0]);
    }
    return nullptr;
}

tlogoobject* forLoop(tArgs& a)
{
    const tNameCode name = a[0]->AsNameCode();
    auto* control = valueCast<tLogoList>(a[1]);
    // A control input that is not a list counts as 0 parts and fails like a list of the wrong
    // length.
    const int32_t parts = control ? control->count() : 0;
    if (parts != 2 && parts != 3)
        throw eLogoException(erBadStructure, a[1]);
    const long double from = control->first()->AsReal();
    const long double to = control->rest()->first()->AsReal();
    // Without a step, direction follows the bounds: [1 5] steps +1, [5 1] steps -1, and [3 3] runs
    // once.
    long double step = to > from ? 1 : -1;
    if (parts == 3) {
        step = control->rest()->rest()->first()->AsReal();
        // A zero step would never reach the end bound.
        if (step == 0)
            throw eLogoException(erBadStructure, a[1]);
    }
    tLoopVariableScope variable(a.ps, name);
    tRepeatCounterScope counter(a.ps, 0);
    // The loop keeps its own counter: the body may assign the variable without steering the loop.
    for (long double v = from; step > 0 ? v <= to : v >= to; v += step) {
        a.ps.locals->SetValue(name, tValue(makeReal(v)).get());
        ++a.ps.repeatCounter;
        RunInstructions(a.ps, a[2]);
        if (a.ps.stopFlag)
            break;
    }
    return nullptr;
}

tlogoobject* forEach(tArgs& a)
{
    a[1]->ForEach(a[0]->AsNameCode(), a[2]);
    return nullptr;
}

tlogoobject* waitUntil(tArgs& a)
{
    // Every evaluation passes the yield point: other processes run, and a stop request ends the wait.
    while (!EvaluateInstructions(a.ps, a[0])->AsBool()) {
    }
    return nullptr;
}

tlogoobject* ifThen(tArgs& a)
{
    if (a[0]->AsBool())
        RunInstructions(a.ps, a[1]);
    return nullptr;
}

tlogoobject* ifElseValue(tArgs& a)
{
    // Only the chosen branch is evaluated.
    return handOver(EvaluateInstructions(a.ps, a[0]->AsBool() ? a[1] : a[2]));
}

tlogoobject* ifElseCommand(tArgs& a)
{
    RunInstructions(a.ps, a[0]->AsBool() ? a[1] : a[2]);
    return nullptr;
}

tlogoobject* test(tArgs& a)
{
    // Kept in the process state for later iftrue and iffalse.
    a.ps.testState = a[0]->AsBool() ? kTestTrue : kTestFalse;
    return nullptr;
}

tlogoobject* runIfTested(tArgs& a, int8_t wanted)
{
    // Iftrue or iffalse before any test is reported as an error naming test.
    if (a.ps.testState == kNoTest)
        throw eLogoException(erNotExecuted, primaryName("dict", "test"));
    if (a.ps.testState == wanted)
        RunInstructions(a.ps, a[0]);
    return nullptr;
}

// The clause whose key equals the value, or the default clause; nullptr when none.
tlogoobject* chosenClause(tArgs& a)
{
    if (!a[1]->IsList())
        throw eLogoException(erExpectList, a[1]);
    // An empty clause list chooses nothing, so case does nothing and reports nothing.
    if (a[1]->IsEmpty())
        return nullptr;
    tCompiledArray* table = a[1]->Compile(kCompileCaseTable);
    // The reference keeps the compiled table alive while its clause list is walked.
    tArrayRef keep(table);
    for (tLogoList* c = static_cast<tLogoList*>(table->elements[0].value); c && c->first(); c = c->rest()) {
        auto* clause = static_cast<tLogoList*>(c->first());
        // A one-element clause is the default and wins when reached, so a default before a
        // matching key hides that key.
        if (!clause->rest())
            return clause->first(); // the default
        // A clause is [key instructions]; the instructions are its second element.
        if (a[0]->IsEqual(clause->first()))
            return clause->rest()->first();
    }
    return nullptr;
}

tlogoobject* caseValue(tArgs& a)
{
    tValue chosen(chosenClause(a));
    // Reports nothing when no clause was chosen.
    return chosen ? handOver(EvaluateInstructions(a.ps, chosen.get())) : nullptr;
}

tlogoobject* caseCommand(tArgs& a)
{
    tValue chosen(chosenClause(a));
    if (chosen)
        RunInstructions(a.ps, chosen.get());
    return nullptr;
}

tlogoobject* runValue(tArgs& a)
{
    return handOver(EvaluateInstructions(a.ps, a[0]));
}

tlogoobject* runCommand(tArgs& a)
{
    RunInstructions(a.ps, a[0]);
    return nullptr;
}

tlogoobject* logicalAnd(tArgs& a)
{
    // Stops at the first false input.
    for (int32_t i = 0; i < a.count(); ++i)
        if (!isTrue(a.ps, a[i]))
            return makeBool(false);
    return makeBool(true);
}

tlogoobject* logicalOr(tArgs& a)
{
    for (int32_t i = 0; i < a.count(); ++i)
        if (isTrue(a.ps, a[i]))
            return makeBool(true);
    return makeBool(false);
}

tlogoobject* logicalXor(tArgs& a)
{
    bool parity = false;
    // True when an odd number of inputs are true, and every input is evaluated. For example, xor
    // with three true inputs gives true.
    for (int32_t i = 0; i < a.count(); ++i)
        parity ^= isTrue(a.ps, a[i]);
    return makeBool(parity);
}

constexpr tPrimitiveEntry kControlFlow[] = {
    {"repeat", 2, false, repeat},
    {"repcount", 0, false, repcount},
    {"if", 2, false, ifThen, etIfFun},
    {"while", 2, false, whileLoop},
    {"loop", 1, false, loop},
    {"for", 3, false, forLoop},
    {"foreach", 3, false, forEach},
    {"waituntil", 1, false, waitUntil},
    {"test", 1, false, test, etIfFun},
    {"iftrue", 1, false, [](tArgs& a) { return runIfTested(a, kTestTrue); }, etIfFun},
    {"iffalse", 1, false, [](tArgs& a) { return runIfTested(a, kTestFalse); }, etIfFun},
    {"and", 2, true, logicalAnd, etIfFun},
    {"or", 2, true, logicalOr, etIfFun},
    {"xor", 2, true, logicalXor, etIfFun},
};

void registerControlFlow(tPrimitiveRegistrar& r)
{
    r.add(kControlFlow);
    // Output and stop get their own classes under every spelling.
    r.addEachSpelling("output", [](tNameCode code) { return new tOutput(code); });
    r.addEachSpelling("stop", [](tNameCode code) { return new tStop(code); });
    r.addValueAndCommand("ifelse", 3, ifElseValue, ifElseCommand, etIfFun);
    for (std::string_view key : {"if", "ifelse"})
        r.mark(key, [](tProcDesc& p) { p.runsChosenList = true; });
    r.addValueAndCommand("run", 1, runValue, runCommand);
    r.addValueAndCommand("case", 2, caseValue, caseCommand);
}

const tPrimitiveFamily family(tCatalogueSection::controlFlow, registerControlFlow);

} // namespace

} // namespace zembrio
