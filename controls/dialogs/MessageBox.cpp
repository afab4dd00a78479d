/*
 * Shows the boxes of "messagebox" and "dialogbox": the style code is decoded into buttons, icon,
 * Esc answer and default, and a QMessageBox is built with translated button captions, each button
 * carrying its answer code. Long texts are clipped by lines and characters to fit on a screen.
 * showMessageBox waits for the answer through askUser; showMessageWithoutWaiting posts the box to
 * the GUI thread and ignores its answer. Where nobody can answer, showMessageBox reports the text
 * to standard error and returns the Esc answer.
 */
#include "controls/dialogs/MessageBox.h"

#include "controls/dialogs/AskUser.h"
#include "controls/dialogs/DialogDriver.h"
#include "controls/dialogs/DialogTexts.h"
#include "platform/GuiThread.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace zembrio {

namespace {

// A message has no height limit; the box must still fit on a screen.
constexpr qsizetype kShownLines = 40;
constexpr qsizetype kShownCharacters = 4000;

// Line breaks become LF, then the text is cut to 4000 characters and to 40 lines; either cut adds
// a last line holding an ellipsis.
QString shownMessage(const std::string& text)
{
    QString shown = dialogText(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool cut = false;
    if (shown.size() > kShownCharacters) {
        shown.truncate(kShownCharacters);
        cut = true;
    }
    qsizetype lineEnd = -1;
    // After the loop lineEnd is the position of the 40th line break, or -1 when there are fewer; a
    // text of 41 lines is cut before its 40th break, keeping 40 lines.
    for (qsizetype line = 0; line < kShownLines; ++line) {
        lineEnd = shown.indexOf('\n', lineEnd + 1);
        if (lineEnd < 0)
            break;
    }
    if (lineEnd >= 0) {
        shown.truncate(lineEnd);
        cut = true;
    }
    return cut ? shown + QStringLiteral("\n\u2026") : shown;
}

struct tButtonKind {
    tDialogAnswer answer;
    const char* name; // key of section "buttonNames"
    QMessageBox::ButtonRole role;
};

constexpr tButtonKind kButtonKinds[] = {
    {daOk, "OK", QMessageBox::AcceptRole},       {daCancel, "Cancel", QMessageBox::RejectRole},
    {daAbort, "Abort", QMessageBox::RejectRole}, {daRetry, "Retry", QMessageBox::AcceptRole},
    {daIgnore, "Ignore", QMessageBox::AcceptRole}, {daYes, "Yes", QMessageBox::YesRole},
    {daNo, "No", QMessageBox::NoRole},
};

// An answer missing from the table gets the OK kind; decodeDialogStyle only gives answers the
// table holds.
const tButtonKind& buttonKind(tDialogAnswer answer)
{
    for (const tButtonKind& kind : kButtonKinds)
        if (kind.answer == answer)
            return kind;
    return kButtonKinds[0];
}

QMessageBox::Icon boxIcon(tDialogIcon icon)
{
    switch (icon) {
    case tDialogIcon::error:
        return QMessageBox::Critical;
    case tDialogIcon::question:
        return QMessageBox::Question;
    case tDialogIcon::warning:
        return QMessageBox::Warning;
    case tDialogIcon::information:
        return QMessageBox::Information;
    case tDialogIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

// GUI thread.
QWidget* openMessageBox(const std::string& caption, const std::string& text, const tDialogStyle& style,
                        const tAnswered& answered)
{
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(dialogText(caption));
    box->setText(shownMessage(text));
    box->setIcon(boxIcon(style.icon));
    // Maps each button to its answer code; shared so the finished handler, which outlives this
    // function, keeps the map alive.
    auto answers = std::make_shared<std::map<QAbstractButton*, tDialogAnswer>>();
    for (tDialogAnswer answer : style.buttons) {
        const tButtonKind& kind = buttonKind(answer);
        QPushButton* button = box->addButton(buttonCaption(kind.name), kind.role);
        (*answers)[button] = answer;
        // Lets a driver find the button by its answer code rather than by a caption in the
        // project's language.
        button->setProperty(kAnswerCodeProperty, int(answer));
        if (answer == style.escapeAnswer)
            box->setEscapeButton(button);
        if (answer == style.defaultAnswer)
            box->setDefaultButton(button);
    }
    const tDialogAnswer escape = style.escapeAnswer;
    QObject::connect(box, &QDialog::finished, box, [box, answers, escape, answered] {
        // A box closed without a button of the map being clicked answers as Esc would.
        const auto pressed = answers->find(box->clickedButton());
        answered({pressed == answers->end() ? escape : pressed->second, {}});
    });
    // Gone without closing (its parent window was erased): the answer of Esc.
    QObject::connect(box, &QObject::destroyed, [escape, answered] { answered({escape, {}}); });
    box->open();
    driveDialog(*box);
    return box;
}

} // namespace

tDialogAnswer showMessageBox(tProcessState& ps, const std::string& caption, const std::string& text,
                             uint32_t style)
{
    const tDialogStyle decoded = decodeDialogStyle(style);
    if (!dialogCanBeAnswered()) {
        reportUnseenDialog(caption, text);
        // The answer a user would get with Esc, e.g. No for the Yes and No set.
        return decoded.escapeAnswer;
    }
    const tUserAnswer answer =
        askUser(ps, [&](tAnswered answered) { return openMessageBox(caption, text, decoded, answered); });
    // The int from askUser is turned back into the answer code it was made from.
    return tDialogAnswer(answer.answer);
}

void showMessageWithoutWaiting(const std::string& caption, const std::string& text, unsigned style)
{
    // With nobody to answer, nothing is shown and, unlike showMessageBox, nothing goes to standard
    // error.
    if (!dialogCanBeAnswered())
        return;
    // Caption, text and style are copied into the task, since this function returns before the GUI
    // thread runs it; the answer goes to a callback that drops it.
    postToGuiThread([caption, text, style] { openMessageBox(caption, text, decodeDialogStyle(style), [](tUserAnswer) {}); });
}

} // namespace zembrio
