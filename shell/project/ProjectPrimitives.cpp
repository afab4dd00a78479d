// The primitives that load program text and projects and save the project: "load", ".load", "loadproject",
// "save", ".save", ".setsaveoptions".
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/names/NameTable.h"
#include "core/process/ProcessState.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "platform/WaitCursor.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MultiObject.h"
#include "runtime/objects/ObjectArgs.h"
#include "runtime/objects/ObjectNames.h"
#include "runtime/objects/StatePairs.h"
#include "shell/ProjectFiles.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/project/ProjectLoader.h"
#include "shell/project/ProjectSaver.h"

#include <optional>

namespace zembrio {

namespace {

// Rejects any call whose input count falls outside 1 to most; load and save take one or two
// inputs.
void checkCount(tArgs& a, std::string_view key, int32_t most)
{
    checkInputRange(a, key, 1, most);
}

// A number gives its text as written, so a numeric file name is accepted; a list or any other
// value is erExpectWord.
std::string wordOf(tlogoobject* v)
{
    if (!v->IsWord() && !v->IsNumber())
        throw eLogoException(erExpectWord, v);
    std::string text;
    v->AsText(text);
    return text;
}

// The optional second input must be a list of names and values, handed on as the load's
// parameters; the project directory stays as it is.
tlogoobject* load(tArgs& a)
{
    checkCount(a, "load", 2);
    tlogoobject* parameters = nullptr;
    if (a.count() == 2) {
        if (!a[1]->IsList())
            throw eLogoException(erExpectList, a[1]);
        parameters = a[1];
    }
    const std::string name = wordOf(a[0]);
    // An empty word loads nothing and is checked before the name is completed.
    if (name.empty())
        return nullptr;
    loadProjectNamed(a.ps, completeProjectName(name), parameters, false);
    return nullptr;
}

// The file-name variable is cleared first and set to the completed name only after the load
// returns, so an empty name or a load that throws leaves it empty.
tlogoobject* dotLoad(tArgs& a)
{
    tMainLogoObject* main = mainObject();
    main->ownVariables().SetValue(fixedCodes().fileName, tValue(makeWord("")).get());
    const std::string name = completeProjectName(wordOf(a[0]));
    if (name.empty())
        return nullptr;
    // Unlike load, this makes the file's directory the project directory.
    loadProjectNamed(a.ps, name, nullptr, true);
    main->ownVariables().SetValue(fixedCodes().fileName, tValue(makeWord(name)).get());
    return nullptr;
}

tlogoobject* loadProjectPrimitive(tArgs& a)
{
    loadProject(a.ps, a[0]);
    return nullptr;
}

// The objects and global variables a selection names; every object it contains comes along.
void readSelection(tProcessState& ps, tlogoobject* selection, tSaveRequest& request)
{
    // An empty list names nothing and leaves request.whole as it came.
    if (selection->IsList() && selection->IsEmpty())
        return;
    request.whole = false;
    auto add = [&](tlogoobject* item) {
        if (!item->IsWord())
            throw eLogoException(erExpectWord, item);
        std::string text;
        item->AsText(text);
        // A word starting with a colon names a global variable, kept without the colon: ":score"
        // adds "score".
        if (!text.empty() && text[0] == ':') {
            request.globals.push_back(text.substr(1));
            return;
        }
        tmultiobject* object = resolveObject(&currentObjectOf(ps), item, true);
        // Naming the main object asks for the whole project rather than for one object.
        if (object == mainObject())
            request.whole = true;
        else
            request.objects.push_back(object);
    };
    if (auto* list = valueCast<tLogoList>(selection)) {
        // The walk stops at the first empty tail; each item goes through add.
        for (tLogoList* c = list; c && c->first(); c = c->rest())
            add(c->first());
    } else {
        add(selection);
    }
}

tlogoobject* save(tArgs& a)
{
    checkCount(a, "save", 2);
    tSaveRequest request;
    tlogoobject* target = a[0];
    std::string name;
    std::optional<uint32_t> givenOptions;
    // A non-empty list gives the name first and, if a second item exists, save options, which
    // readSaveOptions checks word by word.
    if (auto* list = valueCast<tLogoList>(target); list && !list->IsEmpty()) {
        name = wordOf(list->first());
        if (list->rest() && list->rest()->first())
            givenOptions = readSaveOptions(list->rest()->first());
    } else {
        name = wordOf(target);
    }
    // Nothing but the clipboard is written to.
    if (!isClipboardName(completeProjectName(name)))
        throw eLogoException(erNoSave, target);
    // The options line is written only for a save with one input.
    if (a.count() == 1)
        request.options = givenOptions.value_or(saveOptions());
    else
        readSelection(a.ps, a[1], request);
    // The name appears in the header line of the saved text.
    request.fileName = name;
    // The text and its images are packed into one container before anything reaches the clipboard.
    putProjectOnClipboard(projectContainer(request));
    // A whole save leaves nothing unsaved.
    if (a.count() == 1)
        gProjectChanged.store(false, std::memory_order_relaxed);
    return nullptr;
}

tlogoobject* dotSave(tArgs& a)
{
    // The guard lives across the whole save, including a save that throws.
    tWaitCursor hourglass;
    return save(a);
}

tlogoobject* setSaveOptionsPrimitive(tArgs& a)
{
    setSaveOptions(readSaveOptions(a[0]));
    return nullptr;
}

// Each entry pairs a primitive's name with its handler; all six are registered under the project
// services section.
constexpr tPrimitiveEntry kProjectServices[] = {
    {"load", 1, true, load},
    {".load", 1, false, dotLoad},
    {"save", 1, true, save},
    {".save", 1, true, dotSave},
    {".setsaveoptions", 1, false, setSaveOptionsPrimitive},
    {"loadproject", 1, false, loadProjectPrimitive},
};

const tPrimitiveFamily family(tCatalogueSection::projectServices, [](tPrimitiveRegistrar& r) {
    r.add(kProjectServices);
});

} // namespace

} // namespace zembrio
