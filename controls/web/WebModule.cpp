#include "controls/web/WebModule.h"

#include <QCoreApplication>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace zembrio {

namespace {

struct tModule {
    tWebViewMaker make = nullptr;
    std::string problem;
};

std::filesystem::path programFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// Where the module may lie, in the order it is looked for: named by the environment, beside the program
// (the build tree, a program unpacked with its files), where an installation puts it beside the
// programs' folder, and in the installation folders a packed program finds on a machine where the
// runtime is installed.
std::vector<std::filesystem::path> candidates()
{
    std::vector<std::filesystem::path> paths;
    if (const char* named = std::getenv("ZEMBRIO_WEB_MODULE"); named && *named)
        paths.emplace_back(named);
    const std::filesystem::path folder = programFolder();
    if (!folder.empty()) {
        paths.push_back(folder / kWebModuleFile);
        paths.push_back(folder / ".." / "lib" / "zembrio" / kWebModuleFile);
    }
    paths.push_back(std::filesystem::path(ZEMBRIO_INSTALLED_MODULE_DIR) / kWebModuleFile);
    paths.push_back(std::filesystem::path("/usr/lib/zembrio") / kWebModuleFile);
    return paths;
}

tModule open()
{
    tModule module;
    for (const std::filesystem::path& path : candidates()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            module.problem = why ? why : path.string();
            continue;
        }
        // Kept open for the life of the program: the engine cannot be unloaded.
        module.make = reinterpret_cast<tWebViewMaker>(dlsym(handle, kWebViewMakerName));
        if (module.make) {
            module.problem.clear();
            return module;
        }
        module.problem = path.string() + " is not a web module of this runtime";
    }
    if (module.problem.empty())
        module.problem = std::string(kWebModuleFile) + " was not found";
    return module;
}

const tModule& module()
{
    static const tModule opened = open();
    return opened;
}

bool haveGpu()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
}

bool offscreen()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && std::strncmp(platform, "offscreen", 9) == 0;
}

} // namespace

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (!haveGpu() || offscreen()) {
        const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
        std::string wanted = flags ? flags : "";
        if (wanted.find("--disable-gpu") == std::string::npos) {
            wanted += wanted.empty() ? "--disable-gpu" : " --disable-gpu";
            setenv("QTWEBENGINE_CHROMIUM_FLAGS", wanted.c_str(), 1);
        }
    }
}

std::unique_ptr<tWebView> makeWebView(QWidget* parent, tWebViewEvents events)
{
    const tModule& m = module();
    if (!m.make) {
        static bool told = false;
        if (!std::exchange(told, true))
            std::fprintf(stderr, "Web windows show no pages: %s\n", m.problem.c_str());
        return nullptr;
    }
    return std::unique_ptr<tWebView>(m.make(parent, std::move(events)));
}

} // namespace zembrio
