// The properties that every framed control has, whatever its kind calls them: the frame style (0 none,
// 1 thin border, 2 sizing frame), the title bar, the caption and the maximised state. They are read from
// the frame's mirror and set there; the kind then lets its frame widget follow (in the GUI thread).
#pragma once

#include "controls/frame/FrameMirror.h"
#include "core/values/LogoObject.h"
#include "core/values/ValuePools.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <string>

namespace zembrio {

class tmultiobject;

// The framed side of an object of a framed kind.
class tFramedObject {
public:
    virtual ~tFramedObject() = default;
    virtual tFrameMirror& frameMirror() = 0;
    // The frame widget follows the mirror; called in the process after the mirror changed.
    virtual void frameChanged() = 0;
};

enum class tFrameProperty { style, titleBar, caption, maximised };

// self finds the object's framed side, or raises the kind's error when the object has no control.
template <tFramedObject& (*self)(tmultiobject*)>
struct tFramePropertyAccess {
    template <class Change>
    static void change(tmultiobject* o, Change&& c)
    {
        tFramedObject& framed = self(o);
        framed.frameMirror().change(c);
        framed.frameChanged();
    }

    static tlogoobject* getStyle(tmultiobject* o) { return makeInt(self(o).frameMirror().settings().style.style()); }
    static void setStyle(tmultiobject* o, tlogoobject* v)
    {
        const int style = v->AsIntegerInRange(0, 2);
        change(o, [&](tFrameSettings& s) { s.style.setStyle(style); });
    }
    static tlogoobject* getTitleBar(tmultiobject* o)
    {
        return makeBool(self(o).frameMirror().settings().style.titleBar());
    }
    static void setTitleBar(tmultiobject* o, tlogoobject* v)
    {
        const bool shown = v->AsBool();
        change(o, [&](tFrameSettings& s) { s.style.setTitleBar(shown); });
    }
    static tlogoobject* getCaption(tmultiobject* o) { return makeWord(self(o).frameMirror().settings().caption); }
    static void setCaption(tmultiobject* o, tlogoobject* v)
    {
        std::string text = v->PrintText();
        change(o, [&](tFrameSettings& s) { s.caption = std::move(text); });
    }
    static tlogoobject* getMaximised(tmultiobject* o) { return makeBool(self(o).frameMirror().settings().maximised); }
    static void setMaximised(tmultiobject* o, tlogoobject* v)
    {
        const bool on = v->AsBool();
        change(o, [&](tFrameSettings& s) { s.maximised = on; });
    }
};

// Registers one of the frame's properties on the kind's class under the row the kind gives it (the
// order of the calls is the order a saved object lists them in).
template <tFramedObject& (*self)(tmultiobject*)>
void registerFrameProperty(tmultiobject* cls, int row, tFrameProperty which)
{
    using access = tFramePropertyAccess<self>;
    switch (which) {
    case tFrameProperty::style:
        return registerProperty(cls, row, access::getStyle, access::setStyle);
    case tFrameProperty::titleBar:
        return registerProperty(cls, row, access::getTitleBar, access::setTitleBar);
    case tFrameProperty::caption:
        return registerProperty(cls, row, access::getCaption, access::setCaption);
    case tFrameProperty::maximised:
        return registerProperty(cls, row, access::getMaximised, access::setMaximised);
    }
}

} // namespace zembrio
