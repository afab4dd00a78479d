// The font toolbar: one small tool window that stays on top and formats the selection of the text box
// being edited that last had the keyboard focus: font, size, bold, italic, underline, colour, and the
// paragraph's alignment. A box shows it while it is edited, is shown and asks for it (showtoolbar, F9).
#pragma once

class QTextEdit;

namespace zembrio {

// GUI thread: the editor becomes the one the toolbar acts on (it took the keyboard focus).
void fontToolbarFollow(QTextEdit* editor);
// GUI thread: shows or hides the toolbar for that editor; hiding only when it is the one followed.
void showFontToolbar(QTextEdit* editor, bool show);
// GUI thread: whether the toolbar is up.
bool fontToolbarShown();

} // namespace zembrio
