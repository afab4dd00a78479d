/*
 * Carries out plug-in mode on X11. The host window id is parsed and checked, then a native event
 * filter on Qt's xcb connection answers the host's close, snapshot and release client messages.
 * Each answer goes back as a reply client message to the window named in the request.
 * announceToHost records the main form the answers act on; until it has run, close queries answer
 * 1 and snapshots 0. Snapshots are written to POSIX shared memory named from the process id, and
 * one static mutex-and-flag record lets only one be held at a time; it is unlinked on release or
 * at exit. The filter also watches for the host window's destruction and then closes as if
 * ordered.
 */
#include "controls/windows/HostMessages.h"

#include "controls/dialogs/OpenDialogs.h"
#include "controls/windows/LogoWinCtl.h"
#include "runtime/processes/LogoProcess.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace zembrio {

// Digits are accumulated in 64 bits and the bound is checked after each one, so an overlong string
// stops before it can wrap. For example "0x1A" and "26" both give 26, while "0x", "12a" or "0"
// give nothing.
std::optional<uint32_t> parseHostWindow(const char* text)
{
    if (!text || !*text)
        return std::nullopt;
    // Only a 0x or 0X prefix switches to base 16; a leading 0 alone stays decimal, so "010" is 10.
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (!*digits)
        return std::nullopt;
    uint64_t value = 0;
    for (const char* p = digits; *p; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (hex && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (hex && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + uint64_t(digit);
        // X11 resource ids have 29 bits; larger numbers name no window.
        if (value > 0x1FFFFFFF)
            return std::nullopt;
    }
    // Zero is refused last, so "0x0" and "000" both give nothing.
    if (value == 0)
        return std::nullopt;
    return uint32_t(value);
}

namespace {

// Null when there is no application object or it does not run on X11; every caller takes null as
// no display.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Interns the atom, creating it since only_if_exists is 0, and blocks for the reply. A failed
// request yields XCB_ATOM_NONE, which the filter checks before matching messages. The reply is
// owned by the caller and freed here; free of null does nothing.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// Builds a format-32 client message carrying the four data words. It is flushed at once so it
// leaves without waiting for Qt's next flush of the connection.
void sendClientMessage(xcb_connection_t* c, uint32_t window, xcb_atom_t type, const uint32_t (&data)[4])
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 4; ++i)
        event.data.data32[i] = data[i];
    // No event mask: the event goes to the client that made the window.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(c);
}

// The mutex serialises writing and releasing across threads, the exit handler included. held
// records that a shared-memory object with our name exists, and it blocks a second write until
// that object is released.
struct tSnapshot {
    std::mutex lock;
    bool held = false;
};

// A function-local static, built on first call. Statics built before an atexit registration are
// destroyed only after that handler has run.
tSnapshot& snapshot()
{
    static tSnapshot s;
    return s;
}

// Set by announceToHost. The QPointer becomes null if the form is destroyed, which answerClose and
// answerSnapshot treat as no form.
QPointer<QWidget> gMainForm; // GUI thread
// Set once a close is carried out and never cleared; closedByHost reads it.
std::atomic<bool> gClosedByHost{false};

// Only asks each process in a registry snapshot to stop; it does not wait for any to finish.
void stopAllProcesses()
{
    for (const auto& process : processRegistry().snapshot())
        process->requestStop();
}

// Read without the interpreter lock, which a process may hold while it waits for this thread.
bool projectLoading()
{
    for (const auto& process : processRegistry().snapshot())
        if ((process->kind() == ipInitialLoad || process->kind() == ipCleaning) && !process->finished())
            return true;
    return false;
}

// With query true, it answers 1 when no form exists, a notice is shown or a load is running, and
// otherwise closes as for an order. An order always closes and answers 0, in this sequence: set
// the flag, close dialogs, ask every process to stop, hide the form.
uint32_t answerClose(bool query)
{
    auto* form = dynamic_cast<TLogoWinCtl*>(gMainForm.data());
    if (query) {
        if (!form)
            return 1;
        // Loading or erasing: what runs, the load too, is told to stop, so that a later query can succeed.
        if (form->noticeShown() || projectLoading()) {
            stopAllProcesses();
            return 1;
        }
    }
    // Set before processes are asked to stop, so whatever ends because of the stop can already see
    // that the host closed the runtime.
    gClosedByHost = true;
    closeOpenDialogs();
    stopAllProcesses();
    // The form goes with the main window object when the runtime ends.
    if (form)
        form->hide();
    return 0;
}

// Grabs the form's current rendering. The answer is the process id, or 0 when there is no form, a
// snapshot is still held, or writing fails.
uint32_t answerSnapshot()
{
    QWidget* form = gMainForm.data();
    if (!form)
        return 0;
    return writeSnapshot(form->grab().toImage());
}

// Held for the rest of the process by the static in startHostMessages. Both atoms are interned
// once, at construction.
class tHostMessageFilter : public QAbstractNativeEventFilter {
public:
    tHostMessageFilter(xcb_connection_t* c, uint32_t host)
        : m_connection(c), m_host(host), m_message(atom(c, kHostMessageAtom)), m_reply(atom(c, kHostReplyAtom))
    {
        // A host that goes without closing us would leave the runtime waiting for ever: watch its window.
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, host), nullptr);
        // Setting the event mask replaces this client's own selection on the host window rather
        // than adding to it, so the mask it already had is kept and StructureNotify is added.
        // Without StructureNotify, no DestroyNotify for the host would arrive.
        const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        std::free(attributes);
        xcb_change_window_attributes(c, host, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
    }

    // Returning true consumes our client messages so Qt does not process them further. The host's
    // DestroyNotify is handled and then passed on with false.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* generic = static_cast<xcb_generic_event_t*>(message);
        // The top bit of response_type marks events sent by another client; masking it lets events
        // the host sends match too.
        if ((generic->response_type & 0x7F) == XCB_DESTROY_NOTIFY &&
            static_cast<xcb_destroy_notify_event_t*>(message)->window == m_host) {
            answerClose(false);
            return false;
        }
        if ((generic->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        auto* event = static_cast<xcb_client_message_event_t*>(message);
        // Format 32 is required because the data is read as four 32-bit words.
        if (event->type != m_message || event->format != 32 || m_message == XCB_ATOM_NONE)
            return false;
        const uint32_t* data = event->data.data32;
        // data[1] is the query flag for a close, and data[2] is not read. data[3] is the window to
        // answer; 0 means no answer is wanted.
        const uint32_t number = data[0], reply = data[3];
        uint32_t answer;
        switch (number) {
        case kHostClose:
            answer = answerClose(data[1] == 1);
            break;
        case kHostSnapshot:
            answer = answerSnapshot();
            break;
        case kHostRelease:
            releaseSnapshot();
            answer = 0;
            break;
        default:
            return true; // ours, but no message we know: nothing to answer
        }
        if (reply != 0)
            sendClientMessage(m_connection, reply, m_reply, {number, answer, 0, 0});
        return true;
    }

private:
    xcb_connection_t* m_connection;
    uint32_t m_host;
    xcb_atom_t m_message, m_reply;
};

} // namespace

bool closedByHost()
{
    return gClosedByHost.load();
}

// A reply to the attributes request means the window exists. An error leaves reply null, e.g. for
// a missing window 26 the error text reads "no window 26 on the display". The caller frees both
// the reply and the error.
bool checkHostWindow(uint32_t window, std::string& error)
{
    xcb_connection_t* c = connection();
    if (!c) {
        error = "plug-in mode needs an X11 display";
        return false;
    }
    xcb_generic_error_t* failure = nullptr;
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &failure);
    const bool exists = reply != nullptr;
    std::free(reply);
    std::free(failure);
    if (!exists)
        error = "no window " + std::to_string(window) + " on the display";
    return exists;
}

// Runs once. A second call, or a call without an X11 connection, does nothing, so the host given
// first stays the one watched.
void startHostMessages(uint32_t host)
{
    static std::unique_ptr<tHostMessageFilter> filter;
    xcb_connection_t* c = connection();
    if (filter || !c)
        return;
    filter = std::make_unique<tHostMessageFilter>(c, host);
    QCoreApplication::instance()->installNativeEventFilter(filter.get());
    snapshot(); // made before the exit handler, so it is still there when the handler runs
    // Unlinks a snapshot still held at normal exit; with none held it returns at once.
    std::atexit(releaseSnapshot);
}

// The form is recorded even without a display or host, so close and snapshot answers have a form
// once the filter is installed. Our window goes both as the parameter and in the reply slot.
void announceToHost(QWidget* form, uint32_t host)
{
    gMainForm = form;
    xcb_connection_t* c = connection();
    if (!c || host == 0)
        return;
    // X11 window ids fit in 32 bits, so the narrowing keeps the whole id.
    const auto own = uint32_t(form->winId());
    sendClientMessage(c, host, atom(c, kHostMessageAtom), {kHostEmbedMe, own, 0, own});
}

// The process id makes the name differ per process. The host learns that id as the snapshot
// answer.
std::string snapshotName()
{
    return "/RaviZadezEzi" + std::to_string(getpid());
}

// The layout is a 24-byte header followed by height rows of width*4 bytes, top row first. For
// example, a 100x50 image gives a stride of 400 and a size of 24 + 400*50 = 20024 bytes.
uint32_t writeSnapshot(const QImage& source)
{
    std::lock_guard guard(snapshot().lock);
    if (snapshot().held)
        return 0;
    // RGB32 uses four bytes per pixel, so each row's payload is exactly width*4. Rows are copied
    // one at a time, so QImage's own line padding does not matter.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int32_t width = image.width(), height = image.height();
    const int32_t stride = width * 4;
    const size_t size = kSnapshotHeaderSize + size_t(stride) * size_t(height);
    const std::string name = snapshotName();
    // A stale snapshot of a former process with our id is replaced.
    shm_unlink(name.c_str());
    // After the unlink, O_EXCL makes the object opened here a newly created one, and 0600 limits
    // access to our user.
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return 0;
    void* memory = MAP_FAILED;
    // ftruncate sizes the new object before it is mapped. The descriptor is closed right after,
    // since the mapping stays valid without it.
    if (ftruncate(fd, off_t(size)) == 0)
        memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    // The object just created is unlinked so no unsized or unmapped snapshot stays under our name.
    if (memory == MAP_FAILED) {
        shm_unlink(name.c_str());
        return 0;
    }
    auto* bytes = static_cast<unsigned char*>(memory);
    // Offsets 0-15 hold type, width, height and stride as int32; offsets 16-19 hold planes 1 and
    // 32 bits; offsets 20-23 hold the zero pointer. Together they fill the 24 header bytes.
    const int32_t header[4] = {0, width, height, stride};
    const uint16_t planesAndBits[2] = {1, 32};
    const uint32_t bitsPointer = 0;
    std::memcpy(bytes, header, sizeof header);
    std::memcpy(bytes + 16, planesAndBits, sizeof planesAndBits);
    std::memcpy(bytes + 20, &bitsPointer, sizeof bitsPointer);
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(bytes + kSnapshotHeaderSize + size_t(y) * size_t(stride), image.constScanLine(y),
                    size_t(stride));
    // Only the mapping goes; the named object stays until releaseSnapshot, so the host can open it
    // after our answer.
    munmap(memory, size);
    snapshot().held = true;
    return uint32_t(getpid());
}

// Unlinking removes only the name; a host that has already mapped the object keeps its view.
void releaseSnapshot()
{
    std::lock_guard guard(snapshot().lock);
    if (!snapshot().held)
        return;
    shm_unlink(snapshotName().c_str());
    snapshot().held = false;
}

} // namespace zembrio
