/*
 * Converts between a QTextDocument and a tRichDocument, which holds paragraphs that each have an
 * alignment and runs of text with a character format; readRichText and writeRichText do the RTF
 * side. Loading rebuilds the document block by block from the parsed content. Saving walks the
 * blocks and their fragments, fills in each format from the document's default font, and joins
 * neighbouring fragments whose converted formats are equal.
 */
#include "controls/textboxes/RichTextDocument.h"

#include "controls/textboxes/RtfReader.h"
#include "controls/textboxes/RtfWriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace zembrio {

namespace {

QString qtText(const std::u32string& text)
{
    // The text is already in code points, which fromUcs4 takes with its length.
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

Qt::Alignment qtAlignment(tRichAlignment alignment)
{
    switch (alignment) {
    case tRichAlignment::centre: return Qt::AlignHCenter;
    case tRichAlignment::right: return Qt::AlignRight;
    case tRichAlignment::justify: return Qt::AlignJustify;
    case tRichAlignment::left: break;
    }
    return Qt::AlignLeft;
}

tRichAlignment richAlignment(Qt::Alignment alignment)
{
    // Justify is tested first; vertical bits in the flags are ignored.
    if (alignment & Qt::AlignJustify)
        return tRichAlignment::justify;
    if (alignment & Qt::AlignHCenter)
        return tRichAlignment::centre;
    if (alignment & Qt::AlignRight)
        return tRichAlignment::right;
    return tRichAlignment::left;
}

// What the format leaves open (no font, no size) stays the document's default.
QTextCharFormat qtFormat(const tRichCharFormat& format)
{
    QTextCharFormat qt;
    if (!format.family.empty())
        qt.setFontFamilies({qtText(format.family)});
    // Half points: 21 gives 10.5 points, and 0 leaves the size unset.
    if (format.halfPoints != 0)
        qt.setFontPointSize(format.halfPoints / 2.0);
    // Weight, italic, underline and strike-through are always set, so a run without them overrides
    // the default font.
    qt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    qt.setFontItalic(format.italic);
    qt.setFontUnderline(format.underline);
    qt.setFontStrikeOut(format.strike);
    // QColor built from a QRgb is opaque whatever the top byte holds.
    if (format.colour)
        qt.setForeground(QColor(QRgb(*format.colour)));
    return qt;
}

// What the format leaves open is taken from the document's default font, so the text says it all.
tRichCharFormat richFormat(const QTextCharFormat& qt, const QFont& defaultFont)
{
    // resolve() takes every property the format does not set from the default font.
    const QFont font = qt.font().resolve(defaultFont);
    tRichCharFormat format;
    format.family = font.family().toStdU32String();
    const double points = font.pointSizeF();
    // A size of 10.5 points gives 21 half points, clamped to the allowed range; fonts set in
    // pixels have no point size and get the default.
    format.halfPoints = points > 0 ? std::clamp(int(std::lround(points * 2)), kMinHalfPoints, kMaxHalfPoints)
                                   : kDefaultHalfPoints;
    format.bold = font.bold();
    format.italic = font.italic();
    format.underline = font.underline();
    format.strike = font.strikeOut();
    // NoBrush means no colour was set, so the colour stays empty; the mask drops the alpha byte.
    if (qt.foreground().style() != Qt::NoBrush)
        format.colour = qt.foreground().color().rgb() & 0xFFFFFF;
    return format;
}

void setRichDocument(QTextDocument& document, const tRichDocument& content)
{
    // Loading replaces the text: there is nothing to undo into.
    const bool undo = document.isUndoRedoEnabled();
    // Disabling undo also clears its history; the previous setting is restored at the end.
    document.setUndoRedoEnabled(false);
    // clear() leaves one empty block, which the first paragraph reuses so that no empty paragraph
    // is left in front.
    document.clear();
    QTextCursor cursor(&document);
    bool first = true;
    for (const tRichParagraph& paragraph : content.paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(qtAlignment(paragraph.alignment));
        // The block's own format, which text typed at its start takes, is that of its first run.
        const QTextCharFormat opening =
            paragraph.runs.empty() ? QTextCharFormat() : qtFormat(paragraph.runs.front().format);
        if (first) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(opening);
            first = false;
        } else {
            // Later paragraphs start a new block that carries the paragraph's format and its
            // opening character format.
            cursor.insertBlock(block, opening);
        }
        for (const tRichRun& run : paragraph.runs)
            cursor.insertText(qtText(run.text), qtFormat(run.format));
    }
    document.setUndoRedoEnabled(undo);
}

tRichDocument richDocumentOf(const QTextDocument& document)
{
    tRichDocument content;
    // Emptied first, so only the document's blocks are listed.
    content.paragraphs.clear();
    const QFont defaultFont = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        tRichParagraph& paragraph = content.paragraphs.emplace_back();
        paragraph.alignment = richAlignment(block.blockFormat().alignment());
        for (auto fragments = block.begin(); !fragments.atEnd(); ++fragments) {
            const QTextFragment fragment = fragments.fragment();
            // Invalid or empty fragments add no run.
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            tRichCharFormat format = richFormat(fragment.charFormat(), defaultFont);
            std::u32string text = fragment.text().toStdU32String();
            // Qt splits runs by properties the format does not carry.
            if (!paragraph.runs.empty() && paragraph.runs.back().format == format)
                paragraph.runs.back().text += text;
            else
                paragraph.runs.push_back({std::move(text), std::move(format)});
        }
    }
    // The result always has at least one paragraph.
    if (content.paragraphs.empty())
        content.paragraphs.emplace_back();
    return content;
}

} // namespace

void loadRichText(QTextDocument& document, std::string_view rtfOrPlain)
{
    setRichDocument(document, readRichText(rtfOrPlain));
}

std::string saveRichText(const QTextDocument& document)
{
    return writeRichText(richDocumentOf(document));
}

} // namespace zembrio
