// The runtime's dialogs as something other than a person can answer: a driver (tests, scripted input)
// answers them, and where neither a driver nor a person is there they answer at once as if Esc was pressed.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

namespace zembrio {

// Called in the GUI thread once a dialog is open, to answer it the way a user would. With one installed,
// dialogs are shown even where no user could see them (the offscreen platform).
using tDialogDriver = std::function<void(QDialog&)>;
// The property of a message box's button that holds its answer code (tDialogAnswer), for a driver that
// is told a code rather than a caption in the project's language.
inline constexpr const char* kAnswerCodeProperty = "answerCode";
void setDialogDriver(tDialogDriver driver);

// Whether a dialog would be answered by someone; otherwise the caller answers as if Esc was pressed.
bool dialogCanBeAnswered();
// GUI thread: hands the open dialog to the driver, when there is one.
void driveDialog(QDialog& dialog);
// What a dialog nobody sees would have said, as one line on standard error (caption and text in the
// code page).
void reportUnseenDialog(const std::string& caption, const std::string& text);

} // namespace zembrio
