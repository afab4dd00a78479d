// A text box's document saved as rich-text-format text and loaded again: content, character formats and
// paragraph alignment survive; plain text takes the document's own default format.
#include "controls/textboxes/RichTextDocument.h"
#include "tests/support/GuiApplication.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace zembrio;

namespace {

// Each of the letters b, i, u and s turns on bold, italic, underline or strike-out wherever it
// appears in flags. A letter that is missing sets its property off explicitly, so format("Arial",
// 12, "bu") is bold and underlined, with italic and strike-out stored as false.
QTextCharFormat format(const QString& family, double points, std::string_view flags = "", QColor colour = {})
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(points);
    f.setFontWeight(flags.find('b') != flags.npos ? QFont::Bold : QFont::Normal);
    f.setFontItalic(flags.find('i') != flags.npos);
    f.setFontUnderline(flags.find('u') != flags.npos);
    f.setFontStrikeOut(flags.find('s') != flags.npos);
    // A default QColor is invalid, so the run gets no foreground at all, and describe shows "auto"
    // for it rather than a colour.
    if (colour.isValid())
        f.setForeground(colour);
    return f;
}

struct tRun {
    QString text;
    QTextCharFormat format;
};

// A paragraph with no runs still becomes a block, which gives the empty paragraphs the cases need.
struct tParagraph {
    Qt::Alignment alignment;
    std::vector<tRun> runs;
};

void fill(QTextDocument& document, const std::vector<tParagraph>& paragraphs)
{
    // A new QTextDocument already holds one empty block, and the cursor starts in it, so the first
    // paragraph fills that block.
    QTextCursor cursor(&document);
    for (const tParagraph& paragraph : paragraphs) {
        // A block is inserted only between paragraphs, because inserting one for the first
        // paragraph too would leave an empty leading block. Comparing addresses works because the
        // loop binds each element by reference.
        if (&paragraph != &paragraphs.front())
            cursor.insertBlock();
        QTextBlockFormat block;
        block.setAlignment(paragraph.alignment);
        // setBlockFormat acts on the block the cursor is in, which after insertBlock is the new
        // one.
        cursor.setBlockFormat(block);
        for (const tRun& run : paragraph.runs)
            cursor.insertText(run.text, run.format);
    }
}

// What a reader sees of a document: each block's alignment, then each fragment's text with its font as the
// document resolves it and its colour.
std::string describe(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Only the horizontal bits are kept, so a vertical flag cannot make two documents differ;
        // for example AlignRight prints as its integer value.
        out += QString("|%1:").arg(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // resolve takes every property the fragment leaves unset from the document's default
            // font, so two documents compare by the font that is actually shown.
            const QFont font = fragment.charFormat().font().resolve(document.defaultFont());
            const QBrush brush = fragment.charFormat().foreground();
            // The four flags print as one digit each, through the int promotion of bool, so a bold
            // italic run shows "1100".
            out += QString("[%1 %2 %3%4%5%6 %7]")
                       .arg(font.family())
                       .arg(font.pointSizeF())
                       .arg(font.bold())
                       .arg(font.italic())
                       .arg(font.underline())
                       .arg(font.strikeOut())
                       .arg(brush.style() == Qt::NoBrush ? QString("auto") : brush.color().name());
            out += fragment.text();
        }
    }
    return out.toStdString();
}

} // namespace

TEST(RichTextDocument, SavedAndLoadedTextKeepsItsFormatsAndAlignment)
{
    // The application object is created before any document or font is made.
    zembrio::testing::guiApplication();
    // A line separator breaks the line inside one block, so this case checks that a line break is
    // not saved as a new paragraph.
    const QString line = QString(QChar::LineSeparator);
    const struct {
        const char* what;
        std::vector<tParagraph> paragraphs;
    } cases[] = {
        {"one run", {{Qt::AlignLeft, {{"Hello", format("Arial", 12)}}}}},
        {"mixed runs",
         {{Qt::AlignLeft,
           {{"plain ", format("Arial", 12)}, {"bold ", format("Arial", 12, "b")}, {"italic ", format("Arial", 12, "i")},
            {"under ", format("Arial", 12, "u")}, {"struck ", format("Arial", 12, "s")},
            {"all", format("Courier New", 27.5, "bius", Qt::red)},
            {" big", format("Times", 72, "", QColor(1, 2, 3))}}}}},
        {"paragraph alignments and an empty paragraph",
         {{Qt::AlignHCenter, {{"centre", format("Arial", 10)}}},
          {Qt::AlignRight, {{"right", format("Arial", 10, "b")}}},
          {Qt::AlignLeft, {}},
          {Qt::AlignJustify, {{"justified text ", format("Arial", 10)}, {"in two runs", format("Arial", 14, "i")}}}}},
        {"line breaks, tabs and characters beyond the code page",
         {{Qt::AlignLeft,
           {{"a" + line + "b\tc", format("Arial", 12)}, {"Příliš € Я 😀 {}\\", format("Arial", 12, "u")}}}}},
        {"an empty last paragraph", {{Qt::AlignLeft, {{"a", format("Arial", 12)}}}, {Qt::AlignRight, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTextDocument original;
        fill(original, c.paragraphs);
        // The saved text is also traced, so a failing comparison shows exactly what was written.
        const std::string rich = saveRichText(original);
        SCOPED_TRACE(rich);
        QTextDocument loaded;
        loadRichText(loaded, rich);
        // Both sides go through describe, so fonts are compared as resolved against each
        // document's default, not by raw properties.
        EXPECT_EQ(describe(loaded), describe(original));
        EXPECT_EQ(loaded.toPlainText(), original.toPlainText());
    }
}

TEST(RichTextDocument, TextWithoutFontOrSizeIsSavedInTheDocumentsDefaultFont)
{
    zembrio::testing::guiApplication();
    QTextDocument document;
    // The document has no formatted text, so saving must take the family and size from this
    // default font.
    document.setDefaultFont(QFont("DejaVu Serif", 15));
    document.setPlainText("x");
    const std::string rich = saveRichText(document);
    EXPECT_NE(rich.find("{\\f0\\fnil\\fcharset238 DejaVu Serif;}"), std::string::npos) << rich;
    // Sizes are written in half points: 15 points times 2 gives \fs30.
    EXPECT_NE(rich.find("\\fs30 x"), std::string::npos) << rich;
}

TEST(RichTextDocument, PlainTextTakesTheDefaultFormatAndReplacesAllThatWasThere)
{
    zembrio::testing::guiApplication();
    QTextDocument document;
    document.setDefaultFont(QFont("DejaVu Serif", 15));
    // The formatted content loaded first must be wholly replaced by the plain text loaded next.
    loadRichText(document, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs40\\b\\qc old}");
    // Text without the rich-text mark is read as plain text, and \r\n splits it into two
    // paragraphs.
    loadRichText(document, "first\r\nsecond \xe8");
    EXPECT_EQ(document.toPlainText(), QString("first\nsecond č"));
    // Loading leaves no undo step, so the user cannot undo back to the old content.
    EXPECT_FALSE(document.isUndoAvailable());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Neither family nor size is set on a fragment, so plain text shows in the document's
            // default font.
            EXPECT_FALSE(f.hasProperty(QTextFormat::FontFamilies));
            EXPECT_FALSE(f.hasProperty(QTextFormat::FontPointSize));
            EXPECT_NE(f.fontWeight(), QFont::Bold);
        }
    }
}
