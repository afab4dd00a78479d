/*
 * Turns the items of a Logo list into a flat sequence of typed elements that ends with etEnd.
 * Constants, quoted words, variables, parentheses, operators by class and plain names become one
 * element each; names are split at apostrophes into object-prefix elements followed by the name.
 * tCompiler appends to one array and marks each element that follows "(" directly or through
 * prefixes. compileListItems drives it over an instruction list, a body's lines or a regrouped
 * case table, while appendCompiledItem adds one item, elementCountOf predicts its element count
 * and setCompilerWords replaces the prefix and main class name used when splitting.
 */
#include "core/eval/CompiledArray.h"

#include "core/errors/LogoException.h"
#include "core/eval/Tier.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"

#include <memory>

namespace zembrio {

namespace {

// Set at each language load, under the interpreter lock.
std::string gUsualPrefix = "usual'";
std::string gMainClassName = "main";
const std::string kInternalUsualPrefix = "\xB7param\xB7usual'";

bool startsWithName(std::string_view text, std::string_view prefix)
{
    // Only the first prefix.size() characters are compared, and by compareNames rather than ==, so
    // the match follows the name comparison rules.
    return text.size() >= prefix.size() && compareNames(text.substr(0, prefix.size()), prefix) == 0;
}

bool isConstantItem(tlogoobject* item)
{
    // Booleans are constants too: "if true [...]" must not look for a procedure named true.
    return !item->IsWord() || item->IsNumber() || item->IsBool();
}

class tCompiler {
public:
    explicit tCompiler(tCompiledArray* array) : m_array(array) {}

    void addItem(tlogoobject* item)
    {
        if (isConstantItem(item)) {
            addConstant(item);
            return;
        }
        std::string text;
        item->AsText(text);
        // A word starting with a quote becomes a constant holding the text after the quote.
        if (!text.empty() && text[0] == '"') {
            tlogoobject* word = makeLongLivedWord(std::string_view(text).substr(1));
            addConstant(word);
            return;
        }
        if (!text.empty() && text[0] == ':') {
            // ":n" becomes a variable element carrying the interned code of n.
            add(etVariable, Intern(std::string_view(text).substr(1)));
            return;
        }
        classifyName(text);
    }

    void addEnd() { add(etEnd, 0); }

    void addConstant(tlogoobject* value)
    {
        addRef(value);
        // flagFor runs before push_back, so it judges the previous element; the count taken by
        // addRef is released in the destructor.
        m_array->elements.push_back({etConst, flagFor(), 0, value});
    }

private:
    void classifyName(std::string_view text)
    {
        // Any single character outside these operators becomes a plain name element.
        if (text.size() == 1) {
            switch (text[0]) {
            case '(':
                add(etLpar, 0);
                return;
            case ')':
                add(etRpar, 0);
                return;
            case '*':
            case '/':
                add(etMulOp, Intern(text));
                return;
            case '+':
            case '-':
                add(etAddOp, Intern(text));
                return;
            case '<':
            case '=':
            case '>':
                add(etRelOp, Intern(text));
                return;
            default:
                add(etUnknownOp, Intern(text));
                return;
            }
        }
        // Two-character text is a comparison or a plain name and is never split at an apostrophe,
        // which elementCountOf relies on when it returns 1 for it.
        if (text.size() == 2) {
            add(text == "<=" || text == ">=" || text == "<>" ? etRelOp : etUnknownOp, Intern(text));
            return;
        }
        if (startsWithName(text, gUsualPrefix) || startsWithName(text, kInternalUsualPrefix)) {
            // When both prefixes match, the language's own prefix is the one stripped.
            const size_t prefixLength = startsWithName(text, gUsualPrefix) ? gUsualPrefix.size()
                                                                           : kInternalUsualPrefix.size();
            add(etUsualPrefix, 0);
            add(etUnknownOp, Intern(text.substr(prefixLength)));
            return;
        }
        // Each apostrophe ends an object prefix: "a'b'c" gives prefixes a and b, then the name c;
        // an empty part, as in "'c", names the main class.
        for (size_t apostrophe; (apostrophe = text.find('\'')) != std::string_view::npos;) {
            const std::string_view object = text.substr(0, apostrophe);
            add(etObjectPrefixFun, Intern(object.empty() ? std::string_view(gMainClassName) : object));
            text.remove_prefix(apostrophe + 1);
        }
        add(etUnknownOp, Intern(text));
    }

    bool flagFor() const
    {
        if (m_array->elements.empty())
            return false;
        const tElement& prev = m_array->elements.back();
        if (prev.kind == etLpar)
            return true;
        // The flag carries through prefixes, so in "(a'b" both the prefix a and the name b are
        // marked as following the parenthesis.
        return prev.afterParen && (prev.kind == etObjectPrefixFun || prev.kind == etUsualPrefix);
    }

    void add(uint8_t kind, tNameCode code) { m_array->elements.push_back({kind, flagFor(), code, nullptr}); }

    tCompiledArray* m_array;
};

// Regroups a case table: each item of a run followed by a list gives the pair (item list); a list alone
// gives the one-item default pair.
tRef<tLogoList> regroupCaseTable(tLogoList* list)
{
    // Example: [x y [1] [2]] gives [[x [1]] [y [1]] [[2]]]; the walk stops at the first element
    // whose first() is null.
    tListBuilder pairs;
    std::vector<tlogoobject*> run;
    for (tLogoList* c = list; c && c->first(); c = c->rest()) {
        tlogoobject* item = c->first();
        if (!item->IsList()) {
            run.push_back(item);
            continue;
        }
        if (run.empty()) {
            tListBuilder pair;
            pair.append(item);
            pairs.append(pair.take().get());
        }
        for (tlogoobject* key : run) {
            tListBuilder pair;
            pair.append(key);
            pair.append(item);
            pairs.append(pair.take().get());
        }
        run.clear();
    }
    // Items left over with no list after them make the table malformed.
    if (!run.empty())
        throw eLogoException(erBadStructure, list);
    return pairs.take();
}

} // namespace

tCompiledArray::~tCompiledArray()
{
    // Releases the count each constant holds and deletes the site caches and the tier it owns.
    delete tier;
    for (tElement& e : elements) {
        release(e.value);
        delete e.cache;
    }
}

void setCompilerWords(std::string usualPrefix, std::string mainClassName)
{
    gUsualPrefix = std::move(usualPrefix);
    gMainClassName = std::move(mainClassName);
    // Moving the version invalidates every site cache, since names now compile and resolve
    // differently.
    raiseLookupVersion(); // a language load renames everything
}

tCompiledArray* compileListItems(tLogoList* list, uint8_t mode)
{
    // Held in a unique_ptr so the array is freed if regrouping throws; it is handed out with a
    // count of 0.
    auto array = std::make_unique<tCompiledArray>();
    array->mode = mode;
    tCompiler compiler(array.get());
    if (mode == kCompileCaseTable) {
        tRef<tLogoList> table = regroupCaseTable(list);
        compiler.addConstant(table.get());
    } else {
        for (tLogoList* c = list; c && c->first(); c = c->rest()) {
            tlogoobject* item = c->first();
            // In body mode a list item is a line whose items join the one sequence; any other item
            // compiles as a single item.
            auto* line = mode == kCompileBody ? valueCast<tLogoList>(item) : nullptr;
            if (!line) {
                compiler.addItem(item);
                continue;
            }
            for (tLogoList* l = line; l && l->first(); l = l->rest())
                compiler.addItem(l->first());
        }
    }
    compiler.addEnd();
    return array.release();
}

void appendCompiledItem(tCompiledArray& array, tlogoobject* item)
{
    // A temporary compiler on the existing array, so the first new element's afterParen is judged
    // against the element already last.
    tCompiler(&array).addItem(item);
}

int32_t elementCountOf(tlogoobject* item)
{
    if (isConstantItem(item))
        return 1;
    std::string text;
    item->AsText(text);
    // Mirrors classifyName: short texts, quoted words and variables give one element, the usual
    // prefix two, and "a'b'c" three.
    if (text.size() <= 2 || text[0] == '"' || text[0] == ':')
        return 1;
    if (startsWithName(text, gUsualPrefix) || startsWithName(text, kInternalUsualPrefix))
        return 2;
    int32_t n = 1;
    for (char c : text)
        n += c == '\'';
    return n;
}

} // namespace zembrio
