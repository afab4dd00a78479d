/*
 * Converts texts between the runtime's code page and the QStrings of dialog widgets through UTF-8,
 * and looks up button captions in the application texts.
 */
#include "controls/dialogs/DialogTexts.h"

#include "core/names/DictionaryLookup.h"
#include "platform/CodePage.h"

namespace zembrio {

QString dialogText(const std::string& codePageText)
{
    return QString::fromStdString(codePageToUtf8(codePageText));
}

std::string codePageText(const QString& text)
{
    return utf8ToCodePageLossy(text.toStdString());
}

QString buttonCaption(const char* kind)
{
    return dialogText(appTextOr("buttonNames", kind, kind));
}

} // namespace zembrio
