// The GUI side of a text box: its document, the edit face (a text edit child widget over the page) and
// the picture face (a record on the page's surface). Everything here runs in the GUI thread, except the
// settings, which have their own lock, and appendText, which any thread may call.
#pragma once

#include "core/primitives/Colours.h"
#include "runtime/objects/VisibleObjects.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace zembrio {

class tLogoTextParams;
class tSurface;
class tmultiobject;
class tTextControl;

struct tTextSettings {
    bool editing = false;
    bool transparent = false;
    bool stayEditing = false;
    bool showToolbar = false;
    bool growWithValue = true;
    bool oneLine = false;
    tColour background = 0xFFFFFF;
};

// A document that never loads what it refers to: pasted rich text must not read the user's files.
class tTextDocument final : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// The edit face: keys, paste and drops by the box's own rules.
class tlogotext final : public QTextEdit {
public:
    tlogotext(QWidget* parent, std::weak_ptr<tTextControl> control);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QVariant loadResource(int, const QUrl&) override { return {}; }

private:
    std::weak_ptr<tTextControl> m_control;
};

inline constexpr int kTextBoxBorder = 1; // the edit face's frame; the picture face shows the inside only

class tTextControl : public std::enable_shared_from_this<tTextControl> {
public:
    tTextControl();
    ~tTextControl();

    tTextSettings settings() const;
    void change(const std::function<void(tTextSettings&)>& c);

    // Set once by the process that makes the box, before the GUI thread sees the control.
    tmultiobject* object = nullptr;
    // The box's place and size live in the object, which a process may free while work for the control
    // still waits in the GUI thread: the object lets go in its destructor, and from then on the control
    // reads the place it last saw and changes nothing.
    void attachMirror(tVisibleObject* object);
    void detachMirror();
    tControlState mirrorState() const;
    void changeMirror(const std::function<void(tControlState&)>& c);
    // Set when the box is being destroyed (any thread): no event starts any more.
    std::atomic<bool> closing{false};

    // --- GUI thread ---
    tTextDocument document;
    QTextCursor cursor; // the selection and the caret, in both faces
    QPointer<tlogotext> widget;
    std::shared_ptr<tLogoTextParams> record;
    bool creating = true; // no "onChange" until the box exists
    bool erased = false;

    void makeFaces(QWidget* host, std::shared_ptr<tSurface> surface, const tControlState& state);
    // Geometry, visibility and the face the settings ask for.
    void apply(const tControlState& state);
    // The picture face drawn again now.
    void renderNow();
    // After a change of the text: the box grows to hold it (growWithValue), then is drawn again.
    void refresh();
    void erase();
    // The whole text replaced, the caret at its start.
    void setText(const QString& text);
    void setSelection(const QTextCursor& selection);
    // Esc and F12: the edit face goes unless the box stays editing.
    void leaveEditing();
    // F9: the font toolbar is wanted or not, and shows or hides with the edit face.
    void toggleToolbar();
    // The toolbar is up for this box; while the box is hidden, whether it is wanted.
    bool toolbarShown() const;
    // The text pasted or dropped, by the box's rules (one line in a one-line box); rich-text-format text
    // keeps its formats.
    void insertPasted(const QString& plain, const QByteArray& rtf);

    // Any thread: the code-page text appended at the end in the end's format. Appends that come
    // together are inserted together, and the picture face is drawn once per turn of the event loop.
    void appendText(std::string codePageText);

private:
    void contentsChange(int from, int removed, int added);
    void grow();
    void fireChange();
    void scheduleRender();
    void flushAppends();

    mutable std::mutex m_mutex;
    tTextSettings m_settings;     // under m_mutex
    std::string m_pendingAppends; // under m_mutex
    bool m_appendQueued = false;  // under m_mutex
    mutable std::mutex m_mirrorLock;
    tVisibleObject* m_mirror = nullptr;  // under m_mirrorLock
    mutable tControlState m_lastMirrored; // under m_mirrorLock

    // GUI thread.
    QString m_shadow; // the text as last seen: tells text changes from format changes
    bool m_renderQueued = false;
    bool m_changeRunning = false;
    bool m_changePending = false;
};

// The text as Logo sees it (code page; paragraphs joined by CR LF) and back.
std::string textOfDocument(const QString& plain, bool everyLineEnded);
QString documentTextOf(std::string_view codePageText);

} // namespace zembrio
