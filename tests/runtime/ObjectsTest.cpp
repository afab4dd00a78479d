// The object model seen from C++: the order of the lookup chains, refused cycles, containers behind
// parents, group tables, and a reset that empties the object world.
#include "core/names/CodeTable.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/processes/GlobalLock.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Holds the interpreter lock for C++ code that touches objects between runs.
struct tLocked {
    tLocked() { globalLock().enter(); }
    ~tLocked() { globalLock().leave(); }
};

class ObjectsTest : public ::testing::Test {
protected:
    tRuntimeWorld w;

    tmultiobject* object(const char* name)
    {
        tValue word(makeWord(name));
        return resolveObject(&w.main(), word.get(), false, tResolveMode::tables);
    }

    // A container of its own under the main object, as pages and windows are.
    void addPage(const char* name)
    {
        tLocked lock;
        auto* page = new tcontainerobject();
        page->setName(name);
        page->addBaseParent(&w.main());
        page->setContainer(&w.main());
        w.main().registerChild(page);
        page->owner = &w.main();
    }

    // The owners of the tables of a chain, by name.
    static std::string owners(tLookupChains::tTables chain)
    {
        std::string out;
        for (tLogoTab* t : chain) {
            if (!out.empty())
                out += ' ';
            auto* o = dynamic_cast<tmultiobject*>(t->owner());
            out += o ? o->name() : "?";
        }
        return out;
    }
    static std::string names(tLookupChains::tAncestors objects)
    {
        std::string out;
        for (tmultiobject* o : objects)
            out += (out.empty() ? "" : " ") + o->name();
        return out;
    }
};

} // namespace

TEST_F(ObjectsTest, ChainsKeepTheirOrder)
{
    const tRunResult r = w.run(R"(newclass [] "a []

newclass [] "b []

newclass "a "a2 []

new "a2 [name i]

ask "i [addbehaviour "b]

a'to p
end

b'to p
end

a2'to p
end

i'to p
end

ask "a [setevent "onclick []]

ask "b [setevent "onclick []]

ask "a2 [setevent "onclick []]

ask "i [setevent "onclick []]

setevent "onclick [])");
    ASSERT_EQ(r.error, std::nullopt) << r.message;
    tLocked lock;
    tmultiobject* i = object("i");
    ASSERT_NE(i, nullptr);
    // Own table, behaviours, the class line; the main object once, last; the container's variables and
    // procedures but not its events or class procedures.
    EXPECT_EQ(owners(i->chains().procedures()), "i b a2 a main");
    EXPECT_EQ(owners(i->chains().variables()), "i b a2 a main");
    EXPECT_EQ(owners(i->chains().events()), "i b a2 a main");
    EXPECT_EQ(owners(i->chains().classProcedures()), "i a2 a main");
    EXPECT_EQ(names(i->ancestors()), "i b a2 a main");
    EXPECT_EQ(names(object("a2")->ancestors()), "a2 a main");
}

// A plain instance has no method or event table; one made with a first entry, here or in the class after
// its instances, is found by them at once.
TEST_F(ObjectsTest, TablesMadeWithTheirFirstEntryJoinTheChains)
{
    const tRunResult made = w.run(R"(newclass [] "c []

new "c [name i])");
    ASSERT_EQ(made.error, std::nullopt) << made.message;
    {
        tLocked lock;
        EXPECT_EQ(object("i")->ownMethodsIfAny(), nullptr);
        EXPECT_EQ(object("i")->ownEventsIfAny(), nullptr);
        EXPECT_EQ(object("c")->ownEventsIfAny(), nullptr);
    }
    const tRunResult r = w.run(R"(c'to late
output "class
end

ask "c [setevent "onclick [print "clicked]]

print ask "i [late]

ask "i [runevent "onclick]

i'to late
output "own
end

print ask "i [late]

print ask "i [myevent? "onclick])");
    ASSERT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "class\nclicked\nown\nfalse\n");
    tLocked lock;
    EXPECT_EQ(owners(object("i")->chains().procedures()).substr(0, 4), "i c ");
    EXPECT_EQ(object("i")->ownEventsIfAny(), nullptr);
}

TEST_F(ObjectsTest, ACycleIsRefusedAndChangesNothing)
{
    const tRunResult made = w.run(R"(newclass [] "a []

newclass [] "b []

new "a [name i]

ask "i [addbehaviour "b])");
    ASSERT_EQ(made.error, std::nullopt) << made.message;
    std::string before;
    {
        tLocked lock;
        before = owners(object("i")->chains().procedures()) + "|" + owners(object("b")->chains().procedures());
    }
    const struct {
        const char* text;
    } cases[] = {
        {"ask \"b [addbehaviour \"i]"},   // i already inherits from b
        {"ask \"a [addbehaviour \"i]"},   // i is made from a
        {"ask \"i [addbehaviour \"i]"},   // itself
        {"addbehaviour \"a"},             // the main object is everybody's last ancestor
        {"ask \"b [.addbehaviour \"i]"},  // without the variables and the event: the same check
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.error, erLinkLoop) << c.text;
        tLocked lock;
        EXPECT_EQ(owners(object("i")->chains().procedures()) + "|" + owners(object("b")->chains().procedures()), before)
            << c.text;
        EXPECT_EQ(object("b")->behaviours().size(), 0u) << c.text;
    }
}

TEST_F(ObjectsTest, ParentsComeBeforeTheContainer)
{
    addPage("P");
    const tRunResult r = w.run(R"(newclass [] "c []

c'to p
output "class
end

P'to p
output "page
end

P'to q
output "onlypage
end

ask "P [new "c [name i]]

print ask "i [p]

print ask "i [q]

print ask "i [myplace'myname]

print i'myparent'myname)");
    ASSERT_EQ(r.error, std::nullopt) << r.message;
    EXPECT_EQ(r.output, "class\nonlypage\nP\nc\n");
    tLocked lock;
    // The instance has no procedures of its own, hence no table in its chains.
    EXPECT_EQ(owners(object("i")->chains().procedures()), "c P main");
    EXPECT_EQ(owners(object("i")->chains().classProcedures()), "c main");
}

// Instances made alike share what they inherit: one that differs in its place or its behaviours has
// chains of its own, one made after a change to what they follow sees the change, and so do those
// made before it.
TEST_F(ObjectsTest, InstancesMadeAlikeKeepChainsOfTheirOwn)
{
    addPage("P");
    const tRunResult r = w.run(R"(newclass [] "c []

newclass [] "b []

new "c [name i1]

new "c [name i2]

ask "i2 [addbehaviour "b]

ask "P [new "c [name i3]]

new "c [name i4]

c'to p
end

new "c [name i5]

ask "i5 [addbehaviour "b]

ask "i5 [removebehaviour "b]

new "c [name i6])");
    ASSERT_EQ(r.error, std::nullopt) << r.message;
    tLocked lock;
    const struct {
        const char* name;
        const char* variables;
        const char* procedures;
    } cases[] = {
        {"i1", "i1 c main", "c main"},
        {"i2", "i2 b c main", "b c main"},
        {"i3", "i3 c P main", "c main"}, // P has no procedures
        {"i4", "i4 c main", "c main"},
        {"i5", "i5 c main", "c main"},
        {"i6", "i6 c main", "c main"},
    };
    for (const auto& c : cases) {
        tmultiobject* o = object(c.name);
        ASSERT_NE(o, nullptr) << c.name;
        EXPECT_EQ(owners(o->chains().variables()), c.variables) << c.name;
        EXPECT_EQ(owners(o->chains().procedures()), c.procedures) << c.name;
        EXPECT_EQ(names(o->ancestors()), c.variables) << c.name;
    }
}

namespace {

// A visible kind in miniature: its class answers "ping" (command) and "pong" (value) for each instance.
tlogoobject* ping(tArgs& a)
{
    auto* self = dynamic_cast<tmultiobject*>(a.ps.currentObject);
    mainObject()->write("ping " + self->name() + " " + a[0]->PrintText() + "\n");
    return nullptr;
}

tlogoobject* pong(tArgs& a)
{
    auto* self = dynamic_cast<tmultiobject*>(a.ps.currentObject);
    return makeWord("pong-" + self->name());
}

tlogoobject* noisy(tArgs&)
{
    return makeWord("noise");
}

void makeWidgetClass(tMainLogoObject& main)
{
    tLocked lock;
    auto* widget = new tLogoControlPrototype();
    widget->setName("widget");
    widget->addBaseParent(&main);
    widget->ownMethods().Add(new tMainPasProcDesc(Intern("ping"), 1, false, ping));
    widget->ownMethods().Add(new tMainPasProcDesc(Intern("pong"), 0, false, pong));
    widget->ownMethods().Add(new tMainPasProcDesc(Intern("noisy"), 0, false, noisy));
    widget->finishPrototype();
    widget->ownMethods().Add(new tMainPasProcDesc(Intern("later"), 0, false, pong)); // not in the group
    main.registerChild(widget);
    widget->owner = &main;
}

} // namespace

TEST_F(ObjectsTest, GroupCallsReachEveryObjectOfTheWhoList)
{
    makeWidgetClass(w.main());
    ASSERT_EQ(w.run("new \"widget [name w1]\n\nnew \"widget [name w2]\n\nnewclass [] \"plain []").error, std::nullopt);
    const struct {
        const char* text;
        const char* output;
        std::optional<errorConst> error = std::nullopt;
    } cases[] = {
        {"ask [w1 w2] [ping 1]", "ping w1 1\nping w2 1\n"},
        {"ask [w1 w2] [print pong]", "pong-w1\n"},
        {"tell [w1 w2] ping 2 print who", "ping w1 2\nping w2 2\nw1 w2\n"},
        {"tell \"w2 ping 3", "ping w2 3\n"},
        {"tell [w1 w2] (launch [ping 4] \"p) waituntil [done? \"p]", "ping w1 4\nping w2 4\n"}, // a copy of the who list
        {"askeach [w1 w2] [print pong]", "pong-w1\npong-w2\n"},
        {"ask [w1 w2] [print later]", "pong-main\n", erDoNotKnowHowTo}, // not in the group: the current object
        {"ask [w1 w2] [noisy]", "", erWhatToDo},
        {"ask [w1 plain] [ping 1]", "", erIncopatible},
        {"ask [] [print \"none]", "none\n"},
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(c.text);
        if (c.error) {
            EXPECT_EQ(r.error, c.error) << c.text << " " << r.message;
            continue;
        }
        EXPECT_EQ(r.error, std::nullopt) << c.text << " " << r.message;
        EXPECT_EQ(r.output, c.output) << c.text;
    }
}

TEST_F(ObjectsTest, AGroupWithoutAFittingProcedureHasNoValue)
{
    makeWidgetClass(w.main());
    ASSERT_EQ(w.run("new \"widget [name w1]\n\nnew \"widget [name w2]").error, std::nullopt);
    tLocked lock;
    // Both objects lose "pong" from their own chains: the group entry finds nobody to answer.
    tmultiobject* widget = object("widget");
    widget->ownMethods().Remove(Intern("pong"));
    globalLock().leave();
    const tRunResult r = w.run("ask [w1 w2] [print pong]");
    globalLock().enter();
    EXPECT_EQ(r.error, erNoActiveObj) << r.message;
}

TEST_F(ObjectsTest, ResetDestroysEveryObject)
{
    ASSERT_EQ(w.run("newclass [] \"a []\n\nnew \"a [name i]\n\nnew \"a [name j]\n\nnewclass [] \"mainwindow []\n\n"
                    "new \"mainwindow [name mw]").error,
              std::nullopt);
    tLocked lock;
    tRef<tmultiobject> kept(object("i")); // a reference from elsewhere keeps the memory, not the object
    w.main().Reset();
    // Only the built-in classes stay or are made again.
    std::vector<std::string> left;
    for (tmultiobject* o = tmultiobject::firstObject()->nextObject(); o; o = o->nextObject())
        left.push_back(o->name());
    EXPECT_EQ(left, (std::vector<std::string>{"button", "toolbutton", "toolwindow", "slider", "textbox", "mediaplayer", "web", "window", "mainwindow",
                                              "net", "page", "pane", "turtle"}));
    EXPECT_EQ(object("mw"), nullptr);
    EXPECT_EQ(object("a"), nullptr);
    EXPECT_EQ(object("i"), nullptr);
    EXPECT_FALSE(kept->alive());
    EXPECT_EQ(kept->firstParent(), nullptr);
}

// An instance's variables (its property entries, then its key menu) have codes far apart: no table holds
// an array across the gap, nor any array for its handful of entries, since instances come by the hundred
// thousand.
TEST_F(ObjectsTest, AnInstancesTablesSpanNoGap)
{
    const tRunResult r = w.run(R"(newclass [] "gadget [nameprefix gadget]

new "gadget []

new "gadget []

eraseobject "gadget1

print count .objects)");
    ASSERT_EQ(r.error, std::nullopt) << r.message;
    tLocked lock;
    tmultiobject* instance = object("gadget2");
    ASSERT_NE(instance, nullptr);
    for (tLogoTab* table : std::initializer_list<tLogoTab*>{&instance->ownMethods(), &instance->ownVariables(),
                                                           &instance->ownEvents()}) {
        size_t entries = 0;
        table->ForEach([&](tTabDesc* d) {
            ++entries;
            EXPECT_EQ(table->Lookup(d->code), d) << NameOf(d->code);
        });
        EXPECT_EQ(table->slotCount(), entries) << "a few entries hold a short list, no array";
    }
    EXPECT_GE(instance->ownVariables().slotCount(), 1u) << "at least the key menu";
    EXPECT_EQ(object("gadget1"), nullptr);
}

// A name of "#" and digits stands for an object by its number: no object may be called so. "#" with
// anything else is an ordinary name.
TEST_F(ObjectsTest, NamesThatCannotNameAnObject)
{
    ASSERT_EQ(w.run("newclass [] \"gadget []").error, std::nullopt);
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {
        {"#3", false}, {"#123456789012345678901", false}, {"a'b", false}, {"#", true}, {"#3a", true}, {"x#3", true},
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(std::string("new \"gadget [name ") + c.name + "]");
        if (c.accepted) {
            EXPECT_EQ(r.error, std::nullopt) << c.name << ": " << r.message;
            tLocked lock;
            EXPECT_NE(object(c.name), nullptr) << c.name;
        } else {
            EXPECT_EQ(r.error, erInvalidObjName) << c.name;
        }
    }
}

// An instance's variables from its class wait until some path asks for them. A listing on another thread
// (under the interpreter lock, between the program's steps) may be the first to ask while the program
// makes instances and reads theirs: each listing is whole and in the order the variables were made.
TEST_F(ObjectsTest, InstanceVariablesListedFromAnotherThread)
{
    ASSERT_EQ(w.run(R"(newclass [] "gadget [nameprefix gadget]
ask "gadget [haveown "colour "red havecommon "shared 1])").error,
              std::nullopt);
    const auto listing = [](tmultiobject* o) {
        std::string names;
        o->ownVariables().ForEachInOrder([&](tTabDesc* d) { names += NameOf(d->code) + " "; });
        return names;
    };
    const auto newestGadget = [] {
        tmultiobject* newest = nullptr;
        for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject())
            if (o->alive() && o->isInstance() && o->firstParent() && o->firstParent()->name() == "gadget")
                newest = o;
        return newest;
    };
    std::atomic<bool> started{false}, done{false};
    std::vector<std::string> seen;
    std::thread lister([&] {
        started = true;
        bool last = false;
        while (!last) {
            last = done.load();
            tLocked lock;
            if (tmultiobject* o = newestGadget())
                seen.push_back(listing(o));
        }
    });
    while (!started.load())
        std::this_thread::yield();
    const tRunResult r = w.run(R"(to makesome
repeat 3000 [new "gadget [] if 0 = mod repcount 3 [ignore ask word "gadget repcount [colour]]]
end

makesome
new "gadget []
print count .objects)");
    done = true;
    lister.join();
    ASSERT_EQ(r.error, std::nullopt) << r.message;
    tLocked lock;
    const std::string expected = listing(newestGadget());
    EXPECT_EQ(std::count(expected.begin(), expected.end(), ' '), 4) << expected;
    EXPECT_GT(seen.size(), 1u) << "the listings came between the program's steps";
    for (const std::string& s : seen)
        ASSERT_EQ(s, expected);
}
