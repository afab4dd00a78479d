/*
 * Counts live writing scopes atomically, so writingObjects stays true until every nested or
 * concurrent scope ends.
 */
#include "runtime/objects/ObjectWriting.h"

#include <atomic>

namespace zembrio {

namespace {
std::atomic<int> gWriting{0};
}

bool writingObjects() { return gWriting.load() > 0; }
tObjectWritingScope::tObjectWritingScope() { ++gWriting; }
tObjectWritingScope::~tObjectWritingScope() { --gWriting; }

} // namespace zembrio
