#include "shell/project/ProjectClipboard.h"

#include <mutex>

namespace zembrio {

namespace {

std::mutex gMutex;
tProjectClipboardStore gStore;
std::optional<std::vector<uint8_t>> gOwnCopy;

} // namespace

void setProjectClipboardStore(tProjectClipboardStore store)
{
    std::lock_guard lock(gMutex);
    gStore = store;
}

void putProjectOnClipboard(std::vector<uint8_t> container)
{
    std::lock_guard lock(gMutex);
    if (gStore.put)
        gStore.put(container);
    gOwnCopy = std::move(container);
}

std::optional<std::vector<uint8_t>> projectFromClipboard()
{
    std::lock_guard lock(gMutex);
    if (gStore.get)
        return gStore.get();
    return gOwnCopy;
}

} // namespace zembrio
