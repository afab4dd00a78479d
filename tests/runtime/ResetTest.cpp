// The main object's reset hands the next project the built-in classes of a fresh start: the classes the
// project left alone are kept, those it changed or erased are made again.
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/Options.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

void listEntries(tLogoTab& table, std::string& out)
{
    table.ForEachInOrder([&](tTabDesc* d) {
        out += ' ' + NameOf(d->code) + '/' + std::to_string(d->flags);
        tLogoVarDesc* v = d->AsVar();
        if (v && !asProperty(d) && v->value())
            out += '=' + v->value()->PrintText();
        if (auto* event = dynamic_cast<tlogoeventdesc*>(d); event && event->handler)
            out += '=' + event->handler->PrintText();
    });
}

// What a project meets of the classes: every object in creation order, and each class of the main
// object in its order with its parents and its own procedures, variables (with their values) and events.
std::vector<std::string> classWorld(tMainLogoObject& main)
{
    std::vector<std::string> out;
    std::string all = "all:";
    for (tmultiobject* o = tmultiobject::firstObject(); o; o = o->nextObject())
        all += ' ' + o->name();
    out.push_back(all);
    for (tmultiobject* cls : main.children()) {
        std::string line = cls->name() + " <";
        for (const tRef<tmultiobject>& parent : cls->parents())
            line += ' ' + parent->name();
        line += " > methods:";
        listEntries(cls->ownMethods(), line);
        line += " variables:";
        listEntries(cls->ownVariables(), line);
        line += " events:";
        listEntries(cls->ownEvents(), line);
        line += " place " + std::to_string(cls->needsPlace) + " shown " + std::to_string(cls->shown);
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(ResetTest, AProjectThatChangedABuiltInClassFindsItFreshAfterAReset)
{
    struct tCase {
        const char* what;
        const char* project; // run as a project load runs it
        // Run before and after: what it prints must not change (empty: nothing to run).
        const char* probe;
        void (*change)(tMainLogoObject& main) = nullptr; // what no Logo text reaches, done from here
    };
    const tCase cases[] = {
        {"a procedure", "ask \"turtle [define \"hop [[] [print 1]]]", "print ask \"turtle [mydefined? \"hop]"},
        {"a procedure defined and erased", "ask \"turtle [define \"hop [[] []] erase \"hop]", ""},
        {"an own variable", "ask \"turtle [haveown \"speed 5]", ""},
        {"a common variable", "ask \"page [havecommon \"speed 5]", ""},
        {"a variable's value", "", "",
         [](tMainLogoObject& main) {
             tmultiobject* turtle = main.child(Intern(primaryName("class", "turtle")));
             turtle->ownVariables().Lookup(fixedCodes().namePrefix)->AsVar()->SetValue(tValue(makeWord("x")).get());
         }},
        {"an event", "ask \"button [setevent \"onclick [print 1]]", "print ask \"button [events]"},
        {"a behaviour", "newclass [] \"extra []\n\nask \"pane [addbehaviour \"extra]", "print ask \"pane [mybehaviours]"},
        {"the class erased", "eraseobject \"page", "print objname? \"page"},
        {"a class the main window descends from", "ask \"window [define \"hop [[] []]]", ""},
        // The key menu is kept outside the class's tables.
        {"a key menu", "newclass [] \"k []\n\nask \"toolwindow [setkeymenu [[F1 [print 1]]]]",
         "newclass [] \"k []\n\nprint ask \"toolwindow [keymenu]"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tRuntimeWorld w;
        std::vector<std::string> fresh;
        {
            tLockHeld lock;
            fresh = classWorld(w.main());
        }
        std::string freshProbe;
        if (*c.probe) {
            const tRunResult probe = w.run(c.probe);
            ASSERT_EQ(probe.error, std::nullopt) << probe.message;
            freshProbe = probe.output;
            tLockHeld lock;
            w.main().Reset();
        }
        // As a load, which may erase the built-in classes too.
        options().projectLoading = true;
        const tRunResult project = w.run(c.project);
        options().projectLoading = false;
        ASSERT_EQ(project.error, std::nullopt) << project.message;
        {
            tLockHeld lock;
            if (c.change)
                c.change(w.main());
            const uint64_t rebuilds = w.main().builtinClassRebuilds();
            w.main().Reset();
            EXPECT_GT(w.main().builtinClassRebuilds(), rebuilds);
            EXPECT_EQ(classWorld(w.main()), fresh);
        }
        if (*c.probe) {
            const tRunResult probe = w.run(c.probe);
            ASSERT_EQ(probe.error, std::nullopt) << probe.message;
            EXPECT_EQ(probe.output, freshProbe);
        }
    }
}

// A project that only uses the classes (instances, classes made from them, behaviours of its own
// objects) leaves them as they were made: the reset keeps every one.
TEST(ResetTest, AProjectThatOnlyUsedTheBuiltInClassesKeepsThemThroughAReset)
{
    tRuntimeWorld w;
    std::vector<std::string> fresh;
    {
        tLockHeld lock;
        fresh = classWorld(w.main());
    }
    const tRunResult project = w.run(R"(new "page [name p]

ask "p [new "turtle [name t]]

ask "p [new "button [name b]]

newclass "turtle "myturtle []

ask "p [new "myturtle [name m]]

newclass [] "extra []

ask "p [ask "t [addbehaviour "extra]]

new "window [name w]

new "toolwindow [name tw]

ask "p [new "pane [name q]])");
    ASSERT_EQ(project.error, std::nullopt) << project.message;
    tLockHeld lock;
    for (int i = 0; i < 2; ++i) {
        w.main().Reset();
        EXPECT_EQ(classWorld(w.main()), fresh);
    }
    EXPECT_EQ(w.main().builtinClassRebuilds(), 0u);
}
