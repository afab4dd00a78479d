/*
 * Connects the Logo-side text box object to its GUI-side control and registers the textbox class
 * with its properties and commands. The ttext object holds a shared tTextControl made in the GUI
 * thread. It forwards creation, cleanup and state changes to that control through runInGuiThread,
 * copying its state first so GUI work never reads the object's fields. Property getters and
 * setters find the control through controlOf and run their document work inside inGui, reading any
 * result after runInGuiThread returns. Settings-only properties change the locked settings and
 * then call controlChanged so both faces follow.
 */
#include "controls/textboxes/TextBox.h"

#include "controls/buttons/Buttons.h"
#include "controls/buttons/ToolWindows.h"
#include "controls/MouseFollower.h"
#include "controls/textboxes/RichTextDocument.h"
#include "controls/textboxes/TextBoxControl.h"
#include "controls/textboxes/TextPicture.h"
#include "core/errors/LogoException.h"
#include "core/names/CodeTable.h"
#include "core/names/DictionaryLookup.h"
#include "core/primitives/ListPrimitives.h"
#include "core/values/LogoValues.h"
#include "core/values/ValuePools.h"
#include "graphics/images/LogoImage.h"
#include "graphics/surfaces/Pages.h"
#include "graphics/surfaces/Surface.h"
#include "graphics/surfaces/SurfaceInputs.h"
#include "graphics/turtles/FontLists.h"
#include "platform/GuiThread.h"
#include "runtime/MainObj.h"
#include "runtime/objects/ClassCommands.h"
#include "runtime/objects/ContainerMouse.h"
#include "runtime/objects/ControlClasses.h"
#include "runtime/objects/GroupTables.h"
#include "runtime/properties/PropertyDescriptors.h"

#include <QPainter>
#include <QTextBlock>

namespace zembrio {

// --- the object ---

ttext::ttext()
{
    // The document is a GUI object: it is made, used and freed in the GUI thread.
    runInGuiThread([this] { m_control = std::make_shared<tTextControl>(); });
    // Attached once the control exists, so queued GUI work can read this object's place and size
    // through the control's mirror.
    m_control->attachMirror(this);
    // New boxes start at kTextBoxWidth by kTextBoxHeight, 100 by 100.
    change([](tControlState& s) {
        s.width = kTextBoxWidth;
        s.height = kTextBoxHeight;
    });
}

ttext::~ttext()
{
    // Detached first, so GUI work still queued reads the last mirrored state instead of this
    // object.
    m_control->detachMirror();
    // The object's reference to the control moves into a posted lambda whose body is empty, so
    // that reference is dropped in the GUI thread, where the document and widget live.
    postToGuiThread([c = std::move(m_control)] {});
}

void ttext::AfterCreation()
{
    // Objects that are not instances get no faces.
    if (!isInstance())
        return;
    // Set before the GUI thread first sees the control in makeFaces, as the control's header
    // requires.
    m_control->object = this;
    std::shared_ptr<tTextControl> c = m_control;
    tcontainerobject* place = container();
    // Only a container that owns a surface gets a picture face; otherwise surface stays null and
    // the box has the edit face alone.
    auto* owner = dynamic_cast<tSurfaceOwner*>(place);
    std::shared_ptr<tSurface> surface = owner ? owner->surface : nullptr;
    // The state is copied in this thread so the lambda never touches the object.
    const tControlState state = this->state();
    runInGuiThread([c, place, surface, state] { c->makeFaces(controlHostOf(place), surface, state); });
}

void ttext::BeforeDestruction()
{
    // The "onChange" waiting for the running one must not start once that one is stopped.
    m_control->closing = true;
}

void ttext::KindCleanUp()
{
    std::shared_ptr<tTextControl> c = m_control;
    // erase hides both faces and stops all drawing and events; the control object itself lives
    // until its last shared reference goes.
    runInGuiThread([c] { c->erase(); });
}

void ttext::controlChanged()
{
    std::shared_ptr<tTextControl> c = m_control;
    const tControlState state = this->state();
    runInGuiThread([c, state] { c->apply(state); });
}

ttext* textBoxCast(tlogoobject* object)
{
    return dynamic_cast<ttext*>(object);
}

namespace {

// --- properties: each runs its work on the document in the GUI thread ---

tTextControl& controlOf(tmultiobject* o)
{
    ttext* box = textBoxCast(o);
    // Any object that is not a text box fails every property the same way, with erInitText.
    if (!box)
        throw eLogoException(erInitText, o);
    return *box->control();
}

// For a non-void result, the value is default-constructed here and assigned inside the GUI thread,
// so the result type must be default-constructible and assignable.
template <class Work>
auto inGui(tmultiobject* o, Work&& work)
{
    tTextControl& c = controlOf(o);
    using tResult = decltype(work(c));
    if constexpr (std::is_void_v<tResult>) {
        runInGuiThread([&] { work(c); });
    } else {
        tResult result{};
        runInGuiThread([&] { result = work(c); });
        return result;
    }
}

// After a change of a setting the faces follow.
template <class Change>
void changeSettings(tmultiobject* o, Change&& change)
{
    controlOf(o).change(std::forward<Change>(change));
    // controlOf has already thrown for anything but a ttext, so this reference cast succeeds;
    // controlChanged posts apply with the current state.
    dynamic_cast<ttext&>(*o).controlChanged();
}

tlogoobject* getValue(tmultiobject* o)
{
    // Paragraphs come back joined by CR LF, with no CR LF after the last one.
    return makeWord(inGui(o, [](tTextControl& c) { return textOfDocument(c.document.toPlainText(), false); }));
}

void setValue(tmultiobject* o, tlogoobject* v)
{
    // Converted outside the GUI thread; CR LF, CR and LF all become paragraph breaks.
    const QString text = documentTextOf(v->PrintText());
    inGui(o, [&](tTextControl& c) {
        // setText puts the caret at the start, and refresh grows the box to the new text before
        // drawing it.
        c.setText(text);
        c.refresh();
    });
}

// "value" with the input true ends every line with CR LF.
class tTextValueGetter final : public tPseudoVarGetter {
public:
    // Replaces the plain value getter with one that takes zero or one input.
    tTextValueGetter(tNameCode code, tPropertyRef access, bool isProtected)
        : tPseudoVarGetter(code, std::move(access), isProtected)
    {
        variableInputs = true;
    }
    void Call(tProcessState& ps, int32_t n) override
    {
        if (n > 1)
            throw eLogoException::withCulpritCode(erTooManyInputs, code);
        tArgs args(ps, n);
        // For a two-paragraph text, no input or false gives "a CR LF b", while true gives "a CR LF
        // b CR LF"; an empty text gets nothing added either way.
        const bool everyLineEnded = n == 1 && args[0]->AsBool();
        tmultiobject* o = dynamic_cast<tmultiobject*>(ps.currentObject);
        tValue value(makeWord(inGui(o, [&](tTextControl& c) { return textOfDocument(c.document.toPlainText(), everyLineEnded); })));
        // The inputs are dropped before the result is pushed, so the stack ends with one value in
        // place of n.
        ps.stack.DropN(n);
        ps.stack.Push(value.get());
    }
};

// charFormat reports the character before the cursor, so the cursor steps one character on to read
// the first character's format; in an empty document it cannot move.
QTextCharFormat formatAtStart(tTextControl& c)
{
    QTextCursor first(&c.document);
    first.movePosition(QTextCursor::NextCharacter);
    return first.charFormat();
}

QTextCursor wholeText(tTextControl& c)
{
    QTextCursor all(&c.document);
    all.select(QTextCursor::Document);
    return all;
}

tlogoobject* getFont(tmultiobject* o)
{
    // The font is read from the first character, not from the document's default font.
    return fontList(inGui(o, [](tTextControl& c) { return fontOfQt(formatAtStart(c).font()); }));
}

void setFont(tmultiobject* o, tlogoobject* v)
{
    const QFont font = qtFont(fontFrom(v));
    inGui(o, [&](tTextControl& c) {
        // The default font covers text typed later, and the merge covers the characters already
        // there; FontPropertiesAll replaces every font property, not just those that were set.
        c.document.setDefaultFont(font);
        QTextCharFormat format;
        format.setFont(font, QTextCharFormat::FontPropertiesAll);
        wholeText(c).mergeCharFormat(format);
        // Larger letters need more room, as more text does.
        c.refresh();
    });
}

// The selection while the box is edited and has one, else the whole text.
QTextCursor colourTarget(tTextControl& c)
{
    return c.settings().editing && c.cursor.hasSelection() ? c.cursor : wholeText(c);
}

tlogoobject* getColour(tmultiobject* o)
{
    const QColor colour = inGui(o, [](tTextControl& c) {
        QTextCursor target = colourTarget(c);
        // A selection that starts at 0, as the whole text always does, falls back to the first
        // character; otherwise charFormat gives the format before the cursor.
        const QTextCharFormat format = target.hasSelection() && target.selectionStart() > 0 ? target.charFormat() : formatAtStart(c);
        // A format with no foreground brush draws in the default colour, which is reported as
        // black.
        return format.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : format.foreground().color();
    });
    return colourToValue(pixelToColour(colour.rgb()));
}

void setColour(tmultiobject* o, tlogoobject* v)
{
    const QColor colour = QColor::fromRgb(colourToPixel(v->AsColour()));
    inGui(o, [&](tTextControl& c) {
        QTextCharFormat format;
        format.setForeground(colour);
        // While the box is edited with a selection, only the selection is coloured; otherwise the
        // whole text is.
        colourTarget(c).mergeCharFormat(format);
        // Colour does not change the text's size, so the picture is redrawn without growing the
        // box.
        c.renderNow();
    });
}

tlogoobject* getBackground(tmultiobject* o)
{
    // Read from the locked settings, without a trip to the GUI thread.
    return colourToValue(controlOf(o).settings().background);
}

void setBackground(tmultiobject* o, tlogoobject* v)
{
    const tColour colour = v->AsColour();
    changeSettings(o, [&](tTextSettings& s) { s.background = colour; });
}

// One getter and one setter for each bool in tTextSettings, chosen by the member pointer.
template <bool tTextSettings::*field>
tlogoobject* getFlag(tmultiobject* o)
{
    return makeBool(controlOf(o).settings().*field);
}

template <bool tTextSettings::*field>
void setFlag(tmultiobject* o, tlogoobject* v)
{
    const bool on = v->AsBool();
    changeSettings(o, [&](tTextSettings& s) { s.*field = on; });
}

tlogoobject* getRichText(tmultiobject* o)
{
    return makeWord(inGui(o, [](tTextControl& c) { return saveRichText(c.document); }));
}

void setRichText(tmultiobject* o, tlogoobject* v)
{
    std::string text;
    v->AsText(text);
    inGui(o, [&](tTextControl& c) {
        loadRichText(c.document, text);
        // After loading, the caret goes to the start and refresh grows the box to the loaded text.
        c.setSelection(QTextCursor(&c.document));
        c.refresh();
    });
}

tlogoobject* getToolbarShown(tmultiobject* o)
{
    return makeBool(inGui(o, [](tTextControl& c) { return c.toolbarShown(); }));
}

tlogoobject* getSelection(tmultiobject* o)
{
    const auto [start, length] = inGui(o, [](tTextControl& c) {
        // The result is start and length: a selection from 3 to 7 gives [3 4], and no selection
        // gives the caret position and 0. selectionStart is the lower end, so the length is never
        // negative.
        return std::pair<int, int>(c.cursor.selectionStart(), c.cursor.selectionEnd() - c.cursor.selectionStart());
    });
    tListBuilder out;
    out.append(tValue(makeInt(start)).get());
    out.append(tValue(makeInt(length)).get());
    return freshList(out);
}

void setSelection(tmultiobject* o, tlogoobject* v)
{
    // Anything but a list of exactly two items fails with erExpectList2.
    if (!v->IsList())
        throw eLogoException(erExpectList2, v);
    const std::vector<tlogoobject*> items = itemsOf(v);
    if (items.size() != 2)
        throw eLogoException(erExpectList2, v);
    const int start = items[0]->AsInteger(), length = items[1]->AsInteger();
    inGui(o, [&](tTextControl& c) {
        // characterCount includes the final paragraph separator, so "abc" gives 4 and last is 3,
        // the highest valid position.
        const int last = c.document.characterCount() - 1;
        QTextCursor selection(&c.document);
        // Both ends are clamped: start 2 with length 10 in "abc" selects 2 to 3. A negative length
        // leaves the anchor after the position.
        selection.setPosition(std::clamp(start, 0, last));
        selection.setPosition(std::clamp(start + length, 0, last), QTextCursor::KeepAnchor);
        c.setSelection(selection);
    });
}

tlogoobject* getSelectedText(tmultiobject* o)
{
    return makeWord(inGui(o, [](tTextControl& c) {
        QString text = c.cursor.selectedText();
        // selectedText marks paragraph breaks with U+2029; turning them into LF lets
        // textOfDocument give CR LF as for the whole value.
        text.replace(QChar::ParagraphSeparator, u'\n');
        return textOfDocument(text, false);
    }));
}

void setSelectedText(tmultiobject* o, tlogoobject* v)
{
    const QString text = documentTextOf(v->PrintText());
    inGui(o, [&](tTextControl& c) {
        QTextCursor at = c.cursor;
        // The text replaces any selection at the caret, and the caret ends after it with nothing
        // selected.
        at.insertText(text);
        c.setSelection(at);
        c.refresh();
    });
}

// --- commands ---

tmultiobject* self(tArgs& a)
{
    return dynamic_cast<tmultiobject*>(a.ps.currentObject);
}

tlogoobject* noPrinting(tArgs&)
{
    // printme_text fails with erNoPrint on every call.
    throw eLogoException(erNoPrint);
}

tlogoobject* setWholeFont(tArgs& a)
{
    // Does the same as setting the font property.
    setFont(self(a), a[0]);
    return nullptr;
}

// The picture face as it would be shown now, also while the box is edited.
tPictureRef currentPicture(tmultiobject* o)
{
    // Rendered from the document itself rather than from the record, so edits that are not yet
    // drawn are included; a 100 by 100 box gives a 98 by 98 picture.
    return inGui(o, [&](tTextControl& c) {
        const tTextSettings s = c.settings();
        const tControlState state = c.mirrorState();
        return renderTextPicture(c.document, QSize(state.width - 2 * kTextBoxBorder, state.height - 2 * kTextBoxBorder),
                                 QColor::fromRgb(colourToPixel(s.background)), s.transparent, !s.oneLine);
    });
}

tlogoobject* pictureText(tArgs& a)
{
    const tPictureRef picture = currentPicture(self(a));
    // With no picture, an empty image is returned.
    if (!picture)
        return new tLogoImage();
    return new tLogoImage({tLogoFrame{{picture}}});
}

tlogoobject* stampText(tArgs& a)
{
    tmultiobject* o = self(a);
    const tPictureRef picture = currentPicture(o);
    tSurface* surface = surfaceOf(o->container());
    // Nothing is stamped without a picture or a surface.
    if (!picture || !surface)
        return nullptr;
    const tControlState state = dynamic_cast<ttext&>(*o).state();
    // Offset by the border, so the stamp lands where the picture face shows.
    const int left = state.left + kTextBoxBorder, top = state.top + kTextBoxBorder;
    surface->paint([&](QImage& bitmap) {
        drawMasked(bitmap, *picture, left, top);
        // paint is given the rectangle that was changed.
        return tPixelRect{left, top, left + picture->width(), top + picture->height()};
    });
    return nullptr;
}

template <bool front>
tlogoobject* restack(tArgs& a)
{
    // shared_from_this keeps the control alive for the posted work.
    std::shared_ptr<tTextControl> c = controlOf(self(a)).shared_from_this();
    runInGuiThread([c] {
        // Both faces are restacked: the widget among its sibling widgets, the record among the
        // surface's objects.
        if (c->widget)
            front ? c->widget->raise() : c->widget->lower();
        if (c->record)
            if (std::shared_ptr<tSurface> s = c->record->surface())
                front ? s->objects().toFront(c->record.get()) : s->objects().toBack(c->record.get());
    });
    return nullptr;
}

// The box follows the pointer, its centre under it, until a mouse button goes down or up.
tlogoobject* startMove(tArgs& a)
{
    tmultiobject* o = self(a);
    if (frozenWithHolders(o))
        return nullptr;
    std::shared_ptr<tTextControl> c = controlOf(o).shared_from_this();
    runInGuiThread([c] {
        // The new place goes into the object's state, and then that state is applied, so both
        // faces move together.
        auto movedTo = [c](int left, int top) {
            c->changeMirror([&](tControlState& s) {
                s.left = left;
                s.top = top;
            });
            c->apply(c->mirrorState());
        };
        // A visible edit face follows the pointer as a widget; otherwise the picture face's record
        // does the moving.
        if (c->settings().editing && c->widget && c->widget->isVisible())
            tMouseFollower::start(c->widget, [movedTo](QPoint to) { movedTo(to.x(), to.y()); });
        else if (c->record)
            c->record->startMove([movedTo](int left, int top) {
                // The record reports the inside corner, and subtracting the border gives the box's
                // corner: 11,21 becomes 10,20.
                movedTo(left - kTextBoxBorder, top - kTextBoxBorder);
            });
    });
    return nullptr;
}

// Each entry is a command name, its input count and its function.
constexpr tClassCommand kCommands[] = {
    {"printme_text", 0, noPrinting},
    {"stamp_text", 0, stampText},
    {"picture_text", 0, pictureText},
    {"setWholeFont", 1, setWholeFont},
    {"startMove", 0, startMove},
    {"toFront", 0, restack<true>},
    {"toBack", 0, restack<false>},
};

void registerTextBoxClass(tMainLogoObject& main)
{
    tLogoControlPrototype* cls = newControlClass(main, "textbox", [] { return static_cast<tmultiobject*>(new ttext()); });
    registerWidthAndHeight(cls);
    // Registered in the order a saved box is loaded: the text and its whole-text formats first, the
    // rich text over them (12, when it comes), the selection last; the selected text is not saved.
    registerProperty(cls, 11, getValue, setValue);
    {
        // The value getters are replaced by tTextValueGetter; the property's own name is
        // registered protected, any other getter name unprotected.
        std::vector<tNameCode> setters, getters;
        RowCodes(11, setters, getters);
        const tPropertyRef access = asProperty(cls->ownVariables().Lookup(PropertyRow(11).nameCode))->access;
        cls->ownMethods().Add(new tTextValueGetter(PropertyRow(11).nameCode, access, true));
        for (tNameCode g : getters)
            if (g != PropertyRow(11).nameCode)
                cls->ownMethods().Add(new tTextValueGetter(g, access, false));
    }
    registerProperty(cls, 13, getFont, setFont);
    registerProperty(cls, 14, getColour, setColour);
    registerProperty(cls, 15, getBackground, setBackground);
    registerProperty(cls, 12, getRichText, setRichText);
    registerProperty(cls, 16, getFlag<&tTextSettings::editing>, setFlag<&tTextSettings::editing>);
    registerProperty(cls, 17, getFlag<&tTextSettings::transparent>, setFlag<&tTextSettings::transparent>);
    registerProperty(cls, 18, getFlag<&tTextSettings::stayEditing>, setFlag<&tTextSettings::stayEditing>);
    registerProperty(cls, 124, getSelection, setSelection);
    registerProperty(cls, 125, getSelectedText, setSelectedText);
    // The selected text is not saved with the box.
    cls->ownVariables().Lookup(PropertyRow(125).nameCode)->flags |= kDescNotSaved;
    // The getter reports whether the toolbar is actually up, while the setter sets only the wish
    // for it.
    registerProperty(cls, 153, getToolbarShown, setFlag<&tTextSettings::showToolbar>);
    registerProperty(cls, 180, getFlag<&tTextSettings::growWithValue>, setFlag<&tTextSettings::growWithValue>);
    registerProperty(cls, 181, getFlag<&tTextSettings::oneLine>, setFlag<&tTextSettings::oneLine>);
    addClassCommands(*cls, kCommands);
    registerContainerMouse(cls);
    for (int row : {8, 9, 178})
        cls->paramsToMove.push_back(PropertyRow(row).nameCode);
    registerControlClass(main, cls);
}

// Namespace-scope object holding registerTextBoxClass, made during static initialisation.
const tBuiltinClasses textBoxClasses(registerTextBoxClass);

} // namespace

} // namespace zembrio
