// An output stream that a project chose ("printto", "printtotextbox"). It takes printed text instead of
// the runtime's own output until it is closed: when the project chooses again, on a reset and when the
// runtime ends. Closing delivers what it collected.
#pragma once

#include "core/streams/Stream.h"

namespace zembrio {

class tChosenOutput : public tStream {
public:
    size_t Read(void*, size_t) override { return 0; }
    int64_t Seek(int64_t, tSeekOrigin) override { return Position(); }
    int64_t Position() const override { return Size(); }
    void SetSize(int64_t) override {}

    // Whether text can still go there: a stream whose target went is closed instead of written to.
    virtual bool open() const { return true; }
    virtual void close() {}
};

} // namespace zembrio
