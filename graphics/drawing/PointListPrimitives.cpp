// The point-list operations of lists, the companions of "outline" and "drawvectors":
//   spline POINTS     the smooth curve through the points (as "drawspline" draws it), as a list of points;
//   tovectors POINTS  the points as vectors for "drawvectors": the first point itself, then each point
//                     relative to the one before;
//   topoints VECTORS  the inverse: the running sums, points for "outline".
// Points are [x y] lists; an empty list is a break and stays one (vectors keep counting from the last
// point before it). Results are rounded to hundredths, as drawing lists round.
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/primitives/ValueTables.h"
#include "core/process/StopCheck.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/drawing/DrawingList.h"
#include "runtime/Vocabulary.h"

#include <cmath>
#include <optional>

namespace zembrio {

namespace {

// A point, or nothing for a break; anything else is erDrawingWrongPoints.
std::optional<tPointF> pointOf(tlogoobject* v)
{
    auto* l = valueCast<tLogoList>(v);
    if (l && l->IsEmpty())
        return std::nullopt;
    if (!l || l->count() != 2 || !l->first()->IsNumber() || !l->rest()->first()->IsNumber())
        throw eLogoException(erDrawingWrongPoints, v);
    const double x = static_cast<double>(l->first()->AsReal());
    const double y = static_cast<double>(l->rest()->first()->AsReal());
    if (!std::isfinite(x) || !std::isfinite(y))
        throw eLogoException(erDrawingWrongPoints, v);
    return tPointF{x, y};
}

// As many points as a drawn path keeps: the curve of a longer list would be fifty times its size.
constexpr size_t kPathPoints = 9999;

tlogoobject* numberValue(double v)
{
    v = std::round(v * 100) / 100 + 0.0;
    if (std::fabs(v) < 2e9 && v == std::trunc(v))
        return makeInt(static_cast<int32_t>(v));
    return makeReal(v);
}

tlogoobject* pointValue(const std::optional<tPointF>& p)
{
    tListBuilder out;
    if (p) {
        out.append(tValue(numberValue(p->x)).get());
        out.append(tValue(numberValue(p->y)).get());
    }
    return freshList(out);
}

// Each element mapped by step(previous point, this point) -> the output point; breaks pass through.
template <class Step>
tlogoobject* mapPoints(tlogoobject* r, Step step)
{
    tListBuilder out;
    tPointF last{0, 0};
    for (tLogoList* c = valueCast<tLogoList>(r); c && !c->IsEmpty(); c = c->rest()) {
        const std::optional<tPointF> p = pointOf(c->first());
        if (!p) {
            out.append(tValue(pointValue(std::nullopt)).get());
            continue;
        }
        out.append(tValue(pointValue(step(last, *p))).get());
        last = step.next(last, *p);
    }
    return freshList(out);
}

struct tToVectors {
    tPointF operator()(tPointF last, tPointF p) const { return {p.x - last.x, p.y - last.y}; }
    tPointF next(tPointF, tPointF p) const { return p; }
};

struct tToPoints {
    tPointF operator()(tPointF last, tPointF v) const { return {last.x + v.x, last.y + v.y}; }
    tPointF next(tPointF last, tPointF v) const { return (*this)(last, v); }
};

tlogoobject* toVectors(tlogoobject* r, tArgs&) { return mapPoints(r, tToVectors{}); }
tlogoobject* toPoints(tlogoobject* r, tArgs&) { return mapPoints(r, tToPoints{}); }

tlogoobject* spline(tlogoobject* r, tArgs&)
{
    std::vector<tPointF> points;
    tStopCheck stop;
    for (tLogoList* c = valueCast<tLogoList>(r); c && !c->IsEmpty(); c = c->rest()) {
        stop.step();
        if (const std::optional<tPointF> p = pointOf(c->first()); p && points.size() < kPathPoints)
            points.push_back(*p);
        else if (p)
            points.back() = *p; // as in a drawn path: further points replace the last
        else
            throw eLogoException(erDrawingWrongPoints, c->first()); // a curve has no breaks
    }
    tListBuilder out;
    for (const tPointF& p : splinePoints(std::move(points)))
        out.append(tValue(pointValue(p)).get());
    return freshList(out);
}

void fillPointListOperations()
{
    tLogoTab& t = valueTables().list;
    registerValueProc(t, "spline", 0, spline);
    registerValueProc(t, "topoints", 0, toPoints);
    registerValueProc(t, "tovectors", 0, toVectors);
}

const tVocabularyPart pointListOperations(fillPointListOperations);

} // namespace

} // namespace zembrio
