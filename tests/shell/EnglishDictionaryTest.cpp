// The shipped English dictionaries against the code's own tables: every primitive key, property row,
// event and error identifier has its entry, so nothing can be forgotten when a table grows.
#include "core/errors/ErrorConst.h"
#include "core/names/DictionaryLookup.h"
#include "runtime/keys/KeyNames.h"
#include "runtime/words/EnumerationWords.h"
#include "shell/ApplicationDictionary.h"
#include "shell/ProjectDictionary.h"
#include "shell/paths/PictureFileTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zembrio;

namespace {

// Operators are symbols, the same in every language: the dictionary format cannot hold "=" in a key.
bool isOperator(std::string_view key)
{
    // The twelve symbols here match the 12 subtracted from the catalogue count in
    // EveryPrimitiveKeyHasNames, so an operator added here must also change that count.
    for (std::string_view op : {"+", "-", "*", "/", "<", ">", "<=", ">=", "=", "<>", "<unary ->", "<unary +>"})
        if (key == op)
            return true;
    return false;
}

class EnglishDictionaryTest : public ::testing::Test {
protected:
    // The hint is set before the cached application dictionary is dropped, so the next application
    // lookup is made for English and not served from whatever an earlier test left loaded.
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test reads a dictionary
        // that failed to load.
        ASSERT_TRUE(loadProjectDictionary("english", false));
        setApplicationLanguageHint("english");
        forgetApplicationDictionary();
    }
    // Unloading keeps this project dictionary from leaking into other suites that run in the same
    // process.
    void TearDown() override { unloadProjectDictionary(); }

    // Every key is checked, not just the first missing one: a key passes only if it is found in
    // the section and its text is not empty, and the section and key are streamed to name each
    // failure.
    static void expectNames(std::string_view section, const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys) {
            std::string value;
            EXPECT_TRUE(dictionary().projectText(section, key, value) && !value.empty()) << section << " " << key;
        }
    }
};

} // namespace

TEST_F(EnglishDictionaryTest, EveryPrimitiveKeyHasNames)
{
    std::vector<std::string> keys;
// The catalogue is an X-macro list; its section headings are defined to expand to nothing, so only
// the primitive keys are collected.
#define ZEMBRIO_CATALOGUE_SECTION(id, title)
#define ZEMBRIO_PRIMITIVE_KEY(key)                                                                                   \
    if (!isOperator(key))                                                                                            \
        keys.push_back(key);
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY
    // Each catalogue key other than an operator is pushed, so this is the catalogue size less the
    // 12 operators; adding or removing a primitive fails here until the count is updated with the
    // dictionary.
    EXPECT_EQ(keys.size(), 369u - 12u);
    expectNames("dict", keys);
}

TEST_F(EnglishDictionaryTest, EveryPropertyAndEventHasNames)
{
    std::vector<std::string> keys;
#define ZEMBRIO_PROPERTY_ROW(row, name) keys.push_back(name);
#include "core/names/PropertyRows.def"
#undef ZEMBRIO_PROPERTY_ROW
// Event names are looked up in the same "dict" section as property rows.
#define ZEMBRIO_EVENT(name) keys.push_back(name);
#include "core/names/EventNames.def"
#undef ZEMBRIO_EVENT
    expectNames("dict", keys);
    expectNames("other", {"true", "false", "to", "end", "error"});
}

TEST_F(EnglishDictionaryTest, EveryErrorHasAMessage)
{
    // Each identifier from 0 to kErrorCount - 1 is looked up in the application's "errors"
    // section, not the project dictionary loaded in SetUp.
    for (int number = 0; number < kErrorCount; ++number) {
        std::string text;
        EXPECT_TRUE(lookupAppText("errors", errorIdentifier(number), text) && !text.empty()) << errorIdentifier(number);
    }
}

TEST_F(EnglishDictionaryTest, KeysKindsFoldersAndEnumerationsHaveWords)
{
    std::vector<std::string> keys = {"space", "ctrl.", "shift.", "alt.", "off."};
    // The range is inclusive at both ends, so kLastSpecialKey itself also needs an entry.
    for (uint16_t number = kFirstSpecialKey; number <= kLastSpecialKey; ++number)
        keys.emplace_back(specialKeyName(number));
    expectNames("keynames", keys);
    expectNames("pathnames", {"project", "screen", "demo", "help", "image", "media", "wave", "sound", "text", "web",
                              "button"});
    // This list has "personal", which "pathnames" lacks, and lacks "screen", "wave" and "sound",
    // which "pathnames" has.
    for (const char* key : {"personal", "project", "demo", "help", "image", "media", "text", "web", "button"}) {
        std::string text;
        EXPECT_TRUE(lookupAppText("directories", key, text) && !text.empty()) << key;
    }
    for (const tPictureFileType& type : pictureFileTypes())
        EXPECT_FALSE(pictureFileTypeDescription(type).empty()) << type.extension;

    // A word without an entry would read "@key@".
    std::vector<std::string> words;
    // alignmentWord is called with 1 to 4, while penStateWord and boundaryModeWord take 0 to 3.
    for (int position = 0; position < 4; ++position) {
        words.push_back(alignmentWord(position + 1));
        words.push_back(penStateWord(position));
        words.push_back(boundaryModeWord(position));
    }
    for (int position = 1; position <= 11; ++position)
        words.push_back(namePrefixWord(position));
    for (const std::string& word : words)
        EXPECT_EQ(word.find('@'), std::string::npos) << word;
}
