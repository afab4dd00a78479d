// The pages a project has made, for whoever shows or writes them without going through the object model
// (the snapshot of zembrio-run).
#pragma once

#include "graphics/surfaces/Surface.h"

#include <QImage>

#include <memory>
#include <string>
#include <vector>

namespace zembrio {

struct tNamedSurface {
    std::string name;
    std::shared_ptr<tSurface> surface;
};

void addPage(const void* page, std::string name, std::shared_ptr<tSurface> surface);
void removePage(const void* page);
// The current page, or nullptr when there is none: the main window's when one is installed and has a
// current page, else the page made last.
std::shared_ptr<tSurface> currentPage();
// Installed by the windows: the surface of the main window's current page, or nullptr.
using tCurrentPageLookup = std::shared_ptr<tSurface> (*)();
void setCurrentPageLookup(tCurrentPageLookup lookup);
// Every page in the order they were made.
std::vector<tNamedSurface> allPages();

// Installed by the windows: the picture of a surface as its widget shows it, the controls on it included,
// or a null image when no widget shows it. GUI thread.
using tShownPicture = QImage (*)(tSurface& surface);
void setShownPictureSource(tShownPicture source);

// Writes what the surface shows as a PNG file: its widget's picture when one shows it, else the composed
// surface; false when it cannot be written. GUI thread.
bool writeSnapshot(tSurface& surface, const std::string& path);

} // namespace zembrio
