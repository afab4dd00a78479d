/*
 * Keeps the installed dialog driver in a locked value, decides whether a dialog can be answered at
 * all (a driver or a present user), hands each open dialog to the driver from the GUI thread's
 * event loop, and writes dialogs nobody sees to standard error as one line each. driveDialog is
 * called once the dialog is open, so the driver finds it shown.
 */
#include "controls/dialogs/DialogDriver.h"

#include "controls/UserPresence.h"
#include "platform/CodePage.h"
#include "platform/LockedValue.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace zembrio {

namespace {

tLockedValue<tDialogDriver> gDriver;

// Returns the driver by value, so the caller holds its own copy and can call it without touching
// gDriver again.
tDialogDriver driver()
{
    return gDriver.get();
}

} // namespace

void setDialogDriver(tDialogDriver driver)
{
    gDriver.set(std::move(driver));
}

bool dialogCanBeAnswered()
{
    return driver() || userCanAnswer();
}

void driveDialog(QDialog& dialog)
{
    // The zero-delay timer runs the driver only after open() has returned to the event loop; the
    // timer dies with the dialog, and the QPointer also skips a dialog deleted before it fires.
    if (tDialogDriver drive = driver())
        QTimer::singleShot(0, &dialog, [target = QPointer<QDialog>(&dialog), drive] {
            if (target)
                drive(*target);
        });
}

void reportUnseenDialog(const std::string& caption, const std::string& text)
{
    // ": " joins caption and text only when both are there; with one empty the other stands alone,
    // e.g. caption "Title" and empty text give "Title".
    const std::string utf8 = codePageToUtf8(caption.empty() || text.empty() ? caption + text : caption + ": " + text);
    // One line whatever the text holds, so that a log shows one dialog per line.
    std::string line;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // A CR directly before LF is dropped, so "a\r\nb" gives "a b" rather than "a  b"; any
        // other CR or LF becomes one space.
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            continue;
        line += utf8[i] == '\r' || utf8[i] == '\n' ? ' ' : utf8[i];
    }
    line += '\n';
    // Flushed at once so the line reaches the log even when standard error is buffered.
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace zembrio
