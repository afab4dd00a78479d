/*
 * Keeps the pages a project has made in a mutex-guarded list, in creation order and keyed by an
 * opaque page pointer. It also holds two window-installed hooks as atomics, so they can be read
 * without that lock. currentPage asks the lookup hook first and falls back to the last page made.
 * writeSnapshot asks the shown-picture hook first and falls back to composing the surface.
 */
#include "graphics/surfaces/CurrentPage.h"

#include "graphics/surfaces/Composition.h"

#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace zembrio {

namespace {

struct tPageEntry {
    const void* page;
    tNamedSurface named;
};

std::mutex gPagesLock;
std::vector<tPageEntry> gPages; // creation order
std::atomic<tCurrentPageLookup> gCurrentLookup{nullptr};
std::atomic<tShownPicture> gShownPicture{nullptr};

} // namespace

void addPage(const void* page, std::string name, std::shared_ptr<tSurface> surface)
{
    std::lock_guard lock(gPagesLock);
    gPages.push_back({page, {std::move(name), std::move(surface)}});
}

void removePage(const void* page)
{
    std::lock_guard lock(gPagesLock);
    // Erases every entry with that key, so a page added twice goes in one call; an unknown key
    // changes nothing.
    std::erase_if(gPages, [page](const tPageEntry& e) { return e.page == page; });
}

void setCurrentPageLookup(tCurrentPageLookup lookup)
{
    gCurrentLookup.store(lookup);
}

std::shared_ptr<tSurface> currentPage()
{
    // A lookup that returns nullptr, meaning the main window has no current page, falls through to
    // the last-made page.
    if (const tCurrentPageLookup lookup = gCurrentLookup.load())
        if (std::shared_ptr<tSurface> shown = lookup())
            return shown;
    std::lock_guard lock(gPagesLock);
    return gPages.empty() ? nullptr : gPages.back().named.surface;
}

std::vector<tNamedSurface> allPages()
{
    std::lock_guard lock(gPagesLock);
    std::vector<tNamedSurface> out;
    for (const tPageEntry& e : gPages)
        out.push_back(e.named);
    return out;
}

void setShownPictureSource(tShownPicture source)
{
    gShownPicture.store(source);
}

bool writeSnapshot(tSurface& surface, const std::string& path)
{
    QImage image;
    if (const tShownPicture shown = gShownPicture.load())
        image = shown(surface);
    // A null image from the hook means no widget shows the surface, so the floating objects are
    // composed here instead.
    if (image.isNull())
        image = composeSurface(surface);
    QImageWriter writer(QString::fromStdString(path), "png");
    writer.setCompression(10); // fast zlib level: drawings compress well anyway
    return writer.write(image);
}

} // namespace zembrio
