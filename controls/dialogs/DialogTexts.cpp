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
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        std::string one;
        size_t bad = 0;
        out += utf8ToCodePage(text.mid(i, length).toStdString(), one, bad) ? one : std::string("?");
        i += length - 1;
    }
    return out;
}

QString buttonCaption(const char* kind)
{
    return dialogText(appTextOr("buttonNames", kind, kind));
}

} // namespace zembrio
