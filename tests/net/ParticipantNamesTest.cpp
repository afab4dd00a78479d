// Who gets a message, and the name a newcomer is given when the one it asks for is taken.
#include "net/ParticipantNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

using namespace zembrio;

namespace {

TEST(ParticipantNames, Recipients)
{
    struct tCase {
        std::vector<std::string> strings;
        const char* participant;
        bool gets;
    };
    const tCase cases[] = {
        {{"alice", "bob"}, "bob", true},
        {{"alice", "bob"}, "carol", false},
        {{"alice", "bob"}, "alice", false},
        {{"alice", "BOB"}, "bob", true},      // names compare without case
        {{"alice"}, "bob", true},             // nobody named: everybody ...
        {{"alice"}, "alice", false},          // ... but the sender
        {{"alice"}, "ALICE", false},
        {{"alice", "alice"}, "alice", true},  // a sender may name itself
        {{"alice", "bob", "carol"}, "carol", true},
        {{}, "bob", true},
    };
    for (const tCase& c : cases)
        EXPECT_EQ(isRecipient(c.strings, c.participant), c.gets) << c.participant << " of " << c.strings.size();
}

TEST(ParticipantNames, UniqueNames)
{
    struct tCase {
        const char* wish;
        std::set<std::string> taken;
        const char* given;
    };
    const std::string thirty(30, '9');
    const tCase cases[] = {
        {"bob", {"alice"}, "bob"},
        {"bob", {"bob"}, "bob1"},
        {"bob", {"BOB", "bob1"}, "bob2"},
        {"bob7", {"bob7"}, "bob8"},
        {"bob9", {"bob9"}, "bob10"},
        {"bob009", {"bob009"}, "bob10"},
        {"7", {"7", "8"}, "9"},
        {"", {""}, "1"},
    };
    for (const tCase& c : cases) {
        auto inUse = [&](std::string_view name) {
            for (const std::string& t : c.taken)
                if (t.size() == name.size() && std::equal(t.begin(), t.end(), name.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    }))
                    return true;
            return false;
        };
        EXPECT_EQ(uniqueName(c.wish, inUse), c.given) << c.wish;
    }
    // A suffix far beyond any integer still counts up.
    EXPECT_EQ(uniqueName("bob" + thirty, [&](std::string_view n) { return n == "bob" + thirty; }),
              "bob1" + std::string(30, '0'));
}

} // namespace
