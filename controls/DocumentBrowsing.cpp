#include "controls/DocumentBrowsing.h"

#include "controls/UserPresence.h"
#include "core/errors/LogoException.h"
#include "platform/CodePage.h"
#include "platform/GuiThread.h"
#include "runtime/PrimitiveFamily.h"
#include "shell/paths/SearchLists.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <mutex>


namespace zembrio {

namespace {

constexpr const char* kAllowedSchemes[] = {"http", "https", "ftp", "mailto"};

std::mutex gOpenerLock;
tDocumentOpener gOpener; // under gOpenerLock

tDocumentOpener opener()
{
    std::lock_guard lock(gOpenerLock);
    // Returns a copy, so the opener is called without the lock held.
    return gOpener;
}

bool insideOneOf(const QString& canonical, const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        const QString root = QFileInfo(QString::fromStdString(folder)).canonicalFilePath();
        // The trailing '/' keeps a sibling such as /a/project2/x out of root /a/proj, and the root
        // itself never matches. A folder that does not exist gives an empty root and is skipped.
        if (!root.isEmpty() && canonical.startsWith(root + '/'))
            return true;
    }
    return false;
}

std::optional<QUrl> allowedFile(const QString& path, const std::vector<std::string>& folders)
{
    // With no folders the base is empty, so a relative path resolves against the current
    // directory.
    const QString base = folders.empty() ? QString() : QString::fromStdString(folders.front());
    const QFileInfo file(QDir(base).absoluteFilePath(path));
    const QString canonical = file.canonicalFilePath(); // empty when it does not exist
    // A program is refused even when it lies inside an allowed folder.
    if (canonical.isEmpty() || !file.isFile() || QFileInfo(canonical).isExecutable() || !insideOneOf(canonical, folders))
        return std::nullopt;
    return QUrl::fromLocalFile(canonical);
}

} // namespace

std::optional<QUrl> allowedDocument(const std::string& address, const std::vector<std::string>& folders)
{
    QString text = QString::fromStdString(codePageToUtf8(address)).trimmed();
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    for (const char* allowed : kAllowedSchemes)
        if (scheme == QLatin1String(allowed))
            return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
    if (scheme == QLatin1String("file"))
        return allowedFile(url.toLocalFile(), folders);
    if (scheme.isEmpty())
        return allowedFile(text, folders);
    return std::nullopt;
}

void setDocumentOpener(tDocumentOpener opener)
{
    std::lock_guard lock(gOpenerLock);
    gOpener = std::move(opener);
}

namespace {

// The platform's error codes the message names: refused by the allow-list (access denied), or the
// desktop found nothing to open it with.
constexpr const char* kRefused = "13";
constexpr const char* kNotOpened = "2";

// The show mode (normal, minimised, maximised, …) is checked but the desktop decides how it shows.
tlogoobject* browseDocument(tArgs& a)
{
    checkInputRange(a, "browseDocument", 1, 2);
    // The show mode is only range-checked, 0 to 4.
    if (a.count() > 1)
        a[1]->AsIntegerInRange(0, 4);
    const std::string address = a[0]->PrintText();
    const std::optional<QUrl> url = allowedDocument(address, {currentProjectDirectory(), runtimeDirectory()});
    if (!url)
        throw eLogoException::withFormat(erOpenDoc, a[0], {address, kRefused});
    // Stays true when there is no opener and nobody can answer, so nothing is launched and no
    // error is raised.
    bool opened = true;
    if (const tDocumentOpener open = opener())
        opened = open(*url);
    else if (userCanAnswer())
        runInGuiThread([&] { opened = QDesktopServices::openUrl(*url); });
    if (!opened)
        throw eLogoException::withFormat(erOpenDoc, a[0], {address, kNotOpened});
    return nullptr;
}

// Kept for old projects: takes anything and does nothing.
tlogoobject* showdocument(tArgs&)
{
    return nullptr;
}

constexpr tPrimitiveEntry kDocuments[] = {
    {"browseDocument", 1, true, browseDocument},
    {"showdocument", 1, true, showdocument},
};

const tPrimitiveFamily documents(tCatalogueSection::systemServices, [](tPrimitiveRegistrar& r) { r.add(kDocuments); });

} // namespace

} // namespace zembrio
