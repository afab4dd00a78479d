// The clipboard's text items: the text chunks of the runtime's container, counted in chunk order with
// other chunks left out, compressed ones inflated; plain text where there is no container; error 59 for
// an item that is not there, whatever the bytes claim.
#include "core/errors/LogoException.h"
#include "shell/clipboard/ClipboardContent.h"
#include "shell/clipboard/ClipboardTextItems.h"
#include "shell/lgf/LgfChunks.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zembrio;

namespace {

// One chunk to write: its tag and its bytes, stored as given.
struct tChunkSpec {
    const char* tag;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Chunks are written in the given order, so each case controls which tags come before the text
// chunks.
std::vector<uint8_t> container(const std::vector<tChunkSpec>& chunks)
{
    std::vector<uint8_t> out;
    lgf::tLgfWriter writer(out);
    writer.beginFile(5);
    for (const tChunkSpec& chunk : chunks)
        writer.chunk(chunk.tag, chunk.data, true);
    return out;
}

// On an eLogoException this returns the error number and leaves text as it was; otherwise it
// returns nullopt with text filled.
std::optional<errorConst> errorOf(int item, std::string& text)
{
    try {
        text = clipboardTextItem(item);
    } catch (const eLogoException& e) {
        return e.number;
    }
    return std::nullopt;
}

} // namespace

TEST(ClipboardTextItems, ItemsAreTheTextChunksInOrder)
{
    const std::vector<uint8_t> compressed = lgf::deflateChunk(bytes("second\r\nline"), 2);
    // Flipping every bit of the last byte spoils the compressed data, and setting the first four
    // bytes to 0xFF makes the chunk claim far more than it holds. Both must end in erClipboard
    // rather than in text.
    std::vector<uint8_t> damaged = compressed;
    damaged.back() ^= 0xFF;
    std::vector<uint8_t> claimsTooMuch = compressed;
    claimsTooMuch[0] = claimsTooMuch[1] = claimsTooMuch[2] = claimsTooMuch[3] = 0xFF; // 4 GiB

    // Only TX and TXZ chunks count. "first" is item 0 and the inflated TXZ1 chunk is item 1,
    // because LA 1 and IM 1 are skipped.
    const std::vector<uint8_t> mixed =
        container({{"LA 1", bytes("english")}, {"TX 1", bytes("first")}, {"IM 1", bytes("xx")}, {"TXZ1", compressed}});
    const struct {
        const char* name;
        std::optional<std::vector<uint8_t>> container; // nothing: plain text "plain"
        int item;
        const char* text; // nullptr: error 59
    } cases[] = {
        {"plain text is item 0", std::nullopt, 0, "plain"},
        {"plain text has no item 1", std::nullopt, 1, nullptr},
        {"first text chunk", mixed, 0, "first"},
        {"compressed chunk, the picture chunk not counted", mixed, 1, "second\r\nline"},
        {"beyond the text chunks", mixed, 2, nullptr},
        {"a negative item", mixed, -1, nullptr},
        {"no text chunks", container({{"LA 1", bytes("english")}}), 0, nullptr},
        {"damaged compressed chunk", container({{"TXZ1", damaged}}), 0, nullptr},
        {"compressed chunk claiming 4 GiB", container({{"TXZ1", claimsTooMuch}}), 0, nullptr},
        {"chunk count beyond the chunks", [] {
             std::vector<uint8_t> c = container({{"TX 1", bytes("x")}});
             // Overwrites byte 5 of the written container so that it names more chunks than
             // follow.
             c[5] = 9;
             return c;
         }(), 0, nullptr},
        {"content that is no container is all text", bytes("just bytes"), 0, "just bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the clipboard's content, so nothing carries over from the case
        // before.
        if (c.container)
            putProjectOnClipboard(*c.container);
        else
            putTextOnClipboard("plain");
        std::string text;
        const std::optional<errorConst> error = errorOf(c.item, text);
        if (c.text) {
            EXPECT_EQ(error, std::nullopt);
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_EQ(error, erClipboard);
        }
    }
}

// Text replaces the container and the container replaces text: the clipboard holds one content.
TEST(ClipboardTextItems, TheClipboardHoldsOneContent)
{
    putProjectOnClipboard(container({{"TX 1", bytes("project")}}));
    putTextOnClipboard("words");
    // Putting text drops the container, and putting a container drops the text; item 0 follows
    // whichever came last.
    EXPECT_FALSE(projectFromClipboard().has_value());
    EXPECT_EQ(clipboardTextItem(0), "words");
    putProjectOnClipboard(container({{"TX 1", bytes("project")}}));
    EXPECT_FALSE(clipboardText().has_value());
    EXPECT_EQ(clipboardTextItem(0), "project");
}
