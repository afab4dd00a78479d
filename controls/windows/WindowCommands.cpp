#include "controls/windows/WindowCommands.h"

#include "controls/windows/LogoWinCtl.h"
#include "controls/windows/MenuBar.h"
#include "controls/windows/Windows.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/surfaces/Pages.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/objects/Creation.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <QMenuBar>

namespace zembrio {

namespace {

constexpr int kRowName = 0;
constexpr int kRowShown = 10;
constexpr int kRowPrompt = 129;
constexpr int kRowReadlistPrompt = 130;

tSplitwindow& self(tArgs& a)
{
    return windowOf(dynamic_cast<tmultiobject*>(a.ps.currentObject));
}

// The list is read whole before the bar changes: a faulty list leaves the bar as it was. The empty list
// removes the bar.
tlogoobject* setMenu(tArgs& a)
{
    tSplitwindow& w = self(a);
    tBuiltMenu menu = buildMenu(a[0], a.ps.currentObject, w);
    const bool remove = menu.items.empty();
    std::shared_ptr<tMenuCommands> old = std::exchange(w.menuCommands, remove ? nullptr : menu.commands);
    const std::weak_ptr<tMenuCommands> link = w.menuCommands;
    if (canShowWindows()) {
        runInGuiThread([&] {
            TLogoWinCtl* form = w.form();
            if (!form)
                return;
            // A new bar each time: the menus of the old one go with it.
            form->removeMenuBar();
            if (!remove)
                fillMenuBar(*form->menuBar(), menu.items, link);
        });
    }
    // The old instructions go here, under the interpreter lock; a command process that already runs
    // keeps them until it ends.
    old.reset();
    return nullptr;
}

tlogoobject* clearText(tArgs&)
{
    if (tMainLogoObject* main = mainObject())
        main->clearOutput();
    return nullptr;
}

tlogoobject* wordOfCode(tNameCode code)
{
    return makeWord(NameOf(code));
}

// maketurtle name (shown?): a turtle on the current page, shown unless the second input is false.
tlogoobject* makeTurtle(tArgs& a)
{
    if (a.count() == 0)
        throw eLogoException(erNotEnoughInputs);
    if (a.count() > 2)
        throw eLogoException(erTooManyInputs);
    if (!a[0]->IsWord() && !a[0]->IsNumber())
        throw eLogoException(erExpectWord, a[0]);
    const bool shown = a.count() == 2 ? a[1]->AsBool() : true;
    tSplitwindow& w = self(a);
    tlogopage* page = w.currentPage();
    if (!page)
        throw eLogoException(erNoCurPage);
    tListBuilder list;
    list.append(tValue(wordOfCode(PropertyRow(kRowName).nameCode)).get());
    list.append(a[0]);
    list.append(tValue(wordOfCode(PropertyRow(kRowShown).nameCode)).get());
    list.append(tValue(makeBool(shown)).get());
    tValue creation(freshList(list));
    const std::string className = primaryName("class", "turtle");
    tmultiobject* cls = mainObject()->child(Intern(className));
    if (!cls)
        throw eLogoException(erIvalidPrototype, tValue(makeWord(className)).get());
    // A turtle draws on the surface of the object current at its making.
    tAskFrameScope onPage(a.ps, page);
    newInstanceOfClass(a.ps, page, cls, creation.get(), tCreationKind::instance);
    return nullptr;
}

// The prompts are kept as given; a window that has none reads the empty word.
template <tValue tSplitwindow::*field>
tlogoobject* getPrompt(tmultiobject* o)
{
    tlogoobject* value = (windowOf(o).*field).get();
    return value ? value->Clone() : makeWord("");
}

template <tValue tSplitwindow::*field>
void setPrompt(tmultiobject* o, tlogoobject* value)
{
    windowOf(o).*field = tValue(value);
}

} // namespace

void registerWindowCommands(tmultiobject* cls)
{
    struct tCommand {
        const char* key;
        int32_t inputs;
        bool variableInputs;
        tMainProc proc;
    };
    static constexpr tCommand kCommands[] = {
        {"setmenu", 1, false, setMenu},
        {"cleartext", 0, false, clearText},
        {"maketurtle", 1, true, makeTurtle},
    };
    for (const tCommand& c : kCommands)
        for (tNameCode code : Aliases(c.key))
            cls->ownMethods().Add(new tMainPasProcDesc(code, c.inputs, c.variableInputs, c.proc));
    registerProperty(cls, kRowPrompt, getPrompt<&tSplitwindow::prompt>, setPrompt<&tSplitwindow::prompt>);
    registerProperty(cls, kRowReadlistPrompt, getPrompt<&tSplitwindow::readlistPrompt>,
                     setPrompt<&tSplitwindow::readlistPrompt>);
}

} // namespace zembrio
