// Kind prefixes of qualified names: which kinds an operation knows, the ":" and quote forms, and the
// apostrophe that may not follow a prefix.
#include "core/errors/LogoException.h"
#include "runtime/properties/QualifiedNames.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;
using namespace zembrio::testing;

TEST(QualifiedNamesTest, PrefixesGiveKindsUpToTheOperationsLimit)
{
    tRuntimeWorld w;
    const struct {
        const char* text;
        tNameKind maxKind;
        tNameKind kind;
        const char* name;
    } cases[] = {
        {"speed", kStateListKinds, nkPlain, "speed"},
        {"common'count", kStateListKinds, nkCommon, "count"},
        {"COMMON'count", kStateListKinds, nkCommon, "count"},
        {"event'onclick", kStateListKinds, nkEvent, "onclick"},
        {"procedure'walk", kStateListKinds, nkDefine, "walk"},
        {"define'walk", kStateListKinds, nkDefine, "walk"},
        {"setting'hint", kStateListKinds, nkPlain, "hint"},
        {"var'x", kStateListKinds, nkOwn, "x"},
        {"variable'x", kStateListKinds, nkOwn, "x"},
        {"own'x", kStateListKinds, nkOwn, "x"},
        // Kinds beyond the limit are no prefix: the name stays whole.
        {"global'x", kStateListKinds, nkPlain, "global'x"},
        {"object'a'b", kStateListKinds, nkPlain, "object'a'b"},
        {":x", kStateListKinds, nkPlain, ":x"},
        {"\"list", kStateListKinds, nkPlain, "\"list"},
        {"global'x", kListingKinds, nkGlobal, "x"},
        {":x", kListingKinds, nkGlobal, "x"},
        {"properties'colours", kListingKinds, nkProperties, "colours"},
        {"\"colours", kListingKinds, nkProperties, "colours"},
        {"object'ball", kListingKinds, nkObject, "ball"},
        // A prefix needs its apostrophe, and a word that merely starts like one is plain.
        {"eventful", kListingKinds, nkPlain, "eventful"},
        {"event", kListingKinds, nkPlain, "event"},
        {"own'", kListingKinds, nkOwn, ""},
        // Plain names may hold apostrophes (object paths).
        {"a'b", kListingKinds, nkPlain, "a'b"},
    };
    for (const auto& c : cases) {
        const tQualifiedName q = ReadQualifiedName(c.text, c.maxKind);
        EXPECT_EQ(q.kind, c.kind) << c.text;
        EXPECT_EQ(q.name, c.name) << c.text;
    }
}

TEST(QualifiedNamesTest, ASecondApostropheAfterAPrefixIsError140)
{
    tRuntimeWorld w;
    for (const char* text : {"event'a'b", "own'x'", ":a'b", "\"a'b", "object'a'b"}) {
        try {
            ReadQualifiedName(text, kListingKinds);
            ADD_FAILURE() << text << " was accepted";
        } catch (const eLogoException& e) {
            EXPECT_EQ(e.number, erWrongPrefix) << text;
        }
    }
    EXPECT_EQ(KindPrefix(nkEvent), "event'");
}
