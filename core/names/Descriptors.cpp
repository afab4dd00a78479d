/*
 * Gives method-table descriptors their base behaviour. Procedures route every entry to Call.
 * Built-ins run a function on the top stack items and put its result in their place, while
 * value-table primitives work only through a dispatcher. Variables hold one counted value and make
 * sure a pooled temporary does not stay in them: they take it out of its pool, copy it, or
 * overwrite their own value in place. Save writes a variable as one line of project text whose
 * form depends on the kind of entry.
 */
#include "core/names/Descriptors.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/process/ProcessState.h"
#include "core/streams/Stream.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"

namespace zembrio {

// Each line ends in CR LF, with a tab first when indented.
void tSaveContext::writeLine(const std::string& text, bool indented)
{
    if (indented)
        stream.WriteBuffer("\t", 1);
    stream.WriteBuffer(text.data(), text.size());
    stream.WriteBuffer("\r\n", 2);
}

tTabDesc::tTabDesc(tNameCode code_) : code(code_)
{
    // Descriptors made while built-ins are being registered carry kDescSystem.
    if (registeringBuiltins())
        flags |= kDescSystem;
}

void tTabDesc::ValueText(std::string& out)
{
    out.clear();
}

void tTabDesc::Save(tSaveContext&, bool, int) {}

// --- procedures ---

tProcDesc::tProcDesc(tNameCode code_, int32_t inputCount_, bool variableInputs_, uint8_t elementType_)
    : tTabDesc(code_), inputCount(inputCount_), variableInputs(variableInputs_), elementType(elementType_)
{
    descKind = tDescKind::procedure;
}

// The thrown error names this descriptor's code as its culprit.
void tProcDesc::unsupported(errorConst number)
{
    throw eLogoException::withCulpritCode(number, code);
}

void tProcDesc::Call(tProcessState&, int32_t)
{
    // Every entry of the base class leads here, so a descriptor that overrides neither Call nor an
    // entry fails with erInternExecute when run.
    unsupported(erInternExecute);
}

void tProcDesc::DispatchedCall(tProcessState&, int32_t, tlogoobject*)
{
    unsupported(erInternExecute);
}

// Reads the inputs where they lie: the top n stack items, the first deepest.
tArgs::tArgs(tProcessState& ps_, int32_t n) : ps(ps_), m_base(ps_.stack.TopItems(n)), m_n(n) {}

tMainPasProcDesc::tMainPasProcDesc(tNameCode code_, int32_t inputCount_, bool variableInputs_, tMainProc proc_,
                                   uint8_t elementType_)
    : tProcDesc(code_, inputCount_, variableInputs_, elementType_), proc(proc_)
{
    mainProc = true;
}

void tMainPasProcDesc::Call(tProcessState& ps, int32_t n)
{
    tArgs args(ps, n);
    // The inputs stay on the stack while proc runs, and only its result replaces them afterwards.
    ps.stack.ReplaceTop(n, proc(args));
}

tMainPasProcDescF::tMainPasProcDescF(tNameCode code_, int32_t inputCount_, tMainProc valueProc_,
                                     tMainProc commandProc_, uint8_t elementType_)
    : tProcDesc(code_, inputCount_, false, elementType_), valueProc(valueProc_), commandProc(commandProc_)
{
}

// Works like the plain built-in: the chosen function runs on the top n items and its result
// replaces them.
void tMainPasProcDescF::run(tProcessState& ps, int32_t n, tMainProc proc)
{
    tArgs args(ps, n);
    ps.stack.ReplaceTop(n, proc(args));
}

tMainPasProcDescBF::tMainPasProcDescBF(tNameCode code_, int32_t inputCount_, tMainProcBF proc_,
                                       uint8_t elementType_)
    : tProcDesc(code_, inputCount_, true, elementType_), proc(proc_)
{
}

// valueWanted is true only from the two value entries; Call, and with it every other entry, passes
// false.
void tMainPasProcDescBF::run(tProcessState& ps, int32_t n, bool valueWanted)
{
    tArgs args(ps, n);
    ps.stack.ReplaceTop(n, proc(args, valueWanted));
}

tPasProcRoot::tPasProcRoot(tNameCode code_, int32_t inputCount_, tValueProc proc_, uint8_t elementType_)
    : tProcDesc(code_, inputCount_, false, elementType_), proc(proc_)
{
    valueTableProc = true;
}

void tPasProcRoot::Call(tProcessState&, int32_t)
{
    // A value-table primitive has no receiver of its own, so a direct call fails; only
    // DispatchedCall works.
    unsupported(erInternExecuteF);
}

void tPasProcRoot::DispatchedCall(tProcessState& ps, int32_t n, tlogoobject* receiver)
{
    // The dispatcher supplies the receiver separately, and args holds only the other n inputs.
    tArgs args(ps, n);
    ps.stack.ReplaceTop(n, proc(receiver, args));
}

tOutput::tOutput(tNameCode code_) : tProcDesc(code_, 1, false, etIfFun)
{
    kind = pkOutput;
}

tStop::tStop(tNameCode code_) : tProcDesc(code_, 0, false, etFun)
{
    kind = pkStop;
}

// --- variables ---

tLogoVarDesc::tLogoVarDesc(tNameCode code_, tlogoobject* value) : tTabDesc(code_), m_value(nullptr)
{
    descKind = tDescKind::variable;
    // The initial value goes through SetValue, so a pooled one is handled like any other
    // assignment.
    programDefined = 1;
    if (value)
        SetValue(value);
}

tLogoVarDesc::~tLogoVarDesc()
{
    // Gives up the variable's counted reference.
    release(m_value);
}

void tLogoVarDesc::SetValue(tlogoobject* value)
{
    // A pooled temporary would go back to its pool soon. When at most its maker holds it, it leaves the pool
    // (the holder sees no change); otherwise the variable keeps a copy.
    if (value && value->pooled && !(value->refCount <= 1 && leavePool(value))) {
        tValue hold(value); // a fresh temporary goes back to its pool when we are done with it
        // leavePool is tried only when at most the maker holds the value; a shared pooled value,
        // or one leavePool refuses, is copied with makeKeptCopy instead.
        assignRef(m_value, makeKeptCopy(value));
        return;
    }
    assignRef(m_value, value);
}

void tLogoVarDesc::adoptValue(tlogoobject* counted)
{
    // Takes over a reference that is already counted, with no increment; a pooled one goes through
    // keepTemporary first, and the old value is released after the swap.
    if (counted && counted->pooled)
        counted = keepTemporary(counted);
    release(std::exchange(m_value, counted));
}

namespace {

// Copying a word into the buffer the variable's word has costs more than the allocation it saves once the
// text is long; a fresh temporary that only its maker holds is then kept whole instead (SetValue), and the
// old word, which only the variable held, goes. Either way nothing else saw either object.
constexpr size_t kWordCopiedInPlaceBytes = 64;

bool keptWhole(tlogoobject* value)
{
    auto* word = valueCast<tLogoString>(value);
    // For example, a pooled 100-byte word held once is kept whole, while a 10-byte one is copied
    // into the old word's buffer.
    return word && word->pooled && word->refCount <= 1 && word->text().size() > kWordCopiedInPlaceBytes;
}

} // namespace

void tLogoVarDesc::AssignValue(tlogoobject* value)
{
    // Assigning in place needs an old value, a new one, a word that is not kept whole, and
    // AssignInPlace accepting; any other case, a nil value included, stores through SetValue.
    if (m_value && value && !keptWhole(value) && m_value->AssignInPlace(value))
        return;
    SetValue(value);
}

void tLogoVarDesc::Save(tSaveContext& save, bool, int kind)
{
    const std::string name = NameOf(code);
    // Names beginning with '@' are not written.
    if (!name.empty() && name[0] == '@')
        return;
    std::string nameText;
    tValue(makeWord(name))->SourceForm(false, nameText);
    std::string value;
    ValueText(value);
    // In a make line, a word that is not a number gets a leading quote.
    if (kind == 1 && m_value && m_value->IsWord() && !m_value->IsNumber())
        value.insert(0, 1, '"');
    // The index is counted before the switch, so an entry that writes nothing, such as kind 4 of a
    // common variable, still advances it.
    ++save.entryIndex;
    const std::string common = primaryName("param", "common") + "'";
    // Kind 1 writes an unindented make line and kind 2 an event entry. Kind 4 is like 0 but
    // dropped for a common variable, and 0 is prefixed by the common word when common. Any other
    // kind writes the name and value alone.
    switch (kind) {
    case 1:
        save.writeLine(primaryName("dict", "make") + " \"" + nameText + " " + value, false);
        return;
    case 2:
        save.writeLine(primaryName("param", "event") + "'" + nameText + " " + value, true);
        return;
    case 4:
        if (creationMode == 1)
            return;
        [[fallthrough]];
    case 0:
        save.writeLine((creationMode == 1 ? common : std::string()) + nameText + " " + value, true);
        return;
    default:
        save.writeLine(nameText + " " + value, true);
    }
}

void tLogoVarDesc::ValueText(std::string& out)
{
    out.clear();
    if (!m_value) {
        // With no value, the text is the project's novalue text, or empty when that entry is
        // missing.
        out = projectTextOr("text", "novalue", "");
        return;
    }
    m_value->SourceForm(true, out);
}

} // namespace zembrio
