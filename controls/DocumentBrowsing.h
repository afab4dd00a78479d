// "browseDocument" and "showdocument": an address opened in the desktop's own programs, only when it is
// safe to hand over: a web, file-transfer or mail address, or a file inside the project's or the
// runtime's folders that is not a program.
#pragma once

#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zembrio {

// The address as it would be opened ("www." gains "http://"); nothing when it is not allowed. Local
// paths are taken relative to the first folder and must lie inside one of the folders (each with a
// trailing '/'), links resolved.
std::optional<QUrl> allowedDocument(const std::string& address, const std::vector<std::string>& folders);

// Told each address instead of the desktop (tests; nothing is launched where nobody could see it).
// Answers whether the address could be opened.
using tDocumentOpener = std::function<bool(const QUrl&)>;
void setDocumentOpener(tDocumentOpener opener);

} // namespace zembrio
