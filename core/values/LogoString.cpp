/*
 * Implements words held as text, whose numeric and boolean meanings are parsed lazily and then
 * cached. Every text change passes checkWordLength and then clearCaches, so a stale number or name
 * code never survives an edit. Conversions try the number first, then the settings' true and false
 * words, then the any-words (which give random results), and otherwise throw. SourceForm writes
 * the text so the reader reads back the same word, using either backslash escapes or a bar-quoted
 * form.
 */
#include "core/errors/LogoException.h"
#include "core/names/NameCompare.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/NumberText.h"
#include "core/values/ValueCompare.h"
#include "core/values/ValueConvert.h"
#include "core/values/ValuePools.h"
#include "core/values/ValueSettings.h"

#include <cmath>
#include <string_view>

namespace zembrio {

namespace {

bool equalsOneOf(const std::string& text, const std::vector<std::string>& words)
{
    // Each candidate is compared with sameName. An empty word list never matches.
    for (const std::string& w : words)
        if (sameName(text, w))
            return true;
    return false;
}


bool isOperatorChar(char c)
{
    return std::string_view("*+-/()<>=;").find(c) != std::string_view::npos;
}

} // namespace

void checkWordLength(size_t length)
{
    // The error carries the length written out as a word.
    if (length > kMaxWordLength)
        throw eLogoException(erNumTooBig, std::to_string(length)); // every digit, as a word
}

tLogoString::tLogoString(std::string text) : m_text(std::move(text))
{
    checkWordLength(m_text.size());
    // valueClass is set before InitMethodTable, so the override can rely on the class already
    // being known.
    valueClass = kClass;
    InitMethodTable();
}

void tLogoString::setText(std::string text)
{
    checkWordLength(text.size());
    m_text = std::move(text);
    clearCaches();
}

void tLogoString::assignText(std::string_view text)
{
    checkWordLength(text.size());
    m_text.assign(text);
    clearCaches();
}

void tLogoString::swapText(std::string& text)
{
    checkWordLength(text.size());
    m_text.swap(text);
    // The caller gets this word's old buffer back, emptied but with its capacity intact.
    text.clear();
    clearCaches();
}

void tLogoString::clearText(size_t keepBytes)
{
    // With keepBytes 64, a buffer of capacity 100 is released and one of capacity 40 is kept for
    // reuse.
    if (m_text.capacity() > keepBytes)
        std::string().swap(m_text);
    else
        m_text.clear();
    clearCaches();
}

void tLogoString::clearCaches()
{
    clearWordCaches();
    // Clearing m_parsed and m_boolChecked makes the next query parse the new text.
    m_parsed = m_isNumber = m_isInteger = m_boolChecked = m_isBool = m_boolValue = false;
    m_realValue = 0;
    m_intValue = 0;
}

void tLogoString::FreeValue()
{
    // A word the pool does not take back is deleted.
    if (!returnWordToPool(this))
        delete this;
}

tlogoobject* tLogoString::Clone()
{
    return makeWord(m_text);
}

void tLogoString::parse()
{
    m_parsed = true;
    // Integer parsing is tried first. "12" gives integer 12 and real 12, while a real text sets
    // only m_isNumber.
    if (parseInt32(m_text, m_intValue)) {
        m_isNumber = m_isInteger = true;
        m_realValue = m_intValue;
        return;
    }
    m_isNumber = parseReal(m_text, gValueSettings.decimalSeparator, m_realValue);
}

bool tLogoString::IsAnyWord()
{
    // The result is not cached and is recomputed against the settings on every call.
    return equalsOneOf(m_text, gValueSettings.anyWords);
}

bool tLogoString::IsNumber()
{
    if (!m_parsed)
        parse();
    return m_isNumber;
}

bool tLogoString::IsBool()
{
    if (!m_boolChecked) {
        m_boolChecked = true;
        // True words are checked first, so a word listed in both true and false lists counts as
        // true.
        if (equalsOneOf(m_text, gValueSettings.trueWords))
            m_isBool = m_boolValue = true;
        else if (equalsOneOf(m_text, gValueSettings.falseWords))
            m_isBool = true;
    }
    return m_isBool;
}

bool tLogoString::IsInteger()
{
    return isIntegerText();
}

int32_t tLogoString::AsIntegerInRange(int32_t min, int32_t max)
{
    // An any-word gives a random value inside the range with no range check. A number outside the
    // range throws erMinMax.
    if (!IsNumber() && IsAnyWord())
        return randomRange(min, max);
    const int32_t v = AsInteger();
    if (v < min || v > max)
        throw eLogoException(erMinMax, min, max, this);
    return v;
}

int32_t tLogoString::AsInteger()
{
    // Reals are rounded by roundRealToInt, which receives this word for its error.
    if (IsNumber())
        return m_isInteger ? m_intValue : roundRealToInt(m_realValue, this);
    if (IsAnyWord())
        return randomRange(1, 100);
    throw eLogoException(erExpectNumber, this);
}

long double tLogoString::AsReal()
{
    if (IsNumber())
        return m_realValue;
    if (IsAnyWord())
        return randomRange(1, 100);
    throw eLogoException(erExpectNumber, this);
}

bool tLogoString::AsBool()
{
    // A real between 0 and 1 acts as a probability: 0.25 is true about one time in four. Values of
    // 1 or more are always true.
    if (IsNumber()) {
        if (m_isInteger)
            return m_intValue > 0;
        if (m_realValue <= 0)
            return false;
        return m_realValue >= 1 || randomUnit() <= static_cast<double>(m_realValue);
    }
    if (IsBool())
        return m_boolValue;
    // An any-word gives a coin flip.
    if (IsAnyWord())
        return randomRange(0, 1) == 1;
    throw eLogoException(erNotBool, this);
}

void tLogoString::PrintForm(bool, std::string& out)
{
    // A lone carriage return is a line break; give it its line feed.
    for (size_t i = 0; i < m_text.size(); ++i) {
        out += m_text[i];
        // "a\rb" prints as "a\r\nb", while "a\r\nb" is left unchanged.
        if (m_text[i] == '\r' && (i + 1 == m_text.size() || m_text[i + 1] != '\n'))
            out += '\n';
    }
}

// The quoting algorithm: text that the reader reads back as this very word.
void tLogoString::SourceForm(bool, std::string& out)
{
    const std::string& t = m_text;
    if (t.empty()) {
        out += "||";
        return;
    }
    // These two-character operators are written bare, because the operator rule below would
    // otherwise escape them.
    if (t == "<>" || t == "<=" || t == ">=") {
        out += t;
        return;
    }
    const char lineBreak = gValueSettings.lineBreakChar;
    const bool startsQuoted = t[0] == '"';
    std::string escaped;  // backslash form
    std::string plain;    // unescaped characters, for the bar form
    escaped.reserve(t.size() + 8);
    // Two spellings are built in parallel. barsPossible is cleared by a line break, a bar or a
    // control character, and needsQuoting is set by spaces, brackets, backslashes, inner quotes or
    // operators.
    bool barsPossible = true;
    bool needsQuoting = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        const unsigned char u = static_cast<unsigned char>(c);
        // The character right after a leading quote is exempt from quote and operator escaping.
        const bool afterLeadingQuote = startsQuoted && i == 1;
        if (c == ' ' || c == '[' || c == ']' || c == '\\') {
            escaped += '\\';
            escaped += c;
            plain += c;
            needsQuoting = true;
        } else if (c == lineBreak || c == '|') {
            escaped += '\\';
            escaped += c;
            plain += c;
            barsPossible = false;
        } else if (c == '"' && i != 0 && !afterLeadingQuote) {
            escaped += "\\\"";
            plain += c;
            needsQuoting = true;
        } else if (isOperatorChar(c) && t.size() > 1 && !afterLeadingQuote) {
            escaped += '\\';
            escaped += c;
            plain += c;
            needsQuoting = true;
        } else if (c == '\n' || c == '\r') {
            // A CR LF pair collapses into one lineBreak character.
            if (c == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                ++i;
            escaped += lineBreak;
            plain += lineBreak;
        } else if (u < 32) {
            const bool last = i + 1 == t.size();
            // The word "a b" followed by code 7 becomes "|a b|\7".
            if (last && barsPossible && needsQuoting) {
                // Bars cannot hold a control character: close them before its code.
                out += '|';
                out += plain;
                out += "|\\";
                appendInt(u, out);
                return;
            }
            escaped += '\\';
            appendInt(u, escaped);
            // The dot ends the code, so a following digit is not read as part of it: code 7 then
            // "1" gives "\7.1".
            if (!last)
                escaped += '.';
            barsPossible = false;
        } else {
            escaped += c;
            plain += c;
        }
    }
    // Bars are used only when they are both needed and possible. "a b" gives "|a b|", and "a|b"
    // gives "a\|b".
    if (!(barsPossible && needsQuoting)) {
        out += escaped;
        return;
    }
    // A leading quote stays outside the bars: the text quote-a-space-b becomes a quote followed by
    // "|a b|".
    if (startsQuoted) {
        out += "\"|";
        out.append(plain, 1);
    } else {
        out += '|';
        out += plain;
    }
    out += '|';
}

bool tLogoString::IsEqual(tlogoobject* other)
{
    if (other == this)
        return true;
    if (!other || !other->IsWord())
        return false;
    // Comparison is delegated to the boolean, so both argument orders agree.
    if (valueCast<tLogoBool>(other))
        return other->IsEqual(this);
    return wordsEqual(this, other);
}

bool tLogoString::IsEqualExact(tlogoobject* other)
{
    // Two strings are compared byte for byte. Any other value falls back to loose equality.
    if (auto* s = valueCast<tLogoString>(other))
        return s->m_text == m_text;
    return IsEqual(other);
}

bool tLogoString::AssignInPlace(tlogoobject* other)
{
    if (other == this)
        return true;
    auto* s = valueCast<tLogoString>(other);
    // The text is changed in place only when this word has a single reference and the source is a
    // pooled string. Otherwise the method returns false and leaves both words unchanged.
    if (refCount != 1 || !s || !s->pooled)
        return false;
    assignText(s->m_text); // into the buffer this word already has
    return true;
}

} // namespace zembrio
