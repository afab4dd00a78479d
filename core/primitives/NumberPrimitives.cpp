// The number operations of the string, integer and real tables, and the comparisons of every word table.
// Integer arithmetic switches to extended reals when a 32-bit result would overflow; C++ does not trap
// on floating-point faults, so every real result is checked: a zero divisor is erDiv0, anything
// non-finite erReal.
#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/Dispatchers.h"
#include "core/names/NameCompare.h"
#include "core/primitives/NumberPrimitives.h"
#include "core/primitives/ValueTables.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/ValueCompare.h"
#include "core/values/ValuePools.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace zembrio {

namespace {

using tArith = long double;

// The operand as a 32-bit integer when it is one (an integral real or integer text counts).
bool asInt32(tlogoobject* v, int32_t& out)
{
    if (auto* i = valueCast<tLogoInt>(v)) {
        out = i->value();
        return true;
    }
    if (auto* r = valueCast<tLogoReal>(v)) {
        const long double x = r->value();
        if (x != std::trunc(x) || x < INT32_MIN || x > INT32_MAX)
            return false;
        out = static_cast<int32_t>(x);
        return true;
    }
    if (auto* s = valueCast<tLogoString>(v); s && s->isIntegerText()) {
        out = s->integerValue();
        return true;
    }
    return false;
}

tlogoobject* realResult(tArith x)
{
    if (!std::isfinite(x))
        throw eLogoException(erReal);
    return makeReal(x);
}

tlogoobject* intOrReal(int64_t x)
{
    if (x >= INT32_MIN && x <= INT32_MAX)
        return makeInt(static_cast<int32_t>(x));
    return makeReal(static_cast<tArith>(x));
}

// Truncated or rounded value: an integer when it fits, else a real without fraction.
tlogoobject* wholeResult(tArith x)
{
    if (!std::isfinite(x))
        throw eLogoException(erReal);
    if (std::fabs(x) <= 2147483647.0L)
        return makeInt(static_cast<int32_t>(x));
    return makeReal(x);
}

template <class IntOp, class RealOp>
tlogoobject* arithmetic(tlogoobject* a, tlogoobject* b, IntOp intOp, RealOp realOp)
{
    // Two integers, the usual case, without trying the other spellings of a whole number.
    if (auto* i = valueCast<tLogoInt>(a))
        if (auto* j = valueCast<tLogoInt>(b))
            return intOrReal(intOp(int64_t(i->value()), int64_t(j->value())));
    int32_t x = 0, y = 0;
    if (asInt32(a, x) && asInt32(b, y))
        return intOrReal(intOp(int64_t(x), int64_t(y)));
    // The first input first: when both are not numbers, the error names the first.
    const tArith first = a->AsReal();
    return realResult(realOp(first, b->AsReal()));
}

// An integer that only the value stack holds (a result on its way to the next operation) can take the
// result of that operation: nothing else sees it, and a pooled one stays a fresh temporary for
// AssignInPlace, so a program cannot tell it from a new integer.
tLogoInt* stackTemporary(bool stackHeld, tLogoInt* i)
{
    return stackHeld && i->refCount == 1 && i->pooled ? i : nullptr;
}

// The integer result x of two integers, written into a temporary among them when there is one.
tlogoobject* integerResult(int64_t x, tLogoInt* i, tLogoInt* j, bool stackHeld)
{
    if (x < INT32_MIN || x > INT32_MAX)
        return makeReal(static_cast<tArith>(x));
    tLogoInt* into = stackTemporary(stackHeld, i);
    if (!into)
        into = stackTemporary(stackHeld, j);
    if (!into)
        return makeInt(static_cast<int32_t>(x));
    into->reset(static_cast<int32_t>(x));
    return into;
}

// An operation's form for two integers (tIntPairProc).
template <class IntOp>
tlogoobject* integerPair(tLogoInt* i, tLogoInt* j, bool stackHeld)
{
    return integerResult(IntOp()(int64_t(i->value()), int64_t(j->value())), i, j, stackHeld);
}

template <class Compare>
bool integerTest(int32_t x, int32_t y)
{
    return Compare()(x, y);
}

template <class Compare>
tlogoobject* integerComparison(tLogoInt* i, tLogoInt* j, bool)
{
    return makeBool(integerTest<Compare>(i->value(), j->value()));
}

// arithmetic() for an operation called on stack items: two integers with an integer result write it into
// a temporary among them when there is one.
template <class IntOp, class RealOp>
tlogoobject* stackArithmetic(tlogoobject* r, tArgs& a, IntOp intOp, RealOp realOp)
{
    if (auto* i = valueCast<tLogoInt>(r))
        if (auto* j = valueCast<tLogoInt>(a[0]))
            return integerPair<IntOp>(i, j, a.stackTemporaries);
    return arithmetic(r, a[0], intOp, realOp);
}

tlogoobject* add(tlogoobject* r, tArgs& a)
{
    return stackArithmetic(r, a, std::plus<>(), std::plus<>());
}

tlogoobject* subtract(tlogoobject* r, tArgs& a)
{
    return stackArithmetic(r, a, std::minus<>(), std::minus<>());
}

// A number with a list on its right: the list's own operation does the work (scaling, rotating).
tlogoobject* byListOperation(tArgs& a, tNameCode code, tlogoobject* number)
{
    return handOver(callReceiverPrimitive(a.ps, code, a[0], number));
}

tlogoobject* multiply(tlogoobject* r, tArgs& a)
{
    if (a[0]->IsList())
        return byListOperation(a, Intern("*"), r); // scales the list
    return stackArithmetic(r, a, std::multiplies<>(), std::multiplies<>());
}

tlogoobject* divide(tlogoobject* r, tArgs& a)
{
    if (a[0]->IsList())
        return byListOperation(a, Intern(primaryName("dict", "rotate")), r); // rotates its points
    const tArith x = r->AsReal();
    const tArith y = a[0]->AsReal();
    if (y == 0)
        throw eLogoException(erDiv0);
    return realResult(x / y);
}

// Quotient rounded toward minus infinity and the matching remainder, which takes the divisor's sign.
void floorDivision(int64_t x, int64_t y, int64_t& quotient, int64_t& remainder)
{
    quotient = x / y;
    remainder = x % y;
    if (remainder != 0 && ((remainder < 0) != (y < 0))) {
        --quotient;
        remainder += y;
    }
}

void floorDivide(tlogoobject* r, tArgs& a, int64_t& quotient, int64_t& remainder)
{
    const int64_t x = r->AsInteger();
    const int64_t y = a[0]->AsInteger();
    if (y == 0)
        throw eLogoException(erDiv0);
    floorDivision(x, y, quotient, remainder);
}

tlogoobject* divInt(tlogoobject* r, tArgs& a)
{
    int64_t q = 0, m = 0;
    floorDivide(r, a, q, m);
    return intOrReal(q); // -2147483648 div -1 does not fit: the real result
}

tlogoobject* modInt(tlogoobject* r, tArgs& a)
{
    int64_t q = 0, m = 0;
    floorDivide(r, a, q, m);
    return intOrReal(m);
}

// div and mod of two integers; a zero divisor is left to the general form, which reports it.
template <bool remainderWanted>
tlogoobject* integerDivision(tLogoInt* i, tLogoInt* j, bool stackHeld)
{
    if (j->value() == 0)
        return nullptr;
    int64_t q = 0, m = 0;
    floorDivision(i->value(), j->value(), q, m);
    return integerResult(remainderWanted ? m : q, i, j, stackHeld);
}

tlogoobject* negate(tlogoobject* r, tArgs&)
{
    int32_t x = 0;
    if (asInt32(r, x))
        return intOrReal(-int64_t(x));
    return realResult(-r->AsReal());
}

tlogoobject* identity(tlogoobject* r, tArgs&)
{
    r->AsReal(); // a number, or erExpectNumber
    return r;
}

tlogoobject* randomInt(tlogoobject* r, tArgs&)
{
    int32_t n = 0;
    if (auto* s = valueCast<tLogoString>(r); s && s->IsNumber() && !s->isIntegerText()) {
        const double x = static_cast<double>(s->realValue());
        const double rounded = x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
        if (!(rounded >= INT32_MIN && rounded <= INT32_MAX))
            throw eLogoException(erNumTooBig, r);
        n = static_cast<int32_t>(rounded);
    } else {
        n = r->AsInteger();
    }
    if (n > 0)
        return makeInt(randomRange(0, n - 1));
    if (n < 0)
        return makeInt(-randomRange(0, -(n + 1)));
    return makeInt(0);
}

tlogoobject* absolute(tlogoobject* r, tArgs&)
{
    int32_t x = 0;
    if (asInt32(r, x) && valueCast<tLogoReal>(r) == nullptr)
        return intOrReal(x < 0 ? -int64_t(x) : x);
    return realResult(std::fabs(r->AsReal()));
}

tlogoobject* truncate(tlogoobject* r, tArgs&)
{
    return wholeResult(std::trunc(r->AsReal()));
}

tlogoobject* roundHalfAway(tlogoobject* r, tArgs&)
{
    return wholeResult(std::round(r->AsReal()));
}

constexpr tArith kRadiansPerDegree = std::numbers::pi_v<tArith> / 180;

tlogoobject* sine(tlogoobject* r, tArgs&)
{
    return realResult(std::sin(r->AsReal() * kRadiansPerDegree));
}

tlogoobject* cosine(tlogoobject* r, tArgs&)
{
    return realResult(std::cos(r->AsReal() * kRadiansPerDegree));
}

tlogoobject* tangent(tlogoobject* r, tArgs&)
{
    return realResult(std::tan(r->AsReal() * kRadiansPerDegree));
}

tlogoobject* arctangent(tlogoobject* r, tArgs&)
{
    return realResult(std::atan(r->AsReal()) / kRadiansPerDegree);
}

tlogoobject* exponential(tlogoobject* r, tArgs&)
{
    return realResult(std::exp(r->AsReal()));
}

tlogoobject* logarithm(tlogoobject* r, tArgs&)
{
    return realResult(std::log(r->AsReal()));
}

tlogoobject* squareRoot(tlogoobject* r, tArgs&)
{
    return realResult(std::sqrt(r->AsReal()));
}

tlogoobject* bitNot(tlogoobject* r, tArgs&)
{
    return makeInt(~r->AsInteger());
}

tlogoobject* less(tlogoobject* r, tArgs& a)
{
    return makeBool(compareWordsForOrder(r, a[0]) < 0);
}

tlogoobject* greater(tlogoobject* r, tArgs& a)
{
    return makeBool(compareWordsForOrder(r, a[0]) > 0);
}

tlogoobject* lessOrEqual(tlogoobject* r, tArgs& a)
{
    return makeBool(compareWordsForOrder(r, a[0]) <= 0);
}

tlogoobject* greaterOrEqual(tlogoobject* r, tArgs& a)
{
    return makeBool(compareWordsForOrder(r, a[0]) >= 0);
}

tlogoobject* equal(tlogoobject* r, tArgs& a)
{
    return makeBool(r->IsEqual(a[0]));
}

tlogoobject* notEqual(tlogoobject* r, tArgs& a)
{
    return makeBool(!r->IsEqual(a[0]));
}

// Booleans order by their printed texts.
int compareBoolTexts(tlogoobject* a, tlogoobject* b)
{
    std::string ta, tb;
    a->AsText(ta);
    b->AsText(tb);
    return compareNames(ta, tb);
}

tlogoobject* notImplemented(tlogoobject*, tArgs&)
{
    throw eLogoException(erInternExecuteF);
}

// A comparison operator, with its integer forms when the table is a number's: the boolean for any caller,
// the bare answer for compiled code that only chooses by it.
template <class Compare>
void registerComparisonOperator(tLogoTab& table, std::string_view symbol, tValueProc proc, bool numbers = true)
{
    tPasProcRoot* entry =
        registerValueOperator(table, symbol, 1, proc, etRelOp, numbers ? integerComparison<Compare> : nullptr);
    if (numbers)
        entry->intTest = integerTest<Compare>;
}

void registerComparisons(tLogoTab& table)
{
    registerComparisonOperator<std::equal_to<>>(table, "=", equal);
    registerComparisonOperator<std::not_equal_to<>>(table, "<>", notEqual);
}

// Numbers give the evaluator the integer forms too.
void registerOrderings(tLogoTab& table, tValueProc lt, tValueProc gt, tValueProc le, tValueProc ge, bool numbers)
{
    registerValueProc(table, "less?", 1, lt, etFun, numbers ? integerComparison<std::less<>> : nullptr);
    registerComparisonOperator<std::less<>>(table, "<", lt, numbers);
    registerValueProc(table, "greater?", 1, gt, etFun, numbers ? integerComparison<std::greater<>> : nullptr);
    registerComparisonOperator<std::greater<>>(table, ">", gt, numbers);
    registerComparisonOperator<std::less_equal<>>(table, "<=", le, numbers);
    registerComparisonOperator<std::greater_equal<>>(table, ">=", ge, numbers);
}

void registerNumberOperations(tLogoTab& table)
{
    registerValueOperator(table, "+", 1, add, etAddOp, integerPair<std::plus<>>);
    registerValueOperator(table, "-", 1, subtract, etAddOp, integerPair<std::minus<>>);
    registerValueOperator(table, "*", 1, multiply, etMulOp, integerPair<std::multiplies<>>);
    registerValueOperator(table, "/", 1, divide, etMulOp);
    registerValueOperator(table, "<unary ->", 0, negate, etUnOp);
    registerValueOperator(table, "<unary +>", 0, identity, etUnOp);
    registerValueProc(table, "quotient", 1, divide);
    registerValueProc(table, "difference", 1, subtract, etFun, integerPair<std::minus<>>);
    registerValueProc(table, "div", 1, divInt, etFun, integerDivision<false>);
    registerValueProc(table, "mod", 1, modInt, etFun, integerDivision<true>);
    registerValueProc(table, "random", 0, randomInt);
    registerValueProc(table, "abs", 0, absolute);
    registerValueProc(table, "int", 0, truncate);
    registerValueProc(table, "round", 0, roundHalfAway);
    registerValueProc(table, "sin", 0, sine);
    registerValueProc(table, "cos", 0, cosine);
    registerValueProc(table, "tan", 0, tangent);
    registerValueProc(table, "arctan", 0, arctangent);
    registerValueProc(table, "exp", 0, exponential);
    registerValueProc(table, "ln", 0, logarithm);
    registerValueProc(table, "sqrt", 0, squareRoot);
    registerComparisons(table);
    registerOrderings(table, less, greater, lessOrEqual, greaterOrEqual, true);
}

} // namespace

tlogoobject* numberSum(tlogoobject* a, tlogoobject* b)
{
    return arithmetic(a, b, std::plus<>(), std::plus<>());
}

tlogoobject* numberDifference(tlogoobject* a, tlogoobject* b)
{
    return arithmetic(a, b, std::minus<>(), std::minus<>());
}

void registerNumberPrimitives(tValueTables& tables)
{
    for (tLogoTab* table : {&tables.string, &tables.integer, &tables.real})
        registerNumberOperations(*table);
    registerValueProc(tables.string, "bitnot", 0, bitNot);
    registerValueProc(tables.integer, "bitnot", 0, bitNot);

    // Booleans compare their values for "=" and "<>", and their printed texts for the orderings.
    registerComparisons(tables.boolean);
    registerOrderings(
        tables.boolean, [](tlogoobject* r, tArgs& a) -> tlogoobject* { return makeBool(compareBoolTexts(r, a[0]) < 0); },
        [](tlogoobject* r, tArgs& a) -> tlogoobject* { return makeBool(compareBoolTexts(r, a[0]) > 0); },
        [](tlogoobject* r, tArgs& a) -> tlogoobject* { return makeBool(compareBoolTexts(r, a[0]) <= 0); },
        [](tlogoobject* r, tArgs& a) -> tlogoobject* { return makeBool(compareBoolTexts(r, a[0]) >= 0); }, false);
    registerValueProc(tables.boolean, "div", 1, notImplemented);
    registerValueProc(tables.boolean, "mod", 1, notImplemented);
    registerValueProc(tables.boolean, "bitnot", 0, [](tlogoobject* r, tArgs&) -> tlogoobject* {
        throw eLogoException(erMinMax, INT32_MIN, INT32_MAX, r);
    });

    // Lists are equal item by item.
    registerComparisons(tables.list);
}

} // namespace zembrio
