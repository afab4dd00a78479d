// Key names and key lists in a language whose modifier and key words differ from the dictionary keys.
#include "core/reader/Reader.h"
#include "runtime/keys/KeyNames.h"
#include "tests/support/LogoTestWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Fixture whose dictionary gives the "keynames" project a localized word before each key word it
// changes, so the tests show which spelling is printed and which are accepted.
class KeyNamesTest : public ::testing::Test {
protected:
    KeyNamesTest()
    {
        // Every special key name first maps to itself, so only the six entries below differ from
        // the dictionary keys.
        for (uint16_t n = kFirstSpecialKey; n <= kLastSpecialKey; ++n)
            w.dict.setProject("keynames", specialKeyName(n), specialKeyName(n));
        // As the cases below expect, the first word is the one keyName prints ("eingabe"), while
        // parsing accepts any listed word ("Enter" too).
        w.dict.setProject("keynames", "enter", "eingabe enter");
        w.dict.setProject("keynames", "space", "leer space");
        w.dict.setProject("keynames", "ctrl.", "strg. ctrl.");
        w.dict.setProject("keynames", "shift.", "umsch. shift.");
        w.dict.setProject("keynames", "alt.", "alt.");
        w.dict.setProject("keynames", "off.", "los. off.");
    }

    // Wraps the text as a word value that lives for the call and hands its object to parseKeyWord,
    // which throws eLogoException on a word it cannot read.
    static tKeyDescriptor parse(const std::string& word) { return parseKeyWord(tValue(makeWord(word)).get()); }

    // The error a key list raises (-1 for none) and its culprit.
    static std::pair<int, std::string> keyListError(std::string_view text)
    {
        // Parses the list only for its exception: the entries are discarded, and a list that
        // parses returns {-1, ""}.
        try {
            parseKeyList(ReadList(text, false).get());
        } catch (const eLogoException& e) {
            std::string culprit;
            // An error without a culprit reports an empty culprit string.
            if (e.culprit)
                culprit = e.culprit->PrintText();
            return {e.number, culprit};
        }
        return {-1, ""};
    }

    tLogoTestWorld w;
};

// All three modifier bits together, for the case that prints every modifier prefix.
constexpr uint8_t kAll = kShiftKey | kAltKey | kCtrlKey;

TEST_F(KeyNamesTest, KeyName)
{
    // Control characters print as "strg." plus the letter: 1 is ctrl.A, 3 is ctrl.C, and 0x1B
    // prints as ctrl.[ because 0x5B masked to its low five bits is 0x1B.
    const std::pair<tKeyDescriptor, const char*> cases[] = {
        {{.special = 59}, "f1"},
        {{.special = 84, .modifiers = kAll}, "alt.umsch.strg.eingabe"}, // the last modifier added stands first
        {{.special = 87, .modifiers = kShiftKey}, "umsch.esc"},
        {{.release = true, .special = 87}, "los.esc"},
        {{.special = 74}, "nokey"},
        {{.special = kEveryOtherKey}, "nokey"},
        {{.modifiers = kCtrlKey, .character = 'A'}, "strg.A"},
        {{.character = 1}, "strg.A"}, // the control character of ctrl.A
        {{.modifiers = kShiftKey, .character = 3}, "umsch.strg.C"},
        {{.modifiers = kAltKey, .character = 0x1B}, "alt.strg.["},
        {{.modifiers = kShiftKey, .character = 'a'}, "a"}, // shift shows in the character itself
        {{.modifiers = kShiftKey | kAltKey, .character = 'A'}, "alt.umsch.A"},
        {{.character = ' '}, "leer"},
        {{.release = true, .character = 0xE1}, "los.\xE1"},
    };
    // Special key 74 and kEveryOtherKey both print "nokey", although "nokey" parses back to 78, so
    // those two do not read back.
    for (const auto& [key, name] : cases)
        EXPECT_EQ(keyName(key), name);
}

TEST_F(KeyNamesTest, ParseKeyWord)
{
    // Ctrl on a letter folds into its control character ("strg.a" gives 1), a repeated modifier
    // counts once, alt turns a letter upper case ('x' to 'X'), and a release prefix may only come
    // first.
    const std::pair<const char*, tKeyDescriptor> cases[] = {
        {"a", {.character = 'a'}},
        {".", {.character = '.'}},
        {"5", {.character = '5'}},
        {"f1", {.special = 59}},
        {"F12", {.special = 70}},
        {"nokey", {.special = 78}}, // searched from the last key back
        {"eingabe", {.special = 84}},
        {"Enter", {.special = 84}},
        {"leer", {.character = ' '}},
        {"strg.a", {.character = 1}},
        {"CTRL.[", {.character = 0x1B}},
        {"umsch.strg.a", {.modifiers = kShiftKey, .character = 1}},
        {"strg.umsch.strg.a", {.modifiers = kShiftKey, .character = 1}},
        {"strg.f1", {.special = 59, .modifiers = kCtrlKey}},
        {"alt.x", {.modifiers = kAltKey, .character = 'X'}},
        {"alt.shift.@", {.modifiers = kAltKey | kShiftKey, .character = '@'}},
        {"los.enter", {.release = true, .special = 84}},
        {"off.a", {.release = true, .character = 'a'}},
        {"\xB7keynames\xB7" "ctrl.b", {.character = 2}},
        {"los.alt.leer", {.release = true, .modifiers = kAltKey, .character = ' '}},
    };
    for (const auto& [word, key] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(parse(word), key);
    }
    // Each rejected word, including the empty word, a bare prefix and a release after a modifier,
    // raises erUnknownKeyMenu with that word as its culprit.
    for (const char* word : {"strg.1", "alt.\xE1", "f13", "", "strg.", "los.", "hello", "umsch.los.a"}) {
        SCOPED_TRACE(word);
        try {
            parse(word);
            ADD_FAILURE() << "accepted";
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erUnknownKeyMenu);
            EXPECT_EQ(e.culprit->PrintText(), word);
        }
    }
}

TEST_F(KeyNamesTest, NamesReadBack)
{
    // Only printed spellings are listed, since keyName gives the localized word and upper-case
    // letters for ctrl keys.
    for (const char* word : {"f1", "alt.umsch.strg.eingabe", "strg.A", "umsch.strg.C", "alt.umsch.A", "leer",
                             "los.esc", "a"})
        EXPECT_EQ(keyName(parse(word)), word);
}

TEST_F(KeyNamesTest, ParseKeyList)
{
    // A run of words shares the list that follows it, and a list left without words becomes the
    // kEveryOtherKey entry: "b strg.c [print 2]" gives two entries and "[print 3]" gives the
    // fourth.
    const std::vector<tKeyListEntry> entries = parseKeyList(ReadList("a [print 1] b strg.c [print 2] [print 3]", false).get());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, tKeyDescriptor{.character = 'a'});
    EXPECT_EQ(entries[0].instructions->PrintText(), "print 1");
    EXPECT_EQ(entries[1].key, tKeyDescriptor{.character = 'b'});
    EXPECT_EQ(entries[2].key, tKeyDescriptor{.character = 3});
    // Comparing pointers proves both entries hold the same list object, not equal copies.
    EXPECT_EQ(entries[1].instructions.get(), entries[2].instructions.get()) << "one list for both words";
    EXPECT_EQ(entries[3].key, tKeyDescriptor{.special = kEveryOtherKey});
    EXPECT_EQ(entries[3].instructions->PrintText(), "print 3");

    // The trailing empty list is dropped, so only "a" with its empty list remains.
    EXPECT_EQ(parseKeyList(ReadList("a [] []", false).get()).size(), 1u) << "an empty last list is no entry";
    EXPECT_TRUE(parseKeyList(ReadList("", false).get()).empty());
}

TEST_F(KeyNamesTest, KeyListErrors)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"a", erBadStructure, "a"},                    // a word left without instructions
        {"a [x] b", erBadStructure, "a [x] b"},
        {"[x] a [y]", erBadStructure, "[x] a [y]"},    // instructions for no key, not at the end
        {"[x] [y]", erBadStructure, "[x] [y]"},
        {"f13 [x]", erUnknownKeyMenu, "f13"},
        {"a [x] strg.1 [y]", erUnknownKeyMenu, "strg.1"},
    };
    for (const auto& [text, error, culprit] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(keyListError(text), std::make_pair(error, std::string(culprit)));
    }

    // Neither word nor list: an object in the list.
    tListBuilder items;
    items.append(tValue(makeWord("a")).get());
    items.append(&w.root);
    tRef<tLogoList> withObject = items.take();
    // The inner catch checks the error number, then rethrows so that EXPECT_THROW still sees the
    // exception.
    EXPECT_THROW(
        {
            try {
                parseKeyList(withObject.get());
            } catch (const eLogoException& e) {
                EXPECT_EQ(e.number, erBadStructure);
                throw;
            }
        },
        eLogoException);

    // A lone word, not wrapped in a list, fails with erExpectList, not erBadStructure.
    tValue word(makeWord("a"));
    try {
        parseKeyList(word.get());
        ADD_FAILURE() << "a word is no key list";
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erExpectList);
    }
}

} // namespace
