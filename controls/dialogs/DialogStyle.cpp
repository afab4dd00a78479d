#include "controls/dialogs/DialogStyle.h"

#include <array>
#include <cstddef>

namespace zembrio {

namespace {

struct tButtonSet {
    std::vector<tDialogAnswer> buttons;
    tDialogAnswer escape; // Cancel where there is one, else the button that backs out
};

const std::array<tButtonSet, 6>& buttonSets()
{
    static const std::array<tButtonSet, 6> sets = {{
        {{daOk}, daOk},
        {{daOk, daCancel}, daCancel},
        {{daAbort, daRetry, daIgnore}, daAbort},
        {{daYes, daNo, daCancel}, daCancel},
        {{daYes, daNo}, daNo},
        {{daRetry, daCancel}, daCancel},
    }};
    return sets;
}

constexpr tDialogIcon kIcons[] = {tDialogIcon::none, tDialogIcon::error, tDialogIcon::question,
                                  tDialogIcon::warning, tDialogIcon::information};

} // namespace

tDialogStyle decodeDialogStyle(uint32_t code)
{
    const uint32_t set = code & 0xF;
    const uint32_t icon = (code >> 4) & 0xF;
    const tButtonSet& buttons = set < buttonSets().size() ? buttonSets()[set] : buttonSets()[0];
    tDialogStyle style;
    style.buttons = buttons.buttons;
    style.escapeAnswer = buttons.escape;
    style.icon = icon < std::size(kIcons) ? kIcons[icon] : tDialogIcon::none;
    // A default beyond the buttons there are falls back to the first, as the convention does.
    const std::size_t defaultIndex = (code >> 8) & 0x3;
    style.defaultAnswer = style.buttons[defaultIndex < style.buttons.size() ? defaultIndex : 0];
    return style;
}

} // namespace zembrio
