// The message-box style codes: each decodes to its buttons, its icon, the button Esc presses (which is
// also the answer where nobody can answer) and its default button.
#include "controls/dialogs/DialogStyle.h"

#include <gtest/gtest.h>

using namespace zembrio;

TEST(DialogStyle, EachCodeGivesItsButtonsIconAndEscapeAnswer)
{
    using B = std::vector<tDialogAnswer>;
    const struct {
        uint32_t code;
        B buttons;
        tDialogIcon icon;
        tDialogAnswer escape;
    } cases[] = {
        {0, {daOk}, tDialogIcon::none, daOk},
        {1, {daOk, daCancel}, tDialogIcon::none, daCancel},
        {2, {daAbort, daRetry, daIgnore}, tDialogIcon::none, daAbort},
        {3, {daYes, daNo, daCancel}, tDialogIcon::none, daCancel},
        {4, {daYes, daNo}, tDialogIcon::none, daNo},
        {5, {daRetry, daCancel}, tDialogIcon::none, daCancel},
        // Button sets outside the table: OK alone.
        {6, {daOk}, tDialogIcon::none, daOk},
        {7, {daOk}, tDialogIcon::none, daOk},
        {8, {daOk}, tDialogIcon::none, daOk},
        {15, {daOk}, tDialogIcon::none, daOk},
        {16, {daOk}, tDialogIcon::error, daOk},
        {36, {daYes, daNo}, tDialogIcon::question, daNo},
        {48 + 1, {daOk, daCancel}, tDialogIcon::warning, daCancel},
        {64 + 3, {daYes, daNo, daCancel}, tDialogIcon::information, daCancel},
        // Icon bits outside the table: no icon, the buttons still decoded.
        {80, {daOk}, tDialogIcon::none, daOk},
        {96 + 4, {daYes, daNo}, tDialogIcon::none, daNo},
        {112 + 2, {daAbort, daRetry, daIgnore}, tDialogIcon::none, daAbort},
        {240 + 15, {daOk}, tDialogIcon::none, daOk},
        {0xFFFFFFFF, {daOk}, tDialogIcon::none, daOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const tDialogStyle style = decodeDialogStyle(c.code);
        EXPECT_EQ(style.buttons, c.buttons);
        EXPECT_EQ(style.icon, c.icon);
        EXPECT_EQ(style.escapeAnswer, c.escape);
    }
}

TEST(DialogStyle, DefaultButtonBitsChooseTheSecondOrThirdButtonWhereThereIsOne)
{
    const struct {
        uint32_t code;
        tDialogAnswer defaultAnswer;
    } cases[] = {
        {3, daYes},
        {256 + 3, daNo},
        {512 + 3, daCancel},
        {512 + 2, daIgnore},
        // No such button: the first.
        {512 + 4, daYes},
        {256, daOk},
        {768 + 3, daYes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(decodeDialogStyle(c.code).defaultAnswer, c.defaultAnswer);
    }
}
