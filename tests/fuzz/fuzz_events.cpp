// Any bytes as an event script: steps within the bounds the player relies on, or one refused line that
// exists in the text; never a crash, a hang or a stray read.
#include "shell/events/EventScript.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zembrio;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    try {
        int previous = 0;
        for (const tScriptStep& step : readEventScript(text)) {
            if (step.line <= previous || step.line > lines || step.milliseconds < 0 || step.milliseconds > kMaxScriptWaitMs
                || std::abs(step.x) > kMaxScriptCoordinate || std::abs(step.y) > kMaxScriptCoordinate
                || step.text.size() > text.size())
                std::abort();
            previous = step.line;
        }
    } catch (const eScriptLine& e) {
        if (e.line < 1 || e.line > lines)
            std::abort();
    }
    return 0;
}
