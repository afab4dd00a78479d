// Any bytes as a text box's rich text: read into paragraphs and runs that keep the document's promises,
// written and read back into the same document, and loaded into a text document that holds the same
// text. Never a crash, a hang or an allocation the bytes merely claim.
#include "controls/textboxes/RichTextDocument.h"
#include "controls/textboxes/RtfReader.h"
#include "controls/textboxes/RtfWriter.h"
#include "tests/support/GuiApplication.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace zembrio;

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void checkPromises(const tRichDocument& document, bool rich)
{
    require(!document.paragraphs.empty());
    for (const tRichParagraph& paragraph : document.paragraphs)
        for (size_t k = 0; k < paragraph.runs.size(); ++k) {
            const tRichRun& run = paragraph.runs[k];
            require(!run.text.empty());
            require(k == 0 || paragraph.runs[k - 1].format != run.format);
            const int size = run.format.halfPoints;
            require(rich ? size >= kMinHalfPoints && size <= kMaxHalfPoints : size == 0);
            for (char32_t c : run.text) {
                const bool control = (c < 0x20 && c != U'\t') || c == 0x7F || c == 0x2029;
                const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
                require(!control && !surrogate && c <= 0x10FFFF);
            }
        }
}

// The document's text as the text document holds it: paragraphs split by U+2029.
QString rawText(const tRichDocument& document)
{
    QString text;
    for (const tRichParagraph& paragraph : document.paragraphs) {
        if (&paragraph != &document.paragraphs.front())
            text += QChar::ParagraphSeparator;
        for (const tRichRun& run : paragraph.runs)
            text += QString::fromStdU32String(run.text);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zembrio::testing::guiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool rich = isRichText(text);
    const tRichDocument document = readRichText(text);
    checkPromises(document, rich);
    // Plain text leaves the size open, which the written text cannot.
    if (rich)
        require(readRichText(writeRichText(document)) == document);

    // One document for all inputs, as a text box keeps its own: each load replaces what was there.
    static QTextDocument loaded;
    loadRichText(loaded, text);
    require(loaded.toRawText() == rawText(document));
    checkPromises(readRichText(saveRichText(loaded)), true);
    return 0;
}
