#include "runtime/Commander.h"

#include "core/errors/LogoException.h"
#include "core/names/DictionaryLookup.h"
#include "platform/MessageDialog.h"

#include "platform/CodePage.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace zembrio {

namespace {
constexpr unsigned kErrorStyle = 48; // warning icon, OK button

// The out-of-memory report: two buffers, so that a report being written is never the one being
// prepared; gReport says which is whole: 0 for the English text, else (buffer + 1) << 16 | length.
constexpr size_t kReportSize = 1024;
constexpr char kEnglishReport[] = "Error: There is not enough memory to go on\n";
char gReports[2][kReportSize];
std::atomic<uint32_t> gReport{0};
} // namespace

void prepareOutOfMemoryReport()
{
    try {
        std::bad_alloc noMemory;
        const tErrorReport report = describeError(noMemory);
        std::string line;
        for (char c : codePageToUtf8(report.caption.empty() ? report.text : report.caption + ": " + report.text))
            if (c != '\r')
                line += c;
        line += '\n';
        if (line.size() > kReportSize)
            return;
        const uint32_t next = (gReport.load() >> 16) == 1 ? 1 : 0;
        std::memcpy(gReports[next], line.data(), line.size());
        gReport.store((next + 1) << 16 | uint32_t(line.size()));
    } catch (const std::exception&) {
        // The report prepared before (or the English one) stays.
    }
}

void reportOutOfMemory() noexcept
{
    const uint32_t report = gReport.load();
    const char* text = report == 0 ? kEnglishReport : gReports[(report >> 16) - 1];
    size_t left = report == 0 ? sizeof kEnglishReport - 1 : report & 0xFFFF;
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void tdefaultcommander::Print(const std::string& text)
{
    messageDialog(appTextOr("strings", "print", ""), text, kMbOk);
}

std::string tdefaultcommander::ReadInput()
{
    throw eLogoException(erNoTextInput);
}

tErrorReport describeError(std::exception& error)
{
    const std::string errorCaption = appTextOr("ErrorCaptions", "Error", "Error");
    auto* logoError = dynamic_cast<eLogoException*>(&error);
    // The library's own text for running out of memory is a class name, not a message.
    if (dynamic_cast<std::bad_alloc*>(&error))
        return {errorCaption, appTextOr("strings", "OutOfMemory", "There is not enough memory to go on")};
    if (!logoError)
        return {errorCaption, error.what()};
    Format(*logoError);
    return {Caption(*logoError, errorCaption), FirstLineJoined(*logoError, "\r\n\r\n")};
}

void tdefaultcommander::ReportError(std::exception& error)
{
    if (dynamic_cast<std::bad_alloc*>(&error)) {
        reportOutOfMemory();
        return;
    }
    const tErrorReport report = describeError(error);
    messageDialog(report.caption, report.text, kErrorStyle);
}

tdefaultcommander& defaultCommander()
{
    static tdefaultcommander commander;
    return commander;
}

} // namespace zembrio
