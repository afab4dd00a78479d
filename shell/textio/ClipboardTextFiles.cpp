// "loadtext", "savetext" and "appendtext": the clipboard is the only file text goes to or comes from.
// Its names: "clipboard" or the language's word for it, in any case, with an optional item number
// (":n", a text item of the runtime's own clipboard content) and an optional extension.
#include "core/errors/LogoException.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "runtime/PrimitiveFamily.h"
#include "runtime/textio/InputLines.h"
#include "shell/ProjectFiles.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/clipboard/ClipboardTextItems.h"

#include <charconv>
#include <optional>

namespace zembrio {

namespace {

constexpr const char* kLineBreak = "\r\n";

// The text item a name selects when it names the clipboard; nothing for any other name.
std::optional<int> clipboardItemNamed(tlogoobject* value)
{
    if (!value->IsWord())
        return std::nullopt;
    const std::string name = value->PrintText();
    std::string_view base = name;
    const size_t dot = base.rfind('.');
    if (dot != std::string_view::npos)
        base = base.substr(0, dot);
    int item = 0;
    if (const size_t colon = base.rfind(':'); colon != std::string_view::npos) {
        const std::string_view digits = base.substr(colon + 1);
        const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), item);
        if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        base = base.substr(0, colon);
    }
    if (!isClipboardName(base))
        return std::nullopt;
    return item;
}

tlogoobject* loadText(tArgs& a)
{
    tListBuilder lines;
    if (const std::optional<int> item = clipboardItemNamed(a[0]))
        for (const std::string& line : linesOf(clipboardTextItem(*item)))
            lines.append(tValue(makeWord(line)).get());
    return freshList(lines);
}

// Each element on a line of its own, a word being one element.
std::string linesText(tlogoobject* value)
{
    std::string text;
    auto* list = valueCast<tLogoList>(value);
    if (!list) {
        value->PrintForm(false, text);
        return text + kLineBreak;
    }
    for (tLogoList* c = list; c && c->first(); c = c->rest()) {
        c->first()->PrintForm(false, text);
        text += kLineBreak;
    }
    return text;
}

std::string savedText(tArgs& a)
{
    if (!clipboardItemNamed(a[0]))
        throw eLogoException(erNoSave, a[0]);
    return linesText(a[1]);
}

tlogoobject* saveText(tArgs& a)
{
    putTextOnClipboard(savedText(a));
    return nullptr;
}

tlogoobject* appendText(tArgs& a)
{
    const std::string added = savedText(a);
    std::string text = clipboardText().value_or(std::string());
    if (added.size() > kClipboardTextCap - text.size())
        throw eLogoException(erClipboard);
    putTextOnClipboard(text + added);
    return nullptr;
}

constexpr tPrimitiveEntry kClipboardTextFiles[] = {
    {"loadtext", 1, false, loadText},
    {"savetext", 2, false, saveText},
    {"appendtext", 2, false, appendText},
};

const tPrimitiveFamily family(tCatalogueSection::filesAndFolders, [](tPrimitiveRegistrar& r) {
    r.add(kClipboardTextFiles);
});

} // namespace

} // namespace zembrio
