// The code table: fixed names interned in order at each language load, property rows, events, classes.
#include "core/names/CodeTable.h"
#include "tests/support/LogoTestWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

class CodeTableTest : public ::testing::Test {
protected:
    tLogoTestWorld w;

    // Rebuilds the code table after the test changed the dictionary.
    void rebuild()
    {
        ResetNames();
        BuildCodeTable();
    }
};

} // namespace

TEST_F(CodeTableTest, RowsAreFixedWhateverTheLanguage)
{
    w.dict.setProject("dict", "size", "size");
    w.dict.setProject("dict", ".name", ".name");
    rebuild();
    // The row numbers stay fixed whatever words the dictionary gives: row 5 is size and row 132 is
    // .name, and the button rows run from 88 to 119, which is 32 rows for @button1@ to @button32@.
    EXPECT_EQ(RowName(5), "size");
    EXPECT_EQ(RowName(132), ".name");
    EXPECT_EQ(RowName(88), "@button1@");
    EXPECT_EQ(RowName(119), "@button32@");
    // Some rows, such as 29 and 195, name nothing and give an empty string.
    EXPECT_EQ(RowName(29), "") << "an empty row";
    EXPECT_EQ(RowName(195), "");
    // Rows 2 and 42 share one name code, so a lookup by name can reach either row.
    EXPECT_EQ(PropertyRow(2).nameCode, PropertyRow(42).nameCode) << "xCor is registered twice";

    // Another language: same rows, other words.
    w.dict.setProject("dict", "size", "grandeur");
    // Only the dictionary changed here; after the rebuild the same row 5 holds the new word.
    rebuild();
    EXPECT_EQ(RowName(5), "grandeur");
}

TEST_F(CodeTableTest, SynonymsBecomeGettersAndSetters)
{
    w.dict.setProject("dict", "heading", "heading hd");
    w.dict.setProject("set", "heading", "turnto");
    w.dict.setProject("get", "heading", "direction");
    w.dict.setSetterAffixes("set", "");
    rebuild();
    // Row 40 is heading. The first word of the dict entry is the name and the other words go to
    // moreGetterNames. With the setter affixes "set" and "" each getter spelling also gets a
    // setter, setheading and sethd, and the set entry adds turnto.
    const tPropertyRow& row = PropertyRow(40);
    EXPECT_EQ(NameOf(row.nameCode), "heading");
    EXPECT_EQ(NameOf(row.setterCode), "setheading");
    EXPECT_EQ(row.moreGetterNames, "hd direction");
    EXPECT_EQ(row.moreSetterNames, "sethd turnto");
    std::vector<tNameCode> setters, getters;
    // RowCodes gives the extra spellings as codes in the order of the name strings: getters are hd
    // and direction, and setters are sethd then turnto.
    RowCodes(40, setters, getters);
    ASSERT_EQ(getters.size(), 2u);
    EXPECT_EQ(NameOf(getters[0]), "hd");
    EXPECT_EQ(NameOf(setters[1]), "turnto");
}

TEST_F(CodeTableTest, EventsClassesAndFixedCodes)
{
    w.dict.setProject("dict", "create", "create new");
    w.dict.setProject("dict", "onClick", "onclick");
    w.dict.setProject("class", "turtle", "turtle tortoise");
    w.dict.setProject("name", "defaultaction", "defaultaction");
    rebuild();
    // Only dictionary words listed as events count: onclick does, but neither spelling of create
    // does.
    EXPECT_TRUE(IsEvent(Intern("onclick")));
    EXPECT_FALSE(IsEvent(Intern("create")));
    EXPECT_FALSE(IsEvent(Intern("new")));
    EXPECT_EQ(fixedCodes().mouseButtonEvents.size(), 6u);
    EXPECT_EQ(fixedCodes().unaryMinus, Intern("<unary ->"));
    EXPECT_EQ(fixedCodes().defaultAction, Intern("defaultaction"));
    // lifeCycle counts spellings, not entries, so the two words of create add two codes.
    EXPECT_EQ(fixedCodes().lifeCycle.size(), 5u) << "two spellings of create, one each of the others";
    // ClassCode finds any spelling of a class, even with other capitals, and answers with the code
    // of its first spelling. A class with one spelling gives 0.
    EXPECT_EQ(ClassCode("Tortoise"), Intern("turtle"));
    EXPECT_EQ(ClassCode("page"), 0u) << "only classes with several spellings are aliases";
}
