// The GUI thread: the application's main thread, which owns every window. Logo processes hand window
// work over to it and wait; everything the GUI thread itself waits for keeps serving those hand-overs,
// or a process holding the interpreter lock and the GUI thread would wait for each other for ever.
#pragma once

#include <functional>

namespace zembrio {

// Called by the application's main thread once its application object exists; release undoes it.
void adoptGuiThread();
void releaseGuiThread();
bool isGuiThread();
// Whether a GUI thread has been adopted (runInGuiThread hands work over to it).
bool guiThreadAdopted();

// Runs fn in the GUI thread and waits for it; directly when called there or when there is no GUI thread.
// A process that has released the interpreter lock parks meanwhile and the other processes go on.
void runInGuiThread(const std::function<void()>& fn);
// Runs fn in the GUI thread later, from any thread (directly when there is no GUI thread). The hand-over
// goes through our own queue, so what the poster did is seen ordered before fn (also by the sanitizer).
void postToGuiThread(std::function<void()> fn);

// Whether a top-level window of the application is visible on a display (never on the offscreen
// platform, where nobody could close it). Dialogs do not count. GUI thread.
bool anyWindowShown();

// In the GUI thread: waits until done() holds, serving hand-overs meanwhile. Elsewhere: polls done().
void waitServingGuiRequests(const std::function<bool()>& done);

} // namespace zembrio
