/*
 * Builds Logo runtime exceptions. Each constructor looks up the message in the dictionary's
 * "errors" section by the error's identifier, and the factories add a variant text, a culprit, a
 * primitive name or "%s" arguments. As the exception passes up, SetPrimitiveIfEmpty,
 * SetPlaceIfEmpty and AddTrail record where it happened. Format then replaces the message's "#"
 * placeholders once, from those fields. Caption picks a heading template by process kind and line.
 */
#include "core/errors/LogoException.h"

#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessKind.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"

namespace zembrio {

namespace {

// The "errors" entry under key, line breaks made CR LF; false when the dictionary has none.
bool errorText(std::string_view key, std::string& out)
{
    std::string text;
    if (!dictionary().appText("errors", key, text))
        return false;
    // The output is cleared only once an entry is found, so on a miss the caller's text is left as
    // it was.
    out.clear();
    // Each break grows the text by one byte; eight breaks fit without a reallocation.
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == gValueSettings.lineBreakChar)
            out += "\r\n";
        else
            out += c;
    }
    return true;
}

} // namespace

std::string MessageOf(errorConst number)
{
    const std::string_view id = errorIdentifier(number);
    std::string text;
    // Without a message the identifier still tells which error it is.
    return errorText(id, text) ? text : std::string(id);
}

// The message is copied from the dictionary at construction; its placeholders stay until Format
// fills them.
eLogoException::eLogoException(errorConst number_) : message(MessageOf(number_)), number(number_) {}

eLogoException::eLogoException(errorConst number_, tlogoobject* culprit_) : eLogoException(number_)
{
    culprit = culprit_;
}

eLogoException::eLogoException(errorConst number_, const std::string& culpritText) : eLogoException(number_)
{
    // The text becomes a Logo word, so #h and #H print it like any other culprit.
    culprit = makeWord(culpritText);
}

eLogoException::eLogoException(errorConst number_, int32_t first, int32_t second, tlogoobject* culprit_)
    : eLogoException(number_, culprit_)
{
    firstNumber = first;
    secondNumber = second;
}

// A message given by the program: no dictionary lookup, and the number is erUser.
eLogoException::eLogoException(const std::string& message_, tlogoobject* culprit_)
    : message(message_), culprit(culprit_), number(erUser)
{
}

eLogoException eLogoException::withVariant(errorConst number, std::string_view variant, int32_t first,
                                           int32_t second, tlogoobject* culprit)
{
    eLogoException e(number, first, second, culprit);
    // The key is the identifier, a dot and the variant. When the dictionary has no such entry,
    // errorText leaves e.message alone, so the plain message of the number stands.
    errorText(std::string(errorIdentifier(number)) + "." + std::string(variant), e.message);
    return e;
}

eLogoException eLogoException::withCulpritCode(errorConst number, uint32_t nameCode)
{
    eLogoException e(number);
    // Used by #h and #H only when no culprit object is set; culpritText looks at the object first.
    e.culpritNameCode = nameCode;
    return e;
}

eLogoException eLogoException::withPrimitive(errorConst number, uint32_t nameCode)
{
    eLogoException e(number);
    e.primitiveName = NameOf(nameCode);
    return e;
}

eLogoException eLogoException::withPrimitive(errorConst number, const std::string& name)
{
    eLogoException e(number);
    e.primitiveName = name;
    return e;
}

namespace {

// The message's "%s" markers replaced in order by the arguments; markers beyond the arguments stay.
std::string fillPercentS(const std::string& text, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        // With text "a %s b %s" and the single argument "x", the first marker becomes "x" and the
        // second stays: "a x b %s". A '%' not followed by 's' is copied as it is.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

eLogoException eLogoException::withFormat(errorConst number, std::initializer_list<std::string_view> args)
{
    eLogoException e(number);
    e.message = fillPercentS(e.message, args);
    // The first argument is also the culprit, so a "#h" in the message names it.
    if (args.size() > 0)
        e.culprit = makeWord(*args.begin());
    return e;
}

eLogoException eLogoException::withFormat(errorConst number, tlogoobject* culprit,
                                          std::initializer_list<std::string_view> args)
{
    eLogoException e(number, culprit);
    e.message = fillPercentS(e.message, args);
    return e;
}

void SetPrimitiveIfEmpty(eLogoException& e, uint32_t nameCode)
{
    // The first call to reach the exception names the primitive; later calls leave the name alone.
    if (e.primitiveName.empty())
        e.primitiveName = NameOf(nameCode);
    // "Too many inputs to #h": a primitive that counts its own inputs need not name itself.
    if ((e.number == erTooManyInputs || e.number == erNotEnoughInputs) && !e.culprit && e.culpritNameCode == 0)
        e.culpritNameCode = nameCode;
}

void SetPlaceIfEmpty(eLogoException& e, uint32_t nameCode, tlogoobject* owner, int32_t line, uint8_t kind)
{
    // Only the first place recorded is kept. A call with nameCode 0 sets kind and line but leaves
    // procedureName empty, so a later call may still replace them.
    if (!e.procedureName.empty())
        return;
    if (nameCode != 0) {
        e.owner = owner;
        e.procedureName = NameOf(nameCode);
    }
    e.processKind = kind;
    e.line = line;
}

void AddTrail(eLogoException& e, int32_t index)
{
    // Indexes are appended in the order the calls record them.
    e.trail.push_back(index);
}

namespace {

// A message names its culprit; a culprit of a million items (or nested a million deep) would make a
// message of megabytes, so it is cut.
constexpr size_t kCulpritShownBytes = 200;

std::string culpritText(const eLogoException& e, bool withBrackets)
{
    // The culprit object comes first, then the name code, else "<nil>".
    if (e.culprit) {
        try {
            return shortPrintForm(e.culprit.get(), withBrackets, kCulpritShownBytes);
        } catch (...) {
            return "????";
        }
    }
    if (e.culpritNameCode != 0) {
        std::string name = NameOf(e.culpritNameCode);
        shortenText(name, kCulpritShownBytes);
        return name;
    }
    return "<nil>";
}

} // namespace

std::string FillPlaceholders(const eLogoException& e, std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 32);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char selector = text[++i];
        switch (selector) {
        case 'F':
            out += e.textF;
            break;
        case 'H':
            out += culpritText(e, true);
            break;
        case 'h':
        case 'c':
            out += culpritText(e, false);
            break;
        case 'L':
            out += std::to_string(e.line);
            break;
        // An owner named t1 with procedure go gives "t1'go"; without an owner name, only "go".
        case 'P': {
            std::string ownerName;
            if (e.owner && e.owner->NameForErrors(ownerName)) {
                out += ownerName;
                out += '\'';
            }
            out += e.procedureName;
            break;
        }
        case 'a':
            out += std::to_string(e.firstNumber);
            break;
        case 'b':
            out += std::to_string(e.secondNumber);
            break;
        case 'p':
            out += e.primitiveName;
            break;
        default:
            out += '#';
            out += selector;
        }
    }
    return out;
}

void Format(eLogoException& e)
{
    // Filled text may itself hold '#' from a culprit's print form, so a second pass could replace
    // it again; the flag stops that.
    if (e.formatted)
        return;
    e.message = FillPlaceholders(e, e.message);
    e.formatted = true;
}

std::string FirstLineJoined(const eLogoException& e, std::string_view separator)
{
    // Only the first CR LF is joined: "a\r\nb\r\nc" with ", " gives "a, b\r\nc".
    const size_t at = e.message.find("\r\n");
    if (at == std::string::npos)
        return e.message;
    return e.message.substr(0, at) + std::string(separator) + e.message.substr(at + 2);
}

std::string Caption(eLogoException& e, const std::string& templateText)
{
    // ipNone takes the given template. A procedure error with a negative line takes "errorinproc".
    // Other kinds with a positive line try the kind's name plus "Line". Otherwise the caption is
    // the kind's own entry, falling back to the template.
    if (e.processKind == ipNone)
        return FillPlaceholders(e, templateText);
    if (e.processKind == ipProc && e.line < 0)
        return FillPlaceholders(e, appTextOr("ErrorCaptions", "errorinproc", templateText));
    // An error of a text's top level (a project loading) knows the text's line: the kind's caption with the
    // line, where the dictionary has one.
    if (e.processKind != ipProc && e.line > 0) {
        std::string withLine;
        if (dictionary().appText("ErrorCaptions", std::string(processKindName(e.processKind)) + "Line", withLine))
            return FillPlaceholders(e, withLine);
    }
    return FillPlaceholders(e, appTextOr("ErrorCaptions", processKindName(e.processKind), templateText));
}

// The value travels with the exception; the message is the primary name of "output" in the "dict"
// section.
eOutputException::eOutputException(tlogoobject* value_)
    : value(value_), m_message(primaryName("dict", "output"))
{
}

// The tag is kept twice: as the culprit word, for the message, and as a plain string.
ethrow::ethrow(const std::string& tag_) : eLogoException(erNoCatch, tag_), tag(tag_) {}

} // namespace zembrio
