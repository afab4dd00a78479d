// "messagebox", "dialogbox", "readlistdialog" and "readworddialog".
#include "controls/dialogs/InputDialog.h"
#include "controls/dialogs/MessageBox.h"
#include "controls/windows/Windows.h"
#include "core/names/DictionaryLookup.h"
#include "core/primitives/ListPrimitives.h"
#include "core/reader/Reader.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/MainWindowRef.h"

namespace zembrio {

namespace {

// What "dialogbox" shows without a style code: the question icon with Yes and No.
constexpr uint32_t kDefaultDialogStyle = 36;

// The input at index as printed text, or the empty string when the call gave fewer inputs.
std::string inputText(const tArgs& a, int32_t index)
{
    return index < a.count() ? a[index]->PrintText() : std::string();
}

// Without a caption input, the caption comes from the application text "ZembrioCaption" of section
// "strings", with "Zembrio" as the fallback.
std::string caption(const tArgs& a, int32_t index)
{
    return index < a.count() ? a[index]->PrintText() : appTextOr("strings", "ZembrioCaption", "Zembrio");
}

tlogoobject* messagebox(tArgs& a)
{
    // Inputs are the text and an optional caption; the style is always 0, which decodeDialogStyle
    // turns into OK alone with no icon.
    checkInputRange(a, "messagebox", 1, 3);
    showMessageBox(a.ps, caption(a, 1), inputText(a, 0), 0);
    // The answer of the box is dropped; the primitive outputs nothing.
    return nullptr;
}

tlogoobject* dialogbox(tArgs& a)
{
    checkInputRange(a, "dialogbox", 1, 3);
    // A third input is the style code, read as an integer and turned unsigned.
    const uint32_t style = a.count() > 2 ? uint32_t(a[2]->AsInteger()) : kDefaultDialogStyle;
    // Outputs the answer code of the button pressed, e.g. 6 for Yes, or the Esc answer where
    // nobody can answer.
    return makeInt(showMessageBox(a.ps, caption(a, 1), inputText(a, 0), style));
}

// Without a prompt of its own a dialog shows the one the main window keeps for it ("prompt" for a word,
// "readlistprompt" for a list).
std::string prompt(const tArgs& a, tValue tSplitwindow::*kept)
{
    if (a.count() > 0)
        return inputText(a, 0);
    // When the main window is not a tSplitwindow, or keeps no prompt, the prompt is the empty
    // string.
    auto* window = dynamic_cast<tSplitwindow*>(mainWindowObject());
    // kept is a pointer to a member, so one function reads either kept prompt.
    tlogoobject* text = window ? (window->*kept).get() : nullptr;
    return text ? text->PrintText() : std::string();
}

std::optional<std::string> askForText(tArgs& a, std::string_view key, tValue tSplitwindow::*keptPrompt)
{
    // Inputs by position: prompt at 0, caption at 1, default text at 3.
    checkInputRange(a, key, 0, 4);
    return showInputDialog(a.ps, caption(a, 1), prompt(a, keptPrompt), inputText(a, 3));
}

tlogoobject* readlistdialog(tArgs& a)
{
    const std::optional<std::string> text = askForText(a, "readlistdialog", &tSplitwindow::readlistPrompt);
    // Cancel, or nobody to answer, gives the empty list.
    if (!text) {
        tListBuilder none;
        return freshList(none);
    }
    // The entered text is read as a Logo list.
    return handOver(ReadList(*text, false));
}

tlogoobject* readworddialog(tArgs& a)
{
    const std::optional<std::string> text = askForText(a, "readworddialog", &tSplitwindow::prompt);
    // Cancel gives the empty word, the same as OK with nothing typed.
    return makeWord(text ? *text : std::string());
}

constexpr tPrimitiveEntry kDialogs[] = {
    {"readlistdialog", 0, true, readlistdialog},
    {"readworddialog", 0, true, readworddialog},
    {"messagebox", 1, true, messagebox},
    {"dialogbox", 1, true, dialogbox},
};

const tPrimitiveFamily dialogs(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) { r.add(kDialogs); });

} // namespace

} // namespace zembrio
