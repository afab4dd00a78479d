/*
 * Rounds reals to 32-bit integers with a range check, and gives a view of a word's text without
 * copying a text word.
 */
#include "core/values/ValueConvert.h"

#include "core/values/LogoValues.h"

#include "core/errors/LogoException.h"

#include <cmath>

namespace zembrio {

int32_t roundRealToInt(long double value, tlogoobject* culprit)
{
    const double x = static_cast<double>(value);
    // std::round is exact; adding 0.5 first is not (0.49999999999999994 + 0.5 rounds up to 1).
    const double r = std::round(x);
    // The range test is written negated so that NaN, which fails every comparison, also raises
    // erMinMax.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw eLogoException(erMinMax, INT32_MIN, INT32_MAX, culprit);
    return static_cast<int32_t>(r);
}

tWordText::tWordText(tlogoobject* word)
{
    if (auto* s = valueCast<tLogoString>(word)) {
        m_view = s->text();
        return;
    }
    word->AsText(m_printed);
    m_view = m_printed;
}

} // namespace zembrio
