// Printed text collected for the clipboard ("printto" of the clipboard name): it is put there as plain
// text when the stream is closed. The text is capped as the clipboard's text is: a write beyond
// kClipboardTextCap is error 59 (erClipboard) and leaves what was collected.
#pragma once

#include "runtime/textio/ChosenOutput.h"

#include <string>

namespace zembrio {

class tClipboardOutput final : public tChosenOutput {
public:
    size_t Write(const void* buffer, size_t count) override;
    int64_t Size() const override { return static_cast<int64_t>(m_text.size()); }
    void close() override;

private:
    std::string m_text;
};

} // namespace zembrio
