// Pages and panes: the objects of the object model that own a drawing surface. A page is a container of
// its own objects; a pane is a control placed on a page or in a window.
#pragma once

#include "graphics/surfaces/Surface.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/VisibleObjects.h"

#include <memory>
#include <span>
#include <vector>

namespace zembrio {

// What pages and panes share: the surface they draw on.
class tSurfaceOwner : public tVisibleObject {
public:
    // The background takes the size; sizes it cannot have are erMinMax.
    void resizeTo(int width, int height) override;
    // The window that shows the surface follows the mirror.
    void controlChanged() override;
    std::shared_ptr<tSurface> surface;
    bool bgColourGiven = false; // the background colour was set (a pane's creation list, say)

protected:
    void makeSurface(int width, int height);
};

inline constexpr int kPageWidth = 796, kPageHeight = 499;
inline constexpr int kPaneWidth = 100, kPaneHeight = 100;

class tlogopage : public tcontainerobject, public tSurfaceOwner {
public:
    tlogopage();
    ~tlogopage() override;
    const char* ClassName() const override { return "page"; }
    bool isPage() const override { return true; }
    void AfterCreation() override;
    void KindCleanUp() override;

    // Its current objects ("pageWho"): the who list and method table that handlers of objects on the
    // page start with, and that "tell" in such a handler changes. Logo data: under the interpreter lock.
    std::vector<tValue> who;
    tLogoTab* whoTable = nullptr;
};

class tlogopane : public tcontainingcontrol, public tSurfaceOwner {
public:
    tlogopane();
    ~tlogopane() override;
    const char* ClassName() const override { return "pane"; }
    void AfterCreation() override;
    void KindCleanUp() override;
};

// Primitives and properties of both surface classes that live in other files: each file registers a
// function that adds its own to a class while the classes are made.
using tSurfacePrimitive = tClassCommand;
void addSurfacePrimitives(tmultiobject* cls, std::span<const tSurfacePrimitive> primitives);
class tSurfaceClassExtension {
public:
    explicit tSurfaceClassExtension(void (*extend)(tmultiobject* cls));
};

// The surface of a page or pane, or nullptr.
tSurface* surfaceOf(tlogoobject* object);
// The pane a pane primitive runs for: the current object (erInvalidParent when it is not a pane).
tlogopane& currentPane(tArgs& a);

// A new turtle on a page with no live current object becomes its only one.
void adoptNewTurtle(tmultiobject* turtle);
// The page class's "pageWho" property.
void registerPageWho(tmultiobject* pageClass);

} // namespace zembrio
