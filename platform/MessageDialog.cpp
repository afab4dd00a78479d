#include "platform/MessageDialog.h"

#include "platform/CodePage.h"

#include <atomic>
#include <cstdio>

namespace zembrio {

namespace {

std::atomic<tMessageShower> gShower{nullptr};

} // namespace

void setMessageShower(tMessageShower shower)
{
    gShower.store(shower);
}

int messageDialog(const std::string& caption, const std::string& text, unsigned style)
{
    // The runtime's texts are in its code page with CR LF line ends; the terminal wants UTF-8 lines.
    std::string line;
    for (char c : codePageToUtf8(caption.empty() ? text : caption + ": " + text))
        if (c != '\r')
            line += c;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (tMessageShower show = gShower.load())
        show(caption, text, style);
    return kIdOk;
}

} // namespace zembrio
