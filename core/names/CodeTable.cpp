/*
 * Interns a language's fixed names in a set order at each language load, so that their codes land
 * where the rest of the system expects them. It also fills the property rows and class aliases
 * from the loaded dictionary's sections. BuildCodeTable is the only writer: it resets the shared
 * tables, then runs numbered steps whose order decides each code, and the other functions only
 * read what it left. Spellings come from dictionary entries split into words, with the internal
 * name wrapped in '@' when an entry is empty, so every row and list gets at least one spelling.
 */
#include "core/names/CodeTable.h"

#include "core/names/DictionaryLookup.h"
#include "core/names/NameCompare.h"
#include "core/values/TextParts.h"
#include "core/values/ValueSettings.h"

namespace zembrio {

namespace {

// One spelling of a built-in class that has several spellings, paired with the code of that
// class's first spelling.
struct tClassAlias {
    std::string spelling;
    tNameCode firstCode;
};

// Rebuilt under the interpreter lock at each language load; read-only afterwards.
tFixedCodes gCodes;
tPropertyRow gRows[kPropertyRowCount];
tNameCode gEventLow = 0, gEventHigh = 0;
std::vector<tClassAlias> gClassAliases;

std::string entry(std::string_view section, std::string_view key)
{
    std::string out;
    dictionary().projectText(section, key, out);
    return out;
}

// The spellings of an internal name in section "dict"; the internal name alone without an entry.
std::vector<std::string> spellingsOf(std::string_view internalName)
{
    // Never returns an empty list, so callers may take front() without a check.
    std::vector<std::string> words = splitWords(entry("dict", internalName));
    if (words.empty())
        words.push_back("@" + std::string(internalName) + "@");
    return words;
}

// Interns every spelling in entry order and appends each code when codes is given; the interning
// alone fixes the codes of the names interned after it.
void internAll(std::string_view internalName, std::vector<tNameCode>* codes = nullptr)
{
    for (const std::string& s : spellingsOf(internalName)) {
        const tNameCode c = Intern(s);
        if (codes)
            codes->push_back(c);
    }
}

tNameCode internPrimary(std::string_view section, std::string_view key)
{
    return Intern(primaryName(section, key));
}

void appendWord(std::string& list, const std::string& word)
{
    if (word.empty())
        return;
    if (!list.empty())
        list += ' ';
    list += word;
}

// The first spelling gives the row its name and setter codes. Each further spelling adds its
// setter form and itself to the extra lists, then the "set" and "get" sections add their entries.
// For spellings {a, b, c} the getters read "b c" before the "get" entry; a row with one spelling
// gets extras only from those sections.
void fillRow(int row, std::string_view internalName)
{
    tPropertyRow& r = gRows[row];
    const tDictionaryLookup& dict = dictionary();
    r.spellings = spellingsOf(internalName);
    std::string setters, getters;
    for (size_t i = 1; i < r.spellings.size(); ++i) {
        appendWord(setters, dict.setterForm(r.spellings[i]));
        appendWord(getters, r.spellings[i]);
    }
    appendWord(setters, entry("set", internalName));
    appendWord(getters, entry("get", internalName));
    r.moreSetterNames = setters;
    r.moreGetterNames = getters;
    r.nameCode = Intern(r.spellings.front());
    r.setterCode = Intern(dict.setterForm(r.spellings.front()));
}

} // namespace

const tFixedCodes& fixedCodes()
{
    return gCodes;
}

void BuildCodeTable()
{
    // The reset must come first because the code lists below are appended to; without it a second
    // load would keep the previous language's codes.
    gCodes = {};
    // 1. Life-cycle names, then the default action; the event range starts after them.
    internAll("create");
    internAll("destroy");
    gCodes.defaultAction = internPrimary("name", "defaultaction");
    // The count is taken after defaultaction, so IsEvent admits only codes interned from here up
    // to gEventHigh.
    gEventLow = NameCount();

    // 2. Events.
    std::vector<tNameCode> events;
#define ZEMBRIO_EVENT(name) events.push_back(Intern("\xB7" name));
#include "core/names/EventNames.def"
#undef ZEMBRIO_EVENT
    gEventHigh = NameCount();
    const tNameCode leftDown = Intern("\xB7onLeftDown");
    // The run holds at most six events, starting at the left-down event in list order; it stays
    // empty when that event is not in the list.
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == leftDown)
            gCodes.mouseButtonEvents.assign(events.begin() + i, events.begin() + std::min(i + 6, events.size()));

    // 3. Names the evaluator needs.
#define ZEMBRIO_FIXED_NAME(field, name) gCodes.field = Intern(name);
#include "core/names/FixedNames.def"
#undef ZEMBRIO_FIXED_NAME

    // 4. Class and system-variable names; texts kept without interning.
    gCodes.mainClass = internPrimary("class", "main");
    gCodes.initList = internPrimary("name", "initList");
    gCodes.namePrefix = internPrimary("name", "namePrefix");
    gCodes.savePicture = internPrimary("name", "savePicture");
    gCodes.voiceCommand = internPrimary("name", "voiceCommand");
    gCodes.fileName = internPrimary("name", "fileName");
    gCodes.windowClass = internPrimary("class", "Window");
    // The words are replaced only when the dictionary has some, so an empty entry leaves the
    // settings as they were.
    if (std::vector<std::string> any = splitWords(entry("dict", "any")); !any.empty())
        gValueSettings.anyWords = std::move(any);
    gCodes.toplevelWord = primaryName("dict", "toplevel");
    gCodes.errorWord = entry("other", "error");

    // 5. Property rows.
    for (tPropertyRow& r : gRows)
        r = {};
// Every row was cleared above, so a row this list skips keeps nameCode 0, which RowName reads as
// no row.
#define ZEMBRIO_PROPERTY_ROW(row, name) fillRow(row, name);
#include "core/names/PropertyRows.def"
#undef ZEMBRIO_PROPERTY_ROW

    // 6. Code lists.
    for (const char* name : {"create", "destroy", "addBehaviour", "removeBehaviour"})
        internAll(name, &gCodes.lifeCycle);
    internAll("name", &gCodes.nameProperty);
    internAll(".name", &gCodes.nameProperty);

    // 7. Class-name aliases: every spelling of a class with several answers with the first one's code.
    gClassAliases.clear();
    // Only classes with two or more spellings are kept. Each of their spellings, the first
    // included, maps to the first one's code, so ClassCode also answers for the first spelling.
    for (const char* cls : {"button", "colorslider", "colourbutton", "joystick", "main", "mainwindow", "mediaplayer",
                            "melodybutton", "net", "page", "pageswitch", "pane", "separator", "slider", "switch",
                            "textbox", "toolbar", "toolbutton", "toolwindow", "turtle", "web", "widthswitch",
                            "window"}) {
        const std::vector<std::string> spellings = splitWords(entry("class", cls));
        if (spellings.size() < 2)
            continue;
        const tNameCode first = Intern(spellings.front());
        for (const std::string& s : spellings)
            gClassAliases.push_back({s, first});
    }
}

std::string RowName(int row)
{
    // Returns empty both for a row out of range and for one left unfilled.
    if (row < 0 || row >= kPropertyRowCount || gRows[row].nameCode == 0)
        return {};
    return NameOf(gRows[row].nameCode);
}

const tPropertyRow& PropertyRow(int row)
{
    static const tPropertyRow empty;
    // A row out of range gets one shared empty row, with empty lists and zero codes.
    return row >= 0 && row < kPropertyRowCount ? gRows[row] : empty;
}

void RowCodes(int row, std::vector<tNameCode>& setters, std::vector<tNameCode>& getters)
{
    setters.clear();
    getters.clear();
    const tPropertyRow& r = PropertyRow(row);
    // The codes are interned again from the row's stored texts on each call, after both vectors
    // are cleared.
    for (const std::string& s : splitWords(r.moreSetterNames))
        setters.push_back(Intern(s));
    for (const std::string& g : splitWords(r.moreGetterNames))
        getters.push_back(Intern(g));
}

bool IsEvent(tNameCode code)
{
    // Accepts codes above the count taken before the events and at most the count taken after
    // them.
    return code > gEventLow && code <= gEventHigh;
}

tNameCode ClassCode(std::string_view text)
{
    // A linear scan: the first alias whose spelling matches by sameName decides, and 0 means no
    // multi-spelling class has that text.
    for (const tClassAlias& a : gClassAliases)
        if (sameName(a.spelling, text))
            return a.firstCode;
    return 0;
}

} // namespace zembrio
