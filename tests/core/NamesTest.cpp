// Interned names, translation of internal names, method tables and type dispatch.
#include "tests/support/LogoTestWorld.h"

#include "core/values/ValueSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// gtest builds a new fixture for every test, so each test body gets its own w.
class NamesTest : public ::testing::Test {
protected:
    tLogoTestWorld w;
};

} // namespace

TEST_F(NamesTest, InterningAndTranslation)
{
    // Interning ignores case, so all three spellings and FindCode's lookup give one code. FindCode
    // only looks up and returns 0 for a name never interned. NameOf gives the stored lower-case
    // spelling, and a placeholder for 0 or for a code that was never issued.
    const tNameCode forward = Intern("forward");
    EXPECT_EQ(Intern("Forward"), forward);
    EXPECT_EQ(Intern("FORWARD"), forward);
    EXPECT_EQ(FindCode("forWard"), forward);
    EXPECT_EQ(FindCode("never-seen"), 0u);
    EXPECT_EQ(NameOf(forward), "forward");
    EXPECT_EQ(NameOf(0), "<Unknown name>");
    EXPECT_EQ(NameOf(999999), "<Unknown name>");

    // A name that starts with the internal mark is translated before it is interned. If it has no
    // translation it interns as the name wrapped in @ signs. Translate keeps any text after an
    // apostrophe and leaves a name it cannot translate unchanged. TranslateEmbedded translates
    // each marked name inside a longer text on its own, so an unknown one stays marked.
    EXPECT_EQ(Intern("\xB7print"), Intern("print")) << "an internal name interns as the language's word";
    EXPECT_EQ(Intern("\xB7untranslated"), Intern("@untranslated@"));
    EXPECT_EQ(Translate("\xB7print'suffix"), "print'suffix");
    EXPECT_EQ(Translate("\xB7untranslated"), "\xB7untranslated");
    EXPECT_EQ(TranslateEmbedded("a \xB7print b \xB7nothing c"), "a print b \xB7nothing c");
    EXPECT_EQ(Translate("\xB7setprint"), "setprint") << "setter form of a translated name";
    EXPECT_EQ(Translate("\xB7other\xB7to"), "to") << "section and key";

    // "#n" names give codes with the top bit set and are not stored. 65541 mod 65536 is 5, so
    // "#65541" and "#5" both give 2147483652, and NameCount does not change.
    const uint32_t before = NameCount();
    EXPECT_EQ(Intern("#5"), 2147483652u);
    EXPECT_EQ(Intern("#65541"), 2147483652u) << "modulo 65536";
    EXPECT_EQ(NameCount(), before) << "anonymous names never enter the tables";

    tValue word(makeWord("\xB7print"));
    EXPECT_EQ(word->PrintText(), "print") << "words translate internal names when made";
}

TEST_F(NamesTest, AliasesRegisterEverySpelling)
{
    // Aliases returns one code for each spelling of a translated name, the main spelling first. A
    // name with no translation gives its @-wrapped form. Once setProject registers "set" with
    // "print" and "printer", the pattern "set*print" yields three codes: the joined "setprint"
    // first and "printer" last. The final run shows that the short spelling "pr" runs as print.
    const std::vector<tNameCode> codes = Aliases("print");
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(NameOf(codes[0]), "print");
    EXPECT_EQ(NameOf(codes[1]), "pr");
    EXPECT_EQ(NameOf(Aliases("missing")[0]), "@missing@");
    w.dict.setProject("set", "print", "printer");
    const std::vector<tNameCode> setters = Aliases("set*print");
    ASSERT_EQ(setters.size(), 3u);
    EXPECT_EQ(NameOf(setters[0]), "setprint");
    EXPECT_EQ(NameOf(setters[2]), "printer");
    EXPECT_EQ(w.run("pr 5").output, "5\n");
}

TEST_F(NamesTest, MethodTableGrowthAndReplacement)
{
    // A plain table's bounds start 256 on either side of its first code, so 1000 gives 744 and
    // 1256. Adding 2000 raises the top to 2000. 2100 then lies within 512 of that top, so the top
    // grows by one step of 512 to 2512. Adding 300 lowers the bottom by one step, from 744 to 232.
    tLogoTab table;
    table.Add(new tLogoVarDesc(1000));
    EXPECT_EQ(table.lowBound(), 744u);
    EXPECT_EQ(table.highBound(), 1256u);
    table.Add(new tLogoVarDesc(2000));
    EXPECT_EQ(table.highBound(), 2000u);
    table.Add(new tLogoVarDesc(2100));
    EXPECT_EQ(table.highBound(), 2512u) << "within 512 of the top: one more step";
    table.Add(new tLogoVarDesc(300));
    EXPECT_EQ(table.lowBound(), 232u);
    table.Add(new tLogoVarDesc(3));
    EXPECT_EQ(table.lowBound(), 1u) << "within 512 of the bottom: down to 1 at most";

    // Adding a code that is already present replaces its descriptor. ForEachInOrder lists entries
    // in the order they were added, and a replaced entry counts as newly added, so 1000 comes
    // last.
    auto* replacement = new tLogoVarDesc(1000);
    table.Add(replacement);
    EXPECT_EQ(table.Lookup(1000), replacement);
    std::vector<tNameCode> order;
    table.ForEachInOrder([&](tTabDesc* d) { order.push_back(d->code); });
    EXPECT_EQ(order, (std::vector<tNameCode>{2000, 2100, 300, 3, 1000}));

    // Code 0 and an anonymous "#" code are both refused with erInternLogoTab. If an Add returns
    // without throwing, the test records a failure.
    for (tNameCode bad : {0u, 2147483652u}) {
        try {
            table.Add(new tLogoVarDesc(bad));
            ADD_FAILURE() << bad;
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erInternLogoTab);
        }
    }
    EXPECT_EQ(table.Lookup(4000), nullptr);
    EXPECT_EQ(table.Lookup(0), nullptr);
    // Remove throws erDoNotKnowHowTo for an absent code, whereas RemoveIfPresent only reports
    // whether it removed anything.
    try {
        table.Remove(77);
        ADD_FAILURE();
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erDoNotKnowHowTo);
    }
    EXPECT_TRUE(table.RemoveIfPresent(300));
    EXPECT_EQ(table.Lookup(300), nullptr);
}

// Tables of objects hold what they have: a hundred thousand instances, each with a few variables and a
// key-menu entry whose codes lie hundreds apart, must not each hold an array across the gap.
TEST_F(NamesTest, CompactMethodTablesFollowTheirEntries)
{
    // ForEach visits entries in code order, unlike ForEachInOrder, which follows the order of
    // adds.
    auto codesByCode = [](const tLogoTab& table) {
        std::vector<tNameCode> codes;
        table.ForEach([&](tTabDesc* d) { codes.push_back(d->code); });
        return codes;
    };
    {
        SCOPED_TRACE("a few codes far apart");
        tLogoTab table;
        // setCompact is called before any Add. Four codes far apart then take exactly four slots,
        // one per entry, with no array spanning 40 to 5000.
        table.setCompact();
        for (tNameCode code : {900u, 40u, 5000u, 41u})
            table.Add(new tLogoVarDesc(code));
        EXPECT_EQ(table.slotCount(), 4u);
        for (tNameCode code : {900u, 40u, 5000u, 41u})
            EXPECT_EQ(table.Lookup(code)->code, code);
        for (tNameCode missing : {0u, 39u, 42u, 899u, 901u, 4999u, 5001u})
            EXPECT_EQ(table.Lookup(missing), nullptr) << missing;
        EXPECT_EQ(codesByCode(table), (std::vector<tNameCode>{40, 41, 900, 5000}));
        auto* replacement = new tLogoVarDesc(900);
        table.Add(replacement);
        EXPECT_EQ(table.Lookup(900), replacement);
        EXPECT_EQ(table.slotCount(), 4u);
        std::vector<tNameCode> order;
        table.ForEachInOrder([&](tTabDesc* d) { order.push_back(d->code); });
        // Replacing 900 moves it to the end of the add order and leaves the slot count at 4.
        EXPECT_EQ(order, (std::vector<tNameCode>{40, 5000, 41, 900}));
        EXPECT_TRUE(table.RemoveIfPresent(40));
        EXPECT_FALSE(table.RemoveIfPresent(40));
        EXPECT_EQ(table.Lookup(40), nullptr);
        EXPECT_EQ(codesByCode(table), (std::vector<tNameCode>{41, 900, 5000}));
        try {
            table.Add(new tLogoVarDesc(0));
            ADD_FAILURE();
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erInternLogoTab);
        }
    }
    {
        SCOPED_TRACE("many dense codes, one far away, then codes around the far one");
        tLogoTab table;
        table.setCompact();
        table.Add(new tLogoVarDesc(90000));
        for (tNameCode code = 1000; code < 1100; ++code)
            table.Add(new tLogoVarDesc(code));
        // The count 101 covers the hundred dense codes 1000 to 1099 plus 90000. The factor 4
        // allows up to four slots per entry, and the factor 2 doubles that.
        EXPECT_LE(table.slotCount(), 2u * 4u * 101u) << "the direct array stays within twice its density";
        const size_t dense = table.slotCount();
        for (tNameCode code = 90001; code < 90004; ++code)
            table.Add(new tLogoVarDesc(code));
        // Each of the three codes beside 90000 costs exactly one slot. The array is not widened to
        // reach from 1000 to 90003.
        EXPECT_EQ(table.slotCount(), dense + 3) << "the far codes stay out of the array";
        for (tNameCode code : {1000u, 1050u, 1099u, 90000u, 90003u})
            EXPECT_EQ(table.Lookup(code)->code, code);
        for (tNameCode missing : {999u, 1100u, 89999u, 90004u})
            EXPECT_EQ(table.Lookup(missing), nullptr) << missing;
        const std::vector<tNameCode> codes = codesByCode(table);
        EXPECT_EQ(codes.size(), 104u);
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
        // Emptying the array and filling far away again must not span both places.
        for (tNameCode code = 1000; code < 1100; ++code)
            table.Remove(code);
        for (tNameCode code = 200000; code < 200030; ++code)
            table.Add(new tLogoVarDesc(code));
        // The count 34 covers the 30 new codes plus the four left at 90000 to 90003. The bound can
        // only hold if the array left the emptied range.
        EXPECT_LE(table.slotCount(), 2u * 4u * 34u);
        EXPECT_EQ(table.Lookup(200029)->code, 200029u);
        EXPECT_EQ(table.Lookup(90002)->code, 90002u);
    }
    {
        SCOPED_TRACE("many codes far apart stay in the sorted list");
        tLogoTab table;
        table.setCompact();
        for (tNameCode i = 40; i > 0; --i)
            table.Add(new tLogoVarDesc(i * 1000));
        // Forty codes a thousand apart never form a dense run, so each one takes a single slot.
        EXPECT_EQ(table.slotCount(), 40u);
        for (tNameCode i = 1; i <= 40; ++i)
            EXPECT_EQ(table.Lookup(i * 1000)->code, i * 1000);
        EXPECT_EQ(table.Lookup(1001), nullptr);
    }
    {
        SCOPED_TRACE("built-ins in the sorted list survive RemoveAllUser");
        tLogoTab table;
        table.setCompact();
        // Entries added while setRegisteringBuiltins is true count as built-ins, so the flag is
        // reset before the user entries are added. RemoveAllUser(12) drops 10 and 11 but keeps the
        // built-in 7000 and the code 12 passed to it.
        setRegisteringBuiltins(true);
        table.Add(new tLogoVarDesc(7000));
        setRegisteringBuiltins(false);
        for (tNameCode code : {10u, 11u, 12u})
            table.Add(new tLogoVarDesc(code));
        table.RemoveAllUser(12);
        EXPECT_EQ(codesByCode(table), (std::vector<tNameCode>{12, 7000}));
    }
}

// Whatever the order of adds and removals, a compact table finds what a plain map holds, misses the rest,
// and lists its entries in code order: codes in clusters far apart move between its two forms.
TEST_F(NamesTest, CompactMethodTablesAgreeWithAMap)
{
    // The fixed seed 21 makes every run draw the same sequence. Codes fall into clusters starting
    // at 1, 5001 and 10001. Offsets stay below 40 for the first ten rounds and below 400 after
    // that, so the largest code is 10400 and the scan up to 11000 covers every code. One step in
    // four is a removal, and RemoveIfPresent must agree with whether the map held the code.
    std::mt19937 random(21);
    for (int round = 0; round < 20; ++round) {
        tLogoTab table;
        table.setCompact();
        std::map<tNameCode, tTabDesc*> expected;
        for (int step = 0; step < 400; ++step) {
            // Three clusters of codes, far apart.
            const tNameCode code = 1 + (random() % 3) * 5000 + random() % (round < 10 ? 40 : 400);
            if (random() % 4 == 0) {
                EXPECT_EQ(table.RemoveIfPresent(code), expected.erase(code) == 1);
            } else {
                auto* desc = new tLogoVarDesc(code);
                table.Add(desc);
                expected[code] = desc;
            }
        }
        for (tNameCode code = 1; code < 11000; ++code) {
            const auto at = expected.find(code);
            ASSERT_EQ(table.Lookup(code), at == expected.end() ? nullptr : at->second) << code << " " << round;
        }
        std::vector<tNameCode> codes;
        table.ForEach([&](tTabDesc* d) { codes.push_back(d->code); });
        std::vector<tNameCode> keys;
        for (const auto& [code, desc] : expected)
            keys.push_back(code);
        EXPECT_EQ(codes, keys);
        // The slot count stays within eight slots per live entry plus a fixed 64, whatever the
        // adds and removals did.
        EXPECT_LE(table.slotCount(), 8 * expected.size() + 64);
    }
}

TEST_F(NamesTest, SystemEntriesSurviveRemoveAllUser)
{
    tLogoTab table;
    // Entry 10 is added as a built-in and survives RemoveAllUser. Entry 12 survives too, because
    // it is the code passed to RemoveAllUser.
    setRegisteringBuiltins(true);
    table.Add(new tLogoVarDesc(10));
    setRegisteringBuiltins(false);
    table.Add(new tLogoVarDesc(11));
    table.Add(new tLogoVarDesc(12));
    table.RemoveAllUser(12);
    EXPECT_NE(table.Lookup(10), nullptr);
    EXPECT_EQ(table.Lookup(11), nullptr);
    EXPECT_NE(table.Lookup(12), nullptr);
    table.Add(new tLogoVarDesc(Intern("alpha")));
    // SetHidden returns the entry's previous hidden mark. The first call returns false and sets
    // the mark, so the call with "ALPHA" finds the same entry by the case-blind name comparison
    // and returns true.
    EXPECT_FALSE(table.SetHidden("alpha", true));
    EXPECT_TRUE(table.SetHidden("ALPHA", false)) << "the previous mark, found by the name comparison";
}

TEST_F(NamesTest, DispatchFollowsTheReceiversClass)
{
    EXPECT_EQ(w.run("print first [a b]").output, "a\n");
    // first of 57 gives the digit 5, so the integer table's first works on the number's digits.
    EXPECT_EQ(w.run("print first 57").output, "5\n") << "integers use the integer table";
    tOutcome o = w.run("print sort 5");
    EXPECT_EQ(o.error, erDoNotKnowHowTo) << "integers have no sort";
    EXPECT_EQ(o.culprit, "sort");
    // With strictness set to 1, first of an empty list becomes an erEmptyList error that names the
    // primitive first.
    gValueSettings.strictness = 1;
    o = w.run("print first []");
    EXPECT_EQ(o.error, erEmptyList);
    EXPECT_EQ(o.primitive, "first");
    EXPECT_EQ(w.run("print 2.5 + 1").output, "3.5\n") << "reals use the real table";
    EXPECT_EQ(w.run("print \"7 + 1").output, "8\n") << "numeric words use the string table";
}
