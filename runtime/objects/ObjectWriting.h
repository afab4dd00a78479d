// Whether the project's objects are being written out. A few getters answer differently then: a page's
// background is written only when the page asks for it, since pages are usually drawn again at start.
#pragma once

namespace zembrio {

bool writingObjects();

// Marks the writing for as long as it lives (nested writes count).
class tObjectWritingScope {
public:
    tObjectWritingScope();
    ~tObjectWritingScope();
    tObjectWritingScope(const tObjectWritingScope&) = delete;
    tObjectWritingScope& operator=(const tObjectWritingScope&) = delete;
};

} // namespace zembrio
