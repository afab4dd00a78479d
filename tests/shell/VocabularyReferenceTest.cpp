// The vocabulary reference the build writes: every catalogue key under the heading of its section, every
// property row and event, and inputs as the evaluator counts them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The reference's tables: heading -> first cell (without its backticks) -> the row's other cells.
using tReferenceRows = std::map<std::string, std::map<std::string, std::vector<std::string>>>;

// Splits a table line such as "| `fd` | 1 |" on " | ", starting after the opening bar. Traced: the
// first cell is " `fd`", and the last cell is taken from 9 with length 12-9-2, which gives "1".
// Both are then trimmed.
std::vector<std::string> cellsOf(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 1;
    for (size_t bar; (bar = line.find(" | ", start)) != std::string::npos; start = bar + 3)
        cells.push_back(line.substr(start, bar - start));
    cells.push_back(line.substr(start, line.size() - start - 2)); // before the closing " |"
    for (std::string& cell : cells) {
        // An all-space cell is emptied here, and the next erase then works on an empty string, so
        // it does nothing.
        cell.erase(0, cell.find_first_not_of(' '));
        cell.erase(cell.find_last_not_of(' ') + 1);
    }
    return cells;
}

// Strips exactly one enclosing pair of backticks, so "`in`" becomes "in". A lone backtick, or a
// cell without backticks, is kept as it is.
std::string unquoted(const std::string& cell)
{
    return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2) : cell;
}

// The heading is the text after the first space of a "#" line, so "## turtle" gives "turtle".
// Table lines before any heading are filed under "". A repeated first cell under one heading keeps
// the last row. A file that cannot be opened gives an empty map, which the first test reports.
tReferenceRows readReference()
{
    tReferenceRows rows;
    std::ifstream in(ZEMBRIO_VOCABULARY);
    std::string heading;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("#"))
            heading = line.substr(line.find(' ') + 1);
        else if (line.starts_with("| ") && line.ends_with(" |")) {
            std::vector<std::string> cells = cellsOf(line);
            const std::string first = unquoted(cells.front());
            cells.erase(cells.begin());
            rows[heading][first] = cells;
        }
    }
    return rows;
}

const tReferenceRows& reference()
{
    // Read once per process and shared by every test below.
    static const tReferenceRows rows = readReference();
    return rows;
}

// Gives nullptr when either the section or the first cell is absent, so callers can test the
// result without throwing.
const std::vector<std::string>* row(const std::string& heading, const std::string& first)
{
    const auto section = reference().find(heading);
    if (section == reference().end())
        return nullptr;
    const auto it = section->second.find(first);
    return it == section->second.end() ? nullptr : &it->second;
}

TEST(VocabularyReference, ListsEveryCatalogueKeyUnderItsSection)
{
    ASSERT_FALSE(reference().empty()) << ZEMBRIO_VOCABULARY << " is missing or empty";
    std::string section;
    std::vector<std::pair<std::string, std::string>> catalogue; // section title, key
// PrimitiveCatalogue.def is expected to invoke the section macro before its keys, so section holds
// the current title when each key is recorded.
#define ZEMBRIO_CATALOGUE_SECTION(id, title) section = title;
#define ZEMBRIO_PRIMITIVE_KEY(key) catalogue.emplace_back(section, key);
#include "runtime/PrimitiveCatalogue.def"
#undef ZEMBRIO_CATALOGUE_SECTION
#undef ZEMBRIO_PRIMITIVE_KEY
    for (const auto& [title, key] : catalogue)
        EXPECT_NE(row(title, key), nullptr) << key << " under " << title;
}

TEST(VocabularyReference, ListsEveryPropertyRowAndEvent)
{
// #number turns the row number into text, so property 47 is looked up as the first cell "47" under
// "Properties".
#define ZEMBRIO_PROPERTY_ROW(number, name) EXPECT_NE(row("Properties", #number), nullptr) << name;
#include "core/names/PropertyRows.def"
#undef ZEMBRIO_PROPERTY_ROW
#define ZEMBRIO_EVENT(name) EXPECT_NE(row("Events", name), nullptr) << name;
#include "core/names/EventNames.def"
#undef ZEMBRIO_EVENT
}

// Rows whose cells a reader relies on: spellings with synonyms, the kinds of input counts, a class's own
// commands and a property only some classes have.
TEST(VocabularyReference, RowsGiveSpellingsAndInputs)
{
    // cell indexes the cells that follow the first cell, which readReference removes, so 0 is the
    // table's second column.
    struct tCase {
        std::string heading, first;
        size_t cell;
        std::string expected;
    };
    const std::vector<tCase> cases = {
        {"Control flow", "repeat", 1, "2"},
        {"Value operations dispatched to the values' classes", "butfirst", 0, "`butfirst` `bf`"},
        {"Value operations dispatched to the values' classes", "+", 1, "2, written between them"},
        {"Value operations dispatched to the values' classes", "<unary ->", 1, "1, written after the sign"},
        {"Text input and output, keyboard, mouse and ports", "print", 1, "1, or any number in parentheses"},
        {"Text input and output, keyboard, mouse and ports", "in", 0, "`in`"},
        {"turtle", "forward", 0, "`forward` `fd`"},
        {"turtle", "forward", 1, "1"},
        {"Properties", "47", 1, "`pencolour` `pc`"},
        {"Properties", "47", 2, "`setpencolour` `setpc`"},
        {"Events", "onClick", 0, "`onclick`"},
    };
    for (const tCase& c : cases) {
        const std::vector<std::string>* cells = row(c.heading, c.first);
        ASSERT_NE(cells, nullptr) << c.first << " under " << c.heading;
        // This check keeps the subscript on the next line in range, and ASSERT stops the test
        // before it could read past the row.
        ASSERT_GT(cells->size(), c.cell) << c.first;
        EXPECT_EQ((*cells)[c.cell], c.expected) << c.first << " under " << c.heading;
    }
}

} // namespace
