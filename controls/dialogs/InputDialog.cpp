/*
 * Builds the input dialog in the GUI thread and has askUser wait for its answer. showInputDialog
 * first checks whether anyone can answer; if not, it writes the prompt to standard error and gives
 * nothing at once. Otherwise openInputDialog makes the dialog, whose finished signal reports OK
 * with the edited text or Cancel. The text of an OK answer is turned back into the code page.
 */
#include "controls/dialogs/InputDialog.h"

#include "controls/dialogs/AskUser.h"
#include "controls/dialogs/DialogDriver.h"
#include "controls/dialogs/DialogStyle.h"
#include "controls/dialogs/DialogTexts.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zembrio {

namespace {

// GUI thread.
QWidget* openInputDialog(const std::string& caption, const std::string& prompt, const std::string& defaultText,
                         const tAnswered& answered)
{
    // Parented to the active window so it stays with it; WA_DeleteOnClose deletes the dialog after
    // it closes.
    auto* dialog = new QDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(dialogText(caption));
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(new QLabel(dialogText(prompt), dialog));
    auto* edit = new QLineEdit(dialog);
    edit->setMaxLength(kInputDialogMaxLength);
    edit->setText(dialogText(defaultText));
    // The default text starts selected, so typing replaces it.
    edit->selectAll();
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(buttonCaption("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(buttonCaption("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The line edit is a child of the dialog and still exists when finished fires, before the
    // deletion that follows closing.
    QObject::connect(dialog, &QDialog::finished, dialog, [edit, answered](int result) {
        answered({result == QDialog::Accepted ? daOk : daCancel, edit->text()});
    });
    // destroyed also fires after a normal close, but askUser's callback ignores every call after
    // the first, so this Cancel only counts when the dialog goes without finishing, e.g. with its
    // parent.
    QObject::connect(dialog, &QObject::destroyed, [answered] { answered({daCancel, {}}); });
    dialog->open();
    // With a driver installed, it answers the dialog as a user would.
    driveDialog(*dialog);
    return dialog;
}

} // namespace

std::optional<std::string> showInputDialog(tProcessState& ps, const std::string& caption,
                                           const std::string& prompt, const std::string& defaultText)
{
    if (!dialogCanBeAnswered()) {
        reportUnseenDialog(caption, prompt);
        return std::nullopt;
    }
    const tUserAnswer answer = askUser(
        ps, [&](tAnswered answered) { return openInputDialog(caption, prompt, defaultText, answered); });
    // Cancel, and a dialog destroyed without finishing, both give nothing.
    if (answer.answer != daOk)
        return std::nullopt;
    // Characters the code page lacks become "?".
    return codePageText(answer.text);
}

} // namespace zembrio
