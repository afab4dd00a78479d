// Properties registered by row on a class: the protected getter and setter, the further names, the
// variable entries that "get", "set", creation lists, state lists, "variables", "po" and "erase" reach.
#include "core/names/CodeTable.h"
#include "core/names/Descriptors.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <map>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Where the test kind keeps its property: a text per object, "-" until set.
std::map<const tmultiobject*, std::string> gXcor;

tlogoobject* getXcor(tmultiobject* object)
{
    auto it = gXcor.find(object);
    return makeWord(it == gXcor.end() ? "-" : it->second);
}

void setXcor(tmultiobject* object, tlogoobject* value)
{
    gXcor[object] = value->PrintText();
}

tlogoobject* getHint(tmultiobject*)
{
    return makeWord("read only");
}

class PropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gXcor.clear();
        ASSERT_EQ(w.run("newclass [] \"gadget []").error, std::nullopt);
        tmultiobject* gadget = w.main().child(Intern("gadget"));
        ASSERT_NE(gadget, nullptr);
        gadget->propertyClass = true;
        registerProperty(gadget, 2, getXcor, setXcor); // xcor, setxcor, and the further setter setx
        registerProperty(gadget, 8, getHint, nullptr);
    }
    void TearDown() override { gXcor.clear(); }
    tRuntimeWorld w;
};

} // namespace

TEST_F(PropertiesTest, PropertiesAreReachedByEveryRoute)
{
    const struct {
        const char* text;
        const char* output;
        std::optional<errorConst> error = std::nullopt;
    } cases[] = {
        // A creation list sets the property through its setter; each instance has its own.
        {"ignore new \"gadget [name g1 xcor 10] ignore new \"gadget [name g2] ask \"g1 [print xcor] ask \"g2 [print xcor]", "10\n-\n"},
        {"ask \"g1 [setxcor 20 print xcor print get \"xcor]", "20\n20\n"},
        {"ask \"g1 [set \"xcor 30 print xcor]", "30\n"},
        {"ask \"g1 [haveown \"xcor 35 print xcor]", "35\n"},
        {"ask \"g1 [setstate [xcor 40] print xcor]", "40\n"},
        {"ask \"g1 [setstate [setting'xcor 45] print xcor]", "45\n"},
        // A further name of the row reaches the property too.
        {"ask \"g1 [setx 50 print xcor setstate [setx 55] print xcor]", "50\n55\n"},
        {"ask \"g1 [show variables]", "[setting'xcor setting'hint setting'keymenu own'nameprefix own'filename]\n"},
        {"ask \"g1 [po \"xcor]", "xcor = 55?"},
        // A property without a setter can only be read.
        {"ask \"g1 [print hint]", "read only\n"},
        {"ask \"g1 [set \"hint 1]", "", erNoProperty},
        // The getter and setter under the property's own names are protected, the further ones not.
        {"ask \"gadget [erase \"setxcor]", "", erCannotEraseProcIsPrim},
        {"ask \"gadget [erase \"setx] ask \"g2 [setx 1]", "", erDoNotKnowHowTo},
        // Erasing the getter removes the property: an instance's entry, or the class's property whole.
        {"ask \"g1 [erase \"xcor show variables]", "[setting'hint setting'keymenu own'nameprefix own'filename]\n"},
        {"ask \"g2 [setxcor 7 print xcor]", "7\n"},
        {"ask \"gadget [erase \"xcor] ask \"g2 [print xcor]", "", erDoNotKnowHowTo},
        {"ask \"gadget [setxcor 1]", "", erDoNotKnowHowTo},
        {"ask \"g2 [print get \"xcor]", "7\n"},
    };
    for (const auto& c : cases) {
        const tRunResult r = w.run(c.text);
        EXPECT_EQ(r.output, c.output) << c.text << " " << r.message;
        EXPECT_EQ(r.error, c.error) << c.text << " " << r.message;
    }
}

TEST_F(PropertiesTest, ClassesKeepPrototypesAndInstancesBoundEntries)
{
    ASSERT_EQ(w.run("ignore new \"gadget [name g]").error, std::nullopt);
    tmultiobject* gadget = w.main().child(Intern("gadget"));
    tmultiobject* g = w.main().child(Intern("g"));
    ASSERT_NE(g, nullptr);
    const tNameCode xcor = PropertyRow(2).nameCode;
    tPseudoVarDesc* prototype = asProperty(gadget->ownVariables().Lookup(xcor));
    tPseudoVarDesc* bound = asProperty(g->ownVariables().Lookup(xcor));
    ASSERT_NE(prototype, nullptr);
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(dynamic_cast<tPseudoVarPrototype*>(prototype), nullptr);
    EXPECT_EQ(dynamic_cast<tPseudoVarPrototype*>(bound), nullptr);
    EXPECT_EQ(bound->access, prototype->access);
    bound->SetValue(tValue(makeLongLivedWord("12")).get());
    EXPECT_EQ(gXcor[g], "12");
    EXPECT_EQ(gXcor.count(gadget), 0u);
}

// A creation list or a saved state may hold a hundred thousand pairs, applied with no yield point between
// them: a stop request must end the work, not wait for its end.
TEST_F(PropertiesTest, LongStateListsEndOnAStopRequest)
{
    globalLock().enter();
    w.main().ownMethods().Add(new tMainPasProcDesc(Intern("requeststop"), 0, false, [](tArgs& a) -> tlogoobject* {
        a.ps.requestStop();
        return nullptr;
    }));
    globalLock().leave();
    ASSERT_EQ(w.run("make \"pairs [] repeat 20000 [make \"pairs fput word \"v repcount fput repcount :pairs]").error,
              std::nullopt);
    for (const char* busy : {"ignore new [] :pairs", "ignore .new. [] :pairs", "setstate :pairs", ".setstate :pairs"}) {
        EXPECT_EQ(w.run(std::string("requeststop ") + busy + " print \"finished").output, "") << busy;
        const tRunResult r = w.run(std::string(busy) + " print \"finished");
        EXPECT_EQ(r.output, "finished\n") << busy << " " << r.message;
    }
}

// In a saved state a number stands for a property's row; a number that can be no row is an error, not a
// variable named like it.
TEST_F(PropertiesTest, SavedStatesTakeOnlyWholeRows)
{
    const struct {
        const char* list;
        std::optional<errorConst> error;
    } cases[] = {
        {"[2 5]", std::nullopt},
        {"[v 5]", std::nullopt},
        {"[nan 5]", std::nullopt}, // no number here (arithmetic never makes one), so a variable's name
        {"[0.5 5]", erBadValue},
        {"[2.5 5]", erBadValue},
        {"[-1 5]", erBadValue},
        {"[999 5]", erBadValue},
    };
    ASSERT_EQ(w.run("ignore new \"gadget [name g]").error, std::nullopt);
    for (const auto& c : cases) {
        const tRunResult r = w.run(std::string("ask \"g [.setstate ") + c.list + "]");
        EXPECT_EQ(r.error, c.error) << c.list << " " << r.message;
    }
}
