/*
 * Turns a project's code-page address into a browser URL and turns the browser's location back
 * into code-page text.
 */
#include "controls/web/WebAddress.h"

#include "platform/CodePage.h"

namespace zembrio {

QUrl webUrlOf(const std::string& address, const std::string& projectFolder)
{
    const QString text = QString::fromStdString(codePageToUtf8(address)).trimmed();
    const QUrl url = text.isEmpty() ? QUrl() : QUrl::fromUserInput(text, QString::fromStdString(projectFolder));
    return url.isValid() ? url : QUrl(QStringLiteral("about:blank"));
}

std::string webAddressOf(const QUrl& location)
{
    std::string text;
    size_t bad = 0;
    if (utf8ToCodePage(location.toString().toStdString(), text, bad))
        return text;
    // A location with letters the code page lacks comes back percent-encoded instead.
    return location.toEncoded().toStdString();
}

} // namespace zembrio
