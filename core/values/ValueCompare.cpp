/*
 * Compares Logo words by value when both are numbers, whether integers, reals or text that reads
 * as a number. Otherwise it compares their printed texts through the name comparison. numberKind
 * classifies each side. compareNumbers compares two integers exactly and otherwise widens both to
 * long double.
 */
#include "core/values/ValueCompare.h"

#include "core/names/NameCompare.h"
#include "core/values/LogoValues.h"

namespace zembrio {

namespace {

enum class tNumberKind { None, Integer, Real };

tNumberKind numberKind(tlogoobject* v, int32_t& i, long double& r)
{
    if (auto* n = valueCast<tLogoInt>(v)) {
        i = n->value();
        return tNumberKind::Integer;
    }
    if (auto* n = valueCast<tLogoReal>(v)) {
        r = n->value();
        return tNumberKind::Real;
    }
    if (auto* s = valueCast<tLogoString>(v); s && s->IsNumber()) {
        if (s->isIntegerText()) {
            i = s->integerValue();
            return tNumberKind::Integer;
        }
        r = s->realValue();
        return tNumberKind::Real;
    }
    return tNumberKind::None;
}

// Both numeric: returns true and sets the three-way result.
bool compareNumbers(tlogoobject* a, tlogoobject* b, int& result)
{
    int32_t ia = 0, ib = 0;
    long double ra = 0, rb = 0;
    const tNumberKind ka = numberKind(a, ia, ra);
    if (ka == tNumberKind::None)
        return false;
    const tNumberKind kb = numberKind(b, ib, rb);
    if (kb == tNumberKind::None)
        return false;
    if (ka == tNumberKind::Integer && kb == tNumberKind::Integer) {
        result = ia < ib ? -1 : (ia > ib ? 1 : 0);
        return true;
    }
    // A mixed pair widens the integer to long double, which holds every 32-bit value exactly, so 3
    // and 3.0 compare equal.
    if (ka == tNumberKind::Integer)
        ra = ia;
    if (kb == tNumberKind::Integer)
        rb = ib;
    result = ra < rb ? -1 : (ra > rb ? 1 : 0);
    return true;
}

} // namespace

bool wordsEqual(tlogoobject* a, tlogoobject* b)
{
    int result = 0;
    // The text "10" and the integer 10 are equal here, while pairs that are not numbers, such as
    // "abc", go on to sameName.
    if (compareNumbers(a, b, result))
        return result == 0;
    std::string ta, tb;
    a->AsText(ta);
    b->AsText(tb);
    return sameName(ta, tb);
}

int compareWordsForOrder(tlogoobject* a, tlogoobject* b)
{
    int result = 0;
    // Numeric text orders by value, so "9" comes before "10" instead of after it as it would by
    // text.
    if (compareNumbers(a, b, result))
        return result;
    std::string ta, tb;
    a->AsText(ta);
    b->AsText(tb);
    return compareNames(ta, tb);
}

} // namespace zembrio
