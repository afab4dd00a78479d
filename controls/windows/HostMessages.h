// Plug-in mode talks to its host through X11 client messages of our own: format 32, type
// "ZEMBRIO_HOST_MESSAGE", data {number, wParam, lParam, reply window}. X11 has no return value, so each
// answer is a client message of type "ZEMBRIO_HOST_REPLY" with {number, answer} sent to the reply window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QImage;
class QWidget;

namespace zembrio {

inline constexpr uint32_t kHostClose = 1125;    // wParam 1: query, else order; answer 0 (closed) or 1 (not now)
inline constexpr uint32_t kHostSnapshot = 1126; // answer: the process id naming the snapshot, 0 when none made
inline constexpr uint32_t kHostRelease = 1127;  // answer 0
inline constexpr uint32_t kHostEmbedMe = 1128;  // to the host: wParam = our window
inline constexpr const char* kHostMessageAtom = "ZEMBRIO_HOST_MESSAGE";
inline constexpr const char* kHostReplyAtom = "ZEMBRIO_HOST_REPLY";
// The snapshot's header: type, width, height, bytes per line (int32), planes, bits per pixel (uint16),
// and 4 bytes where a bits pointer would be (always 0: an address means nothing in another process).
inline constexpr size_t kSnapshotHeaderSize = 24;

// Argument 1 of plug-in mode as a window id: a decimal or 0x-hexadecimal number that fits an X11
// resource id and is not 0. Empty otherwise.
std::optional<uint32_t> parseHostWindow(const char* text);

// Checks the host window on the display; on failure says why in error. Needs the application object.
bool checkHostWindow(uint32_t window, std::string& error);

// Starts answering host messages (GUI thread, once) and unlinks the snapshot at exit. When the host's
// window goes, the runtime closes as for a close order.
void startHostMessages(uint32_t host);

// Whether the host has closed the runtime (1125 answered 0).
bool closedByHost();

// The main window's form, embedded into the host: remembers it for the messages and asks the host to
// embed it (1128). GUI thread.
void announceToHost(QWidget* form, uint32_t host);

// The shared memory a snapshot goes to: "/RaviZadezEzi" and our process id.
std::string snapshotName();
// Writes image (any format; stored as 32 bits per pixel, rows top down) to the snapshot. Answers the
// process id, or 0 when a snapshot is still held or it cannot be made.
uint32_t writeSnapshot(const QImage& image);
// Unlinks the snapshot; nothing when there is none.
void releaseSnapshot();

} // namespace zembrio
