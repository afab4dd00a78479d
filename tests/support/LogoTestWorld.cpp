/*
 * Builds one process state, a root object and an in-memory dictionary. It registers a few
 * hand-written primitives next to the runtime's value and control-flow sections, and runs text on
 * a process-sized stack or a stack of the caller's size. The constructor publishes the world
 * through a file-level pointer that the primitives reach through world(). Each run starts with a
 * fresh local frame. Whatever happens during the run, it restores the stack height, the output
 * slot and the stop state it found, and it turns Logo errors and budget stops into a tOutcome.
 */
#include "tests/support/LogoTestWorld.h"

#include "core/eval/TextPieces.h"
#include "core/process/YieldPoint.h"
#include "core/values/ValueSettings.h"
#include "platform/ProcessStack.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/Vocabulary.h"
#include "runtime/Vocabulary.h"

#include <pthread.h>

#include <stdexcept>

namespace zembrio::testing {

namespace {

// Set by the constructor and cleared by the destructor; world() dereferences it without a check,
// so primitives that call it need a living world.
tLogoTestWorld* gWorld = nullptr;
// The remaining step allowance, which countStep lowers each time the yield handler calls it.
int32_t gStepsLeft = 0;

void countStep(tProcessState&)
{
    // With a budget of 3, the calls leave 2, 1 and 0; the fourth call drives it to -1 and throws,
    // which runHere reports as errrr.
    if (--gStepsLeft < 0)
        throw eTerminateException(0); // as a stop request would end the run
}

// A null value prints as the empty string, and PrintForm(false) gives the form without brackets.
std::string text(tlogoobject* v)
{
    std::string out;
    if (v)
        v->PrintForm(false, out);
    return out;
}

// The sum of the inputs: an integer while every input is one and the total fits, else a real.
tlogoobject* sumOf(tArgs& a)
{
    // Integers add up in 64 bits, so 2147483647 + 1 does not wrap; that total leaves the 32-bit
    // range and comes back as the real 2147483648. Once one input is not an integer, `whole` stops
    // being added to.
    int64_t whole = 0;
    long double real = 0;
    bool integral = true;
    for (int i = 0; i < a.count(); ++i) {
        integral = integral && a[i]->IsInteger();
        real += a[i]->AsReal();
        if (integral)
            whole += a[i]->AsInteger();
    }
    if (integral && whole >= INT32_MIN && whole <= INT32_MAX)
        return makeInt(static_cast<int32_t>(whole));
    return makeReal(real);
}

// Adds one descriptor for each code that Aliases yields for the name, so every spelling of it
// reaches the same procedure.
void registerMain(tRootObject& root, std::string_view name, int32_t inputs, bool variable, tMainProc proc,
                  uint8_t type = etFun)
{
    for (tNameCode code : Aliases(name))
        root.methodTable->Add(new tMainPasProcDesc(code, inputs, variable, proc, type));
}

// Runs a list argument as instructions; the stop flag it leaves is the caller's to see.
void runListInput(tArgs& args, int index)
{
    RunList(args.ps, args[index]->Compile(kCompileInstructions));
}

} // namespace

tLogoTestWorld& world()
{
    return *gWorld;
}

tLogoTestWorld::tLogoTestWorld()
{
    gWorld = this;
    for (auto [key, spellings] : std::initializer_list<std::pair<const char*, const char*>>{
             {"print", "print pr"}, {"sum", "sum"}, {"forward", "forward fd"}, {"output", "output op"},
             {"stop", "stop"}, {"make", "make"}, {"repeat", "repeat"}, {"run", "run"}, {"if", "if"},
             {"first", "first"}, {"thing", "thing"}, {"div", "div"}, {"mod", "mod"}, {"quotient", "quotient"},
             {"difference", "difference"}, {"random", "random"}, {"abs", "abs"}, {"int", "int"},
             {"round", "round"}, {"sin", "sin"}, {"cos", "cos"}, {"tan", "tan"}, {"arctan", "arctan"},
             {"exp", "exp"}, {"ln", "ln"}, {"sqrt", "sqrt"}, {"bitnot", "bitnot"}, {"less?", "less?"},
             {"greater?", "greater?"}, {"any", "any"}, {"show", "show"}}) {
        // The second string lists the key's spellings, separated by spaces, such as "print pr".
        dict.setProject("dict", key, spellings);
    }
    // The list and word operations, under their own names.
    for (const char* key : {"count", "butfirst", "last", "butlast", "fput", "lput", "shuffle", "sort", "pick",
                            "reverse", "item", "deepitem", "butitem", "replace", "deepreplace", "butmember",
                            "member?", "member", "frommember", "not", "vectorangle", "rotate", "randompos", "!",
                            "char", "ascii"}) {
        dict.setProject("dict", key, key);
    }
    dict.setProject("other", "to", "to");
    dict.setProject("other", "end", "end");
    dict.setProject("param", "define", "define");
    dict.setProject("param", "common", "common");
    dict.setProject("param", "event", "event");
    // The dictionary is installed before BuildVocabulary. The process scope exists before the
    // primitives are registered and before any run.
    setDictionary(&dict);
    BuildVocabulary();
    m_scope.emplace(ps);
    ps.currentObject = &root;
    registerPrimitives();
}

tLogoTestWorld::~tLogoTestWorld()
{
    // Teardown runs roughly in reverse: the stack and the user globals are emptied while the
    // process scope still exists, and then the scope, the dictionary, the value settings and the
    // yield handler go.
    ps.stack.Clear();
    globalVariables().RemoveAllUser(0);
    m_scope.reset();
    setDictionary(nullptr);
    gValueSettings = tValueSettings{}; // the language's words go with the world
    setYieldHandler(nullptr);
    gWorld = nullptr;
}

void tLogoTestWorld::setStepBudget(int32_t budget)
{
    gStepsLeft = budget;
    // The hook bit in ps.attention is set and cleared together with the handler. A budget of zero
    // or less removes both, so runs are unlimited again.
    setYieldHandler(budget > 0 ? countStep : nullptr);
    if (budget > 0)
        ps.attention.fetch_or(kAttentionHook);
    else
        ps.attention.fetch_and(uint8_t(~kAttentionHook));
}

void tLogoTestWorld::registerPrimitives()
{
    registerMain(root, "print", 1, true, [](tArgs& a) -> tlogoobject* {
        for (int i = 0; i < a.count(); ++i) {
            // Inputs are joined by single spaces and the line ends with a newline, so (print 1 2)
            // appends "1 2\n".
            if (i > 0)
                world().output += ' ';
            world().output += text(a[i]);
        }
        world().output += "\n";
        return nullptr;
    }, etIfFun);
    // show: lists keep their brackets, so [] and the empty word differ.
    registerMain(root, "show", 1, false, [](tArgs& a) -> tlogoobject* {
        std::string out;
        if (a[0])
            a[0]->PrintForm(true, out);
        world().output += out + "\n";
        return nullptr;
    }, etIfFun);
    registerMain(root, "sum", 2, true, sumOf);
    registerMain(root, "forward", 1, false, [](tArgs& a) -> tlogoobject* {
        world().output += "fd " + text(a[0]) + "\n";
        return nullptr;
    });
    registerMain(root, "make", 2, false, [](tArgs& a) -> tlogoobject* {
        // The first input names the variable, and the value is set in the current locals table.
        a.ps.locals->SetValue(a[0]->AsNameCode(), a[1]);
        return nullptr;
    });
    for (tNameCode code : Aliases("make")) // as the runtime marks it, so that compiled code assigns straight
        root.methodTable->Lookup(code)->AsProc()->assignsVariable = true;
    registerMain(root, "thing", 1, false, [](tArgs& a) -> tlogoobject* {
        return a.ps.locals->GetValue(a[0]->AsNameCode());
    });
    registerMain(root, "run", 1, false, [](tArgs& a) -> tlogoobject* {
        runListInput(a, 0);
        return nullptr;
    });
    registerMain(root, "repeat", 2, false, [](tArgs& a) -> tlogoobject* {
        const int32_t times = a[0]->AsInteger();
        // Checks the stop flag before each pass, so a stop that one pass leaves behind ends the
        // remaining repetitions.
        for (int32_t i = 0; i < times && !a.ps.stopFlag; ++i)
            runListInput(a, 1);
        return nullptr;
    });
    registerMain(root, "if", 2, false, [](tArgs& a) -> tlogoobject* {
        // There is no else branch; a false condition runs nothing and outputs nothing.
        if (a[0]->AsBool())
            runListInput(a, 1);
        return nullptr;
    }, etIfFun);
    // The real families: operators, number, word and list operations, output and stop.
    registerSection(*root.methodTable, tCatalogueSection::valueOperations);
    registerSection(*root.methodTable, tCatalogueSection::controlFlow);
}

tOutcome tLogoTestWorld::run(std::string_view instructions)
{
    tOutcome outcome;
    // Logo runs on a thread with a process-sized stack, as every process does.
    runOnProcessStack([&] {
        // The scope for ps is opened on the thread that has the process stack, not on the caller's
        // thread.
        tProcessScope scope(ps);
        outcome = runHere(instructions);
    });
    return outcome;
}

tOutcome tLogoTestWorld::runWithStack(std::string_view instructions, size_t stackBytes)
{
    // The job lives in this frame, and pthread_join keeps the frame alive until the thread ends.
    // The thread's lambda captures nothing, so it reaches the job through the void pointer.
    struct tJob {
        tLogoTestWorld* world;
        std::string_view instructions;
        tOutcome outcome;
    } job{this, instructions, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, [](void* data) -> void* {
        auto* j = static_cast<tJob*>(data);
        tProcessScope scope(j->world->ps);
        j->outcome = j->world->runHere(j->instructions);
        return nullptr;
    }, &job);
    pthread_attr_destroy(&attr);
    // When the thread cannot be created, the job never ran and there is no outcome to return.
    if (rc != 0)
        throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
    return job.outcome;
}

tOutcome tLogoTestWorld::runHere(std::string_view instructions)
{
    output.clear();
    tOutcome outcome;
    // The height on entry is restored afterwards, whether the run finished, raised a Logo error or
    // was stopped by the budget.
    const int32_t height = ps.stack.count();
    // A fresh local frame for each run, popped at the end, so variables made in one run are not
    // left in locals for the next.
    ps.locals->PushEmptyFrame();
    try {
        if (pieceElements > 0)
            RunTextInPieces(ps, instructions, pieceElements);
        else
            RunText(ps, instructions);
    } catch (eLogoException& e) {
        outcome.error = e.number;
        outcome.culprit = FillPlaceholders(e, "#h");
        outcome.primitive = e.primitiveName;
        outcome.bounds = FillPlaceholders(e, "#a #b");
        outcome.procedure = FillPlaceholders(e, "#P");
        outcome.line = e.line;
    } catch (const eTerminateException&) {
        outcome.error = errrr; // stands for "stopped by the budget" in these tests
    }
    // What a process does when its top-level run ends: nothing may stay behind.
    ps.stack.DropTo(height);
    // Any value left in the output slot is released and the slot emptied, so it cannot carry over
    // into the next run.
    release(std::exchange(ps.outputSlot, nullptr));
    AbandonTailCall(ps);
    // Both the stop flag and any pending stop request are cleared, so the next run starts
    // unstopped.
    ps.stopFlag = 0;
    ps.clearStopRequest();
    ps.locals->PopFrame();
    // `output` was cleared on entry, so the outcome holds only this run's text.
    outcome.output = output;
    return outcome;
}

void tLogoTestWorld::define(std::string_view procedures)
{
    size_t start = 0;
    while (start < procedures.size()) {
        // Each piece ends just after the first "\nend". For "to a\nprint 1\nend\n\nto b\n…", the
        // first cut falls after those four characters, and the next piece starts at the blank
        // lines.
        size_t end = procedures.find("\nend", start);
        end = end == std::string_view::npos ? procedures.size() : end + 4;
        std::string_view one = procedures.substr(start, end - start);
        // Leading spaces and newlines are trimmed, and a piece made only of them is skipped, so
        // the blank separators and a trailing newline define nothing.
        const size_t first = one.find_first_not_of(" \n");
        if (first != std::string_view::npos)
            DefineFromText(&root, one.substr(first));
        start = end;
    }
}

std::string tLogoTestWorld::eval(std::string_view expression)
{
    // The expression becomes one word compiled as instructions, and EvalList gives its value; a
    // null result prints as empty.
    tValue word(makeWord(expression));
    tValue result = EvalList(ps, word->Compile(kCompileInstructions));
    return text(result.get());
}

} // namespace zembrio::testing
