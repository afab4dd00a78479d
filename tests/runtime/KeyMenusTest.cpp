// The key-menu table the main window reads: what objects register through their "keyMenu" property,
// which entries answer a key, and that an erased object leaves the table.
#include "runtime/keys/KeyMenus.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/processes/GlobalLock.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

namespace {

// Holds the interpreter lock for its own scope: entered on construction, left on destruction.
struct tLocked {
    tLocked() { globalLock().enter(); }
    ~tLocked() { globalLock().leave(); }
};

class KeyMenusTest : public ::testing::Test {
protected:
    tRuntimeWorld w;

    // Looks the name up through the main object's tables; callers hold the lock while calling it,
    // as the tests do.
    tmultiobject* object(const char* name)
    {
        tValue word(makeWord(name));
        return resolveObject(&w.main(), word.get(), false, tResolveMode::tables);
    }

    // "object:instructions" of each entry answering the key.
    std::string answers(const tKeyDescriptor& key)
    {
        // Takes the lock itself, so it is always called outside any other tLocked scope.
        tLocked locked;
        std::string out;
        for (const tKeyMenuEntry& e : keyMenus().lookup(key))
            out += (out.empty() ? "" : " ") + e.object->name() + ":" + e.instructions->PrintText();
        return out;
    }
};

tKeyDescriptor character(char c, uint8_t modifiers = 0, bool release = false)
{
    // Fields in order: release flag, special-key number, modifiers, character code; a plain
    // character has number 0.
    return {release, 0, modifiers, static_cast<uint8_t>(c)};
}

tKeyDescriptor special(uint16_t number, uint8_t modifiers = 0, bool release = false)
{
    // A special key carries its number and character 0; in the cases below 59 is the key that "f1"
    // names.
    return {release, number, modifiers, 0};
}

} // namespace

TEST_F(KeyMenusTest, EntriesAnswerTheirKeysInTableOrder)
{
    ASSERT_EQ(w.run(R"(newclass [] "gadget [nameprefix g]

new "gadget [keyMenu [a [print 1] f1 [print 2]]]

new "gadget [keyMenu [shift.a [print 3] [print 4]]]

new "gadget [keyMenu [a off.a [print 5]]])")
                  .error,
              std::nullopt);
    // g2's bare instruction list answers every key, even a release, Ctrl+F1 or an unlisted "b";
    // g3's "a off.a" answers both the press and the release of "a".
    const struct {
        tKeyDescriptor key;
        const char* answers;
    } cases[] = {
        {character('a'), "g1:print 1 g2:print 4 g3:print 5"},
        {character('A', kShiftKey), "g2:print 3 g2:print 4"},
        {character('a', 0, true), "g2:print 4 g3:print 5"},
        {character('b'), "g2:print 4"},
        {special(59), "g1:print 2 g2:print 4"},
        {special(59, kCtrlKey), "g2:print 4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answers(c.key), c.answers) << keyName(c.key);

    // Setting a menu again moves the object's entries to the end; the empty list drops them.
    ASSERT_EQ(w.run("ask \"g1 [setkeyMenu [a [print 6]]]\n\nask \"g2 [setkeyMenu []]").error, std::nullopt);
    // Setting g1's menu again puts its entry after g3's; g2's empty list removed its catch-all, so
    // "b" now finds nothing.
    EXPECT_EQ(answers(character('a')), "g3:print 5 g1:print 6");
    EXPECT_EQ(answers(character('b')), "");
}

TEST_F(KeyMenusTest, AnErasedObjectLeavesTheTable)
{
    ASSERT_EQ(w.run("newclass [] \"gadget [nameprefix g]\n\nnew \"gadget [keyMenu [a [print 1]]]").error,
              std::nullopt);
    tmultiobject* g1 = nullptr;
    {
        // The braces drop the lock before the next run and before answers takes it again.
        tLocked locked;
        g1 = object("g1");
        ASSERT_NE(g1, nullptr);
        EXPECT_TRUE(keyMenus().keyList(g1));
    }
    ASSERT_EQ(w.run("eraseobject \"g1").error, std::nullopt);
    EXPECT_EQ(answers(character('a')), "");
    // Held to the end of the test, while empty() reads the table.
    tLocked locked;
    EXPECT_TRUE(keyMenus().empty());
}
