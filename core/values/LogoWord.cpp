/*
 * Gives a word two cached forms made from its printed text: an interned name code that holds for
 * one name generation, and a compiled array that holds for one compile mode. Each is rebuilt only
 * when its cache no longer matches, and the compiled array is held through retainArray and
 * releaseArray.
 */
#include "core/eval/CompiledArray.h"
#include "core/names/NameTable.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"

namespace zembrio {

tLogoWord::~tLogoWord()
{
    releaseArray(m_compiled);
}

void tLogoWord::releaseCompiled()
{
    // Clearing the field before the release keeps the destructor from releasing the same array a
    // second time.
    releaseArray(std::exchange(m_compiled, nullptr));
}

uint32_t tLogoWord::AsNameCode()
{
    // Codes are rebuilt at every language load; a cached one is good for its generation only.
    const uint32_t generation = NameGeneration();
    // A zero code counts as never interned.
    if (m_nameCode == 0 || m_nameGeneration != generation) {
        std::string text;
        AsText(text);
        m_nameCode = Intern(text);
        m_nameGeneration = generation;
    }
    return m_nameCode;
}

tCompiledArray* tLogoWord::Compile(uint8_t mode)
{
    if (m_compiled && m_compileMode == mode)
        return m_compiled;
    std::string text;
    AsText(text);
    tRef<tLogoList> list = ReadList(text, false);
    tCompiledArray* array = compileListItems(list.get(), mode);
    // The new array is retained before the old one is released, so the word never holds an array
    // without its own reference.
    retainArray(array);
    releaseArray(std::exchange(m_compiled, array));
    m_compileMode = mode;
    return array;
}

} // namespace zembrio
