/*
 * Compiles a Logo list of drawing commands into a flat list of items (attribute changes, then the
 * shapes they apply to) in turtle coordinates, places those items as pixel coordinates for a
 * position, heading and scale, and paints, hit-tests or rasterises them with Qt. The flow is the
 * constructor's compile, then place, then draw, hitTest or picture. Every public method of
 * tDrawingList guards its items, placement, bounds, hotspot and cached picture with m_lock. A new
 * compile discards the placement, so nothing is drawn until place runs again. sharedShape hands
 * out one compiled drawing per list object.
 */
#include "graphics/drawing/DrawingList.h"

#include "core/errors/LogoException.h"
#include "core/process/ProcessState.h"
#include "core/process/StopCheck.h"
#include "core/process/YieldPoint.h"
#include "core/values/LogoRandom.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/images/ImageMemory.h"
#include "runtime/words/DrawingCommands.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zembrio {

namespace {

// A path keeps at most this many points; further points replace the last.
constexpr size_t kMaxPathPoints = 9999;
// Repeat counts are truncated and clamped to 0..kMaxRepeat: a count of 1e9 runs 10000 passes, and
// a negative count runs none.
constexpr int32_t kMaxRepeat = 10000;
// A list can claim any amount of work with nested repeats (10000 to the power of its depth): one
// compilation reads at most so many elements and makes at most so many items and points (error 10 beyond),
// so its time and memory stay small whatever the list claims.
constexpr size_t kMaxSteps = size_t(1) << 22;
// push checks kMaxItems for every item, attribute items included. countPoints checks kMaxPoints
// against each finished path or ellipse, counted after spline smoothing.
constexpr size_t kMaxItems = size_t(1) << 18;
constexpr size_t kMaxPoints = size_t(1) << 22;
// A compilation runs inside a primitive, holding the interpreter lock: every so many steps it lets the
// other processes run, as the evaluator's yield points do. The items it builds are its own until it ends,
// so nobody sees them half-built.
constexpr size_t kStepsBetweenYields = 1024;
// Placed coordinates stay where the rasteriser's fixed-point numbers cannot overflow, whatever the list's
// numbers.
constexpr double kPixelLimit = 1 << 24;

// 0.125 becomes 12.5, rounds to 13 and gives 0.13; -0.001 rounds to -0 and the addition turns it
// into 0.
double hundredths(double v) { return std::round(v * 100) / 100 + 0.0; } // + 0.0: no negative zero

// Clamping before the cast keeps the conversion to int defined for any finite input: 1e30 becomes
// 16777216.
int pixel(double v) { return static_cast<int>(std::round(std::clamp(v, -kPixelLimit, kPixelLimit))); }

// Sine and cosine of a heading in degrees, exact at the quarter turns.
void sinCos(double degrees, double& s, double& c)
{
    // fmod keeps the sign of its first argument, so -90 gives -90, which the next step turns into
    // 270.
    double h = std::fmod(degrees, 360.0);
    if (h < 0)
        h += 360;
    // At 90 degrees q is 1, giving s = 1 and c = 0; at 270 q is 3, giving s = -1 and c = 0.
    // Without this, sin(pi) would leave about 1.2e-16 in the coordinates.
    if (h == 0 || h == 90 || h == 180 || h == 270) {
        const int q = static_cast<int>(h) / 90;
        s = (q == 1) - (q == 3);
        c = (q == 0) - (q == 2);
        return;
    }
    s = std::sin(h * M_PI / 180);
    c = std::cos(h * M_PI / 180);
}

// Also true for negative multiples: fmod(-180, 90) is -0, which compares equal to 0.
bool quarterTurn(double degrees) { return std::fmod(degrees, 90.0) == 0; }

// (dx, dy) turned clockwise by the heading (y up).
tPointF turned(double dx, double dy, double heading)
{
    double s, c;
    sinCos(heading, s, c);
    // At heading 90, (0, d) becomes (d, 0): a forward step turned a quarter clockwise runs along
    // +x.
    return {dx * c + dy * s, -dx * s + dy * c};
}

// The enumeration of markers on the element stack.
enum class tMarker { none, repeat, polygon, spline };

// One nested list being walked. cell is its unread tail. A repeat frame keeps its whole list in
// body, to restart it, and in remaining the passes left, the current one included.
struct tFrame {
    tLogoList* cell;  // next element
    tMarker marker;
    tLogoList* body;  // repeated list
    int32_t remaining;
};

// True for 90, 270 and -90, false for 0 and 180: an odd number of quarter turns trades the
// horizontal and vertical axes.
bool halfTurned(double degrees) { return std::fmod(std::fabs(degrees), 180.0) == 90; }

// Whether a closed ellipse, scaled by (sx, sy) and turned by the heading, is still an ellipse with its
// axes along the pixel axes; (ax, ay) are then its horizontal and vertical semi-axes. Evenly scaled, that
// is a circle or a total turn by quarter turns; scaled unevenly, the ellipse must lie along the list's
// axes (or be a circle) and then come out round or be turned by quarter turns.
bool ellipseStaysTrue(const DrawingItem& e, double heading, double sx, double sy, double& ax, double& ay)
{
    // Example, even scale: rx 10, ry 5, own heading 0, turned 90, scale 2 gives total 90, swapped
    // axes, ax 10, ay 20, true. Uneven scale (2, 1) at heading 45 with rx ≠ ry gives false, and
    // place draws the sampled outline instead.
    const bool round = e.rx == e.ry;
    if (sx == sy) {
        const double total = e.heading + heading;
        const bool swapped = !round && halfTurned(total);
        ax = (swapped ? e.ry : e.rx) * sx;
        ay = (swapped ? e.rx : e.ry) * sx;
        return round || quarterTurn(total);
    }
    const bool swapped = !round && halfTurned(e.heading);
    ax = (swapped ? e.ry : e.rx) * sx;
    ay = (swapped ? e.rx : e.ry) * sy;
    if (!(round || quarterTurn(e.heading)) || !(ax == ay || quarterTurn(heading)))
        return false;
    // An odd quarter turn applied after uneven scaling puts the scaled horizontal axis on the
    // vertical.
    if (halfTurned(heading))
        std::swap(ax, ay);
    return true;
}

// These are the codes that command() handles as a step, a turn or a repeat given by word. Their
// first use fixes the list to the command form.
bool isMovement(int code) { return code >= 23 && code <= 27; }

// Walks the list with an explicit stack of frames rather than recursion, so deep nesting costs
// heap, not native stack. It carries the turtle state (position, heading, pen), the open path, the
// pending and emitted attributes, and the polygon and spline nesting counts. It is built for one
// compilation.
class tCompiler {
public:
    tCompiler(std::vector<DrawingItem>& items, const tDrawingAttributes& a, tLogoList* source)
        : m_items(items), m_source(source), m_ps(currentProcess())
    {
        // The caller's attributes are only pending. The first shape emits all of them because
        // m_emitted is still false.
        m_pending = {a.penColour, a.penWidth, a.penStyle, a.fillColour, a.fillStyle};
        m_font = a.font;
    }

    void run(tLogoList* list)
    {
        // Each pass counts one step. It then either ends an exhausted frame or consumes one
        // element. The final endPath flushes a path still open at the top level.
        m_stack.push_back({list, tMarker::none, nullptr, 0});
        while (!m_stack.empty()) {
            step();
            tFrame& top = m_stack.back();
            if (!top.cell || top.cell->IsEmpty()) {
                endFrame();
                continue;
            }
            tlogoobject* element = top.cell->first();
            // The cell moves on before dispatch, so a command that reads inputs through input()
            // takes the elements that follow it in the same frame.
            top.cell = top.cell->rest();
            element_(element);
        }
        endPath();
    }

private:
    struct tAttrs {
        tColour penColour;
        int penWidth, penStyle;
        tColour fillColour;
        int fillStyle;
        bool operator==(const tAttrs&) const = default;
    };

    void step()
    {
        // The limit is 4194304 steps; every 1024th step yields.
        if (++m_steps > kMaxSteps)
            throw tooMuchWork();
        if (m_ps && m_steps % kStepsBetweenYields == 0)
            yieldPoint(*m_ps);
    }

    eLogoException tooMuchWork() const { return eLogoException(erBadStructure, m_source); }

    void endFrame()
    {
        tFrame& top = m_stack.back();
        // With remaining at 3, the first pass leaves 2 and restarts, the second leaves 1 and
        // restarts, and the third reaches 0 and pops: n passes in all.
        if (top.marker == tMarker::repeat && --top.remaining > 0) {
            top.cell = top.body;
            return;
        }
        const tMarker marker = top.marker;
        m_stack.pop_back();
        // The path is flushed while the counter is still raised, so endPath closes it as a polygon
        // or smooths it as a spline. The counter drops only afterwards.
        if (marker == tMarker::polygon) {
            endPath();
            --m_polygons;
        } else if (marker == tMarker::spline) {
            endPath();
            --m_splines;
        }
    }

    // The next element of the current list as a command's input; missing inputs are the command's error.
    tlogoobject* input(errorConst missing, tlogoobject* command)
    {
        // Inputs come only from the top frame. A command at the end of a nested list lacks its
        // input even when the enclosing list goes on.
        tFrame& top = m_stack.back();
        if (!top.cell || top.cell->IsEmpty())
            throw eLogoException(missing, command);
        tlogoobject* v = top.cell->first();
        top.cell = top.cell->rest();
        return v;
    }

    static double number(tlogoobject* v)
    {
        // A non-number gives erExpectNumber; an infinity or NaN gives erBadValue.
        if (!v->IsNumber())
            throw eLogoException(erExpectNumber, v);
        const double d = static_cast<double>(v->AsReal());
        if (!std::isfinite(d))
            throw eLogoException(erBadValue, v);
        return d;
    }
    double numberInput(errorConst missing, tlogoobject* command) { return number(input(missing, command)); }

    static tLogoList* list(tlogoobject* v)
    {
        auto* l = valueCast<tLogoList>(v);
        if (!l)
            throw eLogoException(erExpectList, v);
        return l;
    }

    // Exactly n1 numbers (or n2 numbers when another length is allowed), or the error given. The callers index
    // the result: no other length, the empty list included, comes back.
    static constexpr size_t kOneLength = 0;
    // With n1 = 2 and n2 = 4: [1 2] and [1 2 3 4] pass, [1 2 3] fails with wrong, and [1 2 3 4 5]
    // fails at its fifth element. With erBadStructure the errors become erExpectList for a
    // non-list and erExpectNumber naming the bad element; otherwise the given error names the
    // whole value.
    static std::vector<double> numbers(tlogoobject* v, errorConst wrong, size_t n1, size_t n2 = kOneLength)
    {
        if (n2 == kOneLength)
            n2 = n1;
        auto* l = valueCast<tLogoList>(v);
        if (!l)
            throw eLogoException(wrong == erBadStructure ? erExpectList : wrong, v);
        std::vector<double> out;
        for (tLogoList* c = l; c && !c->IsEmpty(); c = c->rest()) {
            // Stops at the first surplus element, so an overlong list is never read to its end.
            if (out.size() == std::max(n1, n2))
                throw eLogoException(wrong, v);
            if (!c->first()->IsNumber())
                throw wrong == erBadStructure ? eLogoException(erExpectNumber, c->first()) : eLogoException(wrong, v);
            out.push_back(number(c->first()));
        }
        if (out.size() != n1 && out.size() != n2)
            throw eLogoException(wrong, v);
        return out;
    }

    void element_(tlogoobject* e)
    {
        if (e->IsNumber()) {
            numberForm(e);
            return;
        }
        if (!e->IsWord())
            throw eLogoException(erExpectWord, e);
        std::string word;
        e->AsText(word);
        // Long lists repeat a few words: each is looked up in the dictionary once.
        auto known = m_codes.find(word);
        if (known == m_codes.end())
            known = m_codes.emplace(word, drawingCommandCode(word)).first;
        const int code = known->second;
        // A negative code is an unknown word. m_form never goes back to undecided, so the first
        // number or movement word fixes one form for the whole compilation, nested lists included.
        if (code < 0 || (isMovement(code) && m_form == tForm::numbers))
            throw eLogoException(erDrawingComm, e);
        if (isMovement(code))
            m_form = tForm::commands;
        command(code, e);
    }

    // A number followed by a list is a repeat count for it. A number followed by another number is
    // a step and then a turn. A lone number is a step. Example: [50 90 50 90] steps 50, turns 90,
    // steps 50 and turns 90.
    void numberForm(tlogoobject* e)
    {
        if (m_form == tForm::commands)
            throw eLogoException(erDrawingMissingComm, e);
        m_form = tForm::numbers;
        const double first = number(e);
        tFrame& top = m_stack.back();
        tlogoobject* next = top.cell && !top.cell->IsEmpty() ? top.cell->first() : nullptr;
        if (next && valueCast<tLogoList>(next)) {
            top.cell = top.cell->rest();
            repeat(first, valueCast<tLogoList>(next));
        } else if (next && next->IsNumber()) {
            top.cell = top.cell->rest();
            forward(first);
            m_heading = hundredths(m_heading + number(next));
        } else {
            forward(first);
        }
    }

    void repeat(double count, tLogoList* body)
    {
        // trunc before clamp: 2.9 gives 2 and -3 gives 0. No frame is pushed for zero passes or an
        // empty body, so endFrame never meets a repeat frame that starts at 0.
        const int32_t n = static_cast<int32_t>(std::clamp(std::trunc(count), 0.0, double(kMaxRepeat)));
        if (n > 0 && !body->IsEmpty())
            m_stack.push_back({body, tMarker::repeat, body, n});
    }

    // The code comes from drawingCommandCode. default rejects codes that the lookup returns but
    // this switch does not handle.
    void command(int code, tlogoobject* e)
    {
        switch (code) {
        case 0:
            // The path ends before the pen lifts, so the line drawn so far is emitted.
            endPath();
            m_penDown = false;
            break;
        case 1:
            m_penDown = true;
            break;
        case 2:
        case 18: {
            // The list input is read before the path ends, so a missing list fails with nothing
            // changed. The counters count nesting, and the body runs as its own frame.
            tLogoList* body = list(input(erDrawingMissingList, e));
            endPath();
            (code == 2 ? m_polygons : m_splines)++;
            m_stack.push_back({body, code == 2 ? tMarker::polygon : tMarker::spline, nullptr, 0});
            break;
        }
        case 4:
        case 5: {
            const tColour c = input(erDrawingMissingColor, e)->AsColour();
            attributeChanged();
            (code == 4 ? m_pending.penColour : m_pending.fillColour) = c;
            break;
        }
        case 6: {
            const int style = integer(input(erDrawingMissingFP, e), 0, 7);
            attributeChanged();
            m_pending.fillStyle = style;
            break;
        }
        case 7: {
            tlogoobject* v = input(erDrawingMissingNumber, e);
            // Any word in place of a number picks a random width from 1 to 20.
            const int width = v->IsAnyWord() ? randomRange(1, 20) : integer(v, 0, 1000);
            attributeChanged();
            m_pending.penWidth = width;
            break;
        }
        case 8: {
            const int style = integer(input(erDrawingMissingPP, e), 0, 6);
            endPath(); // a style change always ends the path
            m_pending.penStyle = style;
            break;
        }
        case 9:
        case 11: {
            const double d = numberInput(erDrawingMissingNumber, e);
            // A single number is the diameter on both axes over a full turn, from 0 to 360.
            ellipse(d, d, 0, 360, code == 11);
            break;
        }
        case 10:
        case 12: {
            // Accepts [width height] or [width height start end], the last two in degrees.
            const std::vector<double> v = numbers(input(erDrawingMissingNumber2, e), erBadStructure, 2, 4);
            ellipse(v[0], v[1], v.size() == 4 ? v[2] : 0, v.size() == 4 ? v[3] : 360, code == 12);
            break;
        }
        case 13:
            dot(m_pending.penWidth);
            break;
        case 14:
            // The size input is clamped to 0..1000 before the cast.
            dot(static_cast<int>(std::clamp(numberInput(erDrawingMissingNumber, e), 0.0, 1000.0)));
            break;
        case 15: {
            const std::vector<double> v = numbers(input(erDrawingMissingNumber2, e), erExpectList2, 2);
            // An absolute position, rounded like every other move. A lowered pen draws a line to
            // it.
            moveTo({hundredths(v[0]), hundredths(v[1])});
            break;
        }
        case 16:
            m_heading = hundredths(numberInput(erDrawingMissingNumber, e));
            break;
        case 17:
        case 19:
            vectors(list(input(erDrawingMissingPoints, e)), code == 17);
            break;
        case 20:
            m_font = font(list(input(erDrawingMissingFont, e)));
            break;
        case 21:
        case 22:
            label(input(erDrawingMissingText, e), code == 21 ? dkLabel : dkLabel2);
            break;
        case 23:
        case 24: {
            const double d = numberInput(erDrawingMissingNumber, e);
            // Back is a forward step of the negated distance.
            forward(code == 23 ? d : -d);
            break;
        }
        case 25:
        case 26: {
            const double a = numberInput(erDrawingMissingNumber, e);
            m_heading = hundredths(m_heading + (code == 25 ? a : -a));
            break;
        }
        case 27: {
            const double n = numberInput(erDrawingMissingList, e);
            repeat(n, list(input(erDrawingMissingList, e)));
            break;
        }
        default:
            throw eLogoException(erDrawingComm, e);
        }
    }

    static int integer(tlogoobject* v, int min, int max)
    {
        if (!v->IsNumber())
            throw eLogoException(erExpectNumber, v);
        return v->AsIntegerInRange(min, max);
    }

    // Called before an attribute changes. Inside a polygon or a spline the attributes apply to the whole
    // shape when it ends; elsewhere the change ends the path, so the lines drawn so far keep their colour.
    void attributeChanged()
    {
        if (m_polygons == 0 && m_splines == 0)
            endPath();
    }

    // The first number is the size, clamped to 0..500. The second keeps its low four bits as style
    // (bold, italic, underline and strike-out in qFont); later numbers are ignored. Words join
    // with single spaces into the face name, cut to 31 characters; other elements are skipped.
    // Example: [Big Type 12 3] gives face "Big Type", size 12, bold italic.
    static tDrawingFont font(tLogoList* l)
    {
        tDrawingFont f;
        int numbersSeen = 0;
        for (tLogoList* c = l; c && !c->IsEmpty(); c = c->rest()) {
            tlogoobject* v = c->first();
            if (v->IsNumber()) {
                const int n = v->AsIntegerInRange(INT32_MIN, INT32_MAX);
                if (numbersSeen++ == 0)
                    f.size = std::clamp(n, 0, 500);
                else if (numbersSeen == 2)
                    f.style = n & 15;
            } else if (v->IsWord()) {
                std::string w;
                v->AsText(w);
                f.face += (f.face.empty() ? "" : " ") + w;
                if (f.face.size() > 31)
                    f.face.resize(31);
            }
        }
        return f;
    }

    void forward(double d)
    {
        // At heading 30, forward 10 turns (0, 10) into (5, 8.660…), and rounding stores (5, 8.66).
        const tPointF step = turned(0, d, m_heading);
        moveTo({hundredths(m_pos.x + step.x), hundredths(m_pos.y + step.y)});
    }

    void moveTo(tPointF p)
    {
        // Points are recorded while the pen is down or inside a polygon, so a polygon collects
        // vertices even with the pen up. An empty path first records the current position, and a
        // repeated point is dropped. Past kMaxPathPoints the last point is overwritten, so the
        // path keeps its first points and still ends at the latest position.
        if (m_penDown || m_polygons > 0) {
            if (m_path.empty())
                m_path.push_back(m_pos);
            if (!(p == m_path.back())) {
                if (m_path.size() < kMaxPathPoints)
                    m_path.push_back(p);
                else
                    m_path.back() = p;
            }
        }
        m_pos = p;
    }

    void endPath()
    {
        // Swapping leaves m_path empty even when nothing is emitted. Smoothing applies while any
        // spline is open. A path of fewer than two points, a lone start or nothing, emits no item.
        // A polygon is closed by repeating its first point.
        std::vector<tPointF> path;
        path.swap(m_path);
        if (m_splines > 0)
            path = splinePoints(std::move(path));
        if (path.size() < 2)
            return;
        countPoints(path.size());
        if (m_polygons > 0) {
            if (!(path.back() == path.front()))
                path.push_back(path.front());
            add(dkPolygon).points_array = std::move(path);
        } else {
            add(dkPolyline).points_array = std::move(path);
        }
    }

    // Emits the attributes that differ from those in force (all of them the first time), then the item.
    DrawingItem& add(tDrawingKind kind)
    {
        // Only attributes that differ are emitted. Example: a colour change between two lines
        // pushes one pen-colour item before the second line. Fill colour and fill style always
        // travel in one item, and the font is emitted only before labels. m_inForce changes only
        // here, so an attribute change followed by no shape leaves no item.
        if (!m_emitted || m_pending.penColour != m_inForce.penColour)
            push(dkPenColour).colour = m_pending.penColour;
        if (!m_emitted || m_pending.fillColour != m_inForce.fillColour || m_pending.fillStyle != m_inForce.fillStyle) {
            DrawingItem& f = push(dkFill);
            f.colour = m_pending.fillColour;
            f.fillStyle = m_pending.fillStyle;
        }
        if (!m_emitted || m_pending.penWidth != m_inForce.penWidth)
            push(dkPenWidth).width = m_pending.penWidth;
        if (!m_emitted || m_pending.penStyle != m_inForce.penStyle)
            push(dkPenStyle).penStyle = m_pending.penStyle;
        if ((kind == dkLabel || kind == dkLabel2) && (!m_fontEmitted || !(m_font == m_fontInForce))) {
            push(dkFont).font = m_font;
            m_fontInForce = m_font;
            m_fontEmitted = true;
        }
        m_emitted = true;
        m_inForce = m_pending;
        DrawingItem& item = push(kind);
        // Each shape also carries the colour and width in force, besides the attribute items
        // before it.
        item.colour = m_inForce.penColour;
        item.width = m_inForce.penWidth;
        return item;
    }

    DrawingItem& push(tDrawingKind kind)
    {
        // Fails before adding, so the item vector never holds more than kMaxItems.
        if (m_items.size() >= kMaxItems)
            throw tooMuchWork();
        DrawingItem& item = m_items.emplace_back();
        item.kind = kind;
        return item;
    }

    void countPoints(size_t n)
    {
        m_points += n;
        if (m_points > kMaxPoints)
            throw tooMuchWork();
    }

    void dot(int size)
    {
        // Dots, like labels, are ignored inside a polygon.
        if (m_polygons > 0)
            return;
        endPath();
        DrawingItem& d = add(dkDot);
        d.width = size;
        d.points_array = {m_pos};
    }

    void label(tlogoobject* v, tDrawingKind kind)
    {
        if (m_polygons > 0)
            return;
        std::string text;
        // List elements print joined by single spaces. Printing stops at the first element after
        // which the text exceeds 4096 characters, so it may end up longer by that one element.
        if (auto* l = valueCast<tLogoList>(v)) {
            for (tLogoList* c = l; c && !c->IsEmpty(); c = c->rest()) {
                if (!text.empty())
                    text += ' ';
                c->first()->PrintForm(true, text);
                if (text.size() > 4096)
                    break;
            }
        } else {
            v->AsText(text);
        }
        endPath();
        DrawingItem& item = add(kind);
        item.text = std::move(text);
        item.points_array = {m_pos};
        item.heading = m_heading;
    }

    // Each pair is an offset turned by the heading, from the starting point when fromStart is set,
    // otherwise from the previous point. An empty pair breaks the path, and the next point starts
    // a new one. The pen is forced down meanwhile, then the pen and position are restored, so the
    // turtle ends where it began. Example: fromStart, start (0,0), heading 0, [[0 10] [10 10]]
    // draws one line from (0,10) to (10,10).
    void vectors(tLogoList* l, bool fromStart)
    {
        const bool wasDown = m_penDown;
        const tPointF start = m_pos;
        endPath();
        m_penDown = true;
        tPointF last = start;
        bool began = false;
        for (tLogoList* c = l; c && !c->IsEmpty(); c = c->rest()) {
            step();
            tlogoobject* v = c->first();
            auto* pair = valueCast<tLogoList>(v);
            if (pair && pair->IsEmpty()) {
                endPath();
                began = false;
                continue;
            }
            const std::vector<double> d = numbers(v, erDrawingWrongPoints, 2);
            const tPointF t = turned(d[0], d[1], m_heading);
            const tPointF base = fromStart ? start : last;
            const tPointF p{hundredths(base.x + t.x), hundredths(base.y + t.y)};
            if (!began) {
                m_pos = p; // the first point begins the path without a line to it
                began = true;
            } else {
                moveTo(p);
            }
            last = p;
        }
        endPath();
        m_pos = start;
        m_penDown = wasDown;
    }

    // Radii subtract the pen width so the stroke stays within the given size: width 20 with pen 3
    // gives rx 9. The angular step comes from a perimeter-like divisor: rx = ry = 9 gives 27 - 9 =
    // 18, then 1200/18 = 66.7, clamped to 12 degrees; rx = ry = 500 gives 1000 and 1.2 degrees.
    void ellipse(double w, double h, double a, double b, bool filled)
    {
        endPath();
        const double pw = m_pending.penWidth;
        const double rx = std::fabs((w - pw + 1) / 2), ry = std::fabs((h - pw + 1) / 2);
        const double divisor = (rx + ry) * 1.5 - std::sqrt(rx * ry);
        const double step = divisor > 0 ? std::clamp(1200 / divisor, 1.0, 12.0) : 1.0;
        // The start is normalised to [0, 360) and the span to (0, 360]. Start 350, end 10 gives
        // fmod(-340, 360) = -340, plus 360 = 20. Start 0, end 360 and equal ends both give 360, a
        // closed ellipse.
        a = std::fmod(a, 360.0);
        if (a < 0)
            a += 360;
        double span = std::fmod(b - a, 360.0);
        if (span <= 0)
            span += 360;
        const bool closed = span == 360;
        if (closed)
            a = 0;
        b = a + span;
        std::vector<tPointF> points;
        if (filled && !closed)
            points.push_back(m_pos);
        auto at = [&](double theta) {
            // The angle runs clockwise from the heading (sine on x, cosine on y), so angle 0 lies
            // straight ahead.
            const tPointF t = turned(rx * std::sin(theta * M_PI / 180), ry * std::cos(theta * M_PI / 180), m_heading);
            const tPointF p{hundredths(m_pos.x + t.x), hundredths(m_pos.y + t.y)};
            if (points.empty() || !(points.back() == p))
                points.push_back(p);
        };
        double theta = a;
        // Each sample is computed as a + i·step, which keeps the error from growing. After the
        // loop theta has passed b, and if the last sample fell short of b, b itself is added.
        for (int i = 0; theta <= b; theta = a + ++i * step)
            at(theta);
        if (theta - step < b)
            at(b);
        countPoints(points.size());
        // Arcs become plain polygons or polylines. A closed ellipse keeps its samples together
        // with its centre, its radii from the unreduced size, and its heading, so place can draw a
        // true ellipse when it stays axis-aligned.
        if (!closed) {
            if (filled)
                points.push_back(m_pos);
            if (points.size() >= 2)
                add(filled ? dkPolygon : dkPolyline).points_array = std::move(points);
            return;
        }
        if (filled && !(points.back() == points.front()))
            points.push_back(points.front());
        DrawingItem& item = add(filled ? dkFilledEllipse : dkEllipse);
        item.points_array = std::move(points);
        item.centre = m_pos;
        item.rx = std::fabs(w / 2);
        item.ry = std::fabs(h / 2);
        item.heading = m_heading;
    }

    enum class tForm { undecided, numbers, commands };

    std::vector<DrawingItem>& m_items;
    tLogoList* m_source; // the list compiled, named by the error of too much work
    tProcessState* m_ps; // none outside processes: nobody to yield to
    size_t m_steps = 0;
    std::vector<tFrame> m_stack;
    std::vector<tPointF> m_path;
    // m_pending is what the next shape should use; m_inForce is what the emitted items have
    // already set.
    tAttrs m_pending{}, m_inForce{};
    tDrawingFont m_font, m_fontInForce;
    bool m_emitted = false, m_fontEmitted = false;
    tPointF m_pos;
    double m_heading = 0;
    bool m_penDown = true;
    // Nesting depths of open polygons and splines: ending a path with either above zero closes it
    // or smooths it.
    int m_polygons = 0, m_splines = 0;
    tForm m_form = tForm::undecided;
    // Word to command code, filled on each word's first use.
    std::unordered_map<std::string, int> m_codes;
    size_t m_points = 0;
};

QColor qColour(tColour c)
{
    // System colours are mapped to RGB before Qt sees them.
    c = systemColourToRgb(c);
    return QColor(redOf(c), greenOf(c), blueOf(c));
}

Qt::PenStyle penStyle(int style)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,      Qt::DashLine,     Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::SolidLine,    Qt::NoPen};
    // Out-of-range styles take the nearest end of the table: -1 gives a solid line, 9 no pen.
    return kStyles[std::clamp(style, 0, 6)];
}

Qt::BrushStyle brushStyle(int style)
{
    static constexpr Qt::BrushStyle kStyles[] = {Qt::SolidPattern,   Qt::BDiagPattern, Qt::CrossPattern,
                                                 Qt::DiagCrossPattern, Qt::FDiagPattern, Qt::HorPattern,
                                                 Qt::VerPattern,     Qt::NoBrush};
    // Clamped the same way: 7 and above give no brush.
    return kStyles[std::clamp(style, 0, 7)];
}

QFont qFont(const tDrawingFont& f, QFont font)
{
    // Face and size change only when set, so size 0 keeps the base font's size. The style bits
    // always replace the base font's four flags.
    if (!f.face.empty())
        font.setFamily(QString::fromLatin1(f.face));
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.style & 1);
    font.setItalic(f.style & 2);
    font.setUnderline(f.style & 4);
    font.setStrikeOut(f.style & 8);
    return font;
}

// Text needs the font database, which only a GUI application has.
bool canDrawText() { return QGuiApplication::instance() != nullptr; }

} // namespace

// A Catmull-Rom curve through the points. A path whose last point equals its first is closed: the
// duplicate goes and indices wrap. An open path repeats its end points as neighbours. Two points
// come back unchanged, and any result under two points is empty.
std::vector<tPointF> splinePoints(std::vector<tPointF> p)
{
    if (p.size() < 2)
        return {};
    if (p.size() == 2)
        return p;
    const bool closed = p.back() == p.front();
    if (closed)
        p.pop_back();
    const int n = static_cast<int>(p.size());
    auto at = [&](int i) -> const tPointF& {
        if (closed)
            return p[((i % n) + n) % n];
        return p[std::clamp(i, 0, n - 1)];
    };
    std::vector<tPointF> out;
    auto push = [&](tPointF q) {
        q = {hundredths(q.x), hundredths(q.y)};
        if (out.empty() || !(out.back() == q))
            out.push_back(q);
    };
    const int segments = closed ? n : n - 1;
    tStopCheck stop;
    for (int i = 0; i < segments; ++i) {
        stop.step();
        const tPointF &p0 = at(i - 1), &p1 = at(i), &p2 = at(i + 1), &p3 = at(i + 2);
        const double len = std::hypot(p1.x - p2.x, p1.y - p2.y);
        // A segment of length 2 gets 5 samples, 15 gets 10, 50 gets 20 and 200 gets 50.
        const int steps = len < 3 ? 5 : len < 20 ? 10 : len < 100 ? 20 : 50;
        for (int k = 0; k < steps; ++k) {
            const double t = double(k) / steps, t2 = t * t, t3 = t2 * t;
            const double c = 2 * t3 - 3 * t2 + 1, b = (t3 - 2 * t2 + t) / 2, a = (t3 - t2) / 2;
            push({c * p1.x + (1 - c) * p2.x + b * (p2.x - p0.x) + a * (p3.x - p1.x),
                  c * p1.y + (1 - c) * p2.y + b * (p2.y - p0.y) + a * (p3.y - p1.y)});
        }
        // Each segment ends exactly at its point. The next segment's first sample, at t = 0,
        // equals that point and is dropped by push.
        push(p2);
    }
    return out.size() < 2 ? std::vector<tPointF>{} : out;
}

// Compiles at once, so the constructor throws whatever error the list has.
tDrawingList::tDrawingList(tlogoobject* list, const tDrawingAttributes& attributes) : m_source(list)
{
    compile(list, attributes);
}

tDrawingList::~tDrawingList() = default;

// Builds into a local vector, so a failed compilation leaves the previous items and placement as
// they were.
void tDrawingList::compile(tlogoobject* list, const tDrawingAttributes& attributes)
{
    auto* l = valueCast<tLogoList>(list);
    if (!l)
        throw eLogoException(erExpectList, list);
    // Without the list's lock: the compilation yields the interpreter lock, and a thread that waits for
    // the list's lock (a painter) must never wait for a process that waits for the interpreter lock.
    std::vector<DrawingItem> items;
    tCompiler(items, attributes, l).run(l);
    // The new items are swapped in under the lock, and the placement is cleared so the next place
    // recomputes it.
    std::lock_guard guard(m_lock);
    m_items = std::move(items);
    m_placed.clear();
    m_placedCurrent = false;
}

// Identical arguments return at once. Any change drops the placement and the cached picture.
// toPixel scales, turns clockwise, flips y (turtle y up, pixels y down) and offsets by (x, y): at
// heading 0, scale 1, the point (0, 10) placed at (100, 100) lands on (100, 90).
void tDrawingList::place(double x, double y, double heading, double sx, double sy)
{
    std::lock_guard guard(m_lock);
    // The check comes before anything is cleared, so a bad call leaves the old placement in force.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(heading) || !std::isfinite(sx) ||
        !std::isfinite(sy))
        throw eLogoException(erBadValue);
    if (m_placedCurrent && x == m_x && y == m_y && heading == m_heading && sx == m_sx && sy == m_sy)
        return;
    m_placedCurrent = false;
    m_picture = nullptr;
    m_placed.clear();
    double s, c;
    sinCos(heading, s, c);
    auto toPixel = [&](tPointF p) {
        const double px = p.x * sx, py = p.y * sy;
        return QPoint(pixel(x + px * c + py * s), pixel(y - (-px * s + py * c)));
    };
    QRect bounds;
    auto cover = [&](QRect r, int grow) {
        r.adjust(-grow, -grow, grow, grow);
        bounds = bounds.isNull() ? r : bounds.united(r);
    };
    int width = 1;
    tStopCheck stop;
    m_placed.reserve(m_items.size());
    for (const DrawingItem& item : m_items) {
        stop.step();
        intDrawingItem& placed = m_placed.emplace_back();
        placed.kind = item.kind;
        placed.source = &item;
        // Width follows the latest pen-width item in order, and the bounds grow by half the
        // stroke, rounded up: width 5 gives 3.
        if (item.kind == dkPenWidth)
            width = item.width;
        const int grow = (width + 1) / 2;
        if (item.kind == dkEllipse || item.kind == dkFilledEllipse) {
            double ax, ay;
            // An ellipse that stays axis-aligned keeps only its box. It adds no growth because
            // drawLocked insets the pen inside that box.
            if (ellipseStaysTrue(item, heading, std::fabs(sx), std::fabs(sy), ax, ay)) {
                const QPoint centre = toPixel(item.centre);
                placed.ellipseRect = QRect(centre.x() - pixel(ax), centre.y() - pixel(ay), pixel(2 * ax), pixel(2 * ay));
                cover(placed.ellipseRect, 0);
                continue;
            }
            // Otherwise it is drawn through its scaled and turned samples, filled or open.
            placed.kind = item.kind == dkFilledEllipse ? dkPolygon : dkPolyline;
        }
        if (item.kind == dkLabel || item.kind == dkLabel2)
            placed.labelHeading = item.heading + heading;
        placed.intpoints_array.reserve(item.points_array.size());
        for (const tPointF& p : item.points_array)
            placed.intpoints_array.push_back(toPixel(p));
        // Attribute items have no points: they are placed for drawing but add nothing to the
        // bounds.
        if (placed.intpoints_array.empty())
            continue;
        if (item.kind == dkDot) {
            // Width 6 gives radius 3, growing the dot's 1×1 box by 3 on every side.
            const int r = (std::max(item.width, 1) + 1) / 2;
            cover(QRect(placed.intpoints_array[0], QSize(1, 1)), r);
            continue;
        }
        int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (const QPoint& p : placed.intpoints_array) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
        // A label adds only its anchor point, with no growth.
        cover(QRect(QPoint(minX, minY), QPoint(maxX, maxY)), item.kind == dkLabel ? 0 : grow);
    }
    m_x = x;
    m_y = y;
    m_heading = heading;
    m_sx = sx;
    m_sy = sy;
    m_bounds = bounds.isNull() ? QRect() : bounds;
    // The turtle's pixel relative to the top-left of the bounds: bounds from (90, 80) with the
    // turtle at (100, 100) give (10, 20), where picture() puts the hotspot.
    m_hotspot = m_bounds.isNull() ? QPoint() : QPoint(pixel(x), pixel(y)) - m_bounds.topLeft();
    m_placedCurrent = true;
}

void tDrawingList::draw(QPainter& painter) const
{
    // drawLocked serves callers that already hold m_lock, such as hitTest and picture.
    std::lock_guard guard(m_lock);
    drawLocked(painter);
}

void tDrawingList::drawLocked(QPainter& painter) const
{
    // save and restore leave the caller's painter as it was. Antialiasing is off, so every pixel
    // is either drawn or not, as hitTest and the picture mask need.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Black until the first attribute items, which every compiled drawing emits before its first
    // shape.
    QPen pen(Qt::black);
    QBrush brush(Qt::black);
    const tDrawingFont* font = nullptr;
    tStopCheck stop;
    auto applyPen = [&] { painter.setPen(pen); };
    for (const intDrawingItem& placed : m_placed) {
        stop.step();
        const DrawingItem& item = *placed.source;
        // Built for every item; it is empty for attribute items.
        const QPolygon polygon(QList<QPoint>(placed.intpoints_array.begin(), placed.intpoints_array.end()));
        switch (placed.kind) {
        case dkPenColour:
            pen.setColor(qColour(item.colour));
            break;
        case dkFill:
            brush = QBrush(qColour(item.colour), brushStyle(item.fillStyle));
            break;
        case dkPenWidth:
            pen.setWidth(std::max(item.width, 1)); // width 0 draws one pixel wide, as 1 does
            break;
        case dkPenStyle:
            pen.setStyle(penStyle(item.penStyle));
            break;
        case dkFont:
            font = &item.font;
            break;
        case dkPolygon:
            applyPen();
            painter.setBrush(brush);
            painter.drawPolygon(polygon);
            break;
        case dkPolyline:
            applyPen();
            painter.setBrush(Qt::NoBrush);
            if (polygon.size() == 1)
                painter.drawPoint(polygon[0]);
            else
                painter.drawPolyline(polygon);
            break;
        case dkEllipse:
        case dkFilledEllipse: {
            // The pen lies inside the ellipse's box.
            const int inset = pen.style() == Qt::NoPen ? 0 : pen.width() / 2;
            applyPen();
            painter.setBrush(placed.kind == dkFilledEllipse ? brush : QBrush(Qt::NoBrush));
            painter.drawEllipse(placed.ellipseRect.adjusted(inset, inset, -inset - 1, -inset - 1));
            break;
        }
        case dkDot: {
            const QPoint p = placed.intpoints_array.at(0);
            // Width 0 or 1 fills one pixel in the pen colour. Wider dots are discs without an
            // outline, centred on the point: width 6 gives radius 3 and the box (x-3, y-3, 6, 6).
            if (item.width <= 1) {
                painter.fillRect(QRect(p, QSize(1, 1)), pen.color());
            } else {
                painter.setPen(Qt::NoPen);
                painter.setBrush(pen.color());
                const int r = item.width / 2;
                painter.drawEllipse(QRect(p.x() - r, p.y() - r, item.width, item.width));
            }
            break;
        }
        case dkLabel:
            if (canDrawText()) {
                painter.save();
                if (font)
                    painter.setFont(qFont(*font, painter.font()));
                painter.setPen(pen.color());
                painter.translate(placed.intpoints_array.at(0));
                // The rotation is rounded to tenths of a degree. A positive angle turns clockwise
                // in Qt's y-down space, as headings do.
                painter.rotate(std::round(placed.labelHeading * 10) / 10);
                painter.drawText(QPoint(0, 0), QString::fromLatin1(item.text));
                painter.restore();
            }
            break;
        default:
            break; // second labels are kept, not shown
        }
    }
    painter.restore();
}

bool tDrawingList::hitTest(int x, int y) const
{
    std::lock_guard guard(m_lock);
    // Outside the bounds nothing can be drawn, so no probe is needed.
    if (!m_bounds.contains(x, y))
        return false;
    // Only the one pixel is drawn: the answer is exactly what drawing would cover there.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    probe.fill(Qt::transparent);
    {
        QPainter painter(&probe);
        // Shifts drawing by (-x, -y), so pixel (x, y) lands on the probe's only pixel.
        painter.translate(-x, -y);
        drawLocked(painter);
    }
    return qAlpha(probe.pixel(0, 0)) != 0;
}

tPictureRef tDrawingList::picture() const
{
    std::lock_guard guard(m_lock);
    // An empty drawing gives a 1×1 picture that is entirely transparent.
    const QRect r = m_bounds.isNull() ? QRect(0, 0, 1, 1) : m_bounds;
    if (!withinPixelBudget(r.width(), r.height()))
        throw eLogoException(erBadValue, makeInt(r.width()));
    QImage drawn = newImage(r.width(), r.height(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    if (!m_bounds.isNull()) {
        QPainter painter(&drawn);
        painter.translate(-r.topLeft());
        drawLocked(painter);
    }
    QImage image = newImage(r.width(), r.height(), QImage::Format_RGB32);
    QImage mask = newImage(r.width(), r.height(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    // Drawn pixels keep their colour with full alpha. Untouched pixels become black in the image
    // and 1 in the mask, so a mask bit of 1 marks transparency.
    for (int yy = 0; yy < r.height(); ++yy) {
        const QRgb* from = reinterpret_cast<const QRgb*>(drawn.constScanLine(yy));
        QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(yy));
        for (int xx = 0; xx < r.width(); ++xx) {
            to[xx] = from[xx] | 0xFF000000u;
            if (qAlpha(from[xx]) == 0) {
                to[xx] = 0xFF000000u;
                mask.setPixel(xx, yy, 1);
            }
        }
    }
    return std::make_shared<tLogoPicture>(image, mask, m_hotspot.x(), m_hotspot.y());
}

// Places at the origin with the given heading and scale. The cached picture is reused while the
// placement is unchanged, because place clears m_picture only when its arguments change.
tPictureRef tDrawingList::pictureAt(double heading, double sx, double sy)
{
    std::lock_guard guard(m_lock);
    place(0, 0, heading, sx, sy);
    if (!m_picture)
        m_picture = picture();
    return m_picture;
}

// One compiled drawing per list address, cached through weak pointers, so the table keeps no shape
// alive. A lookup takes the lock, and a miss compiles outside it. Two threads missing the same
// list both compile, and the later assignment stays in the table.
std::shared_ptr<tDrawingList> sharedShape(tlogoobject* list)
{
    static std::mutex lock;
    static std::unordered_map<const tlogoobject*, std::weak_ptr<tDrawingList>> shapes;
    {
        std::lock_guard guard(lock);
        auto found = shapes.find(list);
        if (found != shapes.end())
            if (std::shared_ptr<tDrawingList> shape = found->second.lock())
                return shape;
    }
    // Compiled outside the table's lock: a long list keeps nobody else from their shapes. The entry holds
    // no reference: the list stays alive through the compiled shape, and a key whose shape has gone may
    // be a new list at the same address, which compiles anew.
    auto shape = std::make_shared<tDrawingList>(list);
    std::lock_guard guard(lock);
    // Expired entries are purged on every insertion, so the table holds only live shapes.
    std::erase_if(shapes, [](const auto& entry) { return entry.second.expired(); });
    shapes[list] = shape;
    return shape;
}

QRect tDrawingList::bounds() const
{
    std::lock_guard guard(m_lock);
    return m_bounds;
}

QPoint tDrawingList::hotspot() const
{
    std::lock_guard guard(m_lock);
    return m_hotspot;
}

QRect tDrawingList::margin() const
{
    std::lock_guard guard(m_lock);
    // The bounds widened by 4 on the left and top and by 5 on the right and bottom; empty bounds
    // stay empty.
    return m_bounds.isNull() ? QRect() : m_bounds.adjusted(-4, -4, 5, 5);
}

std::vector<DrawingItem> tDrawingList::items() const
{
    std::lock_guard guard(m_lock);
    // A copy taken under the lock, so the caller reads it without holding m_lock.
    return m_items;
}

std::vector<intDrawingItem> tDrawingList::placedItems() const
{
    std::lock_guard guard(m_lock);
    // Also a copy; each placed item's source still points into this drawing's own items.
    return m_placed;
}

// A one-off compile, place and draw: nothing is cached, and compilation errors reach the caller.
void drawListAt(QPainter& painter, tlogoobject* list, const tDrawingAttributes& attributes, double x, double y,
                double heading)
{
    tDrawingList drawing(list, attributes);
    drawing.place(x, y, heading);
    drawing.draw(painter);
}

} // namespace zembrio
