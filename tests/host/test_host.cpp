// Plays a host program for plug-in mode on an X display: makes a window, starts the runtime inside it
// and talks to it with the host messages. Arguments: ZEMBRIO PROJECT PACKAGE (the same project packed).
// Exit status 0 when every check passed; each failed check is one "FAIL:" line on standard error.
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);

int failures = 0;

void check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    }
}

xcb_connection_t* conn;
xcb_window_t hostWindow;
xcb_atom_t messageAtom, replyAtom;

xcb_atom_t atom(const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(conn, xcb_intern_atom(conn, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

xcb_window_t makeWindow()
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
    const xcb_window_t window = xcb_generate_id(conn);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(conn, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 900, 700, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(conn, window);
    xcb_flush(conn);
    return window;
}

// Forks the program with its arguments; its standard error goes to errFd when given, else to ours (what
// the runtime reports explains a failure).
pid_t start(const std::vector<std::string>& args, int errFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        if (errFd >= 0)
            dup2(errFd, 2);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// The exit status, or nothing when the program is still running after the patience (it is killed).
std::optional<int> waitExit(pid_t pid)
{
    const auto deadline = Clock::now() + kPatience;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return std::nullopt;
}

// The data of the next client message of the type whose first item is number; nothing on timeout.
std::optional<std::vector<uint32_t>> waitFor(xcb_atom_t type, uint32_t number)
{
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(conn);
        if (!event) {
            if (xcb_connection_has_error(conn))
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        std::optional<std::vector<uint32_t>> found;
        if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
            auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == type && message->format == 32 && message->data.data32[0] == number)
                found = std::vector<uint32_t>(message->data.data32, message->data.data32 + 5);
        }
        std::free(event);
        if (found)
            return found;
    }
    return std::nullopt;
}

// Sends a host message to the runtime's window and waits for its answer (nothing on timeout).
std::optional<uint32_t> ask(xcb_window_t runtime, uint32_t number, uint32_t wParam = 0)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = runtime;
    event.type = messageAtom;
    const uint32_t data[] = {number, wParam, 0, hostWindow, 0};
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(conn, 0, runtime, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(conn);
    const auto reply = waitFor(replyAtom, number);
    if (!reply)
        return std::nullopt;
    return (*reply)[1];
}

// Starts the runtime in the host window and waits for its "embed me"; its window, or 0.
xcb_window_t embed(const std::string& zembrio, const std::string& project, pid_t& pid)
{
    pid = start({zembrio, std::to_string(hostWindow), project});
    const auto embedMe = waitFor(messageAtom, 1128);
    check(embedMe.has_value(), "no 1128 from the runtime for " + project);
    if (!embedMe)
        return 0;
    check((*embedMe)[1] != 0 && (*embedMe)[1] == (*embedMe)[3], "1128 names the runtime's window");
    return (*embedMe)[1];
}

void badHostWindows(const std::string& zembrio, const std::string& project)
{
    // An id that was never made into a window.
    const std::string missing = std::to_string(xcb_generate_id(conn));
    const std::string cases[] = {"abc", "0", "12x", "-5", missing};
    for (const auto& window : cases) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        const pid_t pid = start({zembrio, window, project}, pipeFds[1]);
        close(pipeFds[1]);
        const auto status = waitExit(pid);
        std::string err;
        char buffer[512];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            err.append(buffer, size_t(n));
        close(pipeFds[0]);
        check(status.has_value(), "the runtime hangs with the host window " + window);
        check(status && *status != 0, "the runtime succeeds with the host window " + window);
        const bool oneLine = !err.empty() && err.find('\n') == err.size() - 1;
        check(oneLine && err.rfind("zembrio: ", 0) == 0, "no one-line error for " + window + ": " + err);
    }
}

uint32_t pixelAt(const unsigned char* bits, int32_t stride, int x, int y)
{
    uint32_t pixel;
    std::memcpy(&pixel, bits + size_t(y) * size_t(stride) + size_t(x) * 4, 4);
    return pixel & 0xFFFFFF;
}

// Snapshots until the loaded project's red page shows; false when it never does.
bool snapshotShowsPage(xcb_window_t runtime, pid_t pid)
{
    const std::string name = "/RaviZadezEzi" + std::to_string(pid);
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        const auto answer = ask(runtime, 1126);
        check(answer.has_value(), "no answer to 1126");
        if (!answer)
            return false;
        check(*answer == uint32_t(pid), "1126 answers the process id");
        const int fd = shm_open(name.c_str(), O_RDONLY, 0);
        check(fd >= 0, "no shared memory " + name + " after 1126");
        if (fd < 0)
            return false;
        int32_t header[4] = {};
        uint16_t planesAndBits[2] = {};
        bool red = false;
        if (pread(fd, header, sizeof header, 0) == sizeof header &&
            pread(fd, planesAndBits, sizeof planesAndBits, 16) == sizeof planesAndBits) {
            const auto [type, width, height, stride] = header;
            check(type == 0 && width > 100 && height > 100 && stride == width * 4,
                  "the snapshot header: " + std::to_string(width) + "x" + std::to_string(height) + " by " +
                      std::to_string(stride));
            check(planesAndBits[0] == 1 && planesAndBits[1] == 32, "one plane of 32 bits per pixel");
            const size_t size = 24 + size_t(stride) * size_t(height);
            void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
            check(map != MAP_FAILED, "the snapshot is as long as its header says");
            if (map != MAP_FAILED) {
                const auto* bits = static_cast<const unsigned char*>(map) + 24;
                red = pixelAt(bits, stride, width / 2, height / 2) == 0xFF0000 &&
                      pixelAt(bits, stride, width / 2 + 50, height / 2 - 50) == 0xFF0000;
                munmap(map, size);
            }
        }
        close(fd);
        if (red) {
            check(ask(runtime, 1126) == 0u, "a second 1126 while the first is held answers 0");
        }
        check(ask(runtime, 1127) == 0u, "1127 answers 0");
        const int gone = shm_open(name.c_str(), O_RDONLY, 0);
        check(gone < 0, "the snapshot stays after 1127");
        if (gone >= 0)
            close(gone);
        if (red) {
            // The startup procedure made it red; its process "@clean" is about to end.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: test_host ZEMBRIO PROJECT PACKAGE\n");
        return 2;
    }
    const std::string zembrio = argv[1], project = argv[2], package = argv[3];
    conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn)) {
        std::fprintf(stderr, "test_host: no X display\n");
        return 2;
    }
    messageAtom = atom("ZEMBRIO_HOST_MESSAGE");
    replyAtom = atom("ZEMBRIO_HOST_REPLY");
    hostWindow = makeWindow();

    badHostWindows(zembrio, project);

    // A close query while the project loads is refused; the runtime stays until it is ordered to close.
    pid_t pid = 0;
    if (xcb_window_t runtime = embed(zembrio, project, pid)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        check(ask(runtime, 1125, 1) == 1u, "a close query while loading answers 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        check(waitpid(pid, nullptr, WNOHANG) == 0, "the runtime keeps running after a refused query");
        check(ask(runtime, 1125, 0) == 0u, "a close order answers 0");
        const auto status = waitExit(pid);
        check(status.has_value(), "the runtime runs on after a close order");
        check(status == 0, "the closed runtime ends with status " + std::to_string(status.value_or(-1)));
    } else {
        waitExit(pid);
    }

    // The packed project: snapshots, then a close query once loaded, which closes.
    if (xcb_window_t runtime = embed(zembrio, package, pid)) {
        check(snapshotShowsPage(runtime, pid), "the snapshot never shows the red page");
        check(ask(runtime, 1126) == uint32_t(pid), "a snapshot again after the release");
        check(ask(runtime, 1125, 1) == 0u, "a close query once loaded answers 0");
        const auto status = waitExit(pid);
        check(status.has_value(), "the runtime runs on after its close query was granted");
        check(status == 0, "the closed runtime's exit status is 0");
        const int left = shm_open(("/RaviZadezEzi" + std::to_string(pid)).c_str(), O_RDONLY, 0);
        check(left < 0, "the snapshot outlives the runtime");
        if (left >= 0) {
            close(left);
            shm_unlink(("/RaviZadezEzi" + std::to_string(pid)).c_str());
        }
    } else {
        waitExit(pid);
    }
    // A host window that goes without a close message ends the runtime.
    const xcb_window_t mainHost = hostWindow;
    hostWindow = makeWindow();
    if (embed(zembrio, project, pid)) {
        xcb_destroy_window(conn, hostWindow);
        xcb_flush(conn);
        const auto status = waitExit(pid);
        check(status.has_value(), "the runtime runs on after its host window went");
        check(status == 0, "the runtime whose host went ends with status " + std::to_string(status.value_or(-1)));
    } else {
        waitExit(pid);
    }
    hostWindow = mainHost;
    xcb_disconnect(conn);
    if (failures == 0)
        std::printf("test_host: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
