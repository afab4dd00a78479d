/*
 * Puts pictures into a surface's bitmap, takes them out again, and chooses background colours.
 * pictureOfValue turns an image, a file name or a drawing list into one picture, and placementOf
 * turns an option list into a tPlacement. drawPlaced then maps each visible target pixel back to a
 * source pixel inside surface.paint. takePicture copies the bitmap back into an image of one
 * picture, optionally making the background colour transparent. The background picture property
 * joins the two: it resizes the surface to the picture and stretches the picture over it, while
 * object variables decide whether colours are reduced to what the display depth shows.
 */
#include "graphics/surfaces/BackgroundPictures.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/drawing/DrawingList.h"
#include "graphics/images/ImageFiles.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "graphics/surfaces/SurfaceUndo.h"
#include "runtime/objects/ObjectWriting.h"
#include "runtime/properties/PropertyDescriptors.h"
#include "shell/ProjectFiles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zembrio {

tPictureRef pictureOfValue(tlogoobject* v, bool firstOnly)
{
    if (!v || v->IsEmpty())
        throw eLogoException(erExpectImage, v);
    tRef<tLogoImage> image;
    if (tLogoImage* given = imageCast(v)) {
        image = given;
    } else if (v->IsWord()) {
        std::string name;
        v->AsText(name);
        image = imageOfFileName(name, firstOnly);
    } else if (v->IsList()) {
        tDrawingList list(v);
        list.place(0, 0, 0);
        // A list that draws nothing has no picture.
        if (list.bounds().isNull())
            throw eLogoException(erEmptyImage, v);
        return list.picture();
    } else {
        throw eLogoException(erExpectImage, v);
    }
    // Only the first frame is examined, so an image whose first frame is empty raises erEmptyImage
    // even when later frames hold pictures.
    const tLogoFrame* frame = image && !image->frames.empty() ? &image->frames.front() : nullptr;
    if (!frame || frame->pictures.empty() || !frame->pictures.front())
        throw eLogoException(erEmptyImage, v);
    return frame->pictures.front();
}

namespace {

// a mod n in 0..n-1 (n > 0).
int64_t floorMod(int64_t a, int64_t n)
{
    // C++ % keeps the sign of the dividend: for a = -3 and n = 5, m is -3 and the answer is 2.
    const int64_t m = a % n;
    return m < 0 ? m + n : m;
}

// A drawn size: the natural size times the scale, within what an int can count.
int64_t scaledLength(int natural, double scale)
{
    // fabs gives a negative scale the same size as its positive, and 10 at scale 2.5 gives 25.
    // Results above 2^30 are capped, and NaN or infinity give 0, which makes drawPlaced draw
    // nothing.
    const double v = std::round(natural * std::fabs(scale));
    return std::isfinite(v) ? int64_t(std::min(v, double(1 << 30))) : 0;
}

} // namespace

tPixelRect drawPlaced(QImage& bitmap, const tLogoPicture& picture, const tPlacement& placement,
                      const std::function<bool()>& stop)
{
    const tPixelRect& t = placement.target;
    const int pw = picture.width(), ph = picture.height();
    // clip starts as the target intersected with the bitmap, so a target wholly outside the
    // bitmap, or a picture with no pixels, draws nothing.
    tPixelRect clip{std::max(t.left, 0), std::max(t.top, 0), std::min(t.right, bitmap.width()),
                    std::min(t.bottom, bitmap.height())};
    if (clip.empty() || pw <= 0 || ph <= 0)
        return {};
    // 1. Where the picture goes and how large it is drawn.
    int64_t dw = scaledLength(pw, placement.scaleX), dh = scaledLength(ph, placement.scaleY);
    int64_t x0 = t.left, y0 = t.top;
    switch (placement.style) {
    // Stretching ignores both scales: the drawn size is the target's, and u * pw / dw then shrinks
    // or widens the picture to fit it.
    case psStretch:
        dw = int64_t(t.right) - t.left;
        dh = int64_t(t.bottom) - t.top;
        break;
    // A drawn size larger than the target puts x0 before the target. For a target 0..100 and dw
    // 300, x0 is -100, and clipping shows only the middle third of the picture.
    case psCentre:
        x0 = (int64_t(t.right) + t.left - dw) / 2;
        y0 = (int64_t(t.bottom) + t.top - dh) / 2;
        break;
    default:
        break;
    }
    if (dw <= 0 || dh <= 0)
        return {};
    // Tiling keeps the whole target clip because floorMod repeats the picture across it; every
    // other style narrows the clip to its single drawn copy.
    const bool tiled = placement.style == psTile;
    if (!tiled) {
        clip.left = int(std::max<int64_t>(clip.left, x0));
        clip.top = int(std::max<int64_t>(clip.top, y0));
        clip.right = int(std::min<int64_t>(clip.right, x0 + dw));
        clip.bottom = int(std::min<int64_t>(clip.bottom, y0 + dh));
        if (clip.empty())
            return {};
    }
    // 2. Every target pixel takes the picture's pixel it maps to (nearest), unless that is transparent:
    // no scaled copy is made, so a huge scale or target costs only the pixels that are visible.
    const QImage& sprite = picture.sprite();
    // Every row uses the same column mapping, so it is worked out once. With pw 10 and dw 25, u
    // 0..2 map to column 0, u 3..4 to column 1, and u 5 to column 2.
    std::vector<int> columns(size_t(clip.right - clip.left));
    for (int x = clip.left; x < clip.right; ++x) {
        const int64_t u = tiled ? floorMod(x - x0, dw) : x - x0;
        columns[size_t(x - clip.left)] = int(u * pw / dw);
    }
    for (int y = clip.top; y < clip.bottom; ++y) {
        // stop is asked every 64th row. When it answers true, the rectangle returned ends at the
        // first row not drawn, so it covers only the rows already painted.
        if (stop && (y & 63) == 0 && stop())
            return {clip.left, clip.top, clip.right, y};
        const int64_t v = tiled ? floorMod(y - y0, dh) : y - y0;
        const auto* src = reinterpret_cast<const QRgb*>(sprite.constScanLine(int(v * ph / dh)));
        auto* out = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = clip.left; x < clip.right; ++x) {
            const QRgb p = src[columns[size_t(x - clip.left)]];
            // Any pixel with nonzero alpha is written fully opaque; partial alpha is not blended.
            if (qAlpha(p) != 0)
                out[x] = p | 0xFF000000u;
        }
    }
    return clip;
}

tRef<tLogoImage> takePicture(tSurface& surface, tPixelRect r, bool opaque, bool topLeftHotspot)
{
    // An empty rectangle after clipping takes the whole surface, including the empty rectangle
    // that getBgPicture passes.
    r = clippedToSurface(surface, r);
    if (r.empty())
        r = {0, 0, surface.width(), surface.height()};
    QImage image = surface.copy(clippedToSurface(surface, r));
    QImage mask;
    if (!opaque) {
        // The background colour is what shows through.
        const QRgb clear = colourToPixel(surface.bgColour.load());
        mask = newImage(image.width(), image.height(), QImage::Format_Mono);
        mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mask.fill(0);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] == clear) {
                    line[x] = 0xFF000000u;
                    mask.setPixel(x, y, 1);
                }
        }
    }
    // A centred hotspot uses integer halving, so a 7 by 4 picture gets (3, 2).
    const int hx = topLeftHotspot ? 0 : image.width() / 2, hy = topLeftHotspot ? 0 : image.height() / 2;
    auto picture = std::make_shared<tLogoPicture>(image, mask, hx, hy, 0);
    return tRef<tLogoImage>(new tLogoImage({tLogoFrame{{picture}}}));
}

void ellipseArc(tSurface& surface, tPixelRect r, int startX, int startY, int endX, int endY)
{
    const int pattern = surface.linePattern.load();
    if (pattern == kPatternNone || r.empty())
        return;
    const int w = std::max(surface.lineWidth.load(), 1);
    const QColor colour = QColor::fromRgb(colourToPixel(surface.lineColour.load()));
    // The angle of a point on the ellipse's own parameter, as the painter measures arcs (y up).
    const double cx = (double(r.left) + r.right) / 2, cy = (double(r.top) + r.bottom) / 2;
    const double a = (double(r.right) - r.left) / 2, b = (double(r.bottom) - r.top) / 2;
    // Multiplying by a and b yields the ellipse's parametric angle rather than the geometric angle
    // of the point. y is reversed because pixel rows grow downwards.
    auto angleOf = [&](int x, int y) {
        return std::atan2(a * (cy - y), b * (x - cx)) * 180 / std::numbers::pi;
    };
    // span is forced into (0, 360]. Equal angles give 360, the whole ellipse, and an end before
    // the start wraps round: a start of 350 and an end of 10 give -340 + 360 = 20.
    double span = angleOf(endX, endY) - angleOf(startX, startY);
    while (span <= 1e-9)
        span += 360;
    // QPainter counts arc angles in sixteenths of a degree.
    const int start16 = int(std::lround(angleOf(startX, startY) * 16)), span16 = int(std::lround(span * 16));
    surface.paint([&](QImage& bitmap) {
        QPainter p(&bitmap);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(colour, w, penStyleOfPattern(pattern), Qt::FlatCap, Qt::RoundJoin));
        // Like the ellipses, the pen stays inside the box.
        p.drawArc(QRectF(r.left + w / 2.0, r.top + w / 2.0, double(r.right) - r.left - w,
                         double(r.bottom) - r.top - w),
                  start16, span16);
        // The whole box is answered as touched; the pen was inset into the box, so the box covers
        // all of the pen's width.
        return r;
    });
}

tColour solidColour(tColour colour, int depth)
{
    const tColour c = systemColourToRgb(colour);
    if (depth > 16)
        return c;
    if (depth > 8) {
        // 5 bits of red and blue, 6 of green (5 of each at 15 bits), widened back to 8.
        const int gBits = depth == 16 ? 6 : 5;
        // keep quantises a channel to the given bits and widens it back. For 200 at 5 bits,
        // (200*31+127)/255 = 24, then (24*255+15)/31 = 197.
        auto keep = [](int v, int bits) {
            const int levels = (1 << bits) - 1;
            return ((v * levels + 127) / 255 * 255 + levels / 2) / levels;
        };
        return rgbColour(keep(redOf(c), 5), keep(greenOf(c), gBits), keep(blueOf(c), 5));
    }
    // At 8 bits or fewer, the palette colour with the smallest squared RGB distance wins. Only a
    // strictly smaller distance replaces the best, so on a tie the lower index stays.
    tColour best = paletteColour(0);
    int bestDistance = INT32_MAX;
    for (int i = 0; i < kPaletteSize; ++i) {
        const tColour p = paletteColour(i);
        const int dr = redOf(p) - redOf(c), dg = greenOf(p) - greenOf(c), db = blueOf(p) - blueOf(c);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

namespace {

int displayDepth()
{
    // Without a QGuiApplication there is no screen, and 32 is assumed, which makes solidColour
    // leave colours unchanged.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->depth() : 32;
}

// An object's variable by its name in the language (the key when the language has none).
tlogoobject* objectVariable(tmultiobject* object, std::string_view key)
{
    std::string name = projectTextOr("name", key, key);
    // Only the text before the first space becomes the variable name that is looked up.
    name = name.substr(0, name.find(' '));
    tLogoVarDesc* v = object->lookupVariable(Intern(name));
    return v ? v->value() : nullptr;
}

bool isTrue(tlogoobject* v)
{
    // A value that cannot be read as a truth value counts as false instead of raising.
    try {
        return v && v->AsBool();
    } catch (const eLogoException&) {
        return false;
    }
}

} // namespace

tColour backgroundColourFor(tmultiobject* object, tColour colour)
{
    tlogoobject* solid = objectVariable(object, "solidBGColour");
    // The second spelling is read only when the first variable is absent, so a first variable
    // holding false still decides.
    if (!solid)
        solid = objectVariable(object, "solidBGColor");
    return isTrue(solid) ? solidColour(colour, displayDepth()) : colour;
}

void applyPaneBackground(tlogopane* pane)
{
    tSurface& s = *pane->surface;
    tColour colour = s.bgColour.load();
    if (!pane->bgColourGiven) {
        try {
            tlogoobject* first = objectVariable(pane, "bgcolour1");
            tlogoobject* second = objectVariable(pane, "bgcolour2");
            // Both variables must exist. The second is taken only when the first equals the
            // background colour of the surface the pane is placed on.
            if (first && second) {
                colour = first->AsColour();
                const tSurface* under = surfaceOf(pane->container());
                if (under && colour == under->bgColour.load())
                    colour = second->AsColour();
            }
        } catch (const eLogoException&) {
            // A colour that cannot be read leaves the default.
        }
    }
    // The solid rule also applies to a colour that the creation list gave.
    s.bgColour = backgroundColourFor(pane, colour);
    s.clean();
}

namespace {

// --- primitives ---

tSurfaceOwner& ownerHere(tArgs& a)
{
    // Only objects that own a surface can run these primitives; any other current object raises
    // erInvalidParent.
    auto* owner = dynamic_cast<tSurfaceOwner*>(a.ps.currentObject);
    if (!owner || !owner->surface)
        throw eLogoException(erInvalidParent, a.ps.currentObject);
    return *owner;
}

tSurface& here(tArgs& a)
{
    return *ownerHere(a).surface;
}

std::function<bool()> stopOf(tProcessState& ps)
{
    // The lambda holds ps by reference, so it must not be kept beyond the primitive's call.
    return [&ps] { return ps.stopRequested(); };
}

void throwIfStopped(tProcessState& ps)
{
    if (ps.stopRequested())
        throw eTerminateException(0);
}

tlogoobject* bgEllipseArc(tArgs& a)
{
    tSurface& s = here(a);
    const std::optional<tPixelRect> box = orderedRect(s, a[0]);
    // The end points keep the order they are given in.
    const std::optional<tPixelRect> ends = pixelCorners(s, a[1]);
    // When either input yields no rectangle, nothing is drawn and no error is raised.
    if (box && ends)
        ellipseArc(s, *box, ends->left, ends->top, ends->right, ends->bottom);
    return nullptr;
}

// The option name among the putpicture keys, or nullptr.
const char* optionKey(tlogoobject* name)
{
    static constexpr const char* kKeys[] = {"style_putpicture", "rect_putpicture", "arect_putpicture",
                                            "pos_putpicture",   "apos_putpicture", "size_putpicture",
                                            "scale_putpicture"};
    if (!name->IsWord())
        return nullptr;
    std::string text;
    name->AsText(text);
    // Matching goes through isSynonymOf, so any synonym of a key under "param" selects that key.
    for (const char* key : kKeys)
        if (isSynonymOf(text, "param", key))
            return key;
    return nullptr;
}

tPutStyle styleOf(tlogoobject* v)
{
    static constexpr const char* kStyles[] = {"upperleft_putpicture", "center_putpicture", "tile_putpicture",
                                              "stretch_putpicture"};
    if (v->IsWord()) {
        std::string text;
        v->AsText(text);
        // The index in kStyles is used as the tPutStyle value, so this order must match the enum:
        // upper-left 0, centre 1, tile 2, stretch 3.
        for (int i = 0; i < 4; ++i)
            if (isSynonymOf(text, "param", kStyles[i]))
                return tPutStyle(i);
    }
    throw eLogoException(erExpectWord, v);
}

// The placement an option list asks for.
tPlacement placementOf(tSurface& s, tlogoobject* options)
{
    if (!options->IsList())
        throw eLogoException(erExpectList, options);
    const std::vector<tlogoobject*> items = itemsOf(options);
    std::optional<tPutStyle> style;
    std::optional<tPixelRect> rect;
    std::optional<std::pair<int, int>> pos, size;
    double sx = 1, sy = 1;
    // Options come in key and value pairs. An unknown key, or a key with no value after it, raises
    // erExpectWord on that key.
    for (size_t i = 0; i < items.size(); i += 2) {
        const char* key = optionKey(items[i]);
        if (!key || i + 1 >= items.size())
            throw eLogoException(erExpectWord, items[i]);
        tlogoobject* v = items[i + 1];
        const std::string_view k(key);
        if (k == "style_putpicture") {
            style = styleOf(v);
        } else if (k == "rect_putpicture" || k == "arect_putpicture") {
            rect = pictureRect(s, v, k == "rect_putpicture");
        } else if (k == "pos_putpicture") {
            pos = turtlePoint(s, v);
        } else if (k == "apos_putpicture") {
            pos = pixelPoint(s, v, erExpectList2);
        } else if (k == "size_putpicture") {
            size = pixelPoint(s, v, erExpectList2);
        } else if (v->IsList()) {
            const std::vector<tlogoobject*> xy = itemsOf(v);
            if (xy.size() != 2)
                throw eLogoException(erExpectList2, v);
            sx = double(xy[0]->AsReal());
            sy = double(xy[1]->AsReal());
        } else {
            sx = sy = double(v->AsReal());
        }
    }
    tPlacement placement;
    // Negative scales count as positive.
    placement.scaleX = std::fabs(sx);
    placement.scaleY = std::fabs(sy);
    // Without a style, any rect, pos or size puts the picture at the upper-left of its target;
    // with none of them, it is centred.
    placement.style = style ? *style : (rect || pos || size) ? psUpperLeft : psCentre;
    tPixelRect& t = placement.target;
    if (rect)
        t = *rect;
    // pos moves the target to the point and keeps its width and height. The sums are clamped to
    // int range, so far-off points cannot overflow.
    if (pos) {
        const int64_t w = int64_t(t.right) - t.left, h = int64_t(t.bottom) - t.top;
        t.left = pos->first;
        t.top = pos->second;
        t.right = int(std::clamp<int64_t>(t.left + w, INT32_MIN, INT32_MAX));
        t.bottom = int(std::clamp<int64_t>(t.top + h, INT32_MIN, INT32_MAX));
    }
    // size is applied last, so it sets the extent from whichever corner rect or pos left.
    if (size) {
        t.right = int(std::clamp<int64_t>(int64_t(t.left) + size->first, INT32_MIN, INT32_MAX));
        t.bottom = int(std::clamp<int64_t>(int64_t(t.top) + size->second, INT32_MIN, INT32_MAX));
    }
    t = filledIn(s, t);
    return placement;
}

tlogoobject* putPicture(tArgs& a)
{
    tSurface& s = here(a);
    const tPictureRef picture = pictureOfValue(a[0]);
    const tPlacement placement = placementOf(s, a[1]);
    // drawPlaced checks for a stop request while it draws. throwIfStopped then turns a stopped
    // drawing into termination, after the rows already drawn have been painted.
    s.paint([&](QImage& bitmap) { return drawPlaced(bitmap, *picture, placement, stopOf(a.ps)); });
    throwIfStopped(a.ps);
    return nullptr;
}

tlogoobject* takePictureOf(tArgs& a)
{
    tSurface& s = here(a);
    const tPixelRect r = pictureRect(s, a[0], true);
    int imode = 0;
    // imode counts only as a whole number from 0 to 3. Bit 1 makes a plain opaque copy and bit 2
    // puts the hotspot at top-left, so 3 does both; any other value leaves 0.
    if (tlogoobject* v = settingValue("imode"); v && v->IsNumber()) {
        const long double m = v->AsReal();
        if (m >= 0 && m <= 3 && m == std::floor(m))
            imode = int(m);
    }
    return handOver(takePicture(s, r, imode & 1, imode & 2));
}

// The background becomes the picture, at the picture's size.
void setBackgroundPicture(tlogoobject* o, tlogoobject* v, bool firstOnly)
{
    auto* owner = dynamic_cast<tSurfaceOwner*>(o);
    if (!owner || !owner->surface)
        throw eLogoException(erInvalidParent, o);
    if (!v || v->IsEmpty()) {
        // A saved project writes an empty picture for objects that keep none.
        if (auto* control = dynamic_cast<tControlObject*>(o); control && control->owner)
            return;
        throw eLogoException(erExpectImage, v);
    }
    const tPictureRef picture = pictureOfValue(v, firstOnly);
    tSurface& s = *owner->surface;
    // The surface is resized to the picture first, so stretching draws it pixel for pixel.
    if (picture->width() != s.width() || picture->height() != s.height())
        owner->resizeTo(picture->width(), picture->height());
    tPlacement placement;
    placement.style = psStretch;
    s.paint([&](QImage& bitmap) {
        // White is filled in first, so the picture's transparent pixels show white rather than the
        // old background.
        bitmap.fill(0xFFFFFFFFu);
        placement.target = {0, 0, bitmap.width(), bitmap.height()};
        // No stop function is passed, so this drawing is never cut short.
        drawPlaced(bitmap, *picture, placement);
        return placement.target;
    });
}

tlogoobject* getBgPicture(tmultiobject* o)
{
    tSurface* s = surfaceOf(o);
    if (!s)
        throw eLogoException(erInvalidParent, o);
    // A saved project keeps a pane's picture but not a page's, unless "savePicture" says otherwise.
    if (writingObjects()) {
        tlogoobject* wanted = objectVariable(o, "savePicture");
        // The empty list written here is the value that setBackgroundPicture accepts without error
        // for controls that have an owner.
        if (!(wanted ? isTrue(wanted) : dynamic_cast<tlogopane*>(o) != nullptr))
            return new tLogoList;
    }
    // Reading the property copies the whole surface, opaque, with a centred hotspot.
    return handOver(takePicture(*s, {}, true, false));
}

void setBgPicture(tmultiobject* o, tlogoobject* v)
{
    setBackgroundPicture(o, v, false);
}

tlogoobject* loadBgPicture(tArgs& a)
{
    setBackgroundPicture(a.ps.currentObject, a[0], true);
    return nullptr;
}

// Programs never write files: the clipboard is the only place a picture could go.
tlogoobject* saveBgPicture(tArgs& a)
{
    // here is called only for its check that the current object owns a surface.
    here(a);
    if (!a[0]->IsWord())
        throw eLogoException(erExpectWord, a[0]);
    std::string name;
    a[0]->AsText(name);
    // The clipboard name raises erClipboard and any other word raises erNoSave; nothing is saved
    // in either case.
    if (isClipboardName(name))
        throw eLogoException(erClipboard);
    throw eLogoException(erNoSave, a[0]);
}

tlogoobject* saveForUndoHere(tArgs& a)
{
    saveForUndo(ownerHere(a).surface);
    return nullptr;
}

// Where the pointer was last seen over the surface, in its turtle coordinates.
tlogoobject* mousePointOf(const tSurface& s, const tSurfaceMouse& m)
{
    double x = 0, y = 0;
    s.pixelToTurtle(m.x, m.y, x, y);
    // int() truncates towards zero, so -2.7 becomes -2.
    return intPair(int(x), int(y));
}

tlogoobject* mouseState(tArgs& a)
{
    tSurface& s = here(a);
    const tSurfaceMouse m = s.mouse();
    tListBuilder out;
    // Buttons are kept to their lowest three bits and the shift state to its lowest two.
    out.append(tValue(makeInt(m.buttons & 7)).get());
    out.append(tValue(makeInt(m.shift & 3)).get());
    out.append(tValue(mousePointOf(s, m)).get());
    return freshList(out);
}

// What "@drag" follows.
tlogoobject* mousePosHere(tArgs& a)
{
    tSurface& s = here(a);
    return mousePointOf(s, s.mouse());
}

constexpr tSurfacePrimitive kPicturePrimitives[] = {
    {"bgellipsearc", 2, bgEllipseArc},   {"putpicture", 2, putPicture},
    {"takepicture", 1, takePictureOf},   {"loadbgpicture", 1, loadBgPicture},
    {"savebgpicture", 1, saveBgPicture}, {"saveforundo", 0, saveForUndoHere},
    {"mousestate", 0, mouseState},       {"mousepos", 0, mousePosHere},
};

const tSurfaceClassExtension pictures([](tmultiobject* cls) {
    addSurfacePrimitives(cls, kPicturePrimitives);
    registerProperty(cls, 37, getBgPicture, setBgPicture);
});

} // namespace

} // namespace zembrio
