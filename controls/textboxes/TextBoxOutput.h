// Printed text appended to a text box ("printto" of a box, "printtotextbox"). The stream holds the box
// weakly: once the box is erased its output is dropped and the stream is closed.
#pragma once

#include "runtime/textio/ChosenOutput.h"

#include <memory>

namespace zembrio {

class tTextControl;
class ttext;

class tTextBoxOutput final : public tChosenOutput {
public:
    explicit tTextBoxOutput(const ttext& box);

    size_t Write(const void* buffer, size_t count) override;
    int64_t Size() const override { return m_written; }
    bool open() const override;

private:
    std::weak_ptr<tTextControl> m_box;
    int64_t m_written = 0;
};

} // namespace zembrio
