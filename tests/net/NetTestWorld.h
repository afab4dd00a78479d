// The runtime the network tests talk to: the application object Qt's sockets want, a port free on the
// loopback interface ("PORT" in a text stands for it), and an end that leaves no net object, process or
// thread behind.
#pragma once

#include "core/errors/ErrorConst.h"
#include "tests/support/RuntimeWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zembrio::testing {

void needCoreApplication();
// A port nobody listens on now.
int freeLoopbackPort();

class tNetWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { needCoreApplication(); }
    // Erases the net objects (their sessions end: nothing more arrives), then stops the processes that
    // took what had arrived and joins their threads, before the world goes.
    void TearDown() override;

    std::string withPort(std::string text) const;
    // Runs the text with the port put in; an error fails the test.
    std::string run(const std::string& text);
    std::optional<errorConst> errorOf(const std::string& text) { return w.run(withPort(text)).error; }

    tRuntimeWorld w;
    const int port = freeLoopbackPort();
};

} // namespace zembrio::testing
