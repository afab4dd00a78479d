// The shipped dictionaries against the code's own tables: in every language, every primitive key, property
// row, event and error identifier has its entry, so nothing can be forgotten when a table grows or a
// language is added. The other languages are held against English, entry by entry.
#include "core/errors/ErrorConst.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "runtime/keys/KeyNames.h"
#include "runtime/words/EnumerationWords.h"
#include "shell/ApplicationDictionary.h"
#include "shell/BuiltinResources.h"
#include "shell/CodedBuffer.h"
#include "shell/ProjectDictionary.h"
#include "shell/paths/PictureFileTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace zembrio;

namespace {

// Operators are symbols, the same in every language: the dictionary format cannot hold "=" in a key.
bool isOperator(std::string_view key)
{
    for (std::string_view op : {"+", "-", "*", "/", "<", ">", "<=", ">=", "=", "<>", "<unary ->", "<unary +>"})
        if (key == op)
            return true;
    return false;
}

// Every language the build compiles in: a language added under resources/lang/ is added here too.
const std::vector<std::string> kShippedLanguages = {"english", "german"};

std::string plainTextOf(std::span<const uint8_t> coded)
{
    std::vector<uint8_t> bytes(coded.begin(), coded.end());
    decodeCodedInPlace(bytes);
    return bytes.empty() ? std::string() : std::string(bytes.begin(), bytes.end() - 1);
}

TDTables builtinProjectDictionary(const std::string& language)
{
    for (const tBuiltinResource& resource : builtinResources())
        if (resource.type == "LDI" && lowerAscii(resource.name) == language)
            return parseDictionary(plainTextOf(resource.bytes));
    return {};
}

TDTables builtinApplicationDictionary(const std::string& language)
{
    const tApplicationDictionary chosen = chooseApplicationDictionary(language, builtinApplicationDictionaries());
    return chosen.tables ? *chosen.tables : TDTables{};
}

std::vector<std::string> spellingsOf(const std::string& value)
{
    std::vector<std::string> words;
    for (size_t start = value.find_first_not_of(' '); start != std::string::npos;) {
        const size_t end = value.find(' ', start);
        words.push_back(value.substr(start, end - start));
        start = end == std::string::npos ? end : value.find_first_not_of(' ', end);
    }
    return words;
}

// The names that section "dict" and the setters make, each folded as names compare, with the keys that
// spell it. A property's setters are the setter prefix and suffix around each spelling, and its "set" entry.
std::map<std::string, std::set<std::string>> namesAndTheirKeys(const TDTables& tables)
{
    std::set<std::string> properties;
#define ZEMBRIO_PROPERTY_ROW(row, name) properties.insert(lowerAscii(name));
#include "core/names/PropertyRows.def"
#undef ZEMBRIO_PROPERTY_ROW
    std::string setfix;
    tables.lookup("system", "setfix", setfix);
    const size_t star = setfix.find('*');
    const std::string prefix = setfix.substr(0, star),
                      suffix = star == std::string::npos ? "" : setfix.substr(star + 1);

    std::map<std::string, std::set<std::string>> keys;
    auto add = [&](const std::string& name, const std::string& key) {
        std::string folded;
        for (unsigned char c : name)
            folded += static_cast<char>(foldNameChar(c));
        keys[folded].insert(key);
    };
    for (const auto& [key, value] : tables.section("dict")->pairs)
        for (const std::string& spelling : spellingsOf(value)) {
            add(spelling, key);
            if (properties.contains(key))
                add(prefix + spelling + suffix, key);
        }
    if (const TDTable* setters = tables.section("set"))
        for (const auto& [key, value] : setters->pairs)
            for (const std::string& spelling : spellingsOf(value))
                add(spelling, key);
    return keys;
}

// The markers a message is filled in through: #h, %s1, a line break ...
std::multiset<std::string> markersOf(const std::string& text)
{
    static const std::regex marker(R"(#[hHpabPL]|%s[12]?|\\n|\xB6)");
    std::multiset<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), marker); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

class ShippedDictionaryTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadProjectDictionary(GetParam(), false));
        setApplicationLanguageHint(GetParam());
        forgetApplicationDictionary();
    }
    void TearDown() override
    {
        unloadProjectDictionary();
        forgetApplicationDictionary();
    }

    static void expectNames(std::string_view section, const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys) {
            std::string value;
            EXPECT_TRUE(dictionary().projectText(section, key, value) && !value.empty()) << section << " " << key;
        }
    }
};

} // namespace

TEST(ShippedDictionaries, EveryCompiledInLanguageIsTested)
{
    std::vector<std::string> project, application;
    for (const tBuiltinResource& resource : builtinResources())
        if (resource.type == "LDI")
            project.push_back(lowerAscii(resource.name));
    for (const std::span<const uint8_t> blob : builtinApplicationDictionaries())
        application.push_back(lowerAscii(splitLanguageName(plainTextOf(blob)).language));
    std::sort(project.begin(), project.end());
    std::sort(application.begin(), application.end());
    EXPECT_EQ(project, kShippedLanguages);
    EXPECT_EQ(application, kShippedLanguages);
}

TEST_P(ShippedDictionaryTest, EveryPrimitiveKeyHasNames)
{
    std::vector<std::string> keys;
#define ZEMBRIO_CATALOGUE_SECTION(id, title)
#define ZEMBRIO_PRIMITIVE_KEY(key)                                                                                   \
    if (!isOperator(key))                                                                                            \
        keys.push_back(key);
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY
    EXPECT_EQ(keys.size(), 369u - 12u);
    expectNames("dict", keys);
}

TEST_P(ShippedDictionaryTest, EveryPropertyAndEventHasNames)
{
    std::vector<std::string> keys;
#define ZEMBRIO_PROPERTY_ROW(row, name) keys.push_back(name);
#include "core/names/PropertyRows.def"
#undef ZEMBRIO_PROPERTY_ROW
#define ZEMBRIO_EVENT(name) keys.push_back(name);
#include "core/names/EventNames.def"
#undef ZEMBRIO_EVENT
    expectNames("dict", keys);
    expectNames("other", {"true", "false", "to", "end", "error"});
}

TEST_P(ShippedDictionaryTest, EveryErrorHasAMessage)
{
    for (int number = 0; number < kErrorCount; ++number) {
        std::string text;
        EXPECT_TRUE(lookupAppText("errors", errorIdentifier(number), text) && !text.empty()) << errorIdentifier(number);
    }
}

TEST_P(ShippedDictionaryTest, KeysKindsFoldersAndEnumerationsHaveWords)
{
    std::vector<std::string> keys = {"space", "ctrl.", "shift.", "alt.", "off."};
    for (uint16_t number = kFirstSpecialKey; number <= kLastSpecialKey; ++number)
        keys.emplace_back(specialKeyName(number));
    expectNames("keynames", keys);
    expectNames("pathnames", {"project", "screen", "demo", "help", "image", "media", "wave", "sound", "text", "web",
                              "button"});
    for (const char* key : {"personal", "project", "demo", "help", "image", "media", "text", "web", "button"}) {
        std::string text;
        EXPECT_TRUE(lookupAppText("directories", key, text) && !text.empty()) << key;
    }
    for (const tPictureFileType& type : pictureFileTypes())
        EXPECT_FALSE(pictureFileTypeDescription(type).empty()) << type.extension;

    // A word without an entry would read "@key@".
    std::vector<std::string> words;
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

// No entry of the English dictionaries is left without its counterpart: the sections the catalogue does
// not list (parameter words, key names, colours, messages ...) are held against English.
TEST_P(ShippedDictionaryTest, EveryEnglishEntryHasItsCounterpart)
{
    const struct {
        const char* kind;
        TDTables english, language;
    } dictionaries[] = {
        {"project", builtinProjectDictionary("english"), builtinProjectDictionary(GetParam())},
        {"application", builtinApplicationDictionary("english"), builtinApplicationDictionary(GetParam())},
    };
    for (const auto& d : dictionaries) {
        ASSERT_FALSE(d.language.empty()) << d.kind;
        for (const TDTable& section : d.english.sections)
            for (const auto& [key, value] : section.pairs) {
                std::string translated;
                EXPECT_TRUE(d.language.lookup(section.name, key, translated))
                    << d.kind << " " << section.name << " " << key;
                EXPECT_EQ(translated.empty(), value.empty()) << d.kind << " " << section.name << " " << key;
            }
    }
}

// A message keeps the markers the runtime fills in, as many of each as the English one has.
TEST_P(ShippedDictionaryTest, MessagesKeepTheirMarkers)
{
    const struct {
        TDTables english, language;
        std::vector<std::string> sections;
    } dictionaries[] = {
        {builtinProjectDictionary("english"), builtinProjectDictionary(GetParam()), {"text"}},
        {builtinApplicationDictionary("english"), builtinApplicationDictionary(GetParam()),
         {"errors", "errorcaptions", "strings"}},
    };
    for (const auto& d : dictionaries)
        for (const std::string& name : d.sections)
            for (const auto& [key, value] : d.english.section(name)->pairs) {
                std::string translated;
                d.language.lookup(name, key, translated);
                EXPECT_EQ(markersOf(translated), markersOf(value)) << name << " " << key << ": " << translated;
            }
}

// Two keys may share a name (as folded for comparison, umlauts onto their base letters) only where English
// shares one between them too: the same property of different classes, say. Any other shared name would
// make one of them unreachable.
TEST_P(ShippedDictionaryTest, NamesAreSharedOnlyWhereEnglishSharesThem)
{
    std::set<std::set<std::string>> sharedInEnglish;
    for (const auto& [name, keys] : namesAndTheirKeys(builtinProjectDictionary("english")))
        sharedInEnglish.insert(keys);
    for (const auto& [name, keys] : namesAndTheirKeys(builtinProjectDictionary(GetParam()))) {
        if (keys.size() < 2)
            continue;
        std::string listed;
        for (const std::string& key : keys)
            listed += " " + key;
        EXPECT_TRUE(sharedInEnglish.contains(keys)) << name << " names" << listed;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedDictionaryTest, ::testing::ValuesIn(kShippedLanguages),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
