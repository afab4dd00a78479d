/*
 * Turns procedure definitions into user procedure descriptors and runs those descriptors when they
 * are called. A definition comes either as a list, an input list followed by body lines, or as the
 * text of a "to … end" definition. defineFromText reads the title and the body text into such a
 * list, and DefineFromList checks the name and whether the old entry may be replaced before
 * MakeProcedure builds a fixed-input or a collected-inputs descriptor. invoke binds the inputs
 * into a local frame, runs the compiled body, leaves its result on the stack and restores the
 * saved state on every path. The text helpers keep body lines in step with source lines, so that
 * an error's trail of instruction indices can be mapped back to a line by LineOfTrailInText and
 * lineOfPath.
 */
#include "core/eval/UserProcedures.h"

#include "core/errors/LogoException.h"
#include "core/eval/CompiledArray.h"
#include "core/eval/Evaluator.h"
#include "core/eval/LogoStack.h"
#include "core/eval/VariableTables.h"
#include "core/names/DictionaryLookup.h"
#include "core/process/ProcessKind.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "core/values/TextParts.h"
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"

#include <algorithm>

namespace zembrio {

namespace {

// Lines end at CR LF, CR, LF or the line-break character.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // CR LF counts as one break because the LF is skipped below, so "a\r\nb" gives ["a", "b"].
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n' && c != gValueSettings.lineBreakChar)
            continue;
        lines.push_back(text.substr(start, i - start));
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The last piece is always pushed, so an empty text gives one empty line and a trailing break
    // gives a trailing empty line; callers rely on lines.front() existing.
    lines.push_back(text.substr(start));
    return lines;
}

// The body of a procedure text: every line after the title, comment lines and the closing "end" line
// left empty, so that the reader's line count still matches the text's lines.
std::string bodyTextFromSource(std::string_view source)
{
    std::vector<std::string_view> lines = splitLines(source);
    // splitLines returns at least one line, so skipping the title with begin() + 1 is always
    // valid; a title alone gives an empty body.
    std::vector<std::string_view> body(lines.begin() + 1, lines.end());
    for (auto& line : body)
        if (!trimmed(line).empty() && trimmed(line)[0] == ';')
            line = {};
    // Only the last non-blank line is examined, and the loop stops there whether or not it is the
    // "end" word.
    for (auto it = body.rbegin(); it != body.rend(); ++it) {
        if (trimmed(*it).empty())
            continue;
        if (isSynonymOf(trimmed(*it), "other", "end"))
            *it = {};
        break;
    }
    std::string text;
    // Joining with CR keeps the count, since splitLines breaks at CR: "to f\r\n fd 1\r\nend" gives
    // " fd 1\r", which is two lines with the "end" line blank.
    for (size_t i = 0; i < body.size(); ++i) {
        if (i)
            text += '\r';
        text += body[i];
    }
    return text;
}

std::string wordText(tlogoobject* v)
{
    std::string t;
    v->AsText(t);
    return t;
}

bool isNonEmptyWord(tlogoobject* v)
{
    return v && v->IsWord() && !wordText(v).empty();
}

// The collected-inputs form of an input list: a word and a list whose first item is a number.
bool isCollectedForm(tLogoList* inputs)
{
    // Exactly two items, the second a non-empty list starting with a number: [args [2]] qualifies,
    // [a b] does not.
    if (!inputs || inputs->count() != 2)
        return false;
    tlogoobject* second = inputs->rest()->first();
    auto* defaults = valueCast<tLogoList>(second);
    return isNonEmptyWord(inputs->first()) && defaults && !defaults->IsEmpty() && defaults->first()->IsNumber();
}

void checkProcedureName(std::string_view name)
{
    tValue asWord(makeWord(name));
    // A name is rejected when it is empty, reads as a number, starts with a quote or colon, or
    // holds a space or control byte (any byte up to 32).
    const bool bad = name.empty() || asWord->IsNumber() || name[0] == '"' || name[0] == ':'
                     || std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
    if (bad)
        throw eLogoException(erBadProcName, std::string(name));
}

// Index (0-based) of the item that holds the 1-based element index, counting prefix elements.
int32_t itemOfElement(const std::vector<tlogoobject*>& items, int32_t elementIndex)
{
    // Adds up each item's element count until it reaches the index: with counts 2, 3, 1 and index
    // 4 the sum goes 2, then 5, so item 1 is returned. An index past all the items gives
    // items.size().
    int32_t covered = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        covered += elementCountOf(items[i]);
        if (covered >= elementIndex)
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(items.size());
}

std::vector<tlogoobject*> itemsOf(tLogoList* list)
{
    std::vector<tlogoobject*> items;
    // Stops at a null cell or at a cell with no first item, which marks the end of the list.
    for (tLogoList* c = list; c && c->first(); c = c->rest())
        items.push_back(c->first());
    return items;
}

// The line (from 1) on which the item at this path of item indices starts in the text.
int32_t lineOfPath(std::string_view text, const std::vector<int32_t>& path)
{
    tReader reader(text);
    int32_t line = 1;
    size_t depth = 0;
    std::vector<int32_t> counters{0};
    // While this is above zero the tokens belong to a list off the path; when it falls back to
    // zero, that whole list counts as one item at the current depth.
    int32_t skipping = 0; // nesting inside a list that is off the path
    for (;;) {
        const tTokenType t = reader.nextToken();
        if (t == tTokenType::End)
            return line;
        if (t == tTokenType::LineEnd) {
            ++line;
            continue;
        }
        if (skipping > 0) {
            skipping += t == tTokenType::Open ? 1 : (t == tTokenType::Close ? -1 : 0);
            if (skipping == 0)
                ++counters[depth];
            continue;
        }
        // A Close met at the path's depth means the list ran out before the wanted index; the line
        // reached is returned.
        if (t == tTokenType::Close)
            return line; // the list on the path ended before the index
        const bool onPath = counters[depth] == path[depth];
        if (onPath && depth + 1 == path.size())
            return line;
        if (t == tTokenType::Open) {
            if (onPath) {
                ++depth;
                counters.push_back(0);
            } else {
                skipping = 1;
            }
            continue;
        }
        ++counters[depth];
    }
}

} // namespace

// --- descriptors ---

tLogoProcDesc::tLogoProcDesc(tNameCode code_, std::vector<tNameCode> inputNames_, int32_t inputCount_,
                             bool variableInputs_, tlogoobject* body_, std::string sourceText_)
    : tProcDesc(code_, inputCount_, variableInputs_, etFun), sourceText(std::move(sourceText_)), body(body_),
      inputNames(std::move(inputNames_)), declaredInputs(static_cast<int32_t>(inputNames.size()))
{
    userProcedure = 1;
    programDefined = 1;
}

// The input count is the number of names, and the inputs are never variable.
tLogoProcDescF::tLogoProcDescF(tNameCode code_, std::vector<tNameCode> names, tlogoobject* body_, std::string text)
    : tLogoProcDesc(code_, names, static_cast<int32_t>(names.size()), false, body_, std::move(text))
{
}

void tLogoProcDescF::prepareInputs(tProcessState&, int32_t n)
{
    // invoke calls this only when n differs from declaredInputs, so from there it always ends in
    // one of these two errors.
    if (n < declaredInputs)
        throw eLogoException::withCulpritCode(erNotEnoughInputs, code);
    if (n > declaredInputs)
        throw eLogoException::withCulpritCode(erTooManyInputs, code);
}

tLogoProcDescV::tLogoProcDescV(tNameCode code_, tNameCode inputName, int32_t defaultCount, tlogoobject* body_,
                               std::string text)
    : tLogoProcDesc(code_, {inputName}, defaultCount, true, body_, std::move(text))
{
}

// Peeks from the deepest input up, so the list keeps the order of pushing: with 1 2 3 on top and n
// = 3 it makes [1 2 3]. That list then replaces them as the one value for the single input name.
void tLogoProcDescV::prepareInputs(tProcessState& ps, int32_t n)
{
    tListBuilder inputs;
    for (int32_t depth = n - 1; depth >= 0; --depth)
        inputs.append(ps.stack.Peek(depth));
    tRef<tLogoList> list = inputs.take();
    ps.stack.ReplaceTop(n, list.get());
}

void tLogoProcDesc::CommandEntryNoTail(tProcessState& ps, int32_t n)
{
    // invoke takes noTail back to zero and uses it as the list level for this call's body; the
    // plain entries leave it at 0.
    noTail = 1;
    invoke(ps, n, false);
}

void tLogoProcDesc::ValueEntryNoTail(tProcessState& ps, int32_t n)
{
    noTail = 1;
    invoke(ps, n, false);
}

void tLogoProcDesc::invoke(tProcessState& ps, int32_t n, bool tail)
{
    const int32_t listLevel = std::exchange(noTail, 0);
    // 1-2. Inputs into the frame (a tail call rebinds the frame it shares with its caller).
    if (variableInputs || n != declaredInputs) // fixed inputs, as many as names: nothing to prepare
        prepareInputs(ps, n);
    tLogoLocaltab& locals = *ps.locals;
    const int32_t names = static_cast<int32_t>(inputNames.size());
    // A tail call reuses the frame it shares with its caller, so no new frame is pushed and leave
    // does not pop one.
    if (tail)
        locals.RebindFrame(ps.stack, inputNames.data(), names);
    else
        locals.PushFrame(ps.stack, inputNames.data(), names);

    // 3. Remember what the call changes.
    const int32_t height = ps.stack.count();
    const int8_t savedTest = ps.testState;
    // The caller's lookup context becomes the usual context inside the body; both the usual
    // context and the list level are put back by leave.
    tLogoTab* const savedUsual = std::exchange(ps.usualContext, ps.lookupContext);
    const int32_t savedLevel = std::exchange(ps.listLevel, listLevel);
    ++activeCalls;
    tValue keepBody = body; // a redefinition while running must not free the body under us

    // 8. Undo, on every path; the frame stays only for a pending tail call's trampoline.
    auto leave = [&](bool failed) {
        // The guard keeps activeCalls from going below zero; DefineFromList reads it to tell a
        // running procedure from a built-in.
        if (activeCalls > 0)
            --activeCalls;
        ps.usualContext = savedUsual;
        ps.listLevel = savedLevel;
        // An error drops any pending tail call and clears the stop flag, so the unwinding is not
        // taken for a stop.
        if (failed && ps.tailPending()) {
            ps.clearTail();
            ps.stopFlag = 0;
        }
        if (tail)
            return;
        // A pending tail call keeps the frame for the trampoline and hands the saved test state
        // over in tailTestState instead of restoring it now.
        if (ps.tailPending()) {
            ps.tailTestState = savedTest;
            return;
        }
        locals.PopFrame();
        ps.testState = savedTest;
    };

    try {
        // 4. The body.
        RunList(ps, keepBody->Compile(kCompileBody));
        // 5. Leave the result.
        if (!ps.stopFlag) {
            // A body that ran to its end without a stop leaves nullptr as its value.
            ps.stack.Push(nullptr);
        } else if (!ps.tailPending()) {
            // A stop with no tail call pending drops whatever the body left above the input height
            // and pushes the value taken from the output slot, which may be nullptr for a plain
            // stop.
            ps.stack.DropTo(height);
            ps.stack.PushTransfer(std::exchange(ps.outputSlot, nullptr));
            ps.stopFlag = 0;
        }
    } catch (eOutputException& signal) {
        // 6. Output by unwinding.
        ps.stack.DropTo(height);
        // Output by exception is handled the same way: the stack is cut back to the height before
        // the value is pushed.
        ps.stack.Push(signal.value.get());
    } catch (eLogoException& e) {
        // 7. The first procedure an error leaves names itself and the line.
        if (table && e.procedureName.empty())
            SetPlaceIfEmpty(e, code, table->owner(), LineOfTrail(e.trail), ipProc);
        // The place is set only while procedureName is empty, so the innermost procedure the error
        // passes through keeps its name and line.
        leave(true);
        throw;
    } catch (...) {
        leave(true);
        throw;
    }
    leave(false);
}

tlogoobject* tLogoProcDesc::DefinitionList()
{
    tListBuilder inputs;
    // The collected form [name [count]] is the one isCollectedForm recognises, so MakeProcedure
    // reads the list back as the same kind of descriptor.
    if (variableInputs) {
        inputs.append(tValue(makeWord(NameOf(inputNames[0]))).get());
        tListBuilder defaults;
        defaults.append(tValue(makeInt(inputCount)).get());
        inputs.append(defaults.take().get());
    } else {
        for (tNameCode name : inputNames)
            inputs.append(tValue(makeWord(NameOf(name))).get());
    }
    tListBuilder definition;
    definition.append(inputs.take().get());
    for (tlogoobject* line : itemsOf(valueCast<tLogoList>(body.get())))
        definition.append(line);
    tLogoList* result = definition.take().leak();
    dropWithoutFree(result);
    return result;
}

std::string tLogoProcDesc::Text() const
{
    if (!sourceText.empty())
        return sourceText;
    // With no source kept, the text is rebuilt as the title, one indented line per body item and
    // the "end" word, for example "to f :args [2]" for collected inputs.
    std::string text = primaryName("other", "to") + " ";
    tValue nameWord(makeWord(NameOf(code)));
    nameWord->SourceForm(false, text);
    if (variableInputs) {
        text += " :" + NameOf(inputNames[0]) + " [" + std::to_string(inputCount) + "]";
    } else {
        for (tNameCode name : inputNames)
            text += " :" + NameOf(name);
    }
    text += "\r\n";
    for (tlogoobject* line : itemsOf(valueCast<tLogoList>(body.get()))) {
        text += ' ';
        line->SourceForm(false, text);
        text += "\r\n";
    }
    text += primaryName("other", "end");
    return text;
}

std::string tLogoProcDesc::bodyText() const
{
    if (!sourceText.empty())
        return bodyTextFromSource(sourceText);
    // The lines are joined with CR, as bodyTextFromSource does, so lineOfPath counts lines the
    // same way whichever way the text was made.
    std::string text;
    for (tlogoobject* line : itemsOf(valueCast<tLogoList>(body.get()))) {
        if (!text.empty())
            text += '\r';
        line->SourceForm(false, text);
    }
    return text;
}

// The trail holds, innermost first, the index of the failing instruction in each list run. The last
// entry is in the text's items; an inner entry is followed into the instruction's constant list that can
// hold it.
int32_t LineOfTrailInText(std::string_view text, std::vector<tlogoobject*> items, const std::vector<int32_t>& trail)
{
    if (trail.empty())
        return -1;
    // The trail is innermost first, so its last entry indexes the outermost list, and the loop
    // below walks inward from there.
    std::vector<int32_t> path{itemOfElement(items, trail.back())};
    for (size_t level = trail.size() - 1; level-- > 0;) {
        const int32_t inner = trail[level];
        tLogoList* nested = nullptr;
        // From the current item on, the first constant list with enough elements to hold the inner
        // index is taken, and the path is moved to it.
        for (size_t j = static_cast<size_t>(path.back()); j < items.size() && !nested; ++j) {
            auto* l = valueCast<tLogoList>(items[j]);
            int32_t elements = 0;
            for (tlogoobject* item : itemsOf(l))
                elements += elementCountOf(item);
            if (l && elements >= inner) {
                nested = l;
                path.back() = static_cast<int32_t>(j);
            }
        }
        // When no list can hold the index, the path stops here and the line of the outer item is
        // used.
        if (!nested)
            break;
        items = itemsOf(nested);
        path.push_back(itemOfElement(items, inner));
    }
    return lineOfPath(text, path);
}

int32_t tLogoProcDesc::LineOfTrail(const std::vector<int32_t>& trail) const
{
    // No trail: the error arose before the body's first instruction (its list run could not start).
    if (trail.empty())
        return -1;
    std::vector<tlogoobject*> items;
    // Each body line that is a list gives up its items, so the items run across lines in the order
    // the body text is read.
    for (tlogoobject* line : itemsOf(valueCast<tLogoList>(body.get()))) {
        if (auto* l = valueCast<tLogoList>(line))
            for (tlogoobject* item : itemsOf(l))
                items.push_back(item);
        else
            items.push_back(line);
    }
    // The body starts on the line after the title.
    return LineOfTrailInText(bodyText(), std::move(items), trail) + 1;
}

void tLogoProcDesc::Save(tSaveContext& save, bool, int)
{
    const std::string name = NameOf(code);
    // Procedures whose names are empty or start with '@' are not written out.
    if (name.empty() || name[0] == '@')
        return;
    std::string line = primaryName("param", "define") + "'";
    tValue nameWord(makeWord(name));
    nameWord->SourceForm(false, line);
    line += ' ';
    if (!sourceText.empty()) {
        tValue text(makeWord(sourceText));
        text->SourceForm(false, line);
    } else {
        // The source form, so that quoted words keep their bars and read back the same.
        tValue definition(DefinitionList());
        definition->SourceForm(true, line);
    }
    save.writeLine(line, true);
}

// --- definitions ---

tLogoProcDesc* MakeProcedure(tNameCode code, tlogoobject* definition, const std::string& sourceText)
{
    auto* list = valueCast<tLogoList>(definition);
    // A definition must be a non-empty list whose items are all lists: the first holds the inputs
    // and the rest are body lines. For example, [[a b] [fd :a]] has inputs a and b and one body
    // line.
    if (!list || list->IsEmpty())
        throw eLogoException(erBadStructure, definition);
    for (tlogoobject* item : itemsOf(list))
        if (!item->IsList())
            throw eLogoException(erBadStructure, item);
    auto* inputs = static_cast<tLogoList*>(list->first());
    tListBuilder lines;
    for (tLogoList* c = list->rest(); c && c->first(); c = c->rest())
        lines.append(c->first());
    tRef<tLogoList> body = lines.take();

    if (isCollectedForm(inputs)) {
        tlogoobject* defaults = static_cast<tLogoList*>(inputs->rest()->first())->first();
        // The default count of a collected-inputs procedure must lie in 0 to 255: [[args [2]] …]
        // gives a default of 2.
        const int32_t d = defaults->AsIntegerInRange(0, 255);
        return new tLogoProcDescV(code, Intern(wordText(inputs->first())), d, body.get(), sourceText);
    }
    std::vector<tNameCode> names;
    for (tlogoobject* input : itemsOf(inputs)) {
        if (!input->IsWord())
            throw eLogoException(erBadStructure, input);
        const std::string inputName = wordText(input);
        if (inputName.empty())
            throw eLogoException(erEmptyWord, input);
        names.push_back(Intern(inputName));
    }
    return new tLogoProcDescF(code, std::move(names), body.get(), sourceText);
}

void DefineFromList(tlogoobject* object, std::string_view name, tlogoobject* definition,
                    const std::string& sourceText)
{
    checkProcedureName(name);
    tLogoTab* table = object->DefinitionTable();
    if (!table)
        throw eLogoException(erCannotEdit, object);
    const tNameCode code = Intern(name);
    tTabDesc* previous = table->Lookup(code);
    // A running user procedure gives erRedefineUsedProc; any other entry that refuses replacement
    // gives erRedefinePrimitiveProc.
    if (previous && !previous->MayReplace(true)) {
        tProcDesc* p = previous->AsProc();
        const bool running = p && p->userProcedure && p->activeCalls > 0;
        throw eLogoException(running ? erRedefineUsedProc : erRedefinePrimitiveProc, std::string(name));
    }

    tLogoProcDesc* proc = MakeProcedure(code, definition, sourceText);
    // The replacement keeps the old entry's save and visibility flags.
    if (previous)
        proc->flags |= previous->flags & (kDescNotSaved | kDescDoNotSave | kDescHidden | kDescBuried);
    table->Add(proc);
}

namespace {

void defineFromText(tlogoobject* object, std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    tRef<tLogoList> title = ReadList(lines.front(), false);
    std::vector<tlogoobject*> items = itemsOf(title.get());
    if (items.empty() || !items[0]->IsWord() || !isSynonymOf(wordText(items[0]), "other", "to"))
        throw eLogoException(erMissingTO, items.empty() ? nullptr : items[0]);
    if (items.size() < 2 || !items[1]->IsWord())
        throw eLogoException(erMissingToName, items.size() < 2 ? nullptr : items[1]);
    const std::string name = wordText(items[1]);

    // ":a" becomes "a"; items that are not words stay as they are, so "to f :args [2]" yields the
    // collected form [args [2]].
    auto withoutColon = [](tlogoobject* input) -> tValue {
        if (!input->IsWord())
            return input;
        std::string t = wordText(input);
        return makeWord(!t.empty() && t[0] == ':' ? t.substr(1) : t);
    };
    tListBuilder inputs;
    for (size_t i = 2; i < items.size(); ++i)
        inputs.append(withoutColon(items[i]).get());
    tRef<tLogoList> inputList = inputs.take();

    // The whole body is read as one list, so the definition has a single body line holding every
    // item of the text.
    tRef<tLogoList> bodyLine = ReadList(bodyTextFromSource(text), false);
    tListBuilder definition;
    definition.append(inputList.get());
    definition.append(bodyLine.get());
    tRef<tLogoList> definitionList = definition.take();

    const std::string source(text);
    // When the same source is already defined for the object, the function returns before
    // DefineFromList. Reading the text again then neither replaces the body nor reaches the
    // redefinition checks.
    if (object->methodTable) {
        tTabDesc* existing = object->methodTable->Lookup(Intern(name));
        auto* proc = existing ? dynamic_cast<tLogoProcDesc*>(existing) : nullptr;
        if (proc && proc->sourceText == source)
            return;
    }
    DefineFromList(object, name, definitionList.get(), source);
}

} // namespace

void ReadDefinitionText(std::string_view text)
{
    const std::vector<std::string_view> lines = splitLines(text);
    try {
        ReadList(lines.front(), false);
    } catch (eLogoException& e) {
        e.line = 1;
        throw;
    }
    const std::string body = bodyTextFromSource(text); // the reader reads it in place
    tReader reader(body);
    tLogoStack stack(16);
    try {
        // Each item is read and then thrown away, so the 16-slot stack holds one item's values at
        // a time.
        while (reader.readItem(stack))
            stack.Clear();
    } catch (eLogoException& e) {
        e.line = reader.line() + 1; // the body starts on the line after the title
        throw;
    }
}

void DefineFromText(tlogoobject* object, std::string_view text)
{
    try {
        defineFromText(object, text);
    } catch (eLogoException& e) {
        // No primitive runs a definition from text: its messages name the "to" word.
        if (e.primitiveName.empty())
            e.primitiveName = primaryName("other", "to");
        throw;
    }
}

} // namespace zembrio
