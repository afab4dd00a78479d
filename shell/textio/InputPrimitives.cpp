// "readfrom" chooses the input stream (only the clipboard's text can be read); "readlist", "readword"
// and "eof?" read it a line at a time. Without an input stream there is nothing to read: the empty line,
// and never the end.
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/reader/Reader.h"
#include "core/values/ValuePools.h"
#include "runtime/MainObj.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/textio/InputLines.h"
#include "shell/ProjectFiles.h"
#include "shell/clipboard/ClipboardContent.h"

namespace zembrio {

namespace {

// A name that is neither is refused as "printto" refuses it, rather than leaving an input that never ends.
tlogoobject* readFrom(tArgs& a)
{
    tMainLogoObject& main = *mainObject();
    main.chooseInput(nullptr);
    if (a[0]->IsList() && a[0]->IsEmpty())
        return nullptr;
    if (!a[0]->IsWord() || !isClipboardName(a[0]->PrintText()))
        throw eLogoException(erNoSave, a[0]);
    const std::optional<std::string> text = clipboardText();
    const std::string bytes = text.value_or(std::string());
    main.chooseInput(std::make_unique<tMemoryStream>(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    return nullptr;
}

std::string nextLine()
{
    tStream* input = mainObject()->input();
    return input ? readInputLine(*input) : std::string();
}

tlogoobject* readList(tArgs&)
{
    return handOver(ReadList(nextLine(), false));
}

tlogoobject* readWord(tArgs&)
{
    return makeWord(nextLine());
}

tlogoobject* endOfInput(tArgs&)
{
    const tStream* input = mainObject()->input();
    return makeBool(input && inputExhausted(*input));
}

constexpr tPrimitiveEntry kInput[] = {
    {"eof?", 0, false, endOfInput},
    {"readfrom", 1, false, readFrom},
    {"readlist", 0, false, readList},
    {"readword", 0, false, readWord},
};

const tPrimitiveFamily family(tCatalogueSection::textInputOutput, [](tPrimitiveRegistrar& r) { r.add(kInput); });

} // namespace

} // namespace zembrio
