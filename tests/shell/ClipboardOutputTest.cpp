// Printed text on its way to the clipboard: capped as the clipboard's text is, and put there when the
// stream is closed, the runtime's end included.
#include "core/errors/LogoException.h"
#include "runtime/MainObj.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/clipboard/ClipboardOutput.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

using namespace zembrio;

TEST(ClipboardOutput, AWriteBeyondTheCapIsError59AndKeepsWhatCameBefore)
{
    tClipboardOutput output;
    const std::string full(kClipboardTextCap - 1, 'a');
    output.WriteBuffer(full.data(), full.size());
    output.WriteBuffer("b", 1);
    try {
        output.WriteBuffer("cd", 2);
        FAIL() << "no error";
    } catch (const eLogoException& e) {
        EXPECT_EQ(e.number, erClipboard);
    }
    output.close();
    const std::optional<std::string> text = clipboardText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), kClipboardTextCap);
    EXPECT_EQ(text->back(), 'b');
}

TEST(ClipboardOutput, TheRuntimesEndPutsWhatWasPrintedOnTheClipboard)
{
    putTextOnClipboard("before");
    {
        zembrio::testing::tRuntimeWorld world;
        world.run("printto \"clipboard\n\nprint \"one\n\ntype \"two\n");
        EXPECT_EQ(clipboardText(), "before");
    }
    EXPECT_EQ(clipboardText(), "one\r\ntwo");
}
