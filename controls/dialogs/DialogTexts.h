// Texts between the runtime's code page and the dialogs' widgets.
#pragma once

#include <QString>

#include <string>

namespace zembrio {

QString dialogText(const std::string& codePageText);
// Characters the code page lacks become "?".
std::string codePageText(const QString& text);
// The caption of a button kind, from the application texts of section "buttonNames".
QString buttonCaption(const char* kind);

} // namespace zembrio
