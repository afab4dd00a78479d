/*
 * Implements the GUI side of a text box: one document shown by two faces, an edit widget and a
 * picture record on the page's surface, plus conversion between document text and Logo's code-page
 * text. Logo-side calls reach tTextControl through the GUI thread, and the widget forwards keys
 * and pastes to it through a weak pointer. Every document edit passes through contentsChange,
 * which compares against a shadow copy to tell text edits from format changes, starts the change
 * event and queues one redraw that grows the box and renders the picture. Settings and pending
 * appends sit under m_mutex, the object's place under m_mirrorLock, so other threads may touch
 * them.
 */
#include "controls/textboxes/TextBoxControl.h"

#include "controls/buttons/Buttons.h"
#include "controls/textboxes/FontToolbar.h"
#include "controls/textboxes/RichTextDocument.h"
#include "controls/textboxes/TextPicture.h"
#include "core/names/NameTable.h"
#include "graphics/images/ImageMemory.h"
#include "graphics/surfaces/Surface.h"
#include "graphics/turtles/FontLists.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/events/EventProcesses.h"
#include "runtime/objects/MultiObject.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace zembrio {

namespace {

// Sides are capped at this size when the box grows.
constexpr int kLargestSide = 32767; // what a painter can address

tNameCode onChange() { return Intern("\xB7onChange"); }

// CR LF, CR and LF all end a paragraph (text from other systems, dropped files).
QString withParagraphBreaks(QString text)
{
    // CR LF is replaced first; otherwise "a CR LF b" would become two breaks instead of one.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}

QString firstLine(const QString& text)
{
    // The first CR, LF, line separator or paragraph separator ends the line; a text with none is
    // kept whole.
    const qsizetype end = text.indexOf(QRegularExpression(u"[\r\n\u2028\u2029]"_s));
    return end < 0 ? text : text.left(end);
}

} // namespace

std::string textOfDocument(const QString& plain, bool everyLineEnded)
{
    // Converted to the code page first, so each LF is one byte to replace below.
    std::string text = utf8ToCodePageLossy(plain.toUtf8().toStdString());
    std::string out;
    // Reserves room for about one added CR per sixteen bytes.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // The document's plain text separates paragraphs with LF; Logo gets CR LF.
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    // An empty text gets no trailing CR LF, even when one is asked for.
    if (everyLineEnded && !plain.isEmpty())
        out += "\r\n";
    return out;
}

QString documentTextOf(std::string_view codePageText)
{
    return withParagraphBreaks(QString::fromStdString(codePageToUtf8(codePageText)));
}

// --- the edit face ---

namespace {

// Other programs' formatted text is taken only as rich-text-format text, which names no files; formats
// that can refer to files (HTML with its images) are taken as their plain text.
QByteArray richTextOf(const QMimeData& data)
{
    // The first rich-text type found wins; an empty result means only the plain text is taken.
    for (const char* type : {"text/rtf", "application/rtf", "text/richtext"})
        if (data.hasFormat(QLatin1String(type)))
            return data.data(QLatin1String(type));
    return {};
}

} // namespace

tlogotext::tlogotext(QWidget* parent, std::weak_ptr<tTextControl> control) : QTextEdit(parent), m_control(std::move(control))
{
    // The text edit's own rich-text insertion stays off; the mime-data overrides below decide what
    // goes in.
    setAcceptRichText(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // This frame width is the border that the picture face leaves out.
    setLineWidth(kTextBoxBorder);
}

void tlogotext::focusInEvent(QFocusEvent* event)
{
    fontToolbarFollow(this);
    QTextEdit::focusInEvent(event);
}

void tlogotext::keyPressEvent(QKeyEvent* event)
{
    // Every key is the box's: none goes on to the window, which would take it a second time.
    event->accept();
    // A widget can outlive its control; keys are then swallowed.
    std::shared_ptr<tTextControl> c = m_control.lock();
    if (!c)
        return;
    endToolMode();
    const int key = event->key();
    if (event->modifiers() & Qt::ControlModifier && (key == Qt::Key_B || key == Qt::Key_I || key == Qt::Key_U)) {
        QTextCharFormat format;
        if (key == Qt::Key_B)
            format.setFontWeight(fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
        else if (key == Qt::Key_I)
            format.setFontItalic(!fontItalic());
        else
            format.setFontUnderline(!fontUnderline());
        // Applies to the selection, or to what is typed next at the caret.
        mergeCurrentCharFormat(format);
        return;
    }
    // Enter, with any modifier and on the keypad too, would break the line.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && c->settings().oneLine)
        return;
    if (key == Qt::Key_Escape || key == Qt::Key_F12) {
        // leaveEditing does nothing when the box stays editing.
        c->leaveEditing();
        return;
    }
    if (key == Qt::Key_F9) {
        c->toggleToolbar();
        return;
    }
    QTextEdit::keyPressEvent(event);
    // Accepted again because the base handler may ignore keys it has no use for, which would pass
    // them on to the window.
    event->accept();
}

bool tlogotext::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || !richTextOf(*source).isEmpty();
}

void tlogotext::insertFromMimeData(const QMimeData* source)
{
    // With the control gone, the paste or drop does nothing.
    if (std::shared_ptr<tTextControl> c = m_control.lock())
        c->insertPasted(source->text(), richTextOf(*source));
}

// --- the control ---

tTextControl::tTextControl() : cursor(&document)
{
    document.setDefaultFont(qtFont(tTurtleFont{}));
    document.setUndoRedoEnabled(true);
    // The document is the connection's context, so the connection ends with the document, which
    // the control owns.
    QObject::connect(&document, &QTextDocument::contentsChange, &document,
                     [this](int from, int removed, int added) { contentsChange(from, removed, added); });
}

tTextControl::~tTextControl()
{
    // The widget shows the document: it must not outlive it.
    delete widget.data();
}

void tTextControl::attachMirror(tVisibleObject* object)
{
    std::lock_guard lock(m_mirrorLock);
    m_mirror = object;
    m_lastMirrored = object->state();
}

void tTextControl::detachMirror()
{
    std::lock_guard lock(m_mirrorLock);
    m_mirror = nullptr;
}

tControlState tTextControl::mirrorState() const
{
    std::lock_guard lock(m_mirrorLock);
    // While attached, the cached copy is refreshed; after detachMirror the last copy seen is
    // returned.
    if (m_mirror)
        m_lastMirrored = m_mirror->state();
    return m_lastMirrored;
}

void tTextControl::changeMirror(const std::function<void(tControlState&)>& c)
{
    std::lock_guard lock(m_mirrorLock);
    // After detachMirror, changes are dropped.
    if (m_mirror)
        m_mirror->change(c);
}

tTextSettings tTextControl::settings() const
{
    std::lock_guard lock(m_mutex);
    // A copy is returned, so callers read settings without holding the lock.
    return m_settings;
}

void tTextControl::change(const std::function<void(tTextSettings&)>& c)
{
    std::lock_guard lock(m_mutex);
    c(m_settings);
}

void tTextControl::makeFaces(QWidget* host, std::shared_ptr<tSurface> surface, const tControlState& state)
{
    if (surface) {
        record = std::make_shared<tLogoTextParams>(object, surface);
        // The record joins the surface's objects, to be drawn among the page's other objects.
        surface->objects().add(record);
    }
    if (host) {
        // The widget holds only a weak pointer, so it cannot keep the control alive.
        widget = new tlogotext(host, weak_from_this());
        widget->setObjectName(QString::fromStdString(codePageToUtf8(object->name())));
        // The widget shows the control's own document and starts from its stored cursor.
        widget->setDocument(&document);
        widget->setTextCursor(cursor);
        // The stored cursor follows the user's caret and selection, so property reads see the same
        // selection in either face.
        QObject::connect(widget, &QTextEdit::cursorPositionChanged, widget, [this] { cursor = widget->textCursor(); });
        QObject::connect(widget, &QTextEdit::selectionChanged, widget, [this] { cursor = widget->textCursor(); });
    }
    // Cleared only after the faces are made, so edits during setup start no change event.
    creating = false;
    apply(state);
}

void tTextControl::apply(const tControlState& state)
{
    if (erased)
        return;
    const tTextSettings s = settings();
    // Editing counts only when there is a widget to edit in.
    const bool editing = s.editing && widget;
    if (widget) {
        // Negative sizes are clamped to 0.
        widget->setGeometry(state.left, state.top, std::max(state.width, 0), std::max(state.height, 0));
        widget->setEnabled(state.enabled);
        widget->setToolTip(QString::fromStdString(codePageToUtf8(state.hint)));
        widget->setLineWrapMode(s.oneLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Base, QColor::fromRgb(colourToPixel(s.background)));
        widget->setPalette(palette);
        const bool wasShown = widget->isVisible();
        // Without a page to draw the picture face on (a box in a window), the edit face shows the text,
        // read-only while the box is not edited.
        widget->setReadOnly(!editing);
        // The widget shows while editing, or when there is no picture face; a shown box on a page
        // that is not edited shows only its picture.
        widget->setVisible(state.shown && (editing || !record));
        // Focus is taken only when the edit face newly appears, so applying again does not steal
        // it.
        if (state.shown && editing && !wasShown)
            widget->setFocus(Qt::OtherFocusReason);
        showFontToolbar(widget, s.showToolbar && state.shown && editing);
    }
    if (!record)
        return;
    if (editing)
        record->show(record->picture(), state.left + kTextBoxBorder, state.top + kTextBoxBorder, false);
    else
        renderNow();
}

void tTextControl::renderNow()
{
    // Cleared first, so a redraw still queued by scheduleRender finds nothing to do.
    m_renderQueued = false;
    if (!record || erased)
        return;
    const tTextSettings s = settings();
    const tControlState state = mirrorState();
    tPictureRef picture;
    try {
        // Rendered at the inside size, wrapping unless the box is one-line.
        picture = renderTextPicture(document, QSize(state.width - 2 * kTextBoxBorder, state.height - 2 * kTextBoxBorder),
                                    QColor::fromRgb(colourToPixel(s.background)), s.transparent, !s.oneLine);
    } catch (const std::exception&) {
        // No memory for the picture: the face shows nothing rather than a stale text.
    }
    // A null picture shows nothing; the face shows only for a shown box that is not being edited
    // in a widget.
    record->show(std::move(picture), state.left + kTextBoxBorder, state.top + kTextBoxBorder,
                 state.shown && !(s.editing && widget));
}

void tTextControl::scheduleRender()
{
    // One redraw is queued at a time, and later changes in the same turn share it.
    if (m_renderQueued)
        return;
    m_renderQueued = true;
    std::weak_ptr<tTextControl> self = weak_from_this();
    postToGuiThread([self] {
        // The queued redraw runs only if renderNow has not run in the meantime, and it grows the
        // box before drawing.
        if (auto c = self.lock(); c && c->m_renderQueued)
            c->refresh();
    });
}

void tTextControl::erase()
{
    // The erased flag stops apply, renderNow, flushAppends and fireChange.
    erased = true;
    if (record)
        record->release();
    if (widget)
        widget->hide();
}

void tTextControl::setText(const QString& text)
{
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    // Selecting everything and inserting replaces the text in one edit, so contentsChange reports
    // it once.
    all.insertText(text);
    setSelection(QTextCursor(&document));
}

void tTextControl::setSelection(const QTextCursor& selection)
{
    cursor = selection;
    if (widget)
        widget->setTextCursor(selection);
}

void tTextControl::leaveEditing()
{
    // A box that stays editing keeps its edit face.
    if (settings().stayEditing)
        return;
    change([](tTextSettings& s) { s.editing = false; });
    apply(mirrorState());
}

void tTextControl::toggleToolbar()
{
    change([](tTextSettings& s) { s.showToolbar = !s.showToolbar; });
    apply(mirrorState());
}

bool tTextControl::toolbarShown() const
{
    const tTextSettings s = settings();
    // For a hidden box, the wish for the toolbar is reported.
    if (!mirrorState().shown)
        return s.showToolbar;
    // Otherwise the wish counts only with a visible widget and the toolbar actually up.
    return s.showToolbar && widget && widget->isVisible() && fontToolbarShown();
}

void tTextControl::insertPasted(const QString& plain, const QByteArray& rtf)
{
    // The widget's caret is the current one when there is a widget.
    QTextCursor at = widget ? widget->textCursor() : cursor;
    if (settings().oneLine) {
        // A one-line box keeps only the first line of the plain text, even when rich text came
        // with it.
        at.insertText(firstLine(plain));
    } else if (!rtf.isEmpty()) {
        // Rich text is loaded into a scratch document with the box's default font, then inserted
        // as a fragment at the caret.
        QTextDocument pasted;
        pasted.setDefaultFont(document.defaultFont());
        loadRichText(pasted, std::string_view(rtf.constData(), size_t(rtf.size())));
        at.insertFragment(QTextDocumentFragment(&pasted));
    } else {
        at.insertText(withParagraphBreaks(plain));
    }
    // The caret ends after the inserted text.
    setSelection(at);
}

void tTextControl::appendText(std::string codePageText)
{
    {
        std::lock_guard lock(m_mutex);
        // Appends collect under the lock, and only the first of a burst posts a flush: three
        // appends before the GUI thread runs give one post and one insertion.
        m_pendingAppends += codePageText;
        if (m_appendQueued)
            return;
        m_appendQueued = true;
    }
    std::weak_ptr<tTextControl> self = weak_from_this();
    postToGuiThread([self] {
        if (auto c = self.lock())
            c->flushAppends();
    });
}

void tTextControl::flushAppends()
{
    std::string text;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the pending text, and clearing the flag lets the next append post
        // again.
        text.swap(m_pendingAppends);
        m_appendQueued = false;
    }
    // Text for an erased box is dropped.
    if (erased || text.empty())
        return;
    // A cursor of its own at the end takes the end's format and leaves the user's caret alone.
    QTextCursor end(&document);
    end.movePosition(QTextCursor::End);
    // This insertion reaches contentsChange, which starts the change event and queues the redraw.
    end.insertText(documentTextOf(text));
}

void tTextControl::contentsChange(int from, int removed, int added)
{
    // Format changes come as a range removed and added again: only a change of the characters counts.
    const int last = std::max(0, document.characterCount() - 1);
    QTextCursor range(&document);
    // Clamped to the last position, since the reported range can reach past the final separator.
    range.setPosition(std::min(from, last));
    range.setPosition(std::min(from + added, last), QTextCursor::KeepAnchor);
    const QString now = range.selectedText();
    // The length is clamped so the removal never runs past the end of the shadow.
    const qsizetype oldLength = std::clamp<qsizetype>(m_shadow.size() - from, 0, removed);
    const bool textChanged = m_shadow.mid(from, oldLength) != now || oldLength != now.size();
    m_shadow.replace(from, oldLength, now);
    if (!textChanged)
        return;
    fireChange();
    // The layout of the new text is not finished yet: the box grows once it is.
    scheduleRender();
}

void tTextControl::grow()
{
    // Without growWithValue the box keeps its size.
    if (!settings().growWithValue)
        return;
    const bool oneLine = settings().oneLine;
    const tControlState state = mirrorState();
    const int inside = std::max(1, state.width - 2 * kTextBoxBorder);
    // With no widget to lay the document out, the width is set here; -1 means no wrapping for a
    // one-line box.
    if (!widget)
        document.setTextWidth(oneLine ? -1 : inside);
    // The layout of a long text is finished lazily; asking for the last block's place finishes it.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    const QSizeF needed = document.size();
    int width = state.width, height = state.height;
    // The box never shrinks: height grows to the text plus the borders, and width grows only for a
    // one-line box.
    height = std::max(height, int(std::ceil(needed.height())) + 2 * kTextBoxBorder);
    if (oneLine)
        width = std::max(width, int(std::ceil(needed.width())) + 2 * kTextBoxBorder);
    width = std::min(width, kLargestSide);
    height = std::min(height, kLargestSide);
    // The picture face must fit the image memory that is left, counting the picture it replaces.
    const int64_t free = imageMemoryBudget() - imageMemoryInUse() + imageBytes(state.width, state.height, QImage::Format_ARGB32);
    const int64_t rowBytes = imageBytes(std::max(width, 1), 1, QImage::Format_ARGB32) * 3; // letters, mask, sprite
    // The height is cut to what memory allows, but never below the current height: with 300000
    // bytes free and 1200 per row, at most 250 rows.
    if (rowBytes > 0 && int64_t(height) * rowBytes > free)
        height = int(std::max<int64_t>(state.height, free / rowBytes));
    // Nothing is written when the size is unchanged.
    if (width == state.width && height == state.height)
        return;
    changeMirror([&](tControlState& s) {
        s.width = width;
        s.height = height;
    });
    if (widget)
        widget->resize(width, height);
}

void tTextControl::refresh()
{
    // grow runs first because renderNow reads the size from the mirror.
    grow();
    renderNow();
}

void tTextControl::fireChange()
{
    // No events while creating, after erase or closing, or without an object.
    if (creating || erased || closing || !object)
        return;
    // At most one run is going and one is waiting: three edits during a run give only one more run
    // after it.
    if (m_changeRunning) {
        m_changePending = true;
        return;
    }
    m_changeRunning = true;
    std::weak_ptr<tTextControl> self = weak_from_this();
    tEventStart start;
    start.object = object;
    start.event = onChange();
    start.done = [self] {
        // The completion is posted to the GUI thread, where the flags live.
        postToGuiThread([self] {
            auto c = self.lock();
            if (!c)
                return;
            c->m_changeRunning = false;
            // exchange reads and clears the pending flag in one step before the next run starts.
            if (std::exchange(c->m_changePending, false))
                c->fireChange();
        });
    };
    fireEvent(std::move(start));
}

} // namespace zembrio
