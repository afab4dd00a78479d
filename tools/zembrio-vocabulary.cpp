// zembrio-vocabulary: writes the vocabulary reference of a language in Markdown: every global primitive of
// the catalogue, section by section, every built-in class with its commands, every property and every
// event, each with its spellings and inputs. It starts the runtime without windows and reads the tables
// the registration filled, so the inputs are those the evaluator counts, not a copy that could drift.
//
//   zembrio-vocabulary OUTPUT.md [LANGUAGE]
#include "core/names/CodeTable.h"
#include "core/names/Descriptors.h"
#include "core/names/DictionaryLookup.h"
#include "platform/CodePage.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/processes/GlobalLock.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/ProjectDictionary.h"
#include "shell/Runtime.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zembrio;

// One catalogue section: its title and the primitive keys listed under it, in the order the
// catalogue gives them.
struct tCatalogueSectionKeys {
    std::string title;
    std::vector<std::string> keys;
};

// Expands the catalogue definition file with two macros: each section entry starts a new section,
// and each key entry goes into the most recently started one. A key therefore belongs to the
// nearest section above it in the file. The section id is not used.
std::vector<tCatalogueSectionKeys> catalogueSections()
{
    std::vector<tCatalogueSectionKeys> sections;
#define ZEMBRIO_CATALOGUE_SECTION(id, title) sections.push_back({title, {}});
#define ZEMBRIO_PRIMITIVE_KEY(key) sections.back().keys.emplace_back(key);
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY
    return sections;
}

// One property row: its number and the internal name, or key, that the row stands for.
struct tPropertyRowKey {
    int row;
    std::string key;
};

// Collects the rows in definition-file order. Two rows may carry the same key, and later code
// deals with that repeat.
std::vector<tPropertyRowKey> propertyRows()
{
    std::vector<tPropertyRowKey> rows;
#define ZEMBRIO_PROPERTY_ROW(row, name) rows.push_back({row, name});
#include "core/names/PropertyRows.def"
#undef ZEMBRIO_PROPERTY_ROW
    return rows;
}

// Splits on any whitespace through stream extraction, so "fd  forward" gives {"fd", "forward"}.
// Empty or blank text gives no words.
std::vector<std::string> splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The spellings that the current dictionary gives a key in one section. When nothing is written
// into the entry, the result is empty because the entry starts empty.
std::vector<std::string> dictionaryWords(std::string_view section, std::string_view key)
{
    std::string entry;
    dictionary().projectText(section, key, entry);
    return splitWords(entry);
}

// Makes a Markdown code span for a table cell.
std::string code(std::string_view text)
{
    return "`" + std::string(text) + "`";
}

// Writes each word as a code span, separated by single spaces. {"fd", "forward"} becomes "`fd`
// `forward`". An empty list gives the `empty` text instead, such as "-" or "no english name".
std::string joined(const std::vector<std::string>& words, std::string_view empty = "")
{
    if (words.empty())
        return std::string(empty);
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + code(w);
    return out;
}

// What a call takes, as the evaluator reads it.
std::string inputsOf(const tTabDesc* entry)
{
    // A null entry or a non-procedure entry gives "-", because dynamic_cast of a null pointer
    // yields null.
    const auto* proc = dynamic_cast<const tProcDesc*>(entry);
    if (proc == nullptr)
        return "-";
    // Operators are described by where their operands go, not by inputCount.
    switch (proc->elementType) {
    case etAddOp:
    case etMulOp:
    case etRelOp:
        return "2, written between them";
    case etUnOp:
        return "1, written after the sign";
    default:
        break;
    }
    // For example, inputCount 1 with variableInputs becomes "1, or any number in parentheses".
    std::string inputs = std::to_string(proc->inputCount);
    if (proc->variableInputs)
        inputs += ", or any number in parentheses";
    return inputs;
}

// The entries of one table that a key's spellings name, in the dictionary's order.
struct tSpelledEntry {
    std::vector<std::string> spellings;
    const tTabDesc* entry = nullptr;
};

// Looks up every dictionary spelling of the key in the table and keeps only the spellings the
// table knows. The entry of the first known spelling supplies the inputs.
tSpelledEntry spelledEntry(const tLogoTab& table, std::string_view key)
{
    tSpelledEntry found;
    for (const std::string& word : dictionaryWords("dict", key))
        if (const tTabDesc* entry = table.LookupByText(word)) {
            found.spellings.push_back(word);
            // Later spellings may have entries of their own, but they do not replace the first
            // one.
            found.entry = found.entry ? found.entry : entry;
        }
    // Operators and the few names that are the same in every language are registered as they stand.
    if (found.entry == nullptr)
        if (const tTabDesc* entry = table.LookupByText(key)) {
            found.spellings.emplace_back(key);
            found.entry = entry;
        }
    return found;
}

// Which dictionary key a spelling belongs to: the runtime's tables know spellings, the reference groups
// them by key.
class tSpellingKeys {
public:
    // Maps each spelling's name code to its key in the dict section. Words with no name code are
    // skipped. emplace keeps the first key when one spelling appears under two keys. With no
    // dictionary or no dict section the map stays empty.
    tSpellingKeys()
    {
        const auto tables = projectDictionary();
        if (const TDTable* dict = tables ? tables->section("dict") : nullptr)
            for (const auto& [key, value] : dict->pairs)
                for (const std::string& word : splitWords(value))
                    if (const tNameCode c = FindCode(word))
                        m_keys.emplace(c, key);
    }
    // Returns an empty string for an unknown spelling, and callers then use the spelling itself as
    // the key.
    std::string keyOf(tNameCode spelling) const
    {
        const auto it = m_keys.find(spelling);
        return it == m_keys.end() ? std::string() : it->second;
    }

private:
    std::map<tNameCode, std::string> m_keys;
};

// Writes the whole reference into one stream, reading the runtime's tables, the catalogue and
// property definitions, and the dictionary.
class tVocabularyWriter {
public:
    // The members initialised in their declarations (sections, spelling keys, rows) are ready
    // before this body runs. collectPropertyClasses must come after m_classes is filled, because
    // it walks that map.
    tVocabularyWriter(std::ostream& out, tMainLogoObject& main, std::set<std::string> registered,
                      std::string language)
        : m_out(out), m_main(main), m_registered(std::move(registered)), m_language(std::move(language))
    {
        m_classes.emplace(fixedCodes().mainClass, &m_main);
        for (tmultiobject* child : m_main.children())
            m_classes.emplace(FindCode(child->name()), child);
        collectPropertyClasses();
    }

    // The section order here matches the "Contents" line written above it.
    void write()
    {
        m_out << "# Zembrio vocabulary (" << m_language << ")\n\n"
              << "Generated from the primitive catalogue and the " << m_language
              << " dictionary when the runtime is built; edit those, not this file.\n\n"
              << "- **Spellings**: the names a project may use; the first is the one the runtime writes. Names "
                 "compare without regard to case.\n"
              << "- **Inputs**: how many inputs a call takes. \"Or any number in parentheses\": "
                 "`(print 1 2 3)` gives more, `(print)` fewer.\n"
              << "- **Not built yet**: the name is reserved, but this runtime has no such primitive.\n\n"
              << "Contents: global primitives (by section of the catalogue), classes, properties, events.\n\n";
        writeGlobalPrimitives();
        writeClasses();
        writeProperties();
        writeEvents();
    }

private:
    // A key counts as built only when registration reported it. Built keys show the spellings the
    // main object's own table knows, plus their inputs. Unbuilt keys show the dictionary spellings
    // and "not built yet".
    void writeGlobalPrimitives()
    {
        m_out << "## Global primitives\n\n"
              << "The primitives of the main object: every object reaches them, since the main object is the "
                 "last one every name is looked up in.\n\n";
        for (const tCatalogueSectionKeys& section : m_sections) {
            m_out << "### " << section.title << "\n\n| key | spellings | inputs |\n|---|---|---|\n";
            for (const std::string& key : section.keys) {
                const bool built = m_registered.contains(key);
                const tSpelledEntry found = spelledEntry(m_main.ownMethods(), key);
                // A name that is not built is still reserved: the dictionary spells it.
                const std::vector<std::string> spellings = built ? found.spellings : dictionaryWords("dict", key);
                m_out << "| " << code(key) << " | " << joined(spellings, "no " + m_language + " name") << " | "
                      << (built ? inputsOf(found.entry) : "not built yet") << " |\n";
            }
            m_out << "\n";
        }
    }

    // Walks the class section of the dictionary in its own order. Without that section only the
    // heading and introduction are written.
    void writeClasses()
    {
        m_out << "## Classes\n\n"
              << "`new \"CLASS [PROPERTY VALUE ...]` makes an object of a class. Each object also answers to "
                 "the global primitives and to the procedures of its class's ancestors.\n\n";
        const auto tables = projectDictionary();
        const TDTable* classes = tables ? tables->section("class") : nullptr;
        if (classes == nullptr)
            return;
        for (const auto& [key, value] : classes->pairs) {
            const std::vector<std::string> spellings = splitWords(value);
            m_out << "### " << (spellings.empty() ? key : spellings.front()) << "\n\nSpellings: "
                  << joined(spellings) << ".";
            // For a prefix "t", this writes `t1`, `t2` ...
            if (const std::vector<std::string> prefix = dictionaryWords("prefix", key); !prefix.empty())
                m_out << " New objects are named " << code(prefix.front() + "1") << ", "
                      << code(prefix.front() + "2") << " ...";
            m_out << "\n\n";
            // Only the main class and the main object's direct children are in m_classes, so any
            // other class reads as not built.
            tmultiobject* cls = spellings.empty() ? nullptr : classNamed(spellings.front());
            if (cls == &m_main)
                m_out << "The main object: its commands are the global primitives above.\n\n";
            else if (cls == nullptr)
                m_out << "Not built yet.\n\n";
            else
                writeClassEntries(*cls);
        }
    }

    // The ancestor list leaves out the class itself and the main object, whose commands the global
    // section already lists.
    void writeClassEntries(tmultiobject& cls)
    {
        std::vector<std::string> ancestors;
        for (const tmultiobject* a : cls.ancestors())
            if (a != &cls && a != &m_main)
                ancestors.push_back(a->name());
        if (!ancestors.empty())
            m_out << "Also answers to the commands of: " << joined(ancestors) << ".\n\n";

        // Every spelling of a key registers an entry of its own; the table shows one row per key.
        std::vector<std::string> order;
        // The map groups the spellings by key, and `order` keeps the first-seen order that the
        // map's sorting would lose.
        std::map<std::string, std::pair<std::vector<std::string>, const tTabDesc*>> byKey;
        cls.ownMethods().ForEachInOrder([&](tTabDesc* entry) {
            // Property accessors are skipped here because they are listed as properties below.
            // Entries that are not procedures are skipped too.
            if (dynamic_cast<tPropertyProc*>(entry) != nullptr || entry->AsProc() == nullptr)
                return;
            const std::string name = NameOf(entry->code);
            if (name.empty() || name.front() == '@')
                return;
            // A spelling the dictionary does not know gets a row of its own under its own name.
            std::string key = m_spellingKeys.keyOf(entry->code);
            if (key.empty())
                key = name;
            auto [it, fresh] = byKey.try_emplace(key);
            if (fresh)
                order.push_back(key);
            it->second.first.push_back(name);
            // The last entry seen for a key supplies the row's inputs.
            it->second.second = entry;
        });
        if (!order.empty()) {
            m_out << "| command | spellings | inputs |\n|---|---|---|\n";
            for (const std::string& key : order) {
                const auto& [names, entry] = byKey[key];
                m_out << "| " << code(key) << " | " << joined(names) << " | " << inputsOf(entry) << " |\n";
            }
            m_out << "\n";
        }
        // The properties follow the row order. `listed` keeps one name per key when rows share a
        // key, and that name comes from the first such row.
        std::vector<std::string> properties;
        std::set<std::string> listed;
        for (const auto& [row, key] : m_rows)
            if (hasProperty(key, cls) && listed.insert(key).second)
                properties.push_back(NameOf(PropertyRow(row).nameCode));
        if (!properties.empty())
            m_out << "Properties: " << joined(properties) << ".\n\n";
    }

    // Writes one line per row, so a key shared by two rows appears twice, each time with its own
    // row number.
    void writeProperties()
    {
        m_out << "## Properties\n\n"
              << "A property is read by its name (`pencolour`) and set by its setter (`setpencolour [255 0 0]`), "
                 "in a creation list (`new \"turtle [pencolour red]`) or with `set`. Project files store it by "
                 "its row. Classes: the built-in classes whose objects keep the property; \"-\" where none "
                 "does, since its class is not built yet or every object gets it as it is made (`name`, "
                 "`keymenu`).\n\n"
                 "| row | key | spellings | setters | classes |\n|---|---|---|---|---|\n";
        for (const auto& [row, key] : m_rows)
            writeProperty(row, key);
        m_out << "\n";
    }

    // The setters are the name of setterCode, when it is non-zero, followed by any further setter
    // names. A property counts as read only when some class registers it and no registering class
    // can set it.
    void writeProperty(int row, std::string_view key)
    {
        const tPropertyRow& r = PropertyRow(row);
        std::vector<std::string> setters;
        if (r.setterCode != 0)
            setters.push_back(NameOf(r.setterCode));
        for (const std::string& s : splitWords(r.moreSetterNames))
            setters.push_back(s);
        std::vector<std::string> classes;
        // The classes come out alphabetically, since a std::set of names sorts them.
        if (const auto it = m_propertyClasses.find(std::string(key)); it != m_propertyClasses.end())
            classes.assign(it->second.begin(), it->second.end());
        const bool readOnly = !classes.empty() && !m_settable.contains(std::string(key));
        m_out << "| " << row << " | " << code(key) << " | " << joined(r.spellings) << " | "
              << (readOnly ? "read only" : joined(setters)) << " | "
              << joined(classes, "-") << " |\n";
    }

    // One row per event in the event definition file, with its spellings taken only from the dict
    // section. An event the dictionary lacks gets an empty spellings cell.
    void writeEvents()
    {
        m_out << "## Events\n\n"
              << "An object runs the instructions of an event when it happens: `setevent \"onclick [print "
                 "\"hello]`, or `onclick [print \"hello]` in a creation list.\n\n"
              << "| key | spellings |\n|---|---|\n";
#define ZEMBRIO_EVENT(name) m_out << "| " << code(name) << " | " << joined(dictionaryWords("dict", name)) << " |\n";
#include "core/names/EventNames.def"
#undef ZEMBRIO_EVENT
        m_out << "\n";
    }

    // Finds a class by the name code of one spelling; an unknown spelling gives nullptr.
    tmultiobject* classNamed(const std::string& spelling) const
    {
        const auto it = m_classes.find(FindCode(spelling));
        return it == m_classes.end() ? nullptr : it->second;
    }

    // Which built-in classes register each property, and whether any of them can set it. A property is
    // known by its internal name: two rows may stand for the same one (xCor, yCor).
    void collectPropertyClasses()
    {
        // emplace keeps the first key that a row number appears with.
        std::map<int, std::string> keyOfRow;
        for (const auto& [row, key] : m_rows)
            keyOfRow.emplace(row, key);
        // Every class in m_classes is scanned, the main object included.
        for (const auto& named : m_classes) {
            const auto& cls = named.second;
            cls->ownMethods().ForEach([&](tTabDesc* entry) {
                if (const auto* property = dynamic_cast<tPropertyProc*>(entry)) {
                    // A row missing from the definition file is filed under an empty key, which no
                    // printed line uses.
                    const std::string& key = keyOfRow[property->access->row];
                    m_propertyClasses[key].insert(cls->name());
                    // One class with a setter is enough to make the key settable for every class.
                    if (property->access->set != nullptr)
                        m_settable.insert(key);
                }
            });
        }
    }

    // Compares by class name, as collectPropertyClasses stored it.
    bool hasProperty(const std::string& key, const tmultiobject& cls) const
    {
        const auto it = m_propertyClasses.find(key);
        return it != m_propertyClasses.end() && it->second.contains(cls.name());
    }

    std::ostream& m_out;
    tMainLogoObject& m_main;
    // The catalogue keys that the primitive families reported while the runtime started.
    const std::set<std::string> m_registered;
    const std::string m_language;
    const std::vector<tCatalogueSectionKeys> m_sections = catalogueSections();
    const tSpellingKeys m_spellingKeys;
    std::map<tNameCode, tmultiobject*> m_classes;
    const std::vector<tPropertyRowKey> m_rows = propertyRows();
    // The classes are sorted by name.
    std::map<std::string, std::set<std::string>> m_propertyClasses; // internal name -> class names, in order
    std::set<std::string> m_settable;
};

// The tables are read as processes read them: under the interpreter lock.
struct tInterpreterLockHeld {
    // Entering in the constructor and leaving in the destructor releases the lock even when
    // writing throws.
    tInterpreterLockHeld() { globalLock().enter(); }
    ~tInterpreterLockHeld() { globalLock().leave(); }
    // Copying is deleted so that each enter is matched by exactly one leave.
    tInterpreterLockHeld(const tInterpreterLockHeld&) = delete;
    tInterpreterLockHeld& operator=(const tInterpreterLockHeld&) = delete;
};

} // namespace

int main(int argc, char** argv)
{
    // Takes the output file and an optional language, which defaults to english.
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zembrio-vocabulary OUTPUT.md [LANGUAGE]\n");
        return 2;
    }
    const std::string language = argc == 3 ? argv[2] : "english";
    try {
        // The families say which catalogue keys they register: the others are not built yet.
        std::set<std::string> registered;
        // The observer must be set before the runtime is built, because registration happens while
        // tRuntime is constructed. It is cleared right after construction.
        observeRegistration([&](tCatalogueSection, std::string_view key) { registered.emplace(key); });
        tRuntime runtime(language);
        observeRegistration(nullptr);

        std::ostringstream text;
        {
            // The lock is held only while the text is generated, and is released before the file
            // is written.
            const tInterpreterLockHeld lock;
            tVocabularyWriter(text, runtime.main(), std::move(registered), languageName(language)).write();
        }
        // Written whole once it is complete, so that a failed run leaves no half reference for the build.
        // The names are in the language's code page; the reference is read as UTF-8 like every other text.
        std::ofstream out(argv[1], std::ios::binary);
        // The whole text is converted in one call, from the language's code page to UTF-8.
        out << codePageToUtf8(text.str());
        // Closing before the check makes a failed final flush show up as a write error.
        out.close();
        if (!out) {
            std::fprintf(stderr, "zembrio-vocabulary: cannot write %s\n", argv[1]);
            return 2;
        }
    } catch (const std::exception& e) {
        // Failures while starting the runtime or writing the text end with status 2. When those
        // throw, the output file has not been opened yet.
        std::fprintf(stderr, "zembrio-vocabulary: %s\n", e.what());
        return 2;
    }
    return 0;
}
