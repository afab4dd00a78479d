/*
 * Keeps the installed project dictionary as an immutable tProjectState snapshot behind a
 * mutex-guarded shared_ptr. Readers copy the pointer through currentState and go on using that
 * snapshot even after a load replaces it. loadProjectDictionary finds the language's tables,
 * either a disk file or a compiled-in resource. installProjectDictionary then refreshes the words
 * cached in gValueSettings and the compiler, publishes the new snapshot, registers gInstalled with
 * the language core and runs the listeners. Problems go through an alert handler that can be
 * swapped atomically.
 */
#include "shell/ProjectDictionary.h"

#include "core/eval/CompiledArray.h"
#include "core/names/DictionaryLookup.h"
#include "core/streams/FileStream.h"
#include "core/values/TextParts.h"
#include "core/values/ValueSettings.h"
#include "platform/MessageDialog.h"
#include "runtime/Commander.h"
#include "shell/ApplicationDictionary.h"
#include "shell/Resources.h"
#include "shell/StartMode.h"
#include "shell/StartupState.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <vector>

namespace zembrio {

namespace {

// Everything one load installs, replaced as a whole so that a reader never sees half of two languages.
struct tProjectState {
    // Null until the first install; getStr treats null as an internal error.
    std::shared_ptr<const TDTables> tables;
    std::string language;
    // With these defaults, setterFormOf("colour") gives "setcolour".
    std::string setterPrefix = "set";
    std::string setterSuffix;
};

std::mutex gStateMutex;
// The start state has no tables and an empty language, so projectLanguage answers "" and any real
// language name counts as a change.
std::shared_ptr<const tProjectState> gState = std::make_shared<tProjectState>();
// Run in registration order after each install, once the new snapshot is visible.
std::vector<void (*)()> gListeners;

std::shared_ptr<const tProjectState> currentState()
{
    std::lock_guard lock(gStateMutex);
    // The copy keeps the snapshot alive for the caller even if another thread installs a new one
    // at once.
    return gState;
}

void defaultAlert(const std::string& text, bool fatal)
{
    messageDialog(kApplicationTitle, text, kMbOk);
    // Exits with status 1 only after the user has dismissed the box.
    if (fatal)
        std::exit(1);
}

// Atomic, so a handler can be swapped while other code is reporting.
std::atomic<tDictionaryAlert> gAlert{&defaultAlert};

std::string upperAscii(std::string_view text)
{
    // Resource names are looked up in upper case: "english" becomes "ENGLISH".
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - ('a' - 'A'));
    return out;
}

std::vector<std::string> wordsOr(const TDTables& tables, std::string_view section, std::string_view key,
                                 std::string_view fallback)
{
    std::string value;
    tables.lookup(section, key, value);
    std::vector<std::string> words = splitWords(value);
    // Callers can rely on a non-empty list; a missing or blank entry gives just the fallback word.
    if (words.empty())
        words.emplace_back(fallback);
    return words;
}

// What the language core reads: names from the project dictionary, texts from the application dictionary.
class tInstalledDictionary final : public tDictionaryLookup {
public:
    bool projectText(std::string_view section, std::string_view key, std::string& out) const override
    {
        const auto state = currentState();
        // Answers false before any install, so only appText can succeed then.
        return state->tables && state->tables->lookup(section, key, out);
    }
    bool appText(std::string_view section, std::string_view key, std::string& out) const override
    {
        return lookupAppText(section, key, out);
    }
    std::string setterForm(std::string_view name) const override { return setterFormOf(name); }
};

// A single lookup object serves every install; it reads whichever snapshot is current at call
// time.
const tInstalledDictionary gInstalled;

// The words the reader, the values and the compiler compare against, back to the built-in defaults.
void resetCachedWords()
{
    gValueSettings.trueWords = {"true"};
    gValueSettings.falseWords = {"false"};
    gValueSettings.anyWords = {"any"};
    setCompilerWords("usual'", "main");
}

} // namespace

std::string languageName(std::string_view language)
{
    // "", "*", "English" and "english" all give "english", so they count as the same language.
    if (language.empty() || language == "*")
        return "english";
    return lowerAscii(language);
}

bool isPlainLanguageName(std::string_view name)
{
    if (name.empty() || name.size() > kMaxLanguageNameLength)
        return false;
    for (char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-')
            return false;
    }
    return true;
}

void installApplicationTexts()
{
    // Registers the same lookup object while no tables exist; names fail, but application texts
    // work.
    setDictionary(&gInstalled);
    prepareOutOfMemoryReport();
}

void installProjectDictionary(std::shared_ptr<const TDTables> tables, std::string_view language)
{
    auto state = std::make_shared<tProjectState>();
    state->language = languageName(language);
    std::string setfix;
    // "setfix" splits at its first "*": "set*" gives prefix "set" and no suffix, "*_set" gives the
    // suffix "_set" alone, and a value without "*" is all prefix.
    if (tables->lookup("system", "setfix", setfix)) {
        const size_t star = setfix.find('*');
        state->setterPrefix = setfix.substr(0, star);
        state->setterSuffix = star == std::string::npos ? std::string() : setfix.substr(star + 1);
    }
    gValueSettings.trueWords = wordsOr(*tables, "other", "true", "true");
    gValueSettings.falseWords = wordsOr(*tables, "other", "false", "false");
    gValueSettings.anyWords = wordsOr(*tables, "dict", "any", "any");
    // front() is safe because wordsOr never returns an empty list; the parameter word gains a
    // trailing apostrophe.
    setCompilerWords(wordsOr(*tables, "param", "usual", "usual").front() + "'",
                     wordsOr(*tables, "class", "main", "main").front());
    // Moved only now because the lines above still read through tables.
    state->tables = std::move(tables);
    {
        std::lock_guard lock(gStateMutex);
        // The old snapshot is freed only when the last reader that holds it lets go.
        gState = std::move(state);
    }
    setDictionary(&gInstalled);
    prepareOutOfMemoryReport();
    for (auto listener : gListeners)
        listener();
}

void unloadProjectDictionary()
{
    {
        std::lock_guard lock(gStateMutex);
        gState = std::make_shared<tProjectState>();
    }
    // Detached before the cached words are reset, so the core no longer reads names through
    // gInstalled.
    setDictionary(nullptr);
    resetCachedWords();
}

bool loadProjectDictionary(std::string_view language, bool checkOnly)
{
    const std::string name = languageName(language);
    // An already installed language succeeds without rereading, even with checkOnly.
    if (name == currentState()->language)
        return true;
    // The name becomes part of a file name: a project must not reach outside its folder with it.
    if (!isPlainLanguageName(name))
        return false;
    try {
        std::shared_ptr<const TDTables> tables;
        // A readable file without entries falls through to the resource of the same name.
        if (auto file = tFileStream::tryOpen(gStartup.projectDirectory + name + ".ldx", tFileMode::read)) {
            TDTables fromFile = readCodedDictionary(*file);
            // A file without sections, or whose first section is empty, stands for nothing.
            if (!fromFile.empty() && !fromFile.sections.front().pairs.empty())
                tables = std::make_shared<const TDTables>(std::move(fromFile));
        }
        if (!tables) {
            const auto coded = findResource(upperAscii(name), "LDI");
            if (!coded)
                return false;
            tMemoryView view(coded->data(), coded->size());
            tables = std::make_shared<const TDTables>(readCodedDictionary(view));
        }
        // With checkOnly the tables are parsed and dropped, so a bad dictionary is found without
        // changing state.
        if (!checkOnly)
            installProjectDictionary(std::move(tables), name);
        return true;
    } catch (const std::exception&) {
        // Any failure to read or parse leaves the current snapshot in place.
        return false;
    }
}

bool isCurrentLanguage(std::string_view language)
{
    return languageName(language) == currentState()->language;
}

std::string projectLanguage()
{
    return currentState()->language;
}

std::shared_ptr<const TDTables> projectDictionary()
{
    return currentState()->tables;
}

std::string getStr(std::string_view section, std::string_view key, bool complain)
{
    const auto state = currentState();
    if (!state->tables) {
        gAlert.load()("Internal error - Dictionary not initialised in getStr", true);
        // Reached only when the alert handler returns, as test handlers may.
        return {};
    }
    std::string value;
    // An absent key leaves value empty, and it is reported only when complain is set.
    if (!state->tables->lookup(section, key, value) && complain)
        gAlert.load()("Translation Error - Unknown language string: " + std::string(section) + "-"
                          + std::string(key),
                      false);
    return value;
}

std::string setterFormOf(std::string_view name)
{
    const auto state = currentState();
    // Only the first word is used: "colour red" gives prefix + "colour" + suffix.
    return state->setterPrefix + std::string(name.substr(0, name.find(' '))) + state->setterSuffix;
}

tDictionaryAlert setDictionaryAlert(tDictionaryAlert alert)
{
    // Null restores the message-box handler; the handler it replaces is returned.
    return gAlert.exchange(alert ? alert : &defaultAlert);
}

void onProjectDictionaryInstalled(void (*listener)())
{
    gListeners.push_back(listener);
}

} // namespace zembrio
