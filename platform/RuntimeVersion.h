// The runtime's own version, as its executable states it.
#pragma once

#include <string>

namespace zembrio {

// major.minor.release.build in decimal, from the build; "1.5" when the build states no version.
std::string runtimeVersion();

} // namespace zembrio
