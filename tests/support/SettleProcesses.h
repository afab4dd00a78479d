// For tests that act in the GUI thread: serves the processes' hand-overs until no process has run for a
// while. A completion may start the next process (a release waiting behind a press), so only a quiet
// spell counts. False when processes still ran after ten seconds.
#pragma once

namespace zembrio::testing {

bool settleProcesses();

} // namespace zembrio::testing
