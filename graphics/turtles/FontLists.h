// Fonts as Logo writes them: [face size style...], the size in points, the style words bold, italic,
// underline and strikeout. Turtles and text boxes read and write them the same way.
#pragma once

#include "core/values/LogoObject.h"

#include <QFont>

#include <string>

namespace zembrio {

struct tTurtleFont {
    std::string face = "System";
    int size = 0;  // points; 0: the default size
    int style = 0; // bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out
};

// erExpectList for a word, erBadStructure for [], erBadValue naming a style word that is none.
tTurtleFont fontFrom(tlogoobject* v);
tlogoobject* fontList(const tTurtleFont& font);

// As a painter's font: the point size at 96 pixels per inch, 13 pixels by default.
QFont qtFont(const tTurtleFont& f);
// Back from a painter's font (pixel sizes are turned into points at 96 pixels per inch).
tTurtleFont fontOfQt(const QFont& font);

} // namespace zembrio
