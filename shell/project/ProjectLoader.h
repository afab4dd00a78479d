// Loading projects: the text loader with its load state per process (nesting, the images and the
// parameter list of the load in progress), "loadproject" with its options and the cleaning process
// "@clean", and the startup procedure.
#pragma once

#include "core/values/LogoObject.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zembrio {

struct tProcessState;
class tmultiobject;

// A project file may be large, but never larger than this.
inline constexpr uint64_t kProjectFileCap = 256ull << 20;

// Options of "loadproject" (words of section "param").
inline constexpr uint32_t kLoadStartup = 1;
inline constexpr uint32_t kLoadErased = 2;
inline constexpr uint32_t kLoadIgnoreErrors = 4; // accepted; an error always stops the load
inline constexpr uint32_t kDefaultLoadOptions = kLoadStartup | kLoadErased;

// Reads the image chunks of a project container, in file order. Installed by the graphics layer; without
// one a container's images are not read.
using tProjectImageReader = std::vector<tValue> (*)(std::span<const uint8_t> container);
void setProjectImageReader(tProjectImageReader reader);

// Loads one process may run inside each other; one more is erStackOverflow.
inline constexpr size_t kMaxNestedLoads = 64;

// --- the calling process's load in progress (all under the interpreter lock) ---
bool loadInProgress();
// The n-th image of the load's image list (from 1); nullptr outside a load or beyond its end.
tlogoobject* loadImageNumbered(int64_t n);
// ".setloadimage": the load's image list becomes the images of the container (erWrongPlaceINI outside a
// load).
void replaceLoadImages(std::vector<tValue> imagesInFileOrder);
// The parameter list of the load ("load" with two inputs) as name-value pairs, names in upper case. The
// first object made from a saved state takes what is left, after its own list; the list is then empty.
std::vector<std::pair<std::string, tValue>> takeLoadParameters();

// Runs the project text of the file's bytes: language check, images, the text, then (for the outermost
// load of the process) "onLoad" on every object the load made and "onShowPage" on the main window's
// current page.
// parameters: nullptr or a list of names and values. With setDirectory the project directory becomes the
// file's directory. Without loadEvents nothing fires (objects from another computer run none of their
// handlers unless allowed). The load state is cleared on every way out.
void loadProjectBytes(tProcessState& ps, std::span<const uint8_t> bytes, const std::string& fileName,
                      tlogoobject* parameters, bool setDirectory, bool loadEvents = true);
// The same for a file the project names (resources, the clipboard, container entries, files).
void loadProjectNamed(tProcessState& ps, const std::string& name, tlogoobject* parameters, bool setDirectory);

// A project file name completed for the project kind: the clipboard, resources, container entries
// and the command line's project stand as they are.
std::string completeProjectName(const std::string& name);

// "loadproject": a file name, or [name [option words]]; the empty list does nothing.
void loadProject(tProcessState& ps, tlogoobject* input);
// The same with options already read (start-up uses it with the defaults).
void loadProject(tProcessState& ps, const std::string& name, uint32_t options);

// Starts "@startup" with the startup procedure when the main window (or the main object without one)
// has a procedure of one of the names of key "startup".
void startStartupProcedure();
// The same for any object (a window): its own procedure or one along its chain, run as the object.
// False when it has none.
bool startStartupProcedure(tmultiobject* where);

// The notice the main window shows while the cleaning process erases and loads (shown false: hide it).
// Installed by the layer with the windows; without one nothing is shown.
using tLoadNotice = void (*)(bool shown, const std::string& text);
void setLoadNotice(tLoadNotice notice);

// zembrio-run --lang: the project runs in the language given, whatever the file declares.
void setLanguageCheck(bool on);

// A project in another language than the runtime's restarts the runtime in that language. Installed by
// the programs; without one such a project is erSwitchLanguage. A project that was no file of its own
// (the clipboard, a container entry) comes as a temporary copy, which the new runtime removes.
using tLanguageSwitch = void (*)(const std::string& projectPath, bool temporary, bool startup);
void setLanguageSwitch(tLanguageSwitch languageSwitch);

} // namespace zembrio
