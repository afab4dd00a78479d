/*
 * Maps the runtime's folder kinds to Qt's standard locations and returns the writable path Qt
 * reports for one, with its trailing slashes trimmed.
 */
#include "platform/StandardFolders.h"

#include <QStandardPaths>

namespace zembrio {

namespace {

QStandardPaths::StandardLocation locationOf(tStandardFolder folder)
{
    // videos maps to Qt's MoviesLocation, and the XDG base folders map to the Generic locations,
    // which carry no application name.
    switch (folder) {
    case tStandardFolder::home:
        return QStandardPaths::HomeLocation;
    case tStandardFolder::desktop:
        return QStandardPaths::DesktopLocation;
    case tStandardFolder::documents:
        return QStandardPaths::DocumentsLocation;
    case tStandardFolder::downloads:
        return QStandardPaths::DownloadLocation;
    case tStandardFolder::pictures:
        return QStandardPaths::PicturesLocation;
    case tStandardFolder::music:
        return QStandardPaths::MusicLocation;
    case tStandardFolder::videos:
        return QStandardPaths::MoviesLocation;
    case tStandardFolder::templates:
        return QStandardPaths::TemplatesLocation;
    case tStandardFolder::publicShare:
        return QStandardPaths::PublicShareLocation;
    case tStandardFolder::fonts:
        return QStandardPaths::FontsLocation;
    case tStandardFolder::applications:
        return QStandardPaths::ApplicationsLocation;
    case tStandardFolder::dataHome:
        return QStandardPaths::GenericDataLocation;
    case tStandardFolder::configHome:
        return QStandardPaths::GenericConfigLocation;
    case tStandardFolder::cacheHome:
        return QStandardPaths::GenericCacheLocation;
    case tStandardFolder::temporary:
        return QStandardPaths::TempLocation;
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it falls
    // back to the home folder.
    return QStandardPaths::HomeLocation;
}

} // namespace

std::string standardFolder(tStandardFolder folder)
{
    // The generic locations need no application name, so this works before any application object exists.
    std::string path = QStandardPaths::writableLocation(locationOf(folder)).toStdString();
    // The size() > 1 test keeps a lone "/" as the root instead of emptying it; "/home/u//" becomes
    // "/home/u", and an empty path from Qt stays empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace zembrio
