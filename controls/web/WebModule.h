// Where the web windows' browser comes from: the web module, a shared library installed beside the
// programs, opened when the first web window is made. GUI thread only.
#pragma once

#include "controls/web/WebView.h"

#include <memory>
#include <string>

namespace zembrio {

// The module's file name.
inline constexpr char kWebModuleFile[] = "libzembrio-web.so";

// What the browser engine must find in place before the application object exists, whether or not a web
// window is ever made (setting it costs nothing; the engine itself loads with the first web window): the
// shared graphics contexts it needs, its sandbox off when the program runs as root (the engine refuses to
// start otherwise), and no GPU where the machine has none or the windows go to the offscreen platform.
void prepareWebEngine();

// A new view, or nullptr when the module cannot be opened (the first time, standard error says why).
std::unique_ptr<tWebView> makeWebView(QWidget* parent, tWebViewEvents events);

} // namespace zembrio
