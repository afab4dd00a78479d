/*
 * Converts fonts between three forms: the Logo list [face size style words...], tTurtleFont with
 * its style bits in the order of kStyleWords, and QFont, where sizes in points become pixels at 96
 * per 72.
 */
#include "graphics/turtles/FontLists.h"

#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/Surface.h"
#include "graphics/surfaces/SurfaceInputs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zembrio {

namespace {

constexpr const char* kStyleWords[] = {"bold", "italic", "underline", "strikeout"};

} // namespace

tTurtleFont fontFrom(tlogoobject* v)
{
    if (!v->IsList())
        throw eLogoException(erExpectList, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    // An empty list has no face, so it raises erBadStructure; a list with only a face keeps
    // tTurtleFont's default size.
    if (items.empty())
        throw eLogoException(erBadStructure, v);
    tTurtleFont f;
    f.face = items[0]->PrintText();
    if (items.size() > 1)
        f.size = items[1]->AsIntegerInRange(0, 1000);
    for (size_t i = 2; i < items.size(); ++i) {
        const std::string word = items[i]->PrintText();
        int bit = -1;
        for (int k = 0; k < 4; ++k)
            if (word == kStyleWords[k])
                bit = k;
        if (bit < 0)
            throw eLogoException(erBadValue, items[i]);
        // A word given twice sets its bit only once; a word not among kStyleWords raises
        // erBadValue.
        f.style |= 1 << bit;
    }
    return f;
}

tlogoobject* fontList(const tTurtleFont& font)
{
    tListBuilder out;
    out.append(tValue(makeWord(font.face)).get());
    out.append(tValue(makeInt(font.size)).get());
    for (int i = 0; i < 4; ++i)
        if (font.style & (1 << i))
            out.append(tValue(makeWord(kStyleWords[i])).get());
    return freshList(out);
}

QFont qtFont(const tTurtleFont& f)
{
    QFont font;
    // An empty face or System keeps QFont's default family.
    if (!f.face.empty() && f.face != "System")
        font.setFamily(QString::fromStdString(f.face));
    // Points to pixels at 96/72: size 12 becomes 16 pixels, and size 0 uses 13 pixels.
    font.setPixelSize(f.size > 0 ? std::max(1, roundHalfAway(f.size * 96.0 / 72)) : 13);
    font.setBold(f.style & 1);
    font.setItalic(f.style & 2);
    font.setUnderline(f.style & 4);
    font.setStrikeOut(f.style & 8);
    return font;
}

tTurtleFont fontOfQt(const QFont& font)
{
    tTurtleFont f;
    f.face = font.family().toStdString();
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72;
    // Back to points: 16 pixels gives 12; a font sized in points is first converted to pixels.
    f.size = roundHalfAway(pixels * 72.0 / 96);
    f.style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) | (font.strikeOut() ? 8 : 0);
    return f;
}

} // namespace zembrio
