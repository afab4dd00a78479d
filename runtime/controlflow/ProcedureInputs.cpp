// Primitives that take a procedure as an input: "apply", "map", "filter" and "generate". A procedure
// input is a name, a definition list or a template; the last two become temporary procedures that live
// only while the primitive runs.
#include "core/errors/LogoException.h"
#include "core/eval/Evaluator.h"
#include "core/eval/UserProcedures.h"
#include "core/names/DictionaryLookup.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

namespace zembrio {

namespace {

// How deep each primitive is nested, to give its temporary procedures distinct names.
struct tNesting {
    const char* primitive;
    // Rises for each open call of the primitive, so nested calls make distinct temporary names.
    int32_t depth = 0;
};
tNesting gApply{"apply"}, gMap{"map"}, gFilter{"filter"}, gGenerate{"generate"};

class tNestingScope {
public:
    explicit tNestingScope(tNesting& n) : m_nesting(n) { ++n.depth; }
    ~tNestingScope() { --m_nesting.depth; }
    tNestingScope(const tNestingScope&) = delete;
    tNestingScope& operator=(const tNestingScope&) = delete;

private:
    tNesting& m_nesting;
};

tValue wordValue(std::string_view text)
{
    return makeWord(text);
}

// Resolves a procedure input once, then calls it as often as the primitive needs; a temporary
// procedure is owned by it and freed with it.
class tProcedureInput {
public:
    // inputs: how many inputs the procedure will get; a template names its slots after that number.
    tProcedureInput(tProcessState& ps, tlogoobject* input, const tNesting& nesting, int32_t inputs, bool valueWanted)
        : m_ps(ps)
    {
        auto* list = valueCast<tLogoList>(input);
        if (input->IsWord()) {
            const tNameCode name = input->AsNameCode();
            // The lookup context found here is reinstated before every call.
            tTabDesc* found = ps.currentObject ? ps.currentObject->LookupProc(name, m_context) : nullptr;
            m_proc = found ? found->AsProc() : nullptr;
            if (!m_proc)
                throw eLogoException::withCulpritCode(erDoNotKnowHowTo, name);
        } else if (list && !list->IsEmpty() && list->first()->IsList()) {
            m_temporary.reset(MakeProcedure(temporaryName(nesting, "define"), list));
            m_proc = m_temporary.get();
        } else if (list && !list->IsEmpty()) {
            m_temporary.reset(MakeProcedure(temporaryName(nesting, "template"), templateDefinition(list, inputs, valueWanted).get()));
            m_proc = m_temporary.get();
        } else {
            // An empty list or any other value is refused.
            throw eLogoException(erExpectWord, input);
        }
    }

    tProcDesc* proc() const { return m_proc; }

    // Too few or too many inputs for a procedure that does not collect them.
    void checkInputCount(int32_t inputs) const
    {
        // A procedure that collects inputs accepts any count.
        if (m_proc->variableInputs)
            return;
        if (inputs < m_proc->inputCount)
            throw eLogoException::withCulpritCode(erNotEnoughInputs, m_proc->code);
        if (inputs > m_proc->inputCount)
            throw eLogoException::withCulpritCode(erTooManyInputs, m_proc->code);
    }

    // Filter and generate need this, since they pass one item per call.
    bool takesExactlyOne() const { return m_proc->variableInputs || m_proc->inputCount == 1; }

    // Calls with the inputs; the result when a value is wanted, nothing otherwise.
    tValue call(std::span<tlogoobject* const> inputs, bool valueWanted)
    {
        // The inputs are pushed in order, and the entry then consumes n of them.
        for (tlogoobject* v : inputs)
            m_ps.stack.Push(v);
        const int32_t n = static_cast<int32_t>(inputs.size());
        // Set on every call, since the call before may have changed it.
        m_ps.lookupContext = m_context;
        if (!valueWanted) {
            m_proc->CommandEntryNoTail(m_ps, n);
            m_ps.stack.PopNil(); // a value left by a command is an error
            return {};
        }
        m_proc->ValueEntryNoTail(m_ps, n);
        // A null top means the procedure did not output.
        if (m_ps.stack.Top() == nullptr)
            throw eLogoException::withCulpritCode(erDidNotReport, m_proc->code);
        return tValue::adopt(m_ps.stack.PopTransfer());
    }
    // One input, as filter and generate give it once an item: no vector made for it.
    tValue call(tlogoobject* input, bool valueWanted) { return call({&input, 1}, valueWanted); }

private:
    static tNameCode temporaryName(const tNesting& nesting, const char* kind)
    {
        // For example, a template inside a map nested at depth 2 is named map.template2.
        return Intern(std::string(nesting.primitive) + "." + kind + std::to_string(nesting.depth));
    }

    // [[% …] [output template…]]: slot names "%" for one input, "%1", "%2" … for more.
    static tRef<tLogoList> templateDefinition(tLogoList* templateList, int32_t inputs, bool valueWanted)
    {
        tListBuilder names;
        // One input gives [%], two give [%1 %2], and zero gives an empty slot list.
        if (inputs == 1)
            names.append(wordValue("%").get());
        for (int32_t i = 1; inputs != 1 && i <= inputs; ++i)
            names.append(wordValue("%" + std::to_string(i)).get());
        tListBuilder line;
        // When a value is wanted, the line starts with output, so the template [% * 2] becomes
        // [[%] [output % * 2]].
        if (valueWanted)
            line.append(wordValue(primaryName("dict", "output")).get());
        for (tLogoList* c = templateList; c && c->first(); c = c->rest())
            line.append(c->first());
        tListBuilder definition;
        definition.append(names.take().get());
        definition.append(line.take().get());
        return definition.take();
    }

    tProcessState& m_ps;
    tProcDesc* m_proc = nullptr;
    tLogoTab* m_context = nullptr;
    std::unique_ptr<tProcDesc> m_temporary;
};

// The items of a data input: list items, or the characters of a word.
std::vector<tValue> itemsOf(tlogoobject* data)
{
    std::vector<tValue> items;
    // A list gives its items; a word gives each character of its text as a one-character word.
    if (auto* list = valueCast<tLogoList>(data)) {
        for (tLogoList* c = list; c && c->first(); c = c->rest())
            items.emplace_back(c->first());
        return items;
    }
    if (!data->IsWord())
        throw eLogoException(erExpectList, data);
    std::string text;
    data->AsText(text);
    for (char c : text)
        items.emplace_back(makeWord(std::string(1, c)));
    return items;
}

tlogoobject* listOf(const std::vector<tValue>& values)
{
    tListBuilder list;
    for (const tValue& v : values)
        list.append(v.get());
    return handOver(list.take());
}

tlogoobject* apply(tArgs& a, bool valueWanted)
{
    // Apply checks its own input count, before looking at the inputs.
    if (a.count() < 2)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, Intern(primaryName("dict", "apply")));
    if (a.count() > 2)
        throw eLogoException::withCulpritCode(erTooManyInputs, Intern(primaryName("dict", "apply")));
    if (!a[1]->IsList())
        throw eLogoException(erExpectList, a[1]);
    std::vector<tlogoobject*> inputs;
    for (tLogoList* c = static_cast<tLogoList*>(a[1]); c && c->first(); c = c->rest())
        inputs.push_back(c->first());
    // The depth is raised before the procedure is made, so its temporary name carries this call's
    // depth.
    tNestingScope nesting(gApply);
    tProcedureInput proc(a.ps, a[0], gApply, static_cast<int32_t>(inputs.size()), valueWanted);
    proc.checkInputCount(static_cast<int32_t>(inputs.size()));
    tValue result = proc.call(inputs, valueWanted);
    return result ? handOver(std::move(result)) : nullptr;
}

tlogoobject* map(tArgs& a, bool valueWanted)
{
    if (a.count() < 2)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, Intern(primaryName("dict", "map")));
    std::vector<std::vector<tValue>> data;
    // Every data input must have as many items as the first. For example, map with [1 2] and [3]
    // fails on [3].
    for (int32_t i = 1; i < a.count(); ++i) {
        data.push_back(itemsOf(a[i]));
        if (data.back().size() != data.front().size())
            throw eLogoException(erBadStructure, a[i]);
    }
    const int32_t inputs = a.count() - 1;
    tNestingScope nesting(gMap);
    tProcedureInput proc(a.ps, a[0], gMap, inputs, valueWanted);
    proc.checkInputCount(inputs);
    std::vector<tValue> results;
    std::vector<tlogoobject*> row;
    // Row i holds item i of each data input, so the procedure gets one input per data input.
    for (size_t i = 0; i < data.front().size(); ++i) {
        row.clear();
        for (const auto& d : data)
            row.push_back(d[i].get());
        tValue r = proc.call(row, valueWanted);
        if (valueWanted)
            results.push_back(std::move(r));
    }
    // As a command, map reports nothing.
    return valueWanted ? listOf(results) : nullptr;
}

tlogoobject* filter(tArgs& a)
{
    // Only a list is accepted here, though itemsOf would also split a word.
    if (!a[1]->IsList())
        throw eLogoException(erBadStructure, a[1]);
    tNestingScope nesting(gFilter);
    tProcedureInput proc(a.ps, a[0], gFilter, 1, true);
    // The procedure must take exactly one input or collect its inputs.
    if (!proc.takesExactlyOne())
        throw eLogoException(erExpectBadProc, a[0]);
    std::vector<tValue> kept;
    for (const tValue& item : itemsOf(a[1]))
        if (proc.call(item.get(), true)->AsBool())
            kept.push_back(item);
    return listOf(kept);
}

tlogoobject* generate(tArgs& a)
{
    // A hard cap that ends generation even when the test never fails.
    constexpr int32_t kMostElements = 10000;
    const bool counted = a[0]->IsNumber();
    // The first input is either a count, or a test given as a word or a non-empty list.
    if (!counted && !a[0]->IsWord() && !(a[0]->IsList() && !a[0]->IsEmpty()))
        throw eLogoException(erExpectNumber, a[0]);
    if (!a[1]->IsWord() && !a[1]->IsList())
        throw eLogoException(erExpectWord, a[1]);
    tNestingScope nesting(gGenerate);
    int32_t count = 0;
    std::unique_ptr<tProcedureInput> testProc, stepProc;
    if (counted)
        count = std::max(0, a[0]->AsInteger());
    else
        testProc = std::make_unique<tProcedureInput>(a.ps, a[0], gGenerate, 1, true);
    // An empty list means no step, so the start value repeats. For example, a count of 3 from 5
    // gives [5 5 5].
    if (!(a[1]->IsList() && a[1]->IsEmpty()))
        stepProc = std::make_unique<tProcedureInput>(a.ps, a[1], gGenerate, 1, true);
    for (const auto* p : {testProc.get(), stepProc.get()})
        if (p && !p->takesExactlyOne())
            throw eLogoException(erExpectBadProc, p == testProc.get() ? a[0] : a[1]);

    std::vector<tValue> values;
    tValue v(a[2]);
    while (static_cast<int32_t>(values.size()) < kMostElements) {
        if (counted && static_cast<int32_t>(values.size()) >= count)
            break;
        // The test sees each value before it is added, so the start value itself may end the list
        // at once.
        if (testProc && !testProc->call(v.get(), true)->AsBool())
            break;
        values.push_back(v);
        if (stepProc)
            v = stepProc->call(v.get(), true);
    }
    return listOf(values);
}

constexpr tPrimitiveEntry kProcedureInputs[] = {
    {"filter", 2, false, filter},
    {"generate", 3, false, generate},
};

void registerProcedureInputs(tPrimitiveRegistrar& r)
{
    r.add(kProcedureInputs);
    // Apply and map have one function for value and command use, told which by a bool.
    r.addEachSpelling("apply", [](tNameCode code) { return new tMainPasProcDescBF(code, 2, apply); });
    r.addEachSpelling("map", [](tNameCode code) { return new tMainPasProcDescBF(code, 2, map); });
}

const tPrimitiveFamily family(tCatalogueSection::controlFlow, registerProcedureInputs);

} // namespace

} // namespace zembrio
