// "printto" and "printtotextbox": where printed text goes. The clipboard collects it until the next
// choice; a text box gets it as it comes; the empty list goes back to the runtime's own output.
#include "controls/textboxes/TextBox.h"
#include "controls/textboxes/TextBoxOutput.h"
#include "core/errors/LogoException.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/objects/ObjectNames.h"
#include "shell/ProjectFiles.h"
#include "shell/clipboard/ClipboardOutput.h"

namespace zembrio {

namespace {

bool emptyList(tlogoobject* value)
{
    return value->IsList() && value->IsEmpty();
}

// A box on a page: the class "textbox" has no text to append to.
ttext* textBoxNamed(tArgs& a)
{
    ttext* box = textBoxCast(resolveObject(currentMultiObject(a.ps), a[0], false, tResolveMode::quiet));
    return box && box->isInstance() ? box : nullptr;
}

// The stream chosen before is closed in every case, also when the new choice is refused.
void choose(std::unique_ptr<tChosenOutput> stream)
{
    mainObject()->chooseOutput(std::move(stream));
}

tlogoobject* printTo(tArgs& a)
{
    choose(nullptr);
    if (emptyList(a[0]))
        return nullptr;
    if (a[0]->IsWord() && isClipboardName(a[0]->PrintText()))
        choose(std::make_unique<tClipboardOutput>());
    else if (ttext* box = textBoxNamed(a))
        choose(std::make_unique<tTextBoxOutput>(*box));
    else
        throw eLogoException(erNoSave, a[0]);
    return nullptr;
}

tlogoobject* printToTextBox(tArgs& a)
{
    choose(nullptr);
    if (emptyList(a[0]))
        return nullptr;
    ttext* box = textBoxNamed(a);
    if (!box)
        throw eLogoException(erNoTextboxName, a[0]);
    choose(std::make_unique<tTextBoxOutput>(*box));
    return nullptr;
}

constexpr tPrimitiveEntry kOutputChoice[] = {
    {"printto", 1, false, printTo},
    {"printtotextbox", 1, false, printToTextBox},
};

const tPrimitiveFamily family(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) { r.add(kOutputChoice); });

} // namespace

} // namespace zembrio
