// The evaluator: precedence, input collection, output and stop, tail calls, depth limit and its errors.
#include "core/process/ProcessKind.h"
#include "tests/support/LogoTestWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class EvaluatorTest : public ::testing::Test {
protected:
    tLogoTestWorld w;
};

// The expected culprit is only compared when an error is expected.
struct tCase {
    const char* text;
    const char* output;
    std::optional<errorConst> error = std::nullopt;
    const char* culprit = "";
};

// After every case, errors included, the value stack must be empty and the call depth back at 0,
// so a failing run may leave nothing behind.
void expectCases(tLogoTestWorld& w, std::initializer_list<tCase> cases)
{
    for (const tCase& c : cases) {
        const tOutcome o = w.run(c.text);
        EXPECT_EQ(o.output, c.output) << c.text;
        EXPECT_EQ(o.error, c.error) << c.text;
        if (c.error) {
            EXPECT_EQ(o.culprit, c.culprit) << c.text;
        }
        EXPECT_EQ(w.ps.stack.count(), 0) << c.text;
        EXPECT_EQ(w.ps.callDepth, 0) << c.text;
    }
}

// A list of `before`, then `depth` copies of `open`, then `middle`, then `depth` copies of `close`, held in
// the global variable "deep".
void makeNested(std::initializer_list<const char*> before, const char* open, int depth,
                std::initializer_list<const char*> middle, const char* close)
{
    // The open and close words are made once and appended depth times, so one object repeats
    // through the list, while the before and middle words are made fresh.
    tValue openWord(makeLongLivedWord(open)), closeWord(makeLongLivedWord(close));
    tListBuilder items;
    for (const char* w : before)
        items.append(tValue(makeLongLivedWord(w)).get());
    for (int i = 0; i < depth; ++i)
        items.append(openWord.get());
    for (const char* w : middle)
        items.append(tValue(makeLongLivedWord(w)).get());
    // An empty close string appends no closers, which suits nestings such as abs or a sign that
    // need none.
    for (int i = 0; *close && i < depth; ++i)
        items.append(closeWord.get());
    // The list is kept as the global "deep" so that "run :deep" can run it.
    globalVariables().SetValue(Intern("deep"), items.take().get());
}

} // namespace

TEST_F(EvaluatorTest, PrecedenceAndSigns)
{
    // The cases check that * binds tighter than +, that - and / group from the left (10-2-3 is 5,
    // 12/4/3 is 1), that a sign binds to its operand only (- 3 + 5 is 2), and that = binds looser
    // than +.
    expectCases(w, {
                       {"print 3 + 4 * 2", "11\n"},
                       {"print (3 + 4) * 2", "14\n"},
                       {"print 10 - 2 - 3", "5\n"},
                       {"print - 3 + 5", "2\n"},
                       {"print -3 + 5", "2\n"},
                       {"print 12 / 4 / 3", "1\n"},
                       {"print 2 * - 3", "-6\n"},
                       {"print 1 = 1", "true\n"},
                       {"print 1 + 1 = 2", "true\n"},
                       {"print 3 < 2", "false\n"},
                   });
}

// An input that is one operator between two lone operands takes a short way; an operator after them, or a
// comparison where it ends the input, must still take the precedence levels, and errors name the same.
TEST_F(EvaluatorTest, OneOperatorBetweenLoneOperands)
{
    expectCases(w, {
                       {"make \"n 4 print :n - 1", "3\n"},
                       {"make \"n 4 print :n - 1 - 1", "2\n"},
                       {"make \"n 4 print :n - 1 * 2", "2\n"},
                       {"make \"n 4 print :n * 2 + 1", "9\n"},
                       {"make \"n 4 if :n = 4 [print \"yes]", "yes\n"},
                       {"make \"n 4 if :n = 2 + 2 [print \"yes]", "yes\n"},
                       {"print sum 1 + 1 2 * 3", "8\n"},
                       {"(print 2 * 3 4 - 1 5)", "6 3 5\n"},
                       {"print 1 + :nosuch", "", erNoVal, "nosuch"},
                       {"print :nosuch + 1", "", erNoVal, "nosuch"},
                       {"print sum 1 / 0 2", "", erDiv0, "<nil>"},
                   });
    // Whichever side holds the word, the error names + as the primitive and the word as the
    // culprit.
    for (const char* text : {"print \"a + 1", "print 1 + \"a"}) {
        const tOutcome o = w.run(text);
        EXPECT_EQ(o.error, erExpectNumber) << text;
        EXPECT_EQ(o.primitive, "+") << text;
        EXPECT_EQ(o.culprit, "a") << text;
    }
}

// A result on its way to the next operation takes that operation's result in place: only what nobody
// else holds may be written, so variables, list items, constants and inputs bound in a frame keep theirs.
TEST_F(EvaluatorTest, ATemporaryTakesTheNextResultOnlyWhenNothingElseHoldsIt)
{
    // Each case checks that a reused result never overwrites a held value. For example, b is :a -
    // 1 and a still prints 10; the second run of :k still prints 10, so the constants in the list
    // are untouched; and 2147483647 + 0 + 1 goes over to the real 2.14748E9 instead of wrapping.
    w.define("to twice :x\noutput :x + :x\nend");
    expectCases(w, {
                       {"make \"a 10 make \"b :a - 1 make \"c (:b * 2) + 1 (print :a :b :c)", "10 9 19\n"},
                       {"make \"l fput 1 + 2 [3] make \"y (first :l) + 1 (print :l :y)", "3 3 4\n"},
                       {"make \"n 5 repeat 3 [make \"n :n + (1 + 1)] print :n", "11\n"},
                       {"make \"k [print (2 + 3) * 2] run :k run :k", "10\n10\n"},
                       {"print (twice 3 + 4) + 1", "15\n"},
                       {"make \"m (3 + 4) make \"m2 :m + 0 make \"m2 :m2 + 1 (print :m :m2)", "7 8\n"},
                       {"print (2147483647 + 0) + 1", "2.14748E9\n"},
                       {"make \"r (1 + 1) + 1.5 print :r", "3.5\n"},
                   });
}

TEST_F(EvaluatorTest, InputsAndParentheses)
{
    // "print 1 = 1 = 1" prints true first: the first comparison completes print's input, and the
    // second = then has no left operand. "( print 1" likewise prints before the missing ) is
    // found.
    expectCases(w, {
                       {"print (sum 1 2 3)", "6\n"},
                       {"print sum 1 2", "3\n"},
                       {"(print 1 2 3)", "1 2 3\n"},
                       {"print (sum)", "0\n"},
                       {"print [a [b c]] print \"word", "a [b c]\nword\n"},
                       {"print 1 = 1 = 1", "true\n", erWrongSequence, "="},
                       {"sum 1 2 3", "", erWhatToDo, "3"},
                       {"5", "", erWhatToDo, "5"},
                       {"(", "", erWrongSequence, "<nil>"},
                       {"( print 1", "1\n", erMissingRpar, "<nil>"},
                       {"print (3 + 4", "", erMissingRpar, "<nil>"},
                       {"print", "", erNotEnoughInputs, "print"},
                       {"print sum 1", "", erNotEnoughInputs, "sum"},
                       {"* 3", "", erWrongSequence, "*"},
                       {"print )", "", erWrongSequence, "<nil>"},
                       {"nosuch 1", "", erDoNotKnowHowTo, "nosuch"},
                       {"print :nosuch", "", erNoVal, "nosuch"},
                       {"print 1 / 0", "", erDiv0, "<nil>"},
                   });
    // forward outputs nothing: the culprit is forward, and the primitive named is print, the one
    // that wanted the value.
    const tOutcome o = w.run("print forward 10");
    EXPECT_EQ(o.error, erDidNotReport);
    EXPECT_EQ(o.culprit, "forward");
    EXPECT_EQ(o.primitive, "print");
    EXPECT_EQ(w.run("print 1 / 0").primitive, "/");
}

TEST_F(EvaluatorTest, ACallWithoutValueNamesWhatWantedTheValue)
{
    w.define("to noout\nend");
    // The primitive named is the operation right next to the call that gave no value. In 1 + 2 *
    // noout it is *, and in noout + 1 = 1 it is +.
    const struct {
        const char* text;
        const char* culprit;
        const char* wanting;
    } cases[] = {
        {"show first print 1", "print", "first"},
        {"show first first noout", "noout", "first"},
        {"show 1 + noout", "noout", "+"},
        {"show noout + 1", "noout", "+"},
        {"show 1 + 2 * noout", "noout", "*"},
        {"show noout * 2 + 1", "noout", "*"},
        {"show 1 = noout", "noout", "="},
        {"show noout + 1 = 1", "noout", "+"},
    };
    for (const auto& c : cases) {
        const tOutcome o = w.run(c.text);
        EXPECT_EQ(o.error, erDidNotReport) << c.text;
        EXPECT_EQ(o.culprit, c.culprit) << c.text;
        EXPECT_EQ(o.primitive, c.wanting) << c.text;
    }
}

TEST_F(EvaluatorTest, TopLevelRunsEndAtStopAndHaveNobodyForOutput)
{
    // Under ipLaunch a stop ends the run quietly. An output at top level is erWrongPlace with its
    // value as the culprit, and so is stop when no process kind is set.
    const struct {
        tInprocType kind;
        const char* text;
        const char* output;
        std::optional<errorConst> error;
        const char* primitive;
        const char* culprit;
    } cases[] = {
        {ipLaunch, "print 1 stop print 2", "1\n", std::nullopt, "", ""},
        {ipLaunch, "print 1 output [a b] print 2", "1\n", erWrongPlace, "output", "a b"},
        {ipNone, "stop", "", erWrongPlace, "stop", ""},
    };
    for (const auto& c : cases) {
        w.output.clear();
        // Each case sets its own process kind, and the kind is set back to ipNone after the loop.
        w.ps.kind = c.kind;
        std::optional<errorConst> error;
        try {
            RunTopLevel(w.ps, tValue(makeWord(c.text)).get());
        } catch (const eLogoException& e) {
            error = e.number;
            EXPECT_EQ(e.primitiveName, c.primitive) << c.text;
            EXPECT_EQ(FillPlaceholders(e, "#h"), c.culprit) << c.text;
        }
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(w.output, c.output) << c.text;
        // Whatever the ending, the stop flag, the output slot and the run's local scope must all
        // be cleared.
        EXPECT_EQ(w.ps.stopFlag, 0) << c.text;
        EXPECT_EQ(w.ps.outputSlot, nullptr) << c.text;
        EXPECT_EQ(w.ps.locals->totalEntries(), 0) << "the run's scope is gone: " << c.text;
    }
    w.ps.kind = ipNone;
}

TEST_F(EvaluatorTest, BooleansInListsAreConstants)
{
    expectCases(w, {
                       {"if true [print 1] if false [print 2]", "1\n"},
                       {"print first [true]", "true\n"},
                   });
}

TEST_F(EvaluatorTest, EvaluatingAnExpressionList)
{
    // eval gives the printed form of the one value the text yields. "1 2" leaves an extra 2, which
    // is erWhatToDo with 2 as the culprit and 2 in the trail.
    EXPECT_EQ(w.eval("3 + 4"), "7");
    try {
        w.eval("1 2");
        FAIL();
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erWhatToDo);
        EXPECT_EQ(FillPlaceholders(e, "#h"), "2");
        EXPECT_EQ(e.trail, std::vector<int32_t>{2});
    }
    // The thrown evaluation may leave values and depth behind, so both are reset by hand.
    w.ps.stack.Clear();
    w.ps.callDepth = 0;
}

TEST_F(EvaluatorTest, TailCallsRunInConstantSpaceOtherRecursionHitsTheLimit)
{
    // countdown calls itself last, so 100000 calls must not grow the frames. deep prints after its
    // call, so it keeps its frames and hits the depth limit.
    w.define(R"(to countdown :n
if :n = 0 [stop]
countdown :n - 1
end

to deep :n
deep :n + 1
print :n
end)");
    tOutcome o = w.run("countdown 100000 print \"done");
    EXPECT_EQ(o.error, std::nullopt);
    EXPECT_EQ(o.output, "done\n");
    EXPECT_EQ(w.ps.locals->totalEntries(), 0);

    o = w.run("deep 1");
    EXPECT_EQ(o.error, erStackOverflow);
    EXPECT_EQ(o.procedure, "deep");
    // With the limit reached before the body starts, the error names deep but has line -1.
    EXPECT_EQ(o.line, -1) << "the innermost call never started its body: no line is known";
    EXPECT_EQ(w.ps.locals->totalEntries(), 0) << "every frame popped on the way out";
    EXPECT_EQ(w.ps.callDepth, 0);
}

TEST_F(EvaluatorTest, TopLevelCallOfAProcedureRuns)
{
    // The last instruction of a top-level list is not a tail call nobody runs.
    w.define("to greet\nprint \"hello\nend");
    // Both as a bare instruction and inside run, the last call of the list must run its body.
    EXPECT_EQ(w.run("greet").output, "hello\n");
    EXPECT_EQ(w.run("run [greet]").output, "hello\n");
}

TEST_F(EvaluatorTest, ArraysStayAliveWhileTheirListIsReplaced)
{
    // The procedure redefines a global list that is running right now.
    w.define("to swap\nmake \"code [print 2]\nprint 1\nend");
    // swap replaces :code while that list runs. The running list still goes on to print 3 and
    // never prints 2.
    const tOutcome o = w.run("make \"code [swap print 3] run :code");
    EXPECT_EQ(o.error, std::nullopt);
    EXPECT_EQ(o.output, "1\n3\n");
}

TEST_F(EvaluatorTest, StopRequestEndsTheRunAtTheNextListRun)
{
    // With a budget of 50 steps the endless recursion ends in errrr. The budget of 0 afterwards
    // switches the limit off again.
    w.setStepBudget(50);
    w.define("to forever\nforever\nend");
    EXPECT_EQ(w.run("forever").error, errrr);
    w.setStepBudget(0);
    EXPECT_EQ(w.ps.locals->totalEntries(), 0);
}

TEST_F(EvaluatorTest, ATextRunAPieceAtATimeEndsAsTheWholeList)
{
    // Pieces as small as the cutting rules allow put a cut wherever one may stand.
    w.define("to twice :x\noutput :x * 2\nend\n\nto greet\nprint \"hello\nend");
    const char* texts[] = {
        "print 1 print 2 print 3",
        "print 1 + 2 * 3 print 4 - 1 print 2 * - 3 print - 3 + 5",
        "print 1 = 1 print 3 < 2 print 2 <> 3 print 1 + 1 = 2",
        "print sum 1 sum 2 sum 3 4 print twice twice 3",
        "(print 1 2 3) print (sum 1 2 3) print (sum 1 (sum 2 3) 4) + 1",
        "make \"x 5 print :x * 2 print - :x print :x",
        "if 1 = 1 [print \"yes] repeat 2 [print 1] print \"after",
        "greet greet print twice 4",
        "print 1 stop print 2",
        "print 1 nosuch print 2",
        "print 1 print sum 1",
        "print 1 print 2 3 print 4",
        "print 1 ) print 2",
        "print 1 print (sum 1 2 3",
        "print 1 print ]",
        "print 1 print [a b",
        "print 1 +",
    };
    // Every text runs once whole (pieceElements 0) and again in pieces of 1, 2 and 3 elements.
    // Output, error and culprit must match the whole run, and stack and depth must be clear each
    // time, even for texts that end in an error.
    for (const char* text : texts) {
        w.pieceElements = 0;
        const tOutcome whole = w.run(text);
        for (int32_t size : {1, 2, 3}) {
            w.pieceElements = size;
            const tOutcome pieces = w.run(text);
            EXPECT_EQ(pieces.output, whole.output) << text << " in pieces of " << size;
            EXPECT_EQ(pieces.error, whole.error) << text << " in pieces of " << size;
            EXPECT_EQ(pieces.culprit, whole.culprit) << text << " in pieces of " << size;
            EXPECT_EQ(w.ps.stack.count(), 0);
            EXPECT_EQ(w.ps.callDepth, 0);
        }
    }
    // A misplaced bracket stops the text before any of it runs, however far away it stands.
    w.pieceElements = 1;
    // With pieces of one element the misplaced ] is still found first, so print 1 and print 2
    // never run.
    EXPECT_EQ(w.run("print 1 print 2 print ]").output, "");
}

// Expression levels nest without a list run between them, each one native recursion: nesting deeper than
// the thread's stack holds ends in the depth error, measured against the stack the thread really has.
TEST_F(EvaluatorTest, NestingDeeperThanTheNativeStackIsTheDepthError)
{
    struct tNesting {
        const char* name;
        std::initializer_list<const char*> before;
        const char* open;
        std::initializer_list<const char*> middle;
        const char* close;
    };
    // Each nesting is a list like print abs abs ... 1, or ( ( print 1 ) ): there are no list runs
    // in between, only nested expression levels.
    const tNesting nestings[] = {
        {"calls", {"print"}, "abs", {"1"}, ""},
        {"signs", {"print"}, "-", {"1"}, ""},
        {"parentheses around a value", {"print"}, "(", {"1"}, ")"},
        {"parentheses around an instruction", {}, "(", {"print", "1"}, ")"},
    };
    for (const tNesting& n : nestings) {
        makeNested(n.before, n.open, 100000, n.middle, n.close);
        // size_t(4) << 20 is a 4 MiB thread stack. 100000 levels must end in erStackOverflow with
        // nothing printed and no depth or values left over, while 100 levels print 1.
        const tOutcome o = w.runWithStack("run :deep", size_t(4) << 20);
        EXPECT_EQ(o.error, erStackOverflow) << n.name;
        EXPECT_EQ(o.output, "") << n.name;
        EXPECT_EQ(w.ps.stack.count(), 0) << n.name;
        EXPECT_EQ(w.ps.callDepth, 0) << n.name;
        // Shallow enough, the same nesting runs.
        makeNested(n.before, n.open, 100, n.middle, n.close);
        EXPECT_EQ(w.runWithStack("run :deep", size_t(4) << 20).output, "1\n") << n.name;
    }
}

// A compiled list keeps what its names and operators found; whatever changes what they would find takes
// effect at its next run.
TEST_F(EvaluatorTest, ACompiledListSeesEveryChangeOfWhatItsNamesFind)
{
    w.define("to f\noutput 1\nend");
    w.run("make \"code [print f]");
    const auto runCode = [&] { return w.run("run :code"); };
    // The list is compiled once and run many times, and each run must find the current f: 1, then
    // 2 after the new definition, erDoNotKnowHowTo with culprit f after it is removed, and 3 once
    // it is back.
    EXPECT_EQ(runCode().output, "1\n");

    w.define("to f\noutput 2\nend");
    EXPECT_EQ(runCode().output, "2\n");

    w.root.methodTable->Remove(Intern("f"));
    const tOutcome erased = runCode();
    EXPECT_EQ(erased.error, erDoNotKnowHowTo);
    EXPECT_EQ(erased.culprit, "f");

    w.define("to f\noutput 3\nend");
    EXPECT_EQ(runCode().output, "3\n");

    // The same object answering through another table: nothing in any table changed.
    tLogoTab other(&w.root);
    other.Add(new tMainPasProcDesc(Intern("print"), 1, true, [](tArgs& a) -> tlogoobject* {
        world().output += "other " + a[0]->PrintText() + "\n";
        return nullptr;
    }));
    other.Add(new tMainPasProcDesc(Intern("run"), 1, false, [](tArgs& a) -> tlogoobject* {
        // This run compiles its input as instructions and runs it in the same process.
        RunList(a.ps, a[0]->Compile(kCompileInstructions));
        return nullptr;
    }));
    other.Add(new tMainPasProcDesc(Intern("f"), 0, false, [](tArgs&) -> tlogoobject* { return makeInt(7); }));
    tLogoTab* own = std::exchange(w.root.methodTable, &other);
    EXPECT_EQ(runCode().output, "other 7\n");
    w.root.methodTable = own;
    EXPECT_EQ(runCode().output, "3\n");
}

TEST_F(EvaluatorTest, AnOperatorSiteSeesItsReceiverClassChange)
{
    tLogoTab& integers = valueTables().integer;
    const tNameCode plus = Intern("+");
    auto* original = static_cast<tPasProcRoot*>(integers.Lookup(plus)->AsProc());
    ASSERT_TRUE(original->valueTableProc);
    const tValueProc add = original->proc;
    const int32_t inputs = original->inputCount;
    const uint8_t type = original->elementType;
    const uint8_t flags = original->flags;
    const auto replace = [&](tValueProc proc) {
        auto* d = new tPasProcRoot(plus, inputs, proc, type);
        d->flags = flags;
        integers.Add(d);
    };

    w.run("make \"sum [print 2 + 3 print 2.5 + 1]");
    const auto runSum = [&] { return w.run("run :sum").output; };
    EXPECT_EQ(runSum(), "5\n3.5\n");
    replace([](tlogoobject*, tArgs&) -> tlogoobject* { return makeInt(42); });
    // Only the integer + returns 42; 2.5 + 1 goes through the real table and still gives 3.5.
    EXPECT_EQ(runSum(), "42\n3.5\n"); // reals keep their own
    replace(add);
    EXPECT_EQ(runSum(), "5\n3.5\n");
    // One site, receivers of two classes in turn.
    w.run("make \"twice [print :x + :x]");
    // One :x + :x site sees integer, real and integer receivers in turn, and gives 4, 3 and 8.
    EXPECT_EQ(w.run("make \"x 2 run :twice make \"x 1.5 run :twice make \"x 4 run :twice").output, "4\n3\n8\n");
}
