// Variable tables: shallow binding with frames, locals outside procedures, erasing, duplicating, saving.
#include "core/streams/Stream.h"
#include "tests/support/LogoTestWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Each test gets a fresh world, so bindings, frames and stack contents never carry from one test
// to the next.
class VariablesTest : public ::testing::Test {
protected:
    tLogoTestWorld w;
    // The table is reached through the process state's pointer, so every bind and unbind below
    // acts on the world's own table.
    tLogoLocaltab& locals() { return *w.ps.locals; }
    tNameCode x = Intern("x");
    tNameCode y = Intern("y");

    std::string valueOf(tNameCode code)
    {
        tlogoobject* v = locals().PeekValue(code);
        return v ? v->PrintText() : "<none>";
    }
    // PushFrame and RebindFrame take their inputs from this stack, so each test pushes values
    // first and then binds names to them.
    void pushInt(int32_t v) { w.ps.stack.Push(tValue(makeInt(v)).get()); }
};

} // namespace

// Stack 1, 2 with names x, y binds x=1 and y=2; pushing 3 and binding one name shadows x with 3;
// SetValue changes only the innermost binding, so each PopFrame brings back the value below it.
TEST_F(VariablesTest, FramesBindAndRestore)
{
    globalVariables().SetValue(x, tValue(makeWord("global")).get());
    pushInt(1);
    pushInt(2);
    const tNameCode names[] = {x, y};
    locals().PushFrame(w.ps.stack, names, 2);
    EXPECT_EQ(valueOf(x), "1");
    EXPECT_EQ(valueOf(y), "2");
    pushInt(3);
    locals().PushFrame(w.ps.stack, names, 1);
    EXPECT_EQ(valueOf(x), "3");
    locals().SetValue(x, tValue(makeInt(4)).get());
    EXPECT_EQ(valueOf(x), "4");
    locals().PopFrame();
    EXPECT_EQ(valueOf(x), "1");
    locals().PopFrame();
    EXPECT_EQ(valueOf(x), "global");
    EXPECT_EQ(valueOf(y), "<none>");
    // The frames took their inputs off the stack, so after both pops neither the table nor the
    // stack holds anything.
    EXPECT_EQ(locals().totalEntries(), 0);
    EXPECT_EQ(w.ps.stack.count(), 0);
}

// RebindFrame replaces the bindings of the current frame instead of stacking a new one, so a
// single PopFrame still returns x to its global 0, even after a rebinding to a different name.
TEST_F(VariablesTest, TailRebindKeepsTheOuterValue)
{
    globalVariables().SetValue(x, tValue(makeInt(0)).get());
    const tNameCode names[] = {x};
    pushInt(1);
    locals().PushFrame(w.ps.stack, names, 1);
    pushInt(2);
    locals().RebindFrame(w.ps.stack, names, 1);
    EXPECT_EQ(valueOf(x), "2");
    pushInt(7);
    const tNameCode other[] = {y};
    locals().RebindFrame(w.ps.stack, other, 1);
    EXPECT_EQ(valueOf(y), "7");
    locals().PopFrame();
    EXPECT_EQ(valueOf(x), "0");
    EXPECT_EQ(valueOf(y), "<none>");
}

// A name the table cannot hold (an anonymous code) fails midway through binding a frame: the frame goes
// with what it had bound, and the unbound input stays on the stack, owned there.
TEST_F(VariablesTest, AFrameThatCannotBindLeavesTheTableAsItWas)
{
    globalVariables().SetValue(x, tValue(makeWord("global")).get());
    const tNameCode names[] = {kFirstAnonymousCode, x}; // bound last to first: x, then the failing one
    pushInt(1);
    pushInt(2);
    // Stack 1, 2: x binds to 2 first, then the anonymous code throws, so the frame is dropped and
    // only the input 1 is left.
    EXPECT_THROW(locals().PushFrame(w.ps.stack, names, 2), eLogoException);
    EXPECT_FALSE(locals().hasFrame());
    EXPECT_EQ(locals().totalEntries(), 0);
    EXPECT_EQ(valueOf(x), "global");
    EXPECT_EQ(w.ps.stack.count(), 1);

    // The same in a tail call's rebinding: x is rebound, the other name's input stays on the stack.
    const tNameCode own[] = {x};
    // This binds x to the 1 left over from the failed frame, which leaves the stack empty before 3
    // and 4 are pushed.
    locals().PushFrame(w.ps.stack, own, 1);
    pushInt(3);
    pushInt(4);
    EXPECT_THROW(locals().RebindFrame(w.ps.stack, names, 2), eLogoException);
    // Binding goes last to first, so x takes 4 before the anonymous code throws; the frame
    // survives, and PopFrame still restores the global.
    EXPECT_EQ(valueOf(x), "4");
    EXPECT_EQ(locals().totalEntries(), 2);
    EXPECT_EQ(w.ps.stack.count(), 1);
    locals().PopFrame();
    EXPECT_EQ(valueOf(x), "global");
    // The 3 that was never bound is still on the stack, so it is dropped here.
    w.ps.stack.Clear();
}

// MakeLocal with no frame fails with erWrongPlace; PushEmptyFrame provides a frame that takes no
// inputs.
TEST_F(VariablesTest, LocalsNeedAFrame)
{
    try {
        locals().MakeLocal(x, tValue(makeInt(1)).get());
        FAIL();
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erWrongPlace);
    }
    locals().PushEmptyFrame();
    locals().MakeLocal(x, tValue(makeInt(1)).get());
    locals().MakeLocalOnce(x, tValue(makeInt(2)).get());
    EXPECT_EQ(locals().totalEntries(), 2) << "once: the second call only sets it";
    EXPECT_EQ(valueOf(x), "2");
    // A second MakeLocal stacks a new binding over 2, so Unbind has an earlier binding to go back
    // to; Erase then removes x completely.
    locals().MakeLocal(x, tValue(makeInt(3)).get());
    locals().Unbind(x);
    EXPECT_EQ(valueOf(x), "2") << "unbind restores the binding before it";
    locals().Erase(x);
    EXPECT_EQ(valueOf(x), "<none>");
    try {
        locals().GetValue(x);
        FAIL();
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erNoVal);
    }
    locals().PopFrame();
    EXPECT_EQ(locals().totalEntries(), 0);
}

// Duplicate gives a separately owned table whose bindings do not follow later changes to the
// original; the copy has a frame of its own to pop.
TEST_F(VariablesTest, DuplicateCopiesVisibleBindings)
{
    locals().PushEmptyFrame();
    locals().MakeLocal(x, tValue(makeInt(5)).get());
    std::unique_ptr<tLogoLocaltab> copy(locals().Duplicate());
    locals().SetValue(x, tValue(makeInt(6)).get());
    EXPECT_EQ(copy->PeekValue(x)->PrintText(), "5");
    copy->PopFrame();
    locals().PopFrame();
}

// makeInt gives a pooled temporary, and SetValue stores an unpooled copy of it; a number made from
// source text keeps that text when printed.
TEST_F(VariablesTest, PooledTemporariesAreCopiedIntoVariables)
{
    tValue fresh(makeInt(42));
    ASSERT_TRUE(fresh->pooled);
    globalVariables().SetValue(x, fresh.get());
    EXPECT_FALSE(globalVariables().PeekValue(x)->pooled);
    tValue source(makeIntFromSource(7, "007"));
    globalVariables().SetValue(y, source.get());
    EXPECT_EQ(globalVariables().PeekValue(y)->PrintText(), "007");
}

TEST_F(VariablesTest, SavingVariablesByKind)
{
    tLogoVarTab table;
    table.SetValue(Intern("count"), tValue(makeInt(3)).get());
    table.SetValue(Intern("name"), tValue(makeWord("a b")).get());
    table.SetValue(Intern("items"), ReadList("1 [x]", false).get());
    table.SetValueNew(Intern("shared"), tValue(makeWord("s")).get());
    table.SetValue(Intern("@hidden"), tValue(makeInt(1)).get());
    table.SetValue(Intern("skipped"), tValue(makeInt(1)).get(), kDescDoNotSave);
    // Kind 1 takes its command word from this project dictionary entry.
    w.dict.setProject("dict", "make", "make");

    // For kind 1, each variable becomes a make command; kind 0 writes tab-indented pairs with the
    // SetValueNew variable under common'; kind 4 leaves that variable out; kind 2 puts event'
    // before every name; "@hidden" and the do-not-save variable appear in none of them.
    const struct {
        int kind;
        const char* text;
    } cases[] = {
        {1, "make \"count 3\r\nmake \"name \"|a b|\r\nmake \"items [1 [x]]\r\nmake \"shared \"s\r\n"},
        {0, "\tcount 3\r\n\tname |a b|\r\n\titems [1 [x]]\r\n\tcommon'shared s\r\n"},
        {4, "\tcount 3\r\n\tname |a b|\r\n\titems [1 [x]]\r\n"},
        {2, "\tevent'count 3\r\n\tevent'name |a b|\r\n\tevent'items [1 [x]]\r\n\tevent'shared s\r\n"},
    };
    for (const auto& c : cases) {
        tMemoryStream stream;
        tSaveContext save{stream};
        table.SaveAll(save, false, c.kind);
        EXPECT_EQ(std::string(stream.bytes().begin(), stream.bytes().end()), c.text) << c.kind;
        EXPECT_EQ(save.entryIndex, 4) << "every variable written or not is counted";
    }
    // A new value clears the do-not-save mark.
    table.SetValue(Intern("skipped"), tValue(makeInt(2)).get());
    EXPECT_FALSE(table.Lookup(Intern("skipped"))->flags & kDescDoNotSave);
}
